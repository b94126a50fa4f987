/*
 * Moves a loose object as a rigid body and shows it through its graphics instance. The body's
 * state is in double precision and is converted to float for the instance and the callers.
 * SetState and ApplyImpulse set it going by moving mStopET ahead; Step then advances it until it
 * rests, falls too fast or runs out of time, and later clears it away if it lies near the track.
 * Attach stores the start pose that Reset returns to. ShowAt draws a pose ahead of the last step
 * without changing the body.
 */
#include "app/slots/LooseBody.h"

#include "app/player/PlayerFile.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>

namespace qorv
{

namespace
{

Vector3d ToDouble(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

Vector3 ToFloat(const Vector3d& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

} // namespace

// FLT_MAX means no expiry and no stop yet, so Step goes straight to simulating.
LooseBody::LooseBody() : mExpiryET(FLT_MAX), mStopET(FLT_MAX)
{
}

void LooseBody::SetMass(float mass, const float inertia[3])
{
    mBody.Init("", mass, {inertia[0], inertia[1], inertia[2]});
    mBody.UpdateInverseInertia();
}

void LooseBody::SetContact(double spring, double damper, double friction)
{
    mSpring = spring;
    mDamper = damper;
    mFriction = friction;
}

void LooseBody::SetInitialPose(const Vector3& position, const Vector3& angles)
{
    mInitialPosition = position;
    mInitialAngles = angles;
}

// The instance must not be null, as its pose is read at once. That pose is kept as the initial
// one; the body itself takes it in Reset.
void LooseBody::Attach(zelkInstance* instance)
{
    mInstance = instance;
    BuildFeelers();
    float position[3];
    float angles[3];
    instance->GetPositionAndOrientation(&position[0], &position[1], &position[2], &angles[0], &angles[1],
                                        &angles[2]);
    SetInitialPose({position[0], position[1], position[2]}, {angles[0], angles[1], angles[2]});
}

Vector3 LooseBody::GetPosition() const
{
    return ToFloat(mBody.mPos);
}

void LooseBody::ShowBody() const
{
    if (mInstance == nullptr)
        return;
    Vector3d angles;
    mBody.mOri.ToEuler(angles);
    mInstance->SetPositionAndOrientation(static_cast<float>(mBody.mPos.x), static_cast<float>(mBody.mPos.y),
                                         static_cast<float>(mBody.mPos.z), static_cast<float>(angles.x),
                                         static_cast<float>(angles.y), static_cast<float>(angles.z));
}

void LooseBody::Stop()
{
    // The momentum is cleared along with the velocities, so that no old spin is left in the body's
    // state.
    mBody.mVel = {};
    mBody.mAngVel = {};
    mBody.mAngMom = {};
}

// Tells whether the body lies on the track or close beside it. One that lies farther out may stay
// where it is.
bool LooseBody::ShouldRemove() const
{
    const Vector3 position = GetPosition();
    const Waypoint* waypoint = gAIDatabase.FindNearestWaypoint(position, nullptr);
    if (waypoint == nullptr)
        return true; // no track to measure against: keep the track clear
    float s = Vector3::Dot(position - waypoint->mPos, waypoint->mPerp);
    // Turns the sideways offset into the distance beyond the track's edge, negative on the track;
    // each side has its own width. With a width of 5 and a radius of 0.5, an offset of 6 gives 1,
    // below 1.5, and is removed; an offset of 7 gives 2 and stays.
    s = s < 0.0f ? -s - waypoint->mWidth[0] : s - waypoint->mWidth[1];
    return s < mRadius + 1.0f;
}

// Returns true while the body moves or waits out its time at rest, false once that time is over or
// when there is no instance to move.
bool LooseBody::Step(float now, bool simple, float outPosition[3])
{
    auto writePosition = [&]
    {
        outPosition[0] = static_cast<float>(mBody.mPos.x);
        outPosition[1] = static_cast<float>(mBody.mPos.y);
        outPosition[2] = static_cast<float>(mBody.mPos.z);
    };
    mET = now;
    const float lo = std::min(mExpiryET, mStopET);
    if (now > lo)
    {
        const float removal = gPlrFile.GAMEOPT_debris_removal.Get();
        // A stopped body waits for the removal time, but not beyond its expiry: stopped at 50 with
        // a removal time of 30 and an expiry at 70, it waits until 70. A body that expires before
        // it stops gets no wait.
        const float finish = std::min(mStopET + removal, mExpiryET);
        if (now <= finish)
        {
            DIALOG_ASSERT(mET > mStopET);
            Stop();
            writePosition();
            return true;
        }
        if (ShouldRemove())
        {
            if (mInstance != nullptr)
            {
                // The instance, the body and mLastPosition all move away together, so that none of
                // them still holds a place on the track.
                mInstance->SetPosition(kFar, kFar, kFar);
                mInstance->SetVisible(0, 0, 0);
            }
            Stop();
            mBody.mPos = {kFar, kFar, kFar};
            mLastPosition = {kFar, kFar, kFar};
        }
        writePosition();
        return false;
    }
    if (mInstance == nullptr)
        return false;

    // Two fixed steps advance the body by 0.025 a call, whatever time has passed in now, so the
    // caller's rate of calls sets its speed.
    SubStep(0.0125, simple);
    SubStep(0.0125, simple);
    ShowBody();
    writePosition();
    if (mBody.mVel.y < -100.0)
    {
        // Fallen through the world: stopped where it is.
        Stop();
        mStopET = mET;
    }
    else
    {
        // Rest needs low force and torque as well as low speeds (below 0.2 and 0.02, compared as
        // squares), so a body that is slow for a moment but still being pushed goes on moving.
        Vector3d spin;
        mBody.ApplyInverseInertia(mBody.mTorque, spin);
        if (mBody.mVel.LengthSquared() < 0.04 && mBody.mAngVel.LengthSquared() < 0.0004 &&
            mBody.mForce.LengthSquared() * mBody.mInvMass < 0.04 && spin.LengthSquared() < 0.0004)
        {
            Stop();
            mStopET = mET;
        }
    }
    return true;
}

void LooseBody::SetState(const LooseState& state)
{
    mET = state.time;
    // A stop time ahead lets Step simulate again, and it also ends the motion after 100 if the
    // body hasn't come to rest by then.
    mStopET = state.time + 100.0f;
    mLastPosition = state.position;
    if (mInstance != nullptr)
        mInstance->SetPositionAndOrientation(state.position.x, state.position.y, state.position.z,
                                             state.angles.x, state.angles.y, state.angles.z);
    mBody.mPos = ToDouble(state.position);
    mBody.mOri = Matrix3d::FromEuler(ToDouble(state.angles));
    // The inverse inertia depends on the orientation, so it is renewed after mOri changes and
    // before the angular velocity is set.
    mBody.UpdateInverseInertia();
    mBody.mVel = ToDouble(state.velocity);
    mBody.SetAngularVelocity(ToDouble(state.angularVelocity));
}

void LooseBody::ApplyImpulse(float impulse, const Vector3& direction, const Vector3& point, float time)
{
    mET = time;
    mStopET = time + 100.0f;
    const Vector3d j = ToDouble(direction) * impulse;
    mBody.ApplyImpulse(j, mBody.mPos - ToDouble(point));
}

void LooseBody::ApplyOffset(float depth, const Vector3& normal, float outPosition[3])
{
    // Shifts the body along the normal by depth; its velocity and orientation are kept.
    mBody.mPos += ToDouble(normal) * depth;
    if (mInstance != nullptr)
        mInstance->SetPosition(static_cast<float>(mBody.mPos.x), static_cast<float>(mBody.mPos.y),
                               static_cast<float>(mBody.mPos.z));
    outPosition[0] = static_cast<float>(mBody.mPos.x);
    outPosition[1] = static_cast<float>(mBody.mPos.y);
    outPosition[2] = static_cast<float>(mBody.mPos.z);
}

// Puts body and instance back to the initial pose at rest. The stop and expiry times are left
// alone.
Vector3 LooseBody::Reset()
{
    if (mInstance != nullptr)
    {
        mInstance->SetPositionAndOrientation(mInitialPosition.x, mInitialPosition.y, mInitialPosition.z,
                                             mInitialAngles.x, mInitialAngles.y, mInitialAngles.z);
        // The contacts belong to the place the object has just left.
        mInstance->ClearCollisionContact(zelkInstance::kAllPoints);
    }
    mBody.mPos = ToDouble(mInitialPosition);
    mBody.mOri = Matrix3d::FromEuler(ToDouble(mInitialAngles));
    mBody.UpdateInverseInertia();
    Stop();
    mLastPosition = mInitialPosition;
    return mInitialPosition;
}

void LooseBody::ShowAt(float now) const
{
    if (mInstance == nullptr)
        return;
    // Carries the pose on from the last step at constant velocity and spin: 0.01 after mET, a
    // speed of 10 shows the object 0.1 ahead. The results go to local copies, so the next Step
    // starts from the simulated state.
    const double dt = now - mET;
    const Vector3d position = mBody.mPos + mBody.mVel * dt;
    Matrix3d orientation = mBody.mOri;
    orientation.RotateByWorldVector(mBody.mAngVel * dt);
    Vector3d angles;
    orientation.ToEuler(angles);
    mInstance->SetPositionAndOrientation(static_cast<float>(position.x), static_cast<float>(position.y),
                                         static_cast<float>(position.z), static_cast<float>(angles.x),
                                         static_cast<float>(angles.y), static_cast<float>(angles.z));
}

} // namespace qorv
