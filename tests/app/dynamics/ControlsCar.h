// The sample car built for the controls' tests, standing at the origin with known engine and
// gearbox values, the player's controls scripted through the input manager's records, and the
// options the controls read set to their defaults (and put back afterwards).
#pragma once

#include "DetailedCar.h"

#include "app/dynamics/AidNumbers.h"
#include "app/input/HWInput.h"
#include "app/race/Steward.h"
#include "app/support/ReleasedInput.h"
#include "app/support/ScriptedDriving.h"

#include <algorithm>

namespace test
{

class ControlsCar : public DetailedCar
{
protected:
    using HD = qorv::HDVehicle;

    void SetUp() override
    {
        DetailedCar::SetUp();
        using qorv::gPlrFile;
        mAutoReverse = gPlrFile.DRIVEAIDS_auto_reverse.Get();
        mMouseGears = gPlrFile.CONTROL_mouse_gears.Get();
        mSteerRatioSpeed = gPlrFile.DRIVEAIDS_steer_ratio_speed.Get();
        mAutoOverride = gPlrFile.DRIVEAIDS_auto_shift_override_time.Get();
        mManualOverride = gPlrFile.DRIVEAIDS_manual_shift_override_time.Get();
        gPlrFile.DRIVEAIDS_auto_reverse.Set(0);
        gPlrFile.CONTROL_mouse_gears.Set(false);
        gPlrFile.DRIVEAIDS_steer_ratio_speed.Set(25.0f);
        gPlrFile.DRIVEAIDS_auto_shift_override_time.Set(0.55f);
        gPlrFile.DRIVEAIDS_manual_shift_override_time.Set(0.6f);
        test::ReleaseInput();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));

        HD& hd = Car();
        hd.mControlsEnabled = true;
        hd.mHoldBrake = HD::HB_NONE;
        std::fill(hd.mAidLevel, hd.mAidLevel + HD::kNumAids, 0);
        hd.mSpeedSensitiveSteering = 0.0;
        hd.mEngineBrakingMap = 0.0;
        hd.mNumGears = 5;
        for (int32_t g = 0; g <= hd.mNumGears; ++g)
            hd.mGearRatio[g] = g == 0 ? -12.0 : 14.0 / g;
        hd.mIdleSpeed[0] = 80.0;
        hd.mIdleSpeed[1] = 120.0;
        hd.mIdleThrottle = 0.0;
        hd.mRevLimit = 800.0;
        hd.mRevLimitHigh = 820.0;
        hd.mUpshiftSpeed = 700.0;
        for (double& speed : hd.mDownshiftSpeed)
            speed = 300.0;
        hd.mUpshiftDelay = 0.1;
        hd.mDownshiftDelay = 0.05;
        hd.mNegUpshiftClutchTime = -0.1;
        hd.mNegDownshiftClutchTime = -0.1;
        hd.mSemiAutomatic = false;
        hd.mAllowManualOverride = false;
        hd.mDriveType = 0;
        hd.mFuel = 40.0;
        hd.mEngineLife = 1000.0;
        // Running, with no starter of its own: a stalled engine stays stalled.
        hd.mIgnition = true;
        hd.mOnboardStarter = false;
        hd.mAutoUpshiftGrip = hd.mAutoDownshiftGrip = 0.63;
        for (qorv::HDWheel& wheel : hd.mWheel)
            wheel.mAdhesion = 1.0;
        hd.mSimTime = 10.0; // well past any shift's override time
    }

    void TearDown() override
    {
        using qorv::gPlrFile;
        gPlrFile.DRIVEAIDS_auto_reverse.Set(mAutoReverse);
        gPlrFile.CONTROL_mouse_gears.Set(mMouseGears);
        gPlrFile.DRIVEAIDS_steer_ratio_speed.Set(mSteerRatioSpeed);
        gPlrFile.DRIVEAIDS_auto_shift_override_time.Set(mAutoOverride);
        gPlrFile.DRIVEAIDS_manual_shift_override_time.Set(mManualOverride);
        test::ReleaseInput();
        mSlot->mVehicle.mPitModel.mInPitLane = 0;
        qorv::gSteward.mPitSpeedLimit = 22.222222f;
        DetailedCar::TearDown();
    }

    static HD& Car() { return qorv::gHDVehicle; }

    // The driver's pedals and steering for the next steps.
    static void Drive(float steering, float throttle, float brake, float clutch = 0.0f, int32_t gear = -2)
    {
        qorv::DrivingControls in;
        in.mSteering = steering;
        in.mThrottle = throttle;
        in.mBrake = brake;
        in.mClutch = clutch;
        in.mGear = gear;
        test::SetDrivingInputs(in);
    }

    static void Hold(int32_t function, bool down) { qorv::gHWInput.SetControl(function, down ? 1 : 0); }
    // Binds a control to a key so that it no longer counts as unbound.
    static void Bind(int32_t function, int32_t code) { qorv::gHWInput.Control(function).mCode = code; }

    // One controls step, the clock advanced by the step as the tick integration does.
    static void ControlsStep()
    {
        HD& hd = Car();
        hd.UpdateControls();
        hd.mSimTime += hd.mStepTime;
    }

    // The chassis moving at velocity (body frame = world frame at rest), turning at yaw rate.
    static void Move(double x, double z, double yawRate = 0.0)
    {
        HD& hd = Car();
        hd.mBody->mVel = {x, 0.0, z};
        hd.mBody->mAngVel = {0.0, yawRate, 0.0};
    }

    const qorv::VehSound& Sound() const { return mSlot->mVehicle.mSound; }

private:
    int32_t mAutoReverse = 0;
    bool mMouseGears = false;
    float mSteerRatioSpeed = 25.0f;
    float mAutoOverride = 0.55f;
    float mManualOverride = 0.6f;
};

} // namespace test
