// The suspension's force stage: each wheel's spring-damper along its pushrod, the anti-roll
// bars and the heave springs between the pairs, the half rate's speed-squared load, the fuel
// mass on its spring, and the push that takes a car out of fuel slowly on.
#include "app/dynamics/HDVehicle.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{

// The out-of-fuel push: full force standing still, none from 8 m/s.
constexpr double kPushTopSpeed = 8.0;
constexpr double kPushPerSpeed = 93.75; // N per m/s below the top speed
constexpr int32_t kNoPushState = 3;

} // namespace

// Flattened: the springs' and dampers' forces, four at every force stage, inline here.
[[gnu::flatten]] void HDVehicle::UpdateSuspension()
{
    RigidBody& chassis = *mBody;
    Vector3d direction[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        if (wheel.mSuspensionDetached)
            continue;
        RigidBody* spindle = wheel.mSpindle != nullptr ? wheel.mSpindle : mRearAxle;
        DIALOG_ASSERT(spindle != 0);
        if (spindle == nullptr)
            continue;
        wheel.mSpindleOffset = spindle->ToWorld(wheel.mPushrodSpindleEnd);
        wheel.mBodyOffset = chassis.ToWorld(wheel.mPushrodBodyEnd);
        const Vector3d d = (spindle->mPos + wheel.mSpindleOffset) - (chassis.mPos + wheel.mBodyOffset);
        const double length = d.Length();
        DIALOG_ASSERT(length > 0.0);
        if (!(length > 0.0))
            continue;
        direction[w] = d * (1.0 / length);
        const Vector3d relative =
            spindle->PointVelocity(wheel.mSpindleOffset) - chassis.PointVelocity(wheel.mBodyOffset);
        wheel.mSuspensionSpeed = -relative.Dot(direction[w]);
        wheel.mSuspensionDeflection = wheel.mPushrodRestLength - length;
        wheel.mSuspensionForce = wheel.mSpring.Force(wheel.mSuspensionDeflection, wheel.mSuspensionSpeed);
    }

    if (mHalfRate != 0)
    {
        const double v2 = chassis.mVel.LengthSquared();
        for (int32_t w = 0; w < W_MAX; ++w)
            mWheel[w].mSuspensionForce += v2 * (w < W_RL ? mFrontAeroSpringComp : mRearAeroSpringComp);
    }

    // The bars and heave springs act on a pair only while both its sides hold.
    const struct
    {
        int32_t left;
        double rate;
        const SpringDamper& heave;
    } pairs[2] = {{W_FL, mFrontAntiRoll, mHeaveFront}, {W_RL, mRearAntiRoll, mHeaveRear}};
    for (const auto& pair : pairs)
    {
        HDWheel& left = mWheel[pair.left];
        HDWheel& right = mWheel[pair.left + 1];
        if (left.mSuspensionDetached || right.mSuspensionDetached)
            continue;
        const double bar = ((left.mSuspensionDeflection - left.mPushrodRestLength) -
                            (right.mSuspensionDeflection - right.mPushrodRestLength)) *
                           pair.rate;
        left.mSuspensionForce += bar;
        right.mSuspensionForce -= bar;
        if (mHeaveSprings)
        {
            const double heave =
                pair.heave.Force((left.mSuspensionDeflection + right.mSuspensionDeflection) * 0.5,
                                 (left.mSuspensionSpeed + right.mSuspensionSpeed) * 0.5);
            left.mSuspensionForce += heave * 0.5;
            right.mSuspensionForce += heave * 0.5;
        }
    }

    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        RigidBody* spindle = wheel.mSpindle != nullptr ? wheel.mSpindle : mRearAxle;
        if (wheel.mSuspensionDetached || spindle == nullptr)
            continue;
        const Vector3d force = direction[w] * wheel.mSuspensionForce;
        spindle->AddForceAtPoint(wheel.mSpindleOffset, force);
        chassis.SubtractForceAtPoint(wheel.mBodyOffset, force);
    }
}

void HDVehicle::UpdateFuelTank()
{
    if (mFuelTank == nullptr)
        return;
    RigidBody& chassis = *mBody;
    RigidBody& tank = *mFuelTank;
    const Vector3d offset = chassis.ToWorld(mFuelTankRest);
    const Vector3d anchor = chassis.mPos + offset;
    const double mass = tank.mMass;
    const double k = mass * mFuelTankSpring;
    const double c = std::sqrt(mass * k) * mFuelTankDamper;
    const Vector3d force = (anchor - tank.mPos) * k + (chassis.PointVelocity(offset) - tank.mVel) * c;
    tank.AddForce(force);
    chassis.SubtractForceAtPoint(offset, force);
}

void HDVehicle::ApplyOutOfFuelPush()
{
    DIALOG_ASSERT(mFuel == 0.0);
    if (mSlot == nullptr || gOutOfFuelPushEnabled == 0)
        return;
    const Vehicle& vehicle = mSlot->mVehicle;
    if (vehicle.mOutOfFuelPushAllowed == 0 || vehicle.mPitModel.mState == kNoPushState)
        return;
    RigidBody& chassis = *mBody;
    double push = (kPushTopSpeed - chassis.mVel.Length()) * kPushPerSpeed;
    if (!(push > 0.0))
        return;
    // Forward is -z of the chassis; in reverse the push goes the other way.
    push *= mThrottle * (mGear == -1 ? 1.0 : -1.0);
    const Vector3d axis = chassis.mOri.Column(2);
    chassis.AddForce(axis * push);
}

} // namespace qorv
