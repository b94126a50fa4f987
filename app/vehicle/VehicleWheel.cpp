/*
 * Measures a wheel's clearance over the ground, smooths its load and reads a friction from it, and
 * applies a puncture. FindGround hands the polygon it kept last time to the next query, until
 * ClearMotion drops it. UpdateSteadyLoad smooths first, so the friction belongs to the new steady
 * load.
 */
#include "app/vehicle/VehicleWheel.h"

#include "app/dynamics/SurfaceTerrain.h"
#include "app/effects/TerrainMaterial.h"
#include "app/track/HTree.h"
#include "app/vehicle/TireFriction.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Seconds over which the steady load follows the load.
constexpr float kSteadyLoadTime = 0.25f;

} // namespace

void VehicleWheel::ClearMotion()
{
    mPointVelocity = {};
    mRotation = 0.0f;
    mSteerAngle = 0.0f;
    mSpin = 0.0f;
    mCompression = 0.0f;
    mNormal = {};
    mLoad = 0.0f;
    mDriveTorque = 0.0f;
    mBrakeTorque = 0.0f;
    mLoadShare = 0.0f;
    mSteadyLoad = 0.0f;
    mSteadyFriction = 0.0f;
    for (float& coeff : mLoadShareCoeff)
        coeff = 0.0f;
    mTireForce = {};
    mSink = 0.0f;
    mGroundPoly = nullptr;
    mCompressionFactor = 1.0f;
    mFastDamperSpeed = 1.0f;
    // Cosine 1 and sine 0 match the zeroed steer angle.
    mSteerCos = 1.0f;
    mSteerSin = 0.0f;
}

float VehicleWheel::FindGround(Vector3& worldNormal)
{
    HTreeQuery query;
    query.Set(mWorldPos.x, mWorldPos.y, mWorldPos.z, kGroundReach, mGroundPoly);
    float normal[3] = {0.0f, 1.0f, 0.0f};
    const HTreePoly* poly = gHTree.FindPolyAndNormal(query, normal);
    mGroundPoly = poly;
    worldNormal = {0.0f, 1.0f, 0.0f};
    if (poly == nullptr)
        return kNoGround;
    worldNormal = {normal[0], normal[1], normal[2]};
    double surface = query.height;
    if (const TerrainMaterial* terrain = poly->mTerrain)
        surface += BumpHeight(*terrain, mWorldPos.x, mWorldPos.z);
    // Scaling the vertical gap by the normal's y gives the distance square to the slope: 1 m at
    // 0.8 becomes 0.8 m.
    return static_cast<float>((mWorldPos.y - surface - mSink) * worldNormal.y);
}

void VehicleWheel::ApplyPuncture()
{
    // The factors multiply in place, so a second pass would compound them, taking the grip to
    // 0.09.
    if (mFlat != 0)
        return;
    mFlat = 1;
    mSpringRate *= 0.28f;
    mDamping *= 4.0f;
    mGrip *= 0.3f;
    mDryGrip *= 0.3f;
    mWetGrip *= 0.3f;
}

void VehicleWheel::FollowSteadyLoad()
{
    const float load = std::max(mLoad, 0.0f);
    // A 0.01 s step closes 4% of the gap; the cap stops steps over 0.25 s overshooting.
    const float follow = mSteadyLoad > 0.0f ? std::min(1.0f, mStep / kSteadyLoadTime) : 1.0f;
    mSteadyLoad += (load - mSteadyLoad) * follow;
}

void VehicleWheel::UpdateSteadyLoad()
{
    FollowSteadyLoad();
    mSteadyFriction = FrictionAt(mSteadyLoad, mLoadSensitivity, mGrip);
}

} // namespace qorv
