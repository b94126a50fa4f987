/*
 * Sets up the detailed player car from a model file, a definition, a setup and the player's
 * options, and checks what that leaves in the global gHDVehicle. A test changes its inputs first
 * (mLoad, mSetup, the slot's wheels, gPlrFile, the weather), then calls Build and reads the
 * vehicle, so an input changed later needs another Build before it is checked. Build gives 0 for a
 * car that stands ready and -1 for one refused, which must then report IsSetUp() as false. A few
 * tests go further and press in-car keys, run one engine update or call InitAids alone. The
 * vehicle, options, weather and effects are globals that outlive a test.
 */
#include "DetailedCar.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/slots/DynMan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{

using qorv::gHDVehicle;
using qorv::gPlrFile;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;
using qorv::W_RL;
using qorv::W_RR;

// Gives the tests the position of a wheel's own rigid body in the built model, which may differ
// from the slot wheel it was placed from once alignment, track and the body's offset are applied.
class SetupModel : public test::DetailedCar
{
protected:
    const Vector3d& WheelAt(int32_t w) const { return gHDVehicle.mWheel[w].mWheel->mPos; }
};

// Both models are built in turn into the same global vehicle, so the second pass also shows that a
// set-up car can be set up again without leftovers in its bodies' total mass.
TEST_F(SetupModel, BothSampleCarsBuildAndStandStill)
{
    for (const char* file : {"AW_34.SP", "AW_12.SP"})
    {
        SCOPED_TRACE(file);
        ASSERT_EQ(0, Build(SampleModel(file)));
        EXPECT_EQ(0u, mBoxes.Count());
        EXPECT_TRUE(gHDVehicle.IsSetUp());
        EXPECT_EQ(Vector3d{}, gHDVehicle.mBody->mPos);
        EXPECT_EQ(2, gHDVehicle.mAutoPitState);
        // The chassis carries the car's mass less the other bodies'.
        double total = 0.0;
        for (int32_t b = 0; b < gHDVehicle.mSystem.mNumBodies; ++b)
        {
            const RigidBody& body = gHDVehicle.mSystem.mBody[b];
            // Head and tank are told apart by address, as the vehicle holds pointers to them.
            // Their masses stay out of the sum, which must come to the definition's mass less 1:
            // for a mass of 1000, the remaining bodies add up to 999.
            if (&body != gHDVehicle.mDriverHead && &body != gHDVehicle.mFuelTank)
                total += body.mMass;
        }
        EXPECT_NEAR(mLoad->mass - 1.0, total, 1e-9);
    }
}

// With x growing to the left, track is FL.x - FR.x: 0.8 - (-0.6) = 1.4. Stagger is FL.z - FR.z:
// -1.3 - (-1.25) = -0.05, which survives without alignment and becomes 0 with it.
TEST_F(SetupModel, WheelsGoWhereTheCarAndItsDefinitionPutThem)
{
    struct Case
    {
        const char* name;
        bool align;
        // Zero means that no track is given, so the wheels keep the 1.4 they have on the slot's
        // car.
        double frontTrack;
        double fl[2]; // slot wheel x, z
        double fr[2];
        double wantTrack;   // FL.x - FR.x
        double wantStagger; // FL.z - FR.z
    };
    const Case cases[] = {
        {"kept where the car has them", false, 0.0, {0.8, -1.3}, {-0.6, -1.25}, 1.4, -0.05},
        {"made symmetric", true, 0.0, {0.8, -1.3}, {-0.6, -1.25}, 1.4, 0.0},
        {"spread to the given track", true, 1.5, {0.8, -1.3}, {-0.6, -1.3}, 1.5, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All four wheels are put back first, as a case then overwrites the front pair alone and
        // would otherwise start from whatever the wheels were before.
        PlaceSlotWheels(0.74, 0.74, 1.3);
        qorv::Vehicle& vehicle = mSlot->mVehicle;
        vehicle.mWheel[W_FL].mLocalPos = {static_cast<float>(c.fl[0]), -0.17f, static_cast<float>(c.fl[1])};
        vehicle.mWheel[W_FR].mLocalPos = {static_cast<float>(c.fr[0]), -0.17f, static_cast<float>(c.fr[1])};
        mLoad->alignWheels = c.align;
        mLoad->frontWheelTrack = c.frontTrack;
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        // The slot's positions are floats while the model works in doubles, so the tolerance has
        // to leave room for float rounding.
        EXPECT_NEAR(c.wantTrack, WheelAt(W_FL).x - WheelAt(W_FR).x, 1e-6);
        EXPECT_NEAR(c.wantStagger, WheelAt(W_FL).z - WheelAt(W_FR).z, 1e-6);
        if (c.frontTrack != 0.0)
        {
            // +-0.75 about the car's centre line, which the offset moves with the body.
            EXPECT_NEAR(0.75, WheelAt(W_FL).x - gHDVehicle.mGraphicsOffset.x, 1e-6);
            EXPECT_NEAR(-0.75, WheelAt(W_FR).x - gHDVehicle.mGraphicsOffset.x, 1e-6);
        }
    }
}

// The body mass plus 1, times 9.81, is the weight shared by the corners. With a body mass of 799
// that is 800 * 9.81 = 7848, so each corner carries 1962. Equal sides also leave the graphical
// origin on the centre line.
TEST_F(SetupModel, ASymmetricCarBalancedMidwayLoadsEveryCornerAlike)
{
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    const double w = (gHDVehicle.mBodyMass + 1.0) * 9.81;
    for (int32_t i = 0; i < W_MAX; ++i)
        EXPECT_NEAR(w / 4.0, gHDVehicle.mWheel[i].mCornerLoad, 1e-6 * w) << i;
    EXPECT_NEAR(0.0, gHDVehicle.mGraphicsOffset.x, 1e-9);
}

TEST_F(SetupModel, TyresTakeTheBrandsRadiusAndSpringRate)
{
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    // The sample brand's dry compound: 0.318 m in front, 0.320 m behind.
    const double radius[W_MAX] = {0.318, 0.318, 0.320, 0.320};
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const qorv::HDWheel& wheel = gHDVehicle.mWheel[i];
        EXPECT_DOUBLE_EQ(radius[i], wheel.mTireRadius);
        EXPECT_DOUBLE_EQ(radius[i], wheel.mRadius);
        // The expected rate is asked of the brand's own compound for this wheel, so the check
        // follows the brand's data and fixes just the formula.
        const double spring = gHDVehicle.mTireBrand->GetCompound(0)->wheel[i].SpringRate(150.0);
        const double unsprung = wheel.mSpindle->mMass + wheel.mWheel->mMass;
        // A corner load leaves out the spindle and wheel, so their weight is added before the tyre
        // is compressed. A total of 3000 on a rate of 250000 sinks it by 0.012, from 0.318 to
        // 0.306.
        EXPECT_NEAR(radius[i] - (unsprung * 9.81 + wheel.mCornerLoad) / spring, wheel.mLoadedRadius, 1e-12);
    }
}

// Build refuses a car without tyres, so the placing of its wheels can be seen only by running the
// steps by hand: the slot, then the physical model, then InitInstances, which needs both the setup
// and the definition.
TEST_F(SetupModel, WithoutATyreBrandTheWheelsArePlacedOnStandardTyresButTheCarIsRefused)
{
    std::strcpy(mLoad->tireBrand, "No Such Brand");
    qorv::HDVehicle& hd = gHDVehicle;
    hd.mSlot = mSlot;
    mLoad->physicalModelFile = SampleModel("AW_34.SP").c_str();
    ASSERT_EQ(0, hd.BindPhysicalModel(mLoad->physicalModelFile.c_str(), mDir.Path().c_str()));
    ASSERT_EQ(0, hd.InitInstances(*mSetup, *mLoad));
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const qorv::HDWheel& wheel = hd.mWheel[i];
        EXPECT_DOUBLE_EQ(0.325, wheel.mTireRadius);
        const double unsprung = wheel.mSpindle->mMass + wheel.mWheel->mMass;
        EXPECT_NEAR(0.325 - (unsprung * 9.81 + wheel.mCornerLoad) / 275000.0, wheel.mLoadedRadius, 1e-12);
    }
    // Without tyres the car cannot run: the model is left empty.
    mBoxes.Clear();
    EXPECT_EQ(-1, Build(SampleModel("AW_34.SP")));
    EXPECT_FALSE(hd.IsSetUp());
}

// The aid scales springs and dampers by different factors, and it is set before Build because the
// scales are checked as the set-up leaves them.
TEST_F(SetupModel, TheHalfRateScalesSpringsAndDampers)
{
    struct Case
    {
        int32_t halfRate;
        double springScale;
        double damperScale;
    };
    for (const Case& c : {Case{0, 1.0, 1.0}, Case{1, 0.605, 0.73}})
    {
        gPlrFile.DRIVEAIDS_half_rate.Set(c.halfRate);
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        EXPECT_DOUBLE_EQ(c.springScale, gHDVehicle.mSpringScale);
        EXPECT_DOUBLE_EQ(c.damperScale, gHDVehicle.mDamperScale);
        if (c.halfRate == 0)
        {
            EXPECT_EQ(0.0, gHDVehicle.mFrontAeroSpringComp);
            EXPECT_EQ(0.0, gHDVehicle.mRearAeroSpringComp);
        }
        // The scale applies to the nominal 90000 before the division by mDefSquared. With the aid
        // on that is 54450, so an mDefSquared of 0.5 would give a spring rate of 108900.
        EXPECT_DOUBLE_EQ(90000.0 * c.springScale / gHDVehicle.mWheel[W_FL].mDefSquared,
                         gHDVehicle.mWheel[W_FL].mSpring.mSpringRate);
    }
}

TEST_F(SetupModel, ParametersComeFromTheDefinitionHeldToTheirRanges)
{
    mLoad->adjustSuspRates = false;
    mLoad->upshiftLiftThrottle = 1.5;
    mLoad->downshiftBlipThrottle = -0.2;
    mLoad->tractionControlLevel[0] = 1.2;
    mLoad->tractionControlLevel[1] = -0.1;
    gPlrFile.MECHFAIL_rate[qorv::SETTING_CURRENT].Set(0);
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));

    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const qorv::HDWheel& wheel = gHDVehicle.mWheel[i];
        // The fixed parts come to 0.08 + 0.05 - 0.01 = 0.12, and the wheel's own static deflection
        // is added, so the limit moves with the load it carries at rest.
        EXPECT_NEAR(0.08 + 0.05 + wheel.mStaticDeflection - 0.01, wheel.mSpring.mBumpLimit, 1e-12) << i;
        EXPECT_EQ(0.0, wheel.mBrakeWear) << i;
    }
    // With failures off the engine's life is the largest double and brakes do not wear; with a
    // rate of 1 the life must be finite and the wear above zero.
    EXPECT_EQ(DBL_MAX, gHDVehicle.mEngineLife);
    EXPECT_EQ(1.0, gHDVehicle.mUpshiftLiftThrottle);
    EXPECT_EQ(0.0, gHDVehicle.mDownshiftBlipThrottle);
    EXPECT_EQ(1.0, gHDVehicle.mTractionControlLevel[0]);
    EXPECT_EQ(0.0, gHDVehicle.mTractionControlLevel[1]);

    gPlrFile.MECHFAIL_rate[qorv::SETTING_CURRENT].Set(1);
    mLoad->upshiftLiftThrottle = -0.2;
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    EXPECT_EQ(0.0, gHDVehicle.mUpshiftLiftThrottle);
    EXPECT_LT(gHDVehicle.mEngineLife, DBL_MAX);
    EXPECT_GT(gHDVehicle.mWheel[W_RR].mBrakeWear, 0.0);
}

TEST_F(SetupModel, BrakesOilAndWaterStartAtTheSessionsAirTemperature)
{
    // Weather and options are shared with the other tests, so their values are kept here and put
    // back at the end.
    const float saved = qorv::gWeather.mConditions.ambientTemp;
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t difficulty = gPlrFile.GAMEOPT_difficulty_type.Get();
    // A race weekend at a difficulty above the lowest: the brakes start cold.
    gPlrFile.GAMEOPT_settings_type.Set(qorv::SETTING_RACE);
    gPlrFile.GAMEOPT_difficulty_type.Set(1);
    for (const float celsius : {-5.0f, 20.0f, 38.5f})
    {
        SCOPED_TRACE(celsius);
        qorv::gWeather.mConditions.ambientTemp = celsius;
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        // The offset has to match the model's 273.16, as 273.15 would miss by far more than the
        // tolerance. At 20 degrees the air is 293.16, and oil with an optimum of 373.16 starts
        // halfway, at 333.16.
        const double air = static_cast<double>(celsius) + 273.16;
        for (int32_t i = 0; i < W_MAX; ++i)
            EXPECT_NEAR(air, gHDVehicle.mWheel[i].mBrakeTemp, 1e-9) << i;
        EXPECT_NEAR(air, gHDVehicle.mWaterTemp, 1e-9);
        EXPECT_NEAR((mLoad->optimumOilTemp + air) * 0.5, gHDVehicle.mOilTemp, 1e-9);
    }
    qorv::gWeather.mConditions.ambientTemp = saved;
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.GAMEOPT_difficulty_type.Set(difficulty);
}

TEST_F(SetupModel, TheInCarIgnitionAndLimiterKeysReachTheDetailedModel)
{
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    qorv::gDynMan.mLocalPlayer = true;
    gHDVehicle.mIgnition = false;
    gHDVehicle.mLimiterAllowed = 1;
    // One press is the control held for a single pass of the command handler and then released, so
    // the next press counts as a new one.
    const auto press = [](int32_t control) {
        qorv::gHWInput.SetControl(control, 1);
        qorv::gDynMan.HandleInCarCommands();
        qorv::gHWInput.SetControl(control, 0);
    };
    // The limiter waits for the ignition; the ignition key switches it over each press.
    press(qorv::CF_SPEED_LIMITER);
    EXPECT_FALSE(gHDVehicle.mPitLimiter);
    press(qorv::CF_IGNITION);
    EXPECT_TRUE(gHDVehicle.mIgnition);
    press(qorv::CF_SPEED_LIMITER);
    EXPECT_TRUE(gHDVehicle.mPitLimiter);
    press(qorv::CF_SPEED_LIMITER);
    EXPECT_FALSE(gHDVehicle.mPitLimiter);
    press(qorv::CF_IGNITION);
    EXPECT_FALSE(gHDVehicle.mIgnition);
}

// Counts from 1 to 7 are kept as given; 9 is cut to 7 and 0 raised to 1. The car is built in each
// case, since a bad count is corrected and not refused.
TEST_F(SetupModel, AGearCountOutsideItsRangeIsHeldToItAndReported)
{
    struct Case
    {
        int32_t gears;
        int32_t kept;
        // Counts the reports expected on standard error, 0 or 1. Message boxes must stay at none
        // in every case.
        size_t boxes;
    };
    for (const Case& c : {Case{5, 5, 0}, Case{9, 7, 1}, Case{0, 1, 1}})
    {
        mBoxes.Clear();
        mLoad->forwardGears = c.gears;
        testing::internal::CaptureStderr();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.kept, gHDVehicle.mNumGears);
        EXPECT_EQ(0u, mBoxes.Count());
        EXPECT_EQ(c.boxes, said.find("ForwardGears=" + std::to_string(c.gears) + " lies outside 1 to 7") !=
                               std::string::npos ? 1u : 0u)
            << said;
    }
}

TEST_F(SetupModel, UndertrayPointsWithoutAWheelTakeTheMeanRideHeight)
{
    const double heights[W_MAX] = {0.06, 0.07, 0.09, 0.10};
    for (int32_t w = 0; w < W_MAX; ++w)
        test::SetValue(mSetup->WheelMod(w, qorv::WM_RIDE_HEIGHT), heights[w]);
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    for (int32_t i = 0; i < qorv::HDVehicle::kNumUndertray; ++i)
        EXPECT_DOUBLE_EQ(i < W_MAX ? heights[i] : 0.08, gHDVehicle.mUndertrayClearance[i]) << i;
}

// With shifting aid 2 and the clutch option off, the clutch's aid level is still raised to 1,
// while mAutoClutchMode stays 0. InitAids reads the options itself, so no car is built.
TEST_F(SetupModel, ShiftingAidsTakeTheClutchAlong)
{
    const int32_t shift = gPlrFile.DRIVEAIDS_shift_mode.Get();
    const int32_t clutch = gPlrFile.DRIVEAIDS_auto_clutch.Get();
    gPlrFile.DRIVEAIDS_shift_mode.Set(2);
    gPlrFile.DRIVEAIDS_auto_clutch.Set(0);
    gHDVehicle.InitAids();
    EXPECT_EQ(2, gHDVehicle.mAidLevel[3]);
    EXPECT_EQ(1, gHDVehicle.mAidLevel[4]);
    EXPECT_EQ(0, gHDVehicle.mAutoClutchMode);
    gPlrFile.DRIVEAIDS_shift_mode.Set(shift);
    gPlrFile.DRIVEAIDS_auto_clutch.Set(clutch);
}

// Fuel use is the track's and the session's multipliers over the step; the definition's fuel
// estimate (left at 1.7 here) is no part of it.
TEST_F(SetupModel, FuelUseFollowsTheTracksAndTheSessionsMultipliers)
{
    const float trackMult = qorv::gSpecialFX.mPlayerFuelMult;
    mLoad->fuelEstimate = 1.7;
    struct Case
    {
        float track;
        int32_t session;
    };
    double burnt[4] = {};
    const Case cases[] = {{1.0f, 0}, {1.0f, 1}, {1.0f, 3}, {0.5f, 3}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        qorv::gSpecialFX.mPlayerFuelMult = c.track;
        gPlrFile.GAMEOPT_fuel_mult[qorv::SETTING_CURRENT].Set(c.session);
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        qorv::HDVehicle& hd = gHDVehicle;
        EXPECT_DOUBLE_EQ(c.track * c.session * hd.mStepTime, hd.mFuelUseScale);
        // Ignition, throttle and engine speed are set alike after each build, so the amounts burnt
        // in one update differ by the multipliers alone.
        hd.mIgnition = true;
        hd.mThrottle = 1.0;
        hd.mEngineSpeed = 600.0;
        const double before = hd.mFuel;
        hd.UpdateEngineState();
        burnt[i] = before - hd.mFuel;
    }
    EXPECT_EQ(0.0, burnt[0]);
    EXPECT_GT(burnt[1], 0.0);
    // The scale is the product of both multipliers: 1 * 3 burns three times the fuel of 1 * 1, and
    // 0.5 * 3 one and a half times. A session multiplier of 0 burns none.
    EXPECT_NEAR(3.0 * burnt[1], burnt[2], 1e-12);
    EXPECT_NEAR(1.5 * burnt[1], burnt[3], 1e-12);
    qorv::gSpecialFX.mPlayerFuelMult = trackMult;
}

// Models no car can drive: a wheel without its hub, a hub turning about the vertical, a bar
// whose ends meet, a chassis spinning at 1e300 rad/s (every step would end in values that are
// not finite and be put back). Each fails its set-up; the sample model sets up.
TEST_F(SetupModel, AModelThatCannotDriveIsNotSetUp)
{
    const std::string sample = test::TempDir::Read(SampleModel("AW_34.SP"));
    // A text missing from the sample fails the test here; otherwise the unbroken model would be
    // built and the refusal would seem to be at fault.
    const auto replaced = [&sample](const std::string& from, const std::string& to)
    {
        std::string text = sample;
        const size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    std::string hubless = sample;
    // Each pass cuts one hinge section from its heading through the blank line that ends it, then
    // searches again until no heading is left.
    for (size_t at = hubless.find("[JOINT&HINGE]"); at != std::string::npos;
         at = hubless.find("[JOINT&HINGE]"))
        hubless.erase(at, hubless.find("\n\n", at) + 2 - at);
    struct Case
    {
        const char* name;
        std::string model;
    };
    const Case cases[] = {
        {"no hubs", hubless},
        {"a vertical hub", replaced("pos=fl_wheel axis=(1.0,0.0,0.0)", "pos=fl_wheel axis=(0.0,1.0,0.0)")},
        {"a bar without length", replaced("pos=(0.64,0.05,-1.3)\nneg=(0.36,0.09,-1.46)",
                                          "pos=(0.64,0.05,-1.3)\nneg=(0.64,0.05,-1.3)")},
        {"a spinning chassis", replaced("name=body\n", "name=body\nrot=(1e300,0,0)\n")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, Build(mDir.Write("Broken.SP", c.model)));
        EXPECT_FALSE(gHDVehicle.IsSetUp());
    }
    // Building the intact sample last shows that a refusal does not stick to the global vehicle.
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    EXPECT_TRUE(gHDVehicle.IsSetUp());
}

// An engine or a clutch inertia a definition may leave out (the simpler model takes none) is
// divided by in the detailed model: without it the model is left empty, said once in plain
// words with the definition's file, never in a box.
TEST_F(SetupModel, ACarTheModelCannotCarryIsLeftEmpty)
{
    const struct
    {
        double engineInertia;
        double clutchInertia;
        const char* said;
    } cases[] = {
        {0.0, 0.03, "its engine file gives no EngineInertia"},
        {0.12, 0.0, "it gives no ClutchInertia"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.said);
        mLoad->engineInertia = c.engineInertia;
        mLoad->clutchInertia = c.clutchInertia;
        mLoad->definitionFile = (mDir / "Car.HDC").c_str();
        ::testing::internal::CaptureStderr();
        // Two builds with the same fault must print one line between them, as the whole captured
        // text is compared. The second case uses the same definition file and must still be
        // reported, so one reason does not silence another.
        EXPECT_EQ(-1, Build(SampleModel("AW_34.SP")));
        EXPECT_EQ(-1, Build(SampleModel("AW_34.SP")));
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(gHDVehicle.IsSetUp());
        // A refused car must leave no bodies behind in the system, besides not counting as set up.
        EXPECT_EQ(0, gHDVehicle.mSystem.mNumBodies);
        EXPECT_EQ(0u, mBoxes.Count());
        EXPECT_EQ(mDir / "Car.HDC" + ": the detailed model cannot be built: " + c.said + ".\n", printed);
    }
}

} // namespace
