/*
 * Runs single control steps on the detailed car and checks what the driver's inputs become:
 * selected gear, steering, pedals, aid levels and throttle. A test sets the car's fields, gives
 * input through Hold, Drive or the mouse, gives the body a velocity with Move where speed matters,
 * calls ControlsStep and reads the results from the car. Shift requests depend on the step before,
 * so the order of presses, releases and steps matters in the shifting tests. Several tests run a
 * table of cases on one car, and state carries over from one case to the next unless the case sets
 * it again.
 */
#include "ControlsCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using qorv::AID_AUTOPIT;
using qorv::AID_OPPOSITE_LOCK;
using qorv::AID_SHIFT_MODE;
using qorv::CF_NEUTRAL;
using qorv::CF_SHIFT_DOWN;
using qorv::CF_SHIFT_UP;
using qorv::gPlrFile;

class DriverControls : public test::ControlsCar
{
};

// The rows are one continuous run, not separate cases: each starts from the gear and the held
// controls that the row before left. A request comes only on the step where a control goes down,
// so the second and third rows stay in first. Pressing both together in second gear changes
// nothing, and after both are released a single down press gives first.
TEST_F(DriverControls, AHeldShiftUpGivesOneRequestAndBothShiftControlsNone)
{
    HD& hd = Car();
    struct Step
    {
        bool up;
        bool down;
        int32_t wantGear; // selected after the step
    };
    // Held for three steps: one shift; released and pressed again: the next; both: none.
    const Step steps[] = {{true, false, 1},  {true, false, 1},  {true, false, 1}, {false, false, 1},
                          {true, false, 2},  {false, false, 2}, {true, true, 2},  {true, true, 2},
                          {false, false, 2}, {false, true, 1},  {false, true, 1}};
    int32_t i = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(i++);
        Hold(CF_SHIFT_UP, s.up);
        Hold(CF_SHIFT_DOWN, s.down);
        ControlsStep();
        EXPECT_EQ(s.wantGear, hd.mSelectedGear);
    }
}

// Full throttle and half steering are asked for and must both be ignored: the step gives straight
// wheels, full brake and no throttle. The gear still falls from third to second, and the recorded
// shift kind shows that the automatic made the change.
TEST_F(DriverControls, WithoutControlTheCarBrakesAndAutomaticShiftingStillRuns)
{
    HD& hd = Car();
    hd.mControlsEnabled = false;
    hd.mAidLevel[AID_SHIFT_MODE] = 3;
    hd.mBrakePressure = 1.0;
    hd.mRearBrakeBias = 0.4;
    Drive(0.5f, 1.0f, 0.0f);
    hd.SelectGear(3, HD::SHIFT_SEQUENTIAL);
    // Puts the box in third with no shift under way, so the selected and the engaged gear agree
    // before the step.
    hd.mGear = 3;
    hd.mShiftDirection = 0;
    hd.mEngineSpeed = hd.mGearboxInputSpeed = 100.0; // below the downshift speed
    hd.mSimTime += 1.0;
    ControlsStep();
    EXPECT_DOUBLE_EQ(0.0, hd.mSteer);
    EXPECT_DOUBLE_EQ(1.0, hd.mDriverBrake);
    EXPECT_DOUBLE_EQ(0.0, hd.mDriverThrottle);
    EXPECT_EQ(2, hd.mSelectedGear);
    EXPECT_EQ(HD::SHIFT_AUTO_DOWN, hd.mLastShiftKind);
}

TEST_F(DriverControls, AManualShiftInsideTheOverrideTimeOfAnAutomaticOneIsDropped)
{
    HD& hd = Car();
    hd.mAllowManualOverride = true;
    hd.mAidLevel[AID_SHIFT_MODE] = 3;
    struct Case
    {
        int32_t autoKind;
        int32_t request; // +1 up, -1 down
        double since;    // s after the automatic shift
        int32_t wantGear;
    };
    const Case cases[] = {
        {HD::SHIFT_AUTO_UP, +1, 0.5, 3},   // inside 0.55 s: dropped
        {HD::SHIFT_AUTO_UP, +1, 0.6, 4},   // after it
        {HD::SHIFT_AUTO_UP, -1, 0.1, 2},   // the other way: allowed
        {HD::SHIFT_AUTO_DOWN, -1, 0.5, 3}, // dropped
        {HD::SHIFT_AUTO_DOWN, -1, 0.6, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.since);
        hd.SelectGear(3, HD::SHIFT_DIRECT);
        hd.mGear = 3;
        hd.mShiftDirection = 0;
        hd.mLastShiftKind = c.autoKind;
        // Backdates the automatic shift instead of running the clock: with 0.5 the shift lies half
        // a second before the present time, inside the 0.55 s window.
        hd.mLastShiftTime = hd.mSimTime - c.since;
        hd.mEngineSpeed = hd.mGearboxInputSpeed = 500.0; // no automatic shift of its own
        Hold(c.request > 0 ? CF_SHIFT_UP : CF_SHIFT_DOWN, true);
        ControlsStep();
        EXPECT_EQ(c.wantGear, hd.mSelectedGear);
        // Both controls are released for one step so that the next case's press counts as a new
        // one. Without it the second case would still be holding up from the first and give no
        // request.
        Hold(CF_SHIFT_UP, false);
        Hold(CF_SHIFT_DOWN, false);
        ControlsStep();
    }
}

TEST_F(DriverControls, TheAutomaticModeTakesItsOwnShiftsUnlessTheCarAllowsOverride)
{
    HD& hd = Car();
    hd.mAidLevel[AID_SHIFT_MODE] = 1; // upshifts are the aid's
    hd.SelectGear(2, HD::SHIFT_DIRECT);
    hd.mGear = 2;
    hd.mShiftDirection = 0;
    hd.mEngineSpeed = hd.mGearboxInputSpeed = 500.0;
    Hold(CF_SHIFT_UP, true);
    ControlsStep();
    EXPECT_EQ(2, hd.mSelectedGear);
    // Up has to be let go before down is pressed, since both held together give no request.
    Hold(CF_SHIFT_UP, false);
    ControlsStep();
    Hold(CF_SHIFT_DOWN, true); // downshifts are the driver's
    ControlsStep();
    EXPECT_EQ(1, hd.mSelectedGear);
}

// The expected locks lie on a straight line from the widest lock at rest to the set lock at the
// ratio speed: at 12.5 of 25 m/s, 0.3 + 0.2 x 0.5 = 0.4. The checked field is that lock as a share
// of the widest, so 0.4 reads 0.8.
TEST_F(DriverControls, TheSteeringLockWidensAtLowSpeed)
{
    HD& hd = Car();
    hd.mSteeringLock = 0.3;
    hd.mMaxSteeringLock = 0.5;
    hd.mInvMaxSteeringLock = 2.0;
    struct Case
    {
        double speed;
        double ratioSpeed;
        double wantLock;
    };
    const Case cases[] = {
        {0.0, 25.0, 0.5},                   // the whole range at rest
        {12.5, 25.0, 0.4},                  // half-way
        {25.0, 25.0, 0.3},                  // the set lock from the ratio speed
        {40.0, 25.0, 0.3}, {0.0, 0.0, 0.3}, // 0 turns it off
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        gPlrFile.DRIVEAIDS_steer_ratio_speed.Set(static_cast<float>(c.ratioSpeed));
        Move(0.0, -c.speed);
        ControlsStep();
        EXPECT_NEAR(c.wantLock * 2.0, hd.mSteeringLockRatio, 1e-9);
    }
    EXPECT_EQ(0u, mBoxes.Count());
}

// The speed-sensitive factor at full sensitivity (0.95).
double SpeedFactor(double speed)
{
    // The cosine brings the factor smoothly from 1 at rest through 0.525 at 32 m/s to 0.05 at 64
    // m/s, where it meets the constant without a jump.
    return speed < 64.0 ? 1.0 - 0.95 * (1.0 - std::cos(speed * std::numbers::pi / 64.0)) * 0.5 : 0.05;
}

TEST_F(DriverControls, SpeedSensitiveSteeringAndOppositeLock)
{
    HD& hd = Car();
    // With the set lock equal to the widest, there is nothing for low speed to widen, so only the
    // speed factor and the slide decide the results.
    hd.mSteeringLock = hd.mMaxSteeringLock = 0.5;
    hd.mInvMaxSteeringLock = 2.0;
    hd.mSpeedSensitiveSteering = 0.95;
    struct Case
    {
        const char* name;
        bool oppositeLock;
        float steering;
        double vx, vz; // body frame: x left, forward is -z
        double wantSteer;
    };
    // Sliding to the right at 10 m/s across 30 forward: the slip, in steering units, is above
    // the speed factor there.
    const double slip = std::atan2(10.0, 30.0) / 0.5;
    // At this speed, about 31.6 m/s, the speed factor is about 0.53 and the slip about 0.64, so
    // the cases can tell which of the two limited the steering.
    const double v1030 = std::sqrt(1000.0);
    const Case cases[] = {
        {"full sensitivity at 64 m/s", false, 1.0f, 0.0, -64.0, 0.05},
        {"and beyond", false, -1.0f, 0.0, -90.0, -0.05},
        {"none at rest", false, 1.0f, 0.0, 0.0, 1.0},
        {"into the slide", true, 1.0f, -10.0, -30.0, slip},
        {"into a wide slide, up to the input", true, 0.75f, -20.0, -20.0, 0.75},
        {"against the slide", true, -1.0f, -10.0, -30.0, -SpeedFactor(v1030)},
        {"without the aid", false, 1.0f, -10.0, -30.0, SpeedFactor(v1030)},
        {"backwards", true, 1.0f, 10.0, 30.0, SpeedFactor(v1030)},
        {"below 3 m/s", true, 0.5f, -2.0, -2.0, 0.5 * SpeedFactor(std::sqrt(8.0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hd.mAidLevel[AID_OPPOSITE_LOCK] = c.oppositeLock ? 1 : 0;
        Drive(c.steering, 0.0f, 0.0f);
        Move(c.vx, c.vz);
        ControlsStep();
        EXPECT_NEAR(c.wantSteer, hd.mSteer, 1e-9);
        EXPECT_LE(std::fabs(hd.mSteer), std::fabs(c.steering) + 1e-12);
    }
}

// The forced levels go into the step's own copy, while the levels chosen for the car stay as they
// were. That is why leaving the pit lane restores them in the next step. The driver's 0.75 brake
// is overridden in the lane and counts again afterwards without a new Drive call.
TEST_F(DriverControls, AutopitForcesTheAidsInThePitsAndGivesThemBack)
{
    HD& hd = Car();
    hd.mAidLevel[AID_AUTOPIT] = 1;
    Drive(0.25f, 0.0f, 0.75f);
    mSlot->mVehicle.mPitModel.mInPitLane = 1;
    ControlsStep();
    const uint8_t forced[HD::kNumAids] = {2, 2, 2, 3, 1, 0, 0, 3, 2, 2, 1};
    for (int32_t aid = 0; aid < HD::kNumAids; ++aid)
        EXPECT_EQ(forced[aid], hd.mStepAidLevel[aid]) << aid;
    EXPECT_TRUE(hd.mPitLimiter);
    EXPECT_DOUBLE_EQ(1.0, hd.mDriverThrottle);
    EXPECT_DOUBLE_EQ(0.0, hd.mDriverBrake);
    for (int32_t aid = 0; aid < HD::kNumAids; ++aid)
        EXPECT_EQ(aid == AID_AUTOPIT ? 1 : 0, hd.mAidLevel[aid]) << aid;

    mSlot->mVehicle.mPitModel.mInPitLane = 0;
    ControlsStep();
    for (int32_t aid = 0; aid < HD::kNumAids; ++aid)
        EXPECT_EQ(hd.mAidLevel[aid], hd.mStepAidLevel[aid]) << aid;
    EXPECT_DOUBLE_EQ(0.75, hd.mDriverBrake);
}

TEST_F(DriverControls, AutomaticReverseSwapsThePedalsInReverse)
{
    HD& hd = Car();
    gPlrFile.DRIVEAIDS_auto_reverse.Set(1);
    hd.mAidLevel[AID_SHIFT_MODE] = 4; // behaves as 3
    hd.SelectGear(-1, HD::SHIFT_DIRECT);
    hd.mGear = -1;
    hd.mShiftDirection = 0;
    Drive(0.0f, 0.25f, 0.5f);
    ControlsStep();
    EXPECT_DOUBLE_EQ(0.5, hd.mDriverThrottle);
    EXPECT_DOUBLE_EQ(0.25, hd.mDriverBrake);
}

TEST_F(DriverControls, TheMouseWheelShiftsWithMouseGears)
{
    HD& hd = Car();
    gPlrFile.CONTROL_mouse_gears.Set(true);
    // Stays held to the end: if it were read, the request would not drop in the second step and
    // the third could not bring second gear.
    Hold(CF_SHIFT_UP, true); // not read with mouse gears
    // Two wheel messages before one step make one request, so the car goes to first, not second.
    qorv::gHWInput.mMouse.OnMouseMessage(0, 0, 3, 1);
    qorv::gHWInput.mMouse.OnMouseMessage(0, 0, 3, 1);
    ControlsStep();
    EXPECT_EQ(1, hd.mSelectedGear);
    ControlsStep(); // the delta was taken: no request, and the edge resets
    qorv::gHWInput.mMouse.OnMouseMessage(0, 0, 3, 1);
    ControlsStep();
    EXPECT_EQ(2, hd.mSelectedGear);
    EXPECT_EQ(0, qorv::gHWInput.mMouse.TakeWheelDelta());
}

TEST_F(DriverControls, TheSteeringMovesTheRackEnds)
{
    HD& hd = Car();
    hd.mSteeringLock = 0.25;
    hd.mMaxSteeringLock = 0.5;
    hd.mInvMaxSteeringLock = 2.0;
    Move(0.0, -30.0); // above the ratio speed: half the rack's travel at full input
    Drive(1.0f, 0.0f, 0.0f);
    ControlsStep();
    // Set lock over widest lock is 0.25 x 2.0 = 0.5, so full input moves each arm's end by half
    // its full travel from rest.
    for (const qorv::SteeringArm& arm : hd.mSteeringArm)
        EXPECT_NEAR(arm.mRestX + 0.5 * arm.mFullLockTravel, arm.mEnd->mOffset.x, 1e-12);
}

// Finite values are clamped to the nearest end of the range, but infinities count as zero like
// not-a-number: a steering input of 5 gives 1, an infinite one gives 0.
TEST_F(DriverControls, InputsAreHeldToTheirRangesAndNotANumberCountsAsZero)
{
    const float nan = std::nanf("");
    const float inf = HUGE_VALF;
    struct Case
    {
        const char* name;
        float steering, throttle, brake, clutch;
        double wantSteering, wantThrottle, wantBrake, wantClutch;
    };
    const Case cases[] = {
        {"in range", -0.5f, 0.25f, 0.75f, 0.5f, -0.5, 0.25, 0.75, 0.5},
        {"beyond full", 5.0f, 3.0f, 2.0f, 7.0f, 1.0, 1.0, 1.0, 1.0},
        {"below rest", -5.0f, -1.0f, -2.0f, -0.5f, -1.0, 0.0, 0.0, 0.0},
        {"not a number", nan, nan, nan, nan, 0.0, 0.0, 0.0, 0.0},
        {"infinite", inf, -inf, inf, -inf, 0.0, 0.0, 0.0, 0.0},
    };
    HD& hd = Car();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drive(c.steering, c.throttle, c.brake, c.clutch);
        ControlsStep();
        EXPECT_EQ(c.wantSteering, hd.mDriverSteer);
        EXPECT_EQ(c.wantThrottle, hd.mDriverThrottle);
        EXPECT_EQ(c.wantBrake, hd.mDriverBrake);
        EXPECT_EQ(c.wantClutch, hd.mDriverClutch);
        EXPECT_EQ(c.wantThrottle, hd.mThrottlePedal);
    }
}

// With d = 0.001 x 500 = 0.5, the throttle opens to d / (1 + d), a third. Only the engine's
// throttle moves; the driver's own value stays at zero.
TEST_F(DriverControls, TheEngineBrakingMapOpensAClosedThrottle)
{
    HD& hd = Car();
    hd.mEngineBrakingMap = 0.001;
    hd.mEngineSpeed = 500.0; // d = 0.5
    hd.mIdleSpeed[0] = hd.mIdleSpeed[1] = 0.0;
    hd.mIgnition = true;
    Drive(0.0f, 0.0f, 0.0f);
    ControlsStep();
    EXPECT_NEAR(0.5 / 1.5, hd.mThrottle, 1e-12);
    EXPECT_DOUBLE_EQ(0.0, hd.mDriverThrottle);
}

} // namespace
