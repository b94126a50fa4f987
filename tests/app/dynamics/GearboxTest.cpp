/*
 * Drives the car's gearbox from the choice of a gear to the end of the shift. Some tests go
 * through held controls and ControlsStep, others call SelectGear, AutomaticShifting or
 * UpdateGearbox directly on the shared car. An accepted selection puts the box in neutral and
 * starts mShiftTimer; once that has run below zero the new gear goes in, and the shift is over
 * when mShiftDirection is back at 0. Tests set speeds, timer and pedals by hand to reach one
 * moment of that course without simulating the rest.
 */
#include "ControlsCar.h"

#include <gtest/gtest.h>

namespace
{

using qorv::AID_SHIFT_MODE;
using qorv::CF_NEUTRAL;
using qorv::CF_SHIFT_DOWN;
using qorv::CF_SHIFT_UP;
using qorv::gPlrFile;
using qorv::W_MAX;

// Engage leaves mLastShiftKind and mLastShiftTime as they were. Tests of automatic shifting
// therefore set the kind themselves, since a recent manual shift would hold the automatic one off.
class Gearbox : public test::ControlsCar
{
protected:
    // The gear engaged, with no shift running.
    static void Engage(int32_t gear)
    {
        HD& hd = Car();
        hd.mGear = hd.mSelectedGear = gear;
        hd.mShiftDirection = 0;
        hd.mShiftTimer = 0.0;
    }

    // Wheels turning so that the engine matches them at speed in gear (rear drive).
    static void WheelsFor(double engineSpeed, int32_t gear)
    {
        HD& hd = Car();
        // Reverse takes its ratio from entry 0, as -1 cannot index the array. The minus sign means
        // that -spin x ratio gives the engine speed back: with a ratio of 10, a speed of 600 needs
        // a spin of -60.
        const double spin = -engineSpeed / hd.mGearRatio[gear == -1 ? 0 : gear];
        for (qorv::HDWheel& wheel : hd.mWheel)
            wheel.mSpin = spin;
    }
};

// The second call differs from the first in kind and comes a second later, so a timer, time or
// kind written again would show.
TEST_F(Gearbox, SelectingTheCurrentGearDoesNothing)
{
    HD& hd = Car();
    hd.SelectGear(2, HD::SHIFT_SEQUENTIAL);
    // Clears the requests made by the first selection, so that the loop below sees those of the
    // second alone.
    mSlot->mVehicle.mSound.StopAllSounds();
    const double timer = hd.mShiftTimer;
    const double time = hd.mLastShiftTime;
    hd.mSimTime += 1.0;
    hd.SelectGear(2, HD::SHIFT_AUTOMATIC);
    for (int32_t t = qorv::VS_SHIFT_UP_1; t <= qorv::VS_SHIFT_DOWN_3; ++t)
        EXPECT_EQ(0, Sound().GetRequest(t).mRequested) << t;
    EXPECT_EQ(timer, hd.mShiftTimer);
    EXPECT_EQ(time, hd.mLastShiftTime);
    EXPECT_EQ(HD::SHIFT_MANUAL_UP, hd.mLastShiftKind);
}

// Calls SelectGear directly, so the table shows what one call leaves behind before any step runs:
// upshifts start a timer of 0.1, downshifts and the change to neutral one of 0.05.
TEST_F(Gearbox, SelectionsByDirectionKindAndRange)
{
    HD& hd = Car();
    struct Case
    {
        const char* name;
        int32_t from;
        int32_t to;
        int32_t kind;
        int32_t wantSelected;
        int32_t wantDirection;
        double wantTimer;
        bool wantUpSound;
        int32_t wantKind; // mLastShiftKind after; starts at SHIFT_MANUAL_UP
    };
    const Case cases[] = {
        {"reverse from neutral is an upshift", 0, -1, HD::SHIFT_SEQUENTIAL, -1, 1, 0.1, true,
         HD::SHIFT_MANUAL_UP},
        {"neutral is a downshift without a phase", 3, 0, HD::SHIFT_SEQUENTIAL, 0, 0, 0.05, false,
         HD::SHIFT_MANUAL_DOWN},
        {"automatic up", 2, 3, HD::SHIFT_AUTOMATIC, 3, 1, 0.1, true, HD::SHIFT_AUTO_UP},
        {"automatic down", 3, 2, HD::SHIFT_AUTOMATIC, 2, -1, 0.05, false, HD::SHIFT_AUTO_DOWN},
        {"direct keeps the kind", 1, 4, HD::SHIFT_DIRECT, 4, 1, 0.1, true, HD::SHIFT_MANUAL_UP},
        {"above the box is refused", 2, 6, HD::SHIFT_AUTOMATIC, 2, 0, 0.0, false, HD::SHIFT_MANUAL_UP},
        {"below reverse is refused", 2, -2, HD::SHIFT_AUTOMATIC, 2, 0, 0.0, false, HD::SHIFT_MANUAL_UP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engage(c.from);
        // A known starting kind lets the table show whether the call wrote it: the direct and
        // refused rows expect it unchanged.
        hd.mLastShiftKind = HD::SHIFT_MANUAL_UP;
        mSlot->mVehicle.mSound.StopAllSounds();
        mBoxes.Clear();
        EXPECT_EQ(c.kind, hd.SelectGear(c.to, c.kind));
        EXPECT_EQ(c.wantSelected, hd.mSelectedGear);
        EXPECT_EQ(c.wantDirection, hd.mShiftDirection);
        EXPECT_DOUBLE_EQ(c.wantTimer, hd.mShiftTimer);
        EXPECT_EQ(c.wantKind, hd.mLastShiftKind);
        // Each accepted row ends in a gear other than its first, so an unchanged selection
        // identifies a refusal. A refusal keeps the gear engaged and raises one message box, while
        // an accepted shift drops mGear to 0 at once.
        const bool refused = c.wantSelected == c.from;
        EXPECT_EQ(refused ? c.from : 0, hd.mGear);
        EXPECT_EQ(refused ? 1u : 0u, mBoxes.Count());
        bool up = false;
        bool down = false;
        for (int32_t i = 0; i < 3; ++i)
        {
            // There are three sounds for each direction and any one of them will do, so the
            // requests are joined with "or".
            up = up || Sound().GetRequest(qorv::VS_SHIFT_UP_1 + i).mRequested != 0;
            down = down || Sound().GetRequest(qorv::VS_SHIFT_DOWN_1 + i).mRequested != 0;
        }
        EXPECT_EQ(c.wantUpSound, up);
        EXPECT_EQ(!refused && !c.wantUpSound, down);
    }
}

// Without a neutral control the presses walk through neutral into reverse and back: 1, 0, -1, then
// 0, 1, 2. With one bound, shift down stops at first, and the three upshifts go on from there to
// 4.
TEST_F(Gearbox, SequentialShiftsWithAndWithoutANeutralControl)
{
    HD& hd = Car();
    struct Case
    {
        bool neutralBound;
        int32_t wantDown[3]; // from first: three presses of shift down
        int32_t wantUp[3];   // then three presses of shift up
    };
    const Case cases[] = {
        {false, {0, -1, -1}, {0, 1, 2}},
        {true, {1, 1, 1}, {2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.neutralBound);
        test::ReleaseInput();
        if (c.neutralBound)
            Bind(CF_NEUTRAL, 49);
        Engage(1);
        for (int32_t i = 0; i < 3; ++i)
        {
            // One press is a step with the button held and a step with it released; without the
            // release the next press would not be a new one.
            Hold(CF_SHIFT_DOWN, true);
            ControlsStep();
            Hold(CF_SHIFT_DOWN, false);
            ControlsStep();
            EXPECT_EQ(c.wantDown[i], hd.mSelectedGear) << i;
        }
        for (int32_t i = 0; i < 3; ++i)
        {
            Hold(CF_SHIFT_UP, true);
            ControlsStep();
            Hold(CF_SHIFT_UP, false);
            ControlsStep();
            EXPECT_EQ(c.wantUp[i], hd.mSelectedGear) << i;
        }
    }
    // With a bound neutral, reverse is reached from neutral only and left by the control.
    Engage(0);
    // The neutral control is still bound from the last row of the table, so these steps depend on
    // that row coming last.
    Hold(CF_SHIFT_DOWN, true);
    ControlsStep();
    EXPECT_EQ(-1, hd.mSelectedGear);
    Hold(CF_SHIFT_DOWN, false);
    Hold(CF_SHIFT_UP, true);
    ControlsStep();
    EXPECT_EQ(-1, hd.mSelectedGear);
    Hold(CF_NEUTRAL, true);
    ControlsStep();
    EXPECT_EQ(0, hd.mSelectedGear);
    EXPECT_EQ(0, hd.mLastGearRequest);
}

// A gear request acts when it changes, not for as long as it is held.
TEST_F(Gearbox, DirectGearRequestsActOnceAndRefuseGearsTheBoxLacks)
{
    HD& hd = Car();
    Drive(0.0f, 0.0f, 0.0f, 0.0f, 3);
    ControlsStep();
    EXPECT_EQ(3, hd.mSelectedGear);
    // Finishes the shift to third by hand while the request for 3 stays held.
    Engage(3);
    Hold(CF_SHIFT_DOWN, true); // the held button stays the request: the sequential one acts
    ControlsStep();
    EXPECT_EQ(2, hd.mSelectedGear);
    Drive(0.0f, 0.0f, 0.0f, 0.0f, 7); // a five-gear box
    ControlsStep();
    EXPECT_EQ(2, hd.mSelectedGear);
    // The refused request is remembered as well, so holding it does not ask again on each step.
    EXPECT_EQ(7, hd.mLastGearRequest);
}

TEST_F(Gearbox, ShiftMode4ShiftsLike3)
{
    HD& hd = Car();
    for (int32_t mode : {3, 4})
    {
        SCOPED_TRACE(mode);
        hd.mAidLevel[AID_SHIFT_MODE] = static_cast<uint8_t>(mode);
        Engage(2);
        hd.mLastShiftKind = HD::SHIFT_AUTO_UP;
        // Equal engine and input speeds mean no clutch slip, which would otherwise block the
        // upshift. 750 is fast enough to leave second, and 250 below is slow enough to leave
        // third.
        hd.mEngineSpeed = hd.mGearboxInputSpeed = 750.0;
        ControlsStep();
        EXPECT_EQ(3, hd.mSelectedGear);
        Engage(3);
        hd.mEngineSpeed = hd.mGearboxInputSpeed = 250.0;
        ControlsStep();
        EXPECT_EQ(2, hd.mSelectedGear);
    }
}

// The slip must stay below 1 in either direction, and the adhesion of each driven wheel must be
// above mAutoUpshiftGrip; at exactly 0.63 the shift is refused. Drive types 0, 1 and 2 stand for
// rear, four-wheel and front drive.
TEST_F(Gearbox, NoAutomaticUpshiftWhileTheClutchSlipsOrAWheelLosesGrip)
{
    HD& hd = Car();
    hd.mAidLevel[AID_SHIFT_MODE] = 3;
    hd.mAutoUpshiftGrip = 0.63;
    struct Case
    {
        const char* name;
        int32_t driveType;
        double slip;
        int32_t lowWheel;
        double adhesion;
        bool wantShift;
    };
    const Case cases[] = {
        {"grip and no slip", 0, 0.99, -1, 1.0, true},
        {"slipping by 1", 0, 1.0, -1, 1.0, false},
        {"slipping the other way", 0, -1.5, -1, 1.0, false},
        {"a rear wheel at the threshold", 0, 0.0, qorv::W_RR, 0.63, false},
        {"a front wheel of a rear-driven car", 0, 0.0, qorv::W_FL, 0.1, true},
        {"a front wheel of a four-wheel-driven car", 1, 0.0, qorv::W_FL, 0.1, false},
        {"a rear wheel of a front-driven car", 2, 0.0, qorv::W_RL, 0.1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engage(2);
        hd.mLastShiftKind = HD::SHIFT_AUTO_UP;
        hd.mDriveType = c.driveType;
        // A lowWheel of -1 matches no wheel, which leaves all of them at full grip.
        for (int32_t w = 0; w < W_MAX; ++w)
            hd.mWheel[w].mAdhesion = w == c.lowWheel ? c.adhesion : 1.0;
        hd.mEngineSpeed = 750.0;
        // The slip is the engine speed minus the input speed: 750 - 749 gives the 1.0 that already
        // blocks the shift.
        hd.mGearboxInputSpeed = 750.0 - c.slip;
        hd.AutomaticShifting(3, 0);
        EXPECT_EQ(c.wantShift ? 3 : 2, hd.mSelectedGear);
    }
    // From here on speed, slip and grip all allow the upshift, so each call is stopped by the one
    // condition changed before it or passed to it.
    Engage(2);
    hd.mDriveType = 0;
    for (qorv::HDWheel& wheel : hd.mWheel)
        wheel.mAdhesion = 1.0;
    hd.mEngineSpeed = hd.mGearboxInputSpeed = 750.0;
    hd.mLaunchState = HD::LAUNCH_ARMED;
    hd.AutomaticShifting(3, 0);
    EXPECT_EQ(2, hd.mSelectedGear);
    hd.mLaunchState = HD::LAUNCH_OFF;
    hd.AutomaticShifting(2, 0); // downshifts only
    EXPECT_EQ(2, hd.mSelectedGear);
    hd.AutomaticShifting(3, 1); // a manual request pending
    EXPECT_EQ(2, hd.mSelectedGear);
}

// The hold runs on simulated time from the last manual shift: 0.5 s after it the upshift is still
// refused, 0.7 s after it is allowed.
TEST_F(Gearbox, AManualShiftHoldsTheAutomaticOneOff)
{
    HD& hd = Car();
    Engage(2);
    hd.mLastShiftKind = HD::SHIFT_MANUAL_DOWN;
    hd.mLastShiftTime = hd.mSimTime - 0.5;
    hd.mEngineSpeed = hd.mGearboxInputSpeed = 750.0;
    hd.AutomaticShifting(3, 0);
    EXPECT_EQ(2, hd.mSelectedGear);
    hd.mLastShiftTime = hd.mSimTime - 0.7;
    hd.AutomaticShifting(3, 0);
    EXPECT_EQ(3, hd.mSelectedGear);
}

TEST_F(Gearbox, FirstDropsToNeutralAndNeutralTakesFirst)
{
    HD& hd = Car();
    Engage(1);
    hd.mLastShiftKind = HD::SHIFT_AUTO_DOWN;
    hd.mEngineSpeed = 100.0; // below the high idle speed
    hd.mDriverThrottle = 0.1;
    hd.AutomaticShifting(3, 0);
    EXPECT_EQ(0, hd.mSelectedGear);
    // Completes the drop to neutral by hand, so that a running shift is not what keeps the next
    // calls from choosing first.
    hd.mShiftDirection = 0;
    hd.mGear = 0;
    hd.AutomaticShifting(3, 0); // the pedal is below 0.2
    EXPECT_EQ(0, hd.mSelectedGear);
    hd.mDriverThrottle = 0.2;
    hd.AutomaticShifting(3, 0); // the engine is below its high idle speed
    EXPECT_EQ(0, hd.mSelectedGear);
    // The high idle speed lies between the 100 used so far and this 130, and a pedal at exactly
    // 0.2 is enough.
    hd.mEngineSpeed = 130.0;
    hd.AutomaticShifting(2, 0); // not in the downshift-only mode
    EXPECT_EQ(0, hd.mSelectedGear);
    hd.AutomaticShifting(1, 0);
    EXPECT_EQ(1, hd.mSelectedGear);
}

TEST_F(Gearbox, AutomaticReverseIntegratesThePedals)
{
    HD& hd = Car();
    gPlrFile.DRIVEAIDS_auto_reverse.Set(1);
    hd.mAidLevel[AID_SHIFT_MODE] = 3;
    hd.mLastShiftKind = HD::SHIFT_AUTO_DOWN;
    Engage(0);
    // The brake held at rest: reverse once brake x time passes 1.0 (0.5 x 2 s).
    Drive(0.0f, 0.0f, 0.5f);
    // Half brake adds 0.5 per second, so the limit of 1.0 is reached after 2 s; the step count
    // follows from the car's own step time.
    const int32_t steps = static_cast<int32_t>(2.0 / hd.mStepTime);
    int32_t taken = 0;
    // The limit of ten extra steps ends the loop if reverse never comes, and the checks below then
    // fail.
    while (hd.mSelectedGear == 0 && taken < steps + 10)
    {
        ControlsStep();
        ++taken;
    }
    EXPECT_EQ(-1, hd.mSelectedGear);
    EXPECT_NEAR(steps, taken, 2);
    EXPECT_FLOAT_EQ(0.0f, hd.mAutoReverseTimer);

    // Releasing restarts the integral.
    Engage(-1);
    hd.mLastShiftKind = HD::SHIFT_AUTO_UP;
    // Full throttle for a quarter of the steps is 0.5 s, half of what leaving reverse takes.
    Drive(0.0f, 1.0f, 0.0f);
    for (int32_t i = 0; i < steps / 4; ++i)
        ControlsStep();
    Drive(0.0f, 0.0f, 0.0f);
    ControlsStep();
    EXPECT_FLOAT_EQ(0.0f, hd.mAutoReverseTimer);
    EXPECT_EQ(-1, hd.mSelectedGear);
    // The throttle pedal held in reverse for 1 s: neutral, and on the next step first when the
    // engine is above its high idle speed.
    Drive(0.0f, 1.0f, 0.0f);
    taken = 0;
    while (hd.mSelectedGear == -1 && taken < steps)
    {
        ControlsStep();
        ++taken;
    }
    EXPECT_EQ(0, hd.mSelectedGear);
    // The full second is needed again. Had the earlier 0.5 s been kept, neutral would have come
    // after about a quarter of the steps.
    EXPECT_NEAR(steps / 2, taken, 2);
    hd.mEngineSpeed = 130.0;
    hd.mGearboxInputSpeed = 130.0;
    ControlsStep();
    EXPECT_EQ(1, hd.mSelectedGear);
}

TEST_F(Gearbox, TheSemiAutomaticShiftLiftsThenRampsItsClutch)
{
    HD& hd = Car();
    hd.mSemiAutomatic = true;
    hd.mUpshiftLiftThrottle = 0.3;
    Engage(2);
    WheelsFor(600.0, 3); // the engine must fall to 600 in third
    hd.SelectGear(3, HD::SHIFT_SEQUENTIAL);
    // At 700 the engine is still above the 600 that third asks for, so matching speeds cannot end
    // the shift early.
    hd.mEngineSpeed = hd.mGearboxInputSpeed = 700.0;
    // During the delay: neutral, throttle held down to the lift.
    hd.mThrottle = 1.0;
    hd.UpdateGearbox(0, 0);
    EXPECT_EQ(0, hd.mGear);
    EXPECT_DOUBLE_EQ(0.3, hd.mThrottle);
    EXPECT_DOUBLE_EQ(0.0, hd.mShiftClutch);
    // After the delay: in gear, the shift clutch ramps from 1 to 0 over the clutch time.
    hd.mShiftTimer = -0.025 + hd.mStepTime;
    hd.mThrottle = 1.0;
    hd.UpdateGearbox(0, 0);
    EXPECT_EQ(3, hd.mGear);
    EXPECT_NEAR(0.75, hd.mShiftClutch, 1e-12);
    EXPECT_EQ(1, hd.mShiftDirection);
    // Past the ramp the shift ends when the clutch side matches the wheels.
    hd.mShiftTimer = -0.2;
    // Reverses the sum in WheelsFor and gives 600. The test leaves mEngineSpeed at 700, so it is
    // the clutch side that has to match.
    hd.mGearboxInputSpeed = -hd.mWheel[qorv::W_RL].mSpin * hd.mGearRatio[3];
    hd.UpdateGearbox(0, 0);
    EXPECT_EQ(0, hd.mShiftDirection);
}

TEST_F(Gearbox, TheAutomaticClutchRampsADownshiftAndBlips)
{
    HD& hd = Car();
    hd.mDownshiftBlipThrottle = 0.4;
    Engage(3);
    WheelsFor(500.0, 2);
    hd.SelectGear(2, HD::SHIFT_AUTOMATIC);
    hd.mEngineSpeed = 400.0;
    // After the step is taken off, the timer stands at -0.05, halfway through the ramp, hence the
    // clutch of 0.5. The throttle is raised from 0 to the blip value in the same call.
    hd.mShiftTimer = -0.05 + hd.mStepTime;
    hd.mThrottle = 0.0;
    hd.mClutch = 0.0;
    hd.UpdateGearbox(3, 1);
    EXPECT_DOUBLE_EQ(0.4, hd.mThrottle);
    EXPECT_NEAR(0.5, hd.mClutch, 1e-12);
    // Without the aid's own mode or the blip bit the throttle is the driver's.
    hd.mAutoClutchMode = 0;
    hd.mThrottle = 0.0;
    hd.UpdateGearbox(1, 1);
    EXPECT_DOUBLE_EQ(0.0, hd.mThrottle);
    hd.mShiftTimer = -0.2;
    hd.UpdateGearbox(1, 1);
    EXPECT_EQ(0, hd.mShiftDirection);
    EXPECT_EQ(2, hd.mGear);
}

// With neither clutch aid in use, time alone does not end the shift: a second past the delay,
// second gear is in but the shift still runs, as the engine turns at 500 against the 300 the
// wheels ask for.
TEST_F(Gearbox, AConventionalShiftEndsWhenTheEngineMatches)
{
    HD& hd = Car();
    Engage(1);
    WheelsFor(300.0, 2);
    hd.SelectGear(2, HD::SHIFT_SEQUENTIAL);
    hd.mEngineSpeed = 500.0;
    hd.mShiftTimer = -1.0;
    hd.UpdateGearbox(0, 0);
    EXPECT_EQ(2, hd.mGear);
    EXPECT_EQ(1, hd.mShiftDirection);
    hd.mEngineSpeed = -hd.mWheel[qorv::W_RL].mSpin * hd.mGearRatio[2];
    hd.UpdateGearbox(0, 0);
    EXPECT_EQ(0, hd.mShiftDirection);
}

} // namespace
