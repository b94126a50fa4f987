// The replay playback's costs in the replay studio (bench/README.md has the figures), on the
// sample race of 21 cars recorded at fidelity 4 for 60 s, saved and opened as the replay browser
// opens it; each against a reference measured beside it in the same run:
// - a frame at normal speed: the played time moved by 1/60 s and applied (ApplyTime: the
//   participants, the brackets' search, the events passed), every frame of the replay; the
//   reference, in the same frame, every car's location event made and copied (the recorder
//   benchmark's reference);
// - a jump of 10 s and its first frame (JumpTo, ApplyTime), back and forth from every 2 s of the
//   replay, each pass of its search reading up to 64 slices; then the worst case, the same jumps
//   with a participant that no search finds, whose passes read all 64; the reference, a plain
//   read of as many slices' bytes around the target from the same file;
// - GetLocationAt for every car with its bracket holding the time; the reference, the bracket's
//   interpolation alone.
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"
#include "app/support/PlaybackParticipant.h"
#include "app/support/ReplayedRace.h"

#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

using namespace qorv;
using Clock = std::chrono::steady_clock;

constexpr int32_t kCars = 21;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kJump = 10.0f;
constexpr float kJumpEvery = 2.0f;
constexpr int32_t kLocationRounds = 2000;

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The slice at or after t.
size_t SliceAt(const ReplayFileImpl& impl, float t)
{
    const auto at = std::lower_bound(impl.mSlices.begin(), impl.mSlices.end(), t,
                                     [](const TimeSlice& slice, float time) { return slice.mTime < time; });
    return static_cast<size_t>(at - impl.mSlices.begin());
}

// Reads the bytes of count slices from the one at first, as a plain read would.
void ReadSlices(ReplayFileImpl& impl, size_t first, int32_t count, std::vector<char>& buffer)
{
    const size_t last = std::min(impl.mSlices.size() - 1, first + static_cast<size_t>(count));
    first = std::min(first, last);
    const int32_t bytes = impl.mSlices[last].mFileOffset - impl.mSlices[first].mFileOffset;
    buffer.resize(static_cast<size_t>(std::max(bytes, 1)));
    impl.mTempFile.Seek(impl.mSlices[first].mFileOffset);
    benchmark::DoNotOptimize(impl.mTempFile.Read(buffer.data(), bytes));
}

struct JumpFigures
{
    double meanMicroseconds = 0.0;
    double referenceMicroseconds = 0.0;
    double longestMicroseconds = 0.0;
    double slices = 0.0;
};

// Jumps of kJump back and forth from every kJumpEvery of the window, each with its first frame.
JumpFigures Jumps(ReplayFileImpl& impl, float start, float end)
{
    Clock::duration total{};
    Clock::duration reference{};
    Clock::duration longest{};
    int32_t count = 0;
    int32_t slices = 0;
    std::vector<char> bytes;
    for (float from = start + kJump; from + kJump < end; from += kJumpEvery)
    {
        for (const float t : {from + kJump, from})
        {
            const Clock::time_point before = Clock::now();
            impl.JumpTo(t);
            impl.ApplyTime();
            const Clock::time_point middle = Clock::now();
            const int32_t read = impl.mSeekSlicesRead[0] + impl.mSeekSlicesRead[1];
            ReadSlices(impl, SliceAt(impl, t) - std::min(SliceAt(impl, t), static_cast<size_t>(read / 2)), read,
                       bytes);
            reference += Clock::now() - middle;
            total += middle - before;
            longest = std::max(longest, middle - before);
            slices += read;
            ++count;
            impl.ApplyTime();
        }
    }
    JumpFigures figures;
    count = std::max(count, 1);
    figures.meanMicroseconds = Microseconds(total) / count;
    figures.referenceMicroseconds = Microseconds(reference) / count;
    figures.longestMicroseconds = Microseconds(longest);
    figures.slices = static_cast<double>(slices) / count;
    return figures;
}

void BM_Playback21Cars(benchmark::State& state)
{
    for (auto _ : state)
    {
        FreshGame();
        test::ReplayedRace replayed;
        if (!replayed.Record(BenchFolder("playback"), kCars, 4, 1, 60.0) || !replayed.Play(3))
        {
            state.SkipWithError(replayed.Error().c_str());
            return;
        }
        ReplayFileImpl& impl = gReplayMan.mFile.Impl();
        const float start = impl.mETWindowStart;
        const float end = impl.mETWindowEnd;

        // Frames at normal speed.
        Clock::duration frames{};
        Clock::duration frameReference{};
        int32_t frameCount = 0;
        std::vector<Event> made(kCars);
        for (int32_t frame = 1; start + static_cast<float>(frame) * kFrame < end; ++frame)
        {
            const float t = start + static_cast<float>(frame) * kFrame;
            const Clock::time_point before = Clock::now();
            impl.SetET(t);
            impl.ApplyTime();
            const Clock::time_point middle = Clock::now();
            for (int32_t id = 0; id < kCars; ++id)
                gSlots[id].MakeLocationEvent(made[static_cast<size_t>(id)], t);
            benchmark::DoNotOptimize(made.data());
            frameReference += Clock::now() - middle;
            frames += middle - before;
            ++frameCount;
        }

        // Jumps of 10 s, forward and back; then the same with a participant whose car left no
        // event in the file, which no search finds: each pass reads its 64 slices, the worst case.
        const JumpFigures jumps = Jumps(impl, start, end);
        test::AddPlaybackParticipant(impl, kCars + 1);
        const JumpFigures worst = Jumps(impl, start, end);

        // GetLocationAt with every bracket holding the time.
        const float held = start + 0.5f * (end - start);
        impl.JumpTo(held);
        impl.ApplyTime();
        impl.ApplyTime();
        Clock::duration locations{};
        Clock::duration locationReference{};
        int32_t locationCount = 0;
        std::vector<std::pair<int32_t, Participant*>> holding;
        for (int32_t id = 0; id < kCars; ++id)
        {
            Participant* p = impl.GetParticipantForET(id, held, false);
            if (p != nullptr && p->mBracket.PreviousValid() && p->mBracket.NextValid() &&
                p->mBracket.GetPrevious().mTime <= held && held <= p->mBracket.GetNext().mTime)
                holding.emplace_back(id, p);
        }
        Event out;
        for (int32_t round = 0; round < kLocationRounds; ++round)
        {
            const Clock::time_point before = Clock::now();
            for (const auto& [id, p] : holding)
                benchmark::DoNotOptimize(impl.GetLocationAt(id, out, held));
            const Clock::time_point middle = Clock::now();
            for (const auto& [id, p] : holding)
                benchmark::DoNotOptimize(p->mBracket.Interpolate(held, out, 0.0f));
            locationReference += Clock::now() - middle;
            locations += middle - before;
            locationCount += static_cast<int32_t>(holding.size());
        }
        replayed.Stop();

        const double frameUs = Microseconds(frames) / std::max(frameCount, 1);
        state.SetIterationTime(frameUs * 1e-6);
        state.counters["frame us"] = frameUs;
        state.counters["frame reference us"] = Microseconds(frameReference) / std::max(frameCount, 1);
        state.counters["frame ratio"] = Microseconds(frames) / Microseconds(frameReference);
        state.counters["jump us"] = jumps.meanMicroseconds;
        state.counters["jump reference us"] = jumps.referenceMicroseconds;
        state.counters["jump ratio"] = jumps.meanMicroseconds / jumps.referenceMicroseconds;
        state.counters["slices a jump"] = jumps.slices;
        state.counters["worst jump us"] = worst.meanMicroseconds;
        state.counters["worst jump reference us"] = worst.referenceMicroseconds;
        state.counters["worst jump ratio"] = worst.meanMicroseconds / worst.referenceMicroseconds;
        state.counters["worst slices a jump"] = worst.slices;
        state.counters["longest worst jump us"] = worst.longestMicroseconds;
        state.counters["location ns"] = 1e3 * Microseconds(locations) / std::max(locationCount, 1);
        state.counters["location reference ns"] = 1e3 * Microseconds(locationReference) / std::max(locationCount, 1);
        state.counters["location ratio"] = Microseconds(locations) / Microseconds(locationReference);
        state.counters["locations"] = locationCount;
    }
}
BENCHMARK(BM_Playback21Cars)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
