// The replay recorder's frame and its thinning (bench/README.md has the figures).
//
// BM_RecordFrame21Cars: the sample race of 21 cars (tests/app/support/SampleRace) recorded at
// fidelity 4 as the game records it, from the green flag to the race's end at frames of 1/60 s:
// each frame's recording step (ReplayMan::UpdateRecording, the recorder's RecordFrame of that
// frame's events and cars) is timed, with, in the same frame, the reference: the cars' location
// events made (the event queue's GenerateLocations).
//
// BM_ThinNineOwners: the thinning of nine owners' twelve samples each, on straights at constant
// speed, where every candidate run is tried and nine of twelve samples go.
//
// Times are the thread's processor time, so that a machine shared with other work weighs less.
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplayMan.h"
#include "app/support/FakeReplaySlots.h"
#include "app/support/SampleRace.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "engine/util/HiResTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

// The thread's processor time, ns.
struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
using Clock = ThreadClock;

void BM_RecordFrame21Cars(benchmark::State& state)
{
    static int32_t run = 0;
    for (auto _ : state)
    {
        FreshGame();
        ReplayFileImpl& impl = gReplayMan.mFile.Impl();
        test::SampleRace race;
        race.mProfileOptions = [] { gPlrFile.GAMEOPT_replay_fidelity.Set(4); };
        if (!race.Start(BenchFolder("recorder" + std::to_string(run++)), 21))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        impl.SetFrameCounter(race.ReplayClock());
        race.mRecordsReplay = true;
        race.RestartAndGoGreen(1);
        if (impl.mRecordingState != RECSTATE_RECORDING || impl.mFidelity != 4)
        {
            state.SkipWithError("the race is not recorded at fidelity 4");
            return;
        }
        std::vector<test::SampleRace::RecordingFrame> frames;
        frames.reserve(60 * 660);
        race.mRecordingFrames = &frames;
        const bool finished = race.RunToFinish(600.0, 1.0 / 60.0);
        race.mRecordingFrames = nullptr;
        const int64_t slices = impl.mSlicesWritten;
        race.Stop();
        impl.SetFrameCounter(SystemHiResCounter());
        if (frames.empty())
        {
            state.SkipWithError("no frame was recorded");
            return;
        }
        std::vector<double> recording;
        double total = 0.0;
        double reference = 0.0;
        for (const test::SampleRace::RecordingFrame& frame : frames)
        {
            recording.push_back(frame.recording * 1e6);
            total += frame.recording * 1e6;
            reference += frame.locations * 1e6;
        }
        const double n = static_cast<double>(frames.size());
        std::sort(recording.begin(), recording.end());
        state.SetIterationTime(total / n * 1e-6);
        state.counters["mean us"] = total / n;
        state.counters["p99 us"] = recording[static_cast<size_t>(n * 0.99)];
        state.counters["reference us"] = reference / n;
        state.counters["ratio"] = total / reference;
        state.counters["frames"] = n;
        state.counters["finished"] = finished ? 1 : 0;
        state.counters["slices"] = static_cast<double>(slices);
    }
}
BENCHMARK(BM_RecordFrame21Cars)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ThinNineOwners(benchmark::State& state)
{
    FreshGame();
    constexpr int32_t kOwners = 9;
    test::FakeReplaySlots slots;
    for (int32_t i = 0; i < kOwners; ++i)
        slots.Add().velocity = {25.0f + static_cast<float>(i), 0.0f, 0.0f};
    ReplayFileImpl impl;
    impl.SetSlotTable(slots);
    impl.SetFidelity(4);
    for (auto _ : state)
    {
        impl.Reset();
        for (int32_t sample = 0; sample < 12; ++sample)
        {
            const float t = static_cast<float>(sample) / 24.0f;
            impl.AdvanceChunkHead(t);
            slots.MoveTo(t);
            for (int32_t id = 0; id < kOwners; ++id)
            {
                Event e;
                slots.MakeLocationEvent(id, e, t);
                impl.Record(e, t);
            }
        }
        const Clock::time_point start = Clock::now();
        for (int32_t id = 0; id < kOwners; ++id)
            impl.RemoveRedundantEvents(id);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_ThinNineOwners)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
