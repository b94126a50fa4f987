// One frame of the on-screen display (OnScreen::Update) in a race of 104 cars on the recording
// device with every overlay that exists switched on: the broadcast overlay, the full race
// panel, the pit board, corner markers and pit-exit arrows, the sample car's seven cockpit
// dials and its data display in the cockpit view, the input readout, and four message lines
// drawn in the sample TV font. Target: under 0.5 ms.
#include "BenchFolder.h"
#include "SampleCar.h"
#include "app/hud/CockpitGauges.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/shell/CornerMarkers.h"
#include "app/shell/PitExitArrows.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{

using namespace qorv;

constexpr int32_t kOnScreenCars = 104;
// The cockpit model's dial faces and data display screen, as the sample car's scene would
// hold them.
constexpr const char* kDialFaces[] = {"SPEEDO_COCKPIT.TGA",  "TAC_01.TGA",           "WATERTEMP_COCKPIT.TGA",
                                      "OILTEMP_COCKPIT.TGA", "OILPRESS_COCKPIT.TGA", "FUEL_COCKPIT.TGA",
                                      "FUELV_COCKPIT.TGA",   "DATADISPLAYNL.TGA"};
constexpr const char* kOnScreenMessages[] = {"Driver 2: good race", "Cannot Wave Green Yet",
                                             "Lap Will Not Count", "Pit Lane Speed Limit"};

class OnScreenBenchRace
{
public:
    OnScreenBenchRace() : mPrevious(std::filesystem::current_path())
    {
        const std::string folder = BenchFolder("onscreen");
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData", folder + "/UIData",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(folder);
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        ZelkSetDeviceFactory(&test::RecordingDevice::Make);
        zelkEngineParams params;
        params.Init();
        ZelkCreateEngine(&mEngine, &params);
        ZelkCreateScene(&mScene);
        gVidMan.SetTrackScene(mScene);
        for (const char* face : kDialFaces)
        {
            zelkTexture* texture = nullptr;
            ZelkCreateTexture(this, &texture, face, 128, 128, ZELK_FORMAT_A8R8G8B8, 1, 0x4, 0);
        }
        bench::UseSampleSeason();
        const std::string car = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) +
                                "Teams\\KVLS_2006\\Aurel\\Aurel_Works\\AW_34.car";
        const char* cars[] = {car.c_str()};
        gVehMan.LoadVehicles(cars, 1);
        zelkFileLocator::AddSearchPath("UIData\\Hud", 0);

        gDynMan.SetNumVehicles(kOnScreenCars);
        for (int32_t id = 0; id < kOnScreenCars; ++id)
        {
            gSlots[id].mVehicle.SetControl(id == 0 ? CONTROL_PLAYER : CONTROL_AI, false);
            gSlots[id].mScore.mPlace = id + 1;
        }
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        gPlrFile.GAMEOPT_settings_type.Set(3);
        gPlrFile.GRAPHIC_broadcast_overlay.Set(1);
        gPlrFile.DRIVEAIDS_corner_markers.Set(1);
        gPlrFile.DRIVEAIDS_pit_direction_indicator.Set(1);
        gPlrFile.GAMEOPT_support.Set(8);
        gVidMan.SetScreenSize(1024, 768);
        gVidMan.SetRealFrameTime(1.0 / 60.0);
        gSlots[0].mVehicle.mGraphics.mViewMode = 1;
        gSlots[0].mVehicle.mMaxEngineSpeed = 900.0f;
        gSlots[0].mVehicle.mEngineSpeed = 600.0f;
        gOnScreen.Init();
        gOnScreen.Restart();
        // The player's car stands at its garage spot, so its pit-exit arrow shows.
        Vector3 garage;
        Vector3 angles;
        gSteward.GetGaragePosition(gSlots[0], garage, angles);
        gSlots[0].mVehicle.PlaceAt(garage, angles);
        gCornerMarkers.Init();
        gPitExitArrows.Init();
        gPitExitArrows.Show(PitExitArrows::kLeft, &gSlots[0]);
        gTvOverlayMan.SetPanelShown(true);
        gTvOverlayMan.ShowPitBoard(1);
        gZELK->mGDev->BeginScene();
    }
    ~OnScreenBenchRace()
    {
        gZELK->mGDev->EndScene();
        gCornerMarkers.Free();
        gPitExitArrows.Free();
        gOnScreen.Post();
        gVehMan.LoadVehicles(nullptr, 0);
        gVidMan.SetTrackScene(nullptr);
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        zelkFileLocator::Reset();
        std::filesystem::current_path(mPrevious);
    }
    OnScreenBenchRace(const OnScreenBenchRace&) = delete;
    OnScreenBenchRace& operator=(const OnScreenBenchRace&) = delete;

private:
    std::filesystem::path mPrevious;
    zelkEngine* mEngine = nullptr;
    zelkScene* mScene = nullptr;
};

void BM_OnScreenUpdate104Cars(benchmark::State& state)
{
    OnScreenBenchRace race;
    for (auto _ : state)
    {
        // The lines are posted again each frame, which renews them, so four always show.
        for (const char* text : kOnScreenMessages)
            gMessageCenter.PostMessage(text, 0, MSG_DEFAULT_COLOUR, 5.0f);
        // A corner marker is shown afresh each frame, so one always draws.
        gCornerMarkers.Show(CornerMarkers::kFirstCode + 3);
        gOnScreen.Update();
        test::RecordingDevice::Calls().clear();
    }
    int32_t dials = 0;
    for (int32_t dial = 0; dial < kCockpitDialCount; ++dial)
        dials += gCockpitGauges.GetTarget(dial) != nullptr ? 1 : 0;
    state.counters["dials"] = dials;
    state.counters["marker"] = gCornerMarkers.mPolygons[3] != nullptr ? 1 : 0;
    state.counters["arrow"] = gPitExitArrows.IsShown() && gPitExitArrows.mPolygons[0] != nullptr ? 1 : 0;
    state.counters["displays"] = gCockpitGauges.GetDisplayCount() > 0 &&
                                         gCockpitGauges.GetDisplay(0).GetTexture() != nullptr
                                     ? 1
                                     : 0;
    if (gTvOverlayMan.GetPanel() == nullptr)
    {
        state.SkipWithError("no race panel");
        return;
    }
}
BENCHMARK(BM_OnScreenUpdate104Cars)->Unit(benchmark::kMicrosecond);

} // namespace
