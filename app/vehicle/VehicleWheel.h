// One wheel of a car's vehicle object: its place on the car, motion, suspension, tyre and
// brake state.
#pragma once

#include "app/vehicle/TireCurves.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class HTreePoly;

struct VehicleWheel
{
    // Zeroes the motion and contact state; the set-up values stay.
    void ClearMotion();
    // The height of the wheel's centre above the ground under mWorldPos, along the ground's
    // normal (the surface's bumps and the tyre's sink counted), kNoGround when no surface lies
    // below or within reach above; keeps the triangle found in mGroundPoly and hands back the
    // world normal, straight up when none was found.
    float FindGround(Vector3& worldNormal);
    static constexpr float kNoGround = 1e37f;
    // How far above a wheel a surface may lie and still carry it, m.
    static constexpr double kGroundReach = 1.2;
    // Once per wheel: the spring softens, the damper stiffens and the grip drops.
    void ApplyPuncture();
    // Moves the steady load one step towards the current load; with none kept yet it takes the
    // load as it stands. UpdateSteadyLoad also takes the grip at it, which only the drivers read,
    // between two ticks: the sub-steps before a tick's last follow the load alone.
    void FollowSteadyLoad();
    void UpdateSteadyLoad();
    // The body-frame point whose motion is the wheel's: its mounting point at its rest height.
    Vector3 RestPoint() const { return {mLocalPos.x, mRestHeight, mLocalPos.z}; }

    Vector3 mWorldPos;
    // Body-frame mounting point; its y is the current centre height.
    Vector3 mLocalPos;
    Vector3 mPointVelocity;
    // Turning angle, rad, kept within +-16 pi.
    float mRotation = 0.0f;
    float mSteerAngle = 0.0f;
    // rad/s, negative when rolling forwards.
    float mSpin = 0.0f;
    float mCompression = 0.0f;
    Vector3 mNormal;
    float mLoad = 0.0f;
    float mSlideSpeed = 0.0f;
    float mMaxFriction = 0.0f;
    float mGripUsage = 1.0f;
    float mDriveTorque = 0.0f;
    float mBrakeTorque = 0.0f;
    // Kelvin.
    float mBrakeTemp = 0.0f;
    float mRestHeight = 0.0f;
    float mWheelInertia = 0.0f;
    float mTotalInertia = 0.0f;
    float mInvTotalInertia = 0.0f;
    float mStep = 0.0f;
    float mPenetration = 0.0f;
    float mCompressionFactor = 1.0f;
    float mFastDamperSpeed = 1.0f;
    float mLoadShare = 0.0f;
    // The load smoothed over a quarter of a second, N, and the grip at it: what the brakes are
    // sized to, so a tick over a bump does not read as no grip.
    float mSteadyLoad = 0.0f;
    float mSteadyFriction = 0.0f;
    float mLoadShareCoeff[3] = {};
    // Until a tyre compound gives its own, a plain tyre.
    float mRadius = 0.32f;
    float mSlipStiffness = 16.0f;
    float mTractionFactor = 0.0f;
    float mGrip = 1.0f;
    float mDryGrip = 1.0f;
    float mWetGrip = 1.0f;
    TireAISens mLoadSensitivity;
    // 1.0 new, down to 0.6875.
    float mWear = 1.0f;
    float mWearRate = 0.0f;
    float mRollingResistance = 0.0f;
    uint8_t mFlat = 0;
    float mSteerCos = 1.0f;
    float mSteerSin = 0.0f;
    float mAnchorX = 0.0f;
    float mAnchorZ = 0.0f;
    Vector3 mContactPoint;
    Vector3 mTireForce;
    float mSink = 0.0f;
    // The height-tree polygon last found under the wheel; null when none.
    const HTreePoly* mGroundPoly = nullptr;
    // The tyre touches the ground.
    uint8_t mOnGround = 1;
    float mSpringRate = 0.0f;
    float mDamping = 0.0f;
    // Share of the car's weight on this wheel (the four add up to 1).
    float mWeightShare = 0.25f;
};

// Whether the drive type (0 rear-wheel, 1 four-wheel, 2 front-wheel) drives the wheel (0, 1
// the front wheels, 2, 3 the rear).
inline bool IsDrivenWheel(int32_t driveType, int32_t wheel)
{
    if (driveType == 1)
        return true;
    return driveType == 2 ? wheel < 2 : wheel >= 2;
}

} // namespace qorv
