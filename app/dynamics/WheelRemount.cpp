// The detailed model's wheels as the damage record carries them from one session to the
// next: a wheel's bend set to its angles, and a torn-off wheel mounted again at its carrier.
#include "app/dynamics/HDVehicle.h"

#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

void HDVehicle::SetWheelBend(int32_t w, double toe, double camber)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX)
        return;
    HDWheel& wheel = mWheel[w];
    wheel.mBend.y = std::clamp(toe, -kMaxBend, kMaxBend);
    wheel.mBend.z = std::clamp(camber, -kMaxBend, kMaxBend);
    // Re-aligned as a bent wheel; a straight one is bent no more.
    wheel.mBent = true;
    SyncWheelBodies();
    RealignWheelHinges(w);
    wheel.mBent = wheel.mBend.y != 0.0 || wheel.mBend.z != 0.0;
}

void HDVehicle::MountWheel(int32_t w)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX || !mWheel[w].mDetached || mBody == nullptr)
        return;
    HDWheel& wheel = mWheel[w];
    RigidBody* carrier = wheel.mSpindle;
    if (carrier != nullptr)
    {
        // The spindle back at its rest place against the chassis, its bars holding again.
        for (int32_t i = 0; i < mSystem.mNumBars; ++i)
        {
            Bar& bar = mSystem.mBar[i];
            if (bar.mPosBody == carrier || bar.mNegBody == carrier)
                bar.mFlags &= ~CONSTRAINT_DISABLED;
        }
        Matrix3d::TransformPoint(mBody->mOri, mBody->mPos, wheel.mRestPoint, carrier->mPos);
        carrier->mOri = mBody->mOri;
        carrier->mOri.RotateByVector(wheel.mRestRotation);
        carrier->UpdateInverseInertia();
        carrier->mVel = mBody->mVel;
        carrier->mAngVel = mBody->mAngVel;
        carrier->UpdateAngularMomentum();
    }
    else
    {
        carrier = mRearAxle;
        if (carrier == nullptr)
            return;
    }
    // The joints and the hinge between the wheel and its carrier hold again; the wheel sits
    // where its joint puts it.
    Joint* mount = nullptr;
    for (int32_t i = 0; i < mSystem.mNumJoints; ++i)
    {
        Joint& joint = mSystem.mJoint[i];
        const bool joins = (joint.mPosBody == wheel.mWheel && joint.mNegBody == carrier) ||
                           (joint.mPosBody == carrier && joint.mNegBody == wheel.mWheel);
        if (!joins)
            continue;
        joint.mFlags &= ~CONSTRAINT_DISABLED;
        mount = &joint;
    }
    for (int32_t i = 0; i < mSystem.mNumHinges; ++i)
    {
        Hinge& hinge = mSystem.mHinge[i];
        if ((hinge.mPosBody == wheel.mWheel && hinge.mNegBody == carrier) ||
            (hinge.mPosBody == carrier && hinge.mNegBody == wheel.mWheel))
            hinge.mFlags &= ~CONSTRAINT_DISABLED;
    }
    wheel.mDetached = false;
    wheel.mSuspensionDetached = false;
    wheel.SyncToCarrier(carrier);
    if (mount != nullptr && mount->mPosHalf != nullptr && mount->mNegHalf != nullptr)
    {
        const bool wheelPositive = mount->mPosBody == wheel.mWheel;
        const HalfJoint& onWheel = wheelPositive ? *mount->mPosHalf : *mount->mNegHalf;
        const HalfJoint& onCarrier = wheelPositive ? *mount->mNegHalf : *mount->mPosHalf;
        wheel.mWheel->mPos = carrier->mPos + carrier->mOri.Transform(onCarrier.mOffset) -
                             wheel.mWheel->mOri.Transform(onWheel.mOffset);
    }
    wheel.mWheel->mVel = carrier->mVel;
    wheel.mStickTime = wheel.mPrevStickTime = HDWheel::kNoAnchor;
}

} // namespace qorv
