// The pedals after the steering: the tick's speed cap, the warm-up, the slow-down of a car
// letting another pass, the throttle cap, the straight exit from the garage and the driver's
// traction control.
#include "app/track/Driver.h"

#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// At this much of the lock a slow car is turning round, not taking a corner.
constexpr float kRecoveryLock = 0.5f;
// Up to this speed (m/s), or going backwards, a car whose rear slides is getting going, not
// racing.
constexpr float kGettingGoing = 4.0f;

} // namespace

void Driver::ComputePedals()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const float c = std::fabs(mSteering);
    if (c > 0.1f && mSpeed > 20.0f)
        mThrottle *= 1.0f - 0.7f * c;
    // Slow on half lock or more the car is turning round, after a spin or back to its line:
    // there the throttle is held to what that lock would leave of it at speed. At full throttle
    // on full lock in first gear it spun again and again.
    else if (c >= kRecoveryLock)
        mThrottle = std::min(mThrottle, 1.0f - 0.7f * c);

    mSpeedCap = std::max(5.0f, std::min(mSpeedCap, mSpeedLimit));
    if (mStartRun != 0)
    {
        if (mStartCap == 1)
            mSpeedCap = mSpeed - 6.0f;
        else if (mStartCap == 2)
            mSpeedCap = mSpeed;
        else if (mStartCap == 3)
            mSpeedCap = 99999.0f;
    }

    ApplyColdBrain(SimNow());

    if (mYieldTimer != 0)
    {
        const float h = std::min(1.0f, 1.0f - (100.0f - mYieldDistance) * 0.01f * (1.0f - 4.0f * c) * 0.1f);
        const bool ending = mYieldTimer == 1;
        --mYieldTimer;
        mPace = std::trunc(100.0f * h) * mBasePace * 0.01f;
        mThrottle *= h;
        if (ending)
        {
            // The car let past is named again only while it is still close, so the slow-down
            // ends here whether or not this tick named it.
            mYieldTarget = nullptr;
            mPace = mBasePace;
            mWeave = 0.0f;
            mFollowWeave = 0;
        }
    }

    const float k = mSpeedCap;
    if (mSpeed >= k - 2.0f)
    {
        const float maxThrottle = vehicle.GetMaxThrottle();
        if (mSpeed >= k + 5.0f)
        {
            mBrakes = vehicle.GetMaxBrake();
            mThrottle = 0.0f;
            mThrottleGoal = 0.0f;
        }
        else if (mSpeed >= k + 2.0f)
        {
            mBrakes = std::max(mBrakes, vehicle.GetMaxBrake() * (mSpeed - k - 2.0f) / 3.0f);
            mThrottle = 0.0f;
            mThrottleGoal = 0.0f;
        }
        else if (mSpeed >= k)
        {
            const float v = maxThrottle * (1.0f - (mSpeed - k) * 0.5f);
            if (v < mThrottle)
                mThrottle = mThrottleGoal = v;
        }
        else
        {
            const float v = maxThrottle + (1.0f - maxThrottle) * (1.0f - (mSpeed - k + 2.0f) * 0.5f);
            if (v < mThrottle)
                mThrottle = mThrottleGoal = v;
        }
        DIALOG_ASSERT((mBrakes >= 0.0F) && (mBrakes <= 1.0F));
        DIALOG_ASSERT((mThrottle >= 0.0F) && (mThrottle <= 1.0F));
        mBrakes = std::clamp(mBrakes, 0.0f, 1.0f);
        mThrottle = std::clamp(mThrottle, 0.0f, 1.0f);
    }

    const float cap = sStartInProgress != 0 ? std::min(mStartSkill, 1.0f) : mThrottleCap;
    if (mThrottle > cap)
        mThrottle = mThrottleGoal = cap;

    if (mGarageExitDistance < gAIDatabase.mGarageDepth)
    {
        mSteering = 0.0f;
        Vector3 pos;
        Vector3 ori;
        gSteward.GetStartPosition(*mSlot, pos, ori);
        mGarageExitDistance = (vehicle.mPosition - pos).Length();
    }

    const float a = vehicle.mWheel[W_RL].mGripUsage;
    const float b = vehicle.mWheel[W_RR].mGripUsage;
    const float w = 0.7f * std::min(a, b) + 0.3f * std::max(a, b);
    float activity = 0.0f;
    if (mTCGripThreshold > w && (mSpeed > kGettingGoing || mStuckCount != 0))
    {
        const float limit = std::min(1.0f, vehicle.GetTractionThrottle() * mTCThrottleFract);
        const float response = std::clamp((1.0f - w / mTCGripThreshold) * mTCResponse, 0.0f, 1.0f);
        const float d = mThrottle + response * (limit - mThrottle);
        // Every computer-driven car shows its traction control.
        if (mThrottle > d)
            activity = std::clamp(4.0f * (mThrottle - d), 0.0f, 1.0f);
        // A car getting going again after it was stuck or spun is given the throttle at the
        // limit, which turns it round; eased like a racing car's below, it rocked to and fro
        // where it had stopped or rolled backwards. The stuck count also runs while a car at
        // speed slides sideways, still going forwards: given full throttle there, a car sliding
        // into the hairpin at 25 m/s spun.
        if (mStuckCount != 0 && (mSpeed <= kGettingGoing || vehicle.GetHeadingCosine() < 0.0f))
        {
            mThrottle = mThrottleGoal = limit;
        }
        else
        {
            // Racing, traction control takes throttle away, down to its limit, and never opens
            // it: set to its limit, which is 1 for most cars, it gave full throttle to a car
            // whose rear slid while braking into a hairpin or turning in, and the car spun.
            // While the rear slides the brakes ease in proportion and the engine neither drives
            // nor drags the rear wheels: with the throttle merely shut, the brakes and the
            // engine's drag kept a sliding rear locked.
            if (mThrottle > limit)
                mThrottle = mThrottleGoal = limit;
            mBrakes *= w / mTCGripThreshold;
            mThrottle = mThrottleGoal = std::max(mThrottle, vehicle.GetZeroTorqueThrottle());
        }
    }
    vehicle.mTractionControl = activity;
}

} // namespace qorv
