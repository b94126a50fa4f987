// One rigid body: mass properties, state, the force and torque sums of the current step, and
// a second-order step that can be measured, shortened and retried. It lives inside a
// multibody system or alone as a loose object.
//
// Units are SI. Angular velocity, angular momentum, torque and the inverse inertia tensor are
// in world axes. Kept by every operation that changes orientation, inertia or momentum:
// mInvInertiaWorld = mOri x diag(1/p, 1/q, 1/r) x transpose(mOri) and
// mAngVel = mInvInertiaWorld x mAngMom. The momentum is the primary rotational state.
#pragma once

#include "engine/physics/ConstraintHalves.h"
#include "engine/physics/Matrix3d.h"
#include "engine/physics/Vector3d.h"

#include <cstdint>
#include <memory>
#include <string>

// Principal moments about the body x, y and z axes, kg m^2.
struct PrincipalInertia
{
    double p = 0.0;
    double q = 0.0;
    double r = 0.0;
};

class RigidBody
{
public:
    RigidBody() = default;
    ~RigidBody() = default;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;
    RigidBody(RigidBody&&) = default;
    RigidBody& operator=(RigidBody&&) = default;

    // Back to the state of a freshly constructed body: no name, zero state, identity
    // orientations.
    void Reset();
    // No check of the values: callers supply a positive mass and moments.
    void Init(const char* name, double mass, const PrincipalInertia& inertia);
    // Asserts that the mass is positive first.
    void SetMass(double mass);
    // Asserts that every moment is positive; the world inverse inertia is not refreshed.
    void SetInertia(const PrincipalInertia& inertia);
    // Keeps the angular momentum; the angular velocity follows the new orientation.
    void SetOrientation(const Vector3d& angles);
    // Sets the angular velocity and derives the momentum from it.
    void SetAngularVelocity(const Vector3d& angVel);

    // Inline: every body's step and every wheel's sync come through it.
    void UpdateInverseInertia()
    {
        // Symmetric: entry (j, i) would take the products of entry (i, j) in the other order,
        // which round alike, so each pair is summed once (from 0.0, as a sum that keeps no
        // -0.0).
        const auto entry = [this](int i, int j)
        {
            return ((0.0 + mOri(i, 0) * mOri(j, 0) * mInvInertia.x) + mOri(i, 1) * mOri(j, 1) * mInvInertia.y) +
                   mOri(i, 2) * mOri(j, 2) * mInvInertia.z;
        };
        Matrix3d& w = mInvInertiaWorld;
        w(0, 0) = entry(0, 0);
        w(1, 1) = entry(1, 1);
        w(2, 2) = entry(2, 2);
        w(0, 1) = w(1, 0) = entry(1, 0);
        w(0, 2) = w(2, 0) = entry(2, 0);
        w(1, 2) = w(2, 1) = entry(2, 1);
    }
    void UpdateAngularMomentum();
    void ApplyInverseInertia(const Vector3d& in, Vector3d& out) const;

    // A body-frame direction or offset in world axes, and back.
    Vector3d ToWorld(const Vector3d& v) const { return mOri.Transform(v); }
    Vector3d ToBody(const Vector3d& v) const { return mOri.TransformTransposed(v); }
    // The velocity of the point at world-axes offset r from the centre of mass.
    Vector3d PointVelocity(const Vector3d& r) const { return mVel + mAngVel.Cross(r); }
    // Takes the orientation and the angular velocity; the momentum follows from them.
    void SetOrientationAndSpin(const Matrix3d& ori, const Vector3d& angVel);
    // At the centre of mass: no torque.
    void AddForce(const Vector3d& force) { mForce += force; }
    // Offsets are in world axes from the centre of mass. Inline: every force stage and every
    // constraint force of a step comes through them.
    void AddForceAtPoint(const Vector3d& offset, const Vector3d& force)
    {
        mForce += force;
        mTorque += offset.Cross(force);
    }
    void AddForceAtWorldPoint(const Vector3d& point, const Vector3d& force)
    {
        mForce += force;
        mTorque += (point - mPos).Cross(force);
    }
    void SubtractForceAtPoint(const Vector3d& offset, const Vector3d& force)
    {
        mForce -= force;
        mTorque -= offset.Cross(force);
    }
    // toCentre runs from the point of application to the centre of mass.
    void ApplyImpulse(const Vector3d& impulse, const Vector3d& toCentre);

    // The speed of world point P along unit direction n and the inverse mass the body shows
    // there along n; the velocity across n when asked.
    void GetPointVelocity(const Vector3d& point, const Vector3d& n, double& speed, double& invMass,
                          Vector3d* tangential = nullptr) const;

    // A step of length h is two calls that make the explicit midpoint rule: with the forces
    // of the step start, StoreAndIntegrate(h / 2) saves the state and moves to the midpoint;
    // with the forces gathered again there, GetStepFraction(h) moves from the saved state
    // over h and returns the share of h that the change of force and torque allows (at most
    // 1). Below 1 the owner calls Restore and repeats with a shorter step.
    void StoreAndIntegrate(double dt);
    double GetStepFraction(double dt);
    void Restore();

    // True when position, orientation, velocity and momentum are all finite.
    bool IsStateFinite() const;

    // The constraint halves: the loader raises the three counts, one per constraint on this
    // body; AllocateHalves makes arrays of those sizes and resets the counts, and each Add
    // appends one half, with the point or axis given in world coordinates (null when the
    // array is full).
    void AllocateHalves();
    HalfJoint* AddHalfJoint(const Vector3d& point, int32_t row, uint8_t sign);
    HalfHinge* AddHalfHinge(const Vector3d& axis, int32_t row, uint8_t sign, Hinge* hinge);
    HalfBar* AddHalfBar(const Vector3d& point, int32_t row, uint8_t sign, double restLength);

    // Points the body at the system's equations once every half has its row, and fixes the
    // matrix entry each pair of its rows adds to.
    void SetEquations(double** rows, double* rhs);
    // Adds this body's share of the constraint equations into mRhs, from the current state and
    // force sums, and into mRows (lower triangle and diagonal), from the current geometry.
    void AddConstraintRhs();
    void AddConstraintMatrix();

    std::string mName;
    Vector3d mPos;
    Matrix3d mOri;
    Vector3d mVel;
    Vector3d mAngVel;
    Vector3d mAngMom;
    double mMass = 0.0;
    double mInvMass = 0.0;
    PrincipalInertia mInertia;
    Vector3d mInvInertia;
    Matrix3d mInvInertiaWorld;
    Vector3d mForce;
    Vector3d mTorque;
    // Set where the owner sets this body's turning itself after every step (a wheel: its
    // carrier's turning and its spin about the axle): the change of its torque sum then
    // limits no step, a hinge on it takes its directions from the other body, and a step
    // moves it and its momentum but leaves its orientation, its world inverse inertia and its
    // angular velocity as they were, for the owner to set.
    bool mSpunByOwner = false;

    Vector3d mSavedPos;
    Matrix3d mSavedOri;
    Vector3d mSavedVel;
    Vector3d mSavedAngMom;
    Vector3d mSavedForce;
    Vector3d mSavedTorque;

    // The system's equations, not owned.
    double* mRhs = nullptr;
    double** mRows = nullptr;

    int32_t mNumHJoints = 0;
    std::unique_ptr<HalfJoint[]> mHJoint;
    int32_t mNumHHinges = 0;
    std::unique_ptr<HalfHinge[]> mHHinge;
    int32_t mNumHBars = 0;
    std::unique_ptr<HalfBar[]> mHBar;

private:
    // Turns the orientation over a step of dt at the present angular velocity and follows it
    // with the world inverse inertia and the angular velocity of the present momentum, unless
    // the owner turns this body itself (mSpunByOwner).
    void TurnOver(double dt);
    // The Jacobian rows of the halves: 3 per joint, 2 per hinge, 1 per bar, in that order.
    int32_t NumTermRows() const { return 3 * mNumHJoints + 2 * mNumHHinges + mNumHBars; }

    int32_t mCapacityHJoints = 0;
    int32_t mCapacityHHinges = 0;
    int32_t mCapacityHBars = 0;
    // Scratch of AddConstraintMatrix: the Jacobian rows, each times its half's sign, stored by
    // component (lin x, y, z, ang x, y, z, mInvInertiaWorld x ang x, y, z; NumTermRows each)
    // so that the pairs of a row are computed side by side.
    std::unique_ptr<double[]> mTermColumns;
    // Set by SetEquations: the matrix entry of every pair of the first mPairRows Jacobian rows
    // (i, j <= i), i and then j ascending.
    int32_t mPairRows = 0;
    std::unique_ptr<double*[]> mPairEntries;
};
