// The simple engine and gearbox of computer-driven cars: a torque table, a sequential
// gearbox with shift delays and rev matching, a launch clutch, the rev limiter and the
// starter.
#include "app/vehicle/Vehicle.h"

#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/track/DriverShared.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Below this speed a car whose engine has died stands held by its brakes, m/s.
constexpr float kRollingSpeed = 1.0f;

} // namespace

float Vehicle::DrivenWheelSpin() const
{
    switch (mDriveType)
    {
    case 1:
        return (mWheel[W_FL].mSpin + mWheel[W_FR].mSpin + mWheel[W_RL].mSpin + mWheel[W_RR].mSpin) * 0.25f;
    case 2:
        return (mWheel[W_FL].mSpin + mWheel[W_FR].mSpin) * 0.5f;
    default:
        return (mWheel[W_RL].mSpin + mWheel[W_RR].mSpin) * 0.5f;
    }
}

float Vehicle::GetSpeedFraction() const
{
    const float top = mNumGears > 0 && mNumGears < 9 ? std::fabs(mGearRatio[mNumGears]) : 0.0f;
    if (!(top > 0.0f) || !(mRevLimit > 0.0f))
        return 0.0f;
    return std::clamp(std::fabs(DrivenWheelSpin()) / (mRevLimit / top), 0.0f, 1.0f);
}

void Vehicle::SelectGear(int32_t value)
{
    DIALOG_ASSERT((value >= (-1)) && (value <= mNumGears));
    // A request outside the gearbox is ignored after the report.
    if (value < -1 || value > mNumGears)
        return;
    mLaunching = 0;
    if (mGearboxFailed != 0)
        return;
    if (value == 0)
    {
        mNextGear = 0;
        mShiftTimer = 0.0f;
        mGear = 0;
        return;
    }
    if (mShiftTimer > 0.0f)
        return;
    if (value > mGear)
    {
        mSound.PlayShiftUp();
        mShiftTimer = mUpshiftDelay;
        if (value == 1 && mGear == 0)
            mLaunching = 1;
    }
    else
    {
        mSound.PlayShiftDown();
        mShiftTimer = mDownshiftDelay;
    }
    mNextGear = value;
    mGear = 0;
}

void Vehicle::StartEngine(bool instant)
{
    // The player's car starts in the detailed model, whose engine is its own.
    if (IsPlayerCar())
    {
        gHDVehicle.StartEngine(instant);
        return;
    }
    if (mEngineSpeed > 0.5f)
        return;
    if (!instant && (mControl == CONTROL_AI || mControl == CONTROL_REMOTE))
    {
        mStarterTimer = gRandomTable.NextSigned() * mStarterTimeRandom + mStarterSoundTime + mStarterTimeBase;
        return;
    }
    if (mEngineSpeed < mIdleSpeed)
    {
        mEngineSpeed = mIdleSpeed;
        mGraphics.mEngineStartTime = mUpdateTime;
    }
}

float Vehicle::GetRevRatio() const
{
    if (mMaxEngineSpeed == 0.0f)
        return 0.0f;
    return std::clamp(std::fabs(mDrivelineSpeed / mMaxEngineSpeed), 0.0f, 1.0f);
}

void Vehicle::SetCheatLevel(float cv)
{
    DIALOG_ASSERT((cv >= 0.50F) && (cv < 1.25F));
    DIALOG_ASSERT(mCheatLevel > 0.0F);
    if (mCheatLevel <= 0.0f)
        return;
    const float q = cv / mCheatLevel;
    for (VehicleWheel& wheel : mWheel)
        wheel.mGrip *= q;
    const int32_t calibration = gPlrFile.GAMEOPT_ai_power_calibration.Get();
    if ((calibration & 1) != 0)
    {
        const float power = std::pow(q, 0.45f);
        for (int32_t i = 0; i < mTorqueCurve.Size(); ++i)
        {
            TorquePoint& p = mTorqueCurve.Point(i);
            p.b = (p.a + p.b) * power - p.a;
        }
    }
    if ((calibration & 2) != 0)
    {
        const float gearing = std::pow(q, 0.27f);
        for (int32_t g = 1; g <= mNumGears; ++g)
            mGearRatio[g] /= gearing;
    }
    if ((calibration & 4) != 0)
        mFuelConsumption *= std::pow(q, 0.25f);
    mCheatLevel = cv;
    RebuildAITables(false);
}

void Vehicle::UpdateDrivetrain()
{
    mForce = {};
    mTorque = {};
    if (mShiftTimer > 0.0f)
    {
        DIALOG_ASSERT(mNextGear != (0));
        mShiftTimer -= mStep;
        if (mShiftTimer <= 0.0f)
        {
            mGear = mNextGear;
        }
        else
        {
            // Rev matching while the clutch is out.
            float target = mLaunchSpeed;
            if (mLaunching == 0 || mNextGear != 1)
                target = -(DrivenWheelSpin() * mGearRatio[mNextGear < 0 ? 0 : mNextGear]);
            mThrottle = std::clamp((target - mEngineSpeed + 50.0f) * 0.01f, 0.0f, 1.0f);
        }
    }
    if (mGear == mAppliedGear)
        return;
    mAppliedGear = mGear;
    mCurrentRatio = mGear == 0 ? 0.0f : mGearRatio[mGear < 0 ? 0 : mGear];
    const float j = mCurrentRatio * mCurrentRatio * mEngineInertia;
    auto share = [](VehicleWheel& wheel, float inertia)
    {
        wheel.mTotalInertia = inertia;
        wheel.mInvTotalInertia = inertia != 0.0f ? 1.0f / inertia : 0.0f;
    };
    switch (mDriveType)
    {
    case 1:
        for (VehicleWheel& wheel : mWheel)
            share(wheel, wheel.mWheelInertia + j * 0.25f);
        break;
    case 2:
        DIALOG_ASSERT((mWheel[W_FL].mWheelInertia == mWheel[W_FR].mWheelInertia) &&
                      "Front wheel inertia is not symmetrical");
        share(mWheel[W_FL], mWheel[W_FL].mWheelInertia + j * 0.5f);
        share(mWheel[W_FR], mWheel[W_FL].mWheelInertia + j * 0.5f);
        break;
    default:
        DIALOG_ASSERT((mWheel[W_RL].mWheelInertia == mWheel[W_RR].mWheelInertia) &&
                      "Rear wheel inertia is not symmetrical");
        share(mWheel[W_RL], mWheel[W_RL].mWheelInertia + j * 0.5f);
        share(mWheel[W_RR], mWheel[W_RL].mWheelInertia + j * 0.5f);
        break;
    }
}

void Vehicle::ApplyEngineAndBrakes()
{
    for (VehicleWheel& wheel : mWheel)
        wheel.mDriveTorque = 0.0f;
    if (mEngineSpeed == 0.0f)
    {
        // An engine that is off holds the car; the starter cranks it. One stopped by a failure
        // or an empty tank holds it only once it stands: rolling, the car is braked by its
        // driver's pedal, which lets it roll off the racing line to the road's edge. Held at
        // once, a car whose engine died at 30 m/s stood in 3 s on the racing line, in the way of
        // the field, until race control removed it 20 s later.
        if (!IsEngineDead(*this) || GetSpeed() < kRollingSpeed)
            mBrake = 1.0f;
        if (mStarterTimer > 0.0f)
        {
            const float before = mStarterTimer;
            mStarterTimer -= mStep;
            if (mStarterTimer <= mStarterSoundTime && mStarterSoundTime < before && mEngineSpeed < mIdleSpeed)
                mSound.PlaySound(VS_ENGINE_STARTER, 2, 1.0f, 1.0f);
            if (mStarterTimer <= 0.0f && mEngineSpeed < mIdleSpeed)
                mEngineSpeed = mIdleSpeed;
        }
    }
    const float front = mBrake * mFrontBrake.mTorquePerInput + mFrontBrake.mBaseTorque;
    const float rear = mBrake * mRearBrake.mTorquePerInput + mRearBrake.mBaseTorque;
    mWheel[W_FL].mBrakeTorque = front;
    mWheel[W_FR].mBrakeTorque = front;
    mWheel[W_RL].mBrakeTorque = rear;
    mWheel[W_RR].mBrakeTorque = rear;
    if (mFuel <= 0.0f)
        mThrottle = 0.0f;
    mEngineTorque = mTorqueCurve.Evaluate(mEngineSpeed, mThrottle, true);
    if (mGear == 0 || mEngineSpeed <= 0.0f)
        return;
    float torque = mEngineTorque;
    // A one-way clutch while engine and driveline turn at different speeds.
    if (mDrivelineSpeed < mEngineSpeed && torque < 0.0f)
        torque = 0.0f;
    else if (mDrivelineSpeed > mEngineSpeed && torque > 0.0f)
        torque = 0.0f;
    const float t = -(torque * mCurrentRatio);
    switch (mDriveType)
    {
    case 1:
        for (VehicleWheel& wheel : mWheel)
            wheel.mDriveTorque = t * 0.25f;
        break;
    case 2:
        mWheel[W_FL].mDriveTorque = t * 0.5f;
        mWheel[W_FR].mDriveTorque = t * 0.5f;
        break;
    default:
        mWheel[W_RL].mDriveTorque = t * 0.5f;
        mWheel[W_RR].mDriveTorque = t * 0.5f;
        break;
    }
}

void Vehicle::UpdateEngineSpeed()
{
    const float h = mStep;
    mDrivelineSpeed = -(mCurrentRatio * DrivenWheelSpin());
    if (mFuel <= 0.0f || mEngineSpeed == 0.0f)
    {
        if (mEngineSpeed > 0.0f)
            mEngineSpeed = std::max(mEngineSpeed + mEngineTorque * mInvEngineInertia * h, 0.0f);
        return;
    }
    float w = mDrivelineSpeed;
    if (mGear == 0)
    {
        w = mEngineSpeed + mEngineTorque * mInvEngineInertia * h;
    }
    else if (mGear == 1 && mLaunching != 0)
    {
        const float p = mIdleSpeed + (mLaunchSpeed - mIdleSpeed) * mThrottle;
        float q = mEngineSpeed;
        if (p < mEngineSpeed)
            q = std::max(p, mEngineSpeed + mTorqueCurve.Evaluate(mEngineSpeed, 0.0f) * mInvEngineInertia * h);
        q = std::min(q, mLaunchSpeedCap);
        if (q > mDrivelineSpeed)
        {
            w = q;
        }
        else
        {
            mLaunching = 0;
            w = mDrivelineSpeed;
        }
    }
    if (w < mIdleSpeed)
        w = mIdleSpeed;
    else if (w > mRevLimit && mLimiterCutTimer <= 0.0f)
        w = mRevLimit;
    mEngineSpeed = w;
}

} // namespace qorv
