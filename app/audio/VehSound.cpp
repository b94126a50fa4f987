#include "app/audio/VehSound.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

void VehSound::StopAll()
{
    ++mStops;
    for (int32_t t = 0; t < VS_MAXIMUM; ++t)
        StopSound(t);
}

void VehSound::SetState(const Vector3& position, const Matrix3& orientation, const Vector3& velocity,
                        float engineSpeed, float throttle)
{
    mPosition = position;
    mOrientation = orientation;
    mVelocity = velocity;
    mEngineSpeed = engineSpeed;
    mThrottle = throttle;
}

void VehSound::SetClutch(float value)
{
    DIALOG_ASSERT((value >= 0.0F) && (value <= 1.0F));
    for (EngineSoundSet& set : mEngineSets)
        set.mClutch = value;
}

void VehSound::SetGear(int32_t gear)
{
    for (EngineSoundSet& set : mEngineSets)
        set.mGear = gear;
}

void VehSound::SetWheelPosition(int32_t i, const Vector3& position)
{
    DIALOG_ASSERT((i >= 0) && (i < W_MAX) && "Invalid Wheel index for VehSound");
    if (i < 0 || i >= W_MAX)
        return;
    mWheelPosition[i] = position;
}

void VehSound::PlaySound(int32_t type, int32_t priority, float volume, float parameter)
{
    DIALOG_ASSERT((type > VS_NONE) && (type < VS_MAXIMUM));
    if (type <= VS_NONE || type >= VS_MAXIMUM)
        return;
    VehSoundRequest& request = mRequests[type];
    request.mOn = 1;
    request.mChanged = 1;
    request.mPlaced = 0;
    request.mPriority = priority;
    request.mVolume = volume * mMasterVolume;
    request.mParameter = parameter;
}

void VehSound::PlaySoundAt(int32_t type, int32_t priority, float volume, float parameter,
                           const Vector3& localPosition)
{
    PlaySound(type, priority, volume, parameter);
    if (type <= VS_NONE || type >= VS_MAXIMUM)
        return;
    mRequests[type].mPlaced = 1;
    mRequests[type].mPosition = localPosition;
}

int32_t VehSound::StopSound(int32_t type)
{
    DIALOG_ASSERT((type > VS_NONE) && (type < VS_MAXIMUM));
    if (type > VS_NONE && type < VS_MAXIMUM)
    {
        mRequests[type].mOn = 0;
        mRequests[type].mChanged = 1;
    }
    return type;
}

float VehSound::GetSoundVolume(int32_t type) const
{
    if (type <= VS_NONE || type >= VS_MAXIMUM || mRequests[type].mOn == 0)
        return 0.0f;
    return mRequests[type].mVolume;
}

const VehSoundRequest& VehSound::GetRequest(int32_t type) const
{
    static const VehSoundRequest sNone;
    if (type <= VS_NONE || type >= VS_MAXIMUM)
        return sNone;
    return mRequests[type];
}

void VehSound::PlayRevLimit(float volume)
{
    PlaySound(VS_REVLIMIT_MAX_1 + mRevLimitCount % 3, 1, volume, 1.0f);
    ++mRevLimitCount;
}

void VehSound::PlayShiftUp()
{
    PlaySound(VS_SHIFT_UP_1 + mShiftCount % 3, 1, 1.0f, 1.0f);
    ++mShiftCount;
}

void VehSound::PlayShiftDown()
{
    PlaySound(VS_SHIFT_DOWN_1 + mShiftCount % 3, 1, 1.0f, 1.0f);
    ++mShiftCount;
}

void VehSound::PlayStarter()
{
    PlaySound(VS_ENGINE_STARTER, 1, 1.0f, 1.0f);
}

void VehSound::SetEngineRange(float top, float idle)
{
    mEngineTopSpeed = top;
    mEngineIdleSpeed = idle;
    mInvEngineRange = top > idle ? 1.0f / (top - idle) : 0.0f;
}

void VehSound::UpdateBrakeSound(float spinRate, float value)
{
    mBrakeSpin = spinRate;
    mBrakeValue = value;
    const float volume = std::atan(value * mBrakePressure) * 2.0f / std::numbers::pi_v<float>;
    if (volume <= 0.0f)
    {
        StopSound(VS_BRAKES_LOW);
        StopSound(VS_BRAKES_HIGH);
        return;
    }
    const float high = std::clamp(spinRate / mBrakeBlendSpeed, 0.0f, 1.0f);
    PlaySound(VS_BRAKES_LOW, 1, volume * (1.0f - high), 1.0f);
    PlaySound(VS_BRAKES_HIGH, 1, volume * high, 1.0f);
}

} // namespace qorv
