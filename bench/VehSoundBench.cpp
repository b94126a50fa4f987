// The sound manager's frame for a full field: 104 cars of the sample content with every sound
// of default.aud loaded, 64 voices on the recording output, about fifteen requests a car
// (engine blend, drive line, brakes, splutter, wind, rain, road, skid, scrub, traction control,
// dust and spray). Reported: heap allocations per frame (the counting operator new of
// HeapCount) and voices stolen per frame.
#include "HeapCount.h"
#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/VehSound.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "platform/AudioRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{

// Setup and teardown stand outside the timed loop, so the time is that of the per-car calls and
// the one gSound.Update after them. The library may call this function several times with
// different iteration counts, so each call builds its own system and takes the global state down
// again at the end.
void BM_SoundUpdateFullField(benchmark::State& state)
{
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/GameData/";
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, content.c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, "Teams/");
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESOUND, (content + "Sounds/").c_str());
    auto recorder = std::make_unique<qorv::AudioRecorder>();
    // Must come before the move into UseOutput below, which leaves this pointer empty.
    recorder->SetRecording(false);
    qorv::TonkSystem system;
    system.SetStreamThread(false);
    system.UseOutput(std::move(recorder));
    system.Startup(nullptr);
    system.SetMasterVolume(1.0f);
    system.SetVoiceCount(64);
    // A plain pointer to a local object: it has to be cleared before this function returns, or the
    // global would dangle.
    qorv::gSound.mTonk = &system;
    qorv::gDynMan.mLocalPlayer = false;
    qorv::gDynMan.SetNumVehicles(qorv::kMaxRaceVehicles);
    for (int32_t i = 0; i < qorv::gNumVehicles; ++i)
    {
        qorv::Slot& slot = *qorv::gDynMan.PSlot(i);
        slot.mVehicle.mControl = qorv::CONTROL_AI;
        slot.mSlotFlags |= qorv::SLOTFLAG_ACTIVE;
        qorv::VehSound& sound = slot.mVehicle.mSound;
        sound.Init();
        sound.SetRevRange(900.0f, 90.0f);
        sound.SetGear(3);
        sound.SetClutch(0.0f);
        // Set once here, since the loop makes no dust or spray request by name.
        sound.mDustAmount = 1.0f;
        sound.mSprayAmount = 1.0f;
    }
    system.SetListener({0.0f, 1.0f, 0.0f}, {});

    int64_t frames = 0;
    // Both baselines are read after the setup, so what the cars and the system allocate while
    // starting is not counted.
    const int64_t allocationsBefore = BenchHeapAllocations();
    const int64_t stealsBefore = system.GetStealCount();
    for (auto _ : state)
    {
        // Runs from 0 to 0.9975 over 400 frames and then starts again: frame 500 gives 100 / 400 =
        // 0.25.
        const float phase = static_cast<float>(frames % 400) / 400.0f;
        for (int32_t i = 0; i < qorv::gNumVehicles; ++i)
        {
            qorv::VehSound& sound = qorv::gDynMan.PVehicle(i)->mSound;
            // Two lines of cars 8 m apart, engines across the rev range.
            const Vector3 position{static_cast<float>(i % 2) * 4.0f, 0.0f, static_cast<float>(i / 2) * 8.0f};
            // Stays between 150 and 850. The car's index shifts the sine by one radian a car, so
            // at phase 0 car 0 is at 150 while car 1 is at about 739.
            const float rps = 150.0f + 700.0f * std::abs(std::sin(phase * 6.28f + static_cast<float>(i)));
            sound.SetState(position, Matrix3{}, {0.0f, 0.0f, 40.0f}, rps, phase);
            sound.mDriveLineSpeed = rps * 0.3f;
            // Falls from 300 through 0 at phase 0.5 to nearly -300, so both signs of torque occur:
            // phase 0.75 gives -150.
            sound.mDriveLineTorque = 300.0f - 600.0f * phase;
            sound.UpdateBrakes(rps * 0.1f, 0.5f);
            sound.UpdateSplutter(0.016f);
            sound.PlaySound(qorv::VS_WIND_NOISE, 1, 0.5f, 1.1f);
            sound.PlaySound(qorv::VS_RAIN_NOISE, 1, 0.5f, 1.0f);
            sound.PlaySoundAt(qorv::VS_ROADNOISE_DRY, 1, 0.4f, 1.0f, {1.0f, -0.3f, 1.4f});
            sound.PlaySoundAt(qorv::VS_SKID_DRY, 2, 0.3f, 1.0f, {-1.0f, -0.3f, -1.4f});
            sound.PlaySoundAt(qorv::VS_TIRE_SCRUB, 2, 0.2f, 1.0f, {1.0f, -0.3f, -1.4f});
            sound.PlaySound(qorv::VS_TRACTION_CONTROL, 1, 0.3f, 1.0f);
        }
        // Once a frame, after the whole field has made its requests.
        qorv::gSound.Update();
        ++frames;
    }
    // Stays 0 if no frame ran, which avoids a division by zero. The counters are averages: 3
    // allocations in 1,000 frames show as 0.003.
    const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    state.counters["allocations/frame"] =
        static_cast<double>(BenchHeapAllocations() - allocationsBefore) * perFrame;
    state.counters["steals/frame"] = static_cast<double>(system.GetStealCount() - stealsBefore) * perFrame;
    // Runs while the system is still up and before the vehicle count, which bounds this loop, goes
    // back to 0.
    for (int32_t i = 0; i < qorv::gNumVehicles; ++i)
        qorv::gDynMan.PVehicle(i)->mSound.Unload();
    qorv::gSound.mTonk = nullptr;
    qorv::gDynMan.SetNumVehicles(0);
    system.Shutdown();
}
BENCHMARK(BM_SoundUpdateFullField)->Unit(benchmark::kMicrosecond);

} // namespace
