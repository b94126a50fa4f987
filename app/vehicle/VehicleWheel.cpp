#include "app/vehicle/VehicleWheel.h"

namespace qorv
{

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
    for (float& coeff : mLoadShareCoeff)
        coeff = 0.0f;
    mTireForce = {};
    mSink = 0.0f;
    mGroundPoly = nullptr;
    mCompressionFactor = 1.0f;
    mFastDamperSpeed = 1.0f;
    mSteerCos = 1.0f;
    mSteerSin = 0.0f;
}

void VehicleWheel::ApplyPuncture()
{
    if (mFlat != 0)
        return;
    mFlat = 1;
    mSpringRate *= 0.28f;
    mDamping *= 4.0f;
    mGrip *= 0.3f;
    mDryGrip *= 0.3f;
    mWetGrip *= 0.3f;
}

} // namespace qorv
