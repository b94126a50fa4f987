// What the AI driver hands a computer-driven car and asks of it: its steering, throttle and
// brake inputs with their ranges, gear steps, and the brake and throttle its tyres can use.
#include "app/vehicle/Vehicle.h"

#include "app/dynamics/HDVehicle.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

void Vehicle::ShiftUp()
{
    if (mGear < mNumGears)
        SelectGear(mGear + 1);
}

void Vehicle::ShiftDown()
{
    if (mGear > 0)
        SelectGear(mGear - 1);
}

float Vehicle::GetDownshiftValue(int32_t gear) const
{
    DIALOG_ASSERT((gear >= (-1)) && (gear <= mNumGears));
    const float lowest = mIdleSpeed * 1.03f;
    if (gear < 0 || gear > mNumGears || gear >= static_cast<int32_t>(std::size(mDownshiftSpeed)))
        return lowest;
    return mDownshiftSpeed[gear];
}

void Vehicle::SetSteering(float value)
{
    DIALOG_ASSERT((value >= -1.0F) && (value <= 1.0F));
    mSteering = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void Vehicle::SetThrottle(float value)
{
    DIALOG_ASSERT((value >= 0.0F) && (value <= 1.0F));
    mThrottle = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void Vehicle::SetBrakes(float value)
{
    DIALOG_ASSERT((value >= 0.0F) && (value <= 1.0F));
    mBrake = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

float Vehicle::GetMaxBrake() const
{
    // A car on the detailed model brakes with the detailed brakes, aids and tyres: their limit,
    // not the simple model's, is what it can use.
    if (IsPlayerCar() && gHDVehicle.IsSetUp())
        return static_cast<float>(gHDVehicle.GetMaxBrake());
    // Each wheel's brake held to the friction of its steady load: the lightly loaded inner wheel
    // of a curve sets the limit, so it does not lock.
    float limit = 1.0f;
    for (int32_t w = 0; w < W_MAX; ++w)
        limit = std::min(limit, BrakeInputAtGrip(w < W_RL ? mFrontBrake : mRearBrake, mWheel[w].mRadius,
                                                 mWheel[w].mSteadyFriction));
    return std::clamp(limit, 0.0f, 1.0f);
}

float Vehicle::GetMaxThrottle() const
{
    if (mGear == 0 || mCurrentRatio == 0.0f)
        return 1.0f;
    float grip = 0.0f;
    float radius = 0.0f;
    int32_t driven = 0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        if (!IsDrivenWheel(mDriveType, w))
            continue;
        grip += mWheel[w].mMaxFriction;
        radius += mWheel[w].mRadius;
        ++driven;
    }
    if (driven == 0 || grip <= 0.0f)
        return 1.0f;
    radius /= static_cast<float>(driven);
    // The engine torque that puts the tyres' grip down: a + b t at this engine speed.
    const float idle = mTorqueCurve.Evaluate(mEngineSpeed, 0.0f);
    const float full = mTorqueCurve.Evaluate(mEngineSpeed, 1.0f);
    const float needed = grip * radius / std::fabs(mCurrentRatio);
    if (full <= needed || full <= idle)
        return 1.0f;
    return std::clamp((needed - idle) / (full - idle), 0.0f, 1.0f);
}

} // namespace qorv
