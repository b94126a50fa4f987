// The detailed model's step: whole steps of fixed length from the model's clock to the tick's
// time, each covered by midpoint sub-steps, then the once-per-step updates.
#include "app/dynamics/DriveLine.h"
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SubstepLoop.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/slots/Slot.h"
#include "engine/util/PhysicalConstants.h"

#include <cmath>

namespace qorv
{

namespace
{
constexpr double kTickIntegrationTwoPi = 6.283185307179586;
// Share of a disc's thickness range below which the brakes are asked for at the next stop
// (the single-precision constant, widened).
constexpr float kBrakeWarnShare = 0.33f;
// Solves that take the constraint matrix of a whole solve before the next is assembled: the
// matrix of one step's start serves its midpoint and the next five steps (it moves by a
// fraction of a percent a step: braking from 50 m/s stops 21 mm further in 96 m than with a
// matrix of every step, about what halving the step moves it).
constexpr int32_t kHeldSolvesPerMatrix = 11;
// Pit-menu item of the brakes.
constexpr int32_t kPitItemBrakes = PMC_BRAKES;

} // namespace

void HDWheel::SyncToCarrier(const RigidBody* carrier)
{
    if (mDetached)
    {
        for (RigidBody* body : {mWheel, mSpindle})
        {
            if (body == nullptr)
                continue;
            body->mPos = {};
            body->mVel = {};
            body->SetOrientationAndSpin(Matrix3d{}, {});
        }
        return;
    }
    if (carrier == nullptr || mWheel == nullptr)
        return;
    Matrix3d r = carrier->mOri;
    if (mBent)
        r.RotateByVector(mBend);
    r.RotateX(mWheelAngle);
    const Vector3d axle{r(0, 0), r(1, 0), r(2, 0)};
    mWheel->SetOrientationAndSpin(r, axle * mSpin + carrier->mAngVel);
}

void HDVehicle::SyncWheelBodies()
{
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        const bool onAxle = (w == W_RL || w == W_RR) && mRearAxle != nullptr;
        wheel.SyncToCarrier(onAxle ? mRearAxle : wheel.mSpindle);
    }
}

void HDVehicle::ComputeForces()
{
    mSystem.ClearForces();
    UpdateWheelForces();
    UpdateSuspension();
    UpdateAero();
    if (mFuel == 0.0)
        ApplyOutOfFuelPush();
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
    {
        RigidBody& body = mSystem.mBody[b];
        body.mForce.y += body.mMass * -kGravity;
    }
    UpdateFuelTank();
    if (mBody != nullptr)
    {
        mHeadModel.ApplyForces(mBody);
        mBody->mForce += mExternalForce;
        mBody->mTorque += mExternalTorque;
        mBody->mForce += mCollisionForce;
        mBody->mTorque += mCollisionTorque;
    }
}

void HDVehicle::SaveStepStart()
{
    mPrevEngineSpeed = mEngineSpeed;
    mPrevGearboxInputSpeed = mGearboxInputSpeed;
    for (HDWheel& wheel : mWheel)
    {
        wheel.mPrevWheelAngle = wheel.mWheelAngle;
        wheel.mPrevSpin = wheel.mSpin;
        wheel.mPrevStickPoint = wheel.mStickPoint;
        wheel.mPrevStickTime = wheel.mStickTime;
    }
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
    {
        mSavedBodyForces[b].mForce = mSystem.mBody[b].mForce;
        mSavedBodyForces[b].mTorque = mSystem.mBody[b].mTorque;
    }
}

void HDVehicle::HalfStep(double half)
{
    SaveStepStart();
    DriveLine(*this).Solve(half);
    mSystem.SolveRefreshingAfter(kHeldSolvesPerMatrix);
    mSystem.ApplyConstraintForces();
    mSystem.StoreAndIntegrate(half);
    SyncWheelBodies();
}

void HDVehicle::RestoreStepScalars()
{
    mEngineSpeed = mPrevEngineSpeed;
    mGearboxInputSpeed = mPrevGearboxInputSpeed;
    for (HDWheel& wheel : mWheel)
    {
        wheel.mWheelAngle = wheel.mPrevWheelAngle;
        wheel.mSpin = wheel.mPrevSpin;
        wheel.mStickPoint = wheel.mPrevStickPoint;
        wheel.mStickTime = wheel.mPrevStickTime;
    }
}

void HDVehicle::RewindSubstep()
{
    RestoreStepScalars();
    mSystem.Restore();
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
    {
        mSystem.mBody[b].mForce = mSavedBodyForces[b].mForce;
        mSystem.mBody[b].mTorque = mSavedBodyForces[b].mTorque;
    }
}

bool HDVehicle::StepScalarsFinite() const
{
    if (!std::isfinite(mEngineSpeed) || !std::isfinite(mGearboxInputSpeed))
        return false;
    for (const HDWheel& wheel : mWheel)
    {
        if (!std::isfinite(wheel.mSpin) || !std::isfinite(wheel.mWheelAngle) ||
            !std::isfinite(wheel.mStickTime) || !wheel.mStickPoint.IsFinite() ||
            !std::isfinite(wheel.mBrakeHeatTorque))
            return false;
    }
    return true;
}

double HDVehicle::FinishSubstep(double h)
{
    RestoreStepScalars();
    DriveLine(*this).Solve(h);
    mSystem.SolveWithHeldMatrix();
    mSystem.ApplyConstraintForces();
    if (!StepScalarsFinite())
        mSystem.FailStep("the engine or wheel speeds are not finite");
    const double fraction = mSystem.GetStepFraction(h);
    if (mSystem.WasStepPutBack())
    {
        // The driveline goes back with the bodies; a step that did not happen heats no brake.
        RestoreStepScalars();
        for (HDWheel& wheel : mWheel)
            wheel.mBrakeHeatTorque = 0.0;
    }
    SyncWheelBodies();
    return fraction;
}

void HDVehicle::OneStep()
{
    UpdateControls();
    if (HeldAtRest())
        return;
    RunSubsteps(*this, mSimTime, mStepTime, mHalfRate != 0);
    mFrontLateralForce = mWheel[W_FL].mLateralForce + mWheel[W_FR].mLateralForce;
    AfterStep();
    WatchForRest();
}

void HDVehicle::AfterStep()
{
    UpdateEngineState();
    for (HDWheel& wheel : mWheel)
    {
        wheel.mWheelAngle = std::fmod(wheel.mWheelAngle, kTickIntegrationTwoPi);
        wheel.UpdateTireState(mStepTime, mSlot);
    }
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // The air over the brake is the spindle's, or the solid axle's.
        const bool onAxle = (w == W_RL || w == W_RR) && mRearAxle != nullptr;
        mWheel[w].UpdateBrake(mStepTime, onAxle ? mRearAxle : mWheel[w].mSpindle, mSlot);
    }

    if (mSlot != nullptr)
    {
        for (const HDWheel& wheel : mWheel)
        {
            const double range = wheel.mBrakeNewThickness - wheel.mBrakeFailThickness;
            if (range > 0.0 && (wheel.mBrakeThickness - wheel.mBrakeFailThickness) / range < kBrakeWarnShare)
                mSlot->mVehicle.mPitModel.SetItemNeeded(true, kPitItemBrakes);
        }
    }

    const Vector3d xc = mBody->mOri.Column(0);
    const Vector3d yc = mBody->mOri.Column(1);
    for (HDWheel& wheel : mWheel)
    {
        RigidBody* spindle = wheel.mSpindle;
        if (spindle == nullptr || wheel.mDetached)
            continue;
        const Vector3d xs = spindle->mOri.Column(0);
        if (xs.Dot(xc) < 0.5 || std::fabs(xs.Dot(yc)) > 0.7)
        {
            Matrix3d::TransformPoint(mBody->mOri, mBody->mPos, wheel.mRestPoint, spindle->mPos);
            spindle->mOri = mBody->mOri;
            spindle->mOri.RotateByVector(wheel.mRestRotation);
            spindle->UpdateInverseInertia();
            spindle->mAngVel = mBody->mAngVel;
            spindle->UpdateAngularMomentum();
            SyncWheelBodies();
        }
    }
}

void HDVehicle::Step(double tickTime)
{
    if (IsTimeScaled() && gGameState.IsMenuMode())
        return;
    // The x87 precision switch of the original platform has no counterpart here: doubles are
    // doubles on this one.
    if (IsSetUp() && mStepTime > 0.0)
    {
        double steps = std::round((tickTime - mSimTime) / mStepTime);
        if (!(steps >= 1.0)) // also a gap that is not a number
            steps = 1.0;
        if (steps > kMaxStepsPerCall)
            steps = kMaxStepsPerCall;
        const Vector3d velocityBefore = mBody->mVel;
        for (int32_t s = 0; s < static_cast<int32_t>(steps); ++s)
            OneStep();
        PublishChassisState(velocityBefore, steps * mStepTime);
    }
    mSimTime = tickTime;
}

void HDVehicle::PublishChassisState(const Vector3d& velocityBefore, double elapsed)
{
    // The inverse of Teleport: the per-slot vehicle's position is the chassis moved by the
    // graphics offset.
    const Vector3d position = mBody->mPos + mBody->mOri.Transform(mGraphicsOffset);
    Vector3d angles;
    mBody->mOri.ToEuler(angles);
    const Vector3d acceleration = (mBody->mVel - velocityBefore) * (1.0 / elapsed);
    const auto put = [](const Vector3d& v, double out[3])
    {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    put(position, mPosition);
    put(angles, mAngles);
    put(mBody->mVel, mVelocity);
    put(mBody->mAngVel, mAngularVelocity);
    put(acceleration, mAcceleration);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            mOrientation[r * 3 + c] = mBody->mOri(r, c);
}

} // namespace qorv
