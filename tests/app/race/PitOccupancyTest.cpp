// The pit-lane table: garages given at session load, the cars in the lane that hold a car
// waiting in its garage, the spacing of computer cars leaving, and the car ahead in the lane.
#include "app/support/PitOrder.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitCrew.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <deque>

using namespace qorv;

namespace
{

class PitOccupancyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimClock.mTime = 100.0;
        gSteward.mPhaseEnd = 1000.0f;
        gPlrFile.GAMEOPT_settings_type.Set(1);
        gGameState.mSession = GSESS_PRACTICE1;
    }
    void TearDown() override
    {
        gPitOccupancy.Restart();
        gSteward.Post();
        gGameDatabase.Clear();
        gAIDatabase.Post();
    }

    // A pit-lane waypoint at lap distance d along the lane, kept for the test.
    Waypoint* LaneAt(float d)
    {
        Waypoint& w = mWaypoints.emplace_back();
        w.mPitLaneDist = d;
        return &w;
    }

    // A computer car waiting in its garage at lane distance 100 with one stop still planned.
    Slot& Waiting(int32_t id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(CONTROL_AI, false);
        slot.mDriver.mDriveState = 5;
        slot.mDriver.mPlannedStops = 1;
        slot.mDriver.mLookAhead[0] = LaneAt(100.0f);
        return slot;
    }

    // A computer car coming down the lane at distance d and speed v, marked in the table.
    Slot& InLane(int32_t id, float d, float v)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(CONTROL_AI, false);
        slot.mDriver.mBranch = BID_PIT;
        slot.mDriver.mSpeed = v;
        slot.mDriver.mLookAhead[0] = LaneAt(d);
        gPitOccupancy.Set(slot, true);
        return slot;
    }

    test::RaceField mField{10};
    std::deque<Waypoint> mWaypoints;
};

TEST_F(PitOccupancyTest, InitGivesEveryCarInUseItsGarageAndLeavesTheLeaveTime)
{
    gAIDatabase.AllocateSpots();
    gAIDatabase.mPitSpots[0].mPos = {5.0f, 0.0f, -5.0f};
    for (int32_t k = 0; k < 3; ++k)
        gAIDatabase.mGarageSpots[test::GarageSpotIndex(0, k)].mPos = {1.0f, 0.0f, 3.0f * k + 1.0f};
    test::SetPitOrder({"Alpha"}, {"3"});
    gDynMan.SetNumVehicles(4);
    for (int32_t id = 0; id < 4; ++id)
        test::PreparePitSlot(gSlots[id], "Alpha", 20 + id);
    gSlots[3].mGarageIndex = 7;
    gSlots[3].mGarageSpot = 1;
    gPitOccupancy.mNextLeaveTime = 42.0f;
    gPitOccupancy.Set(gSlots[2], true);

    // Three spots for four cars: the last one is told once and left without a garage.
    test::BoxProbe probe;
    gPitOccupancy.Init();
    EXPECT_EQ(probe.Count(), 1u);
    for (int32_t id = 0; id < 3; ++id)
    {
        EXPECT_EQ(gSlots[id].mGarageIndex, 0) << id;
        EXPECT_GE(gSlots[id].mGarageSpot, 0) << id;
    }
    EXPECT_EQ(gSlots[3].mGarageIndex, -1);
    EXPECT_EQ(gSlots[3].mGarageSpot, -1);
    EXPECT_FALSE(gPitOccupancy.IsSet(2));
    EXPECT_EQ(gPitOccupancy.mNextLeaveTime, 42.0f);
}

TEST_F(PitOccupancyTest, OnATrackWithoutPitBoxesInitLeavesEveryCarWithoutAGarage)
{
    gAIDatabase.AllocateSpots();
    gSlots[1].mGarageIndex = 4;
    gSlots[1].mGarageSpot = 2;
    test::BoxProbe probe;
    gPitOccupancy.Init();
    EXPECT_EQ(probe.Count(), 0u);
    EXPECT_EQ(gSlots[1].mGarageIndex, -1);
    EXPECT_EQ(gSlots[1].mGarageSpot, -1);
}

// A car behind in the lane holds a waiting car when it is within 55 m and faster than 2 m/s;
// the table is indexed by slot ID, so a car of slot 90 in a field of ten counts too.
TEST_F(PitOccupancyTest, ACarJustBehindInTheLaneHoldsAWaitingCar)
{
    struct Case
    {
        int32_t behindId;
        float behind;
        float speed;
        int32_t behindState;
        bool mayLeave;
    };
    const Case cases[] = {
        {3, 50.0f, 1.5f, 0, true},  {3, 50.0f, 2.5f, 0, false}, {90, 50.0f, 2.5f, 0, false},
        {90, 50.0f, 1.5f, 0, true}, {3, 56.0f, 9.0f, 0, true},  {3, 50.0f, 9.0f, 4, true},
        {3, -5.0f, 9.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        gPitOccupancy.Restart();
        Slot& waiting = Waiting(1);
        Slot& other = InLane(c.behindId, 100.0f - c.behind, c.speed);
        other.mDriver.mDriveState = c.behindState;
        EXPECT_EQ(gPitOccupancy.MayLeaveGarage(waiting), c.mayLeave)
            << c.behindId << " " << c.behind << " " << c.speed << " " << c.behindState;
        gPitOccupancy.Set(other, false);
    }
}

TEST_F(PitOccupancyTest, AnEntryWhoseCarHasLeftTheLaneIsRemovedByTheNextRequest)
{
    Slot& waiting = Waiting(1);
    Slot& gone = InLane(4, 60.0f, 10.0f);
    gone.mDriver.mBranch = BID_MAIN;
    EXPECT_TRUE(gPitOccupancy.IsSet(4));
    EXPECT_TRUE(gPitOccupancy.MayLeaveGarage(waiting));
    EXPECT_FALSE(gPitOccupancy.IsSet(4));
}

TEST_F(PitOccupancyTest, ComputerCarsLeaveFourSecondsApartExceptInTimeTrialAndTheDrivingSchool)
{
    for (int32_t mode : {1, 5, 6, 7, 8, 9})
    {
        gPitOccupancy.Restart();
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gSimClock.mTime = 100.0;
        const bool spaced = mode != 7 && mode != 9;
        EXPECT_TRUE(gPitOccupancy.MayLeaveGarage(Waiting(1))) << mode;
        EXPECT_EQ(gPitOccupancy.MayLeaveGarage(Waiting(2)), !spaced) << mode;
        gSimClock.mTime = 104.5;
        EXPECT_TRUE(gPitOccupancy.MayLeaveGarage(Waiting(2))) << mode;
    }
}

TEST_F(PitOccupancyTest, NoCarLeavesAfterTheSessionOrWhileItsCrewIsBusy)
{
    gSimClock.mTime = 1001.0;
    EXPECT_FALSE(gPitOccupancy.MayLeaveGarage(Waiting(1)));
    gSimClock.mTime = 100.0;

    Slot& car = Waiting(1);
    car.mDriver.mDriveState = 4;
    PitCrew crew;
    crew.mSlot = &car;
    car.mVehicle.mPitModel.SetActiveCrew(&crew);
    crew.mNumActors = 1;
    crew.mActor[0].mType = qorv::CREW_TE;
    crew.mLead = &crew.mActor[0];
    crew.Begin(false, false);
    EXPECT_FALSE(gPitOccupancy.MayLeaveGarage(car));
    // In the other waiting mode the crew does not hold the car.
    car.mDriver.mDriveState = 5;
    EXPECT_TRUE(gPitOccupancy.MayLeaveGarage(car));
    gPitOccupancy.Restart();
    car.mDriver.mDriveState = 4;
    crew.mLead->mDone = 1;
    EXPECT_TRUE(gPitOccupancy.MayLeaveGarage(car));
    car.mVehicle.mPitModel = PitModel{};
}

// Once the session's time is up no car leaves its garage, but a race car still running that
// was served in its box goes out to take the chequered flag and be classified: held there it
// stood in its box, engine running, to the session's end.
TEST_F(PitOccupancyTest, AfterTheRacesTimeOnlyARunningCarServedInItsBoxLeaves)
{
    const struct
    {
        int32_t session;
        int32_t driveState;
        int32_t finishStatus;
        bool mayLeave;
    } cases[] = {
        {GSESS_RACE1, 4, FINISH_RUNNING, true},     {GSESS_RACE1, 4, FINISH_FINISHED, false},
        {GSESS_RACE1, 4, FINISH_DNF, false},        {GSESS_RACE1, 5, FINISH_RUNNING, false},
        {GSESS_PRACTICE1, 4, FINISH_RUNNING, false},
    };
    gSimClock.mTime = 1001.0;
    for (const auto& c : cases)
    {
        gPitOccupancy.Restart();
        gGameState.mSession = c.session;
        Slot& car = Waiting(1);
        car.mDriver.mDriveState = c.driveState;
        car.mScore.mFinishStatus = c.finishStatus;
        EXPECT_EQ(gPitOccupancy.MayLeaveGarage(car), c.mayLeave)
            << "session " << c.session << ", drive state " << c.driveState << ", finish " << c.finishStatus;
    }
    gSlots[1].mScore.mFinishStatus = FINISH_RUNNING;
}

// Outside races a car that made all its planned stops stays in; a race car standing in its
// box after its last stop may still leave.
TEST_F(PitOccupancyTest, ACarThatMadeAllItsStopsStaysInOutsideRaces)
{
    Slot& car = Waiting(1);
    car.mDriver.mPlannedStops = 2;
    car.mDriver.mStopIndex = 2;
    EXPECT_FALSE(gPitOccupancy.MayLeaveGarage(car));
    gGameState.mSession = GSESS_RACE1;
    EXPECT_TRUE(gPitOccupancy.MayLeaveGarage(car));
}

TEST_F(PitOccupancyTest, TheCarAheadCountsMarkedCarsAndUnmarkedCarsNotDrivenByTheComputer)
{
    Slot& self = InLane(1, 100.0f, 10.0f);
    EXPECT_EQ(gPitOccupancy.FindNearestAhead(2), nullptr);
    EXPECT_EQ(gPitOccupancy.FindNearestAhead(1), nullptr);

    InLane(5, 160.0f, 10.0f);
    InLane(6, 90.0f, 10.0f);
    EXPECT_EQ(gPitOccupancy.FindNearestAhead(1), &gSlots[5]);

    // The player's car is counted by its nearest waypoint though it is not in the table; an
    // unmarked computer car is not.
    gSlots[0].mVehicle.mBestWaypoint = LaneAt(130.0f);
    gSlots[7].mVehicle.SetControl(CONTROL_AI, false);
    gSlots[7].mVehicle.mBestWaypoint = LaneAt(110.0f);
    EXPECT_EQ(gPitOccupancy.FindNearestAhead(1), &gSlots[0]);
    EXPECT_EQ(self.mDriver.GetWaypointGap(gSlots[0].mVehicle.mBestWaypoint), 30.0f);
    gSlots[0].mVehicle.mBestWaypoint = nullptr;
    gSlots[7].mVehicle.mBestWaypoint = nullptr;
}

// At the same waypoint the car further along the lane is ahead, the other is not; a car level
// with this one is not ahead either.
TEST_F(PitOccupancyTest, OfTwoCarsAtTheSameWaypointTheOneFurtherAlongIsAhead)
{
    Slot& self = InLane(1, 100.0f, 3.0f);
    Waypoint* w = self.mDriver.mLookAhead[0];
    w->mDir = {0.0f, 0.0f, -1.0f};
    self.mVehicle.mPosition = {5.0f, 0.0f, 0.0f};
    Slot& other = InLane(5, 100.0f, 0.0f);
    other.mDriver.mLookAhead[0] = w;
    for (const float z : {-6.0f, 6.0f, 0.0f})
    {
        other.mVehicle.mPosition = {4.0f, 0.0f, z};
        EXPECT_EQ(gPitOccupancy.FindNearestAhead(1), z < 0.0f ? &other : nullptr) << z;
        EXPECT_EQ(gPitOccupancy.FindNearestAhead(5), z > 0.0f ? &self : nullptr) << z;
    }
    // A car on the next waypoint further on is behind one just ahead at this waypoint.
    InLane(6, 110.0f, 0.0f);
    other.mVehicle.mPosition = {5.0f, 0.0f, -3.0f};
    EXPECT_EQ(gPitOccupancy.FindNearestAhead(1), &other);
}

} // namespace
