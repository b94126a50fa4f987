// The replay recorder's frame and its thinning (bench/README.md has the figures).
//
// BM_RecordFrame21Cars: ten simulated minutes at 60 frames a second of 21 cars (on circles and
// straights) recorded at fidelity 4 with 50 other events a second, into the temporary file on
// disk; each frame is timed, with, in the same frame, the reference: one pass that makes every
// car's location event and copies it. A first recording of ten minutes grows the pools, the
// list nodes and the slice directory; the second, measured one, is counted for heap allocations.
//
// BM_ThinNineOwners: the thinning of nine owners' twelve samples each, on straights at constant
// speed, where every candidate run is tried and nine of twelve samples go.
//
// Times are the thread's processor time, so that a machine shared with other work weighs less.
#include "app/core/Config.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/EventQueue.h"
#include "app/support/FakeReplaySlots.h"
#include "app/support/ReplayEvents.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "bench/HeapCount.h"
#include "support/SteppedCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <memory>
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

constexpr int32_t kCars = 21;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kFrames = 60 * 600;
// One other event every 1.2 frames: 50 a second.
constexpr int32_t kOtherEventsPer60Frames = 50;

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct FrameFigures
{
    double meanMicroseconds = 0.0;
    double p99Microseconds = 0.0;
    double referenceMeanMicroseconds = 0.0;
    int64_t allocations = 0;
};

class RecordedSession
{
public:
    RecordedSession()
    {
        slots.AddMixedField(kCars);
        impl->SetFrameCounter(counter);
        impl->SetSlotTable(slots);
        reference.resize(kCars);
        durations.resize(kFrames);
    }

    // One recording of ten minutes from its opening.
    FrameFigures Record()
    {
        impl->Open("Bench.Vcr", true);
        impl->Reset();
        impl->SetFidelity(4);
        int64_t allocations = 0;
        Clock::duration referenceTotal{};
        int32_t posted = 0;
        const int64_t before = BenchHeapAllocations();
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            counter.AdvanceSeconds(kFrame);
            now += kFrame;
            slots.MoveTo(now);
            test::PostOtherEvents(*queue, frame, kOtherEventsPer60Frames, kCars, now, posted);
            const Clock::time_point start = Clock::now();
            for (int32_t id = 0; id < kCars; ++id)
            {
                Event made;
                slots.MakeLocationEvent(id, made, now);
                reference[static_cast<size_t>(id)] = made;
            }
            const Clock::time_point middle = Clock::now();
            impl->RecordFrame(queue.get(), &slots, now, false);
            const Clock::time_point end = Clock::now();
            benchmark::DoNotOptimize(reference.data());
            referenceTotal += middle - start;
            durations[static_cast<size_t>(frame)] = Microseconds(end - middle);
            queue->Clear();
        }
        allocations = BenchHeapAllocations() - before;
        impl->SaveReplay(false, nullptr);

        FrameFigures figures;
        double total = 0.0;
        for (double d : durations)
            total += d;
        figures.meanMicroseconds = total / kFrames;
        std::vector<double> sorted = durations;
        std::sort(sorted.begin(), sorted.end());
        figures.p99Microseconds = sorted[static_cast<size_t>(kFrames * 99 / 100)];
        figures.referenceMeanMicroseconds = Microseconds(referenceTotal) / kFrames;
        figures.allocations = allocations;
        return figures;
    }

    test::SteppedCounter counter;
    test::FakeReplaySlots slots;
    std::unique_ptr<ReplayFileImpl> impl = std::make_unique<ReplayFileImpl>();
    std::unique_ptr<EventQueue> queue = std::make_unique<EventQueue>();
    std::vector<Event> reference;
    std::vector<double> durations;
    float now = 0.0f;
};

void BM_RecordFrame21Cars(benchmark::State& state)
{
    FreshGame();
    gConfig.SetFolder(CONFIG_REPLAYDIR, BenchFolder("replay").c_str());
    RecordedSession session;
    for (auto _ : state)
    {
        const FrameFigures first = session.Record();
        const FrameFigures second = session.Record();
        state.SetIterationTime(second.meanMicroseconds * 1e-6);
        state.counters["mean us"] = second.meanMicroseconds;
        state.counters["p99 us"] = second.p99Microseconds;
        state.counters["reference us"] = second.referenceMeanMicroseconds;
        state.counters["ratio"] = second.meanMicroseconds / second.referenceMeanMicroseconds;
        state.counters["allocations (2nd)"] = static_cast<double>(second.allocations);
        state.counters["allocations (1st)"] = static_cast<double>(first.allocations);
        state.counters["mean us (1st)"] = first.meanMicroseconds;
        state.counters["p99 us (1st)"] = first.p99Microseconds;
        state.counters["slices"] = static_cast<double>(session.impl->mSlicesWritten);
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
