#include "app/vehicle/VehicleSnapshot.h"

#include "engine/util/LittleEndian.h"

namespace qorv
{

namespace
{

void PutVector(RecordCursor& out, const Vector3& v)
{
    out.PutFloat(v.x);
    out.PutFloat(v.y);
    out.PutFloat(v.z);
}

Vector3 GetVector(RecordCursor& in)
{
    Vector3 v;
    v.x = in.GetFloat();
    v.y = in.GetFloat();
    v.z = in.GetFloat();
    return v;
}

} // namespace

void VehicleSnapshot::Write(uint8_t* record) const
{
    RecordCursor out(record, kSize);
    out.PutFloat(mFuel);
    out.PutBytes(mDamage, kDamageSize);
    out.PutInt(mFailureState);
    out.PutFloat(mDamagedDownforce);
    for (float fault : mEngineFault)
        out.PutFloat(fault);
    out.PutFloat(mStarterTimer);
    out.PutFloat(mStarterSoundTime);
    for (float timer : mFailureTimer)
        out.PutFloat(timer);
    for (const Wheel& wheel : mWheel)
    {
        out.PutFloat(wheel.mWear);
        out.PutInt(wheel.mFlat);
        out.PutFloat(wheel.mSpringRate);
        out.PutFloat(wheel.mDamping);
        out.PutFloat(wheel.mDryGrip);
        out.PutFloat(wheel.mWetGrip);
        out.PutFloat(wheel.mGrip);
        out.PutFloat(wheel.mBrakeTemp);
    }
    out.PutInt(mTireCompoundIndex);
    PutVector(out, mPosition);
    PutVector(out, mAngles);
    PutVector(out, mVelocity);
    PutVector(out, mLocalVelocity);
    PutVector(out, mAngularVelocity);
    out.PutFloat(mSpeedLimitCutTimer);
    out.PutFloat(mLimiterCutTimer);
}

void VehicleSnapshot::Read(const uint8_t* record)
{
    RecordCursor in(record, kSize);
    mFuel = in.GetFloat();
    in.GetBytes(mDamage, kDamageSize);
    mFailureState = in.GetInt();
    mDamagedDownforce = in.GetFloat();
    for (float& fault : mEngineFault)
        fault = in.GetFloat();
    mStarterTimer = in.GetFloat();
    mStarterSoundTime = in.GetFloat();
    for (float& timer : mFailureTimer)
        timer = in.GetFloat();
    for (Wheel& wheel : mWheel)
    {
        wheel.mWear = in.GetFloat();
        wheel.mFlat = in.GetInt();
        wheel.mSpringRate = in.GetFloat();
        wheel.mDamping = in.GetFloat();
        wheel.mDryGrip = in.GetFloat();
        wheel.mWetGrip = in.GetFloat();
        wheel.mGrip = in.GetFloat();
        wheel.mBrakeTemp = in.GetFloat();
    }
    mTireCompoundIndex = in.GetInt();
    mPosition = GetVector(in);
    mAngles = GetVector(in);
    mVelocity = GetVector(in);
    mLocalVelocity = GetVector(in);
    mAngularVelocity = GetVector(in);
    mSpeedLimitCutTimer = in.GetFloat();
    mLimiterCutTimer = in.GetFloat();
}

} // namespace qorv
