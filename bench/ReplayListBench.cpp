// The replay browser's list over a replay folder of 1,000 replays (900 in the folder, 100 in a
// subfolder, one name in ten holding an escape): the menu frame in which a refill lands (the
// scan, the decoded rows, the selection kept, and the box drawn on the recording device)
// against the folder's scan and sort alone, interleaved in one run. The frame's budget is
// 16.7 ms; "max_ms" is the slowest frame.
#include "BenchFolder.h"
#include "MenuBenchEngine.h"
#include "SlowestIteration.h"
#include "app/core/Config.h"
#include "app/ui/pages/ReplayFiles.h"
#include "engine/util/FileFinder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using namespace qorv;

constexpr int32_t kReplays = 1000;

const std::string& ReplayListBenchFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("replaylist");
        std::filesystem::create_directories(root + "/ReplayData/Archive");
        CopySampleMenuFont(root);
        for (int32_t i = 0; i < kReplays; ++i)
        {
            const std::string sub = i % 10 == 9 ? "Archive/" : "";
            const std::string name = "Track " + std::to_string(i) + (i % 10 == 3 ? "+~3f" : "") + "_061022_1530.Vcr";
            std::ofstream(root + "/ReplayData/" + sub + name) << "KWRB";
        }
        return root;
    }();
    return folder;
}

class ReplayListBenchScene : public ListBenchScene<Options_ReplayFileList>
{
public:
    ReplayListBenchScene() : ListBenchScene(ReplayListBenchFolder())
    {
        mOldFolder = gConfig.GetFolder(CONFIG_REPLAYDIR);
        gConfig.SetFolder(CONFIG_REPLAYDIR, (ReplayListBenchFolder() + "/ReplayData/").c_str());
        mList.Refill();
        Begin();
        mList.SelectItemByText("Track 500_061022_1530", false);
    }
    ~ReplayListBenchScene() { gConfig.SetFolder(CONFIG_REPLAYDIR, mOldFolder.c_str()); }
    ReplayListBenchScene(const ReplayListBenchScene&) = delete;
    ReplayListBenchScene& operator=(const ReplayListBenchScene&) = delete;

    std::string mOldFolder;
};

// The frame of a refill: the countdown run out, the list's update refills it, then it draws.
void BM_ReplayListRefillFrame1000(benchmark::State& state)
{
    ReplayListBenchScene scene;
    SlowestIteration slowest;
    for (auto _ : state)
    {
        slowest.Time([&] {
            scene.mList.mRefreshCountdown = 0.0f;
            scene.mList.Update();
            scene.Draw();
        });
    }
    if (scene.mList.GetCount() != kReplays)
        state.SkipWithError("the list does not hold every replay");
    slowest.Report(state);
    state.SetItemsProcessed(state.iterations() * kReplays);
}
BENCHMARK(BM_ReplayListRefillFrame1000)->Unit(benchmark::kMillisecond);

// The same folder's scan and sort by name, nothing listed.
void BM_ReplayListScanReference(benchmark::State& state)
{
    ReplayListBenchScene scene;
    for (auto _ : state)
    {
        FileFinder finder;
        finder.Scan(Options_ReplayFileList::kPattern, true, gConfig.GetFolder(CONFIG_REPLAYDIR));
        finder.Sort(FILEFINDER_SORT_NAME);
        benchmark::DoNotOptimize(finder.Count());
    }
    state.SetItemsProcessed(state.iterations() * kReplays);
}
BENCHMARK(BM_ReplayListScanReference)->Unit(benchmark::kMillisecond);

} // namespace
