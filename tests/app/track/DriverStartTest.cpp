// The start of a race for a computer driver: the engine blips and the launch revs while the
// lights count down, the formation lap's speeds behind the car ahead and how long they last,
// the staggered getaway from the grid, the driver-event list, and the aim of a driver put
// back on its start spot.
#include "app/support/DriverFixture.h"

#include "app/core/GameState.h"
#include "app/race/PitModel.h"
#include "app/race/SafetyCar.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "framework/GameGlobal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace qorv
{
namespace
{

class DriverStartTest : public test::DriverFixture
{
protected:
    void TearDown() override
    {
        gGameState.mStartMode = mStartMode;
        gSteward.mRaceFlag = RF_GREEN;
        DriverFixture::TearDown();
    }

    // Car 1 (second place) in the formation phase, the car ahead gap metres in front of it
    // along the straight, both at speed, the field in one line.
    void Formation(float gap, float speed, float otherSpeed) { Formation(1, 0, gap, speed, otherSpeed); }
    // The same for car id behind car ahead, with the track order built from the grid for the
    // start mode.
    void Formation(int32_t id, int32_t ahead, float gap, float speed, float otherSpeed,
                   int32_t startMode = GSTART_FORMATION)
    {
        Waypoint* w = Straight();
        PutAt(id, *w, 0.0f, 0.0f, speed);
        PutAt(ahead, *w, gap, 0.0f, otherSpeed);
        gGameState.mPhase = GPHASE_FORMATION;
        gGameState.mStartMode = startMode;
        gSteward.mTrackOrder.Build();
        gSteward.mFormationSpeed = 20.0f;
        gSteward.mPhaseStart = Now() - 1.0f;
        gSteward.mPhaseEnd = Now() + 200.0f;
        Driver& d = AI(id);
        d.mFormationChange = Now() + 100.0f;
        d.mFormationSpacing = 0.0f;
        d.mFormationLateral = 0.0f;
        d.mFormationTimer = 0.0f;
        d.mLateralOverride = FLT_MAX;
        d.mSpeedCap = Driver::kNoLimit;
    }
    // Car id in the caution line behind the safety car, after the green flag.
    void Caution(int32_t id)
    {
        gGameState.mPhase = GPHASE_GREEN;
        gSteward.mRaceFlag = RF_SAFETY_CAR_OUT;
        Car(id).mScore.mPhase = kScorePhaseCaution;
    }
    static float Gap(int32_t id = 1, int32_t ahead = 0)
    {
        return Car(ahead).mVehicle.GetTrackDistanceForLap() - Car(id).mVehicle.GetTrackDistanceForLap();
    }

    int32_t mStartMode = gGameState.mStartMode;
};

// Six cars: the grid's two lines of three rows.
class DriverRowThreeTest : public DriverStartTest
{
protected:
    DriverRowThreeTest() { mFieldSize = 6; }
};

TEST_F(DriverStartTest, BeforeTheLaunchTheThrottleBlipsAlongTheSineTable)
{
    gGameState.mPhase = GPHASE_COUNTDOWN;
    Driver& d = AI();
    d.mDrivingReleased = 0;
    d.mSeenPhase = GPHASE_COUNTDOWN;
    gSteward.mPhaseStart = Now() + 5.0f;
    const struct
    {
        int32_t direction;
        float since;
        float throttle;
    } cases[] = {
        {1, 0.5f, std::sin(0.6f)},
        {0, 0.5f, std::sin(0.65f)},
        {1, 0.999f, std::sin(1.2f)},
        {1, 3.0f, std::sin(1.25f)},
        {0, 3.0f, 0.0f},
        {1, 0.0f, 0.0f},
        {0, 0.0f, std::sin(1.25f)},
        {1, -0.3f, 0.1f},
    };
    for (const auto& c : cases)
    {
        d.mBlipDirection = c.direction;
        d.mBlipStart = Now() - c.since;
        d.mBlipEnd = Now() + 10.0f;
        d.WaitForStart();
        EXPECT_NEAR(d.mThrottle, c.throttle, 1e-5f) << c.direction << " " << c.since;
        EXPECT_EQ(d.mBrakes, 1.0f);
        EXPECT_EQ(Driver::sStartInProgress, 1);
    }

    // At the end of a blip the direction turns: a rise lasts under a second, a fall 1 to 3 s.
    for (int32_t blip = 0; blip < 20; ++blip)
    {
        d.mBlipEnd = Now();
        const int32_t before = d.mBlipDirection;
        d.WaitForStart();
        ASSERT_NE(d.mBlipDirection, before);
        EXPECT_EQ(d.mBlipStart, Now());
        const float length = d.mBlipEnd - Now();
        if (d.mBlipDirection == 1)
            EXPECT_TRUE(length >= 0.0f && length <= 0.991f) << length;
        else
            EXPECT_TRUE(length >= 1.0f && length <= 2.981f) << length;
    }

    // From 0.2 s after the launch the throttle holds the launch revs, harder as 1.8 s pass.
    Vehicle& v = Car().mVehicle;
    v.mEngineSpeed = v.mLaunchSpeed - 50.0f;
    const struct
    {
        float since;
        float throttle;
    } hold[] = {{1.1f, 50.0f / 750.0f + 0.5f}, {3.0f, 50.0f / 250.0f + 0.5f}};
    for (const auto& c : hold)
    {
        gSteward.mPhaseStart = Now() - c.since;
        v.mEngineSpeed = v.mLaunchSpeed - 50.0f;
        d.WaitForStart();
        EXPECT_NEAR(d.mThrottle, c.throttle, 1e-4f) << c.since;
    }
}

TEST_F(DriverStartTest, TheFormationSpeedFollowsTheGapToTheCarAhead)
{
    // The car ahead is one place ahead: its row's near and far gaps are 10 and 20 m, and with
    // a formation speed F of 20 the speeds are 0.3 F, 0.6 F and 1.4 F.
    const struct
    {
        float gap;
        float cap;
    } cases[] = {
        {30.0f, 28.0f + 10.0f * 0.7f},
        {15.0f, 12.0f + 0.5f * 16.0f},
        {0.0f, 6.0f + 0.5f * 6.0f},
        {-20.0f, 20.0f},
    };
    for (const auto& c : cases)
    {
        Formation(c.gap, 10.0f, 10.0f);
        ASSERT_NEAR(Gap(), c.gap, 0.2f);
        AI(1).RaceStartTick();
        EXPECT_NEAR(AI(1).mSpeedCap, c.cap, 0.4f) << c.gap;
        EXPECT_EQ(AI(1).mRacing, c.gap > 20.0f ? 1 : 0) << c.gap;
        EXPECT_NE(AI(1).mLateralOverride, FLT_MAX);
    }
}

// Under a caution the line forms at the finish line, where a car can join behind one that the
// running order ranks behind it (a lapped car): that car is still a row ahead, and the gaps
// of one row hold, not gaps of no rows that let the car drive into it.
TEST_F(DriverStartTest, ACarAheadInTheLineRankedBehindInTheRunningOrderIsStillARowAhead)
{
    Formation(15.0f, 10.0f, 10.0f);
    Car(0).mScore.mPlace = 3;
    Car(1).mScore.mPlace = 1;
    ASSERT_EQ(gSteward.mTrackOrder.CarAhead(&Car(1)), 0);
    AI(1).RaceStartTick();
    EXPECT_NEAR(AI(1).mSpeedCap, 12.0f + 0.5f * 16.0f, 0.4f);
    EXPECT_EQ(AI(1).mRacing, 0);
}

// Under caution a car level with or just ahead of the car it should follow does not wait for
// it: that car passes no car that still moves, and both crept on at 0.3 F, holding up the cars
// and the safety car behind. On the formation lap it still drops back into its place.
TEST_F(DriverStartTest, UnderCautionACarAheadOfItsPlaceDoesNotWaitForTheCarItFollows)
{
    for (const bool caution : {false, true})
    {
        Formation(-5.0f, 10.0f, 10.0f);
        if (caution)
            Caution(1);
        AI(1).RaceStartTick();
        EXPECT_NEAR(AI(1).mSpeedCap, caution ? 20.0f : 6.0f + 0.25f * 6.0f, 0.4f) << caution;
    }
}

// Under caution the line keeps its place across the road, but a car standing in the way the
// line goes round: the place across gives way to the traffic rules. A car still moving it
// follows on its place.
TEST_F(DriverStartTest, InTheCautionLineACarStandingInTheWayLetsTheCarGoRound)
{
    for (const float otherSpeed : {0.0f, 10.0f})
    {
        Formation(30.0f, 10.0f, otherSpeed);
        Caution(1);
        // The tick's traffic scan and line decision measure the cars around before this step.
        AI(1).ScanTraffic();
        AI(1).DecideLine();
        AI(1).RaceStartTick();
        EXPECT_EQ(AI(1).mLateralOverride == FLT_MAX, otherSpeed == 0.0f) << otherSpeed;
    }
}

// The first car of the caution line follows a point 20 m behind the safety car, on its own lap
// whatever laps it has run; it does not pass the safety car, and it closes up on a safety car
// still waiting for the line at no more than the formation speed (F = 20).
TEST_F(DriverStartTest, TheFirstCarOfTheCautionLineFollowsTheSafetyCarOnItsOwnLap)
{
    const struct
    {
        float safetyAhead;
        bool holding;
        float cap;
    } cases[] = {
        // 5 m short of the point: between 0.3 F and 0.6 F.
        {15.0f, false, 6.0f + 0.25f * 6.0f},
        // 10 m past the safety car: 0.3 F, which lets it by.
        {-10.0f, false, 6.0f},
        // 80 m behind the point: the caution speed, slowing in good time to the speed of the
        // safety car (standing here) at the near gap, sqrt(2 * 4 * 70); F while it waits.
        {100.0f, false, std::sqrt(2.0f * 4.0f * 70.0f)},
        {100.0f, true, 20.0f},
    };
    Slot& safety = gDynMan.RASlot(AV_SAFETY_CAR);
    for (const auto& c : cases)
    {
        Waypoint* w = Straight();
        Formation(0, 1, 30.0f, 10.0f, 10.0f);
        gSteward.mTrackOrder.Clear();
        Caution(0);
        Car(0).mScore.mLaps = 5;
        safety.mVehicle.SetPosition(w->mPathPoint + w->mDir * c.safetyAhead + Vector3{0.0f, 0.6f, 0.0f},
                                    Vector3{0.0f, w->mHeading, 0.0f});
        safety.mVehicle.mBestWaypoint = w;
        safety.mVehicle.mBestWaypointPos = safety.mVehicle.mPosition;
        ASSERT_NEAR(safety.mVehicle.GetTrackDistance() - Car(0).mVehicle.GetTrackDistance(), c.safetyAhead, 0.5f);
        gSafetyCar.mDeployed = true;
        gSafetyCar.mHoldForField = c.holding;
        AI(0).mSpeedCap = Driver::kNoLimit;
        AI(0).RaceStartTick();
        EXPECT_NEAR(AI(0).mSpeedCap, c.cap, 0.5f) << c.safetyAhead << " " << c.holding;
    }
    gSafetyCar.mDeployed = false;
    gSafetyCar.mHoldForField = false;
}

// Under caution a car on its way to its place in the line lifts at once to the caution speed,
// 1.4 F, and closes up on the car ahead of it on the road braking at no more than 4 m/s2, to
// arrive at that car's speed 15 m behind it. Racing, and from the restart on, it has no such cap.
TEST_F(DriverStartTest, UnderCautionACarOnItsWayToTheLineLiftsAndClosesUpOnTheCarAhead)
{
    const struct
    {
        int32_t flag;
        float gap;
        float otherSpeed;
        float cap;
    } cases[] = {
        {RF_GREEN, 40.0f, 5.0f, Driver::kNoLimit},
        {RF_FULL_COURSE_YELLOW, 150.0f, 10.0f, 28.0f},
        // 25 m to close: sqrt(5 * 5 + 2 * 4 * 25) = 15.
        {RF_SAFETY_CAR_OUT, 40.0f, 5.0f, 15.0f},
        {RF_SAFETY_CAR_IN, 10.0f, 5.0f, 5.0f},
        {RF_RESTART, 40.0f, 5.0f, Driver::kNoLimit},
    };
    for (const auto& c : cases)
    {
        Formation(c.gap, 40.0f, c.otherSpeed);
        ASSERT_NEAR(Gap(), c.gap, 1.0f);
        gGameState.mPhase = c.flag == RF_GREEN || c.flag == RF_RESTART ? GPHASE_GREEN : GPHASE_SAFETY_CAR;
        gSteward.mRaceFlag = c.flag;
        Car(1).mScore.mPhase = GPHASE_GREEN;
        AI(1).mFormationTimer = -1.0f;
        AI(1).ScanTraffic();
        AI(1).RaceStartTick();
        EXPECT_NEAR(AI(1).mSpeedCap, c.cap, 0.3f) << c.flag << " " << c.gap;
        EXPECT_EQ(AI(1).mLateralOverride, FLT_MAX) << c.flag;
    }
}

// In the line under caution a car far behind the car it follows closes up at the caution speed
// and slows in good time to that car's speed at the near gap: 60 m behind a car at 10 m/s,
// sqrt(10 * 10 + 2 * 4 * 50), not the formation lap's 1.4 F plus 0.7 per metre beyond the far
// gap, with which a car joining the line at racing speed braked too late into it.
TEST_F(DriverStartTest, InTheCautionLineACarFarBehindClosesUpAtTheCautionSpeed)
{
    for (const bool caution : {false, true})
    {
        Formation(60.0f, 40.0f, 10.0f);
        if (caution)
            Caution(1);
        AI(1).RaceStartTick();
        const float g = Gap();
        const float expected = caution ? std::sqrt(100.0f + 8.0f * (g - 10.0f)) : 28.0f + (g - 20.0f) * 0.7f;
        EXPECT_NEAR(AI(1).mSpeedCap, expected, 0.3f) << caution;
    }
}

// The green flag after a caution releases a car waiting for it, but not one its crew is still
// serving in its box: the crew lets that one go when the stop is done.
TEST_F(DriverStartTest, TheGreenFlagDoesNotReleaseACarItsCrewIsServing)
{
    for (const int32_t pitState : {PITSTATE_NONE, PITSTATE_SERVICE})
    {
        Driver& d = AI();
        d.mDrivingReleased = 0;
        d.mOutOfRace = 0;
        d.mSeenPhase = GPHASE_SAFETY_CAR;
        d.mReactionTime = 0.0f;
        Car().mVehicle.mPitModel.mState = pitState;
        gGameState.mPhase = GPHASE_GREEN;
        d.WaitForStart();
        EXPECT_EQ(d.mDrivingReleased, pitState == PITSTATE_NONE ? 1 : 0) << pitState;
    }
    Car().mVehicle.mPitModel.mState = PITSTATE_NONE;
}

TEST_F(DriverRowThreeTest, ACarFollowsTheCarAheadInItsLineAndKeepsItsRowsGaps)
{
    // A standing start lines the grid up in two lines: fifth place (car 4) follows third in
    // its line, and with third gone to the pits the pole sitter, four places and two rows
    // ahead: near and far gaps 20 and 40 m. With F = 20 the speeds are 6, 12 and 28.
    Formation(4, 0, 30.0f, 10.0f, 10.0f, GSTART_STANDING);
    const TrackOrder& order = gSteward.mTrackOrder;
    ASSERT_TRUE(order.HasTwoLines());
    EXPECT_EQ(order.CarAhead(&Car(4)), 2);
    EXPECT_EQ(order.CarAhead(&Car(3)), 1);
    EXPECT_EQ(order.IsInOutsideLine(&Car(4)), order.IsInOutsideLine(&Car(0)));
    EXPECT_NE(order.IsInOutsideLine(&Car(4)), order.IsInOutsideLine(&Car(1)));
    ASSERT_TRUE(gSteward.RemoveFromTrackOrder(Car(2)));
    EXPECT_EQ(order.CarAhead(&Car(4)), 0);

    const struct
    {
        float gap;
        float cap;
    } cases[] = {
        {50.0f, 28.0f + 10.0f * 0.7f},
        {30.0f, 12.0f + 0.5f * 16.0f},
        {10.0f, 6.0f + 20.0f / 30.0f * 6.0f},
    };
    for (const auto& c : cases)
    {
        Formation(4, 0, c.gap, 10.0f, 10.0f, GSTART_STANDING);
        gSteward.RemoveFromTrackOrder(Car(2));
        ASSERT_NEAR(Gap(4, 0), c.gap, 0.2f);
        AI(4).RaceStartTick();
        EXPECT_NEAR(AI(4).mSpeedCap, c.cap, 0.4f) << c.gap;
        EXPECT_EQ(AI(4).mRacing, c.gap > 40.0f ? 1 : 0) << c.gap;
    }
}

TEST_F(DriverStartTest, TheFormationPaceLastsAFewTicksPastThePhase)
{
    Formation(15.0f, 10.0f, 10.0f);
    Driver& d = AI(1);
    d.RaceStartTick();
    // The corners are taken at 0.6 of the pace.
    EXPECT_FLOAT_EQ(d.mPaceMultiplier, 0.6f * d.mRainFactor * d.mPace);
    EXPECT_GT(d.mFormationTimer, 0.17f - 0.025f - 1e-6f);

    gGameState.mPhase = GPHASE_GREEN;
    int32_t ticks = 0;
    for (int32_t t = 0; t < 40; ++t)
    {
        d.mSpeedCap = Driver::kNoLimit;
        d.RaceStartTick();
        ticks += d.mSpeedCap < Driver::kNoLimit ? 1 : 0;
    }
    EXPECT_GE(ticks, 6);
    EXPECT_LE(ticks, 14);
}

TEST_F(DriverStartTest, FromTheGridTheCarsGetAwayOneAfterAnother)
{
    // Second place waits until t0 + 0.4 x (2 + 4) while the car ahead still stands.
    const struct
    {
        float since;
        float otherSpeed;
        float throttle;
    } cases[] = {{0.5f, 0.0f, 0.0f}, {2.3f, 0.0f, 0.0f}, {2.5f, 0.0f, 0.7f}, {0.5f, 1.0f, 0.7f}};
    for (const auto& c : cases)
    {
        Formation(8.0f, 0.0f, c.otherSpeed);
        gSteward.mPhaseStart = Now() - c.since;
        AI(1).mThrottle = 0.7f;
        AI(1).RaceStartTick();
        EXPECT_FLOAT_EQ(AI(1).mThrottle, c.throttle) << c.since << " " << c.otherSpeed;
    }
}

// The distance driven since the path's anchor moves the aim point on; a driver prepared for
// a start or re-placed counts it from where the car stands, not from where the last race left it.
TEST_F(DriverStartTest, ADriverStartedAfreshHasDrivenNothingSinceItsAnchor)
{
    const struct
    {
        const char* name;
        void (Driver::*restart)();
    } cases[] = {{"start", nullptr}, {"re-placed", &Driver::ResetState}};
    for (const auto& c : cases)
    {
        PutAt(0, *Straight(), 0.0f, 0.0f, 0.0f);
        Driver& d = AI();
        d.mTravelled = 250.0f;
        if (c.restart != nullptr)
            (d.*c.restart)();
        else
            d.PrepareStart(false);
        const Vector3& pos = Car().mVehicle.mPosition;
        EXPECT_EQ(d.mTravelled, 0.0f) << c.name;
        EXPECT_EQ(d.mAnchorX, pos.x) << c.name;
        EXPECT_EQ(d.mAnchorZ, pos.z) << c.name;
    }
}

// Standing on the grid, the speed planner fills only the first steps of the look-ahead, and the
// traffic reads the others: a new session's are empty, not the last race's.
TEST_F(DriverStartTest, ANewSessionPlansFromNoPlannedSpeeds)
{
    Driver& d = AI();
    const Waypoint& straight = *Straight();
    PutAt(0, straight, 0.0f, 0.0f, 40.0f);
    d.PlanSpeed();
    ASSERT_GT(d.mPlannedSpeed[2], 0.0f);
    d.ResetForSession(false);
    PutAt(0, straight, 0.0f, 0.0f, 0.0f);
    d.PlanSpeed();
    for (int32_t i = 0; i < Driver::kLookAhead; ++i)
        EXPECT_EQ(d.mPlannedSpeed[i], 0.0f) << i;
}

// The speed planner runs before the pedals refresh the warm-up factor: a new session's first
// plan takes the corners at the full speed, not at the factor the last race ended on (in a race
// the warm-up reaches the corners through the pace multiplier).
TEST_F(DriverStartTest, ANewSessionsFirstPlanIsNotSlowedByTheLastRacesWarmUp)
{
    Driver& d = AI();
    const Waypoint& w = *Straight();
    d.ResetForSession(false);
    const float fresh = d.GetCornerSpeed(w);
    d.mColdBrainFactor = 0.97f;
    d.mPaceMultiplier = 0.97f;
    ASSERT_LT(d.GetCornerSpeed(w), fresh);
    d.ResetForSession(false);
    EXPECT_EQ(d.GetCornerSpeed(w), fresh);
}

TEST_F(DriverStartTest, AnEventOfAKindAlreadyListedIsIgnored)
{
    Driver& d = AI();
    Waypoint* first = Straight();
    Waypoint* second = first->next;
    d.mEvents[0] = {16, first};
    d.mEventLast = 0;
    d.OnRaceEvent(16, second);
    EXPECT_EQ(d.mEvents[0].mWaypoint, first);
    EXPECT_NE(d.mEvents[1].mWaypoint, second);
    EXPECT_EQ(d.mEventLast, -1);

    d.mEvents[0] = {16, first};
    d.mEventLast = 0;
    d.OnRaceEvent(2, second);
    EXPECT_EQ(d.mEvents[1].mKind, 2);
    EXPECT_EQ(d.mEvents[1].mWaypoint, second);

    // A full list takes nothing more: the pit-lane exit is not processed.
    for (int32_t i = 0; i < Driver::kEventCapacity; ++i)
        d.mEvents[static_cast<size_t>(i)] = {20 + i, nullptr};
    d.mEventLast = Driver::kEventCapacity - 1;
    d.mSpeedLimit = 30.0f;
    d.OnRaceEvent(5, nullptr);
    EXPECT_EQ(d.mSpeedLimit, 30.0f);
    d.OnRaceEvent(5, nullptr);
    EXPECT_EQ(d.mSpeedLimit, 99999.0f);
}

// What one race leaves in the drivers' shared state (a start still being given, cars in a
// pace drop) is put back with the game, so the next race starts as the first did.
TEST(DriverSharedStateTest, TheStartAndThePaceDropsComeBackWithTheGame)
{
    Driver::sStartInProgress = 1;
    Driver::sPaceDropCount = 4;
    RebuildGameGlobals();
    EXPECT_EQ(Driver::sStartInProgress, 0);
    EXPECT_EQ(Driver::sPaceDropCount, 0);
}

} // namespace
} // namespace qorv
