// How cleanly the computer cars race: the sample race of 21 cars for five simulated minutes
// from the green flag, one run per seed (the random tables and the race's generators), and the
// full field of 104 cars once, the player's car (on its computer driver) at the back of the
// grid, with what a steward would note of the computer cars
// (test::RaceQuality): spins per car-lap, the farthest a car strayed beyond the track's edge,
// retirements without a drawn mechanical failure, the worst median lap over the car's best and
// the fewest laps a computer car completed. Each race's notes go to stderr.
//     chicane_bench --benchmark_filter=BM_RaceQuality
// To see why a car spun: CHICANE_TRACE_CAR (bench/TraceCar.h).
#include "app/support/RaceQuality.h"
#include "app/support/SampleRace.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "bench/TraceCar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr double kRaceSeconds = 300.0;
constexpr double kFrame = 1.0 / 40.0;

void BM_RaceQuality(benchmark::State& state)
{
    const auto seed = static_cast<uint32_t>(state.range(0));
    const auto cars = static_cast<int32_t>(state.range(1));
    for (auto _ : state)
    {
        // The race's random tables are filled from this seed when the session starts.
        setenv("CHICANE_RACE_SEED", std::to_string(seed).c_str(), 1);
        FreshGame();
        test::SampleRace race;
        race.mPlayerStartsLast = true;
        if (!race.Start(BenchFolder("quality" + std::to_string(seed) + "_" + std::to_string(cars)), cars))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        race.RestartAndGoGreen(seed);
        test::RaceQuality quality;
        quality.Begin(race.Now());
        while (race.Now() < kRaceSeconds)
        {
            race.Run(kFrame);
            quality.Look(race.Now());
            TraceCar(race.Now());
        }
        std::fprintf(stderr, "seed %u\n%s", seed, quality.Report().c_str());
        const int32_t laps = quality.CarLaps();
        state.counters["car_laps"] = laps;
        state.counters["spins"] = quality.Spins();
        state.counters["spins_per_car_lap"] = laps > 0 ? static_cast<double>(quality.Spins()) / laps : 0.0;
        state.counters["worst_off_m"] = quality.WorstOffTrack();
        state.counters["unplanned_retired"] = quality.UnplannedRetirements();
        state.counters["median_over_best_pct"] = 100.0 * quality.WorstMedianOverBest();
        size_t fewest = quality.Cars().empty() ? 0 : quality.Cars().front().lapTimes.size();
        for (const test::CarQuality& car : quality.Cars())
            fewest = std::min(fewest, car.lapTimes.size());
        state.counters["fewest_laps"] = static_cast<double>(fewest);
    }
}
BENCHMARK(BM_RaceQuality)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {21}})
    ->Args({1, 104})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
