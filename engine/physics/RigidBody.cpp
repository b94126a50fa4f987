#include "engine/physics/RigidBody.h"

#include "engine/util/FiniteValues.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{

// A change within a step is measured only when it exceeds this share of the step-start sum.
constexpr double kChangeShare = 0.25;
// The relative change that a full step may make.
constexpr double kAllowedChange = 0.5;
// Added to the step-start sum: this acceleration times the mass, or this angular acceleration
// times the smallest moment.
constexpr double kChangeFloor = 128.0;

// The share of the step at which the change from start to midpoint would be kAllowedChange
// of the step-start sum plus the floor; 1 when the change is small.
double AllowedFraction(const Vector3d& start, const Vector3d& mid, double floor, double fraction)
{
    const Vector3d change = mid - start;
    const double change2 = change.LengthSquared();
    if (change2 > kChangeShare * start.LengthSquared())
    {
        const double g = std::sqrt(change2) / (start.Length() + kChangeFloor * floor);
        if (g > kAllowedChange && kAllowedChange / g < fraction)
            fraction = kAllowedChange / g;
    }
    return fraction;
}

} // namespace

void RigidBody::Reset()
{
    *this = RigidBody();
}

void RigidBody::Init(const char* name, double mass, const PrincipalInertia& inertia)
{
    mName = name;
    mMass = mass;
    mInvMass = 1.0 / mass;
    mInertia = inertia;
    mInvInertia = {1.0 / inertia.p, 1.0 / inertia.q, 1.0 / inertia.r};
    UpdateAngularMomentum();
}

void RigidBody::SetMass(double mass)
{
    DIALOG_ASSERT(mass > 0.0);
    mMass = mass;
    mInvMass = 1.0 / mass;
}

// Flattened: a wheel's owner sets it twice a step.
[[gnu::flatten]] void RigidBody::SetOrientationAndSpin(const Matrix3d& ori, const Vector3d& angVel)
{
    mOri = ori;
    UpdateInverseInertia();
    mAngVel = angVel;
    UpdateAngularMomentum();
}

void RigidBody::SetInertia(const PrincipalInertia& inertia)
{
    DIALOG_ASSERT((inertia.p > 0.0) && (inertia.q > 0.0) && (inertia.r > 0.0));
    mInertia = inertia;
    mInvInertia = {1.0 / inertia.p, 1.0 / inertia.q, 1.0 / inertia.r};
    UpdateAngularMomentum();
}

void RigidBody::SetOrientation(const Vector3d& angles)
{
    mOri = Matrix3d::FromEuler(angles);
    UpdateInverseInertia();
    mAngVel = mInvInertiaWorld.Transform(mAngMom);
}

void RigidBody::SetAngularVelocity(const Vector3d& angVel)
{
    mAngVel = angVel;
    UpdateAngularMomentum();
}

void RigidBody::UpdateAngularMomentum()
{
    const Vector3d body = mOri.TransformTransposed(mAngVel);
    mAngMom = mOri.Transform({body.x * mInertia.p, body.y * mInertia.q, body.z * mInertia.r});
}

void RigidBody::ApplyInverseInertia(const Vector3d& in, Vector3d& out) const
{
    out = mInvInertiaWorld.Transform(in);
}

void RigidBody::ApplyImpulse(const Vector3d& impulse, const Vector3d& toCentre)
{
    mVel += impulse * mInvMass;
    mAngMom += impulse.Cross(toCentre);
    mAngVel = mInvInertiaWorld.Transform(mAngMom);
}

void RigidBody::GetPointVelocity(const Vector3d& point, const Vector3d& n, double& speed, double& invMass,
                                 Vector3d* tangential) const
{
    const Vector3d r = point - mPos;
    const Vector3d u = mVel + mAngVel.Cross(r);
    speed = u.Dot(n);
    const Vector3d rn = r.Cross(n);
    invMass = mInvMass + rn.Dot(mInvInertiaWorld.Transform(rn));
    if (tangential != nullptr)
        *tangential = u - n * speed;
}

void RigidBody::StoreAndIntegrate(double dt)
{
    mSavedPos = mPos;
    mSavedOri = mOri;
    mSavedVel = mVel;
    mSavedAngMom = mAngMom;
    mSavedForce = mForce;
    mSavedTorque = mTorque;

    mPos += mVel * dt;
    mVel += mForce * (dt * mInvMass);
    mAngMom += mTorque * dt;
    TurnOver(dt);
}

void RigidBody::TurnOver(double dt)
{
    // A body its owner turns and spins after every step would have all of this overwritten:
    // its orientation, and so its world inverse inertia and its angular velocity (a wheel,
    // four of the detailed car's bodies, twice a sub-step).
    if (mSpunByOwner)
        return;
    mOri.RotateByWorldVector(mAngVel * dt);
    UpdateInverseInertia();
    mAngVel = mInvInertiaWorld.Transform(mAngMom);
}

double RigidBody::GetStepFraction(double dt)
{
    double fraction = 1.0;
    fraction = AllowedFraction(mSavedForce, mForce, mMass, fraction);
    if (!mSpunByOwner)
        fraction =
            AllowedFraction(mSavedTorque, mTorque, std::min({mInertia.p, mInertia.q, mInertia.r}), fraction);

    mPos = mSavedPos + mVel * dt;
    mVel = mSavedVel + mForce * (dt * mInvMass);
    mAngMom = mSavedAngMom + mTorque * dt;
    if (!mSpunByOwner)
        mOri = mSavedOri;
    TurnOver(dt);
    return fraction;
}

void RigidBody::Restore()
{
    mPos = mSavedPos;
    mOri = mSavedOri;
    mVel = mSavedVel;
    mAngMom = mSavedAngMom;
    mForce = mSavedForce;
    mTorque = mSavedTorque;
    UpdateInverseInertia();
    mAngVel = mInvInertiaWorld.Transform(mAngMom);
}

bool RigidBody::IsStateFinite() const
{
    const double vectors[12] = {mPos.x, mPos.y, mPos.z, mVel.x, mVel.y, mVel.z,
                                mAngMom.x, mAngMom.y, mAngMom.z, mAngVel.x, mAngVel.y, mAngVel.z};
    return AllFinite(mOri.m, 9) && AllFinite(vectors, 12);
}
