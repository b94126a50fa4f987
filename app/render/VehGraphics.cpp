#include "app/render/VehGraphics.h"

#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

bool GenerateVehicleSceneFile(const std::string&, int32_t, int32_t)
{
    return true;
}

void VehGraphics::Init(const std::string&, int32_t, int32_t, bool)
{
    mLoaded = true;
    mDriverPresent = 1;
    for (uint8_t& attached : mWheelAttached)
        attached = 1;
}

void VehGraphics::Restart(bool, bool)
{
    for (uint8_t& attached : mWheelAttached)
        attached = 1;
    mLastTerrainTime = 0.0f;
}

void VehGraphics::SetPedals(float throttle, float brake)
{
    mThrottlePedal = throttle;
    mBrakePedal = brake;
}

void VehGraphics::SetDriverAnimMode(int32_t gear)
{
    if (gear != mDriverGear)
        ++mShiftAnimations;
    mDriverGear = gear;
}

void VehGraphics::SetWheelPose(int32_t i, float offset, float angle, float steerAngle)
{
    if (i < 0 || i >= W_MAX)
        return;
    mWheelOffset[i] = offset;
    mWheelAngle[i] = angle;
    mWheelSteer[i] = steerAngle;
}

void VehGraphics::SetWheelTransform(int32_t i, const Vector3& position, const Matrix3& spin,
                                    const Matrix3& steer)
{
    if (i < 0 || i >= W_MAX)
        return;
    mWheelPosition[i] = position;
    mWheelSpin[i] = spin;
    mWheelSteerMatrix[i] = steer;
}

void VehGraphics::SetWheelSpinBlur(int32_t i, float spinRate)
{
    if (i >= 0 && i < W_MAX)
        mWheelSpinBlur[i] = spinRate;
}

void VehGraphics::SetPartDetached(int32_t part, int32_t detached)
{
    uint8_t* attached = nullptr;
    if (part >= 0 && part < W_MAX)
        attached = &mWheelAttached[part];
    else if (part >= W_MAX && part < W_MAX + kNumBodyPieces && mPieceExists[part - W_MAX] != 0)
        attached = &mPieceAttached[part - W_MAX];
    if (attached == nullptr)
        return;
    if (detached == 1 && *attached != 0)
        *attached = 0;
    else if (detached == 0 && *attached == 0)
        *attached = 1;
}

void VehGraphics::SetBodyPose(const Vector3& position, const Vector3& angles)
{
    mBodyPosition = position;
    mBodyAngles = angles;
}

void VehGraphics::SetLodMultiplier(float multiplier)
{
    if (multiplier == mLODMultiplier)
        return;
    DIALOG_ASSERT(multiplier != 0.0F);
    if (multiplier == 0.0f)
        return;
    mLODMultiplier = multiplier;
}

const uint8_t* VehGraphics::GetTerrainState()
{
    std::memcpy(mOwnTerrain, mEffectTerrain, sizeof mOwnTerrain);
    return mOwnTerrain;
}

void VehGraphics::SetTerrainState(const uint8_t* state)
{
    std::memcpy(mTerrainState, state, sizeof mTerrainState);
}

void VehGraphics::Release()
{
    mLoaded = false;
}

void VehGraphics::SetViewMode(int32_t mode, bool)
{
    mViewMode = mode;
}

void VehGraphics::SetEffectPoint(int32_t index, uint8_t count, uint8_t spread, const Vector3& vector)
{
    DIALOG_ASSERT((index >= 0) && (index < ((((((0) + (W_MAX)) + (4)) + (4)) + (1)) + (12))));
    if (index < 0 || index >= kNumEffectPoints)
        return;
    EffectPoint& point = mEffect[index];
    point.count = count;
    point.spread = spread;
    point.vector = vector;
    mEffectsChanged = true;
}

void VehGraphics::SetTransform(const Vector3& position, const Vector3& angles, const Matrix3& orientation)
{
    mPosition = position;
    mAngles = angles;
    mOrientation = orientation;
    if (mInstance != nullptr)
    {
        const Vector3 origin = Matrix3Transform(orientation, mModelOffset) + position;
        mInstance->SetPositionAndOrientation(origin.x, origin.y, origin.z, angles.x, angles.y, angles.z);
    }
}

} // namespace qorv
