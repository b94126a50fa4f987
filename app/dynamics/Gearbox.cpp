// The detailed model's gearbox: gear selection, the shift phase with its delay, clutch ramp,
// throttle lift and blip, the automatic shifting aid and the driver's gear requests.
#include "app/dynamics/HDVehicle.h"

#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Throttle pedal below which first gear drops to neutral and from which neutral takes first.
constexpr double kPullAwayThrottle = 0.2;
// Clutch slip (engine against gearbox input, rad/s) below which an upshift may start.
constexpr double kUpshiftSlip = 1.0;

} // namespace

int32_t HDVehicle::SelectGear(int32_t gear, int32_t kind)
{
    DIALOG_ASSERT((gear >= (-1)) && (gear <= mNumGears) && "Invalid gear selected");
    // A gear outside the box would index past the ratios: refused.
    if (gear < -1 || gear > mNumGears || gear == mSelectedGear)
        return kind;
    mShiftDirection = gear == -1 ? 1 : (gear == 0 ? 0 : (gear > mGear ? 1 : -1));
    mSelectedGear = gear;
    mGear = 0;
    DIALOG_ASSERT(mSlot != 0);
    VehSound* sound = mSlot != nullptr ? &mSlot->mVehicle.mSound : nullptr;
    if (mShiftDirection > 0)
    {
        mShiftTimer = mUpshiftDelay;
        if (sound != nullptr)
            sound->PlayShiftUp();
        if (kind == SHIFT_SEQUENTIAL)
            mLastShiftKind = SHIFT_MANUAL_UP;
        else if (kind == SHIFT_AUTOMATIC)
            mLastShiftKind = SHIFT_AUTO_UP;
    }
    else
    {
        mShiftTimer = mDownshiftDelay;
        if (sound != nullptr)
            sound->PlayShiftDown();
        if (kind == SHIFT_SEQUENTIAL)
            mLastShiftKind = SHIFT_MANUAL_DOWN;
        else if (kind == SHIFT_AUTOMATIC)
            mLastShiftKind = SHIFT_AUTO_DOWN;
    }
    mLastShiftTime = mSimTime;
    return kind;
}

bool HDVehicle::AllDrivenWheelsGrip(double threshold) const
{
    int32_t first = 0;
    int32_t count = 0;
    DrivenWheels(first, count);
    for (int32_t w = first; w < first + count; ++w)
    {
        if (!(mWheel[w].mAdhesion > threshold))
            return false;
    }
    return true;
}

void HDVehicle::UpdateGearbox(int32_t shiftMode, int32_t autoClutch)
{
    mShiftClutch = 0.0;
    if (mShiftDirection != 0)
        ShiftPhase(shiftMode, autoClutch);
    ApplyEngineLimits();
}

void HDVehicle::ShiftPhase(int32_t shiftMode, int32_t autoClutch)
{
    DIALOG_ASSERT((mSelectedGear != (0)) && "Neutral should be selected immediately");
    if (mSelectedGear == 0)
    {
        mShiftDirection = 0;
        return;
    }
    // The engine speed that matches the wheels in the selected gear.
    int32_t first = 0;
    int32_t count = 0;
    DrivenWheels(first, count);
    double spin = 0.0;
    for (int32_t w = first; w < first + count; ++w)
        spin += mWheel[w].mSpin;
    const double target = -spin / count * mGearRatio[mSelectedGear == -1 ? 0 : mSelectedGear];

    mShiftTimer -= mStepTime;
    if (mShiftTimer <= 0.0)
        mGear = mSelectedGear;
    if (mEngineSpeed == target)
    {
        mShiftDirection = 0;
        mGear = mSelectedGear;
        return;
    }

    const bool up = mShiftDirection > 0;
    DIALOG_ASSERT(up || mShiftDirection < 0);
    const double negClutchTime = up ? mNegUpshiftClutchTime : mNegDownshiftClutchTime;
    if (mSemiAutomatic)
    {
        if (up && mEngineSpeed > target)
            mThrottle = std::min(mThrottle, mUpshiftLiftThrottle);
        else if (!up && mEngineSpeed < target)
            mThrottle = std::max(mThrottle, mDownshiftBlipThrottle);
        if (mShiftTimer < 0.0)
        {
            if (mShiftTimer > negClutchTime)
                mShiftClutch = 1.0 - mShiftTimer / negClutchTime;
            else if (mGearboxInputSpeed == target)
                mShiftDirection = 0;
        }
    }
    else if (autoClutch != 0)
    {
        const bool assisted = up ? (shiftMode == 1 || shiftMode == 3 || (mAutoClutchMode & 1) != 0)
                                 : (shiftMode == 2 || shiftMode == 3 || (mAutoClutchMode & 2) != 0);
        if (assisted && up && mEngineSpeed > target)
            mThrottle = std::min(mThrottle, mUpshiftLiftThrottle);
        else if (assisted && !up && mEngineSpeed < target)
            mThrottle = std::max(mThrottle, mDownshiftBlipThrottle);
        if (mShiftTimer < 0.0)
        {
            DIALOG_ASSERT(negClutchTime != 0.0);
            if (mShiftTimer > negClutchTime)
                mClutch = std::max(mClutch, 1.0 - mShiftTimer / negClutchTime);
            else
                mShiftDirection = 0;
        }
    }
    // A manual clutch on a conventional box only waits: the gear engages at the end of the
    // delay and the shift is over when the engine matches the wheels.
}

void HDVehicle::AutomaticShifting(int32_t shiftMode, int32_t sequentialRequest)
{
    if (shiftMode == 0 || sequentialRequest != 0)
        return;
    // A manual shift holds the automatic one off for a while.
    if (mLastShiftKind <= SHIFT_MANUAL_UP &&
        !(mSimTime > mLastShiftTime + gPlrFile.DRIVEAIDS_manual_shift_override_time.Get()))
        return;

    if (mGear == -1)
    {
        // Automatic reverse: the throttle pedal held long enough leaves reverse.
        if (!mAutoReverse)
            return;
        const float previous = mAutoReverseTimer;
        mAutoReverseTimer = 0.0f;
        if (mThrottlePedal > 0.0)
        {
            mAutoReverseTimer = static_cast<float>(previous + mThrottlePedal * mStepTime);
            if (mAutoReverseTimer > 1.0f)
            {
                SelectGear(0, SHIFT_AUTOMATIC);
                mAutoReverseTimer = 0.0f;
            }
        }
        return;
    }

    if (mGear == 0)
    {
        const float previous = mAutoReverseTimer;
        mAutoReverseTimer = 0.0f;
        if (mAutoReverse)
        {
            if (mShiftDirection != 0)
                return;
            // The brake held at a standstill long enough engages reverse.
            if (mDriverBrake > 0.1 && GetSpeed() < 1.0)
            {
                mAutoReverseTimer = static_cast<float>(previous + mDriverBrake * mStepTime);
                if (mAutoReverseTimer > 1.0f)
                {
                    SelectGear(-1, SHIFT_AUTOMATIC);
                    mAutoReverseTimer = 0.0f;
                }
                return;
            }
        }
        if (mShiftDirection == 0 && mDriverThrottle >= kPullAwayThrottle && mEngineSpeed > mIdleSpeed[1] &&
            shiftMode != 2)
            SelectGear(1, SHIFT_AUTOMATIC);
        return;
    }

    if (mShiftDirection != 0)
        return;
    const int32_t gear = mGear;
    if (mEngineSpeed > mUpshiftSpeed)
    {
        if (gear < mNumGears && mLaunchState != LAUNCH_ARMED &&
            std::fabs(mEngineSpeed - mGearboxInputSpeed) < kUpshiftSlip && shiftMode != 2 &&
            AllDrivenWheelsGrip(mAutoUpshiftGrip))
            SelectGear(gear + 1, SHIFT_AUTOMATIC);
    }
    else if (shiftMode != 1)
    {
        if (gear == 1)
        {
            if (mDriverThrottle < kPullAwayThrottle && mEngineSpeed < mIdleSpeed[1])
                SelectGear(0, SHIFT_AUTOMATIC);
        }
        else if (mEngineSpeed < mDownshiftSpeed[gear] && AllDrivenWheelsGrip(mAutoDownshiftGrip))
        {
            SelectGear(gear - 1, SHIFT_AUTOMATIC);
        }
    }
}

void HDVehicle::ManualGearRequests(int32_t gearRequest, int32_t sequentialRequest, bool neutralRequest)
{
    if (gearRequest >= -1 && gearRequest != mLastGearRequest)
    {
        SelectGear(gearRequest, SHIFT_DIRECT);
        mLastGearRequest = gearRequest;
        return;
    }
    // An unbound "Neutral" leaves neutral on the sequential path between first and reverse.
    const bool neutralBound = !gHWInput.Control(CF_NEUTRAL).IsUnbound();
    if (sequentialRequest > 0)
    {
        if (!(neutralBound && mSelectedGear <= -1) && mSelectedGear < mNumGears)
            SelectGear(mSelectedGear + 1, SHIFT_SEQUENTIAL);
    }
    else if (sequentialRequest < 0 && mSelectedGear > -1 && !(neutralBound && mSelectedGear == 1))
    {
        SelectGear(mSelectedGear - 1, SHIFT_SEQUENTIAL);
    }
    if (neutralRequest)
    {
        SelectGear(0, SHIFT_DIRECT);
        mLastGearRequest = 0;
    }
}

} // namespace qorv
