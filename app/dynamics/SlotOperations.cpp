// What the per-slot vehicle, the pit model and race control do to the detailed model: take
// over a car's motion, place it, push it, lift it on its jacks, follow its automatic pit
// driving, change its settings at a pit stop, and read its pose.
#include "app/dynamics/HDVehicle.h"

#include "app/input/HWInput.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The threshold of the gear chosen on a take-over, as a share of the rev limit: 0.2 at rest,
// 0.018 more per m/s, at most 0.8.
constexpr double kTakeOverShareBase = 0.2;
constexpr double kTakeOverSharePerSpeed = 0.018;
constexpr double kTakeOverShareMost = 0.8;
// The jacks' anchors rise with the car's mass by this much per kilogram.
constexpr double kLiftPerKilogram = 1.5328125e-5;

Vector3d FromDoubles(const double v[3])
{
    return {v[0], v[1], v[2]};
}

} // namespace

void HDVehicle::TakeOverMotion(const double velocity[3])
{
    for (int32_t i = 0; i < 3; ++i)
        mVelocity[i] = velocity[i];
    if (mBody == nullptr)
        return;
    const Vector3d v = FromDoubles(velocity);
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
    {
        mSystem.mBody[b].mVel = v;
        mSystem.mBody[b].SetAngularVelocity({});
    }
    // The chassis faces -z.
    const Vector3d along = mBody->mOri.Column(2);
    const double forward = -along.Dot(v);
    for (HDWheel& wheel : mWheel)
    {
        DIALOG_ASSERT(wheel.mRadius > 0.0);
        wheel.mSpin = wheel.mPrevSpin = wheel.mRadius > 0.0 ? -forward / wheel.mRadius : 0.0;
    }
    DIALOG_ASSERT((mDriveType >= 0 && mDriveType <= 2) || !"Invalid wheel drive");
    int32_t first = 0;
    int32_t count = 0;
    DrivenWheels(first, count);
    double driven = 0.0;
    for (int32_t w = first; w < first + count; ++w)
        driven += mWheel[w].mSpin;
    driven /= count;

    // The lowest gear that keeps the engine under the threshold.
    double threshold =
        std::clamp(std::fabs(forward) * kTakeOverSharePerSpeed + kTakeOverShareBase, 0.0, kTakeOverShareMost);
    int32_t gear = mNumGears;
    mEngineSpeed = -driven * mGearRatio[gear];
    if (mNumGears > 0)
    {
        threshold *= mRevLimit;
        for (int32_t n = mNumGears; n >= 1; --n)
        {
            const double speed = -driven * mGearRatio[n];
            if (speed < threshold)
            {
                mEngineSpeed = speed;
                gear = n;
            }
        }
    }
    if (mEngineSpeed >= mIdleSpeed[0])
    {
        SelectGear(gear, SHIFT_AUTOMATIC);
    }
    else
    {
        SelectGear(0, SHIFT_AUTOMATIC);
        mEngineSpeed = mIdleSpeed[0];
    }
    mPrevEngineSpeed = mGearboxInputSpeed = mPrevGearboxInputSpeed = mEngineSpeed;
    if (mEngineSpeed <= 0.5)
    {
        mIgnition = true;
        mEngineSpeed = std::max(mEngineSpeed, mIdleSpeed[0]);
    }
    mHoldBrake = HB_NONE;

    // The front spindles straight with the chassis.
    bool moved = false;
    for (int32_t w : {W_FL, W_FR})
    {
        RigidBody* spindle = mWheel[w].mSpindle;
        if (spindle == nullptr || mWheel[w].mDetached)
            continue;
        spindle->mOri = mBody->mOri;
        spindle->mOri.RotateByVector(mWheel[w].mRestRotation);
        spindle->UpdateInverseInertia();
        spindle->mAngVel = mBody->mAngVel;
        spindle->UpdateAngularMomentum();
        moved = true;
    }
    if (moved)
        SyncWheelBodies();
}

void HDVehicle::Teleport(const double position[3], const double angles[3])
{
    for (int32_t i = 0; i < 3; ++i)
    {
        mPosition[i] = position[i];
        mAngles[i] = angles[i];
    }
    const Vector3d euler = FromDoubles(angles);
    const Matrix3d r = Matrix3d::FromEuler(euler);
    // The pose the per-slot vehicle reads turns with the car at once: read before the next
    // step (a session's first frame), the car would be drawn at the heading it had before.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            mOrientation[row * 3 + column] = r(row, column);
    if (mBody == nullptr)
        return;
    const Vector3d chassis = FromDoubles(position) - r.Transform(mGraphicsOffset);
    mSystem.PlaceRigidly(mBody, chassis, euler, false);
    mSystem.DropHeldFactors();
    // No tyre keeps a stick point across a jump.
    for (HDWheel& wheel : mWheel)
        wheel.mStickTime = wheel.mPrevStickTime = HDWheel::kNoAnchor;
}

void HDVehicle::AddCollisionForce(const double point[3], const double force[3])
{
    const Vector3d f = FromDoubles(force);
    const Vector3d centre = mBody != nullptr ? mBody->mPos : FromDoubles(mPosition);
    AddCollisionLoad(f, (FromDoubles(point) - centre).Cross(f));
}

void HDVehicle::AddCarPushForce(const double point[3], const double force[3])
{
    const Vector3d f = FromDoubles(force);
    const Vector3d centre = mBody != nullptr ? mBody->mPos : FromDoubles(mPosition);
    // Pushed at its roof or rear wing, 0.5 m above its centre of mass, by a car closing on its
    // side, the detailed car was rolled onto its side: only the torque's part about the
    // chassis' up axis is kept.
    const Vector3d up = mBody != nullptr ? mBody->mOri.Column(1) : Vector3d{0.0, 1.0, 0.0};
    AddCollisionLoad(f, up * up.Dot((FromDoubles(point) - centre).Cross(f)));
}

void HDVehicle::AddCollisionLoad(const Vector3d& force, const Vector3d& torque)
{
    mCollisionForce += force;
    mCollisionTorque += torque;
    gHWInput.mForceFeedback.AddImpulse(force, torque);
}

void HDVehicle::SetLift(float frontLeft, float frontRight, float rearLeft, float rearRight)
{
    const float lift[4] = {frontLeft, frontRight, rearLeft, rearRight};
    if (lift[0] == 0.0f && lift[1] == 0.0f && lift[2] == 0.0f && lift[3] == 0.0f)
    {
        mHold = false;
        return;
    }
    if (mBody == nullptr)
        return;
    // The corners' clearances as the jacks first take the car: each is held that high above
    // the ground under it, lifted, with the hold springs' sag under the car's weight taken up.
    if (!mHold)
        std::copy(mUndertrayClearance, mUndertrayClearance + 4, mHoldClearance);
    mHold = true;
    const double mass = mBodyMass + mWeightPenalty;
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3d w = mBody->mPos + mBody->mOri.Transform(mUndertray[i]);
        mHoldAnchor[i] = {
            w.x, w.y - mUndertrayClearance[i] + lift[i] + mHoldClearance[i] + mass * kLiftPerKilogram, w.z};
    }
}

bool HDVehicle::IsOffItsWheels() const
{
    for (const HDWheel& wheel : mWheel)
    {
        if (wheel.mTireLoad > 0.0)
            return false;
    }
    return true;
}

bool HDVehicle::IsOnItsBody() const
{
    for (const double clearance : mUndertrayClearance)
    {
        if (clearance < 0.0)
            return true;
    }
    return false;
}

int32_t HDVehicle::SetAutoPitState(int32_t state)
{
    const int32_t old = mAutoPitState;
    mAutoPitState = state;
    if (old == 5 || old == 6)
    {
        // The crew hears that the car is no longer on its way to them.
        PitCrew* crew = mSlot != nullptr ? mSlot->mVehicle.mPitModel.ActiveCrew() : nullptr;
        if (crew != nullptr)
        {
            crew->Overshoot(false);
            return state;
        }
        return 0;
    }
    return old;
}

void HDVehicle::ResetAutoPit()
{
    mAutoPitState = 2;
    mLaneGuardOn = mSteerOverride = mLaneGuardAnchored = false;
    mAutoPitLeaving = false;
}

bool HDVehicle::ApplyPitModification(int32_t setting, double value)
{
    WakeFromRest();
    switch (setting)
    {
    case VM_WEDGE:
    {
        const double old = mWedge;
        mWedge = value;
        mWheel[W_RL].mPushrodRestLength += (value - old) * mWedgeGain;
        return true;
    }
    case VM_LEFT_FENDER_FLARE:
        mFender[0].SetSetting(value);
        return true;
    case VM_RIGHT_FENDER_FLARE:
        mFender[1].SetSetting(value);
        return true;
    case VM_RIGHT_TRACKBAR:
        SetTrackBarHeight(value);
        return true;
    case VM_FRONT_WING:
        mFrontWingSetting = value;
        EvaluateFrontWing();
        return true;
    case VM_REAR_WING:
        mRearWingSetting = value;
        EvaluateRearWing();
        return true;
    case VM_RADIATOR:
        mRadiatorSetting = value;
        EvaluateRadiator();
        return true;
    default:
        DIALOG_ASSERT(!"Unexpected vehicle modification in pits!!!");
        return false;
    }
}

const Vector3d& HDVehicle::GetBodyVelocity() const
{
    DIALOG_ASSERT(mBody != 0);
    static const Vector3d sNone;
    return mBody != nullptr ? mBody->mVel : sNone;
}

const Matrix3d& HDVehicle::GetBodyOrientation() const
{
    DIALOG_ASSERT(mBody != 0);
    static const Matrix3d sNone;
    return mBody != nullptr ? mBody->mOri : sNone;
}

void HDVehicle::GetReferencePoint(double out[3]) const
{
    DIALOG_ASSERT(mBody != 0);
    const Vector3d p = mBody != nullptr ? mBody->mPos + mBody->mOri.Transform(mGraphicsOffset) : Vector3d{};
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

} // namespace qorv
