// The force-feedback page's profile list over a folder of 100 ".ffp" profiles (90 in the FFP
// folder, 10 in a subfolder, one name in ten holding an escape): the menu frame in which its
// refill lands (the scan, the decoded rows after the four built-in ones, the player's device
// selected again, and the box drawn on the recording device) against the folder's scan and sort
// alone, interleaved in one run. The frame's budget is 16.7 ms; "max_ms" is the slowest frame.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "SlowestIteration.h"
#include "app/core/Config.h"
#include "app/input/ForceFeedbackProfile.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/Options_FFBProfileList.h"
#include "engine/util/FileFinder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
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

class FfbListBenchScene : public ListBenchScene<Options_FFBProfileList>
{
public:
    FfbListBenchScene() : ListBenchScene(FfbListBenchFolder())
    {
        mOldFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (FfbListBenchFolder() + "/UserData/").c_str());
        gPlrFile.FFB_device_name.Set("Wheel 50");
        mList.mList.Refill();
        Begin();
    }
    ~FfbListBenchScene()
    {
        gPlrFile.FFB_device_name.Reset();
        gConfig.SetFolder(CONFIG_SAVEDIR, mOldFolder.c_str());
    }
    FfbListBenchScene(const FfbListBenchScene&) = delete;
    FfbListBenchScene& operator=(const FfbListBenchScene&) = delete;

    std::string mOldFolder;
};

// The frame of a refill: the countdown run out, the list's update refills it, then it draws.
void BM_FfbProfileListRefillFrame100(benchmark::State& state)
{
    FfbListBenchScene scene;
    SlowestIteration slowest;
    for (auto _ : state)
    {
        slowest.Time([&] {
            scene.mList.mList.mTimer = 0.0f;
            scene.mList.Update();
            scene.Draw();
        });
    }
    if (scene.mList.GetCount() != APP_ScrollBox_FFB_FileList::kBuiltInRows + kProfiles)
        state.SkipWithError("the list does not hold every profile");
    if (scene.mList.GetSelectedText() == nullptr)
        state.SkipWithError("the player's device is not selected again");
    slowest.Report(state);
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
