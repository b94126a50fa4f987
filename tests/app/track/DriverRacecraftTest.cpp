// Racecraft on the sample circuit: braking for a slower waypoint, the throttle's rate, the
// speed cap's brakes, the smoothed lateral target and the steering rate, gear steps, which
// cars the traffic scan enters, the reaction delay, and scripted failures at the start and
// on their lap.
#include "app/support/DriverFixture.h"

#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace qorv
{
namespace
{

class DriverRacecraftTest : public test::DriverFixture
{
protected:
    // The car in slot 0 on the waypoint at speed, every tyre within its grip, no cap, limit,
    // start run, yielding or throttle cap on the pedals.
    void ReadyForPedals(Waypoint& w, float speed)
    {
        PutAt(0, w, 0.0f, 0.0f, speed);
        for (VehicleWheel& wheel : Car().mVehicle.mWheel)
            wheel.mGripUsage = 1.0f;
        AI().mSpeed = speed;
        AI().mSpeedCap = Driver::kNoLimit;
        AI().mSpeedLimit = Driver::kNoLimit;
        AI().mStartRun = 0;
        AI().mYieldTimer = 0;
        AI().mThrottleCap = 1.0f;
        Driver::sStartInProgress = 0;
    }
};

TEST_F(DriverRacecraftTest, TheCarBrakesAtOnceForASlowerWaypointAndOtherwiseOpensTheThrottleAtItsRate)
{
    Waypoint* w = Straight();
    // 52 in the file's unit is 40 m/s.
    Waypoint* ahead[4] = {w->next, w->next->next, w->next->next->next, w->next->next->next->next};
    for (Waypoint* a : ahead)
        a->mWpse[0] = 1, a->mWpse[1] = 52;
    PutAt(0, *w, 0.0f, 0.0f, 50.0f);
    AI().mBrakes = 0.0f;
    AI().PlanSpeed();
    EXPECT_FLOAT_EQ(AI().mSpeedTarget, 40.0f);
    EXPECT_FLOAT_EQ(AI().mBrakes, Car().mVehicle.GetMaxBrake());
    for (Waypoint* a : ahead)
        a->mWpse[0] = 0, a->mWpse[1] = 0;

    PutAt(0, *w, 0.0f, 0.0f, 10.0f);
    AI().mBrakes = 0.0f;
    AI().mThrottle = 0.0f;
    Driver::sStartInProgress = 0;
    AI().PlanSpeed();
    EXPECT_EQ(AI().mBrakes, 0.0f);
    EXPECT_FLOAT_EQ(AI().mThrottle, 0.2f * AI().mRaceAbility);
    EXPECT_FLOAT_EQ(AI().mSpeedTarget, 9999.0f);
}

// Within 5 m/s of the braking curve of a waypoint ahead slower than the car, and not yet on it,
// the car holds its speed: given full throttle there as soon as its brakes had taken it 3 m/s
// under the curve, it braked again a moment later and the rear let go where the braking zone
// curves. A car slower than every waypoint ahead (leaving its pit box) still opens the throttle.
TEST_F(DriverRacecraftTest, NearTheBrakingCurveOfASlowerWaypointTheCarHoldsItsSpeed)
{
    Waypoint* w = Straight();
    // The waypoint after the one the plan starts from takes the pit-lane limit.
    Waypoint* slow = w->next->next->next;
    slow->mWpse[0] = 1;
    const float pitLimit = gSteward.mPitSpeedLimit;
    Vehicle& car = Car().mVehicle;
    const auto plan = [&](float speed, float brakes)
    {
        PutAt(0, *w, 0.0f, 0.0f, speed);
        AI().mSpeed = speed;
        AI().mBrakes = brakes;
        AI().mThrottle = 0.0f;
        Driver::sStartInProgress = 0;
        car.mTorqueCurve.mLastA = -40.0f;
        car.mTorqueCurve.mLastB = 400.0f;
        AI().PlanSpeed();
    };
    // The speed the car could still reach at the slow waypoint braking from 20 m/s.
    gSteward.mPitSpeedLimit = 1.0f;
    plan(20.0f, 0.0f);
    const float reach = slow->mPlanSpeed;
    ASSERT_GT(reach, 5.0f);
    ASSERT_LT(reach, 17.0f);
    // 4 m/s above what it could reach there, between the 3 m/s under which brakes already on
    // stay on and the 5 m/s above which the throttle opens: no braking yet, and no more
    // throttle than holds the speed, whether or not it braked the tick before.
    gSteward.mPitSpeedLimit = reach + 4.0f;
    for (const float brakes : {0.0f, 0.5f})
    {
        plan(20.0f, brakes);
        EXPECT_EQ(AI().mBrakes, 0.0f) << brakes;
        EXPECT_EQ(AI().mFirstSlowWaypoint, slow) << brakes;
        const float hold = car.GetCruiseThrottle();
        ASSERT_LT(hold, car.GetMaxThrottle());
        EXPECT_FLOAT_EQ(AI().mThrottle, hold) << brakes;
    }
    gSteward.mPitSpeedLimit = pitLimit;
    slow->mWpse[0] = 0;
}

TEST_F(DriverRacecraftTest, TheSpeedCapBrakesAThirdAtThreeAboveAndFullyAtFive)
{
    Waypoint* w = Straight();
    for (const float over : {3.0f, 5.0f})
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f + over);
        AI().mSpeed = 20.0f + over;
        AI().mSpeedCap = 20.0f;
        AI().mSpeedLimit = Driver::kNoLimit;
        AI().mStartRun = 0;
        AI().mYieldTimer = 0;
        AI().mBrakes = 0.0f;
        AI().mThrottle = 1.0f;
        AI().ComputePedals();
        const float full = Car().mVehicle.GetMaxBrake();
        EXPECT_NEAR(AI().mBrakes, over == 3.0f ? full / 3.0f : full, 1e-5f) << over;
        EXPECT_EQ(AI().mThrottle, 0.0f) << over;
    }
}

// Steering takes throttle off: fast, any steering; slow, half lock or more holds the throttle
// to what the lock leaves of it, so a car turning round after a spin does not spin again.
TEST_F(DriverRacecraftTest, SteeringTakesThrottleOffAndASlowCarOnHalfLockHoldsIt)
{
    Waypoint* w = Straight();
    const struct
    {
        float speed;
        float steering;
        float throttle;
        float expected;
    } cases[] = {{8.0f, 1.0f, 1.0f, 0.3f}, {8.0f, -0.5f, 1.0f, 0.65f}, {8.0f, 0.3f, 1.0f, 1.0f},
                 {8.0f, 1.0f, 0.2f, 0.2f}, {30.0f, 0.5f, 1.0f, 0.65f}, {30.0f, 0.5f, 0.5f, 0.325f}};
    for (const auto& c : cases)
    {
        ReadyForPedals(*w, c.speed);
        AI().mSteering = c.steering;
        AI().mThrottle = c.throttle;
        AI().ComputePedals();
        EXPECT_NEAR(AI().mThrottle, c.expected, 1e-5f) << c.speed << " m/s, steering " << c.steering;
    }
}

// Traction control takes throttle off a car whose rear tyres slide, down to its limit, and never
// opens it; while the rear slides the brakes ease in proportion and the engine does not drag the
// rear wheels. Given full throttle, a car braking into a hairpin with its rear sliding spun. A car
// getting going again after it was stuck is still given the throttle at the limit.
TEST_F(DriverRacecraftTest, TractionControlTakesThrottleOffAndEasesTheBrakesOfASlidingRear)
{
    Waypoint* w = Straight();
    const struct
    {
        float speed;
        float rearGrip;
        float throttle;
        float brakes;
        float limit;
        int32_t stuck;
        float expectedThrottle;
        float expectedBrakes;
    } cases[] = {
        // Braking with the rear sliding at half the threshold's grip: half the brakes, no throttle.
        {15.0f, 0.35f, 0.0f, 0.6f, 1.0f, 0, 0.0f, 0.3f},
        {15.0f, 0.35f, 0.3f, 0.0f, 1.0f, 0, 0.3f, 0.0f},
        {15.0f, 0.35f, 0.3f, 0.0f, 0.5f, 0, 0.3f, 0.0f},
        {15.0f, 0.35f, 0.9f, 0.0f, 0.5f, 0, 0.5f, 0.0f},
        // Rear tyres within their grip: the pedals are left alone.
        {15.0f, 1.0f, 0.9f, 0.0f, 0.5f, 0, 0.9f, 0.0f},
        {15.0f, 1.0f, 0.0f, 0.6f, 1.0f, 0, 0.0f, 0.6f},
        // Getting going again after being stuck, slow or rolling backwards (a negative speed):
        // the throttle at the limit.
        {3.0f, 0.35f, 0.3f, 0.0f, 1.0f, 5, 1.0f, 0.0f},
        {3.0f, 0.35f, 0.9f, 0.0f, 0.5f, 5, 0.5f, 0.0f},
        {-6.0f, 0.35f, 0.3f, 0.0f, 1.0f, 5, 1.0f, 0.0f},
        // The stuck count also runs while a car at speed slides sideways: that car is racing,
        // and its throttle is not opened (given full throttle at 25 m/s it spun).
        {25.0f, 0.2f, 0.3f, 0.35f, 1.0f, 10, 0.3f, 0.1f},
        {15.0f, 0.35f, 0.9f, 0.0f, 0.5f, 5, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        ReadyForPedals(*w, c.speed);
        AI().mSpeed = std::fabs(c.speed);
        Car().mVehicle.mWheel[W_RL].mGripUsage = c.rearGrip;
        Car().mVehicle.mWheel[W_RR].mGripUsage = c.rearGrip;
        const float traction = Car().mVehicle.GetTractionThrottle();
        ASSERT_GT(traction, 0.0f);
        AI().mTCGripThreshold = 0.7f;
        AI().mTCThrottleFract = c.limit >= 1.0f ? 128.0f : c.limit / traction;
        AI().mSteering = 0.0f;
        AI().mThrottle = c.throttle;
        AI().mBrakes = c.brakes;
        AI().mStuckCount = c.stuck;
        AI().ComputePedals();
        // A sliding rear keeps at least the throttle at which the engine neither drives nor drags.
        const float floor =
            c.rearGrip < 0.7f && (c.stuck == 0 || c.speed > 4.0f) ? Car().mVehicle.GetZeroTorqueThrottle() : 0.0f;
        const std::string name = "speed " + std::to_string(c.speed) + ", rear grip " + std::to_string(c.rearGrip) + ", throttle " +
                                 std::to_string(c.throttle) + ", brakes " + std::to_string(c.brakes) +
                                 ", limit " + std::to_string(c.limit) + ", stuck " + std::to_string(c.stuck);
        EXPECT_NEAR(AI().mThrottle, std::max(c.expectedThrottle, floor), 1e-5f) << name;
        EXPECT_NEAR(AI().mBrakes, c.expectedBrakes, 1e-5f) << name;
    }
    AI().mStuckCount = 0;
}

TEST_F(DriverRacecraftTest, TheLateralTargetMovesByItsStepAndTheSteeringByItsRate)
{
    Waypoint* w = Straight();
    PutAt(0, *w, 0.0f, 0.0f, 20.0f);
    // Towards the side of a pass the target moves 0.07 m a tick, otherwise 0.05 m.
    const struct
    {
        int32_t side;
        float target;
        float step;
    } steps[] = {
        {0, 1.0f, 0.05f}, {1, 1.0f, 0.07f}, {-1, -1.0f, -0.07f}, {1, -1.0f, -0.05f}, {-1, 1.0f, 0.05f}};
    for (const auto& c : steps)
    {
        AI().mPassingSide = c.side;
        AI().mLateralOverride = FLT_MAX;
        AI().mBoxLateral = 0.0f;
        AI().mLateralBase = 0.0f;
        AI().mLateralSmoothed = 0.0f;
        AI().mLateralCommitted = 0.0f;
        AI().mLateralTarget = c.target;
        AI().mCommitUntil = static_cast<float>(gSimClock.mTime) + 10.0f;
        AI().mCommitDirection = 0.0f;
        AI().mFarLimitNegative = -5.0f;
        AI().mFarLimitPositive = 5.0f;
        AI().mBlockedNegative = 0;
        AI().mBlockedPositive = 0;
        AI().mSteering = 0.0f;
        AI().Steer();
        EXPECT_FLOAT_EQ(AI().mLateralSmoothed, c.step) << c.side << " " << c.target;
    }

    // A wish far to the side moves the steering by 0.1 a tick, after the race distance as well:
    // a car on its lap in after the flag still takes the corners at racing speed, and turning a
    // quarter as fast it left the line and spun where its rear stepped out.
    for (const int32_t laps : {0, gSteward.mMaxLaps})
    {
        Car().mScore.mLaps = laps;
        AI().mSteering = 0.0f;
        AI().mBoxLateral = 20.0f;
        AI().Steer();
        EXPECT_FLOAT_EQ(std::fabs(AI().mSteering), 0.1f) << laps;
    }
    Car().mScore.mLaps = 0;
    AI().mBoxLateral = 0.0f;
}

TEST_F(DriverRacecraftTest, ReversingMirrorsTheSteeringAndNoAimPointKeepsIt)
{
    Waypoint* w = Straight();
    PutAt(0, *w, 0.0f, 0.0f, 20.0f);
    float steering[2] = {};
    for (const int32_t state : {0, 6})
    {
        AI().mDriveState = state;
        AI().mLateralOverride = FLT_MAX;
        AI().mBoxLateral = 0.5f;
        AI().mSteering = 0.0f;
        AI().Steer();
        steering[state == 6 ? 1 : 0] = AI().mSteering;
    }
    EXPECT_NE(steering[0], 0.0f);
    EXPECT_FLOAT_EQ(steering[1], -steering[0]);
    AI().mDriveState = 0;

    // Without the aim waypoint in the look-ahead the previous steering stays.
    AI().mLookAhead[AI().mSpeedClass] = nullptr;
    AI().mSteering = 0.3f;
    AI().Steer();
    EXPECT_EQ(AI().mSteering, 0.3f);
    AI().mBoxLateral = 0.0f;
}

TEST_F(DriverRacecraftTest, NeutralSelectsFirstAndExactlyMarginalRearGripShiftsNothing)
{
    Vehicle& v = Car().mVehicle;
    v.mShiftTimer = 0.0f;
    v.SelectGear(0);
    AI().mDriveState = 0;
    AI().ChooseGear();
    EXPECT_EQ(v.mNextGear, 1);

    for (const float grip : {0.8f, 0.81f})
    {
        v.mShiftTimer = 0.0f;
        v.mGear = 3;
        v.mNextGear = 3;
        v.mEngineSpeed = v.GetUpshiftValue() + 10.0f;
        v.mWheel[W_RL].mGripUsage = grip;
        v.mWheel[W_RR].mGripUsage = grip;
        AI().ChooseGear();
        EXPECT_EQ(v.mNextGear, grip == 0.8f ? 3 : 4) << grip;
    }
}

TEST_F(DriverRacecraftTest, ACarSixMetresBehindIsNotEnteredAndOneFiveMetresBehindIs)
{
    Waypoint* w = Straight();
    for (const float behind : {6.0f, 5.0f})
    {
        PutAt(0, *w, 0.0f, 0.0f, 20.0f);
        PutAt(1, *w, -behind, 0.0f, 20.0f);
        AI().ScanTraffic();
        EXPECT_EQ(AI().mNeighbours[0].mCar == &Car(1), behind == 5.0f) << behind;
    }
}

TEST_F(DriverRacecraftTest, AtFullStrengthTheReactionDelayIsTwoToEightTicks)
{
    gPlrFile.GAMEOPT_ai_driver_strength.Set(100);
    for (int32_t draw = 0; draw < 256; ++draw)
    {
        AI().NewReactionTime();
        EXPECT_GE(AI().mReactionTime, 0.05f - 1e-6f);
        EXPECT_LE(AI().mReactionTime, 0.2f + 1e-6f);
    }
}

TEST_F(DriverRacecraftTest, ACarThatDoesNotStartIsRetiredAndAStallOnlyPulled)
{
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(3);
    // The field lines up behind the pole sitter in one line for a formation lap.
    gSteward.mTrackOrder.Build();
    const TrackOrder& order = gSteward.mTrackOrder;
    ASSERT_EQ(order.mOutside.count, 2);
    ASSERT_EQ(order.CarAhead(&Car(1)), 0);

    // A stall at the start puts the car at the end of its line, still racing.
    AI().mRaceEvents[0] = {0, 4};
    EXPECT_FALSE(AI().CheckStartRetirement());
    EXPECT_FALSE(AI().CheckOutOfRace());
    EXPECT_EQ(order.mOutside.entries[0].slotID, 1);
    EXPECT_EQ(order.mOutside.entries[1].slotID, 0);
    EXPECT_EQ(order.mOutside.entries[1].join, FLT_MAX);
    EXPECT_EQ(order.CarAhead(&Car(0)), 1);
    EXPECT_EQ(order.CarAhead(&Car(1)), -2);
    EXPECT_TRUE(order.IsLast(&Car(0)));

    AI().mRaceEvents[0] = {0, 5};
    EXPECT_TRUE(AI().CheckStartRetirement());
    EXPECT_TRUE(AI().CheckOutOfRace());
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_DNF);
    const int32_t reason = Car().mScore.mDnfReason;
    EXPECT_TRUE(reason == 7 || reason == 3 || reason == 8) << reason;
    EXPECT_EQ(AI().mDrivingReleased, 0);
    // A car that does not start leaves the order.
    EXPECT_FALSE(order.Contains(&Car(0)));
    EXPECT_EQ(order.mOutside.count, 1);
}

TEST_F(DriverRacecraftTest, AScriptedEngineFailureIsArmedOnItsLapBelowTheLapTime)
{
    AI().mRaceEvents[0] = {12, 0};
    Car().mScore.mLaps = 11;
    Car().mVehicle.mFailureTimer[0] = -1.0f;
    AI().ArmScriptedFailures();
    EXPECT_EQ(Car().mVehicle.mFailureTimer[0], -1.0f);
    Car().mScore.mLaps = 12;
    AI().ArmScriptedFailures();
    EXPECT_GE(Car().mVehicle.mFailureTimer[0], 0.0f);
    EXPECT_LT(Car().mVehicle.mFailureTimer[0], 40.0f);
    EXPECT_EQ(AI().mFailureDelay, Car().mVehicle.mFailureTimer[0]);
    // A first lap slower than 40 s gives the delay its range.
    Car().mScore.mLapTime.assign(1, 95.0f);
    float longest = 0.0f;
    for (int32_t draw = 0; draw < 64; ++draw)
    {
        AI().ArmScriptedFailures();
        EXPECT_LT(Car().mVehicle.mFailureTimer[0], 95.0f);
        longest = std::max(longest, Car().mVehicle.mFailureTimer[0]);
    }
    EXPECT_GE(longest, 40.0f);
    Car().mScore.mLapTime.clear();
    Car().mVehicle.mFailureTimer[0] = -1.0f;
    Car().mScore.mLaps = 0;
}

} // namespace
} // namespace qorv
