// Ten computer cars race five laps of the sample circuit with race control's timing and
// pit-lane lines over it, the steward's phases moved on by the test as race control would:
// from the grid at the green they stay on the track and overtake, the cars with a planned stop
// go into the pit lane after the lap of their stop, stop in their box, are served and sent
// out again, and after the chequered flag every other car finishes and heads for the pit lane.
#include "app/support/DriverFixture.h"
#include "app/support/TimingLines.h"

#include "app/core/GameState.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A race over race control's timing and pit-lane lines, the pit models running.
class TimedRaceFixture : public test::DriverFixture
{
protected:
    void TearDown() override
    {
        gSteward.FindTriggerPolygons(nullptr);
        ClearRace();
        mTimedLaps = false;
        gSteward.mPhaseEnd = FLT_MAX;
        DriverFixture::TearDown();
    }
    // Every car running again, out of the pit lane.
    void ClearRace()
    {
        for (int32_t id = 0; id < mCars; ++id)
        {
            Car(id).mScore.mFinishStatus = FINISH_RUNNING;
            Car(id).mScore.mDnfReason = 0;
            Car(id).mScore.mSector = 2;
            Car(id).mScore.mTimingState = 0;
            Car(id).mVehicle.mPitModel.ExitPitLane();
            Car(id).mVehicle.mPitModel.mState = 0;
        }
    }
    // Every car of the field gets the strategy "1-lap" (one stop after lap) of laps[id].
    void PlanStops(const std::vector<int32_t>& laps)
    {
        DataNode* strategies = gGameDatabase.AddNode("PitStopStrategies", nullptr, nullptr, SeasonEntry());
        for (size_t id = 0; id < laps.size(); ++id)
            if (laps[id] > 0)
                gGameDatabase.AddNode(("Sample Driver " + std::to_string(id)).c_str(),
                                      ("1-" + std::to_string(laps[id])).c_str(), nullptr, strategies);
        gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
        gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Set(1);
        test::AddSampleTimingLines(mScene);
        gSteward.FindTriggerPolygons(&mScene);
    }
    // The field on the grid of a race of laps laps, timed from the green a second later.
    void StartTimedRace(int32_t cars, int32_t laps)
    {
        ClearRace();
        StartField(cars, laps);
        mTimedLaps = true;
        Run(1.0f);
        GoGreen();
        gSteward.mPhaseEnd = FLT_MAX;
        for (int32_t id = 0; id < cars; ++id)
            Car(id).mScore.StartTiming(Now());
    }
    // Race control's running order: the places by the distance driven.
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids(static_cast<size_t>(mCars));
        for (int32_t id = 0; id < mCars; ++id)
            ids[static_cast<size_t>(id)] = id;
        std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return Driven(a) > Driven(b); });
        for (int32_t place = 0; place < mCars; ++place)
            Car(ids[static_cast<size_t>(place)]).mScore.mPlace = place + 1;
        return ids;
    }

    zelkScene mScene;
};

class DriverRaceTest : public TimedRaceFixture
{
protected:
    static constexpr int32_t kCars = 10;
    static constexpr int32_t kRaceLaps = 9;
    // The flag falls when the leader has run this many laps.
    static constexpr int32_t kFlagLaps = 5;

    DriverRaceTest() { mFieldSize = kCars; }
};

TEST_F(DriverRaceTest, TenCarsRaceFiveLapsMakeTheirPlannedStopsAndHeadForThePitsAfterTheFlag)
{
    // The stops planned: after lap 2 for cars 1 and 4, after lap 3 for cars 3 and 7; the
    // others run the race through.
    const int32_t stopLap[kCars] = {-1, 2, -1, 3, 2, -1, -1, 3, -1, -1};
    PlanStops(std::vector<int32_t>(std::begin(stopLap), std::end(stopLap)));
    for (zelkInstance* polygon : gSteward.mTriggerPolys)
        ASSERT_NE(polygon, nullptr);

    StartTimedRace(kCars, kRaceLaps);
    for (int32_t id = 0; id < kCars; ++id)
        ASSERT_EQ(AI(id).mPlannedStops, stopLap[id] > 0 ? 1 : 0) << id;
    const std::vector<int32_t> grid = Order();
    std::vector<int32_t> pitLaneLap(kCars, -1);
    std::vector<bool> boxed(kCars, false);
    std::vector<bool> served(kCars, false);
    std::vector<float> boxGap(kCars, FLT_MAX);
    std::vector<float> fuelIn(kCars, 0.0f);
    std::vector<bool> inBeforeFinish(kCars, false);
    std::vector<bool> headedIn(kCars, false);
    std::vector<int32_t> atFlag;
    float worst = -FLT_MAX;
    const auto done = [&]
    {
        for (int32_t id = 0; id < kCars; ++id)
            if (stopLap[id] > 0 ? !served[id] : !headedIn[id])
                return false;
        return true;
    };
    for (int32_t tenth = 0; tenth < 6000 && !done(); ++tenth)
    {
        Run(0.1f);
        const std::vector<int32_t> now = Order();
        // The race's time runs out on the leader's last lap: its next crossing of the line
        // shows the chequered flag.
        const Score& leader = Car(now[0]).mScore;
        if (gSteward.mPhaseEnd > Now() && leader.mLaps == kFlagLaps - 1 && leader.mSector == 2)
            gSteward.mPhaseEnd = Now();
        if (gGameState.mPhase == GPHASE_CHECKERED && atFlag.empty())
            atFlag = now;
        for (int32_t id = 0; id < kCars; ++id)
        {
            Slot& slot = Car(id);
            const bool running = slot.mScore.mFinishStatus == FINISH_RUNNING;
            if (slot.mVehicle.mPitModel.mInPitLane != 0 && pitLaneLap[id] < 0)
            {
                pitLaneLap[id] = slot.mScore.mLaps;
                inBeforeFinish[id] = running;
            }
            const PitModel& pit = slot.mVehicle.mPitModel;
            if (AI(id).mDriveState == 4 && AI(id).mDrivingReleased == 0 && !boxed[id])
            {
                boxed[id] = true;
                fuelIn[id] = slot.mVehicle.mFuel;
                Vector3 box;
                Vector3 angles;
                gSteward.GetPitPosition(slot, box, angles);
                boxGap[id] = (slot.mVehicle.mPosition - box).Length();
            }
            // Served and sent out: the stop is over and the car is on its way again.
            if (boxed[id] && pit.mState != PITSTATE_SERVICE && pit.mStopDuration > 0.0f && AI(id).mDriveState == 0)
                served[id] = true;
            if (!running && AI(id).mWantedBranch == BID_PIT)
                headedIn[id] = true;
            // The waypoints' corridor, on the track and in the pit lane: that of the waypoint
            // nearest the car on its branch. The driver's current waypoint can be behind a car
            // that spun and rolled back, and is cleared for a tick when the car's slide is caught.
            const Waypoint* w = AI(id).FindCurrentWaypoint();
            ASSERT_NE(w, nullptr) << id;
            if (!boxed[id])
            {
                const float excess = w->CorridorExcess(slot.mVehicle.mPosition);

                worst = std::max(worst, excess);
            }
        }
    }
    EXPECT_LE(worst, 0.0f);
    ASSERT_FALSE(atFlag.empty()) << "the leader did not finish";
    EXPECT_EQ(Car(atFlag[0]).mScore.mLaps, kFlagLaps);
    // Cars overtook: the order at the flag is not the grid's.
    EXPECT_NE(atFlag, grid);
    for (int32_t id = 0; id < kCars; ++id)
    {
        if (stopLap[id] > 0)
        {
            // Called in at the end of the stop's lap, the car enters the pit lane on the lap
            // after it and stops on its spot in its box.
            EXPECT_EQ(pitLaneLap[id], stopLap[id]) << id;
            EXPECT_TRUE(inBeforeFinish[id]) << id;
            EXPECT_TRUE(boxed[id]) << id;
            EXPECT_LT(boxGap[id], 1.0f) << id;
            // Its crew served it within the planned time and sent it out, fuelled.
            const PitModel& pit = Car(id).mVehicle.mPitModel;
            EXPECT_TRUE(served[id]) << id;
            EXPECT_GT(pit.mStopDuration, 1.5f) << id;
            EXPECT_LE(pit.mStopDuration, pit.mServiceEnd - pit.mArrivalTime + 0.1f) << id;
            EXPECT_GE(Car(id).mVehicle.mFuel, fuelIn[id]) << id;
            EXPECT_EQ(Car(id).mScore.mDnfReason, 0) << id;
        }
        else
        {
            // No stop on the way: the car finishes under the flag, then heads for the pits.
            EXPECT_FALSE(inBeforeFinish[id]) << id;
            EXPECT_EQ(Car(id).mScore.mFinishStatus, FINISH_FINISHED) << id;
            EXPECT_GE(Car(id).mScore.mLaps, kFlagLaps - 1) << id;
            EXPECT_TRUE(headedIn[id]) << id;
        }
    }
}

// A full field of twenty-one cars with planned stops, for seeds of the random table that
// draws the crews' work: each car that stops in its box is served and sent out within its
// plan's time with the fuel its strategy asked for, and rejoins the race; none is retired,
// in the pit lane or anywhere. Team mates share a box, so they stop on different laps.
// The sample race's own stops are followed by the BM_SamplePitStops benchmark.
class DriverPitRaceTest : public TimedRaceFixture, public ::testing::WithParamInterface<uint32_t>
{
protected:
    static constexpr int32_t kCars = 21;

    DriverPitRaceTest() { mFieldSize = kCars; }

    struct Stop
    {
        bool boxed = false;
        bool served = false;
        bool rejoined = false;
        float fuelIn = 0.0f;
        float fuelOut = 0.0f;
        float duration = 0.0f;
        float planned = 0.0f;
    };

    // Runs the race until every car with a stop has rejoined it, or for limit seconds; a car
    // retired meanwhile fails the test.
    std::vector<Stop> RunStops(const std::vector<int32_t>& laps, float limit)
    {
        std::vector<Stop> stops(static_cast<size_t>(kCars));
        const auto done = [&]
        {
            for (int32_t id = 0; id < kCars; ++id)
                if (laps[static_cast<size_t>(id)] > 0 && !stops[static_cast<size_t>(id)].rejoined)
                    return false;
            return true;
        };
        for (float t = 0.0f; t < limit && !done(); t += 0.1f)
        {
            Run(0.1f);
            Order();
            for (int32_t id = 0; id < kCars; ++id)
            {
                Stop& stop = stops[static_cast<size_t>(id)];
                const Slot& slot = Car(id);
                const PitModel& pit = slot.mVehicle.mPitModel;
                EXPECT_EQ(slot.mScore.mFinishStatus, FINISH_RUNNING)
                    << id << " at " << Now() << " s, in the pit lane " << int{pit.mInPitLane} << ", "
                    << GetDnfReasonName(slot.mScore.mDnfReason);
                if (slot.mScore.mFinishStatus != FINISH_RUNNING)
                    return stops;
                if (!stop.boxed && pit.mState == PITSTATE_SERVICE)
                {
                    stop.boxed = true;
                    stop.fuelIn = slot.mVehicle.mFuel;
                }
                if (stop.boxed && !stop.served && pit.mState == PITSTATE_LEAVING)
                {
                    stop.served = true;
                    stop.fuelOut = slot.mVehicle.mFuel;
                    stop.duration = pit.mStopDuration;
                    stop.planned = pit.mServiceEnd - pit.mArrivalTime;
                }
                if (stop.served && pit.mInPitLane == 0)
                    stop.rejoined = true;
            }
        }
        return stops;
    }
};

TEST_P(DriverPitRaceTest, EveryCarStoppingInItsBoxIsServedAndRejoins)
{
    // Slot 0 is the player's, whose driver makes no stop while the player drives. With the
    // first seed the twenty computer cars stop after lap 1 or 2, with the others one car of
    // each team after lap 1.
    const uint32_t seed = GetParam();
    std::vector<int32_t> laps(static_cast<size_t>(kCars));
    for (int32_t id = 1; id < kCars; ++id)
        laps[static_cast<size_t>(id)] = seed == 1 ? 1 + id % 2 : (id % 2 == 0 ? 1 : 0);
    PlanStops(laps);
    gRandomTable.Init(seed);
    gRandomTable.SetIndex(0);
    StartTimedRace(kCars, 20);
    const std::vector<Stop> stops = RunStops(laps, 600.0f);
    for (int32_t id = 1; id < kCars; ++id)
    {
        const Stop& stop = stops[static_cast<size_t>(id)];
        EXPECT_EQ(stop.boxed, laps[static_cast<size_t>(id)] > 0) << id;
        if (laps[static_cast<size_t>(id)] == 0)
            continue;
        EXPECT_TRUE(stop.served) << id;
        EXPECT_TRUE(stop.rejoined) << id;
        if (!stop.served)
            continue;
        EXPECT_EQ(Car(id).mScore.mPitStops, 1) << id;
        EXPECT_GT(stop.fuelOut, stop.fuelIn) << id;
        EXPECT_GT(stop.duration, 1.5f) << id;
        EXPECT_LE(stop.duration, stop.planned + 0.1f) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DriverPitRaceTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
} // namespace qorv
