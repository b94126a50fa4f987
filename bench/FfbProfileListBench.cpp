// The force-feedback page's profile list over a folder of 100 ".ffp" profiles (90 in the FFP
// folder, 10 in a subfolder, one name in ten holding an escape): the menu frame in which its
// refill lands (the scan, the decoded rows after the four built-in ones, the player's device
// selected again, and the box drawn on the recording device) against the folder's scan and sort
// alone, interleaved in one run. The frame's budget is 16.7 ms; "max_ms" is the slowest frame.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "app/core/Config.h"
#include "app/input/ForceFeedbackProfile.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/pages/Options_FFBProfileList.h"
#include "engine/util/FileFinder.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using namespace qorv;

constexpr int32_t kProfiles = 100;

const std::string& FfbListBenchFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("ffblist");
        std::filesystem::create_directories(root + "/UserData/FFP/Shared");
        CopySampleMenuFont(root);
        for (int32_t i = 0; i < kProfiles; ++i)
        {
            const std::string sub = i % 10 == 9 ? "Shared/" : "";
            const std::string name = "Wheel " + std::to_string(i) + (i % 10 == 3 ? "+~3f" : "") + ".ffp";
            std::ofstream(root + "/UserData/FFP/" + sub + name) << "[FFB]\nFFB Gain=\"0.8\"\n";
        }
        return root;
    }();
    return folder;
}

class FfbListBenchScene
{
public:
    FfbListBenchScene()
    {
        mOldFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (FfbListBenchFolder() + "/UserData/").c_str());
        gPlrFile.FFB_device_name.Set("Wheel 50");
        mMenus = MakeSampleFontMenus("LIST", mFrame);
        mList.mParentOptionsScreens = mMenus.get();
        mList.SetRect(120, 424, 96, 496);
        mList.AttachFrame(mFrame);
        mList.mList.Refill();
        mList.UpdateLayout();
        gZELK->mGDev->BeginScene();
    }
    ~FfbListBenchScene()
    {
        gZELK->mGDev->EndScene();
        mList.RemoveAllItems();
        mMenus->FreeAll();
        mMenus.reset();
        gPlrFile.FFB_device_name.Reset();
        gConfig.SetFolder(CONFIG_SAVEDIR, mOldFolder.c_str());
    }
    FfbListBenchScene(const FfbListBenchScene&) = delete;
    FfbListBenchScene& operator=(const FfbListBenchScene&) = delete;

    MenuBenchEngine mEngine{FfbListBenchFolder()};
    std::unique_ptr<OptionsScreens> mMenus;
    Options_Frame* mFrame = nullptr;
    Options_FFBProfileList mList;
    std::string mOldFolder;
};

// The frame of a refill: the countdown run out, the list's update refills it, then it draws.
void BM_FfbProfileListRefillFrame100(benchmark::State& state)
{
    FfbListBenchScene scene;
    double slowest = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        scene.mList.mList.mTimer = 0.0f;
        scene.mList.Update();
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        scene.mList.DrawContents(top, bottom, left, right);
        benchmark::DoNotOptimize(bottom);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        test::RecordingDevice::Calls().clear();
        if (test::RecordingDevice* device = test::RecordingDevice::Last())
            device->drawnPrimitiveBatches.clear();
        state.ResumeTiming();
    }
    if (scene.mList.GetCount() != APP_ScrollBox_FFB_FileList::kBuiltInRows + kProfiles)
        state.SkipWithError("the list does not hold every profile");
    if (scene.mList.GetSelectedText() == nullptr)
        state.SkipWithError("the player's device is not selected again");
    state.counters["max_ms"] = slowest;
    state.SetItemsProcessed(state.iterations() * kProfiles);
}
BENCHMARK(BM_FfbProfileListRefillFrame100)->Unit(benchmark::kMillisecond);

// The same folder's scan and sort by name, nothing listed.
void BM_FfbProfileListScanReference(benchmark::State& state)
{
    FfbListBenchScene scene;
    for (auto _ : state)
    {
        FileFinder finder;
        finder.Scan("*.ffp", true, ForceFeedbackProfile::Folder());
        finder.Sort(FILEFINDER_SORT_NAME);
        benchmark::DoNotOptimize(finder.Count());
    }
    state.SetItemsProcessed(state.iterations() * kProfiles);
}
BENCHMARK(BM_FfbProfileListScanReference)->Unit(benchmark::kMillisecond);

} // namespace
