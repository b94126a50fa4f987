// The speed planner on the sample circuit: how much of the braking it counts on, the approach
// to the team's pit box and the stop on its spot, the wait short of a box a team-mate holds, a
// lap of zero-length steps, and the
// straight exit from the garage.
#include "app/support/DriverFixture.h"

#include "app/core/GameState.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/DriverShared.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qorv
{
namespace
{

class DriverPlanningTest : public test::DriverFixture
{
protected:
    // Puts the car on the pit lane with its reference point at target, pointing along w.
    static void PutReferenceAt(const Waypoint& w, const Vector3& target, float speed)
    {
        Vehicle& v = Car().mVehicle;
        const Vector3 angles{0.0f, w.mHeading, 0.0f};
        v.SetPosition(target, angles);
        Vector3 ref;
        Vector3 refAngles;
        v.GetReferencePose(ref, refAngles);
        v.SetPosition(target + (target - ref), angles);
        v.mVelocity = Vector3{-std::sin(w.mHeading), 0.0f, -std::cos(w.mHeading)} * speed;
        AI().mHeadingX = -std::sin(w.mHeading);
        AI().mHeadingZ = -std::cos(w.mHeading);
        AI().mBranch = BID_PIT;
        AI().ForgetPath();
        AI().UpdatePath();
    }
};

TEST_F(DriverPlanningTest, CountingOnLessOfTheBrakingBrakesEarlier)
{
    Waypoint* w = Straight();
    gSteward.mPitSpeedLimit = 15.0f;
    for (int32_t i = 6; i < 10; ++i)
        Ahead(w, i)->mWpse[0] = 1;
    // The lowest speed at which the planner must brake now for the slow stretch ahead.
    const auto brakingFrom = [&](float passing)
    {
        for (float speed = 15.0f; speed < 70.0f; speed += 0.25f)
        {
            PutAt(0, *w, 0.0f, 0.0f, speed);
            AI().mPassing = passing;
            AI().PlanSpeed();
            if (AI().mSpeedTarget < 9999.0f)
                return speed;
        }
        return 70.0f;
    };
    const float partial = brakingFrom(0.9f);
    const float full = brakingFrom(1.0f);
    EXPECT_LT(partial, full);
    EXPECT_LT(full, 70.0f);
}

// A car braking for a slow stretch ahead lifts off the throttle: with both pedals down the
// driven wheels would be driven and braked at once.
TEST_F(DriverPlanningTest, BrakingForTheSlowStretchAheadShutsTheThrottle)
{
    Waypoint* w = Straight();
    gSteward.mPitSpeedLimit = 15.0f;
    for (int32_t i = 3; i < 10; ++i)
        Ahead(w, i)->mWpse[0] = 1;
    const struct
    {
        int32_t gear;
        float speed;
    } cases[] = {{0, 45.0f}, {3, 45.0f}, {5, 60.0f}};
    for (const auto& c : cases)
    {
        PutAt(0, *w, 0.0f, 0.0f, c.speed);
        Car().mVehicle.SelectGear(c.gear);
        AI().mThrottle = AI().mThrottleGoal = 1.0f;
        AI().PlanSpeed();
        ASSERT_LT(AI().mSpeedTarget, 9999.0f) << c.gear;
        EXPECT_GT(AI().mBrakes, 0.05f) << c.gear;
        EXPECT_EQ(AI().mThrottle, 0.0f) << c.gear;
        EXPECT_EQ(AI().mThrottleGoal, 0.0f) << c.gear;
    }
}

// The cold brain takes its share off the corner speed once: in a race through the pace the
// race tick puts into the pace multiplier, elsewhere through its own factor.
TEST_F(DriverPlanningTest, TheColdBrainSlowsTheCornersOnce)
{
    const Waypoint& w = *Straight();
    const int32_t session = gGameState.mSession;
    AI().mColdBrainFactor = 1.0f;
    AI().mPaceMultiplier = 1.0f;
    const float warm = AI().GetCornerSpeed(w);
    ASSERT_GT(warm, 0.0f);
    const struct
    {
        int32_t session;
        float paceMultiplier;
    } cases[] = {{GSESS_RACE1, 0.9f}, {GSESS_QUALIFY, 1.0f}};
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        AI().mColdBrainFactor = 0.9f;
        AI().mPaceMultiplier = c.paceMultiplier;
        EXPECT_NEAR(AI().GetCornerSpeed(w), 0.9f * warm, 1e-3f * warm) << c.session;
    }
    gGameState.mSession = session;
    AI().mColdBrainFactor = 1.0f;
    AI().mPaceMultiplier = 1.0f;
}

TEST_F(DriverPlanningTest, ThePitBoxIsApproachedAtFourAndThreeAndTheCarPlacedOnlyBelowTwo)
{
    Waypoint* pit = AI().mPitWaypoint;
    ASSERT_NE(pit, nullptr);
    Waypoint* box = pit->branch;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->prev, nullptr);
    ASSERT_NE(box->prev->prev, nullptr);
    AI().mWantedBranch = BID_PIT;

    // The next-but-one waypoint is the box's pit-lane waypoint (4 m/s) or the one after it (3).
    const struct
    {
        Waypoint* from;
        float limit;
    } approach[] = {{box->prev->prev, 4.0f}, {box->prev, 3.0f}};
    for (const auto& c : approach)
    {
        PutReferenceAt(*c.from, c.from->mPathPoint, 6.0f);
        ASSERT_EQ(AI().CurrentWaypoint(), c.from);
        AI().mPitApproach = 1;
        AI().PlanSpeed();
        EXPECT_FLOAT_EQ(AI().mSpeedTarget, c.limit);
        EXPECT_EQ(AI().mPitApproach, 1);
    }

    // 0.4 m short of the spot: still rolling at 3 m/s the car only brakes; below 2 it is placed.
    Vector3 along = box->mToNextCentre;
    along.y = 0.0f;
    along = along * (1.0f / along.Length());
    for (const float speed : {3.0f, 1.5f})
    {
        PutReferenceAt(*box, pit->mPos - along * 0.4f, speed);
        AI().mPitApproach = 1;
        AI().mDrivingReleased = 1;
        AI().mDriveState = 0;
        AI().PlanSpeed();
        EXPECT_EQ(AI().mBrakes, 1.0f) << speed;
        EXPECT_EQ(AI().mThrottle, 0.0f) << speed;
        const bool placed = speed < 2.0f;
        EXPECT_EQ(AI().mPitApproach, placed ? 0 : 1) << speed;
        EXPECT_EQ(AI().mDrivingReleased, placed ? 0 : 1) << speed;
        EXPECT_EQ(AI().mDriveState, placed ? 4 : 0) << speed;
    }
    Vector3 spot;
    Vector3 angles;
    gSteward.GetPitPosition(Car(), spot, angles);
    EXPECT_NEAR(Car().mVehicle.mPosition.x, spot.x, 0.01f);
    EXPECT_NEAR(Car().mVehicle.mPosition.z, spot.z, 0.01f);
    EXPECT_EQ(AI().mWantedBranch, BID_MAIN);
}

// A car that reaches its spot while a team-mate still stands on it brakes and is not placed
// there, into the mate, until the mate has gone.
TEST_F(DriverPlanningTest, ACarIsNotPlacedOnItsSpotWhileATeamMateStandsThere)
{
    Waypoint* pit = AI().mPitWaypoint;
    ASSERT_NE(pit, nullptr);
    Waypoint* box = pit->branch;
    ASSERT_NE(box, nullptr);
    Vector3 spot;
    Vector3 angles;
    gSteward.GetPitPosition(Car(), spot, angles);
    const int32_t garage = Car(1).mGarageIndex;
    Car(1).mGarageIndex = Car().mGarageIndex;
    Car(1).mVehicle.SetPosition(spot, angles);
    Vector3 along = box->mToNextCentre;
    along.y = 0.0f;
    along = along * (1.0f / along.Length());
    AI().mWantedBranch = BID_PIT;
    for (const bool mateThere : {true, false})
    {
        if (!mateThere)
            Car(1).mVehicle.SetPosition(spot + along * 30.0f, angles);
        PutReferenceAt(*box, pit->mPos - along * 0.4f, 1.5f);
        AI().mPitApproach = 1;
        AI().mDriveState = 0;
        AI().PlanSpeed();
        EXPECT_EQ(AI().mBrakes, 1.0f) << mateThere;
        EXPECT_EQ(AI().mDriveState, mateThere ? 0 : 4) << mateThere;
    }
    Car(1).mGarageIndex = garage;
}

// Below the box's 3 m/s every speed is within 3 m/s of a limit: a car that braked on its way
// in is not held on its brakes there, or it would stand short of its box for good.
TEST_F(DriverPlanningTest, ACarCrawlingToItsBoxIsNotHeldOnItsBrakes)
{
    Waypoint* pit = AI().mPitWaypoint;
    ASSERT_NE(pit, nullptr);
    Waypoint* box = pit->branch;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->prev, nullptr);
    AI().mWantedBranch = BID_PIT;
    for (const float speed : {0.5f, 1.5f, 2.5f})
    {
        PutReferenceAt(*box->prev, box->prev->mPathPoint, speed);
        AI().mPitApproach = 1;
        AI().mBrakes = 1.0f;
        AI().PlanSpeed();
        EXPECT_EQ(AI().mBrakes, 0.0f) << speed;
        EXPECT_GT(AI().mThrottle, 0.0f) << speed;
    }
}

// One car at a time is served in a garage's box: a car asked in while its team-mate stood in it
// (short of fuel) would have driven up to the box and been placed on the mate's spot. It waits
// on the lane's line short of the box while the mate is served or, served, still stands there,
// and drives on to the box once the mate has left it or from further back.
TEST_F(DriverPlanningTest, ACarWaitsShortOfItsBoxWhileItsTeamMateHoldsIt)
{
    Waypoint* pit = AI().mPitWaypoint;
    ASSERT_NE(pit, nullptr);
    Waypoint* box = pit->branch;
    ASSERT_NE(box, nullptr);
    // The lane's waypoint about distance m before the box, or past it for a negative distance.
    const auto lanePoint = [&](float distance)
    {
        Waypoint* w = box;
        while (distance > 0.0f && w->prev != nullptr && w->prev->mBranchID == BID_PIT &&
               std::sqrt(HorizontalDistanceSquared(w->mPathPoint, pit->mPos)) < distance)
            w = w->prev;
        while (distance < 0.0f && w->next != nullptr && w->next->mBranchID == BID_PIT &&
               std::sqrt(HorizontalDistanceSquared(w->mPathPoint, pit->mPos)) < -distance)
            w = w->next;
        return w;
    };
    Slot& mate = Car(1);
    ASSERT_GE(Car().mGarageIndex, 0);
    const int32_t garage = mate.mGarageIndex;
    mate.mGarageIndex = Car().mGarageIndex;
    Vector3 spot;
    Vector3 angles;
    gAIDatabase.GetPitPosition(Car().mGarageIndex, spot, angles);
    const struct
    {
        int32_t mateState;
        // Where the mate stands: in the box, or this far down the lane past it, m.
        float matePast;
        // How far before the box the car rolls at 5 m/s, m.
        float before;
        bool held;
    } cases[] = {
        {PITSTATE_SERVICE, 0.0f, 20.0f, true},  {PITSTATE_LEAVING, 0.0f, 20.0f, true},
        {PITSTATE_SERVICE, 0.0f, 8.0f, true},   {PITSTATE_LEAVING, 40.0f, 20.0f, false},
        {PITSTATE_NONE, 40.0f, 20.0f, false},   {PITSTATE_SERVICE, 0.0f, 90.0f, false},
        // A mate standing in the box holds it whatever its pit state (home after the flag).
        {PITSTATE_NONE, 0.0f, 20.0f, true},
    };
    for (const auto& c : cases)
    {
        mate.mVehicle.mPitModel.mState = c.mateState;
        mate.mDriver.mDriveState = c.matePast == 0.0f ? 4 : 0;
        mate.mVehicle.SetPosition(c.matePast == 0.0f ? spot : lanePoint(-c.matePast)->mPathPoint, angles);
        const Waypoint* from = lanePoint(c.before);
        PutReferenceAt(*from, from->mPathPoint, 5.0f);
        Car().mVehicle.mPitModel.mState = PITSTATE_ENTERING;
        AI().mWantedBranch = BID_PIT;
        AI().mPitApproach = 1;
        AI().mDriveState = 0;
        AI().mBoxLateral = 0.0f;
        AI().PlanSpeed();
        AI().ComputePedals();
        EXPECT_EQ(AI().HoldBehindInPitLane(), c.held) << c.mateState << " " << c.matePast << " " << c.before;
        if (c.held)
        {
            EXPECT_GT(AI().mBrakes, 0.0f) << c.mateState << " " << c.before;
            EXPECT_EQ(AI().mThrottle, 0.0f) << c.mateState << " " << c.before;
        }
    }
    mate.mVehicle.mPitModel.mState = 0;
    mate.mDriver.mDriveState = 0;
    mate.mGarageIndex = garage;
    Car().mVehicle.mPitModel.mState = 0;
    AI().mWantedBranch = BID_MAIN;
    AI().mPitApproach = 0;
}

TEST_F(DriverPlanningTest, ALapOfZeroLengthStepsEndsThePlanningWithinOneLap)
{
    PutAt(0, *Straight(), 0.0f, 0.0f, 5.0f);
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        gAIDatabase.GetWaypoint(i)->mDistToNext = 0.0f;
    AI().PlanSpeed();
    // Nothing could be braked away: the car brakes.
    EXPECT_FLOAT_EQ(AI().mBrakes, Car().mVehicle.GetMaxBrake());
    EXPECT_FLOAT_EQ(AI().mPlannedSpeed[Driver::kLookAhead - 1], 5.0f);
}

TEST_F(DriverPlanningTest, ACarLeavingItsGarageKeepsStraightForTheGarageDepth)
{
    ASSERT_GT(gAIDatabase.mGarageDepth, 0.0f);
    Vector3 start;
    Vector3 angles;
    gSteward.GetStartPosition(Car(), start, angles);
    Vehicle& v = Car().mVehicle;
    const auto pedals = [&](float fromStart)
    {
        v.SetPosition(start + Vector3{fromStart, 0.0f, 0.0f}, angles);
        AI().mSteering = 0.4f;
        AI().ComputePedals();
        return AI().mSteering;
    };

    // As prepared for a start from the pits: held at 0 until the depth is behind it.
    AI().mGarageExitDistance = 0.0f;
    EXPECT_EQ(pedals(1.0f), 0.0f);
    EXPECT_NEAR(AI().mGarageExitDistance, 1.0f, 1e-4f);
    const float beyond = gAIDatabase.mGarageDepth + 1.0f;
    EXPECT_EQ(pedals(beyond), 0.0f);
    EXPECT_NEAR(AI().mGarageExitDistance, beyond, 1e-4f);
    EXPECT_EQ(pedals(beyond), 0.4f);

    // A track without a garage depth never holds the steering.
    const float depth = gAIDatabase.mGarageDepth;
    gAIDatabase.mGarageDepth = -1.0f;
    AI().mGarageExitDistance = 0.0f;
    EXPECT_EQ(pedals(0.0f), 0.4f);
    gAIDatabase.mGarageDepth = depth;

    // A car prepared on its grid spot is never held.
    AI().PrepareStart(false);
    EXPECT_EQ(pedals(0.0f), 0.4f);
}

// A main path that ends (a broken loop in the AI file) is reported at the first plan that
// meets it; the plans after it, of every tick and car, are only counted.
TEST_F(DriverPlanningTest, ABrokenPathIsReportedOnceThenCounted)
{
    Waypoint* w = Straight();
    Waypoint* end = Ahead(w, 1);
    Waypoint* const next = end->next;
    end->next = nullptr;
    test::BoxProbe boxes;
    for (int32_t tick = 0; tick < 40; ++tick)
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        AI().PlanSpeed();
    }
    end->next = next;
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_NE(std::string::npos, boxes.LastText().find("crrtwp != 0"));
    EXPECT_EQ(40, gAIDatabase.mOpenPathPlans);
}

} // namespace
} // namespace qorv
