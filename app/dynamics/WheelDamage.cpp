// Damage to the detailed model's wheels and suspension: a punctured tyre, a wheel torn off, a
// suspension bent by a hit and straightened again by the crew.
#include "app/dynamics/HDVehicle.h"

#include "app/race/PitSounds.h"
#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
// Accumulated bend, rad, past which the car is out of the race.
constexpr double kRetiringBend = 0.015;
// Positions in the hinge list of the rear wheels' hinges on a solid axle.
constexpr int32_t kFirstAxleHinge = 2;
constexpr int32_t kLastAxleHinge = 3;

bool Joins(const RigidBody* a, const RigidBody* b, const RigidBody* x, const RigidBody* y)
{
    return (a == x && b == y) || (a == y && b == x);
}

// The pit radio's puncture message of wheel 0: 64 + the wheel's index.
constexpr int32_t kPunctureMessage = 64;
// A punctured tyre: its spring and grip fall, its damping rises, and its pressure is that of
// a quarter of the set one, at most 10 kPa.
constexpr double kFlatSpring = 0.18;
constexpr double kFlatDamping = 4.0;
constexpr double kFlatGrip = 0.7;
constexpr double kFlatPressureShare = 0.25;
constexpr double kFlatPressureMost = 10.0;

} // namespace

void HDWheel::Puncture(bool quiet)
{
    if (mPunctured)
        return;
    mPunctured = true;
    mTireSpringBase *= kFlatSpring;
    mVerticalDamping *= kFlatDamping;
    mDryGripLat *= kFlatGrip;
    mDryGripLatBase *= kFlatGrip;
    mDryGripLong *= kFlatGrip;
    mDryGripLongBase *= kFlatGrip;
    if (mTireRefTemp > 0.0)
        mTirePressureRatio =
            std::min(kFlatPressureShare * mTireSetPressure, kFlatPressureMost) / mTireRefTemp;
    if (!quiet)
        gPitSounds.ReportPuncture(kPunctureMessage + mIndex);
}

void HDVehicle::DetachWheel(int32_t index)
{
    DIALOG_ASSERT((index >= 0) && (index < W_MAX));
    if (index < 0 || index >= W_MAX)
        return;
    HDWheel& wheel = mWheel[index];
    wheel.mDetached = true;
    if (wheel.mSpindle != nullptr)
    {
        wheel.mSuspensionDetached = true;
        for (int32_t i = 0; i < mSystem.mNumBars; ++i)
        {
            Bar& bar = mSystem.mBar[i];
            if (bar.mPosBody == wheel.mSpindle || bar.mNegBody == wheel.mSpindle)
                bar.mFlags |= CONSTRAINT_DISABLED;
        }
        return;
    }
    // A wheel of the solid rear axle: only its own joint and hinge let go.
    DIALOG_ASSERT(((index == W_RL) || (index == W_RR)) && (mRearAxle != 0));
    for (int32_t i = 0; i < mSystem.mNumJoints; ++i)
    {
        Joint& joint = mSystem.mJoint[i];
        if (Joins(joint.mPosBody, joint.mNegBody, wheel.mWheel, mRearAxle))
            joint.mFlags |= CONSTRAINT_DISABLED;
    }
    for (int32_t i = 0; i < mSystem.mNumHinges; ++i)
    {
        Hinge& hinge = mSystem.mHinge[i];
        if (Joins(hinge.mPosBody, hinge.mNegBody, wheel.mWheel, mRearAxle))
            hinge.mFlags |= CONSTRAINT_DISABLED;
    }
}

void HDVehicle::RealignWheelHinges(int32_t w)
{
    HDWheel& wheel = mWheel[w];
    if (wheel.mWheel == nullptr)
        return;
    for (int32_t i = 0; i < mSystem.mNumHinges; ++i)
    {
        Hinge& hinge = mSystem.mHinge[i];
        const bool wheelPositive = hinge.mPosBody == wheel.mWheel;
        if (!wheelPositive && hinge.mNegBody != wheel.mWheel)
            continue;
        const HalfHinge& own = wheelPositive ? *hinge.mPosHalf : *hinge.mNegHalf;
        HalfHinge& other = wheelPositive ? *hinge.mNegHalf : *hinge.mPosHalf;
        const RigidBody* carrier = (i == kFirstAxleHinge || i == kLastAxleHinge) && mRearAxle != nullptr
                                       ? mRearAxle
                                       : wheel.mSpindle;
        if (carrier == nullptr)
            continue;
        const Matrix3d& wheelOri = wheel.mWheel->mOri;
        other.mAxis = carrier->mOri.TransformTransposed(wheelOri.Transform(own.mAxis));
        other.mU = carrier->mOri.TransformTransposed(wheelOri.Transform(own.mU));
        other.mV = carrier->mOri.TransformTransposed(wheelOri.Transform(own.mV));
        hinge.Update();
    }
}

void HDVehicle::BendSuspension(int32_t w, float amount, bool quiet)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX)
        return;
    HDWheel& wheel = mWheel[w];
    wheel.mBent = true;
    const double bend = amount * kBendUnit;
    const double theta = gRandomTable.NextUniform() * std::numbers::pi;
    const double toe = std::sin(theta) * bend;
    wheel.mBend.y = std::clamp(wheel.mBend.y + ((w == W_FL || w == W_RR) ? toe : -toe), -kMaxBend, kMaxBend);
    wheel.mBend.z = std::clamp(wheel.mBend.z + std::cos(theta) * bend, -kMaxBend, kMaxBend);
    SyncWheelBodies();
    RealignWheelHinges(w);
    wheel.mBendAmount += bend;
    if (quiet)
        return;
    if (wheel.mBendAmount > kRetiringBend)
        RecordRetirement(kRetiredSuspension);
    if (mSlot != nullptr)
        mSlot->mVehicle.mPitModel.SetItemNeeded(true, kPitItemSuspension);
}

int32_t HDVehicle::StraightenSuspension(int32_t w)
{
    DIALOG_ASSERT((w >= 0) && (w < W_MAX));
    if (w < 0 || w >= W_MAX)
        return 0;
    HDWheel& wheel = mWheel[w];
    wheel.mBend.y = wheel.mBend.z = 0.0;
    // Re-aligned as a bent wheel, with the bend now gone.
    wheel.mBent = true;
    SyncWheelBodies();
    RealignWheelHinges(w);
    wheel.mBent = false;
    wheel.mBendAmount = 0.0;
    if (mSlot != nullptr && mSlot->mScore.mDnfReason == kRetiredSuspension)
        mSlot->mScore.mDnfReason = 0;
    return 0;
}

double HDVehicle::GetMaxSuspensionBend() const
{
    double most = 0.0;
    for (const HDWheel& wheel : mWheel)
        most = std::max(most, wheel.mBendAmount);
    return most;
}

} // namespace qorv
