// Ten computer cars race five laps of the sample circuit with race control's timing and
// pit-lane lines over it, the steward's phases moved on by the test as race control would:
// from the grid at the green they stay on the track and overtake, the cars with a planned stop
// go into the pit lane after the lap of their stop and stop in their box, and after the
// chequered flag every other car finishes and heads for the pit lane.
#include "app/support/DriverFixture.h"
#include "app/support/TimingLines.h"

#include "app/core/GameState.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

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

class DriverRaceTest : public test::DriverFixture
{
protected:
    static constexpr int32_t kCars = 10;
    static constexpr int32_t kRaceLaps = 9;
    // The flag falls when the leader has run this many laps.
    static constexpr int32_t kFlagLaps = 5;

    DriverRaceTest() { mFieldSize = kCars; }
    void TearDown() override
    {
        gSteward.FindTriggerPolygons(nullptr);
        for (int32_t id = 0; id < kCars; ++id)
        {
            Car(id).mScore.mFinishStatus = FINISH_RUNNING;
            Car(id).mScore.mSector = 2;
            Car(id).mScore.mTimingState = 0;
            Car(id).mVehicle.mPitModel.ExitPitLane();
            Car(id).mVehicle.mPitModel.mState = 0;
        }
        mTimedLaps = false;
        gSteward.mPhaseEnd = FLT_MAX;
        DriverFixture::TearDown();
    }

    zelkScene mScene;
};

TEST_F(DriverRaceTest, TenCarsRaceFiveLapsMakeTheirPlannedStopsAndHeadForThePitsAfterTheFlag)
{
    // The stops planned: after lap 2 for cars 1 and 4, after lap 3 for cars 3 and 7; the
    // others run the race through.
    DataNode* strategies = gGameDatabase.AddNode("PitStopStrategies", nullptr, nullptr, SeasonEntry());
    const int32_t stopLap[kCars] = {-1, 2, -1, 3, 2, -1, -1, 3, -1, -1};
    for (int32_t id = 0; id < kCars; ++id)
        if (stopLap[id] > 0)
            gGameDatabase.AddNode(("Sample Driver " + std::to_string(id)).c_str(),
                                  ("1-" + std::to_string(stopLap[id])).c_str(), nullptr, strategies);
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Set(1);
    test::AddSampleTimingLines(mScene);
    gSteward.FindTriggerPolygons(&mScene);
    for (zelkInstance* polygon : gSteward.mTriggerPolys)
        ASSERT_NE(polygon, nullptr);

    StartField(kCars, kRaceLaps);
    mTimedLaps = true;
    for (int32_t id = 0; id < kCars; ++id)
        ASSERT_EQ(AI(id).mPlannedStops, stopLap[id] > 0 ? 1 : 0) << id;
    Run(1.0f);
    GoGreen();
    gSteward.mPhaseEnd = FLT_MAX;
    for (int32_t id = 0; id < kCars; ++id)
        Car(id).mScore.StartTiming(Now());

    const auto order = [&]
    {
        std::vector<int32_t> ids(kCars);
        for (int32_t id = 0; id < kCars; ++id)
            ids[id] = id;
        std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return Driven(a) > Driven(b); });
        return ids;
    };
    const std::vector<int32_t> grid = order();
    std::vector<int32_t> pitLaneLap(kCars, -1);
    std::vector<bool> boxed(kCars, false);
    std::vector<bool> inBeforeFinish(kCars, false);
    std::vector<bool> headedIn(kCars, false);
    std::vector<int32_t> atFlag;
    float worst = -FLT_MAX;
    const auto done = [&]
    {
        for (int32_t id = 0; id < kCars; ++id)
            if (stopLap[id] > 0 ? !boxed[id] : !headedIn[id])
                return false;
        return true;
    };
    for (int32_t tenth = 0; tenth < 6000 && !done(); ++tenth)
    {
        Run(0.1f);
        // Race control's running order: the places by the distance driven.
        const std::vector<int32_t> now = order();
        for (int32_t place = 0; place < kCars; ++place)
            Car(now[place]).mScore.mPlace = place + 1;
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
            if (AI(id).mDriveState == 4 && AI(id).mDrivingReleased == 0)
                boxed[id] = true;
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
            Vector3 box;
            Vector3 angles;
            gSteward.GetPitPosition(Car(id), box, angles);
            EXPECT_LT((Car(id).mVehicle.mPosition - box).Length(), 1.0f) << id;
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

} // namespace
} // namespace qorv
