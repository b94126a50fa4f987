// How the player's car drives in the sample race: the player's detailed car, driven by its
// computer driver through the driving controls, among three computer cars for six simulated
// minutes from the green flag (four laps and more). Its best lap against the computer cars'
// best, its top speed, and its tyres and brakes at the end: the mean tread temperature of each
// axle, the lowest grip factor, the most wear (and the computer cars' most) and the hottest
// brake. Each second's speed, gear, revs and tyre temperatures and every car's laps go to
// stderr.
//     chicane_bench --benchmark_filter=BM_PlayerCar
#include "app/support/SampleRace.h"

#include "app/dynamics/HDVehicle.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "engine/util/PhysicalConstants.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{

using namespace qorv;

constexpr int32_t kCars = 4;
constexpr double kRaceSeconds = 360.0;

double MeanTread(const HDWheel& wheel)
{
    return (wheel.mTireSurfaceTemp[0] + wheel.mTireSurfaceTemp[1] + wheel.mTireSurfaceTemp[2]) / 3.0 -
           kCelsiusToKelvin;
}

// The best of a car's laps after its first, which starts from the grid; infinity without one.
double BestLap(const Score& score)
{
    double best = std::numeric_limits<double>::infinity();
    for (int32_t lap = 1; lap < score.mLaps; ++lap)
    {
        const double time = score.GetLapTime(lap);
        if (time > 0.0)
            best = std::min(best, time);
    }
    return best;
}

void BM_PlayerCar(benchmark::State& state)
{
    static int32_t run = 0;
    for (auto _ : state)
    {
        FreshGame();
        test::SampleRace race;
        if (!race.Start(BenchFolder("player" + std::to_string(run++)), kCars))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        race.RestartAndGoGreen(1);
        const HDVehicle& hd = gHDVehicle;
        double topSpeed = 0.0;
        for (double t = 0.0; t < kRaceSeconds; t += 1.0)
        {
            race.Run(1.0);
            topSpeed = std::max(topSpeed, hd.GetSpeed());
            std::fprintf(stderr, "%4.0f s %5.1f km/h gear %d %5.0f rpm, treads", race.Now(),
                         hd.GetSpeed() * 3.6, hd.mGear, hd.mEngineSpeed * kRadPerSecToRpm);
            for (const HDWheel& w : hd.mWheel)
                std::fprintf(stderr, " %3.0f/%3.0f/%3.0f", w.mTireSurfaceTemp[0] - kCelsiusToKelvin,
                             w.mTireSurfaceTemp[1] - kCelsiusToKelvin,
                             w.mTireSurfaceTemp[2] - kCelsiusToKelvin);
            std::fprintf(stderr, " C\n");
        }
        double computerBest = std::numeric_limits<double>::infinity();
        double computerWear = 0.0;
        for (int32_t i = 0; i < race.CarCount(); ++i)
        {
            const Score& score = gDynMan.PSlot(i)->mScore;
            std::fprintf(stderr, "car %d%s laps", i, i == 0 ? " (player)" : "");
            for (int32_t lap = 0; lap < score.mLaps; ++lap)
                std::fprintf(stderr, " %.2f", static_cast<double>(score.GetLapTime(lap)));
            std::fprintf(stderr, " s\n");
            if (i == 0)
                continue;
            computerBest = std::min(computerBest, BestLap(score));
            for (const VehicleWheel& w : gDynMan.PSlot(i)->mVehicle.mWheel)
                computerWear = std::max(computerWear, 1.0 - w.mWear);
        }
        const double playerBest = BestLap(gDynMan.PSlot(0)->mScore);
        double lowestGrip = 1.0;
        double mostWear = 0.0;
        double hottestBrake = 0.0;
        for (const HDWheel& w : hd.mWheel)
        {
            lowestGrip = std::min(lowestGrip, w.mGripFactor);
            mostWear = std::max(mostWear, 1.0 - w.mTireWear);
            hottestBrake = std::max(hottestBrake, w.mBrakeTemp - kCelsiusToKelvin);
        }
        state.counters["best_lap_s"] = playerBest;
        state.counters["computer_best_lap_s"] = computerBest;
        state.counters["over_computer_pct"] = (playerBest / computerBest - 1.0) * 100.0;
        state.counters["top_kmh"] = topSpeed * 3.6;
        state.counters["front_tread_C"] = (MeanTread(hd.mWheel[W_FL]) + MeanTread(hd.mWheel[W_FR])) * 0.5;
        state.counters["rear_tread_C"] = (MeanTread(hd.mWheel[W_RL]) + MeanTread(hd.mWheel[W_RR])) * 0.5;
        state.counters["lowest_grip"] = lowestGrip;
        state.counters["most_wear"] = mostWear;
        state.counters["hottest_brake_C"] = hottestBrake;
        state.counters["computer_most_wear"] = computerWear;
    }
}
BENCHMARK(BM_PlayerCar)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
