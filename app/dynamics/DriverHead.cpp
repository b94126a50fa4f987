// The detailed model's share of the driver's head: placing and settling it at set-up and the
// pose the cockpit view reads.
#include "app/dynamics/HDVehicle.h"

#include "app/core/Trace.h"
#include "app/slots/Slot.h"

namespace qorv
{

// Returns -1 when mHeadModel reports a refusal and 0 otherwise. A head file that cannot be read is
// traced but does not fail the set-up.
int32_t HDVehicle::SetupHead(const char* fileName, const float eyepoint[3])
{
    const char* name = fileName != nullptr ? fileName : "";
    // The sum is a point in the body's own frame; the transform below takes it into the world
    // through the body's orientation and position.
    const Vector3d reference = mGraphicsOffset + Vector3d{eyepoint[0], eyepoint[1], eyepoint[2]};
    if (mDriverHead != nullptr && mBody != nullptr)
    {
        Matrix3d::TransformPoint(mBody->mOri, mBody->mPos, reference, mDriverHead->mPos);
        // The head starts with no velocity or spin of its own, so FindRestingPosition begins from
        // a still head aligned with the body.
        mDriverHead->mVel = {};
        mDriverHead->SetOrientationAndSpin(mBody->mOri, {});
    }
    const bool read = mHeadModel.Load(mDriverHead, name, reference, {});
    if (!mHeadModel.mRefusal.empty())
    {
        TRACE_LINE(TRACE_ERROR, "%s: the car is not set up", mHeadModel.mRefusal.c_str());
        return -1;
    }
    if (mDriverHead != nullptr && mBody != nullptr)
    {
        // Without springs the head stays at the eyepoint: there is nothing to settle.
        if (!read)
            TRACE_LINE(TRACE_ERROR, "Head file \"%s\" could not be read: the head stays at the eyepoint",
                       name);
        else if (mHeadModel.mSprings.empty())
            TRACE_LINE(TRACE_ERROR, "Head file \"%s\" has no springs: the head stays at the eyepoint", name);
        else
            mHeadModel.FindRestingPosition(mBody);
    }
    if (mSlot != nullptr)
    {
        // Set-up drops whatever eye offset and head rotation the slot's graphics held before.
        mSlot->mVehicle.mGraphics.mEyeOffset = {};
        mSlot->mVehicle.mGraphics.mHeadRotation = {};
    }
    return 0;
}

void HDVehicle::GetHeadPose(float position[3], float rotation[3]) const
{
    Vector3d pos;
    Vector3d angles;
    if (mBody != nullptr)
        mHeadModel.GetPose(mBody, pos, angles, true);
    // The pointer tables let one loop index the named x, y and z members while narrowing them to
    // float.
    const double* p[3] = {&pos.x, &pos.y, &pos.z};
    const double* a[3] = {&angles.x, &angles.y, &angles.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        position[i] = static_cast<float>(*p[i]);
        rotation[i] = static_cast<float>(*a[i]);
    }
}

} // namespace qorv
