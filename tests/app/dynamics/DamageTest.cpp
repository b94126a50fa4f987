/*
 * Checks what damage does to the detailed car and what repairs undo: punctures, bent and detached
 * wheels, fading and worn brakes, and the drag and lift of wings, radiator and body. Tests damage
 * the car through its own methods, then read the parts, the slot's retirement reason and the pit
 * crew's work list. Some outcomes depend on a draw from the shared random table, so its index is
 * set just before the call. The aerodynamic tests must call BuildWithAero first, as their expected
 * values rest on its coefficients; the brake tests start from Brake, which gives one wheel known
 * numbers.
 */
#include "ControlsCar.h"

#include "app/effects/Weather.h"
#include "app/race/PitSounds.h"
#include "app/support/PitRadio.h"
#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using qorv::AeroDirectional;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_RL;
using qorv::W_RR;

constexpr double kTenDegrees = 0.17453292519943295;

// Adds to the controls fixture a usable random table, a clean retirement reason and an empty crew
// list, all of which live outside the car and would otherwise carry over between tests.
class Damage : public test::ControlsCar
{
protected:
    void SetUp() override
    {
        test::ControlsCar::SetUp();
        // Two zero draws at the start are taken as a table not yet filled. A table that is already
        // filled is left as it is.
        if (gRandomTable.UniformAt(0) == 0.0f && gRandomTable.UniformAt(1) == 0.0f)
            gRandomTable.Init();
        mSlot->mScore.mDnfReason = 0;
        for (auto& item : mSlot->mVehicle.mPitModel.mMod)
            item = {};
    }

    void TearDown() override
    {
        mSlot->mScore.mDnfReason = 0;
        // One test checks that the car in slot 1 is not retired by this car's brakes, so that slot
        // is cleared as well.
        qorv::gSlots[1].mScore.mDnfReason = 0;
        test::ControlsCar::TearDown();
    }

    // The running index whose uniform draw lies in low..high.
    static int32_t UniformIn(float low, float high)
    {
        // Scans from the start and returns the first match. Passing the result to SetIndex makes
        // the next draw the one found.
        for (int32_t i = 0; i < RandomTable::kSize; ++i)
        {
            const float u = gRandomTable.UniformAt(i);
            if (u >= low && u <= high)
                return i;
        }
        // Records a failure without stopping the test; index 0 merely gives the caller something
        // to go on with.
        ADD_FAILURE() << "no such draw";
        return 0;
    }

    // The sample car rebuilt with wings, a radiator and brake ducts whose coefficients follow
    // their settings: front wing 3, rear wing 5, radiator 2, brake ducts 1.
    void BuildWithAero()
    {
        qorv::VehicleLoadData& load = *mLoad;
        load.fwPresent = load.rwPresent = true;
        // Each set holds the constant, linear and square coefficients of the setting. Front wing 3
        // gives a drag of 0.10 + 0.02 * 3 + 0.001 * 9 = 0.169.
        const double fwDrag[3] = {0.10, 0.02, 0.001};
        const double fwLift[3] = {-0.60, -0.05, 0.002};
        const double rwDrag[3] = {0.05, 0.004, 0.0};
        const double rwLift[3] = {-0.90, -0.1, 0.0};
        std::copy(fwDrag, fwDrag + 3, load.fwDragParams);
        std::copy(fwLift, fwLift + 3, load.fwLiftParams);
        std::copy(rwDrag, rwDrag + 3, load.rwDragParams);
        std::copy(rwLift, rwLift + 3, load.rwLiftParams);
        // The y component is the body's own lift, to which the brake ducts and the radiator add
        // theirs.
        load.bodyAero.fore[1] = -0.1;
        load.bodyDragBase = 0.46;
        load.brakeDuctDrag = 0.002;
        load.brakeDuctLift = -0.003;
        load.radiatorDrag = 0.004;
        load.radiatorLift = 0.01;
        load.radiatorCooling[0] = 0.0005;
        load.radiatorCooling[1] = 0.0002;
        // Build works the settings into the aerodynamic parts, so they have to be in place before
        // it runs.
        test::SetValue(mSetup->Mod(qorv::VM_FRONT_WING), 3.0);
        test::SetValue(mSetup->Mod(qorv::VM_REAR_WING), 5.0);
        test::SetValue(mSetup->Mod(qorv::VM_RADIATOR), 2.0);
        test::SetValue(mSetup->Mod(qorv::VM_BRAKE_DUCT), 1.0);
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    }

    // In the force for air from the front, z is drag and y is lift; negative lift presses the car
    // down.
    static double FrontWingDrag() { return Car().mFrontWingAero.mForce[AeroDirectional::NEG_Z].z; }
    static double RearWingDrag() { return Car().mRearWingAero.mForce[AeroDirectional::NEG_Z].z; }
    static double BodyLift() { return Car().mBodyAero.mForce[AeroDirectional::NEG_Z].y; }

    // The undamaged values of BuildWithAero's car.
    static constexpr double kFrontWingDrag = 0.10 + 0.06 + 0.009;
    // The lift polynomial at setting 3: -0.60 - 0.05 * 3 + 0.002 * 9 = -0.732.
    static constexpr double kFrontWingLift = -0.60 - 0.15 + 0.018;
    static constexpr double kRearWingDrag = 0.05 + 0.02;
    static constexpr double kRearWingLift = -0.90 - 0.5;
    static constexpr double kRadiatorDrag = 0.008;
    static constexpr double kRadiatorLift = 0.02;
    // The body's own -0.1, the brake ducts' -0.003 * 1 and the radiator's 0.01 * 2 add up to
    // -0.083.
    static constexpr double kBodyLift = -0.1 - 0.003 + 0.02;
    // The body's 0.46 plus the brake ducts' 0.002 * 1. The radiator's drag is kept apart and is
    // not part of this base.
    static constexpr double kBodyDragBase = 0.462;

    // A brake at temperature, with a new disc.
    static qorv::HDWheel& Brake(double temp)
    {
        qorv::HDWheel& wheel = Car().mWheel[W_FL];
        wheel.mBrakeTemp = temp;
        wheel.mBrakeOptimumTemp = 800.0;
        wheel.mBrakeFadeRange = 200.0;
        // Stretches half a cosine wave over one fade range, so the gain is whole at the optimum
        // and lowest 200 degrees away from it.
        wheel.mBrakeFadeFactor = std::numbers::pi / 200.0;
        wheel.mBrakeBaseGain = wheel.mBrakeGain = wheel.mBrakeRestoreGain = 2000.0;
        // With no heating or cooling an update leaves the temperature where the test put it. Tests
        // that need heat set these afterwards.
        wheel.mBrakeHeating = wheel.mBrakeCooling = wheel.mBrakeAirCooling = 0.0;
        wheel.mBrakeNewThickness = wheel.mBrakeThickness = 0.03;
        wheel.mBrakeFailThickness = 0.01;
        wheel.mBrakeWear = 0.0;
        // The disc's inertia is this times its thickness, so a new disc adds 10 * 0.03 = 0.3 to
        // the wheel's own 1.0.
        wheel.mDiscInertia = 10.0;
        wheel.mSpinInertia = 1.0;
        return wheel;
    }
};

TEST_F(Damage, APunctureStrikesOnce)
{
    qorv::HDWheel& wheel = Car().mWheel[W_FR];
    wheel.mTireSpringBase = 200000.0;
    wheel.mVerticalDamping = 500.0;
    wheel.mDryGripLat = wheel.mDryGripLatBase = 2.0;
    wheel.mDryGripLong = wheel.mDryGripLongBase = 1.8;
    wheel.mTireSetPressure = 160.0;
    wheel.mTireRefTemp = 320.0;
    wheel.mPunctured = false;
    // The radio's report slots run front left, rear left, front right, rear right.
    float& report = qorv::gPitSounds.mPunctureTime[2];
    float reportTime = qorv::PitSounds::kNotPending;
    // The second strike must change nothing. Applied twice, the factors would take the spring to
    // 0.18 * 0.18 of its base and the grip to 0.7 * 0.7.
    for (int32_t i = 0; i < 2; ++i)
    {
        wheel.Puncture(false);
        EXPECT_TRUE(wheel.mPunctured);
        EXPECT_DOUBLE_EQ(200000.0 * 0.18, wheel.mTireSpringBase);
        EXPECT_DOUBLE_EQ(2000.0, wheel.mVerticalDamping);
        // Both the current grip and its base fall to 0.7 of their value: 2.0 to 1.4 across and 1.8
        // to 1.26 along the tyre.
        EXPECT_DOUBLE_EQ(1.4, wheel.mDryGripLat);
        EXPECT_DOUBLE_EQ(1.4, wheel.mDryGripLatBase);
        EXPECT_NEAR(1.26, wheel.mDryGripLong, 1e-12);
        EXPECT_NEAR(1.26, wheel.mDryGripLongBase, 1e-12);
        EXPECT_DOUBLE_EQ(10.0 / 320.0, wheel.mTirePressureRatio);
        EXPECT_NE(report, qorv::PitSounds::kNotPending);
        // The time noted on the first strike must still stand after the second, so the radio
        // reports one puncture and not two.
        if (i == 0)
            reportTime = report;
        EXPECT_EQ(report, reportTime);
    }
    // Quiet: no message.
    qorv::HDWheel& other = Car().mWheel[W_RL];
    other.mPunctured = false;
    other.Puncture(true);
    EXPECT_TRUE(other.mPunctured);
    EXPECT_EQ(qorv::gPitSounds.mPunctureTime[1], qorv::PitSounds::kNotPending);
}

TEST_F(Damage, BendingClampsAtTenDegreesAndAsksForTheCrew)
{
    HD& hd = Car();
    qorv::PitModel& pit = mSlot->mVehicle.mPitModel;
    // Near theta = pi/2 the whole of 15 degrees goes into the toe, held to 10.
    gRandomTable.SetIndex(UniformIn(0.4f, 0.6f));
    // The draw is read before the bend, because bending uses it up and moves the index on.
    const float u = gRandomTable.UniformAt(gRandomTable.Index());
    hd.BendSuspension(W_FL, 3.0f, false);
    // One unit of bend is 5 degrees in radians, so 3 units are 15 degrees.
    const double bend = 3.0 * 0.0872664625997164739;
    // The draw u sets the direction theta = u * pi. For u from 0.4 to 0.6 the sine is at least
    // 0.951, so the toe would be over 14 degrees and is held to 10. The cosine part stays below 5
    // degrees and is not clamped.
    EXPECT_NEAR(kTenDegrees, hd.mWheel[W_FL].mBend.y, 1e-12);
    EXPECT_NEAR(std::cos(u * std::numbers::pi) * bend, hd.mWheel[W_FL].mBend.z, 1e-6);
    // The amount keeps the full 15 degrees; the clamp applies to the angles given to the wheel and
    // not to the measure of damage.
    EXPECT_NEAR(bend, hd.mWheel[W_FL].mBendAmount, 1e-6);
    EXPECT_TRUE(hd.mWheel[W_FL].mBent);
    EXPECT_EQ(HD::kRetiredSuspension, mSlot->mScore.mDnfReason);
    EXPECT_EQ(2, pit.mMod[8].number);
    EXPECT_NEAR(bend, hd.GetMaxSuspensionBend(), 1e-6);

    // The right front bends the other way.
    gRandomTable.SetIndex(UniformIn(0.4f, 0.6f));
    hd.BendSuspension(W_FR, 3.0f, true);
    EXPECT_NEAR(-kTenDegrees, hd.mWheel[W_FR].mBend.y, 1e-12);

    // Straightening this wheel lifts the retirement although the right front is still bent, since
    // that bend was made quietly and retired nobody.
    hd.StraightenSuspension(W_FL);
    EXPECT_EQ(0.0, hd.mWheel[W_FL].mBend.y);
    EXPECT_EQ(0.0, hd.mWheel[W_FL].mBend.z);
    EXPECT_EQ(0.0, hd.mWheel[W_FL].mBendAmount);
    EXPECT_FALSE(hd.mWheel[W_FL].mBent);
    EXPECT_EQ(0, mSlot->mScore.mDnfReason);
}

TEST_F(Damage, ASmallBendAsksForTheCrewWithoutRetiring)
{
    HD& hd = Car();
    // 0.1 units are half a degree: enough to put the suspension on the crew's list but not to end
    // the race.
    hd.BendSuspension(W_RR, 0.1f, false);
    EXPECT_EQ(0, mSlot->mScore.mDnfReason);
    EXPECT_EQ(2, mSlot->mVehicle.mPitModel.mMod[8].number);
    // Quiet: neither.
    mSlot->mVehicle.mPitModel.mMod[8] = {};
    // 20 degrees would retire the car, but a quiet bend leaves both the score and the crew's list
    // alone. The same bend made openly does retire it.
    hd.BendSuspension(W_RL, 4.0f, true);
    EXPECT_EQ(0, mSlot->mScore.mDnfReason);
    EXPECT_EQ(0, mSlot->mVehicle.mPitModel.mMod[8].number);
    hd.BendSuspension(W_RL, 4.0f, false);
    EXPECT_EQ(HD::kRetiredSuspension, mSlot->mScore.mDnfReason);
}

TEST_F(Damage, ABentWheelTakesTheBentOrientationAndItsHingesFollow)
{
    HD& hd = Car();
    hd.BendSuspension(W_FL, 1.0f, true);
    const qorv::HDWheel& wheel = hd.mWheel[W_FL];
    // The hinges that hold the wheel keep its axle parallel to the carrier's bent axis.
    for (int32_t i = 0; i < hd.mSystem.mNumHinges; ++i)
    {
        const Hinge& hinge = hd.mSystem.mHinge[i];
        // Skips hinges that do not touch this wheel; the wheel may be on either side of a hinge.
        if (hinge.mPosBody != wheel.mWheel && hinge.mNegBody != wheel.mWheel)
            continue;
        const Vector3d a = hinge.mPosBody->ToWorld(hinge.mPosHalf->mAxis);
        const Vector3d b = hinge.mNegBody->ToWorld(hinge.mNegHalf->mAxis);
        // The dot product of two unit axes is 1 when they are parallel. Its magnitude is taken
        // because the two halves may point in opposite directions.
        EXPECT_NEAR(1.0, std::fabs(a.Dot(b)), 1e-9) << i;
    }
}

TEST_F(Damage, DetachingAWheelOfTheSolidAxleLetsGoOfItsOwnJointAndHingeOnly)
{
    ASSERT_EQ(0, Build(SampleModel("AW_12.SP")));
    HD& hd = Car();
    // The test rests on this model having a solid rear axle, which both rear wheels share.
    ASSERT_NE(nullptr, hd.mRearAxle);
    const RigidBody* wheel = hd.mWheel[W_RL].mWheel;
    hd.DetachWheel(W_RL);
    EXPECT_TRUE(hd.mWheel[W_RL].mDetached);
    // The axle still carries the other wheel, so the suspension stays; only what ties this wheel
    // to it is released.
    EXPECT_FALSE(hd.mWheel[W_RL].mSuspensionDetached);
    int32_t disabled = 0;
    for (int32_t i = 0; i < hd.mSystem.mNumJoints; ++i)
    {
        const Joint& joint = hd.mSystem.mJoint[i];
        const bool own = (joint.mPosBody == wheel || joint.mNegBody == wheel);
        EXPECT_EQ(own, joint.IsDisabled()) << joint.mName;
        disabled += joint.IsDisabled();
    }
    for (int32_t i = 0; i < hd.mSystem.mNumHinges; ++i)
    {
        const Hinge& hinge = hd.mSystem.mHinge[i];
        const bool own = (hinge.mPosBody == wheel || hinge.mNegBody == wheel);
        EXPECT_EQ(own, hinge.IsDisabled()) << hinge.mName;
        disabled += hinge.IsDisabled();
    }
    // One joint and one hinge. The loops above show that they are the wheel's own, and the count
    // shows that both were there to release.
    EXPECT_EQ(2, disabled);
    for (int32_t i = 0; i < hd.mSystem.mNumBars; ++i)
        EXPECT_FALSE(hd.mSystem.mBar[i].IsDisabled());
}

TEST_F(Damage, DetachingAWheelOnASpindleLetsGoOfTheSpindlesBars)
{
    HD& hd = Car();
    const RigidBody* spindle = hd.mWheel[W_FR].mSpindle;
    ASSERT_NE(nullptr, spindle);
    hd.DetachWheel(W_FR);
    // With a spindle of its own the wheel takes its suspension along, so the bars on that spindle
    // are the ones to go.
    EXPECT_TRUE(hd.mWheel[W_FR].mSuspensionDetached);
    int32_t disabled = 0;
    for (int32_t i = 0; i < hd.mSystem.mNumBars; ++i)
    {
        const Bar& bar = hd.mSystem.mBar[i];
        EXPECT_EQ(bar.mPosBody == spindle || bar.mNegBody == spindle, bar.IsDisabled()) << bar.mName;
        disabled += bar.IsDisabled();
    }
    // Keeps the test from passing on a model in which no bar is fixed to the spindle.
    EXPECT_GT(disabled, 0);
}

TEST_F(Damage, ABrakeFadesAwayFromItsOptimum)
{
    struct Case
    {
        double temp;
        double wantGain;
    };
    // The gain factor is 0.75 + 0.25 * cos(distance * pi / 200). At 900 the cosine is 0 and the
    // gain 1500; at 1000 it is -1 and the gain 1000. Further away it stays at half instead of
    // rising again with the cosine, and a disc too cold by 240 fares like one too hot by 240.
    const Case cases[] = {
        {800.0, 2000.0},  {900.0, (0.75 + 0.25 * std::cos(100.0 * std::numbers::pi / 200.0)) * 2000.0},
        {1000.0, 1000.0}, {1040.0, 1000.0}, // 1.2 ranges away: half
        {560.0, 1000.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.temp);
        qorv::HDWheel& wheel = Brake(c.temp);
        // No chassis body is passed, as the air cooling, which depends on the car's speed, is zero
        // here.
        wheel.UpdateBrake(Car().mStepTime, nullptr, mSlot);
        EXPECT_NEAR(c.wantGain, wheel.mBrakeGain, 1e-9);
    }
    // The radio tells of the fade once, as the gain first drops to half.
    qorv::HDWheel& wheel = Brake(1040.0);
    const test::PitRadio radio;
    mSlot->mVehicle.SetControl(qorv::CONTROL_PLAYER, false);
    std::vector<int32_t> heard;
    for (int32_t i = 0; i < 3; ++i)
    {
        wheel.UpdateBrake(Car().mStepTime, nullptr, mSlot);
        for (int32_t code : test::PitRadio::Take())
            heard.push_back(code);
    }
    EXPECT_EQ(heard, std::vector<int32_t>{29});
    // The slot outlives this test, so the player's control is given up again.
    mSlot->mVehicle.SetControl(qorv::CONTROL_NONE, false);
}

TEST_F(Damage, AWornDiscRetiresThisCarUntilNewBrakesAreFitted)
{
    HD& hd = Car();
    // Cleared first, so that a reason left from elsewhere is not mistaken for one set by this car.
    qorv::gSlots[1].mScore.mDnfReason = 0;
    qorv::HDWheel& wheel = Brake(800.0);
    wheel.mBrakeWear = 1e-9;
    wheel.mBrakeHeatTorque = 1000.0;
    wheel.mSpin = 100.0;
    // A ten-millionth above the fail thickness of 0.01, so the wear of a single step carries the
    // disc past it.
    wheel.mBrakeThickness = 0.0100001;
    wheel.UpdateBrake(hd.mStepTime, nullptr, mSlot);
    // A disc worn through counts as gone: its thickness becomes 0 and does not stay near 0.01,
    // which also takes its share out of the inertia.
    EXPECT_EQ(0.0, wheel.mBrakeThickness);
    EXPECT_EQ(0.0, wheel.mBrakeGain);
    EXPECT_EQ(HD::kRetiredBrakes, mSlot->mScore.mDnfReason);
    EXPECT_EQ(0, qorv::gSlots[1].mScore.mDnfReason);
    EXPECT_NEAR(1.0 / 1.0, wheel.mInvSpinInertia, 1e-12); // the disc's share is gone
    // No torque from it while worn.
    hd.mBrake = 1.0;
    hd.mBrakePressure = 1.0;
    hd.UpdateBrakes();
    // Even with full pedal and pressure only the constant friction is left, since the gain is 0.
    EXPECT_EQ(wheel.mBrakeFriction, wheel.mBrakeTorque);
    // Another update must not bring the gain back, although at its optimum temperature the fade
    // alone would give the full 2000.
    wheel.UpdateBrake(hd.mStepTime, nullptr, mSlot);
    EXPECT_EQ(0.0, wheel.mBrakeGain);

    qorv::gWeather.mConditions.ambientTemp = 25.0f;
    // New brakes get the new thickness and the restore gain, start at the air's temperature in
    // kelvin, and lift the retirement that the worn disc caused.
    hd.ReplaceBrakes();
    EXPECT_EQ(0, mSlot->mScore.mDnfReason);
    EXPECT_EQ(0.03, wheel.mBrakeThickness);
    EXPECT_EQ(2000.0, wheel.mBrakeGain);
    EXPECT_NEAR(25.0 + 273.16, wheel.mBrakeTemp, 1e-9);
    // The weather is global, so the ambient temperature is put back for later tests.
    qorv::gWeather.mConditions.ambientTemp = 20.0f;
}

// The disc's share of the wheel's spin inertia follows its thickness as it wears; a step that
// wears nothing leaves the wheel body as it was, which is what its inertia gives.
TEST_F(Damage, TheWheelsSpinInertiaFollowsItsDiscAsItWears)
{
    HD& hd = Car();
    qorv::HDWheel& wheel = Brake(800.0);
    RigidBody& body = *wheel.mWheel;
    // Turned and spinning, as the step's last sync leaves a wheel.
    Matrix3d turned;
    // With the wheel turned, its world inertia depends on the orientation too, so a stale world
    // matrix would show.
    turned.RotateX(0.3);
    body.SetOrientationAndSpin(turned, {40.0, 1.0, -2.0});
    // Works out angular momentum and world inverse inertia afresh from the body's own state and
    // compares them exactly with what UpdateBrake left. Equal values mean the body was already
    // consistent, so the check itself changes nothing.
    const auto holdsItsInertia = [&body]
    {
        const Vector3d angMom = body.mAngMom;
        const Matrix3d inverse = body.mInvInertiaWorld;
        body.UpdateAngularMomentum();
        body.UpdateInverseInertia();
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_EQ(inverse.m[i], body.mInvInertiaWorld.m[i]);
        EXPECT_EQ(angMom.x, body.mAngMom.x);
        EXPECT_EQ(angMom.y, body.mAngMom.y);
        EXPECT_EQ(angMom.z, body.mAngMom.z);
    };
    // A step without wear stands between two with wear, so both kinds are checked on a body that
    // has already been changed.
    for (const double heatTorque : {1000.0, 0.0, 1000.0})
    {
        SCOPED_TRACE(heatTorque);
        wheel.mBrakeWear = 1e-15; // worn a little, far from through
        wheel.mBrakeHeatTorque = heatTorque;
        wheel.mSpin = 100.0;
        const double before = wheel.mBrakeThickness;
        wheel.UpdateBrake(hd.mStepTime, nullptr, mSlot);
        EXPECT_EQ(heatTorque > 0.0, wheel.mBrakeThickness < before);
        // The disc's 10 per unit of thickness plus the wheel's own 1.0, about 1.3 for a nearly new
        // disc. It is built in the same way as the value under test, which allows exact
        // comparison.
        const double inertia = 10.0 * wheel.mBrakeThickness + 1.0;
        // The wheel spins about its x axis, so the first inertia term is the one that follows the
        // disc. The body and the wheel each keep an inverse, and both must agree with it.
        EXPECT_EQ(inertia, body.mInertia.p);
        EXPECT_EQ(1.0 / inertia, body.mInvInertia.x);
        EXPECT_EQ(1.0 / inertia, wheel.mInvSpinInertia);
        holdsItsInertia();
    }
}

TEST_F(Damage, TheDiscHeatsWithBrakingAndCoolsInTheAir)
{
    HD& hd = Car();
    qorv::HDWheel& wheel = Brake(500.0);
    wheel.mBrakeHeating = 1.0;
    wheel.mBrakeAirCooling = 2.0;
    wheel.mBrakeHeatTorque = 100.0;
    // Negative, as the heat must come from the size of the spin: 100 * 50 = 5000 whichever way the
    // wheel turns.
    wheel.mSpin = -50.0;
    Move(0.0, -30.0);
    qorv::gWeather.mConditions.ambientTemp = 20.0f;
    qorv::gWeather.mConditions.trackTemp = 30.0f;
    wheel.UpdateBrake(hd.mStepTime, hd.mBody, mSlot);
    // The air at the brake is taken as the mean of ambient 20 and track 30, in kelvin.
    const double ambient = 25.0 + 273.16;
    // The air term is 2 * 30 * (298.16 - 500) = -12110.4, which outweighs the 5000 from braking,
    // so this disc cools on balance.
    const double heat = 5000.0 + 2.0 * 30.0 * (ambient - 500.0);
    // The heat is divided by the thickness, so a thinner disc changes temperature faster.
    EXPECT_NEAR(500.0 + heat / 0.03 * hd.mStepTime, wheel.mBrakeTemp, 1e-9);
    qorv::gWeather.mConditions.trackTemp = 20.0f;
    EXPECT_NEAR(1.0 / (10.0 * 0.03 + 1.0), wheel.mInvSpinInertia, 1e-12);
}

TEST_F(Damage, TheWingsAndTheRadiatorFollowTheirSettings)
{
    BuildWithAero();
    HD& hd = Car();
    EXPECT_NEAR(kFrontWingDrag, FrontWingDrag(), 1e-12);
    EXPECT_NEAR(kFrontWingLift, hd.mFrontWingBaseLift, 1e-12);
    EXPECT_NEAR(kRearWingDrag, RearWingDrag(), 1e-12);
    EXPECT_NEAR(kRearWingLift, hd.mRearWingLift, 1e-12);
    EXPECT_NEAR(kRadiatorDrag, hd.mRadiatorDrag, 1e-12);
    EXPECT_NEAR(kBodyLift, BodyLift(), 1e-12);
    EXPECT_NEAR(kBodyDragBase, hd.mBodyDragBase, 1e-12);
    EXPECT_NEAR(0.0009, hd.mRadiatorCooling, 1e-12);
    // The radiator's drag is added to the body's forward drag.
    for (double& clearance : hd.mUndertrayClearance)
        clearance = 0.0;
    // The clearances are zeroed before this call so that the drag can be compared with the plain
    // sum 0.462 + 0.008 = 0.470.
    hd.UpdateAero();
    EXPECT_NEAR(kBodyDragBase + kRadiatorDrag, hd.mBodyAero.mForce[AeroDirectional::NEG_Z].z, 1e-12);

    // A pit stop's new settings.
    EXPECT_TRUE(hd.ApplyPitModification(qorv::VM_FRONT_WING, 1.0));
    EXPECT_NEAR(0.121, FrontWingDrag(), 1e-12);
    EXPECT_NEAR(-0.648, hd.mFrontWingBaseLift, 1e-12);
    // At setting 0 only the constant coefficients remain.
    EXPECT_TRUE(hd.ApplyPitModification(qorv::VM_REAR_WING, 0.0));
    EXPECT_NEAR(0.05, RearWingDrag(), 1e-12);
    EXPECT_NEAR(-0.9, hd.mRearWingLift, 1e-12);
    EXPECT_TRUE(hd.ApplyPitModification(qorv::VM_RADIATOR, 4.0));
    EXPECT_NEAR(0.016, hd.mRadiatorDrag, 1e-12);
    // The radiator's old share of the lift, 0.02, is replaced by 0.01 * 4 and not added to. The
    // cooling becomes 0.0005 + 0.0002 * 4 = 0.0013.
    EXPECT_NEAR(-0.103 + 0.04, BodyLift(), 1e-12);
    EXPECT_NEAR(0.0013, hd.mRadiatorCooling, 1e-12);
}

TEST_F(Damage, AFrontImpactIsHeldToEachPartsCapUntilRepaired)
{
    BuildWithAero();
    HD& hd = Car();
    // Amount 4: the wing takes 1 (+0.23 drag, +0.18 lift, within the caps), the radiator 3
    // (+0.69 and +0.54, held to +0.25 and +0.2); a second hit changes nothing more.
    for (int32_t hit = 0; hit < 2; ++hit)
    {
        hd.ApplyFrontImpact(4.0);
        // The wing gains 0.23 on the first hit and reaches its cap of 0.25 on the second, where
        // 0.46 would be due. The radiator is at its caps from the first hit.
        EXPECT_NEAR(kFrontWingDrag + std::min(0.25, (hit + 1) * 0.23), FrontWingDrag(), 1e-12) << hit;
        // The damage goes into the constant coefficient, so it is independent of the wing's
        // setting and survives a change of it.
        EXPECT_NEAR(0.10 + std::min(0.25, (hit + 1) * 0.23), hd.mFrontWingPart.mDragParams[0], 1e-12);
        EXPECT_NEAR(-0.60 + std::min(0.2, (hit + 1) * 0.18), hd.mFrontWingPart.mLiftParams[0], 1e-12);
        EXPECT_NEAR(kRadiatorDrag + 0.25, hd.mRadiatorDrag, 1e-12);
        EXPECT_NEAR(kRadiatorLift + 0.2, hd.mRadiatorLift, 1e-12);
        EXPECT_NEAR(kBodyLift + 0.2, BodyLift(), 1e-12);
        // The sum of the radiator's added drag and lift, 0.25 + 0.2. The wing is not counted, so
        // the value does not move when the wing loses more on the second hit.
        EXPECT_NEAR(0.45f, hd.GetBodyDamage(), 1e-6f);
        // 1 - 0.2 x (2 x (4 x 0.25 + 5 x 0.2)): the body's own drag is untouched.
        EXPECT_NEAR(0.2f, hd.GetAeroCondition(), 1e-6f);
        EXPECT_NEAR(kBodyDragBase, hd.mBodyDragBase, 1e-12);
        EXPECT_NEAR(0.0009, hd.mRadiatorCooling, 1e-12);
    }
    // A new wing setting keeps the damage.
    hd.ApplyPitModification(qorv::VM_FRONT_WING, 1.0);
    // The undamaged drag at setting 1 plus the capped damage: 0.371.
    EXPECT_NEAR(0.121 + 0.25, FrontWingDrag(), 1e-12);

    hd.RepairBody();
    EXPECT_EQ(0.0f, hd.GetBodyDamage());
    EXPECT_EQ(1.0f, hd.GetAeroCondition());
    EXPECT_NEAR(kRadiatorDrag, hd.mRadiatorDrag, 1e-12);
    EXPECT_NEAR(kBodyLift, BodyLift(), 1e-12);
    EXPECT_NEAR(0.121 + 0.25, FrontWingDrag(), 1e-12); // the wing is the wing's repair
    // Repairs to the setting now fitted, which is 1 since the pit change, and not to the setting
    // the car was built with.
    hd.RepairFrontWing();
    EXPECT_NEAR(0.121, FrontWingDrag(), 1e-12);
    EXPECT_NEAR(-0.648, hd.mFrontWingBaseLift, 1e-12);
}

TEST_F(Damage, ASideImpactSplitsBetweenRadiatorAndBodyByADraw)
{
    BuildWithAero();
    HD& hd = Car();
    gRandomTable.SetIndex(UniformIn(0.2f, 0.3f));
    const double r = gRandomTable.UniformAt(gRandomTable.Index());
    // Half a unit is split by the draw r. With r = 0.25 the radiator would take 0.125 and the body
    // 0.375, which adds 0.02875 to the radiator's drag and 0.13875 to the body's, both far below
    // their caps.
    hd.ApplySideImpact(0.5);
    const double radiator = r * 0.5;
    const double body = (1.0 - r) * 0.5;
    EXPECT_NEAR(kRadiatorDrag + 0.23 * radiator, hd.mRadiatorDrag, 1e-9);
    EXPECT_NEAR(kRadiatorLift + 0.18 * radiator, hd.mRadiatorLift, 1e-9);
    EXPECT_NEAR(kBodyDragBase + 0.37 * body, hd.mBodyDragBase, 1e-9);
    // 0.41 is the drag rate 0.23 plus the lift rate 0.18. The body's own drag is left out of this
    // measure.
    EXPECT_NEAR(0.41 * radiator, hd.GetBodyDamage(), 1e-6);
    // Added drag and lift of the radiator weigh 8 and 10, the body's drag 2.5. For r = 0.25 that
    // is 0.455 + 0.347 = 0.802, and a condition of about 0.84.
    const double lost = 2.0 * (4.0 * 0.23 * radiator + 5.0 * 0.18 * radiator) + 2.5 * 0.37 * body;
    EXPECT_NEAR(1.0 - 0.2 * lost, hd.GetAeroCondition(), 1e-6);
    // The wings are not touched.
    EXPECT_NEAR(kFrontWingDrag, FrontWingDrag(), 1e-12);
    EXPECT_NEAR(kRearWingDrag, RearWingDrag(), 1e-12);
}

TEST_F(Damage, ARearImpactAndBentSuspensionsAreAllRepairedTogether)
{
    BuildWithAero();
    HD& hd = Car();
    qorv::PitModel& pit = mSlot->mVehicle.mPitModel;
    // Amount 2: the wing takes 0.5, the body 1.5 (+0.555 drag, held to +0.4).
    hd.ApplyRearImpact(2.0);
    // A quarter of the hit goes to the wing, which gains 0.23 * 0.5 in drag and loses 0.18 * 0.5
    // of its downforce.
    EXPECT_NEAR(kRearWingDrag + 0.115, RearWingDrag(), 1e-12);
    EXPECT_NEAR(kRearWingLift + 0.09, hd.mRearWingLift, 1e-12);
    EXPECT_NEAR(kBodyDragBase + 0.4, hd.mBodyDragBase, 1e-12);
    // No radiator damage, so the body damage is 0, while the aero condition still falls by 0.2 *
    // 2.5 * 0.4 = 0.2 for the body's drag.
    EXPECT_EQ(0.0f, hd.GetBodyDamage());
    EXPECT_NEAR(0.8f, hd.GetAeroCondition(), 1e-6f);
    hd.ApplyFrontImpact(1.0);
    hd.BendSuspension(W_FR, 3.0f, false);
    hd.BendSuspension(W_RL, 0.5f, false);
    // Makes sure there is a retirement and a repair request to clear; otherwise the checks after
    // RepairAll could pass without proving anything.
    ASSERT_EQ(HD::kRetiredSuspension, mSlot->mScore.mDnfReason);
    ASSERT_EQ(2, pit.mMod[HD::kPitItemSuspension].number);

    hd.RepairAll();
    EXPECT_NEAR(kRearWingDrag, RearWingDrag(), 1e-12);
    EXPECT_NEAR(kRearWingLift, hd.mRearWingLift, 1e-12);
    EXPECT_NEAR(kFrontWingDrag, FrontWingDrag(), 1e-12);
    EXPECT_NEAR(kFrontWingLift, hd.mFrontWingBaseLift, 1e-12);
    EXPECT_NEAR(kBodyDragBase, hd.mBodyDragBase, 1e-12);
    EXPECT_EQ(0.0f, hd.GetBodyDamage());
    EXPECT_EQ(1.0f, hd.GetAeroCondition());
    EXPECT_EQ(0.0, hd.GetMaxSuspensionBend());
    for (const qorv::HDWheel& wheel : hd.mWheel)
        EXPECT_FALSE(wheel.mBent);
    EXPECT_EQ(0, mSlot->mScore.mDnfReason);
    // The entry for the suspension goes back to 1 after the repair, and not to the 0 it had when
    // the test began.
    EXPECT_EQ(1, pit.mMod[HD::kPitItemSuspension].number);

    // Damage never takes a part below its undamaged values.
    hd.DamageBodyDrag(-1.0);
    hd.DamageRearWing(-1.0);
    EXPECT_NEAR(kBodyDragBase, hd.mBodyDragBase, 1e-12);
    EXPECT_NEAR(kRearWingDrag, RearWingDrag(), 1e-12);
}

} // namespace
