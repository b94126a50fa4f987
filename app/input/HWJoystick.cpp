/*
 * Turns one controller's raw readings into calibrated axis values, button flags and hat values.
 * Setup opens the device, UpdateRanges derives a centre, a dead half-width and two scales per axis
 * from its range and the player's settings, and Poll passes each reading through Calibrate. The
 * mask ties these together: it is zero while the controller is released or lost, and Poll derives
 * the ranges again when a read succeeds with it at zero. Setup restores the default dead zones and
 * curves, so SetAxisParams has to come after it.
 */
#include "app/input/HWJoystick.h"

#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

int32_t HWJoystick::Setup(InputDevices& devices, int32_t index)
{
    std::fill(std::begin(mDeadZone), std::end(mDeadZone), 0.05f);
    std::fill(std::begin(mCurve), std::end(mCurve), 1.0f);
    if (index < 0 || index >= devices.CountControllers())
        return -1;
    mName = devices.ControllerName(index);
    mFound = kFoundController;
    mHandle = devices.Open(index);
    if (mHandle < 0)
        return -1;
    // Once this is set, Release closes the handle, even if a later step of Setup fails.
    mDevice = &devices;
    if (!mDevice->GetCaps(mHandle, mCaps))
        return -1;
    mLossReported = false;
    return UpdateRanges();
}

void HWJoystick::Release()
{
    mFound = 0;
    if (mDevice != nullptr)
        mDevice->Close(mHandle);
    mDevice = nullptr;
    mHandle = -1;
    // A released controller reads nothing until it is set up again.
    mMask = 0;
}

int32_t HWJoystick::UpdateRanges()
{
    mMask = 0;
    if (mDevice == nullptr)
        return -1;
    // This read only tests that the controller answers; if it does not, the mask stays zero and
    // IsPresent is false.
    ControllerState discarded;
    if (mDevice->ReadController(mHandle, discarded) != InputResult::Ok)
        return -1;
    mMask = kPresentMask;
    if (!mDevice->GetCaps(mHandle, mCaps))
        return -1;
    if (mCaps.mHats > 3)
        mMask |= 0x400;
    if (mCaps.mHats > 2)
        mMask |= 0x200;
    if (mCaps.mHats > 1)
        mMask |= 0x100;
    if (mCaps.mHats > 0)
        mMask |= 0x80;
    if (!mCaps.mAttached)
        return 0;
    for (int32_t axis = 0; axis < 8; ++axis)
    {
        AxisRange range;
        // An axis that gives no range keeps its earlier figures; at first these are zero, so it
        // reads 0.
        if (!mDevice->GetAxisRange(mHandle, axis, range))
            continue;
        const float m = static_cast<float>(range.mMinimum);
        const float r = static_cast<float>(range.mMaximum) - m;
        mRangeMinimum[axis] = m;
        mInverseRange[axis] = r != 0.0f ? 1.0f / r : 0.0f;
        mCentre[axis] = m + r * mCentreFraction[axis];
        mDeadHalfWidth[axis] = r * mDeadZone[axis] * 0.5f;
        // The dead half-width is taken off each side's travel so that the ends still reach 1. A
        // range of -1000..1000 with centre fraction 0.5 and dead zone 0.05 gives centre 0,
        // half-width 50 and a scale of 1/950 on both sides.
        const float low = mCentre[axis] - (m + mDeadHalfWidth[axis]);
        const float high = (static_cast<float>(range.mMaximum) - mDeadHalfWidth[axis]) - mCentre[axis];
        mLowScale[axis] = low != 0.0f ? 1.0f / low : 0.0f;
        mHighScale[axis] = high != 0.0f ? 1.0f / high : 0.0f;
    }
    return 0;
}

void HWJoystick::SetAxisParams(int32_t axis, float curve, float deadZone, float centreFraction)
{
    if (axis < 0 || axis >= 8)
        return;
    mDeadZone[axis] = std::clamp(deadZone, 0.0f, 1.0f);
    mCurve[axis] = curve < 0.0f ? 0.0f : curve;
    mCentreFraction[axis] = std::clamp(centreFraction, 0.0f, 1.0f);
    UpdateRanges();
}

float HWJoystick::Calibrate(int32_t axis, float x) const
{
    // A raw 0 reads as the far minus end only where 0 is the bottom of a range that was read.
    if (x == 0.0f && mRangeMinimum[axis] == 0.0f && mInverseRange[axis] != 0.0f)
        return -1.0f;
    const float c = mCentre[axis];
    const float d = mDeadHalfWidth[axis];
    const float k = mCurve[axis];
    if (x < c)
    {
        // Moving the reading towards the centre by the half-width makes the value grow from 0 at
        // the edge of the dead zone instead of jumping.
        const float y = x + d;
        if (d != 0.0f && y > c)
            return 0.0f;
        float value = std::min((c - y) * mLowScale[axis], 1.0f);
        if (k != 1.0f)
            value = ((1.0f - k) * value + k) * value;
        return -value;
    }
    const float y = x - d;
    if (d != 0.0f && y < c)
        return 0.0f;
    float value = std::min((y - c) * mHighScale[axis], 1.0f);
    // A curve of 1 is linear and 0 squares the value; the ends 0 and 1 stay put. With a scale of
    // 1/950 and half-width 50 around 0, raw 525 gives 475/950 = 0.5, and a curve of 0.5 makes that
    // 0.375.
    if (k != 1.0f)
        value = ((1.0f - k) * value + k) * value;
    return value;
}

bool HWJoystick::Poll(double runClock, double& lastAttempt, bool& lost)
{
    lost = false;
    if (mDevice == nullptr)
        return false;
    ControllerState state;
    InputResult result = mDevice->ReadController(mHandle, state);
    switch (result)
    {
    case InputResult::Ok:
        // Read again after a loss: the device is back.
        if (mMask == 0 && UpdateRanges() != 0)
            return false;
        mLossReported = false;
        break;
    case InputResult::Pending:
        return false;
    case InputResult::NotAcquired:
    case InputResult::InputLost:
    {
        lost = true;
        mMask = 0;
        if (runClock - lastAttempt < kReacquireInterval)
            return false;
        // Stored before the try, so a failed one also starts the wait, and for the other
        // controllers sharing this time too: after a try at 10.0 s the next comes at 13.0 s or
        // later.
        lastAttempt = runClock;
        if (mDevice->Acquire(mHandle) != InputResult::Ok)
        {
            if (result == InputResult::InputLost && !mLossReported)
            {
                mLossReported = true;
                DIALOG_ASSERT(!"Failed to reacquire joystick - DIERR_INPUTLOST.");
            }
            return false;
        }
        // The first read failed, so the state must be read afresh; if that fails, the mask goes
        // back to zero because UpdateRanges may have set it.
        if (UpdateRanges() != 0 || mDevice->ReadController(mHandle, state) != InputResult::Ok)
        {
            mMask = 0;
            return false;
        }
        lost = false;
        mLossReported = false;
        break;
    }
    case InputResult::NotInitialised:
        DIALOG_ASSERT(!"Failed to reacquire device, GetDeviceState() reports DIERR_NOTINITIALIZED.");
        return false;
    case InputResult::InvalidParameter:
        DIALOG_ASSERT(!"Failed to reacquire device, GetDeviceState() reports DIERR_INVALIDPARAM.");
        return false;
    }
    for (int32_t axis = 0; axis < 8; ++axis)
    {
        mRaw[axis] = static_cast<float>(state.mAxes[axis]);
        mValue[axis] = Calibrate(axis, mRaw[axis]);
    }
    std::copy(std::begin(state.mHats), std::end(state.mHats), std::begin(mHats));
    for (int32_t button = 0; button < 32; ++button)
        mButtons[button] = (state.mButtons[button] & 0x80) != 0 ? 1 : 0;
    return true;
}

} // namespace qorv
