// Traffic on the sample circuit's start-finish straight: which car the line decision takes
// first, the margin kept to a car alongside, yielding to a lapping car and to a team-mate,
// a car coming backwards under caution, and following a car beyond the look-ahead.
#include "app/support/DriverFixture.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/race/PitModel.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/DriverShared.h"
#include "app/track/TrafficList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

class DriverTrafficTest : public test::DriverFixture
{
protected:
    DriverTrafficTest() { mFieldSize = 3; }

    // The line decision of car 0 alone, long after the start, on a road 6 m wide each side.
    static void Decide()
    {
        gSteward.mPhaseStart = Now() - 100.0f;
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            gAIDatabase.GetWaypoint(i)->mMarginNeg = 6.0f;
            gAIDatabase.GetWaypoint(i)->mMarginPos = 6.0f;
        }
        Driver& d = AI();
        d.mStartRun = 0;
        d.mWeave = 0.0f;
        d.mFollowWeave = 0;
        d.mLateralOverride = FLT_MAX;
        d.mReachStraight = 0.0f;
        d.mSpeedCap = Driver::kNoLimit;
        d.ScanTraffic();
        d.DecideLine();
    }
    static const Driver::Neighbour* EntryOf(int32_t id)
    {
        for (const Driver::Neighbour& entry : AI().mNeighbours)
            if (entry.mCar == &Car(id))
                return &entry;
        return nullptr;
    }
    // Car 0's memory of car id as its traffic scan finds it, set to state and held there for
    // the next 10 s; null (a failure) when the scan keeps no memory of that car.
    static Driver::Memory* HeldMemoryOf(int32_t id, int32_t state)
    {
        AI().ScanTraffic();
        const Driver::Neighbour* entry = EntryOf(id);
        if (entry == nullptr || entry->mMemory < 0)
        {
            ADD_FAILURE() << "no memory of car " << id;
            return nullptr;
        }
        Driver::Memory& memory = AI().mMemory[entry->mMemory];
        memory.mState = state;
        memory.mHoldUntil = Now() + 10.0f;
        return &memory;
    }
    // Car 0 driving on for 15 s with car 1 standing in its way: the nearest their centres came,
    // how far car 0 got past car 1, and whether car 1 was ever within length along car 0's
    // heading and width across it, their bodies overlapping.
    struct Meeting
    {
        float nearest = FLT_MAX;
        float passed = -FLT_MAX;
        bool overlapped = false;
    };
    Meeting DriveTowardsStandingCar(float length, float width)
    {
        const Driver& d = AI();
        Meeting meeting;
        for (int32_t quarter = 0; quarter < 60; ++quarter)
        {
            Run(0.25f);
            const Vector3 gap = Car(1).mVehicle.mPosition - Car(0).mVehicle.mPosition;
            const float ahead = gap.x * d.mHeadingX + gap.z * d.mHeadingZ;
            const float lateral = gap.x * d.mHeadingZ - gap.z * d.mHeadingX;
            meeting.nearest = std::min(meeting.nearest, std::hypot(gap.x, gap.z));
            meeting.passed = std::max(meeting.passed, -ahead);
            meeting.overlapped =
                meeting.overlapped || (std::fabs(ahead) < length && std::fabs(lateral) < width);
        }
        return meeting;
    }
    // Car 0's line decision with what it holds in memory, long after the start, its speed cap
    // lifted.
    static void DecideLineLongAfterStart()
    {
        AI().mPathChanged = 0;
        gSteward.mPhaseStart = Now() - 100.0f;
        AI().mStartRun = 0;
        AI().mSpeedCap = Driver::kNoLimit;
        AI().DecideLine();
    }
    // Parks car 2 far away, off the decision.
    static void Park(int32_t id) { PutAt(id, *Ahead(Straight(), 60), 0.0f, 0.0f, 0.0f); }
    // Car 1 standing on w, its driver not driving it.
    static void StandAt(const Waypoint& w)
    {
        PutAt(1, w, 0.0f, 0.0f, 0.0f);
        AI(1).mDrivingReleased = 0;
        AI(1).mSeenPhase = gGameState.mPhase;
    }
    // Car 0 put on w at a speed, driving on from there: not stuck, not weaving, past the start.
    static void DriveOnFrom(const Waypoint& w, float speed)
    {
        Driver& d = AI();
        d.mDriveState = 0;
        d.mStartRun = 0;
        d.mStuckCount = 0;
        d.mWeave = 0.0f;
        d.mFollowWeave = 0;
        PutAt(0, w, 0.0f, 0.0f, speed);
    }
    // The waypoint metres back along the lap from w.
    static Waypoint* Behind(Waypoint* w, float metres)
    {
        const float at = w->mLapDist;
        while (at - w->mLapDist < metres)
            w = w->prev;
        return w;
    }
    // Car 0 at 40 m/s on the straight, behind m along the lap behind car 1, which moves at speed
    // along the road from at (or the pit lane beside it); where each is across the road and how fast each
    // moves across it (car 1 keeping to where it is), car 0's lateral target, how far its heading is
    // turned from the road's, and the stage of its start run (past it unless told). Whether car 0's hold
    // on the track brakes it; it never waits for a moving car.
    struct Closing
    {
        const char* what;
        float behind;
        float speed;
        bool brakes;
        float across = 0.0f;
        float drift = 0.0f;
        float target = 0.0f;
        float ownDrift = 0.0f;
        float yaw = 0.0f;
        bool inLane = false;
        int32_t startRun = 0;
    };
    static bool BrakesComingUpOn(Waypoint* at, const Closing& c)
    {
        // Long after the start, car 2 out of the way.
        Car(2).mVehicle.SetControl(CONTROL_NONE, false);
        gSteward.mPhaseStart = Now() - 100.0f;
        PutAt(1, c.inLane ? *LaneBeside(*at) : *at, 0.0f, c.across, c.speed);
        Car(1).mVehicle.mVelocity = Car(1).mVehicle.mVelocity + at->mPerp * c.drift;
        AI(1).mLateralTarget = c.across;
        Waypoint* from = Behind(at, c.behind);
        DriveOnFrom(*from, 40.0f);
        AI().mSpeed = 40.0f;
        AI().mStartRun = c.startRun;
        EXPECT_FALSE(HoldFrom(*from, 0.0f, c.yaw, c.ownDrift, c.target, c.what)) << c.what;
        return AI().mBrakes > 0.0f;
    }
    // Car 0 as put on from, moved across the road, its heading turned by yaw and moving across
    // at drift, its path and traffic found again: its hold on the track from full throttle with
    // its lateral target at target (the brakes it asks for in its driver's mBrakes).
    static bool HoldFrom(const Waypoint& from, float across, float yaw, float drift, float target,
                         const char* what)
    {
        Vehicle& v = Car(0).mVehicle;
        v.SetPosition(v.mPosition + from.mPerp * across, Vector3{0.0f, from.mHeading + yaw, 0.0f});
        v.mVelocity = v.mVelocity + from.mPerp * drift;
        Driver& d = AI();
        d.mHeadingX = -std::sin(from.mHeading + yaw);
        d.mHeadingZ = -std::cos(from.mHeading + yaw);
        d.UpdatePath();
        d.ScanTraffic();
        EXPECT_NE(EntryOf(1), nullptr) << what;
        d.mLateralTarget = target;
        d.mBrakes = 0.0f;
        d.mThrottle = 1.0f;
        return d.HoldBehindOnTrack();
    }
    // Car 0's long look for cars standing on the track, as put at speed, lateral across the road
    // from the driving line and moving across at drift, its lateral target at target and at the
    // stage start of its start run, needing needed metres behind a standing car.
    static float LongLook(float speed, float lateral, float target, float drift, float needed, int32_t start = 0)
    {
        Driver& d = AI();
        d.mSpeed = speed;
        d.mLateralTarget = target;
        d.mStartRun = start;
        d.ScanTraffic();
        gTrafficList.Open();
        const float allowed = d.AllowedBeforeStandingCar(lateral, drift, needed);
        gTrafficList.Close();
        return allowed;
    }
    // The pit lane's waypoint nearest the track's w.
    static Waypoint* LaneBeside(const Waypoint& w)
    {
        Waypoint* best = nullptr;
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            Waypoint* l = gAIDatabase.GetWaypoint(i);
            if (l->mBranchID == BID_PIT &&
                (best == nullptr || HorizontalDistanceSquared(l->mPathPoint, w.mPathPoint) <
                                        HorizontalDistanceSquared(best->mPathPoint, w.mPathPoint)))
                best = l;
        }
        return best;
    }
};

TEST_F(DriverTrafficTest, AStoppedCarAheadIsTakenFirst)
{
    Waypoint* w = Straight();
    for (const float stoppedAhead : {30.0f, 100.0f})
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        // A slower car close ahead, and one standing further on.
        PutAt(1, *w, 15.0f, 0.0f, 15.0f);
        PutAt(2, *w, stoppedAhead, 0.0f, 0.0f);
        Decide();
        const Driver::Neighbour* moving = EntryOf(1);
        const Driver::Neighbour* stopped = EntryOf(2);
        ASSERT_NE(moving, nullptr);
        ASSERT_NE(stopped, nullptr);
        EXPECT_EQ(stopped->mRank, 0) << stoppedAhead;
        EXPECT_EQ(moving->mRank, 1) << stoppedAhead;
    }
}

TEST_F(DriverTrafficTest, ACarAlongsideIsKeptAtTheMarginOfTheAggression)
{
    Waypoint* w = Straight();
    Park(2);
    const struct
    {
        float aggression;
        float margin;
    } cases[] = {{0.7f, 3.3f}, {0.0f, 4.0f}, {1.5f, 2.5f}};
    for (const auto& c : cases)
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        PutAt(1, *w, 1.0f, 2.0f, 20.0f);
        AI().mTrackAggression = c.aggression;
        Decide();
        EXPECT_NEAR(AI().mLateralTarget, 2.0f - c.margin, 0.05f) << c.aggression;
    }
    // The mirror image on the other side.
    PutAt(1, *w, 1.0f, -2.0f, 20.0f);
    AI().mTrackAggression = 0.7f;
    Decide();
    EXPECT_NEAR(AI().mLateralTarget, -2.0f + 3.3f, 0.05f);
}

TEST_F(DriverTrafficTest, ALappingCarBehindIsLetPastForOneHundredSixtyTicks)
{
    Waypoint* w = Straight();
    Park(2);
    PutAt(0, *w, 0.0f, 0.0f, 20.0f);
    PutAt(1, *w, -50.0f, 0.0f, 30.0f);
    Car(1).mScore.mLaps = 1;
    Driver& d = AI();
    d.mNextReview = FLT_MAX;
    d.mNextQuarterReview = Now() + 100.0f;
    d.mBasePace = 1.0f;
    d.mPace = 1.0f;
    const auto tick = []
    {
        gSimClock.mTime += 0.025;
        AI().Update();
    };
    tick();
    EXPECT_EQ(d.mYieldTimer, 159);
    EXPECT_NEAR(d.mYieldDistance, 50.0f, 0.5f);
    // Once lapped the car is no longer behind; the slow-down runs its course.
    Car(1).mScore.mLaps = 0;
    for (int32_t t = 2; t < 160; ++t)
        tick();
    EXPECT_EQ(d.mYieldTimer, 1);
    EXPECT_LT(d.mPace, d.mBasePace);
    tick();
    EXPECT_EQ(d.mYieldTimer, 0);
    EXPECT_FLOAT_EQ(d.mPace, d.mBasePace);
    Car(1).mScore.mLaps = 0;
}

TEST_F(DriverTrafficTest, ATeamMateLetsTheOtherCarPastFromItsFourthLap)
{
    // Cars 0 and 1 share a team; car 1 is the team's second car.
    ASSERT_EQ(AI(1).mTeammate, &Car(0));
    ASSERT_EQ(AI(0).mTeammate, &Car(1));
    const struct
    {
        int32_t ahead;
        int32_t laps;
        bool dead;
        bool yields;
        int32_t timer;
    } cases[] = {
        {1, 3, false, false, 0},
        {1, 4, false, true, 160},
        {0, 4, false, false, 0},
        {1, 4, true, true, 0},
    };
    for (const auto& c : cases)
    {
        const int32_t behind = 1 - c.ahead;
        Driver& d = AI(c.ahead);
        d.mYieldTimer = 0;
        d.mYieldTarget = nullptr;
        Car(c.ahead).mScore.mLaps = c.laps;
        Car(c.ahead).mVehicle.mFuel = c.dead ? 0.0f : 50.0f;
        EXPECT_EQ(d.ConsiderYield(&Car(behind), 12.0f), c.yields) << c.ahead << " lap " << c.laps;
        EXPECT_EQ(d.mYieldTimer, c.timer) << c.ahead << " lap " << c.laps;
        if (c.timer != 0)
        {
            EXPECT_EQ(d.mYieldTarget, &Car(behind));
            EXPECT_EQ(d.mYieldDistance, 12.0f);
        }
        Car(c.ahead).mScore.mLaps = 0;
    }
}

TEST_F(DriverTrafficTest, UnderCautionACarComingBackwardsCapsTheSpeed)
{
    Waypoint* w = Straight();
    Park(2);
    const struct
    {
        float speed;
        float ahead;
        float cap;
    } cases[] = {
        // Within 5 m: 0.8 of its own speed plus the closing speed, which is below the least cap.
        {8.0f, 4.0f, 5.0f},
        // Beyond 10 m, within 0.6 of the speed: the other car's speed.
        {30.0f, 14.0f, 6.0f},
    };
    for (const auto& c : cases)
    {
        for (const int32_t racing : {0, 1})
        {
            PutAt(0, *w, 0.0f, 0.0f, c.speed);
            PutAt(1, *w, c.ahead, 4.0f, -6.0f);
            AI(1).mDriveState = 0;
            AI().mRacing = racing;
            Decide();
            if (racing == 0)
                EXPECT_NEAR(AI().mSpeedCap, c.cap, 0.3f) << c.speed;
            else
                EXPECT_GT(AI().mSpeedCap, c.cap + 2.0f) << c.speed;
        }
    }
}

TEST_F(DriverTrafficTest, FollowingACarBeyondTheLookAheadComparesWithNoPlannedSpeed)
{
    Waypoint* w = Straight();
    Park(2);
    for (const bool whole : {true, false})
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        PutAt(1, *w, 15.0f, 0.0f, 20.0f);
        if (!whole)
            for (int32_t i = 1; i < Driver::kLookAhead; ++i)
                AI().mLookAhead[i] = nullptr;
        for (float& planned : AI().mPlannedSpeed)
            planned = 99.0f;
        // Car 0 already follows car 1 and keeps doing so.
        Driver::Memory* memory = HeldMemoryOf(1, 16);
        ASSERT_NE(memory, nullptr);
        DecideLineLongAfterStart();
        EXPECT_EQ(memory->mLookIndex >= 0, whole);
        // Within the look-ahead: the car closes in up to 0.75 m/s per metre of gap.
        if (whole)
            EXPECT_NEAR(AI().mSpeedCap, 20.0f + 0.75f * 15.0f - 4.75f, 0.5f);
        else
            EXPECT_EQ(AI().mSpeedCap, Driver::kNoLimit);
    }
}

// Under caution no car passes another that still moves, in the line or on its way to it: a car
// that had decided to pass the car ahead falls in behind it. A car standing in the way it still
// goes round, and racing it passes.
TEST_F(DriverTrafficTest, UnderCautionACarPassesNoCarThatStillMoves)
{
    Waypoint* w = Straight();
    Park(2);
    const struct
    {
        int32_t flag;
        int32_t phase;
        float otherSpeed;
        bool passes;
    } cases[] = {
        {RF_SAFETY_CAR_OUT, kScorePhaseCaution, 15.0f, false},
        {RF_SAFETY_CAR_OUT, kScorePhaseCaution, 0.0f, true},
        {RF_FULL_COURSE_YELLOW, GPHASE_GREEN, 15.0f, false},
        {RF_GREEN, GPHASE_GREEN, 15.0f, true},
    };
    for (const auto& c : cases)
    {
        gSteward.mRaceFlag = c.flag;
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        PutAt(1, *w, 25.0f, 0.0f, c.otherSpeed);
        Car(0).mScore.mPhase = c.phase;
        Driver::Memory* memory = HeldMemoryOf(1, 1);
        ASSERT_NE(memory, nullptr);
        AI().mLateralOverride = FLT_MAX;
        DecideLineLongAfterStart();
        EXPECT_EQ(memory->mState != 16, c.passes) << c.flag << " " << c.phase << " " << c.otherSpeed;
        EXPECT_EQ(AI().mPassingSide != 0, c.passes) << c.flag << " " << c.phase << " " << c.otherSpeed;
    }
    gSteward.mRaceFlag = RF_GREEN;
    Car(0).mScore.mPhase = GPHASE_GREEN;
}

// A car passing another close behind it, not yet clear across it, comes up on it only as fast as
// it could still drop back 2 m/s behind it 6 m back, braking at 6 m/s^2: holding its speed it ran
// into the other car's corner as both slid wide through a bend. Clear across, further back than
// 20 m, or no faster, it goes on as it did.
TEST_F(DriverTrafficTest, APassingCarNotYetClearAcrossComesUpOnlyAsFastAsItCouldDropBack)
{
    Waypoint* w = Straight();
    Park(2);
    // Car 0 at 30 m/s; the cap asked for, from the other car's distance, offset and speed.
    const struct
    {
        float ahead;
        float across;
        float otherSpeed;
        float cap;
    } cases[] = {
        {6.0f, -1.5f, 25.0f, 23.0f},
        {6.0f, 1.5f, 25.0f, 23.0f},
        {9.0f, -2.0f, 25.0f, std::sqrt(23.0f * 23.0f + 2.0f * 6.0f * 3.0f)},
        {14.0f, -1.5f, 25.0f, std::sqrt(23.0f * 23.0f + 2.0f * 6.0f * 8.0f)},
        {6.0f, -2.8f, 25.0f, 40.0f},
        {25.0f, -1.5f, 25.0f, 40.0f},
        {6.0f, -1.5f, 31.0f, 30.0f},
    };
    for (const auto& c : cases)
    {
        PutAt(0, *w, 0.0f, 0.0f, 30.0f);
        PutAt(1, *w, c.ahead, c.across, c.otherSpeed);
        // Car 0 has chosen to pass car 1 on the far side.
        Driver::Memory* memory = HeldMemoryOf(1, c.across < 0.0f ? 1 : 2);
        ASSERT_NE(memory, nullptr);
        AI().mLateralOverride = FLT_MAX;
        DecideLineLongAfterStart();
        EXPECT_NE(AI().mPassingSide, 0) << c.ahead << " " << c.across << " " << c.otherSpeed;
        EXPECT_NEAR(AI().mSpeedCap, c.cap, 0.3f) << c.ahead << " " << c.across << " " << c.otherSpeed;
    }
}

// During the drivers' updates of a tick the scan reads the tick's list of cars: a car moved,
// taken out or sent onto a grid branch by its own driver's update counts once its entry is
// taken again, and the scan then finds what it finds with the cars read as they stand.
TEST_F(DriverTrafficTest, TheTicksListOfCarsGivesTheScanOfTheCarsAsTheyStand)
{
    Waypoint* w = Straight();
    const struct
    {
        const char* what;
        void (*change)();
    } cases[] = {
        {"nothing", [] {}},
        {"car 2 moved behind car 1", [] { PutAt(2, *Ahead(Straight(), 5), 0.0f, 1.0f, 20.0f); }},
        {"car 1 taken out", [] { Car(1).mVehicle.mControl = CONTROL_NONE; }},
        {"car 1 on a grid branch", [] { Car(1).mDriver.mBranch = gAIDatabase.mFirstGridBranch; }},
    };
    const auto neighbours = []
    {
        AI().ScanTraffic();
        std::vector<std::pair<const Slot*, float>> found;
        for (const Driver::Neighbour& entry : AI().mNeighbours)
            found.emplace_back(entry.mCar, entry.mDistance2);
        return found;
    };
    for (const auto& c : cases)
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        PutAt(1, *w, 15.0f, 0.0f, 15.0f);
        PutAt(2, *w, 30.0f, -2.0f, 15.0f);
        const int32_t control = Car(1).mVehicle.GetControl();
        const int32_t branch = Car(1).mDriver.mBranch;
        gTrafficList.Open();
        c.change();
        for (int32_t id = 0; id < 3; ++id)
            gTrafficList.Refresh(id);
        const auto inTick = neighbours();
        gTrafficList.Close();
        EXPECT_EQ(inTick, neighbours()) << c.what;
        Car(1).mVehicle.mControl = control;
        Car(1).mDriver.mBranch = branch;
    }
}

// A field of eight: the scan keeps the five nearest cars that are not behind, nearest first,
// whatever the last scan's fifth nearest led it to look at first.
class DriverTrafficFieldTest : public DriverTrafficTest
{
protected:
    DriverTrafficFieldTest() { mFieldSize = 8; }
};

TEST_F(DriverTrafficFieldTest, TheNearestFiveAreTheSameWhateverTheLastScanFound)
{
    Waypoint* w = Straight();
    // Car 5 is behind car 0; car 3 is the sixth nearest ahead.
    const float along[] = {0.0f, 40.0f, 12.0f, 75.0f, 25.0f, -30.0f, 18.0f, 60.0f};
    for (int32_t id = 0; id < 8; ++id)
        PutAt(id, *w, along[id], id % 2 == 0 ? 1.0f : -1.0f, 20.0f);
    const Slot* nearest[] = {&Car(2), &Car(6), &Car(4), &Car(1), &Car(7)};
    for (const float reach : {Driver::kNoLimit, 0.0f, 100.0f, 2000.0f, 3600.0f})
    {
        AI().mNearestReach = reach;
        AI().ScanTraffic();
        for (int32_t k = 0; k < Driver::kNeighbours; ++k)
        {
            EXPECT_EQ(AI().mNeighbours[k].mCar, nearest[k]) << reach << " place " << k;
            if (k > 0)
            {
                EXPECT_LT(AI().mNeighbours[k - 1].mDistance2, AI().mNeighbours[k].mDistance2) << reach;
            }
        }
        EXPECT_FLOAT_EQ(AI().mNearestReach, AI().mNeighbours[Driver::kNeighbours - 1].mDistance2) << reach;
    }
}

// A field of 24, enough for the list to sort the cars into squares of ground, twelve of them
// about car 0 and the rest a kilometre away: the scan finds the five nearest cars not behind
// and the nearest lapping car behind whatever the last scan's fifth nearest, the lapping car
// further out than that reach, and a car its own update moved from far away to close ahead
// during the tick.
class DriverTrafficGroundTest : public test::DriverFixture
{
protected:
    DriverTrafficGroundTest() { mFieldSize = 24; }
};

TEST_F(DriverTrafficGroundTest, TheScanFindsTheCarsNearAndTheLappingCarWhereverTheyStand)
{
    Waypoint* w = Straight();
    // Ahead nearest first: cars 5, 9, 2, 11, 7, then 4 and 10. Behind: car 8 40 m back on the
    // same lap, car 6 just behind; car 3 600 m to the side.
    const float along[] = {0.0f, 0.0f, 35.0f, 0.0f, 80.0f, 10.0f, -7.0f, 65.0f, -40.0f, 20.0f, 95.0f, 50.0f};
    for (int32_t id = 0; id < 12; ++id)
        PutAt(id, *w, along[id], id == 3 ? 600.0f : 0.0f, 20.0f);
    for (int32_t id = 12; id < 24; ++id)
        PutAt(id, *w, 10.0f * static_cast<float>(id), 1000.0f, 20.0f);
    // Car 1, lapping, 99 m behind along the ground's axis nearest the way back: more than a
    // square beyond the reach of the scans below but within the lapping car's range.
    const float hx = AI().mHeadingX;
    const float hz = AI().mHeadingZ;
    const bool alongX = std::fabs(hx) >= std::fabs(hz);
    const float ex = alongX ? (hx > 0.0f ? -99.0f : 99.0f) : 0.0f;
    const float ez = alongX ? 0.0f : (hz > 0.0f ? -99.0f : 99.0f);
    const float det = w->mDir.x * w->mPerp.z - w->mDir.z * w->mPerp.x;
    PutAt(1, *w, (ex * w->mPerp.z - ez * w->mPerp.x) / det, (w->mDir.x * ez - w->mDir.z * ex) / det, 20.0f);
    const float lappingBehind = -(ex * hx + ez * hz);
    const int32_t laps = Car(0).mScore.mLaps;
    Car(1).mScore.mLaps = laps + 1;
    const auto expect = [&](const std::vector<int32_t>& ids, const char* what, float reach)
    {
        for (int32_t k = 0; k < Driver::kNeighbours; ++k)
        {
            EXPECT_EQ(AI().mNeighbours[k].mCar, &Car(ids[k])) << what << " " << reach << " place " << k;
        }
        EXPECT_EQ(AI().mYieldTarget, &Car(1)) << what << " " << reach;
        EXPECT_NEAR(AI().mYieldDistance, lappingBehind, 0.5f) << what << " " << reach;
    };
    // A fifth nearest 20 m, 50 m and 80 m away last time, or none; in a tick's list and in one
    // opened for the scan.
    for (const bool inTick : {true, false})
        for (const float reach : {Driver::kNoLimit, 400.0f, 2500.0f, 6400.0f})
        {
            if (inTick)
                gTrafficList.Open();
            AI().mNearestReach = reach;
            AI().mYieldTarget = nullptr;
            AI().ScanTraffic();
            gTrafficList.Close();
            expect({5, 9, 2, 11, 7}, inTick ? "spread, in a tick" : "spread", reach);
        }
    // A scan of the tick before car 3's update, then the update moving it.
    gTrafficList.Open();
    AI().ScanTraffic();
    PutAt(3, *w, 5.0f, 0.0f, 20.0f);
    gTrafficList.Refresh(3);
    AI().mNearestReach = 6400.0f;
    AI().mYieldTarget = nullptr;
    AI().ScanTraffic();
    gTrafficList.Close();
    expect({3, 5, 9, 2, 11}, "car 3 moved in the tick", 6400.0f);
    Car(1).mScore.mLaps = laps;
}

// A car arriving at 40 m/s at a car standing on the straight 150 m ahead, where it needs about
// 100 m to stop, with five cars standing in the pit lane beside the straight a little short of
// the standing car: those are its five nearest, the standing car none of them until some 23 m
// short of it. It slows in time all the same and stops behind the standing car or passes it,
// never touching it, on a narrow road or a wide one; seeing the standing car only among the five
// nearest, it ran into it.
TEST_F(DriverTrafficFieldTest, ACarArrivingFastAtACarStandingBeyondItsNearestStopsOrPassesClear)
{
    Waypoint* standingAt = Ahead(Straight(), 20);
    Car(7).mVehicle.SetControl(CONTROL_NONE, false);
    // How far short of the standing car along the straight, and across the lane, m.
    const struct
    {
        int32_t id;
        float behind;
        float across;
    } parked[] = {{2, 20.0f, 1.5f}, {3, 20.0f, -1.5f}, {4, 30.0f, 1.5f}, {5, 30.0f, -1.5f}, {6, 10.0f, 0.0f}};
    for (const float room : {0.5f, 6.0f})
    {
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            Waypoint& w = *gAIDatabase.GetWaypoint(i);
            w.mMarginNeg = w.mMarginPos = room;
            w.mWidth[2] = w.mWidth[3] = room + 1.5f;
        }
        for (const auto& car : parked)
        {
            const Waypoint* lane = LaneBeside(*Behind(standingAt, car.behind));
            ASSERT_NE(lane, nullptr);
            PutAt(car.id, *lane, 0.0f, car.across, 0.0f);
            AI(car.id).mDrivingReleased = 0;
        }
        StandAt(*standingAt);
        gSteward.mPhaseStart = Now() - 100.0f;
        DriveOnFrom(*Behind(standingAt, 150.0f), 40.0f);
        const Driver& d = AI();
        const Vector3 stood = Car(1).mVehicle.mPosition;
        const auto [nearest, passed, overlapped] = DriveTowardsStandingCar(4.4f, 1.8f);
        EXPECT_LT((Car(1).mVehicle.mPosition - stood).Length(), 0.5f) << room;
        EXPECT_FALSE(overlapped) << room << ", nearest " << nearest;
        EXPECT_TRUE(passed > 10.0f || d.mSpeed < 0.5f) << room;
    }
}

// From far behind, only a car that has stood on the track for a while, or a broken one on its
// way to a stop, slows a car coming at racing speed: not a car slowed in traffic that is moving
// off again or rolls on at the crawl speed, nor one standing in the pit lane beside the track;
// and in the race's first minute of
// green, the field still bunched from the grid, or on its own run to the first corner, a car
// looks only close ahead. A car slowed by such a look never stands for it out there, so one
// car's hold does not spread down the field.
TEST_F(DriverTrafficTest, FromFarBehindOnlyACarStandingOnTheTrackForAWhileSlowsACar)
{
    Waypoint* standingAt = Ahead(Straight(), 20);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    const struct
    {
        const char* what;
        bool inLane;
        float speed;
        float stood;
        int32_t startRun;
        float sinceGreen;
        bool slows;
        bool broken = false;
    } cases[] = {
        {"standing for 3 s", false, 0.0f, 3.0f, 0, 100.0f, true},
        {"moving off after 1 s", false, 3.0f, 1.0f, 0, 100.0f, false},
        {"rolling at the crawl speed", false, 6.0f, 10.0f, 0, 100.0f, false},
        {"standing in the pit lane", true, 0.0f, 10.0f, 0, 100.0f, false},
        {"standing, seen on the run to the first corner", false, 0.0f, 10.0f, 2, 100.0f, false},
        {"standing, seen 40 s after the green flag", false, 0.0f, 10.0f, 0, 40.0f, false},
        {"broken, crawling to a stop for 0.3 s", false, 4.0f, 0.3f, 0, 100.0f, true, true},
        {"broken, still rolling at the crawl speed", false, 6.0f, 0.0f, 0, 100.0f, true, true},
    };
    for (const auto& c : cases)
    {
        gSteward.mPhaseStart = Now() - c.sinceGreen;
        PutAt(1, c.inLane ? *LaneBeside(*standingAt) : *standingAt, 0.0f, 0.0f, c.speed);
        AI(1).mMovingAt = Now() - c.stood;
        // The brakes gave way.
        Car(1).mVehicle.mFailureState = c.broken ? 2 : 0;
        // 130 m behind at 40 m/s the car needs to start braking for a car standing there.
        PutAt(0, *Behind(standingAt, 130.0f), 0.0f, 0.0f, 40.0f);
        // The room a car needs behind a standing one at 40 m/s: 6.5 m and half a second's way.
        const float allowed = LongLook(40.0f, 0.0f, 0.0f, 0.0f, 26.5f, c.startRun);
        EXPECT_EQ(allowed < 40.0f, c.slows) << c.what << ": " << allowed;
        EXPECT_GT(allowed, 20.0f) << c.what;
    }
}

// A car whose brakes have failed is slowed for from far behind while it still runs at speed, at
// the place where it will stop: its speed away braking no less hard than 6 m/s^2, harder if it
// does. The cars behind slow to come down in time to 14 m/s 30 m short of that place, unless
// their way clears the road it crosses before it stands, where it heads as it slows but no
// more than a quarter of its way to the stop. Taken only once it crawled, a car whose brakes
// failed at 54 m/s was run into by two cars coming up at that speed. A car that has not failed,
// and one alongside this car already, slow nobody from there.
TEST_F(DriverTrafficTest, ACarBrakingToAStopWithFailedBrakesSlowsTheCarsBehindForWhereItWillStand)
{
    Waypoint* from = Behind(Ahead(Straight(), 20), 130.0f);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    gSteward.mPhaseStart = Now() - 100.0f;
    const struct
    {
        const char* what;
        bool broken;
        // How far ahead, m; its speed, m/s; its deceleration, m/s^2; across the road from the
        // driving line, m, and how fast it moves across, m/s.
        float ahead;
        float speed;
        float decel;
        float across;
        float drift;
        bool slows;
    } cases[] = {
        {"broken, in the way", true, 100.0f, 30.0f, 0.0f, 0.0f, 0.0f, true},
        {"broken, braking harder", true, 100.0f, 30.0f, 9.0f, 0.0f, 0.0f, true},
        {"broken, moving across into the way", true, 100.0f, 30.0f, 0.0f, 6.0f, -3.0f, true},
        {"broken, moving off to the far edge", true, 100.0f, 30.0f, 0.0f, 4.0f, 2.0f, false},
        {"broken, too slow to get across before it stands", true, 100.0f, 8.0f, 0.0f, 4.0f, -3.0f, false},
        {"broken, alongside already", true, 3.0f, 30.0f, 0.0f, 2.0f, 0.0f, false},
        {"not failed", false, 100.0f, 30.0f, 9.0f, 0.0f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        PutAt(0, *from, 0.0f, 0.0f, 45.0f);
        PutAt(1, *from, c.ahead, c.across, c.speed);
        Vehicle& other = Car(1).mVehicle;
        other.mVelocity = other.mVelocity + from->mPerp * c.drift;
        other.mFailureState = c.broken ? 2 : 0;
        other.mAcceleration = other.mVelocity * (-c.decel / c.speed);
        AI(1).mMovingAt = Now();
        const float allowed = LongLook(45.0f, 0.0f, 0.0f, 0.0f, 26.5f);
        // 14.06 m/s 30 m short of where it stands, braking at 6 m/s^2 from there on.
        const float stops = c.speed * c.speed / (2.0f * std::max(c.decel, 6.0f));
        const float expected = std::sqrt(14.06f * 14.06f + 12.0f * (c.ahead + stops - 30.0f));
        if (c.slows)
            EXPECT_NEAR(allowed, expected, 0.5f) << c.what;
        else
            EXPECT_EQ(allowed, Driver::kNoLimit) << c.what;
    }
    Car(1).mVehicle.mFailureState = 0;
    Car(1).mVehicle.mAcceleration = {};
}

// From far behind a car's way past a car standing at the road's edge is where it heads over the
// next second as well as its lateral target: a car running wide out of a bend, 2 m from its
// target towards the edge and still moving out, slows for the standing car; moving back towards
// its target, or not moving across, it keeps its speed. Taking only its target, a car 4 m from
// it passed clear by that, reached the edge 20 m short of the standing car and ran into it at
// 21 m/s.
TEST_F(DriverTrafficTest, FromFarBehindACarRunningWideSlowsForACarStandingAtTheEdge)
{
    Waypoint* standingAt = Ahead(Straight(), 20);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    gSteward.mPhaseStart = Now() - 100.0f;
    PutAt(1, *standingAt, 0.0f, -8.2f, 0.0f);
    AI(1).mMovingAt = Now() - 10.0f;
    const struct
    {
        const char* what;
        // How fast the car moves across, m/s (towards the edge negative).
        float drift;
        bool slows;
    } cases[] = {
        {"moving out towards the edge", -1.5f, true},
        {"moving out slowly, clear over the next second", -0.9f, false},
        {"not moving across", 0.0f, false},
        {"moving back towards its target", 1.5f, false},
    };
    for (const auto& c : cases)
    {
        // 46 m behind at 24 m/s, 4.4 m towards the edge, its target 2.3 m.
        PutAt(0, *Behind(standingAt, 46.0f), 0.0f, -4.4f, 24.0f);
        const float allowed = LongLook(24.0f, -4.4f, -2.3f, c.drift, 18.5f);
        EXPECT_EQ(allowed < 24.0f, c.slows) << c.what << ": " << allowed;
    }
}

// From far behind a car out to one side of the driving line, its target there too, slows for a
// car standing on or near the line as well as for one in its own way: it comes back to the line
// on its way there, its line decided only among its five nearest. Taking only its own way, a car
// 3.4 m aside came back to the line as it closed on a car standing 0.7 m from it and ran into
// the queue behind that car. A car standing clear of both, on the line's far side or beyond
// this car at the edge, slows it no more than before.
TEST_F(DriverTrafficTest, FromFarBehindACarAsideOfTheLineSlowsForACarStandingOnTheLine)
{
    Waypoint* standingAt = Ahead(Straight(), 20);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    gSteward.mPhaseStart = Now() - 100.0f;
    const struct
    {
        const char* what;
        // Across the road from the driving line, m.
        float across;
        bool slows;
    } cases[] = {
        {"standing 0.7 m from the line", 0.7f, true},
        {"standing in this car's own way", 3.4f, true},
        {"standing on the line's far side, clear of it", -3.0f, false},
        {"standing at the edge beyond this car's way", 6.5f, false},
    };
    for (const auto& c : cases)
    {
        PutAt(1, *standingAt, 0.0f, c.across, 0.0f);
        AI(1).mMovingAt = Now() - 10.0f;
        // 150 m behind at 45 m/s, 3.4 m aside, its target there.
        PutAt(0, *Behind(standingAt, 150.0f), 0.0f, 3.4f, 45.0f);
        // The room a car needs behind a standing one at 45 m/s: 6.5 m and half a second's way.
        const float allowed = LongLook(45.0f, 3.4f, 3.4f, 0.0f, 29.0f);
        // 14.06 m/s 30 m short of the standing car, braking at 6 m/s^2 from 150 m.
        const float gap = gAIDatabase.WithinHalfLap(Car(1).mVehicle.GetTrackDistance() -
                                                    Car(0).mVehicle.GetTrackDistance());
        if (c.slows)
            EXPECT_NEAR(allowed, std::sqrt(14.06f * 14.06f + 12.0f * (gap - 30.0f)), 0.5f) << c.what;
        else
            EXPECT_EQ(allowed, Driver::kNoLimit) << c.what;
    }
}

TEST_F(DriverTrafficTest, ACarEnteringThePitLaneKeepsToTheLaneLinePastACarStandingInItsBox)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(2);
    // The boxes lie 2.5 m to one side of the lane's line; a car stands in one 30 m ahead.
    for (const float box : {2.5f, -2.5f})
    {
        Driver& d = AI();
        d.mBranch = BID_MAIN;
        d.mWantedBranch = BID_PIT;
        d.mFollowWeave = 0;
        d.mWeave = 0.0f;
        d.mWeavePeriod = 0.0f;
        d.mLateralOverride = FLT_MAX;
        d.mStartRun = 0;
        gSteward.mPhaseStart = Now() - 100.0f;
        // Turning into the lane at the pit-lane limit.
        PutAt(0, *entry, 0.0f, 0.0f, 16.0f);
        ASSERT_EQ(d.mBranch, BID_PIT) << box;
        PutAt(0, *entry->branch->next, 0.0f, 0.0f, 16.0f);
        PutAt(1, *Ahead(entry->branch->next, 3), 0.0f, box, 0.0f);
        d.mSpeedCap = Driver::kNoLimit;
        d.ScanTraffic();
        ASSERT_NE(EntryOf(1), nullptr) << box;
        d.DecideLine();
        EXPECT_NEAR(d.mLateralTarget, 0.0f, 0.1f) << box;
    }
}

// On the pit lane's line a car following another drops back from that car's speed, not from its
// own: held under its own speed whenever it closed at all on a car within 10 m, every car of a
// queue down the lane crawled at the traffic rules' 5 m/s floor, and after the flag the field
// drove home at 3-5 m/s under the lane's 22 m/s limit.
TEST_F(DriverTrafficTest, OnThePitLanesLineACarFollowsTheCarAheadFromItsSpeed)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(2);
    gSteward.mPitSpeedLimit = 22.2f;
    Waypoint* at = Ahead(entry->branch, 10);
    const struct
    {
        float ahead;
        float mine;
        float theirs;
        float cap;
    } cases[] = {
        {8.0f, 15.2f, 15.0f, 13.5f},  // closing a little: 1.5 m/s under the car ahead
        {15.0f, 15.0f, 20.0f, 19.0f}, // the car ahead drawing away: 1 m/s under it, above its own
        {15.0f, 12.0f, 12.0f, 11.0f},
        {8.0f, 10.0f, 3.0f, 5.0f}, // the floor of every cap
    };
    for (const auto& c : cases)
    {
        Driver& d = AI();
        d.mFollowWeave = 0;
        d.mWeave = 0.0f;
        d.mWeavePeriod = 0.0f;
        d.mLateralOverride = FLT_MAX;
        for (const int32_t id : {0, 1})
        {
            AI(id).mBranch = BID_PIT;
            AI(id).mWantedBranch = BID_PIT;
        }
        PutAt(0, *at, 0.0f, 0.0f, c.mine);
        PutAt(1, *at, c.ahead, 0.0f, c.theirs);
        ASSERT_EQ(d.mBranch, BID_PIT) << c.ahead;
        d.mSpeed = c.mine;
        ASSERT_NE(HeldMemoryOf(1, 16), nullptr) << c.ahead;
        DecideLineLongAfterStart();
        EXPECT_NEAR(d.mSpeedCap, c.cap, 0.3f) << c.ahead << " m, " << c.mine << " behind " << c.theirs;
    }
}

// A car standing on the track (its driver stopped it there) is passed by the cars behind where
// the road has room, or they stop behind it; none pushes it along at the traffic rules' least
// speed, whether it comes at racing speed or creeps up in a queue.
TEST_F(DriverTrafficTest, ACarStandingOnTheTrackIsPassedOrWaitedBehindNeverPushed)
{
    Waypoint* standingAt = Ahead(Straight(), 12);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    // Long after the start.
    gSteward.mPhaseStart = Now() - 100.0f;
    enum Outcome
    {
        kStops,
        kStopsOrPasses
    };
    const struct
    {
        float behind;
        float speed;
        // The usable room each side of the driving line, and the outer widths, m.
        float room;
        Outcome outcome;
    } cases[] = {
        {60.0f, 20.0f, 6.0f, kStopsOrPasses},
        {60.0f, 20.0f, 0.5f, kStops},
        {12.0f, 5.0f, 0.5f, kStops},
        {12.0f, 5.0f, 6.0f, kStopsOrPasses},
    };
    for (const auto& c : cases)
    {
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            Waypoint& w = *gAIDatabase.GetWaypoint(i);
            w.mMarginNeg = w.mMarginPos = c.room;
            w.mWidth[2] = w.mWidth[3] = c.room + 1.5f;
        }
        StandAt(*standingAt);
        Waypoint* from = standingAt;
        while (from->prev != nullptr && standingAt->mLapDist - from->mLapDist < c.behind)
            from = from->prev;
        DriveOnFrom(*from, c.speed);
        Driver& d = AI();
        const Vector3 stood = Car(1).mVehicle.mPosition;
        // Two sample cars' bodies are 4.4 m by 1.76 m.
        const auto [nearest, passed, overlapped] = DriveTowardsStandingCar(4.4f, 1.8f);
        const std::string what = std::to_string(c.behind) + " behind at " + std::to_string(c.speed) +
                                 ", room " + std::to_string(c.room);
        EXPECT_LT((Car(1).mVehicle.mPosition - stood).Length(), 0.5f) << what;
        EXPECT_FALSE(overlapped) << what;
        if (c.outcome == kStops)
        {
            EXPECT_GT(nearest, 5.0f) << what;
            EXPECT_LT(d.mSpeed, 0.5f) << what;
            // Waiting there, the car is not one the removal of stationary cars takes off.
            EXPECT_EQ(d.mWaitsInQueue, 1) << what;
            Car(0).mVehicle.UpdateStuckCheck(25.0f);
            EXPECT_EQ(Car(0).mVehicle.mFailureState, 0) << what;
        }
        else
        {
            EXPECT_TRUE(passed > 10.0f || d.mSpeed < 0.5f) << what;
        }
    }
}

// Close behind a car standing in its way, a car is let by only if it gets clear of it both where
// its lateral target takes it and where it is heading, across the road from the driving line: a
// car whose target lies clear but which does not move across towards it (running wide), or
// which drifts across into the standing car's way, or which points aside the way the road
// does not run (as across a bend), brakes for the standing car; one already moving out towards
// its target, or clear beside the way, goes on, and so does a car past one standing in the pit
// lane beside the track. Trusting its target and measuring
// across its heading, the car ran into a car standing by the edge of a bend.
TEST_F(DriverTrafficTest, CloseBehindAStandingCarACarIsLetByOnlyWhereItsOwnCourseTakesItClear)
{
    Waypoint* standingAt = Ahead(Straight(), 12);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    gSteward.mPhaseStart = Now() - 100.0f;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        Waypoint& w = *gAIDatabase.GetWaypoint(i);
        w.mMarginNeg = w.mMarginPos = 6.0f;
        w.mWidth[2] = w.mWidth[3] = 7.5f;
    }
    const struct
    {
        const char* what;
        // Across the road from the driving line, m; its lateral target, m; how fast it moves
        // across, m/s; its heading turned from the road's, rad.
        float across;
        float target;
        float drift;
        float yaw;
        bool held;
        // Car 1 stands in the pit lane beside the straight instead.
        bool inLane = false;
    } cases[] = {
        {"in line, its target clear, not moving across", 0.0f, 3.5f, 0.0f, 0.0f, true},
        {"in line, moving out towards its target", 0.0f, 3.5f, 3.0f, 0.0f, false},
        {"clear beside, drifting across into the way", 3.0f, 3.0f, -2.0f, 0.0f, true},
        {"clear beside, keeping there", 3.0f, 3.0f, 0.0f, 0.0f, false},
        {"in line, pointing aside along the road", 0.0f, 0.0f, 0.0f, 0.15f, true},
        {"on the track, not moving across, a car standing in the pit lane beside", 0.0f, 0.0f, 0.0f, 0.0f, false,
         true},
    };
    for (const auto& c : cases)
    {
        StandAt(c.inLane ? *LaneBeside(*standingAt) : *standingAt);
        // Some 20 m behind at 15 m/s, closer than it needs to stop at the close look's rate.
        Waypoint* from = Behind(standingAt, 20.0f);
        DriveOnFrom(*from, 15.0f);
        EXPECT_EQ(HoldFrom(*from, c.across, c.yaw, c.drift, c.target, c.what), c.held) << c.what;
        EXPECT_EQ(AI().mBrakes > 0.0f, c.held) << c.what;
    }
}

// In a bend a car's place across the road and its drift across it are both read where the
// car is along the driving line: read across the line at the next waypoint, a
// car following its line through a bend at 16 m/s read as moving out at 3 m/s, was let by a car
// standing in its way 9 m ahead and pushed it into the car it stood behind. Following its line
// through the sample circuit's sharpest bend, 20 m behind a car standing on the line, a car
// whose target is clear either side still stops; one moving out towards a clear target goes
// by, and so does one whose way passes a car standing clear aside.
TEST_F(DriverTrafficTest, InABendACarFollowingItsLineIsHeldByACarStandingOnItWhereverItsTarget)
{
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    gSteward.mPhaseStart = Now() - 100.0f;
    // The waypoint on the track where the driving line turns most from the stretch before it.
    Waypoint* bend = nullptr;
    float sharpest = 0.0f;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        Waypoint* w = gAIDatabase.GetWaypoint(i);
        w->mMarginNeg = w->mMarginPos = 6.0f;
        w->mWidth[2] = w->mWidth[3] = 7.5f;
        if (w->mBranchID != BID_MAIN || w->prev == nullptr || w->prev->mBranchID != BID_MAIN)
            continue;
        const float turn = std::fabs(w->prev->mDir.x * w->mDir.z - w->prev->mDir.z * w->mDir.x);
        if (turn > sharpest)
        {
            sharpest = turn;
            bend = w;
        }
    }
    ASSERT_NE(bend, nullptr);
    Waypoint* from = bend->prev;
    // Halfway along the stretch into the bend, heading along it, the bend's waypoint the next
    // it has not passed; some 20 m behind a car standing.
    const float along = 0.5f * from->mDistToNext;
    Waypoint* standingAt = bend;
    for (float way = from->mDistToNext - along; way < 20.0f; way += standingAt->mDistToNext)
        standingAt = standingAt->next;
    // The outside of the bend: where the stretch into it, run on straight, takes a car.
    const Vector3 onStraight = from->mPathPoint + from->mDir * (along + 20.0f);
    const float outside = HorizontalDot(onStraight - standingAt->mPathPoint, standingAt->mPerp) > 0.0f ? 1.0f : -1.0f;
    const struct
    {
        const char* what;
        // How far it is out from the line, m, its lateral target, m, and how fast it moves
        // across, m/s, all towards the outside.
        float out;
        float target;
        float drift;
        bool held;
        // Where car 1 stands across the road, m, towards the outside.
        float standing = 0.0f;
    } cases[] = {
        {"following its line, its target clear on the outside", 0.0f, 3.5f, 0.0f, true},
        {"following its line, its target clear on the inside", 0.0f, -3.5f, 0.0f, true},
        {"1 m out, moving out at 3 m/s towards its target clear on the outside", 1.0f, 3.5f, 3.0f, false},
        {"following its line, a car standing 3.2 m to the outside", 0.0f, 0.0f, 0.0f, false, 3.2f},
        {"following its line, a car standing 3.2 m to the inside", 0.0f, 0.0f, 0.0f, false, -3.2f},
    };
    for (const auto& c : cases)
    {
        StandAt(*standingAt);
        PutAt(1, *standingAt, 0.0f, c.standing * outside, 0.0f);
        DriveOnFrom(*from, 15.0f);
        PutAt(0, *from, along, 0.0f, 15.0f);
        EXPECT_EQ(AI().CurrentWaypoint(), bend) << c.what;
        EXPECT_EQ(HoldFrom(*from, c.out * outside, 0.0f, c.drift * outside, c.target * outside, c.what), c.held)
            << c.what << " (the line turns " << std::asin(sharpest) << " rad there)";
    }
}

// A car coming up on a slower car in its way slows in time to come down to that car's speed 6.5 m
// behind it, braking at 6 m/s^2 after half a second's closing: capped by the closing speed alone,
// a car at 50 m/s came up on a car braking into a bend at 9 m/s more than its speed from 53 m and
// ran into it. Far enough back, or hardly faster, it drives on.
TEST_F(DriverTrafficTest, ACarComingUpOnASlowerCarInItsWaySlowsInTimeForItsSpeed)
{
    const Closing cases[] = {
        {"50 m behind a car at 25 m/s", 50.0f, 25.0f, true},
        {"80 m behind a car at 15 m/s", 80.0f, 15.0f, true},
        {"130 m behind a car at 25 m/s", 130.0f, 25.0f, false},
        {"25 m behind a car at 39 m/s", 25.0f, 39.0f, false},
        {"50 m behind a car no slower", 50.0f, 40.0f, false},
    };
    Waypoint* at = Ahead(Straight(), 20);
    for (const Closing& c : cases)
        EXPECT_EQ(BrakesComingUpOn(at, c), c.brakes) << c.what;
}

// Through the first bend, still on its start run, a car coming up on a slower car in its way slows
// in time as it does later in the race: left to the start's caps there, a car came up on the tail
// of the first lap's queue at 14 m/s more than its speed from 24 m and ran into it. On the run to
// the first corner the start's caps alone hold the pack.
TEST_F(DriverTrafficTest, ThroughTheFirstBendACarComingUpOnASlowerCarInItsWaySlowsInTime)
{
    const Closing cases[] = {
        {.what = "through the first bend, 40 m behind a car at 25 m/s", .behind = 40.0f, .speed = 25.0f,
         .brakes = true, .startRun = 1},
        {.what = "through the first bend, 25 m behind a car at 39 m/s", .behind = 25.0f, .speed = 39.0f,
         .brakes = false, .startRun = 1},
        {.what = "on the run to the first corner, 40 m behind a car at 25 m/s", .behind = 40.0f, .speed = 25.0f,
         .brakes = false, .startRun = 2},
    };
    Waypoint* at = Ahead(Straight(), 20);
    for (const Closing& c : cases)
        EXPECT_EQ(BrakesComingUpOn(at, c), c.brakes) << c.what;
}

// Whether a slower car ahead is in a car's way is judged across the road from the driving line,
// where each car's course takes it: this car's towards its lateral target and where it heads, the
// other's where it heads and towards its own target. Judged across this car's heading, a car on
// the same line 40 m ahead through a bend lay 3.5 m aside and was run into at 14 m/s more than
// its speed. A car clear aside that keeps clear, or this car moving out to a clear target, goes
// by; so does a car on the track past one in the pit lane beside it.
TEST_F(DriverTrafficTest, ACarComingUpOnASlowerCarGoesByOnlyWhereTheirCoursesKeepThemClear)
{
    const Closing cases[] = {
        {"on its line, its heading turned along the road", 50.0f, 25.0f, true, 0.0f, 0.0f, 0.0f, 0.0f, 0.07f},
        {"3.5 m aside, both keeping their lines", 50.0f, 25.0f, false, 3.5f},
        {"3.5 m aside, drifting across into the way", 50.0f, 25.0f, true, 3.5f, -2.0f},
        {"3.5 m aside, this car's target in its way", 50.0f, 25.0f, true, 3.5f, 0.0f, 3.5f},
        {"on its line, this car moving out to a clear target", 50.0f, 25.0f, false, 0.0f, 0.0f, 3.5f, 2.0f},
        {"down the pit lane beside the track", 50.0f, 22.0f, false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
    };
    Waypoint* at = Ahead(Straight(), 20);
    for (const Closing& c : cases)
        EXPECT_EQ(BrakesComingUpOn(at, c), c.brakes) << c.what;
}

// A car coming down the pit lane stops behind a car standing in its path, whether it comes at
// the limit or creeps up in a queue, and stays there; a car standing a little aside it stops
// behind or squeezes past, and a car standing in its box beside the lane it drives past. The
// nearest car ahead standing in its box, the car stops behind the next one, in its path; and a
// car still on the track, heading in, stops behind a queue that reaches back to the lane's
// entry. So it does racing, and with the flag taken.
TEST_F(DriverTrafficTest, ACarInThePitLaneStopsBehindACarStandingInTheLane)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    std::vector<Waypoint*> lane;
    for (Waypoint* w = entry->branch; w != nullptr && w->mBranchID == BID_PIT && lane.size() < 200; w = w->next)
        lane.push_back(w);
    // The track before the lane's entry, nearest first.
    std::vector<Waypoint*> track;
    for (Waypoint* w = entry; w != nullptr && track.size() < 20; w = w->prev)
        track.push_back(w);
    gSteward.mPitSpeedLimit = 22.2f;
    Car(1).mVehicle.SetControl(CONTROL_NONE, false);
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    enum Outcome
    {
        kStops,
        kStopsOrPasses,
        kPasses
    };
    const struct
    {
        // Where car 1 stands, m down the lane, and how far behind it car 0 starts, along the
        // lane or, when it starts on the track, before the entry.
        float standing;
        float behind;
        bool onTrack;
        float speed;
        float across;
        // Car 2 standing in its box this far before car 1; 0 for none.
        float boxBefore;
        int32_t finish;
        Outcome outcome;
    } cases[] = {
        {90.0f, 80.0f, false, 22.0f, 0.0f, 0.0f, FINISH_FINISHED, kStops},
        {90.0f, 80.0f, false, 22.0f, 0.0f, 0.0f, FINISH_RUNNING, kStops},
        {90.0f, 12.0f, false, 5.0f, 0.0f, 0.0f, FINISH_FINISHED, kStops},
        {90.0f, 12.0f, false, 5.0f, 1.0f, 0.0f, FINISH_FINISHED, kStopsOrPasses},
        // Standing in its box, 2.5 m to the side of the lane's line.
        {90.0f, 30.0f, false, 10.0f, 2.5f, 0.0f, FINISH_FINISHED, kPasses},
        {90.0f, 60.0f, false, 12.0f, 0.0f, 10.0f, FINISH_FINISHED, kStops},
        {10.0f, 80.0f, true, 20.0f, 0.0f, 0.0f, FINISH_FINISHED, kStops},
    };
    for (const auto& c : cases)
    {
        size_t standing = 0;
        while (standing + 1 < lane.size() && lane[standing]->mPitLaneDist < c.standing)
            ++standing;
        size_t from = standing;
        while (from > 0 && lane[standing]->mPitLaneDist - lane[from]->mPitLaneDist < c.behind)
            --from;
        size_t before = 0;
        while (before + 1 < track.size() && entry->mLapDist - track[before]->mLapDist < c.behind)
            ++before;
        size_t box = standing;
        while (box > 0 && lane[standing]->mPitLaneDist - lane[box]->mPitLaneDist < c.boxBefore)
            --box;
        Car(0).mScore.mFinishStatus = c.finish;
        gPitOccupancy.Restart();
        for (const int32_t id : {0, 1})
        {
            AI(id).mBranch = BID_PIT;
            AI(id).mWantedBranch = BID_PIT;
        }
        PutAt(1, *lane[standing], 0.0f, c.across, 0.0f);
        Car(1).mVehicle.mThrottle = 0.0f;
        Car(1).mVehicle.mBrake = 1.0f;
        gPitOccupancy.Set(Car(1), true);
        if (c.boxBefore > 0.0f)
        {
            AI(2).mBranch = BID_PIT;
            PutAt(2, *lane[box], 0.0f, 2.5f, 0.0f);
            gPitOccupancy.Set(Car(2), true);
        }
        else
        {
            // Out of the way, on the track behind every start.
            PutAt(2, *track.back(), 0.0f, 0.0f, 0.0f);
        }
        Driver& d = AI();
        d.mDriveState = 0;
        d.mPitApproach = 0;
        d.mStartRun = 0;
        d.mStuckCount = 0;
        if (c.onTrack)
        {
            d.mBranch = BID_MAIN;
            PutAt(0, *track[before], 0.0f, 0.0f, c.speed);
        }
        else
        {
            PutAt(0, *lane[from], 0.0f, 0.0f, c.speed);
            gPitOccupancy.Set(Car(0), true);
        }
        const Vector3 standingAt = Car(1).mVehicle.mPosition;
        const auto [nearest, passed, overlapped] = DriveTowardsStandingCar(4.5f, 1.9f);
        const std::string what = std::to_string(c.behind) + " behind, across " + std::to_string(c.across) +
                                 (c.onTrack ? ", from the track" : "") + ", finish " + std::to_string(c.finish);
        ASSERT_LT((Car(1).mVehicle.mPosition - standingAt).Length(), 0.5f) << what;
        EXPECT_FALSE(overlapped) << what;
        if (c.outcome == kStops)
        {
            // A car's length and then some, standing still, not backing away.
            EXPECT_GT(nearest, 6.0f) << what;
            EXPECT_LT(nearest, 10.0f) << what;
            EXPECT_LT(d.mSpeed, 0.3f) << what;
        }
        else if (c.outcome == kPasses)
        {
            EXPECT_GT(passed, 20.0f) << what;
        }
    }
    Car(0).mScore.mFinishStatus = FINISH_RUNNING;
}

// A car coming down the lane to its box while a team-mate stands there (being served, or
// waiting to be let out) waits short of the box, and goes in once the mate has left it. After
// the flag two mates came home one behind the other, and the second was placed on its spot, in
// the mate, whether it came at the limit or crept up behind it. A mate on its garage spot,
// retired or done, which lies within the box's reach on the sample circuit, keeps no car out.
TEST_F(DriverTrafficTest, ACarWaitsShortOfItsBoxWhileATeamMateStandsInIt)
{
    Waypoint* pit = AI().mPitWaypoint;
    ASSERT_NE(pit, nullptr);
    ASSERT_NE(pit->branch, nullptr);
    gSteward.mPitSpeedLimit = 22.2f;
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    Park(2);
    // Out of the way on the track, for the mate once it has left.
    Waypoint* away = Ahead(Straight(), 40);
    const int32_t garage = Car(1).mGarageIndex;
    const int32_t garageSpotIndex = Car(1).mGarageSpot;
    Vector3 spot;
    Vector3 angles;
    gSteward.GetPitPosition(Car(), spot, angles);
    // The garage's spot nearest the box.
    Vector3 garageSpot;
    Vector3 garageAngles;
    int32_t nearestSpot = 0;
    for (int32_t k = 0; k < 3; ++k)
    {
        Vector3 at;
        Vector3 atAngles;
        gAIDatabase.GetGaragePosition(Car().mGarageIndex, k, at, atAngles);
        if (k == 0 || (at - spot).LengthSquared() < (garageSpot - spot).LengthSquared())
        {
            garageSpot = at;
            garageAngles = atAngles;
            nearestSpot = k;
        }
    }
    ASSERT_LT((garageSpot - spot).LengthSquared(), PitModel::kBoxReachSq);
    const struct
    {
        // How far before its box car 0 starts down the lane, m, and how fast.
        float behind;
        float speed;
        // Where car 1 stands, its driver's state and its race.
        bool inBox;
        int32_t mateState;
        int32_t mateFinish;
    } cases[] = {
        {60.0f, 15.0f, true, Driver::kStoppedInBox, FINISH_RUNNING},
        {15.0f, 3.0f, true, Driver::kStoppedInBox, FINISH_FINISHED},
        {60.0f, 15.0f, false, 0, FINISH_DNF},
        {60.0f, 15.0f, false, 0, FINISH_FINISHED},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.behind) + " m before at " + std::to_string(c.speed) +
                                 (c.inBox ? ", mate in the box" : ", mate in the garage");
        // Car 1 shares car 0's box, stopped by its driver.
        Car(1).mGarageIndex = Car().mGarageIndex;
        Car(1).mGarageSpot = nearestSpot;
        Car(1).mVehicle.SetControl(CONTROL_AI, false);
        Car(1).mVehicle.SetPosition(c.inBox ? spot : garageSpot, c.inBox ? angles : garageAngles);
        Car(1).mVehicle.mVelocity = {};
        Car(1).mVehicle.ResetMotion();
        Car(1).mScore.mFinishStatus = c.mateFinish;
        AI(1).mDriveState = c.mateState;
        AI(1).mDrivingReleased = 0;
        AI(1).mReleaseTime = Now() + 1000.0f;
        Waypoint* from = pit->branch;
        while (from->prev != nullptr && from->prev->mBranchID == BID_PIT &&
               pit->branch->mPitLaneDist - from->mPitLaneDist < c.behind)
            from = from->prev;
        Driver& d = AI();
        d.mBranch = BID_PIT;
        d.mWantedBranch = BID_PIT;
        DriveOnFrom(*from, c.speed);
        d.mSpeedLimit = gSteward.mPitSpeedLimit;
        d.mPitApproach = 1;
        d.mDrivingReleased = 1;
        gPitOccupancy.Restart();
        gPitOccupancy.Set(Car(0), true);
        const auto [nearest, passed, overlapped] = DriveTowardsStandingCar(4.5f, 1.9f);
        EXPECT_FALSE(overlapped) << what;
        if (c.inBox)
        {
            EXPECT_GT(nearest, 5.0f) << what;
            EXPECT_EQ(d.mDriveState, 0) << what;
            EXPECT_EQ(d.mPitApproach, 1) << what;
            EXPECT_LT(d.mSpeed, 0.3f) << what;
            // Waiting there, the car is not stuck.
            EXPECT_EQ(d.mStuckCount, 0) << what;

            // The mate gone from the box, the car drives in.
            Car(1).mGarageIndex = garage;
            PutAt(1, *away, 0.0f, 0.0f, 0.0f);
            AI(1).mDriveState = 0;
            Car(1).mVehicle.SetControl(CONTROL_NONE, false);
            for (int32_t quarter = 0; quarter < 80 && d.mDriveState != Driver::kStoppedInBox; ++quarter)
                Run(0.25f);
        }
        // It stops on its spot.
        EXPECT_EQ(d.mDriveState, Driver::kStoppedInBox) << what;
        EXPECT_NEAR(Car().mVehicle.mPosition.x, spot.x, 0.1f) << what;
        EXPECT_NEAR(Car().mVehicle.mPosition.z, spot.z, 0.1f) << what;
        d.mDriveState = 0;
    }
    Car(1).mGarageIndex = garage;
    Car(1).mGarageSpot = garageSpotIndex;
    Car(1).mScore.mFinishStatus = FINISH_RUNNING;
    AI(1).mDriveState = 0;
    Car(1).mVehicle.SetControl(CONTROL_NONE, false);
}

// After the flag the player's car, stopped in its box on its way home, ends its run in its garage
// as a computer car's stop does, and its team-mate coming home behind it goes in. Left in the box
// (a race run without the menus never leaves for the monitor), it held the mate short of the box
// for good, and the queue of finished cars behind the mate reached back onto the track, where the
// cars still racing stood behind it (104 cars, twelve laps with a caution, seed 11).
TEST_F(DriverTrafficTest, ThePlayersCarHomeInItsBoxAfterTheFlagLeavesItToItsTeamMate)
{
    Waypoint* pit = AI().mPitWaypoint;
    ASSERT_NE(pit, nullptr);
    ASSERT_NE(pit->branch, nullptr);
    ASSERT_EQ(Car(1).mGarageIndex, Car().mGarageIndex);
    gSteward.mPitSpeedLimit = 22.2f;
    Car(2).mVehicle.SetControl(CONTROL_NONE, false);
    Park(2);
    gGameState.mPhase = GPHASE_CHECKERED;
    // Car 1, the player's, on its computer driver, has taken the flag and been placed in its box
    // by its driver; its pit model still has it entering.
    gDynMan.SetPlayerSlot(1);
    Vector3 spot;
    Vector3 angles;
    gSteward.GetPitPosition(Car(1), spot, angles);
    Car(1).mVehicle.SetControl(CONTROL_AI, false);
    Car(1).mVehicle.PlaceAt(spot, angles);
    Car(1).mVehicle.ResetMotion();
    Car(1).mScore.mFinishStatus = FINISH_FINISHED;
    AI(1).mDriveState = Driver::kStoppedInBox;
    AI(1).mDrivingReleased = 0;
    PitModel& box = Car(1).mVehicle.mPitModel;
    box.mInPitLane = 1;
    box.mState = PITSTATE_ENTERING;
    box.Update(Now());
    EXPECT_TRUE(Car(1).mVehicle.IsInGarage());
    EXPECT_TRUE(AI(1).CheckOutOfRace());
    EXPECT_EQ(Car(1).mScore.mFinishStatus, FINISH_FINISHED);

    // Car 0, finished too, comes down the lane behind it and stops on its spot.
    Car(0).mScore.mFinishStatus = FINISH_FINISHED;
    Waypoint* from = pit->branch;
    while (from->prev != nullptr && from->prev->mBranchID == BID_PIT &&
           pit->branch->mPitLaneDist - from->mPitLaneDist < 15.0f)
        from = from->prev;
    Driver& d = AI();
    d.mBranch = BID_PIT;
    d.mWantedBranch = BID_PIT;
    DriveOnFrom(*from, 3.0f);
    d.mSpeedLimit = gSteward.mPitSpeedLimit;
    d.mPitApproach = 1;
    d.mDrivingReleased = 1;
    gPitOccupancy.Restart();
    gPitOccupancy.Set(Car(0), true);
    for (int32_t quarter = 0; quarter < 60 && d.mDriveState != Driver::kStoppedInBox; ++quarter)
        Run(0.25f);
    EXPECT_EQ(d.mDriveState, Driver::kStoppedInBox);
    EXPECT_NEAR(Car().mVehicle.mPosition.x, spot.x, 0.1f);
    EXPECT_NEAR(Car().mVehicle.mPosition.z, spot.z, 0.1f);
    d.mDriveState = 0;
    gDynMan.SetPlayerSlot(0);
    gGameState.mPhase = GPHASE_GREEN;
    Car(0).mScore.mFinishStatus = FINISH_RUNNING;
    Car(1).mScore.mFinishStatus = FINISH_RUNNING;
    Car(1).mVehicle.SetControl(CONTROL_NONE, false);
}

// A car braking into the pit lane is on the lane's waypoints while it is still on the track:
// the car coming behind it in the same line meets it as traffic, and leaves it alone once it is
// beyond the track's edge. The lane's first waypoints of the sample circuit lie 3 and 6 m aside
// of the track's line, its edge 5.5 m out; the lane runs 21 m aside from 60 m on.
TEST_F(DriverTrafficTest, ACarBrakingIntoThePitLaneIsTrafficWhileStillOnTheTrack)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(2);
    const struct
    {
        int32_t laneWaypoint;
        bool met;
    } cases[] = {{0, true}, {1, true}, {8, false}};
    for (const auto& c : cases)
    {
        Waypoint* ahead = Ahead(entry->branch, c.laneWaypoint);
        AI(1).mWantedBranch = BID_PIT;
        PutAt(1, *ahead, 0.0f, 0.0f, 12.0f);
        ASSERT_EQ(AI(1).mBranch, BID_PIT) << c.laneWaypoint;
        // Car 0 comes at racing speed 40 m behind, in car 1's line across the track.
        Waypoint* before = entry;
        for (int32_t i = 0; i < 4; ++i)
            before = before->prev;
        const Vector3 gap = ahead->mPathPoint - before->mPathPoint;
        const float across = std::min(HorizontalDot(gap, before->mPerp), 5.0f);
        AI().mWantedBranch = BID_MAIN;
        // Alone (car 1 taken 5 km off), car 0 keeps its line at the speed it has.
        Car(1).mVehicle.SetPosition(ahead->mPathPoint + Vector3{0.0f, 0.0f, 5000.0f}, {});
        PutAt(0, *before, 0.0f, across, 35.0f);
        Decide();
        const float alone = AI().mLateralTarget;
        ASSERT_EQ(AI().mSpeedCap, Driver::kNoLimit) << c.laneWaypoint;
        PutAt(1, *ahead, 0.0f, 0.0f, 12.0f);
        PutAt(0, *before, 0.0f, across, 35.0f);
        Decide();
        const Driver::Neighbour* seen = EntryOf(1);
        ASSERT_NE(seen, nullptr) << c.laneWaypoint;
        const bool met =
            seen->mRank >= 0 && seen->mWaypoint != nullptr && seen->mWaypoint->mBranchID == BID_MAIN;
        EXPECT_EQ(met, c.met) << c.laneWaypoint;
        // Met, it slows the car behind or takes it out of car 1's line; else car 0 drives on.
        const bool answered = AI().mSpeedCap < 35.0f || std::fabs(AI().mLateralTarget - alone) > 1.0f;
        EXPECT_EQ(answered, c.met) << c.laneWaypoint << ": cap " << AI().mSpeedCap << ", target "
                                   << AI().mLateralTarget << " against " << alone << " alone, from "
                                   << across;
    }
    AI(1).mWantedBranch = BID_MAIN;
}

// A car heading into the pit lane keeps to the side the lane leaves the track on, half a metre
// inside the room there, and one just out of the lane keeps to the side it joined on until it
// is up to speed; other cars keep their line. The sample's lane leaves and joins on the
// waypoints' positive side; Decide gives the road 6 m each side.
TEST_F(DriverTrafficTest, ByThePitLaneACarKeepsToTheLanesSideOfTheTrack)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Waypoint* lastLane = entry->branch;
    while (lastLane->next != nullptr && lastLane->next->mBranchID == BID_PIT)
        lastLane = lastLane->next;
    Park(1);
    Park(2);
    Driver& d = AI();
    Waypoint* before = entry;
    for (int32_t i = 0; i < 5; ++i)
        before = before->prev;
    for (const int32_t wanted : {BID_PIT, BID_MAIN})
    {
        d.mWantedBranch = wanted;
        PutAt(0, *before, 0.0f, 0.0f, 30.0f);
        Decide();
        if (wanted == BID_PIT)
            EXPECT_NEAR(d.mLateralTarget, 5.5f, 0.1f);
        else
            EXPECT_LT(d.mLateralTarget, 2.0f);
    }
    // Out of the lane's last waypoint onto the track at the pit speed limit.
    d.mWantedBranch = BID_MAIN;
    d.mBranch = BID_PIT;
    PutAt(0, *lastLane, -1.0f, 0.0f, 16.0f);
    ASSERT_EQ(d.mBranch, BID_MAIN);
    Decide();
    EXPECT_NEAR(d.mLateralTarget, 5.5f, 0.1f);
    // On the track's waypoints, up to the track's speed there, it takes its line again.
    Vehicle& v = Car().mVehicle;
    v.SetPosition(lastLane->branch->mPathPoint, v.mAngles);
    d.UpdatePath();
    const Waypoint* c = d.CurrentWaypoint();
    ASSERT_EQ(c->mBranchID, BID_MAIN);
    d.mSpeed = c->mPredictedSpeed * d.mCorneringMult + d.mCorneringAdd;
    Decide();
    EXPECT_LT(d.mLateralTarget, 2.0f);
    EXPECT_EQ(d.mJoinLeft, 0.0f);
}

// A car keeping to the pit lane's side of the track, slowing into the lane, is passed on the
// other side by the car coming behind it at racing speed: passed on the lane's side, it cut
// across the passing car as it turned in and was thrown over. A car coming behind that heads
// into the lane too follows it in on its side.
TEST_F(DriverTrafficTest, ACarHeadingIntoThePitLaneIsPassedOnTheOtherSide)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(2);
    Waypoint* before = entry;
    for (int32_t i = 0; i < 3; ++i)
        before = before->prev;
    for (const int32_t wanted : {BID_MAIN, BID_PIT})
    {
        // Car 1, 30 m before the fork, decides to keep to the lane's side, the positive one.
        AI(1).mWantedBranch = BID_PIT;
        AI(1).mLateralOverride = FLT_MAX;
        AI(1).mStartRun = 0;
        PutAt(1, *before, 0.0f, 1.0f, 20.0f);
        AI(1).DecideLine();
        ASSERT_EQ(AI(1).mLaneSide, 1);
        // Car 0 comes 12 m behind at 30 m/s, just on the lane's side of car 1's line.
        AI().mWantedBranch = wanted;
        PutAt(0, *before, -12.0f, 1.5f, 30.0f);
        // It decides now which side to take.
        Driver::Memory* memory = HeldMemoryOf(1, 0);
        ASSERT_NE(memory, nullptr);
        memory->mHoldUntil = -1.0f;
        AI().mLateralOverride = FLT_MAX;
        DecideLineLongAfterStart();
        if (wanted == BID_MAIN)
        {
            EXPECT_EQ(AI().mPassingSide, -1);
            EXPECT_LT(AI().mLateralTarget, 0.0f);
        }
        else
        {
            EXPECT_NE(AI().mPassingSide, -1);
        }
    }
    AI(1).mWantedBranch = BID_MAIN;
    AI().mWantedBranch = BID_MAIN;
}

// A car heading into the pit lane, coming up on a slower car in the line 120 m before the fork,
// passes it on the lane's side or follows it, never on the other side, a pass there decided
// before the lane came into view included: passing on the far side it was held there until it
// was by, then crossed the whole track in front of the cars behind as it braked into the lane
// (104 cars, twelve laps with stops, seed 1: car 62 from 3.3 m on the far side at 32 m/s, car 61
// coming by at 38 m/s). A car racing on passes on the far side.
TEST_F(DriverTrafficTest, ACarHeadingIntoThePitLanePassesNoCarOnTheFarSide)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(2);
    Waypoint* before = Behind(entry, 120.0f);
    const struct
    {
        int32_t wanted;
        int32_t held;
        bool farSide;
    } cases[] = {{BID_MAIN, 0, true}, {BID_PIT, 0, false}, {BID_PIT, 2, false}};
    for (const auto& c : cases)
    {
        AI(1).mWantedBranch = BID_MAIN;
        PutAt(1, *before, 15.0f, 0.0f, 28.0f);
        AI().mWantedBranch = c.wanted;
        PutAt(0, *before, 0.0f, -1.0f, 35.0f);
        Decide();
        Driver::Memory* memory = HeldMemoryOf(1, c.held);
        ASSERT_NE(memory, nullptr);
        if (c.held == 0)
            memory->mHoldUntil = -1.0f;
        DecideLineLongAfterStart();
        ASSERT_EQ(AI().mLaneSide, c.wanted == BID_PIT ? 1 : 0) << c.wanted << " held " << c.held;
        EXPECT_EQ(AI().mPassingSide == -1, c.farSide) << c.wanted << " held " << c.held << ": target "
                                                      << AI().mLateralTarget;
    }
    AI().mWantedBranch = BID_MAIN;
}

// On the run to the first corner a car keeps its place across the road, but not a car heading
// into the pit lane: held where it was, it crossed the road only in the last metres before the
// fork, braking, in front of the cars coming by (104 cars, twelve laps with stops and a caution,
// seed 1: the run begun again at the green after the safety car, car 18 on the far side of the
// start-finish straight at 3.2 m all the way to the fork).
TEST_F(DriverTrafficTest, OnTheRunToTheFirstCornerACarHeadingIntoThePitLaneKeepsToTheLanesSide)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(1);
    Park(2);
    Driver& d = AI();
    Waypoint* before = Behind(entry, 100.0f);
    for (const int32_t wanted : {BID_MAIN, BID_PIT})
    {
        d.mWantedBranch = wanted;
        PutAt(0, *before, 0.0f, -3.0f, 30.0f);
        Decide();
        d.mStartRun = 2;
        d.DecideLine();
        ASSERT_EQ(d.mStartRun, 2) << wanted;
        if (wanted == BID_PIT)
            EXPECT_NEAR(d.mLateralTarget, 5.5f, 0.1f);
        else
            EXPECT_NEAR(d.mLateralTarget, d.mLateral, 0.1f);
    }
    d.mStartRun = 0;
    d.mWantedBranch = BID_MAIN;
}

// On the run to the first corner, a car that the start's cap stops behind a car close ahead
// backing towards it (out of a jam) waits there, and is not taken for stuck: it backed out in
// turn into the cars queued behind it, and was removed from the race where it stood.
TEST_F(DriverTrafficTest, OnTheRunToTheFirstCornerACarStoppedBehindACarBackingTowardsItWaits)
{
    Waypoint* w = Straight();
    Park(2);
    Driver& d = AI();
    d.mDriveState = 0;
    d.mStuckCount = 0;
    PutAt(0, *w, 0.0f, 0.0f, 0.0f);
    int32_t reversing = 0;
    int32_t waiting = 0;
    for (int32_t quarter = 0; quarter < 48; ++quarter)
    {
        // Car 1 stands 6 m ahead, creeping back towards car 0 at 0.2 m/s; car 0 is on its run
        // from the grid, which the straight does not end.
        PutAt(1, *w, 6.0f, 0.0f, -0.2f);
        AI(1).mDrivingReleased = 0;
        AI(1).mSeenPhase = gGameState.mPhase;
        d.mStartRun = 2;
        Run(0.25f);
        reversing += d.mDriveState == 6 ? 1 : 0;
        waiting += d.mWaitsInQueue;
    }
    EXPECT_EQ(reversing, 0);
    EXPECT_GT(waiting, 40);
    EXPECT_LT(Car(0).mVehicle.GetSpeed(), 1.0f);
}

// On the run to the first corner the start's cap holds a car standing behind a car that comes
// back towards it, and no other: not a car turned round (after a spin) whose cars ahead as it
// faces are behind it on the track, backing away along it, nor a car behind one standing still.
// Held so, the player's car stood facing the field at 1,121 m on the first lap, and the 103
// cars queued behind it for the rest of the race (104 cars, twelve laps with stops).
TEST_F(DriverTrafficTest, OnTheRunToTheFirstCornerOnlyACarComingBackHoldsAStandingCar)
{
    Waypoint* w = Straight();
    Park(2);
    Driver& d = AI();
    const struct
    {
        const char* what;
        bool turned;
        float otherAlong, otherSpeed;
        bool held;
    } cases[] = {
        {"a car ahead backing towards it", false, 6.0f, -0.2f, true},
        {"a car ahead standing still", false, 6.0f, -0.02f, false},
        {"turned round, a car behind backing away", true, -6.0f, -0.2f, false},
    };
    for (const auto& c : cases)
    {
        PutAt(0, *w, 0.0f, 0.0f, 0.0f);
        if (c.turned)
        {
            Vehicle& v = Car(0).mVehicle;
            v.SetPosition(v.mPosition, Vector3{0.0f, w->mHeading + 3.14159265f, 0.0f});
            d.mHeadingX = -d.mHeadingX;
            d.mHeadingZ = -d.mHeadingZ;
        }
        PutAt(1, *w, c.otherAlong, 0.0f, c.otherSpeed);
        AI(1).mDrivingReleased = 0;
        d.mStartRun = 2;
        d.mSpeedCap = Driver::kNoLimit;
        d.ScanTraffic();
        d.DecideLine();
        EXPECT_EQ(d.mStartCap == 1, c.held) << c.what << ": cap state " << d.mStartCap;
    }
}

// A car coming out of the pit lane joins the track across the side the lane joins on: the
// sample's lane comes back from 21 m aside and ends 3 m out on the waypoints' positive side,
// the car on it 20 m/s slower than the cars racing by. A car racing on that side keeps to the
// other side of it from the lane's last waypoints on, or, with a car beside it there, comes up
// behind it; none touches it. The joining car keeps to its side, seen by the others as joining,
// for its first half second on the track at least: far below the track's speed there, it is not
// yet up to speed, whatever the lane's speed at its last waypoint. Car 1 comes down the lane from
// 40 m before its end at 24 m/s, or at 28 m/s (as fast as the lane's last waypoint plans, a car
// that took its line at once and was run into); car 0 comes at 45 m/s from 80 m before the end,
// 3 m out on the joining side, car 2 beside it or far away.
TEST_F(DriverTrafficTest, ACarComingOutOfThePitLaneIsKeptClearOfByTheCarsRacingBy)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Waypoint* last = entry->branch;
    while (last->next != nullptr && last->next->mBranchID == BID_PIT)
        last = last->next;
    ASSERT_NE(last->branch, nullptr);
    Waypoint* laneStart = last;
    for (int32_t i = 0; i < 4; ++i)
        laneStart = laneStart->prev;
    Waypoint* trackStart = last->branch;
    for (int32_t i = 0; i < 8; ++i)
        trackStart = trackStart->prev;
    gSteward.mPhaseStart = Now() - 100.0f;
    const Waypoint& joined = *last->branch;
    ASSERT_GT(AI(1).mCorneringMult * joined.mPredictedSpeed + AI(1).mCorneringAdd, 40.0f);
    const struct
    {
        bool beside;
        float speed;
    } cases[] = {{false, 24.0f}, {true, 24.0f}, {false, 28.0f}, {true, 28.0f}};
    for (const auto& [beside, speed] : cases)
    {
        const std::string what = std::string(beside ? "beside, " : "alone, ") + std::to_string(speed);
        const auto race = [](int32_t id, Waypoint& at, float across, float speed)
        {
            Driver& d = AI(id);
            d.mBranch = BID_MAIN;
            d.mWantedBranch = BID_MAIN;
            d.mDriveState = 0;
            d.mStartRun = 0;
            d.mStuckCount = 0;
            d.mFollowWeave = 0;
            d.mWeavePeriod = 0.0f;
            d.mWeave = across;
            d.mLateralOverride = FLT_MAX;
            d.mJoinLeft = 0.0f;
            PutAt(id, at, 0.0f, across, speed);
        };
        race(0, *trackStart, 3.0f, 45.0f);
        if (beside)
            race(2, *trackStart, -1.5f, 45.0f);
        else
            Park(2);
        Driver& joining = AI(1);
        joining.mDriveState = 0;
        joining.mStartRun = 0;
        joining.mStuckCount = 0;
        joining.mBranch = BID_PIT;
        joining.mWantedBranch = BID_MAIN;
        PutAt(1, *laneStart, 0.0f, 0.0f, speed);
        ASSERT_TRUE(joining.IsJoiningTrack()) << what;
        bool touched = false;
        // Its first 20 ticks on the track, and whether it joined through all of them.
        int32_t ticksOut = 0;
        bool keptJoining = true;
        for (int32_t tick = 0; tick < 160; ++tick)
        {
            Run(0.025f);
            if (joining.mBranch == BID_MAIN && ticksOut < 20)
            {
                ++ticksOut;
                keptJoining = keptJoining && joining.IsJoiningTrack();
            }
            for (const int32_t id : {0, 2})
            {
                if (!beside && id == 2)
                    continue;
                const Vector3 gap = Car(1).mVehicle.mPosition - Car(id).mVehicle.mPosition;
                const float ahead = gap.x * AI(id).mHeadingX + gap.z * AI(id).mHeadingZ;
                const float across = gap.x * AI(id).mHeadingZ - gap.z * AI(id).mHeadingX;
                // Two sample cars' bodies are 4.4 m by 1.76 m.
                touched = touched || (std::fabs(ahead) < 4.5f && std::fabs(across) < 1.9f);
            }
        }
        EXPECT_FALSE(touched) << what;
        EXPECT_EQ(AI(1).mBranch, BID_MAIN) << what;
        EXPECT_TRUE(keptJoining) << what;
    }
}

// A car heading into the pit lane that a car racing beside it holds off the lane's side drops
// back behind that car near the fork instead of turning in across it there; with its side free,
// or far from the fork, it keeps its speed. Car 0 heads in 2 m out on the track's other side,
// car 1 beside it on the lane's side.
TEST_F(DriverTrafficTest, ACarHeadingIntoThePitLaneHeldOffItsSideDropsBack)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Park(2);
    const struct
    {
        int32_t before;
        bool beside;
        bool dropsBack;
    } cases[] = {{6, true, true}, {6, false, false}, {14, true, false}};
    for (const auto& c : cases)
    {
        Waypoint* at = entry;
        for (int32_t i = 0; i < c.before; ++i)
            at = at->prev;
        AI(1).mWantedBranch = BID_MAIN;
        if (c.beside)
            PutAt(1, *at, 1.0f, 2.5f, 30.0f);
        else
            Park(1);
        AI().mWantedBranch = BID_PIT;
        PutAt(0, *at, 0.0f, -2.0f, 30.0f);
        Decide();
        ASSERT_EQ(AI().mLaneSide, 1) << c.before;
        EXPECT_EQ(AI().mSpeedCap < 29.0f, c.dropsBack)
            << c.before << (c.beside ? " beside" : " alone") << ": cap " << AI().mSpeedCap;
    }
    AI().mWantedBranch = BID_MAIN;
}

} // namespace
} // namespace qorv
