// How cleanly the computer cars race: the sample race of 21 cars for five simulated minutes
// from the green flag, one run per seed (the random tables and the race's generators), and the
// full field of 104 cars once, with what a steward would note of the computer cars
// (test::RaceQuality): spins per car-lap, the farthest a car strayed beyond the track's edge,
// retirements without a drawn mechanical failure, the worst median lap over the car's best and
// the fewest laps a computer car completed. Each race's notes go to stderr.
//     chicane_bench --benchmark_filter=BM_RaceQuality
// To see why a car spun, CHICANE_TRACE_CAR=<slot> writes that car's state after every frame to
// stderr from CHICANE_TRACE_FROM to CHICANE_TRACE_TO seconds of race time: speed, heading against
// the velocity, yaw rate, sideways speed, the driver's pedals, steering, stuck count and speed
// cap, the car's pedals and gear, the steering that would point the front wheels the way the
// front axle travels, the driver's drive state, and each wheel's load, steady grip, grip used,
// brake torque and rim speed (front left, front right, rear left, rear right).
#include "app/support/RaceQuality.h"
#include "app/support/SampleRace.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"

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

void TraceCar(double now)
{
    static const char* slotText = std::getenv("CHICANE_TRACE_CAR");
    static const char* fromText = std::getenv("CHICANE_TRACE_FROM");
    static const char* toText = std::getenv("CHICANE_TRACE_TO");
    if (slotText == nullptr)
        return;
    const int32_t index = std::atoi(slotText);
    if ((fromText != nullptr && now < std::atof(fromText)) || (toText != nullptr && now > std::atof(toText)))
        return;
    qorv::Slot* slot = index >= 0 && index < qorv::gNumVehicles ? qorv::gDynMan.PSlot(index) : nullptr;
    if (slot == nullptr)
        return;
    qorv::Vehicle& v = slot->mVehicle;
    const qorv::Driver& d = slot->mDriver;
    std::fprintf(
        stderr,
        "t %.3f at %.1f m v %.2f cos %.3f yaw %.3f side %.2f | driver throttle %.2f brake %.2f steer %.2f "
        "stuck %d cap %.1f | car throttle %.2f brake %.2f gear %d |",
        now, static_cast<double>(v.GetTrackDistance()), static_cast<double>(v.GetSpeed()),
        static_cast<double>(v.GetHeadingCosine()), static_cast<double>(v.mAngularVelocity.y),
        static_cast<double>(v.mLocalVelocity.x), static_cast<double>(d.mThrottle),
        static_cast<double>(d.mBrakes), static_cast<double>(d.mSteering), d.mStuckCount,
        static_cast<double>(d.mSpeedCap), static_cast<double>(v.mThrottle), static_cast<double>(v.mBrake),
        v.mGear);
    // The steering that would point the front wheels the way the front axle travels.
    const float travel =
        v.mMaxSteerAngle > 0.0f ? qorv::AxleCourse(v, qorv::W_FL, qorv::W_FR) / v.mMaxSteerAngle : 0.0f;
    std::fprintf(stderr, " front travel %.2f state %d", static_cast<double>(travel), d.mDriveState);
    for (const qorv::VehicleWheel& w : v.mWheel)
        std::fprintf(stderr, " [%.0f N grip %.0f used %.2f brake %.0f rim %.1f]",
                     static_cast<double>(w.mLoad), static_cast<double>(w.mSteadyFriction),
                     static_cast<double>(w.mGripUsage), static_cast<double>(w.mBrakeTorque),
                     static_cast<double>(-w.mSpin * w.mRadius));
    std::fprintf(stderr, "\n");
}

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
