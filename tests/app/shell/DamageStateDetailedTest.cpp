// The damage record and the detailed model of the player's car: what one session leaves on the
// car is captured, stored, and put back on the car built again for the next session.
#include "app/shell/DamageState.h"

#include "app/dynamics/DetailedCar.h"

#include "app/render/VehGraphics.h"
#include "app/vehicle/Vehicle.h"
#include "engine/physics/Constraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using qorv::DamageState;
using qorv::gHDVehicle;
using qorv::HDVehicle;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;
using qorv::W_RL;
using qorv::W_RR;

// Every test starts from a detailed car newly built in the global gHDVehicle, with its graphics in
// the slot's vehicle. The tests must keep the two in step, because a wheel's loss is held in both.
class DamageStateDetailed : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running on a car that was not built.
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    }
    void TearDown() override
    {
        // Tests clear attached flags in these graphics; fresh ones keep that from outliving the
        // test.
        mSlot->mVehicle.mGraphics = qorv::VehGraphics{};
        DetailedCar::TearDown();
    }

    DamageState Capture()
    {
        // Starts from a default record, so nothing carries over from an earlier capture.
        DamageState state;
        state.CaptureFromHDVehicle(mSlot->mVehicle.mGraphics, mSlot->mVehicle, gHDVehicle);
        return state;
    }

    // Whether every constraint between the wheel's bodies and the rest holds.
    static bool Mounted(int32_t w)
    {
        const HDVehicle& hd = gHDVehicle;
        const qorv::HDWheel& wheel = hd.mWheel[w];
        const MultibodySystem& system = hd.mSystem;
        for (int32_t i = 0; i < system.mNumJoints; ++i)
        {
            const Joint& joint = system.mJoint[i];
            // Joints are matched by the wheel body, bars further down by the spindle. One disabled
            // constraint is enough to call the wheel unmounted.
            if ((joint.mPosBody == wheel.mWheel || joint.mNegBody == wheel.mWheel) && joint.IsDisabled())
                return false;
        }
        for (int32_t i = 0; i < system.mNumBars; ++i)
        {
            const Bar& bar = system.mBar[i];
            // A wheel may have no spindle; without the null test, a bar with a null body would be
            // taken for one of its own.
            const bool onSpindle = wheel.mSpindle != nullptr &&
                                   (bar.mPosBody == wheel.mSpindle || bar.mNegBody == wheel.mSpindle);
            if (onSpindle && (bar.mFlags & CONSTRAINT_DISABLED) != 0)
                return false;
        }
        return !wheel.mDetached;
    }
};

TEST_F(DamageStateDetailed, WhatASessionLeftComesBackOnTheCarBuiltAgain)
{
    HDVehicle& hd = gHDVehicle;
    qorv::VehGraphics& graphics = mSlot->mVehicle.mGraphics;
    // The session's damage: the wings and the body, a blowing engine, a bent front right
    // suspension, a punctured front left tyre, the rear left wheel torn off, worn tyres.
    hd.DamageFrontWing(0.5);
    hd.SetAeroDamage(HDVehicle::AERO_BODY, 0.4);
    hd.DamageRearWing(0.7);
    hd.SetEngineLife(500.0);
    hd.mFullEngineLife = 1000.0;
    hd.mEngineExtraWear = 0.12;
    hd.BendSuspension(W_FR, 1.5f, true);
    hd.GetWheel(W_FL).Puncture(true);
    hd.DetachWheel(W_RL);
    // The graphics hold their own flag for the tyre; DetachWheel above is called on the physics
    // model, so the flag is cleared by hand.
    graphics.mWheel[W_RL].tire.attached = 0;
    // Four different values, so that a mix-up between wheels would show.
    const double wear[W_MAX] = {0.9, 0.8, 0.75, 0.7};
    for (int32_t w = 0; w < W_MAX; ++w)
        hd.SetTireWear(w, wear[w]);
    // Copied by value, because hd refers to the global car that is rebuilt below.
    const Vector3d bend = hd.mWheel[W_FR].mBend;

    const DamageState captured = Capture();
    EXPECT_FLOAT_EQ(0.5f, captured.mBodyDamage[0]);
    EXPECT_FLOAT_EQ(0.4f, captured.mBodyDamage[1]);
    EXPECT_FLOAT_EQ(0.7f, captured.mBodyDamage[2]);
    EXPECT_EQ(500.0, captured.mEngineLife);
    EXPECT_EQ(1000.0, captured.mFullEngineLife);
    EXPECT_EQ(0.12, captured.mEngineDamage);
    EXPECT_EQ(1, captured.mWheel[W_FL].mPunctured);
    EXPECT_EQ(1, captured.mWheel[W_RL].WheelDisconnected);
    EXPECT_NEAR(1.5, captured.mWheel[W_FR].mSuspensionDamage, 1e-9);
    // The record holds the y and z parts of the bend; the set-up value of 0 is what a repair would
    // return to.
    EXPECT_DOUBLE_EQ(bend.y, captured.mWheel[W_FR].mAlignment[0]);
    EXPECT_DOUBLE_EQ(bend.z, captured.mWheel[W_FR].mAlignment[1]);
    EXPECT_EQ(0.0, captured.mWheel[W_FR].mAlignmentSetUp[0]);
    EXPECT_EQ(0.0, captured.mWheel[W_FL].mSuspensionDamage);

    // Stored, and put back on the car built afresh.
    std::vector<uint8_t> bytes(DamageState::kSize);
    captured.Write(bytes.data());
    DamageState stored;
    stored.Read(bytes.data());
    mSlot->mVehicle.mGraphics = qorv::VehGraphics{};
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    // Proves that the rebuild put the wheel back on, so its loss below can come from nothing but
    // the record.
    ASSERT_FALSE(hd.mWheel[W_RL].mDetached);
    stored.ApplyToHDVehicle(graphics, mSlot->mVehicle, hd);
    EXPECT_EQ(0, graphics.mWheel[W_RL].tire.attached);
    EXPECT_FALSE(Mounted(W_RL));
    EXPECT_TRUE(hd.mWheel[W_FL].mPunctured);
    EXPECT_NEAR(bend.y, hd.mWheel[W_FR].mBend.y, 1e-6);
    EXPECT_NEAR(bend.z, hd.mWheel[W_FR].mBend.z, 1e-6);
    EXPECT_EQ(500.0, hd.mEngineLife);
    // Capturing once more has to give the same record, otherwise damage would grow or fade with
    // every session carried over.
    const DamageState again = Capture();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(captured.mBodyDamage[i], again.mBodyDamage[i], 1e-5) << i;
    EXPECT_EQ(captured.mEngineDamage, again.mEngineDamage);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        SCOPED_TRACE(w);
        const qorv::WheelDamage& a = captured.mWheel[w];
        const qorv::WheelDamage& b = again.mWheel[w];
        EXPECT_FLOAT_EQ(a.TireWear, b.TireWear);
        EXPECT_EQ(a.mPunctured, b.mPunctured);
        EXPECT_EQ(a.WheelDisconnected, b.WheelDisconnected);
        EXPECT_NEAR(a.mSuspensionDamage, b.mSuspensionDamage, 1e-9);
        EXPECT_NEAR(a.mAlignment[0], b.mAlignment[0], 1e-6);
        EXPECT_NEAR(a.mAlignment[1], b.mAlignment[1], 1e-6);
    }
}

TEST_F(DamageStateDetailed, ARepairBetweenTheRacesMountsTheLostWheelOnItsCarrier)
{
    HDVehicle& hd = gHDVehicle;
    qorv::VehGraphics& graphics = mSlot->mVehicle.mGraphics;
    for (int32_t w : {W_FR, W_RR})
    {
        SCOPED_TRACE(w);
        hd.DetachWheel(w);
        graphics.mWheel[w].tire.attached = 0;
        ASSERT_FALSE(Mounted(w));
        DamageState state = Capture();
        state.StartRepair(600.0f);
        state.FinishRepair(true);
        // The car is not rebuilt here: applying the record has to enable the disabled constraints
        // again and move the wheel back into place.
        state.ApplyToHDVehicle(graphics, mSlot->mVehicle, hd);
        EXPECT_EQ(1, graphics.mWheel[w].tire.attached);
        EXPECT_TRUE(Mounted(w));
        // The wheel sits where its joint with its carrier puts it.
        const qorv::HDWheel& wheel = hd.mWheel[w];
        const MultibodySystem& system = hd.mSystem;
        // Without this flag the check would pass on a wheel that no joint mentions.
        bool found = false;
        for (int32_t i = 0; i < system.mNumJoints; ++i)
        {
            const Joint& joint = system.mJoint[i];
            if (joint.mPosBody != wheel.mWheel && joint.mNegBody != wheel.mWheel)
                continue;
            found = true;
            // The joint's anchor as seen from each body: the offset turned by the body's
            // orientation and added to its position. In an assembled joint both give the same
            // point.
            const Vector3d a = joint.mPosBody->mPos + joint.mPosBody->mOri.Transform(joint.mPosHalf->mOffset);
            const Vector3d b = joint.mNegBody->mPos + joint.mNegBody->mOri.Transform(joint.mNegHalf->mOffset);
            EXPECT_LT((a - b).Length(), 1e-6);
        }
        EXPECT_TRUE(found);
        // It stays on as the car moves on.
        const double apart = (wheel.mWheel->mPos - hd.mBody->mPos).Length();
        // Step is given a time that rises by mStepTime with each call, not a step length. The 0.02
        // leaves room for the suspension to move, while a loose wheel would drift further.
        for (int32_t step = 1; step <= 40; ++step)
            hd.Step(step * hd.mStepTime);
        EXPECT_NEAR(apart, (wheel.mWheel->mPos - hd.mBody->mPos).Length(), 0.02);
    }
}

} // namespace
