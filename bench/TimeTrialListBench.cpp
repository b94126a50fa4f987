// The time-trial list's refill with 500 saved laps (bench/README.md has the figures).
//
// BM_TimeTrialListRefill: 500 ghost files of a 90-second lap of the recorder's synthetic
// session (recorded once, copied; a fifth of them in a download subfolder, a tenth recorded on
// another track), listed as the list refills on the frame it lands in: the folder scanned, the
// header of each new or changed file read once through TimeTrial::ReadFileInfo (the others kept
// from the refill before) and the rows built. A refill comes every 3.5 s while the page shows,
// so its time is what that frame adds.
// BM_TimeTrialListFirstRefill: the page's first frame, reading the first 100 headers (the rest
// come on the frames after it, 100 a frame).
// The reference, in the same run: the folder's scan alone (FileFinder), and one header read.
// "max_ms" is the slowest refill.
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/ReplayRecording.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "bench/BenchFolder.h"
#include "bench/SlowestIteration.h"
#include "engine/util/FileFinder.h"
#include "engine/util/StringUtil.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{

using namespace qorv;

constexpr int32_t kFiles = 500;
constexpr const char* kTrack = "GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk";

// The folder of the laps, made on first use; the time-attack folder and the track point at it.
const std::string& LapFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("timetrial");
        const std::string lap = root + "/lap.ghost";
        const std::string other = root + "/other.ghost";
        for (const auto& [path, track] : {std::pair{lap, kTrack}, std::pair{other, "Other\\Other.trk"}})
        {
            test::ReplayRecording recording(root, REPLAY_KIND_GHOST);
            gPlrFile.SCENE_file.Set(track);
            recording.Start(path);
            recording.Run(90.0f);
            CopyOut(recording.impl->mHotLap.mDriverName, sizeof recording.impl->mHotLap.mDriverName, "Mia");
            CopyOut(recording.impl->mHotLap.mVehicleName, sizeof recording.impl->mHotLap.mVehicleName,
                    "Falcon GT");
            gSlots[0].mScore.SetSectorValue(0, 90.0f);
            recording.impl->SaveReplay(true, nullptr);
        }
        const std::string laps = root + "/TimeAttack";
        std::filesystem::create_directories(laps + "/Downloads");
        for (int32_t i = 0; i < kFiles; ++i)
        {
            const std::string name = (i % 5 == 0 ? "/Downloads/Lap " : "/Lap ") + std::to_string(i) + ".ta";
            std::filesystem::copy_file(i % 10 == 3 ? other : lap, laps + name);
        }
        return laps;
    }();
    gConfig.SetFolder(CONFIG_TIMEATTACKDIR, folder.c_str());
    gPlrFile.SCENE_file.Set(kTrack);
    return folder;
}

void BM_TimeTrialListRefill(benchmark::State& state)
{
    LapFolder();
    Options_TimeTrialFileList list;
    SlowestIteration slowest;
    for (auto _ : state)
    {
        slowest.Time([&] { list.Refill(); });
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["rows"] = list.GetCount();
    slowest.Report(state);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The first refill, as the page's first frame makes it: every header read.
void BM_TimeTrialListFirstRefill(benchmark::State& state)
{
    LapFolder();
    SlowestIteration slowest;
    for (auto _ : state)
    {
        Options_TimeTrialFileList list;
        slowest.Time([&] { list.Refill(); });
        benchmark::DoNotOptimize(list.GetCount());
    }
    slowest.Report(state);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_TimeTrialFolderScanOnly(benchmark::State& state)
{
    const std::string folder = LapFolder();
    FileFinder finder;
    for (auto _ : state)
    {
        finder.Scan("*.ta", true, folder);
        finder.Sort(FILEFINDER_SORT_NAME);
        benchmark::DoNotOptimize(finder.Count());
    }
}

void BM_TimeTrialOneHeader(benchmark::State& state)
{
    const std::string file = LapFolder() + "/Lap 1.ta";
    HotLapRecord record;
    for (auto _ : state)
        benchmark::DoNotOptimize(TimeTrial::ReadFileInfo(file.c_str(), record));
}

} // namespace

BENCHMARK(BM_TimeTrialListRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeTrialListFirstRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeTrialFolderScanOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeTrialOneHeader)->Unit(benchmark::kMicrosecond);
