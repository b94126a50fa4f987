// One frame of the on-screen display (OnScreen::Update) in a race of 104 cars on the recording
// device with every overlay that exists switched on: the broadcast overlay and race panel
// flags, the pit board, corner markers and pit-exit arrows, the input readout, and four
// message lines drawn in the sample TV font. Target: under 0.5 ms.
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "support/RecordingDevice.h"
#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{

using namespace qorv;

constexpr int32_t kOnScreenCars = 104;
constexpr const char* kOnScreenMessages[] = {"Driver 2: good race", "Cannot Wave Green Yet", "Lap Will Not Count",
                                             "Pit Lane Speed Limit"};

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
        gOnScreen.Init();
        gOnScreen.Restart();
        gTvOverlayMan.SetPanelShown(true);
        gTvOverlayMan.ShowPitBoard(1);
        gZELK->mGDev->BeginScene();
    }
    ~OnScreenBenchRace()
    {
        gZELK->mGDev->EndScene();
        gOnScreen.Post();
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
};

void BM_OnScreenUpdate104Cars(benchmark::State& state)
{
    OnScreenBenchRace race;
    for (auto _ : state)
    {
        // The lines are posted again each frame, which renews them, so four always show.
        for (const char* text : kOnScreenMessages)
            gMessageCenter.PostMessage(text, 0, MSG_DEFAULT_COLOUR, 5.0f);
        gOnScreen.Update();
        test::RecordingDevice::Calls().clear();
    }
}
BENCHMARK(BM_OnScreenUpdate104Cars)->Unit(benchmark::kMicrosecond);

} // namespace
