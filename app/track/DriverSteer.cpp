// Steering and gears: the wish across the road turned into a smoothed, committed lateral
// target, an aim point on the look-ahead and a rate-limited steering demand; gears by engine
// speed, reverse for reversing and neutral for a dead engine.
#include "app/track/Driver.h"

#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

void Driver::Steer()
{
    Vehicle& vehicle = mSlot->mVehicle;
    if (mSpeed > 5.0f)
        mThrottle *=
            std::max(0.5f, std::min(vehicle.mWheel[W_FL].mGripUsage, vehicle.mWheel[W_FR].mGripUsage));

    const float up = mPassingSide == 1 ? 0.07f : 0.05f;
    const float down = mPassingSide == -1 ? 0.07f : 0.05f;
    const bool overridden = mLateralOverride != kNever;
    if (overridden)
    {
        mLateralTarget = mLateralOverride;
        mLateralSmoothed = mLateralOverride;
        if (gSteward.mTrackOrder.IsInOutsideLine(mSlot))
            mBlockedNegative = std::max(mBlockedNegative, 1);
        else
            mBlockedPositive = std::max(mBlockedPositive, 1);
    }
    const float v = mLateralSmoothed;

    if (mBlockedNegative != 0)
        mFarLimitNegative += 3.5f;
    if (mBlockedPositive != 0)
        mFarLimitPositive -= 3.5f;
    if (mFarLimitNegative > mFarLimitPositive)
        mFarLimitNegative = mFarLimitPositive = 0.5f * (mFarLimitNegative + mFarLimitPositive);

    float l = static_cast<float>(mSpeedClass + 1) * 0.015f;
    if (mFarLimitNegative > mLateralCommitted)
    {
        const float o = 0.05f * std::max(1.0f, mFarLimitNegative - mLateralCommitted);
        mLateralCommitted += o;
        l = std::max(l, o);
    }
    else if (mLateralCommitted > mFarLimitPositive)
    {
        const float o = 0.05f * std::max(1.0f, mLateralCommitted - mFarLimitPositive);
        mLateralCommitted -= o;
        l = std::max(l, o);
    }

    const float now = SimNow();
    if (mCommitUntil < now)
    {
        if (std::fabs(mLateralCommitted - mLateralSmoothed) > 0.1f)
        {
            mCommitUntil = now + 1.0f;
            mCommitDirection = mLateralTarget - mLateralCommitted;
            mLateralCommitted = mLateralTarget;
        }
    }
    else if (mCommitDirection < 0.0f)
    {
        if (mFarLimitNegative < mLateralTarget && mLateralTarget < mLateralCommitted)
        {
            mLateralCommitted = mLateralTarget;
            mCommitUntil = now + 1.0f;
        }
        else
        {
            mLateralTarget = mLateralCommitted;
        }
    }
    else if (mCommitDirection > 0.0f)
    {
        if (mLateralCommitted < mLateralTarget && mLateralTarget < mFarLimitPositive)
        {
            mLateralCommitted = mLateralTarget;
            mCommitUntil = now + 1.0f;
        }
        else
        {
            mLateralTarget = mLateralCommitted;
        }
    }

    const float u = mLateralTarget - mLateralBase;
    if (mFarLimitNegative > v)
        mLateralSmoothed = v + l;
    else if (v > mFarLimitPositive)
        mLateralSmoothed = v - l;
    else if (u > v + up)
        mLateralSmoothed = v + up;
    else if (u < v - down)
        mLateralSmoothed = v - down;
    else
        mLateralSmoothed = v;

    mLateralTarget = mLateralSmoothed + mLateralBase;
    if (mBoxLateral != 0.0f)
        mLateralTarget = mBoxLateral;
    if (overridden)
        mLateralTarget = mLateralOverride;

    const Vector3& pos = vehicle.mPosition;
    mTravelled = std::sqrt((pos.x - mAnchorX) * (pos.x - mAnchorX) + (pos.z - mAnchorZ) * (pos.z - mAnchorZ));
    const Waypoint* aim = mLookAhead[std::clamp(mSpeedClass, 0, kLookAhead - 1)];
    // Without an aim point the previous steering stays.
    if (aim == nullptr)
        return;
    const Vector3 target = aim->mPathPoint + aim->mPerp * mLateralTarget + aim->mDir * mTravelled;
    const float dx = target.x - pos.x;
    const float dz = target.z - pos.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    float wish = 0.0f;
    const float c = length > 0.0f ? (dz * mHeadingZ + dx * mHeadingX) / length : 1.0f;
    if (c < 1.0f)
    {
        float a = std::acos(std::max(-1.0f, c));
        if (dz * mHeadingX - dx * mHeadingZ > 0.0f)
            a = -a;
        wish = mSteeringLock > 0.0f ? a / mSteeringLock : 0.0f;
        if (mDriveState == 6)
            wish = -wish;
    }

    const float s = mSteering;
    const float q = mSlot->mScore.mLaps < gSteward.mMaxLaps ? 0.1f : 0.025f;
    if (wish - s > 0.1f)
        wish = s + q;
    else if (s - wish > 0.1f)
        wish = s - q;
    mSteering = std::isnan(wish) ? 0.0f : std::clamp(wish, -1.0f, 1.0f);
}

void Driver::ChooseGear()
{
    Vehicle& vehicle = mSlot->mVehicle;
    if (vehicle.mShiftTimer > 0.0f)
        return;
    const int32_t gear = vehicle.mGear;
    if (mDriveState == 6)
    {
        if (gear != -1)
            vehicle.SelectGear(-1);
        return;
    }
    if (IsEngineDead(vehicle))
    {
        vehicle.SelectGear(0);
        return;
    }
    if (gear <= 0)
    {
        if (gear + 1 < vehicle.mNumGears)
            vehicle.SelectGear(gear + 1);
        return;
    }
    const bool rearGrip = vehicle.mWheel[W_RL].mGripUsage > 0.8f && vehicle.mWheel[W_RR].mGripUsage > 0.8f;
    if (vehicle.mEngineSpeed > vehicle.GetUpshiftValue())
    {
        if (rearGrip)
            vehicle.ShiftUp();
    }
    else if (gear > 1 && vehicle.GetDownshiftValue(gear) > vehicle.mEngineSpeed && rearGrip)
    {
        vehicle.ShiftDown();
    }
}

} // namespace qorv
