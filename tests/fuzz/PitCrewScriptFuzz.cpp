// Fuzz target for the pit crew's scripts: any text, read as a crew script (actors with their
// meshes, skeletons and placements, animations with their moments, timers, carried actors and
// walks), gives at most 20 actors, each carrying only actors declared before it, and a crew
// that goes through a whole stop, with every coordinated moment triggered, is saved, restored
// and reset without reading or writing past its tables.
//
// The scripts' meshes, skeleton and motions are the crew tests' world (tests/app/support/
// CrewWorld.h). The app tests include this file and run it over tests/fuzz/seeds/pitcrew and
// fixed mutations with that world set up; a libFuzzer build links it alone (with
// tests/support/HVXSamples.cpp) with -fsanitize=fuzzer and makes the world itself: the engine
// on the null device, in a temporary current folder (so its corpus and -artifact_prefix must be
// given as absolute paths).
#include "app/race/PitCrew.h"
#include "app/race/PitCrewScript.h"
#include "app/race/PitCrewState.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/CrewWorld.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// The world of a libFuzzer run, made once: a temporary folder, made the current one and
// removed at exit, with the meshes' files, the engine on the null device and the animations.
void MakeCrewFuzzWorld()
{
    static bool sMade = false;
    if (sMade || gZELK->mGDev != nullptr)
        return;
    sMade = true;
    const char* base = std::getenv("TMPDIR");
    static std::string sFolder = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/crewfuzz.XXXXXX";
    if (mkdtemp(sFolder.data()) == nullptr || chdir(sFolder.c_str()) != 0)
        std::abort();
    std::atexit([] { std::filesystem::remove_all(sFolder); });
    for (const auto& [name, bytes] : test::CrewMeshFiles())
    {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (file == nullptr)
            std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    zelkFileLocator::AddCurrentDirectory();
    static zelkEngine* sEngine = nullptr;
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NULL_DEVICE;
    if (ZelkCreateEngine(&sEngine, &params) != 0)
        std::abort();
    test::RegisterCrewAnimations();
}

bool CrewFuzzActorIn(const qorv::PitCrew& crew, const qorv::PitCrewActor* actor, int32_t below)
{
    for (int32_t i = 0; i < below; ++i)
    {
        if (actor == &crew.mActor[i])
            return true;
    }
    return false;
}

void CheckCrewFuzzScript(const qorv::PitCrew& crew)
{
    if (crew.mNumActors < 0 || crew.mNumActors > qorv::PitCrew::kMaxActors)
        std::abort();
    for (int32_t i = 0; i < crew.mNumActors; ++i)
    {
        for (const qorv::PitAnim& anim : crew.mActor[i].mAnims)
        {
            if (anim.mMotion == nullptr || anim.mTimer < qorv::CREW_DELAY_NONE ||
                anim.mTimer > qorv::CREW_DELAY_UNKNOWN || anim.mCoord < 0 || anim.mCoord > qorv::CPA_CHAIN ||
                anim.mBlock < 0 || anim.mBlock > qorv::CPA_CHAIN)
                std::abort();
            for (const qorv::PitCrewActor* carried : anim.mAttach)
            {
                if (carried != nullptr && !CrewFuzzActorIn(crew, carried, i))
                    std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qorv;
    if (size > (1u << 16))
        return 0;
    MakeCrewFuzzWorld();
    if (gDynMan.NumVehicles() < 1)
        gDynMan.SetNumVehicles(1);
    Slot* car = gDynMan.PSlot(0);
    PitModel& pit = car->mVehicle.mPitModel;
    pit.SetOwner(car);

    CrewScriptVehicle vehicle;
    vehicle.mFillerL = {0.8f, 0.5f, 0.2f};
    for (std::vector<std::string>& meshes : vehicle.mWheelMeshes)
        meshes = {"WHEEL.HVX"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto crew = std::make_unique<PitCrew>();
    crew->mInstance = new zelkInstance("PITCREWFUZZ", 0x10000004);
    ReadCrewScript(*crew, text.c_str(), vehicle);
    CheckCrewFuzzScript(*crew);

    crew->mSlot = car;
    for (int32_t i = 0; i < crew->mNumActors && crew->mLead == nullptr; ++i)
    {
        if (crew->mActor[i].mType == CREW_TE)
            crew->mLead = &crew->mActor[i];
    }
    crew->RefreshCar();
    crew->Begin(false, false);
    float time = 0.0f;
    for (const int32_t state : {PITSTATE_ENTERING, PITSTATE_SERVICE, PITSTATE_LEAVING})
    {
        pit.mState = state;
        for (int32_t step = 0; step < 4; ++step)
            crew->Update(time += 0.25f);
    }
    crew->mWheelMode = 3;
    crew->StartTimetable(time);
    for (int32_t id = 0; id <= CPA_CHAIN; ++id)
    {
        crew->TriggerAll(id);
        crew->Update(time += 0.25f);
    }
    auto saved = std::make_unique<CrewState>();
    crew->SaveState(*saved, time);
    crew->SetFinished();
    for (int32_t step = 0; step < 4; ++step)
        crew->Update(time += 0.5f);
    crew->RestoreState(*saved, time);
    crew->Update(time += 0.25f);
    crew->Stop(true);
    crew->Reset();
    pit = PitModel{};
    gMainQueue.Clear();
    return 0;
}
