// The computer cars' pit stops in the sample race: 21 cars for ten simulated minutes from the
// green flag, one run per seed, in the sample's own five-lap race (the cars park in their
// garages after the flag) and in a twelve-lap race with fuel used as in a season (the cars
// stop by the season's pit strategies). Each stop of a computer car is followed from its box:
// whether it is served (the service ends and the car drives out), whether the car stood in its
// box no longer than the service the pit model planned at its arrival (timed here, from the
// arrival to the car moving off), with the fuel its plan asked for, whether it left on new tyres
// (their wear back to new) and whether the car rejoins the race; retirements are counted, those
// in the pit lane apart. The player's car starts from the back of the grid. Each stop and
// retirement goes to stderr. One race:
//     chicane_bench --benchmark_filter=BM_SamplePitStops/<seed>/<laps, 0 for the sample's>/
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/SampleRace.h"

#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "bench/TyreWear.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

constexpr double kStopsRaceSeconds = 600.0;
constexpr double kStopsFrame = 1.0 / 40.0;
// A car may move off this much after its service's planned end and still be within its plan, s
// (the frames of the car's first metres).
constexpr float kPlanSlack = 0.5f;
// The speed at which a car has moved off from its box, m/s.
constexpr float kMovedOffSpeed = 1.0f;

// One computer car followed through its stops.
struct CarStops
{
    int32_t slot = 0;
    int32_t lastState = 0;
    bool inLane = false;
    bool inBox = false;
    bool awaitingExit = false;
    bool awaitingDriveOff = false;
    bool retired = false;
    float fuelIn = 0.0f;
    float wearIn = 1.0f;
    double boxedAt = 0.0;
    float planned = 0.0f;
};

struct StopTally
{
    int32_t requested = 0;
    int32_t enteredLane = 0;
    int32_t boxed = 0;
    int32_t served = 0;
    int32_t withinPlan = 0;
    int32_t fuelAsAsked = 0;
    int32_t tyresAsked = 0;
    int32_t tyresChanged = 0;
    int32_t rejoined = 0;
    int32_t stillInBox = 0;
    int32_t parkedAfterFlag = 0;
    int32_t retired = 0;
    int32_t retiredInLane = 0;
};

void LookAtStops(std::vector<CarStops>& cars, StopTally& tally, double now)
{
    for (CarStops& car : cars)
    {
        Slot& slot = *gDynMan.PSlot(car.slot);
        const PitModel& pit = slot.mVehicle.mPitModel;
        if (!car.retired && slot.mScore.mFinishStatus == FINISH_DNF)
        {
            car.retired = true;
            ++tally.retired;
            if (pit.mInPitLane != 0)
                ++tally.retiredInLane;
            std::fprintf(stderr, "  car %d retired at %.1f s (%s), pit state %d, in the pit lane %d, %.1f l\n",
                         car.slot, now, GetDnfReasonName(slot.mScore.mDnfReason), pit.mState, int{pit.mInPitLane},
                         slot.mVehicle.mFuel);
        }
        if (pit.mState == PITSTATE_REQUESTED && car.lastState != PITSTATE_REQUESTED)
            ++tally.requested;
        if (pit.mInPitLane != 0 && !car.inLane)
        {
            ++tally.enteredLane;
            std::fprintf(stderr, "  car %d enters the pit lane at %.1f s, lap %d, %.1f l\n", car.slot, now,
                         slot.mScore.mLaps, slot.mVehicle.mFuel);
        }
        if (pit.mInPitLane == 0 && car.inLane)
            std::fprintf(stderr, "  car %d leaves the pit lane at %.1f s, pit state %d, finish %d\n", car.slot, now,
                         pit.mState, slot.mScore.mFinishStatus);
        car.inLane = pit.mInPitLane != 0;
        if (pit.mState == PITSTATE_SERVICE && car.lastState != PITSTATE_SERVICE)
        {
            car.inBox = true;
            car.fuelIn = slot.mVehicle.mFuel;
            car.wearIn = MeanTyreWear(slot.mVehicle);
            car.boxedAt = now;
            ++tally.boxed;
        }
        if (car.inBox && pit.mState != PITSTATE_SERVICE)
        {
            car.inBox = false;
            const bool served = pit.mState == PITSTATE_LEAVING && pit.mStopDuration > 0.0f;
            const float planned = pit.mServiceEnd - pit.mArrivalTime;
            const bool refuel = pit.mServiceFlag[PitModel::SERVICE_REFUEL] != 0;
            const bool fuelled = !refuel || slot.mVehicle.mFuel >= pit.mFuelTarget - 0.01f;
            const bool tyres = pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES] != 0 ||
                               pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] != 0;
            const bool newTyres = MeanTyreWear(slot.mVehicle) > car.wearIn;
            if (served)
            {
                ++tally.served;
                tally.fuelAsAsked += fuelled ? 1 : 0;
                tally.tyresAsked += tyres ? 1 : 0;
                tally.tyresChanged += newTyres ? 1 : 0;
                car.awaitingExit = true;
                car.awaitingDriveOff = true;
                car.planned = planned;
            }
            std::fprintf(stderr,
                         "  car %d %s at %.1f s: %.1f s of %.1f s planned, fuel %.1f -> %.1f l (target %.1f, "
                         "refuel %d), tyres asked %d, wear %.3f -> %.3f\n",
                         car.slot, served ? "served" : "left unserved", now, pit.mStopDuration, planned,
                         car.fuelIn, slot.mVehicle.mFuel, pit.mFuelTarget, int{refuel}, int{tyres},
                         car.wearIn, MeanTyreWear(slot.mVehicle));
        }
        if (car.awaitingDriveOff && (slot.mVehicle.GetSpeed() > kMovedOffSpeed || pit.mInPitLane == 0))
        {
            car.awaitingDriveOff = false;
            const double stood = now - car.boxedAt;
            tally.withinPlan += stood <= car.planned + kPlanSlack ? 1 : 0;
            std::fprintf(stderr, "  car %d moves off at %.1f s, %.1f s after its arrival (%.1f s planned)\n",
                         car.slot, now, stood, car.planned);
        }
        if (car.awaitingExit && pit.mInPitLane == 0)
        {
            car.awaitingExit = false;
            ++tally.rejoined;
        }
        car.lastState = pit.mState;
    }
}

void BM_SamplePitStops(benchmark::State& state)
{
    const auto seed = static_cast<uint32_t>(state.range(0));
    const auto laps = static_cast<int32_t>(state.range(1));
    for (auto _ : state)
    {
        // The race's random tables are filled from this seed when the session starts.
        setenv("CHICANE_RACE_SEED", std::to_string(seed).c_str(), 1);
        FreshGame();
        test::SampleRace race;
        race.mPlayerStartsLast = true;
        if (!race.Start(BenchFolder("pitstops" + std::to_string(seed) + "_" + std::to_string(laps)), 21))
        {
            state.SkipWithError(race.Error().c_str());
            return;
        }
        // A longer race with fuel used as in a season stops by the season's pit strategies;
        // the sample's own quick race is too short for a stop and ends with every car parking.
        if (laps > 0)
        {
            gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(laps);
            gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
            gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
        }
        race.RestartAndGoGreen(seed);
        std::vector<CarStops> cars;
        for (int32_t i = 0; i < gNumVehicles; ++i)
        {
            if (gDynMan.PSlot(i)->mVehicle.GetControl() != CONTROL_AI)
                continue;
            CarStops car;
            car.slot = i;
            car.lastState = gDynMan.PSlot(i)->mVehicle.mPitModel.mState;
            car.inLane = gDynMan.PSlot(i)->mVehicle.mPitModel.mInPitLane != 0;
            cars.push_back(car);
        }
        std::fprintf(stderr, "seed %u: %d laps\n", seed, gSteward.mMaxLaps);
        StopTally tally;
        while (race.Now() < kStopsRaceSeconds)
        {
            race.Run(kStopsFrame);
            LookAtStops(cars, tally, race.Now());
        }
        for (const CarStops& car : cars)
        {
            const Slot& slot = *gDynMan.PSlot(car.slot);
            tally.stillInBox += car.inBox ? 1 : 0;
            // Parked in its garage after the flag, its race run.
            tally.parkedAfterFlag +=
                slot.mScore.mFinishStatus == FINISH_FINISHED && slot.mVehicle.mPitModel.mInPitLane != 0 ? 1 : 0;
        }
        state.counters["computer_cars"] = static_cast<double>(cars.size());
        state.counters["requested"] = tally.requested;
        state.counters["entered_lane"] = tally.enteredLane;
        state.counters["boxed"] = tally.boxed;
        state.counters["served"] = tally.served;
        state.counters["within_plan"] = tally.withinPlan;
        state.counters["fuel_as_asked"] = tally.fuelAsAsked;
        state.counters["tyres_asked"] = tally.tyresAsked;
        state.counters["tyres_changed"] = tally.tyresChanged;
        state.counters["rejoined"] = tally.rejoined;
        state.counters["in_box_at_end"] = tally.stillInBox;
        state.counters["parked_after_flag"] = tally.parkedAfterFlag;
        state.counters["retired"] = tally.retired;
        state.counters["retired_in_lane"] = tally.retiredInLane;
    }
}
BENCHMARK(BM_SamplePitStops)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 5, 1), {0, 12}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
