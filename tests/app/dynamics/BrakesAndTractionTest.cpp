/*
 * Checks the step from pedal, handbrake and driving aids to the throttle and each wheel's brake
 * torque. Each test writes inputs and aid levels straight into the car that Car() returns, runs
 * TractionControl, UpdateBrakes or GetMaxBrake, and compares the fields those leave behind. The
 * fixture chooses round figures so that a torque can be turned back into a brake demand between 0
 * and 1. The car keeps its state between calls, so loops over cases must set again whatever the
 * previous call changed.
 */
#include "ControlsCar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using qorv::AID_ANTILOCK;
using qorv::AID_STABILITY;
using qorv::AID_TRACTION_CONTROL;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;
using qorv::W_RL;
using qorv::W_RR;

class BrakesAndTraction : public test::ControlsCar
{
protected:
    void SetUp() override
    {
        test::ControlsCar::SetUp();
        HD& hd = Car();
        // At full pressure with a rear bias of 0.4, a pedal of 0.5 asks 0.5 * 0.6 = 0.3 of each
        // front wheel and 0.5 * 0.4 = 0.2 of each rear one. The expected values below rest on
        // these shares.
        hd.mBrakePressure = 1.0;
        hd.mRearBrakeBias = 0.4;
        hd.mHandbrakePressure = 0.5;
        hd.mSteeringCentre = -0.25;
        for (qorv::HDWheel& wheel : hd.mWheel)
        {
            wheel.mBrakeGain = 1000.0;
            wheel.mBrakeFriction = 5.0;
        }
    }

    // The brake demands of the step, from the torques.
    static void Demands(double out[W_MAX])
    {
        // Undoes torque = demand * gain + friction: 305 N m gives (305 - 5) / 1000 = 0.3. The 5
        // and the 1000 must stay equal to the friction and gain given in SetUp.
        for (int32_t w = 0; w < W_MAX; ++w)
            out[w] = (Car().mWheel[w].mBrakeTorque - 5.0) / 1000.0;
    }
};

TEST_F(BrakesAndTraction, TractionControlScalesTheThrottleByTheDrivenWheelsGrip)
{
    HD& hd = Car();
    struct Case
    {
        const char* name;
        int32_t level;
        double gains[2];
        double grip[2];  // the map from adhesion
        double adhesion; // of the driven (rear) wheels
        double want;
    };
    // The grip is adhesion * grip[0] + grip[1], held between 0 and 1, and the throttle is
    // multiplied by 1 + (grip - 1) * gain. In the second case 0.2 - 0.5 is held at 0, so gain 1
    // removes all the throttle; in the third the grip is 0.5 and the factor 1 - 0.5 * 0.5 = 0.75.
    const Case cases[] = {
        {"gains of 0 do nothing", 2, {0.0, 0.0}, {1.0, -0.5}, 0.2, 0.8},
        {"gain 1 at grip 0 cuts to 0", 1, {1.0, 0.0}, {1.0, -0.5}, 0.2, 0.0},
        {"level 2 takes the second gain", 2, {0.0, 0.5}, {1.0, 0.0}, 0.5, 0.8 * 0.75},
        {"full grip leaves it", 1, {1.0, 1.0}, {1.0, 0.2}, 1.0, 0.8},
        {"off", 0, {1.0, 1.0}, {1.0, -0.5}, 0.2, 0.8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hd.mStepAidLevel[AID_TRACTION_CONTROL] = static_cast<uint8_t>(c.level);
        hd.mTractionControlLevel[0] = c.gains[0];
        hd.mTractionControlLevel[1] = c.gains[1];
        hd.mTractionControlGrip[0] = c.grip[0];
        hd.mTractionControlGrip[1] = c.grip[1];
        hd.mWheel[W_RL].mAdhesion = hd.mWheel[W_RR].mAdhesion = c.adhesion;
        // With no adhesion at the front, a calculation that took these wheels in would cut the
        // throttle even in the full grip case.
        hd.mWheel[W_FL].mAdhesion = hd.mWheel[W_FR].mAdhesion = 0.0; // not driven
        // TractionControl changes both fields, so each case starts them afresh; what is taken off
        // the throttle must turn up in the cut.
        hd.mThrottle = 0.8;
        hd.mThrottleCut = 0.0;
        hd.TractionControl();
        EXPECT_NEAR(c.want, hd.mThrottle, 1e-12);
        EXPECT_NEAR(0.8 - c.want, hd.mThrottleCut, 1e-12);
    }
    EXPECT_EQ(0u, mBoxes.Count());
}

TEST_F(BrakesAndTraction, TheBiasSplitsTheBrakeAndTheTorquesAddFriction)
{
    HD& hd = Car();
    hd.mBrake = 0.5;
    hd.UpdateBrakes();
    EXPECT_NEAR(0.3 * 1000.0 + 5.0, hd.mWheel[W_FL].mBrakeTorque, 1e-9);
    EXPECT_NEAR(0.3 * 1000.0 + 5.0, hd.mWheel[W_FR].mBrakeTorque, 1e-9);
    EXPECT_NEAR(0.2 * 1000.0 + 5.0, hd.mWheel[W_RL].mBrakeTorque, 1e-9);
    EXPECT_NEAR(0.2 * 1000.0 + 5.0, hd.mWheel[W_RR].mBrakeTorque, 1e-9);
}

TEST_F(BrakesAndTraction, StabilityControlBrakesOneSideAgainstASlide)
{
    HD& hd = Car();
    struct Case
    {
        const char* name;
        int32_t level;
        double vx, vz, yawRate;
        double steer;
        double wantCorrection; // taken from the left, given to the right
        double wantThrottle;
    };
    // A slip of 0.2 rad to one side: atan2(-x, -z) = 0.2.
    const double vx = -std::tan(0.2) * 20.0;
    // The error e is the slip, less 0.1 per rad/s of yaw rate, less steer times the steering
    // centre. Past a dead band of 0.08 at level 1 or 0.04 at level 2, the excess times 0.45 or 0.9
    // is the correction. The throttle is raised to 1.75 times the correction's size, at most
    // 0.175. For level 1 at 0.2 rad, 0.12 * 0.45 = 0.054 and the throttle becomes 0.0945.
    const Case cases[] = {
        {"below 3 m/s", 2, -1.0, -2.0, 0.0, 0.0, 0.0, 0.0},
        {"reversing", 2, -vx, 20.0, 0.0, 0.0, 0.0, 0.0},
        {"level 1 past its dead band", 1, vx, -20.0, 0.0, 0.0, (0.2 - 0.08) * 0.45, 1.75 * 0.054},
        {"level 1 at most 0.15", 1, -20.0, -20.0, 0.0, 0.0, 0.15, 0.175},
        {"level 2", 2, vx, -20.0, 0.0, 0.0, (0.2 - 0.04) * 0.9, 0.175},
        {"inside the dead band", 1, vx, -20.0, 0.0, -0.5, 0.0, 0.0}, // e = 0.2 - 0.125
        {"the yaw rate counts", 2, vx, -20.0, 1.0, 0.0, (0.2 - 0.1 - 0.04) * 0.9, 1.75 * 0.054},
        {"the other way", 2, -vx, -20.0, 0.0, 0.0, -(0.2 - 0.04) * 0.9, 0.175},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hd.mStepAidLevel[AID_STABILITY] = static_cast<uint8_t>(c.level);
        Move(c.vx, c.vz, c.yawRate);
        hd.mSteer = c.steer;
        hd.mBrake = 0.5;
        // UpdateBrakes can raise the throttle, so it goes back to 0 here; otherwise one case's
        // value would carry into the next.
        hd.mThrottle = 0.0;
        hd.mHandbrake = 0.0;
        hd.UpdateBrakes();
        double b[W_MAX];
        Demands(b);
        EXPECT_NEAR(std::clamp(0.3 - c.wantCorrection, 0.0, 1.0), b[W_FL], 1e-9);
        EXPECT_NEAR(std::clamp(0.3 + c.wantCorrection, 0.0, 1.0), b[W_FR], 1e-9);
        EXPECT_NEAR(std::clamp(0.2 - c.wantCorrection, 0.0, 1.0), b[W_RL], 1e-9);
        EXPECT_NEAR(std::clamp(0.2 + c.wantCorrection, 0.0, 1.0), b[W_RR], 1e-9);
        EXPECT_NEAR(c.wantThrottle, hd.mThrottle, 1e-9);
    }
    // It never lowers a throttle.
    hd.mStepAidLevel[AID_STABILITY] = 1;
    // This slide asks for a throttle of 0.175, well under the 0.9 already given, which must
    // therefore stand.
    Move(-20.0, -20.0);
    hd.mThrottle = 0.9;
    hd.UpdateBrakes();
    EXPECT_DOUBLE_EQ(0.9, hd.mThrottle);
}

TEST_F(BrakesAndTraction, TheHandbrakeComesAfterStabilityControlAndAntiLockScalesIt)
{
    HD& hd = Car();
    hd.mStepAidLevel[AID_STABILITY] = 1;
    Move(-20.0, -20.0); // the largest correction, 0.15
    hd.mBrake = 0.0;
    hd.mHandbrake = 1.0;
    hd.UpdateBrakes();
    double b[W_MAX];
    Demands(b);
    // With no pedal the correction would make the left demands -0.15; they are held at 0, while
    // the right ones become 0.15.
    EXPECT_NEAR(0.0, b[W_FL], 1e-9);
    EXPECT_NEAR(0.15, b[W_FR], 1e-9);
    EXPECT_NEAR(0.5, b[W_RL], 1e-9); // clamped to 0 before the handbrake
    EXPECT_NEAR(0.65, b[W_RR], 1e-9);

    hd.mStepAidLevel[AID_ANTILOCK] = 1;
    // With this flag set each wheel is scaled by its own adhesion. The rear left gets 1 + (0.5 -
    // 1) * 1 = 0.5 of its 0.5 handbrake demand, and the rear right keeps its 0.65, so the scaling
    // comes after the handbrake is added.
    hd.mABS4Wheel = true;
    hd.mABSGrip[0] = 1.0;
    hd.mABSGrip[1] = 0.0;
    hd.mABSLevel[0] = 1.0;
    hd.mWheel[W_RL].mAdhesion = 0.5;
    hd.UpdateBrakes();
    Demands(b);
    EXPECT_NEAR(0.25, b[W_RL], 1e-9);
    EXPECT_NEAR(0.65, b[W_RR], 1e-9);
}

TEST_F(BrakesAndTraction, AntiLockPerWheelClampsItsMapAndOnAllFourDoesNot)
{
    HD& hd = Car();
    hd.mStepAidLevel[AID_ANTILOCK] = 2;
    hd.mABSLevel[1] = 0.5;
    hd.mABSGrip[0] = 1.0;
    hd.mABSGrip[1] = 0.5; // grip 1.5 at full adhesion
    hd.mBrake = 0.5;
    const double adhesion[W_MAX] = {1.0, 0.9, 0.2, 1.0};
    for (int32_t w = 0; w < W_MAX; ++w)
        hd.mWheel[w].mAdhesion = adhesion[w];

    hd.mABS4Wheel = true;
    hd.UpdateBrakes();
    double b[W_MAX];
    Demands(b);
    const double base[W_MAX] = {0.3, 0.3, 0.2, 0.2};
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // Held at 1, the map can only reduce a demand here: the rear left has g = 0.7, a factor of
        // 0.85 and a demand of 0.2 * 0.85 = 0.17, while the other three keep theirs.
        const double g = std::min(adhesion[w] + 0.5, 1.0);
        EXPECT_NEAR(base[w] * (1.0 + (g - 1.0) * 0.5), b[w], 1e-9) << w;
    }

    // With the flag clear, one factor from the least adhesion serves all four wheels and the map
    // is not held at 1: 0.9 + 0.5 = 1.4 gives 1.2, so the fronts go from 0.3 to 0.36 and the rears
    // from 0.2 to 0.24.
    hd.mABS4Wheel = false;
    hd.mWheel[W_RL].mAdhesion = 1.0; // the least of the four is then 0.9, at most 1
    hd.UpdateBrakes();
    Demands(b);
    for (int32_t w = 0; w < W_MAX; ++w)
        EXPECT_NEAR(base[w] * (1.0 + (1.4 - 1.0) * 0.5), b[w], 1e-9) << w; // raised
}

TEST_F(BrakesAndTraction, AnAxleThatLostAWheelDoesNotBrake)
{
    HD& hd = Car();
    uint8_t& attached = mSlot->mVehicle.mGraphics.mWheel[W_RR].tire.attached;
    // Only the rear right tyre is taken off, yet both rear wheels must fall to bare friction, with
    // pedal and handbrake fully applied; the front axle still brakes with its full share of 0.6.
    attached = 0;
    hd.mBrake = 1.0;
    hd.mHandbrake = 1.0;
    hd.UpdateBrakes();
    EXPECT_NEAR(0.6 * 1000.0 + 5.0, hd.mWheel[W_FL].mBrakeTorque, 1e-9);
    EXPECT_DOUBLE_EQ(5.0, hd.mWheel[W_RL].mBrakeTorque);
    EXPECT_DOUBLE_EQ(5.0, hd.mWheel[W_RR].mBrakeTorque);
    attached = 1;
}

} // namespace

// The most brake the driver may ask for: on the anti-lock brakes all of it; without them the
// pedal at which the first wheel's share of the brake reaches what its tyre's grip carries, so
// that no wheel locks and the limiting one uses all its grip.
TEST_F(BrakesAndTraction, TheMostBrakeIsWhereTheFirstWheelReachesItsGrip)
{
    HD& hd = Car();
    struct Case
    {
        const char* name;
        uint8_t antiLock;
        double friction[W_MAX]; // N, on wheels of radius 0.32 m sunk 0.02 m
        double want;
    };
    // Grip torques 0.3 times the friction: the fronts take 600 N m a pedal, the rears 400.
    const Case cases[] = {
        {"the light rear of a car braking sets it", 0, {2500.0, 2500.0, 1000.0, 1100.0}, (300.0 - 5.0) / 400.0},
        {"the light inner front in a curve sets it", 0, {1200.0, 3000.0, 2000.0, 2000.0}, (360.0 - 5.0) / 600.0},
        {"tyres gripping beyond the brakes leave all of it", 0, {4000.0, 4000.0, 3000.0, 3000.0}, 1.0},
        {"a wheel without grip leaves none", 0, {0.0, 3000.0, 2000.0, 2000.0}, 0.0},
        {"the anti-lock brakes take all of it", 2, {1200.0, 3000.0, 1000.0, 2000.0}, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hd.mStepAidLevel[AID_ANTILOCK] = c.antiLock;
        hd.mStepAidLevel[AID_STABILITY] = 0;
        hd.mHandbrake = 0.0;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            // The lever arm is the radius less the penetration, 0.32 - 0.02 = 0.3 m, so 1000 N of
            // friction carries 300 N m. The constant brake friction of 5 N m uses up part of that
            // before the pedal adds any.
            hd.mWheel[w].mRadius = 0.32;
            hd.mWheel[w].mPenetration = 0.02;
            hd.mWheel[w].mMaxFriction = c.friction[w];
            hd.mWheel[w].mAdhesion = 1.0;
        }
        const double most = hd.GetMaxBrake();
        EXPECT_NEAR(c.want, most, 1e-9);
        // The check below holds only where a wheel's grip sets the limit. At a result of 1 the
        // wheels may have grip to spare, and at 0 the wheel without grip would make the ratio
        // divide by zero.
        if (c.antiLock != 0 || most <= 0.0 || most >= 1.0)
            continue;
        // The pedal shared out by the brakes: the limiting wheel is at its grip, none past it.
        hd.mBrake = most;
        hd.UpdateBrakes();
        // In the first case the pedal of 0.7375 gives the rear left 0.7375 * 400 + 5 = 300 N m,
        // exactly its grip torque, so the largest ratio over the four wheels is 1.
        double used = 0.0;
        for (const qorv::HDWheel& wheel : hd.mWheel)
            used = std::max(used, wheel.mBrakeTorque / wheel.GripTorque());
        EXPECT_NEAR(1.0, used, 1e-9);
    }
}
