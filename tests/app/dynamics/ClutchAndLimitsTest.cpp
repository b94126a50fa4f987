/*
 * Exercises the rules that set a car's clutch, throttle and brake within one controls step, from
 * the automatic clutch and launch control to the limiters, the idle governor and the starter. Most
 * tests write inputs straight into the global car's fields, call one method such as UpdateClutch,
 * LaunchTransitions or ApplyEngineLimits, and read the answer from the same fields. Clutch and
 * throttle are overwritten in place, so they must be set again before a call that depends on them.
 * A clutch of 1 is out and 0 is engaged. The idle speeds 80 and 120 and the rev limit 800 come
 * from the ControlsCar fixture.
 */
#include "ControlsCar.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/shell/Options.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using qorv::AID_AUTO_CLUTCH;
using qorv::AID_SHIFT_MODE;
using qorv::AID_TRACTION_CONTROL;
using qorv::CF_STARTER;

class ClutchAndLimits : public test::ControlsCar
{
protected:
    // Sets the actual and the selected gear together and clears the shift direction, so the car is
    // settled in gear with no shift under way. Being static, it can also be called from the
    // captureless lambdas in the case tables.
    static void Engage(int32_t gear)
    {
        HD& hd = Car();
        hd.mGear = hd.mSelectedGear = gear;
        hd.mShiftDirection = 0;
    }
};

TEST_F(ClutchAndLimits, TheAutomaticClutchFloor)
{
    HD& hd = Car();
    hd.mStepAidLevel[AID_AUTO_CLUTCH] = 1;
    // The share of this range the engine has reached scales the engage step. At 480 it is (480 -
    // 80) / 800 = 0.5, so one call lets the clutch in by 0.5 * 0.01 = 0.005.
    hd.mRevLimitHigh = 880.0; // rev range 800 above the low idle speed
    hd.mClutchEngageStep = 0.01;
    struct Case
    {
        const char* name;
        int32_t gear;
        double engine;
        double input; // gearbox input speed
        double driverClutch;
        double pedal; // throttle
        double previous;
        double want;
    };
    // Between the idle speeds the floor is the larger of 1 - pedal and the idle share (120 -
    // engine) / 40. At 110 with pedal 0.25 these are 0.75 and 0.25; at 90 with full pedal they are
    // 0 and 0.75. In the floor case the gradual step alone would give 0.7501 - 0.000375, just
    // under 0.75, so the floor decides. Gradual engagement applies in first and reverse while
    // engine and input speeds differ; second gear engages at once.
    const Case cases[] = {
        {"neutral is out", 0, 500.0, 0.0, 0.0, 1.0, 0.0, 1.0},
        {"below the low idle", 1, 70.0, 0.0, 0.0, 1.0, 0.0, 1.0},
        {"from the high idle the driver's", 1, 120.0, 130.0, 0.25, 1.0, 0.0, 0.25},
        {"between: at least 1 - pedal", 1, 110.0, 0.0, 0.0, 0.25, 0.0, 0.75},
        {"between: at least the idle share", 1, 90.0, 0.0, 0.0, 1.0, 0.0, 0.75},
        {"let out gradually", 1, 480.0, 100.0, 0.0, 1.0, 0.5, 0.5 - 0.5 * 0.01},
        {"never below the floor", 1, 110.0, 0.0, 0.0, 0.25, 0.7501, 0.75},
        {"at once when not slipping", 1, 480.0, 480.0, 0.0, 1.0, 0.5, 0.0},
        {"at once in second", 2, 480.0, 100.0, 0.0, 1.0, 0.5, 0.0},
        {"gradually in reverse", -1, 480.0, 100.0, 0.0, 1.0, 0.5, 0.495},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engage(c.gear);
        hd.mEngineSpeed = c.engine;
        hd.mGearboxInputSpeed = c.input;
        // mClutch is both input and output: it goes in as the driver's clutch and comes back as
        // the clutch to use, so it is written anew for each case.
        hd.mClutch = c.driverClutch;
        hd.mDriverThrottle = c.pedal;
        hd.mPrevClutch = c.previous;
        hd.UpdateClutch();
        EXPECT_NEAR(c.want, hd.mClutch, 1e-12);
    }
}

TEST_F(ClutchAndLimits, LaunchControlArmsActivatesAndEnds)
{
    HD& hd = Car();
    // The two speeds are the ends of the launch window. Inside it the throttle falls linearly, so
    // at 350 it becomes (400 - 350) / (400 - 300) = 0.5.
    hd.mLaunchSpeed[0] = 300.0;
    hd.mLaunchSpeed[1] = 400.0;
    hd.mLaunchState = HD::LAUNCH_ARMED;
    Engage(1);
    hd.mEngineSpeed = 350.0;
    hd.mGearboxInputSpeed = 350.0;
    hd.mThrottle = 1.0;
    hd.UpdateClutch();
    EXPECT_DOUBLE_EQ(1.0, hd.mClutch);
    EXPECT_DOUBLE_EQ(0.5, hd.mThrottle);

    int32_t request = 1;
    // The index is noted first because the launch takes two draws from the shared random table,
    // which the check below counts.
    const int32_t index = gRandomTable.Index();
    hd.LaunchTransitions(request);
    EXPECT_EQ(HD::LAUNCH_ACTIVE, hd.mLaunchState);
    // Launching uses up the shift request, so the same request cannot also change gear.
    EXPECT_EQ(0, request);
    EXPECT_EQ(index + 2, gRandomTable.Index());
    EXPECT_NE(0, Sound().GetRequest(qorv::VS_LAUNCH_CONTROL_TOGGLE).mRequested);
    // The launch itself switches on the shift and traction aids for the step; nothing in this test
    // sets them.
    EXPECT_EQ(1, hd.mStepAidLevel[AID_SHIFT_MODE]);
    EXPECT_EQ(2, hd.mStepAidLevel[AID_TRACTION_CONTROL]);

    // Active: the clutch slips to what the rear tyres carry.
    for (qorv::HDWheel& wheel : hd.mWheel)
    {
        wheel.mMaxFriction = 4000.0;
        wheel.mRadius = 0.3;
        wheel.mPenetration = 0.01;
    }
    // An efficiency of 1 leaves the tyre torque unscaled in the expected value below. It is set
    // after LaunchTransitions, so the value in use here is the test's own.
    hd.mLaunchEfficiency = 1.0;
    hd.mClutchTorque = 1000.0;
    hd.mGearRatio[1] = 14.0;
    hd.mEngineSpeed = 390.0;
    hd.mGearboxInputSpeed = 100.0;
    hd.mThrottle = 1.0;
    hd.UpdateClutch();
    // Two rear tyres carry 4000 each at an effective radius of 0.3 - 0.01 = 0.29. Divided by the
    // first gear's ratio of 14 that is about 165.7 at the clutch, so of a clutch torque of 1000
    // about 0.166 is passed on and the clutch stands at about 0.834.
    EXPECT_NEAR(1.0 - 2.0 * 4000.0 * 0.29 / 14.0 / 1000.0, hd.mClutch, 1e-12);
    // The window still governs the throttle while the launch is active: (400 - 390) / 100 = 0.1.
    EXPECT_NEAR(0.1, hd.mThrottle, 1e-12);
    hd.mEngineSpeed = 70.0; // below the low idle speed: out
    hd.UpdateClutch();
    EXPECT_DOUBLE_EQ(1.0, hd.mClutch);

    request = 1;
    // Just under the 0.8 that launch control needs. Lifting ends the launch, and the shift request
    // is left for the ordinary shifting code.
    hd.mThrottle = 0.79;
    hd.LaunchTransitions(request);
    EXPECT_EQ(HD::LAUNCH_OFF, hd.mLaunchState);
    EXPECT_EQ(1, request);
}

TEST_F(ClutchAndLimits, ADriverStandingInFirstArmsLaunchControlWithTheThrottle)
{
    struct Case
    {
        const char* what;
        void (*change)(HD&);
        bool armed;
    };
    // Each entry after the first spoils exactly one condition of an otherwise ready car, so a
    // failure points at the condition that is no longer checked.
    const Case cases[] = {
        {"ready", [](HD&) {}, true},
        {"throttle below 0.8", [](HD& hd) { hd.mThrottle = 0.79; }, false},
        {"brake held", [](HD& hd) { hd.mDriverBrake = 0.2; }, false},
        {"rolling",
         [](HD& hd) {
             hd.mBody->mVel = {0.0, 0.0, -0.6};
         },
         false},
        {"second gear", [](HD&) { Engage(2); }, false},
        {"shifting", [](HD& hd) { hd.mShiftDirection = 1; }, false},
        {"manual clutch", [](HD& hd) { hd.mStepAidLevel[AID_AUTO_CLUTCH] = 0; }, false},
        {"no launch efficiency", [](HD& hd) { hd.mLaunchEfficiency = 0.0; }, false},
        {"stalled", [](HD& hd) { hd.mEngineSpeed = 50.0; }, false},
        {"pit limiter", [](HD& hd) { hd.mPitLimiter = true; }, false},
        {"crew's hold", [](HD& hd) { hd.mHoldBrake = HD::HB_PITSTOP; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HD& hd = Car();
        // The car is shared by the cases and a change outlives its case, so the fields the table
        // touches are put back to the ready state first.
        hd.mLaunchState = HD::LAUNCH_OFF;
        hd.mLaunchEfficiency = 0.9;
        hd.mPitLimiter = false;
        hd.mHoldBrake = HD::HB_NONE;
        // Cleared so that a shift aid of 1 afterwards can only come from arming.
        std::fill(hd.mStepAidLevel, hd.mStepAidLevel + HD::kNumAids, 0);
        hd.mStepAidLevel[AID_AUTO_CLUTCH] = 1;
        Engage(1);
        hd.mEngineSpeed = 300.0;
        hd.mBody->mVel = {};
        hd.mThrottle = 1.0;
        hd.mDriverBrake = 0.0;
        c.change(hd);
        int32_t request = 1;
        hd.LaunchTransitions(request);
        EXPECT_EQ(c.armed ? HD::LAUNCH_ARMED : HD::LAUNCH_OFF, hd.mLaunchState);
        EXPECT_EQ(c.armed ? 1 : 0, hd.mStepAidLevel[AID_SHIFT_MODE]);
        // Arming leaves the request alone; it is taken only by the later step that launches.
        EXPECT_EQ(1, request);
    }
    // Armed for one step: the clutch is out and the revs held in the launch window; the next
    // step launches.
    HD& hd = Car();
    // The last case left the crew's hold on the car, so it is taken off before the armed step is
    // tried.
    hd.mHoldBrake = HD::HB_NONE;
    hd.mLaunchState = HD::LAUNCH_ARMED;
    hd.mLaunchSpeed[0] = 300.0;
    hd.mLaunchSpeed[1] = 400.0;
    hd.mEngineSpeed = 350.0;
    hd.UpdateClutch();
    EXPECT_DOUBLE_EQ(1.0, hd.mClutch);
    EXPECT_DOUBLE_EQ(0.5, hd.mThrottle);
    // The window cut the throttle to 0.5 in place, so the driver's full pedal has to be written
    // again, as a new step would do.
    hd.mThrottle = 1.0;
    int32_t request = 1;
    hd.LaunchTransitions(request);
    EXPECT_EQ(HD::LAUNCH_ACTIVE, hd.mLaunchState);
    EXPECT_EQ(0, request);
}

TEST_F(ClutchAndLimits, AnEmptyLaunchWindowCutsWithoutDividingByZero)
{
    HD& hd = Car();
    // Both ends at 300 make the window's width zero, the divisor of the linear cut. The cut turns
    // into a switch instead: full throttle at 299, none at 301.
    hd.mLaunchSpeed[0] = hd.mLaunchSpeed[1] = 300.0;
    hd.mLaunchState = HD::LAUNCH_ARMED;
    for (double engine : {299.0, 301.0})
    {
        hd.mEngineSpeed = engine;
        hd.mThrottle = 1.0;
        hd.UpdateClutch();
        EXPECT_DOUBLE_EQ(engine < 300.0 ? 1.0 : 0.0, hd.mThrottle);
    }
}

TEST_F(ClutchAndLimits, TheBrakeHold)
{
    HD& hd = Car();
    // The start hold lasts while the car is in neutral. Selecting a gear clears it and leaves the
    // brake as the driver has it.
    hd.mHoldBrake = HD::HB_START;
    Engage(0);
    hd.mBrake = 0.0;
    hd.UpdateBrakeHold();
    EXPECT_DOUBLE_EQ(1.0, hd.mBrake);
    Engage(1);
    hd.mBrake = 0.0;
    hd.UpdateBrakeHold();
    EXPECT_DOUBLE_EQ(0.0, hd.mBrake);
    EXPECT_EQ(HD::HB_NONE, hd.mHoldBrake);
    // The car is still in first gear here: unlike the start hold, the pit stop hold is not ended
    // by a gear, and it also forces the clutch out.
    hd.mHoldBrake = HD::HB_PITSTOP;
    hd.mClutch = 0.0;
    hd.UpdateBrakeHold();
    EXPECT_DOUBLE_EQ(1.0, hd.mBrake);
    EXPECT_DOUBLE_EQ(1.0, hd.mClutch);
}

TEST_F(ClutchAndLimits, TheRevLimiterCutsForItsDuration)
{
    HD& hd = Car();
    hd.mStepTime = 1.0 / 256.0; // steps and cut lengths exact in binary
    hd.mRevCutTime = 4.0f / 256.0f;
    // A marker value, so that it shows whether a step wrote the record of the cut.
    hd.mThrottleCut = 0.125;
    Engage(3);
    hd.mEngineSpeed = 800.0;
    hd.mThrottle = 0.75;
    hd.ApplyEngineLimits();
    // The first step cuts the throttle but leaves the record of the cut as it was.
    EXPECT_DOUBLE_EQ(0.0, hd.mThrottle);
    EXPECT_DOUBLE_EQ(0.125, hd.mThrottleCut);
    EXPECT_FLOAT_EQ(4.0f / 256.0f, hd.mRevCutTimer);
    // Below the limit of 800, so the cuts counted from here come from the running timer alone.
    // Four follow the step that started it, and each records the 0.75 it took away.
    hd.mEngineSpeed = 790.0;
    int32_t cut = 0;
    for (int32_t step = 0; step < 8; ++step)
    {
        hd.mThrottle = 0.75;
        hd.ApplyEngineLimits();
        if (hd.mThrottle == 0.0)
        {
            ++cut;
            EXPECT_DOUBLE_EQ(0.75, hd.mThrottleCut);
        }
    }
    EXPECT_EQ(4, cut);
}

TEST_F(ClutchAndLimits, ThePitLimiterPulsesAtTheLimit)
{
    HD& hd = Car();
    hd.mStepTime = 1.0 / 256.0;
    hd.mLimiterCutTime = 4.0f / 256.0f;
    hd.mSpeedLimiter = false; // silent, but it cuts all the same
    hd.SetPitLimiter(true, false);
    Engage(2);
    hd.mEngineSpeed = 500.0;
    const double limit = qorv::gSteward.mPitSpeedLimit;
    struct Step
    {
        double speed;
        bool wantCut;
    };
    // At the limit: one step starts a cut of four steps' length, which cuts the next three.
    // A cut once started runs its length whatever the speed.
    const double below = limit - 0.1;
    // The step that starts a cut still passes the throttle, so the first cut comes one step after
    // the limit is reached. The sixth step finds the timer run out and, being at the limit again,
    // starts the second cut, which then runs on below the limit.
    const Step steps[] = {{below, false}, {limit, false}, {limit, true}, {limit, true}, {limit, true},
                          {limit, false}, {below, true},  {below, true}, {below, true}, {below, false}};
    int32_t i = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(i++);
        Move(0.0, -s.speed);
        hd.mThrottle = 1.0;
        hd.mThrottleCut = 0.0;
        hd.ApplyEngineLimits();
        EXPECT_DOUBLE_EQ(s.wantCut ? 0.0 : 1.0, hd.mThrottle);
        EXPECT_DOUBLE_EQ(s.wantCut ? 1.0 : 0.0, hd.mThrottleCut);
    }
    EXPECT_EQ(0, Sound().GetRequest(qorv::VS_SPEED_LIMITER_TOGGLE).mRequested);
    // In neutral the limiter does nothing.
    Engage(0);
    // A timer far longer than one step would cut the throttle at once if neutral did not switch
    // the limiter off.
    hd.mLimiterCutTimer = 1.0f;
    hd.mThrottle = 1.0;
    hd.ApplyEngineLimits();
    EXPECT_DOUBLE_EQ(1.0, hd.mThrottle);
}

TEST_F(ClutchAndLimits, TheIdleGovernorHoldsAFloor)
{
    HD& hd = Car();
    hd.mIdleThrottle = 0.2;
    // The floor is the whole 0.2 up to the low idle speed and fades to nothing at the high one: at
    // 100 it is 0.2 * (120 - 100) / 40 = 0.1.
    for (const auto& [engine, want] : {std::pair{60.0, 0.2}, std::pair{80.0, 0.2}, std::pair{100.0, 0.1},
                                       std::pair{120.0, 0.0}, std::pair{300.0, 0.0}})
    {
        hd.mEngineSpeed = engine;
        hd.mThrottle = 0.0;
        hd.ApplyEngineLimits();
        EXPECT_NEAR(want, hd.mThrottle, 1e-12) << engine;
    }
    // Equal idle speeds: the floor below them, none from them, no division.
    hd.mIdleSpeed[1] = hd.mIdleSpeed[0];
    for (const auto& [engine, want] : {std::pair{70.0, 0.2}, std::pair{80.0, 0.0}})
    {
        hd.mEngineSpeed = engine;
        hd.mThrottle = 0.0;
        hd.ApplyEngineLimits();
        EXPECT_DOUBLE_EQ(want, hd.mThrottle) << engine;
    }
}

TEST_F(ClutchAndLimits, AStalledEngineRestartsOnlyWithoutAStarterControl)
{
    HD& hd = Car();
    hd.mOnboardStarter = true;
    hd.mStepTime = 1.0 / 256.0;
    hd.mStarterTiming[0] = 4.0 / 256.0;
    hd.mStarterTiming[1] = 0.0;
    hd.mStarterTiming[2] = 2.0 / 256.0;
    struct Case
    {
        const char* name;
        bool starterBound;
        int32_t phase;
        bool menus;
        bool want;
    };
    const Case cases[] = {
        {"unbound", false, qorv::GPHASE_GREEN, false, true},
        {"bound", true, qorv::GPHASE_GREEN, false, false},
        {"walk-through", false, qorv::GPHASE_WALKTHROUGH, false, false},
        {"menus shown", false, qorv::GPHASE_GREEN, true, false},
    };
    const int32_t phase = qorv::gGameState.mPhase;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the binding an earlier case made, so that only the case marked as bound has a
        // starter control.
        test::ReleaseInput();
        if (c.starterBound)
            Bind(CF_STARTER, 31);
        qorv::gGameState.mPhase = c.phase;
        qorv::gOptions.SetMenuMode(c.menus);
        Engage(2);
        hd.mEngineSpeed = 0.0;
        hd.mCrankTimer = 0.0;
        hd.ApplyEngineLimits();
        EXPECT_EQ(c.want, hd.mCrankTimer > 0.0);
        // An automatic restart also selects neutral; a refused one leaves second gear selected.
        EXPECT_EQ(c.want ? 0 : 2, hd.mSelectedGear);
    }
    // The phase and the menu mode are global and outlive the car, and the cranking below needs the
    // menus closed, since shown menus prevent a restart.
    qorv::gGameState.mPhase = phase;
    qorv::gOptions.SetMenuMode(false);

    // Cranking: the starter sound as the timer passes its mark, then the engine fires.
    mSlot->mVehicle.mSound.StopAllSounds();
    const qorv::SoundRequest& starter = Sound().GetRequest(qorv::VS_ENGINE_STARTER);
    int32_t steps = 0;
    bool heard = false;
    // The bound on steps ends the loop if the engine never fires. The crank is four steps long and
    // the engine fires on the sixth call, at the low idle speed of 80.
    while (hd.mEngineSpeed == 0.0 && steps < 10)
    {
        hd.ApplyEngineLimits();
        ++steps;
        if (starter.mRequested != 0 && !heard)
        {
            heard = true;
            EXPECT_DOUBLE_EQ(2.0 / 256.0, hd.mCrankTimer);
        }
    }
    EXPECT_TRUE(heard);
    EXPECT_DOUBLE_EQ(80.0, hd.mEngineSpeed);
    EXPECT_EQ(6, steps);
}

TEST_F(ClutchAndLimits, FuelStarvationAndRoughnessKeepTheThrottleInRange)
{
    HD& hd = Car();
    struct Case
    {
        double fuel;
        bool ignition;
        double low;
        double high;
    };
    // Away from an empty tank or a dead ignition the lower bound here is fuel + 0.1, at most 1:
    // 0.3 gives 0.4 and 0.05 gives 0.15.
    const Case cases[] = {
        {0.9, true, 1.0, 1.0}, {0.0, true, 0.0, 0.0},   {5.0, false, 0.0, 0.0},
        {0.3, true, 0.4, 1.0}, {0.05, true, 0.15, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fuel);
        hd.mFuel = c.fuel;
        hd.mIgnition = c.ignition;
        // The factor may vary with the simulation time, so several times are sampled and only its
        // range is checked.
        for (double t : {0.0, 0.3, 7.77})
        {
            hd.mSimTime = t;
            const double factor = hd.FuelSupplyFactor();
            EXPECT_GE(factor, c.low - 1e-9);
            EXPECT_LE(factor, c.high);
        }
    }
    hd.mFuel = 40.0;
    hd.mIgnition = true;
    hd.mEngineExtraWear = 0.6;
    // Between the idle speeds and the rev limit, where neither the governor nor the limiter
    // touches the throttle. What remains is the wear of 0.6, which may take the throttle down to 1
    // - 0.6 = 0.4.
    hd.mEngineSpeed = 500.0;
    const double clock = qorv::gSimClock.mTime;
    for (int32_t i = 0; i < 50; ++i)
    {
        qorv::gSimClock.mTime = i * 0.013;
        hd.mThrottle = 1.0;
        hd.ApplyEngineLimits();
        EXPECT_GE(hd.mThrottle, 0.4 - 1e-9);
        EXPECT_LE(hd.mThrottle, 1.0);
    }
    // The clock is global, so the time the test found is put back.
    qorv::gSimClock.mTime = clock;
}

TEST_F(ClutchAndLimits, AStepKeepsThrottleAndClutchInRange)
{
    HD& hd = Car();
    // Here mAidLevel is set and a whole UpdateControls runs, where the tests above write
    // mStepAidLevel and call a single method.
    hd.mAidLevel[AID_AUTO_CLUTCH] = 1;
    hd.mAidLevel[AID_TRACTION_CONTROL] = 2;
    hd.mEngineBrakingMap = 0.01;
    hd.mIdleThrottle = 0.3;
    hd.mClutchEngageStep = 0.5;
    const float inputs[][3] = {
        {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}};
    // A stopped engine, two speeds between the idle speeds, one in mid range and one above the rev
    // limit. Clutch and throttle state carries over from step to step, so the inputs are also
    // tried against each other's remains.
    for (const double engine : {0.0, 90.0, 110.0, 500.0, 900.0})
    {
        for (const auto& in : inputs)
        {
            Engage(1);
            hd.mEngineSpeed = engine;
            hd.mGearboxInputSpeed = engine * 0.5;
            Drive(0.0f, in[0], in[1], in[2]);
            ControlsStep();
            EXPECT_GE(hd.mThrottle, 0.0);
            EXPECT_LE(hd.mThrottle, 1.0);
            EXPECT_GE(hd.mClutch, 0.0);
            EXPECT_LE(hd.mClutch, 1.0);
        }
    }
}

TEST_F(ClutchAndLimits, TheCutLengthsComeFromTheEngineFile)
{
    mLoad->revLimitDuration = 0.125;
    mLoad->speedLimitDuration = 0.25;
    // Build reads the durations from mLoad, so they must be set before it. The rebuild also
    // replaces the hold and the ignition the fixture had set, which is why the car is back on the
    // start hold with its ignition off.
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    EXPECT_FLOAT_EQ(0.125f, Car().mRevCutTime);
    EXPECT_FLOAT_EQ(0.25f, Car().mLimiterCutTime);
    EXPECT_EQ(HD::HB_START, Car().mHoldBrake);
    EXPECT_FALSE(Car().mIgnition);
}

} // namespace
