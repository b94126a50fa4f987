// A check that a change meant only for speed leaves the sample race the same to the bit: every
// car's position, orientation, velocity and angular velocity every half simulated second are
// hashed, 60 s of the 21-car race and 20 s of the 104-car race. The label carries the hash;
// with CHICANE_DIGEST_FILE set, each half second's hash is written to that file (one line a
// half second, with each car's own hash after it) so that two builds' files show where and in
// which car they part. CHICANE_DIGEST_SECONDS sets another length for both races (400 covers
// both from the green flag to their last car's finish).
//
// BM_ReplayDigest/fidelity: the 60 s of the 21-car race recorded at that fidelity, saved and
// played back in the replay studio's mode: the largest distance and angle between a shown car
// and the run's at every half second, played forward at frames of 1/40 s and reached by jumps
// from the end backwards, and what a playback frame (the time applied, the cars placed) cost.
#include "app/support/RaceDigest.h"
#include "app/support/ReplayedRace.h"
#include "app/support/SampleRace.h"

#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using test::HashCars;
using test::kHashStart;

void BM_RaceDigest(benchmark::State& state)
{
    const int32_t cars = static_cast<int32_t>(state.range(0));
    const char* length = std::getenv("CHICANE_DIGEST_SECONDS");
    const double seconds = length != nullptr && std::atof(length) > 0.0 ? std::atof(length) : cars > 21 ? 20.0 : 60.0;
    static int32_t run = 0;
    for (auto _ : state)
    {
        FreshGame();
        test::SampleRace race;
        if (!race.Start(BenchFolder("digest" + std::to_string(run++)), cars))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        race.RestartAndGoGreen(1);
        const char* path = std::getenv("CHICANE_DIGEST_FILE");
        FILE* out = path != nullptr ? std::fopen((std::string(path) + "." + std::to_string(cars)).c_str(), "w")
                                    : nullptr;
        uint64_t hash = kHashStart;
        for (double t = 0.0; t < seconds; t += 0.5)
        {
            race.Run(0.5);
            hash = HashCars(0, hash, race.CarCount());
            if (out != nullptr)
            {
                // The running hash, then each car's own, so that the first car to differ shows.
                std::fprintf(out, "%.1f %016llx", t + 0.5, static_cast<unsigned long long>(hash));
                for (int32_t i = 0; i < race.CarCount(); ++i)
                    std::fprintf(out, " %d:%016llx", i, static_cast<unsigned long long>(HashCars(i, kHashStart, 1)));
                std::fprintf(out, "\n");
            }
        }
        if (out != nullptr)
            std::fclose(out);
        char label[32];
        std::snprintf(label, sizeof label, "%016llx", static_cast<unsigned long long>(hash));
        state.SetLabel(label);
    }
}
BENCHMARK(BM_RaceDigest)->Arg(21)->Arg(104)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReplayDigest(benchmark::State& state)
{
    const auto fidelity = static_cast<int32_t>(state.range(0));
    static int32_t run = 0;
    for (auto _ : state)
    {
        FreshGame();
        test::ReplayedRace replayed;
        if (!replayed.Record(BenchFolder("replayed" + std::to_string(run++)), 21, fidelity, 1, 60.0) ||
            !replayed.Play(3))
        {
            state.SkipWithError(replayed.Error().c_str());
            return;
        }
        const test::PoseErrors forward = replayed.PlayForward();
        const test::PoseErrors back = replayed.JumpBack();
        state.counters["forward m"] = forward.position;
        state.counters["forward rad"] = forward.angle;
        state.counters["jumps m"] = back.position;
        state.counters["jumps rad"] = back.angle;
        state.counters["poses"] = forward.compared;
        state.counters["frame us"] = 1e6 * replayed.ForwardSeconds() / std::max(1, replayed.ForwardFrames());
        replayed.Stop();
    }
}
BENCHMARK(BM_ReplayDigest)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
