/*
 * Puts one simulated car through the operations that act on it from outside its normal stepping:
 * taking over motion, teleporting, jacking, pit changes, collision pushes, and saving and loading.
 * Every test starts from the fixture's car, in neutral and with equal wheel radii, calls the
 * operation directly and reads the result from the car's own fields. The saving tests follow the
 * state from the car into HDVehicleState, on to its bytes, and through the slot's record. The push
 * tests also read the global gHWInput, which they clear before and after.
 */
#include "ControlsCar.h"

#include "app/dynamics/HDVehicleState.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/shell/SlotState.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using HDVehicleStateBytes = std::array<uint8_t, qorv::HDVehicleState::kSize>;

using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;
using qorv::W_RL;
using qorv::W_RR;

class SlotOperations : public test::ControlsCar
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the radius and gear set below are what the tests
        // start from.
        test::ControlsCar::SetUp();
        // One radius for all four wheels gives them one rolling spin at any speed: 40 m/s over 0.3
        // m is 133.3 rad/s.
        for (qorv::HDWheel& wheel : Car().mWheel)
            wheel.mRadius = 0.3;
        // Selected and engaged gear are both put in neutral, so a gear seen after a takeover was
        // chosen by it.
        Car().mSelectedGear = Car().mGear = 0;
    }
};

TEST_F(SlotOperations, TakingOverAtRestLeavesNeutralAtIdle)
{
    HD& hd = Car();
    hd.mIgnition = false;
    const double still[3] = {0.0, 0.0, 0.0};
    // With no speed there is no spin to derive a gear from, so neutral stays and the engine and
    // the gearbox input both go to 80, even with the ignition off.
    hd.TakeOverMotion(still);
    EXPECT_EQ(0, hd.mSelectedGear);
    EXPECT_DOUBLE_EQ(80.0, hd.mEngineSpeed);
    EXPECT_DOUBLE_EQ(80.0, hd.mGearboxInputSpeed);
    for (const qorv::HDWheel& wheel : hd.mWheel)
        EXPECT_EQ(0.0, wheel.mSpin);
    EXPECT_EQ(HD::HB_NONE, hd.mHoldBrake);
}

TEST_F(SlotOperations, TakingOverAt40MetresASecondPicksTheLowestGearBelowTheThreshold)
{
    HD& hd = Car();
    // A hold brake is set beforehand so that the check for HB_NONE at the end shows the takeover
    // releasing it.
    hd.mHoldBrake = HD::HB_START;
    const double velocity[3] = {0.0, 0.0, -40.0};
    hd.TakeOverMotion(velocity);
    // Spin 40 / 0.3 backwards in the model's sense; the engine at 133.3 x ratio; the threshold
    // 0.8 x 800 = 640: gear 3 (14/3) gives 622, gear 2 (7) 933.
    const double spin = -40.0 / 0.3;
    for (const qorv::HDWheel& wheel : hd.mWheel)
    {
        EXPECT_NEAR(spin, wheel.mSpin, 1e-9);
        // Current and previous spin must agree, or the wheel would seem to have changed speed at
        // the takeover.
        EXPECT_NEAR(spin, wheel.mPrevSpin, 1e-9);
    }
    EXPECT_EQ(3, hd.mSelectedGear);
    // The spin is negative when driving forward, so the sign is turned: 133.3 x 14 / 3 = 622.2, a
    // positive engine speed.
    EXPECT_NEAR(-spin * 14.0 / 3.0, hd.mEngineSpeed, 1e-9);
    EXPECT_EQ(HD::SHIFT_AUTO_UP, hd.mLastShiftKind);
    EXPECT_EQ(HD::HB_NONE, hd.mHoldBrake);
    // Every body moves with the car; the chassis does not turn (the wheels roll).
    for (int32_t b = 0; b < hd.mSystem.mNumBodies; ++b)
        EXPECT_EQ(-40.0, hd.mSystem.mBody[b].mVel.z);
    EXPECT_EQ(0.0, hd.mBody->mAngVel.Length());
}

TEST_F(SlotOperations, ATeleportedCarStartsWithoutStickPoints)
{
    HD& hd = Car();
    // Gives every wheel a current and a previous stick point, which the teleport has to drop;
    // kept, they would tie the tyres to the place the car has left.
    for (qorv::HDWheel& wheel : hd.mWheel)
        wheel.mStickTime = wheel.mPrevStickTime = 1.0;
    const double position[3] = {100.0, 5.0, -50.0};
    const double angles[3] = {0.0, 0.5, 0.0};
    hd.Teleport(position, angles);
    double reference[3];
    // The position given to Teleport is that of the reference point, so it is compared with this
    // and not with the chassis body's mPos.
    hd.GetReferencePoint(reference);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(position[i], reference[i], 1e-9);
    for (const qorv::HDWheel& wheel : hd.mWheel)
    {
        EXPECT_FALSE(wheel.HasAnchor());
        EXPECT_EQ(qorv::HDWheel::kNoAnchor, wheel.mPrevStickTime);
    }
    // A step after the teleport must not bring an old point back as the previous one. Only
    // mPrevStickTime is checked here, since the step itself may set a new current point.
    hd.Step(hd.mSimTime + hd.mStepTime);
    for (const qorv::HDWheel& wheel : hd.mWheel)
        EXPECT_EQ(qorv::HDWheel::kNoAnchor, wheel.mPrevStickTime);
}

// The per-slot vehicle reads the car's pose before its next step at a session's first frame:
// the car put down turned a quarter round is read at its new heading, not the old one.
TEST_F(SlotOperations, ATeleportedCarIsReadAtItsNewHeadingBeforeItsNextStep)
{
    HD& hd = Car();
    const double position[3] = {84.0, 1.5, 2.5};
    const double angles[3] = {0.0, 1.5707963267948966, 0.0};
    hd.Teleport(position, angles);
    const Matrix3d turned = Matrix3d::FromEuler(Vector3d{angles[0], angles[1], angles[2]});
    // mOrientation is a flat array stored row by row: element (1, 2) is at 1 * 3 + 2 = 5.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_NEAR(hd.mOrientation[row * 3 + column], turned(row, column), 1e-12) << row << column;
}

// A car put down turned a quarter round is solved whole at its next step's start: the
// factors held from where it stood would give its joints the forces of another heading.
TEST_F(SlotOperations, ATeleportedCarIsSolvedWholeAtItsNextStep)
{
    HD& hd = Car();
    // This step leaves the solver with factors for the old heading, the ones the teleport has to
    // make invalid.
    hd.Step(hd.mSimTime + hd.mStepTime);
    double reference[3];
    hd.GetReferencePoint(reference);
    const double angles[3] = {0.0, 1.5707963267948966, 0.0};
    // The car goes back to its own reference point, so only its heading changes.
    hd.Teleport(reference, angles);
    MultibodySystem& system = hd.mSystem;
    // A sideways push on the chassis makes the joints carry it to the rest of the car.
    hd.mBody->mForce.x += 20000.0;
    ASSERT_EQ(0, system.SolveRefreshingAfter(5));
    // Both solves leave their result in mRhs, so the first is copied before SolveConstraints
    // overwrites it.
    const std::vector<double> atStart(system.mRhs, system.mRhs + system.mNumUnknowns);
    ASSERT_EQ(0, system.SolveConstraints());
    // Compared exactly, without tolerance: a solution from held factors would differ at least in
    // its last digits.
    EXPECT_EQ(std::vector<double>(system.mRhs, system.mRhs + system.mNumUnknowns), atStart);
}

TEST_F(SlotOperations, TheJacksLiftTheCornersAndLetGo)
{
    HD& hd = Car();
    // Lifting only the first two corners still holds all four; the hold ends when every lift is
    // zero.
    hd.SetLift(0.1f, 0.1f, 0.0f, 0.0f);
    EXPECT_TRUE(hd.mHold);
    const double mass = hd.mBodyMass + hd.mWeightPenalty;
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3d w = hd.mBody->mPos + hd.mBody->mOri.Transform(hd.mUndertray[i]);
        const double lift = i < 2 ? 0.1 : 0.0;
        // Held as high above the ground as it stands, lifted.
        EXPECT_NEAR(w.y + lift + mass * 1.5328125e-5, hd.mHoldAnchor[i].y, 1e-6) << i;
        EXPECT_DOUBLE_EQ(w.x, hd.mHoldAnchor[i].x);
    }
    hd.SetLift(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(hd.mHold);
}

TEST_F(SlotOperations, PitModificationsOfTheirOwnSettingsOnly)
{
    HD& hd = Car();
    const double rest = hd.mWheel[W_RL].mPushrodRestLength;
    const double wedge = hd.mWedge;
    // The value is the new setting, not a change to it: going from wedge to wedge + 2 moves the
    // rest length by two gains.
    EXPECT_TRUE(hd.ApplyPitModification(qorv::VM_WEDGE, wedge + 2.0));
    EXPECT_NEAR(rest + 2.0 * hd.mWedgeGain, hd.mWheel[W_RL].mPushrodRestLength, 1e-12);
    EXPECT_TRUE(hd.ApplyPitModification(qorv::VM_FRONT_WING, 5.0));
    EXPECT_EQ(5.0, hd.mFrontWingSetting);
    EXPECT_EQ(0u, mBoxes.Count());
    // A setting that this car does not take is refused with false and puts up one message box; the
    // accepted changes above put up none.
    EXPECT_FALSE(hd.ApplyPitModification(qorv::VM_BRAKE_DUCT, 1.0));
    EXPECT_EQ(1u, mBoxes.Count());
}

TEST_F(SlotOperations, TheInputReadoutRoundsHalvesToEven)
{
    HD& hd = Car();
    // 12.5 percent lies midway and goes to the even 12, where rounding halves up would give 13;
    // 13.5 goes to 14 either way. Steering is scaled by the lock ratio first: -0.5 x 0.5 = -25
    // percent.
    hd.mThrottle = 0.125;
    hd.mBrake = 0.135;
    hd.mSteer = -0.5;
    hd.mSteeringLockRatio = 0.5;
    int32_t values[3];
    hd.FormatInputText(values);
    EXPECT_EQ(12, values[0]);
    EXPECT_EQ(14, values[1]);
    EXPECT_EQ(-25, values[2]);
}

TEST_F(SlotOperations, ACollisionForceReachesTheSumsAndForceFeedback)
{
    HD& hd = Car();
    qorv::gHWInput.mForceFeedback.mForce = qorv::gHWInput.mForceFeedback.mTorque = {};
    const double point[3] = {hd.mBody->mPos.x + 1.0, hd.mBody->mPos.y, hd.mBody->mPos.z};
    const double force[3] = {0.0, 0.0, -100.0};
    // The lever is 1 m along x, so the torque (1, 0, 0) x (0, 0, -100) is +100 about y.
    hd.AddCollisionForce(point, force);
    EXPECT_EQ(-100.0, hd.mCollisionForce.z);
    EXPECT_NEAR(100.0, hd.mCollisionTorque.y, 1e-9);
    EXPECT_EQ(-100.0, qorv::gHWInput.mForceFeedback.mForce.z);
    EXPECT_NEAR(100.0, qorv::gHWInput.mForceFeedback.mTorque.y, 1e-9);
    qorv::gHWInput.mForceFeedback.mForce = qorv::gHWInput.mForceFeedback.mTorque = {};
}

// Another car's push on a car leaning 10 degrees, at its side 0.5 m above its centre and 1 m
// ahead of it: the whole force, and of its torque only the part about the car's up axis (a
// wall's push there rolls and pitches the car as well).
TEST_F(SlotOperations, AnotherCarsPushTurnsTheCarAboutItsUpAxisAlone)
{
    HD& hd = Car();
    qorv::gHWInput.mForceFeedback.mForce = qorv::gHWInput.mForceFeedback.mTorque = {};
    hd.mBody->mOri = Matrix3d::FromEuler({0.0, 0.3, 0.1745});
    const Vector3d up = hd.mBody->mOri.Column(1);
    const Vector3d lever{0.9, 0.5, -1.0};
    const Vector3d at = hd.mBody->mPos + lever;
    const double point[3] = {at.x, at.y, at.z};
    const double force[3] = {-1000.0, 0.0, 200.0};
    hd.AddCarPushForce(point, force);
    // The full torque is (100, 820, 500); only its share along the leaning up axis may reach the
    // sums.
    const Vector3d whole = lever.Cross({-1000.0, 0.0, 200.0});
    EXPECT_EQ(-1000.0, hd.mCollisionForce.x);
    EXPECT_EQ(200.0, hd.mCollisionForce.z);
    // A zero cross product means that the torque is parallel to the up axis; the dot product below
    // then checks its size.
    EXPECT_NEAR(0.0, hd.mCollisionTorque.Cross(up).Length(), 1e-9);
    EXPECT_NEAR(whole.Dot(up), hd.mCollisionTorque.Dot(up), 1e-9);
    // Makes sure that the part left out is large, so the checks above could not pass with the
    // whole torque applied.
    EXPECT_GT(whole.Cross(up).Length(), 400.0);
    EXPECT_NEAR(0.0, (qorv::gHWInput.mForceFeedback.mTorque - hd.mCollisionTorque).Length(), 1e-9);
    qorv::gHWInput.mForceFeedback.mForce = qorv::gHWInput.mForceFeedback.mTorque = {};
}

TEST_F(SlotOperations, SaveThenLoadKeepsTheStateButStraightensTheSuspensions)
{
    HD& hd = Car();
    hd.mFuelCapacity = 100.0;
    hd.mFuel = 33.5;
    hd.mEngineLife = 777.0;
    hd.mOilTemp = 371.0;
    hd.mWaterPressure = 12.5;
    hd.mFailureSmoke[1] = 0.5f;
    // Step 3 of a range from 0.3 by 0.05 is 0.3 + 3 x 0.05 = 0.45, the rear bias expected after
    // loading.
    test::SetRange(hd.mBrakeBiasMod, 0.3, 0.05, 5, 3);
    hd.mWheel[W_RR].mBrakeTemp = 612.0;
    hd.mWheel[W_FL].mTireWear = 0.9;
    hd.mAutoPitState = 6;
    hd.mCurveSteer = 0.25f;
    hd.mRevCutTimer = 0.01f;
    hd.SelectGear(2, HD::SHIFT_DIRECT);
    // Bent before saving: the load must return the suspension straight, and the bend must leave no
    // trace in the saved bytes.
    hd.BendSuspension(W_FR, 0.5f, true);
    HDVehicleStateBytes before;
    {
        qorv::HDVehicleState state;
        hd.SaveState(state);
        state.Write(before.data());
    }
    // Disturbed, then loaded.
    hd.mFuel = 1.0;
    hd.mEngineLife = 1.0;
    hd.mWheel[W_RR].mBrakeTemp = 300.0;
    hd.SelectGear(0, HD::SHIFT_DIRECT);
    qorv::HDVehicleState saved;
    saved.Read(before.data());
    ASSERT_TRUE(hd.LoadState(saved));
    EXPECT_EQ(33.5, hd.mFuel);
    EXPECT_EQ(777.0, hd.mEngineLife);
    EXPECT_EQ(612.0, hd.mWheel[W_RR].mBrakeTemp);
    EXPECT_EQ(2, hd.mSelectedGear);
    EXPECT_NEAR(0.45, hd.mRearBrakeBias, 1e-12);
    EXPECT_EQ(0.0, hd.mWheel[W_FR].mBendAmount);
    EXPECT_FALSE(hd.mWheel[W_FR].mBent);
    HDVehicleStateBytes after;
    {
        qorv::HDVehicleState state;
        hd.SaveState(state);
        state.Write(after.data());
    }
    // Comparing all the bytes also covers fields not checked one by one, and shows that loading
    // and saving again loses nothing.
    EXPECT_EQ(before, after);
}

TEST_F(SlotOperations, ABlownEngineAndATornOffWheelComeBack)
{
    HD& hd = Car();
    hd.mFuelCapacity = 100.0;
    hd.mFuel = 10.0;
    qorv::HDVehicleState state;
    hd.SaveState(state);
    // The faults are written into the saved state, not the car, so their effects below can come
    // only from LoadState.
    state.mEngineLife = 0.0;
    state.mWheel[W_FR].mDetached = 1;
    ASSERT_TRUE(hd.LoadState(state));
    // An engine life of zero must take the extra torque out of every table entry, not just set a
    // flag.
    for (int32_t i = 0; i < hd.mTorqueTable.Count(); ++i)
        EXPECT_EQ(0.0, hd.mTorqueTable.Extra(i));
    EXPECT_TRUE(hd.mWheel[W_FR].mDetached);
    const RigidBody* spindle = hd.mWheel[W_FR].mSpindle;
    for (int32_t i = 0; i < hd.mSystem.mNumBars; ++i)
    {
        const Bar& bar = hd.mSystem.mBar[i];
        // A bar may hold the spindle at either end, so both are tested; one left enabled would
        // still tie the lost wheel to the car.
        if (bar.mPosBody == spindle || bar.mNegBody == spindle)
        {
            EXPECT_TRUE(bar.IsDisabled()) << bar.mName;
        }
    }
}

TEST_F(SlotOperations, ARefusedStateChangesNothing)
{
    HD& hd = Car();
    hd.mFuelCapacity = 100.0;
    hd.mFuel = 10.0;
    qorv::HDVehicleState state;
    hd.SaveState(state);
    state.mSelectedGear = 9;
    // 50 fits the capacity of 100, so the gear is the value out of range. The fuel staying at 10
    // shows that it is not copied before the refusal.
    state.mFuel = 50.0;
    EXPECT_FALSE(hd.LoadState(state));
    EXPECT_EQ(10.0, hd.mFuel);
}

TEST_F(SlotOperations, TheSlotRecordCarriesTheDetailedState)
{
    HD& hd = Car();
    hd.mFuelCapacity = 100.0;
    hd.mFuel = 21.5;
    auto record = std::make_unique<qorv::SlotState>();
    mSlot->SaveState(*record);
    const uint8_t* block = record->mBytes + qorv::SlotState::kDetailedBlock;
    // Pins the fuel's place in the record, a little-endian double at byte 136; moving it would
    // make records already written unreadable.
    EXPECT_EQ(21.5, GetDouble(block, 136));
    // The state is smaller than its block, and the rest of the block must stay zero.
    for (size_t i = qorv::HDVehicleState::kSize; i < qorv::SlotState::kDetailedBlockSize; ++i)
        EXPECT_EQ(0, block[i]) << i;
    hd.mFuel = 5.0;
    ASSERT_TRUE(mSlot->LoadState(*record));
    EXPECT_EQ(21.5, hd.mFuel);
}

} // namespace
