// The rest of a parked detailed car. Once the chassis and every wheel have stood still for a
// second, with the same controls, the engine's speed steady and nothing touching or lifting
// the car, its steps hold the bodies as they stand: each still runs the controls and the
// per-step state (engine temperatures and fuel, tyres and brakes cooling) but no sub-step.
// A change of the controls (an input, an aid, the gearbox), a contact, the jacks, a change of
// the surface's wetness or grip under a wheel, a tyre changed, flat or lost, a pit crew's
// change to the car, or anything that moved, refuelled or spun the car from outside wakes it,
// and that step runs whole.
#include "app/dynamics/HDVehicle.h"

#include <cmath>

namespace qorv
{

namespace
{

// Below these the car counts as still: the chassis's speed (m/s) and turn rate (rad/s), each
// wheel's spin (rad/s) and the engine's change of speed over a step (rad/s). A parked car's
// body creeps at about 1e-5 m/s on its springs and tyres.
constexpr double kStillSpeed = 1.0e-3;
constexpr double kStillTurnRate = 1.0e-3;
constexpr double kStillSpin = 1.0e-2;
constexpr double kSteadyEngineChange = 1.0e-3;

RestWheel WheelAtRest(const HDWheel& wheel)
{
    return {wheel.mTireSpringBase, wheel.mRadius, wheel.mPushrodRestLength, wheel.mPunctured, wheel.mDetached};
}

} // namespace

RestControls HDVehicle::StepControls() const
{
    RestControls c;
    c.steer = mSteer;
    c.throttle = mThrottle;
    c.brake = mBrake;
    c.handbrake = mHandbrake;
    c.clutch = mClutch;
    c.shiftClutch = mShiftClutch;
    c.throttleCut = mThrottleCut;
    c.shiftTimer = mShiftTimer;
    c.crankTimer = mCrankTimer;
    c.gear = mGear;
    c.selectedGear = mSelectedGear;
    c.holdBrake = mHoldBrake;
    c.launchState = mLaunchState;
    c.ignition = mIgnition;
    c.autoPitDriving = mAutoPitDriving;
    return c;
}

bool HDVehicle::StandsStill() const
{
    if (mBody->mVel.Length() >= kStillSpeed || mBody->mAngVel.Length() >= kStillTurnRate)
        return false;
    if (std::fabs(mEngineSpeed - mPrevEngineSpeed) >= kSteadyEngineChange)
        return false;
    for (const HDWheel& wheel : mWheel)
    {
        if (!(std::fabs(wheel.mSpin) < kStillSpin))
            return false;
    }
    return !mHold && mCollisionForce == Vector3d{} && mCollisionTorque == Vector3d{};
}

bool HDVehicle::HeldAtRest()
{
    RestWatch& rest = mRest;
    const RestControls controls = StepControls();
    if (!rest.asleep)
    {
        if (!(controls == rest.controls))
            rest.stillSteps = 0;
        rest.controls = controls;
        return false;
    }
    bool wakes = !(controls == rest.controls) || mHold || mCollisionForce != Vector3d{} ||
                 mCollisionTorque != Vector3d{} || mFuel != rest.fuel || mBody->mPos != rest.position ||
                 !(mBody->mOri == rest.orientation) || mBody->mVel != rest.velocity ||
                 mBody->mAngVel != rest.angularVelocity;
    if (!wakes)
    {
        UpdateSurfaceGrip();
        for (int32_t w = 0; w < W_MAX && !wakes; ++w)
        {
            const HDWheel& wheel = mWheel[w];
            wakes = wheel.mSpin != rest.spin[w] || !(WheelAtRest(wheel) == rest.wheels[w]) ||
                    wheel.mSurfaceWetness != rest.wetness[w] || wheel.mGrooveGrip != rest.groove[w];
        }
    }
    if (wakes)
    {
        WakeFromRest();
        rest.controls = controls;
        return false;
    }
    mSimTime += mStepTime;
    AfterStep();
    rest.fuel = mFuel;
    return true;
}

void HDVehicle::WatchForRest()
{
    RestWatch& rest = mRest;
    if (!StandsStill())
    {
        rest.stillSteps = 0;
        return;
    }
    if (++rest.stillSteps < (kStepsPerSecond >> mHalfRate))
        return;
    rest.asleep = true;
    rest.position = mBody->mPos;
    rest.orientation = mBody->mOri;
    rest.velocity = mBody->mVel;
    rest.angularVelocity = mBody->mAngVel;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        rest.spin[w] = mWheel[w].mSpin;
        rest.wheels[w] = WheelAtRest(mWheel[w]);
        rest.wetness[w] = mWheel[w].mSurfaceWetness;
        rest.groove[w] = mWheel[w].mGrooveGrip;
    }
    rest.fuel = mFuel;
}

void HDVehicle::WakeFromRest()
{
    mRest.asleep = false;
    mRest.stillSteps = 0;
}

} // namespace qorv
