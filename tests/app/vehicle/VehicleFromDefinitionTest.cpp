// A car's simple-model parameters set up from a sample definition, and the cases where a
// changed definition or setup shows what the set-up does with it.
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/support/SampleCarFixture.h"
#include "app/vehicle/PhysicalModelFigures.h"
#include "engine/physics/MultibodySystem.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace qorv
{
namespace
{

using VehicleFromDefinitionTest = test::SampleCarFixture;

// Fixes modification mod at value.
void Fix(VehicleSetup& setup, int32_t mod, double value)
{
    // All four fields are overwritten, so nothing is left of the choice the loaded setup had made
    // for this modification: with a zero step and setting 0, base alone gives the value.
    Modification& m = setup.mVehicleMod[mod];
    m.base = value;
    m.step = 0.0;
    m.number = 1;
    m.setting = 0;
}

TEST_F(VehicleFromDefinitionTest, SampleCarStandsOnItsWheelsWithItsEngineAndGearbox)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    const Vector3 o = car.mGraphics.mModel.mBodyOffset;
    // Track 1.44 m and wheel base 2.5 m from the definition, around the body offset.
    EXPECT_NEAR(0.72f + o.x, car.mWheel[W_FL].mLocalPos.x, 1e-5);
    // Left is +x and front is -z, so half the track gives +0.72 for a left wheel and -0.72 for a
    // right one, and half the wheel base gives -1.25 in front and +1.25 behind.
    EXPECT_NEAR(-0.72f + o.x, car.mWheel[W_FR].mLocalPos.x, 1e-5);
    EXPECT_NEAR(-1.25f + o.z, car.mWheel[W_FL].mLocalPos.z, 1e-5);
    EXPECT_NEAR(1.25f + o.z, car.mWheel[W_RR].mLocalPos.z, 1e-5);
    // The centre of gravity lies between the wheel centres' height and the roof.
    EXPECT_LT(car.mWheel[W_FL].mRestHeight, 0.0f);
    EXPECT_GT(car.mWheel[W_FL].mRestHeight, -0.5f);
    for (const VehicleWheel& wheel : car.mWheel)
    {
        EXPECT_GT(wheel.mSpringRate, 0.0f);
        EXPECT_GT(wheel.mDamping, 0.0f);
        EXPECT_NEAR(0.32f, wheel.mRadius, 0.01f);
        EXPECT_GT(wheel.mGrip, 1.0f);
    }
    EXPECT_EQ(5, car.mNumGears);
    EXPECT_EQ(0, car.mDriveType);
    // Entry 0 holds a negative ratio, which turns the wheels backwards; the forward gears start at
    // entry 1, and their ratios fall with each higher gear.
    EXPECT_LT(car.mGearRatio[0], 0.0f);
    for (int32_t g = 2; g <= 5; ++g)
        EXPECT_LT(car.mGearRatio[g], car.mGearRatio[g - 1]);
    // The car keeps its engine speeds in rad/s: 8000 rpm × 2π / 60 is about 837.76.
    EXPECT_NEAR(8000.0f * 2.0f * 3.1415927f / 60.0f, car.mRevLimit, 0.01f);
    // The rev counter's full scale is the engine's, not the driven wheels' speed in top gear.
    EXPECT_EQ(car.mRevLimit, car.mMaxEngineSpeed);
    // About 816.8 rad/s here; the downshift speeds checked further down are worked out from this
    // cap.
    EXPECT_FLOAT_EQ(car.mRevLimit * 0.975f, car.mLaunchSpeedCap);
    // The definition's mass of 1000 leaves the fuel out, so the car's mass depends on how much is
    // in the tank.
    EXPECT_FLOAT_EQ(1000.0f + car.mFuel * kFuelDensity, car.mMass);
    EXPECT_GT(car.mDragZ, 0.0f);
    EXPECT_GT(car.mDownforce, 0.0f);
    EXPECT_GT(car.mFuelCapacity, car.mFuel);
    EXPECT_STREQ("Slick Compound", car.GetTireCompoundName());
}

TEST_F(VehicleFromDefinitionTest, EvenWeightDistributionLoadsEveryWheelAlike)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    // These changes come after the load, which fills mSetup, and before the set-up, which reads
    // it. At 0.5 each, neither side and neither end carries more than the other.
    Fix(mSetup, VM_CG_RIGHT, 0.5);
    Fix(mSetup, VM_CG_REAR, 0.5);
    Vehicle car;
    car.SetUpFromDefinition(mSetup, mLoad);
    // Each wheel sinks into its spring by its static load: rest height = free height - load / rate.
    const float offsetY = car.mGraphics.mModel.mBodyOffset.y;
    // The static load is taken from the definition's mass without fuel: 1000 × 9.81 / 4 = 2452.5 N
    // for each wheel.
    const float quarter = static_cast<float>(mLoad.mass) * 9.81f * 0.25f;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const VehicleWheel& wheel = car.mWheel[w];
        EXPECT_FLOAT_EQ(0.25f, wheel.mWeightShare);
        const float free =
            static_cast<float>(-mSetup.mWheelMod[w][WM_RIDE_HEIGHT].SimpleValue()) + wheel.mRadius + offsetY;
        // The wheel's spring rate already carries the aiSpringRate factor, while the static sink
        // follows from the unscaled rate. Dividing the factor out gives back the load that was put
        // on the spring.
        const float load =
            (free - wheel.mRestHeight) * wheel.mSpringRate / static_cast<float>(mLoad.aiSpringRate);
        // The tolerance is relative, about 0.25 N in 2452.5, because a small difference of two
        // heights is multiplied by a large rate and its rounding grows with it.
        EXPECT_NEAR(quarter, load, quarter * 1e-4f) << w;
    }
}

TEST_F(VehicleFromDefinitionTest, TorqueTableReachesPastTheRevLimit)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    Fix(mSetup, VM_REV_LIMIT, 800.0);
    Vehicle car;
    car.SetUpFromDefinition(mSetup, mLoad);
    // Point 20 is checked below at a speed of 32 × 20 = 640. At that spacing from zero, 33 points
    // end at 32 × 32 = 1024, well past the limit of 800.
    ASSERT_EQ(33, car.mTorqueCurve.Size());
    double brake = 0.0;
    double throttle = 0.0;
    mLoad.GetTorque(32.0 * 20, brake, throttle);
    // Part a is the closed-throttle torque less the clutch friction and part b is what full
    // throttle adds, so a + b is the full-throttle torque less the same friction.
    EXPECT_FLOAT_EQ(static_cast<float>(brake - mLoad.clutchFriction), car.mTorqueCurve.Point(20).a);
    EXPECT_FLOAT_EQ(static_cast<float>(throttle - brake), car.mTorqueCurve.Point(20).b);
}

TEST_F(VehicleFromDefinitionTest, DownshiftSpeedsFollowTheGearSteps)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    Vehicle five;
    five.SetUpFromDefinition(mSetup, mLoad);
    const float* R = five.mGearRatio;
    const float cap = five.mLaunchSpeedCap;
    // Places gear 3 between gear 1 (0) and gear 4, the last below the top (1), by its ratio. The
    // factor then runs from d1 at gear 1 to d0 at gear 4.
    const float t3 = (R[2] - R[1]) / (R[4] - R[1]);
    const float d0 = static_cast<float>(mLoad.downshiftAlgorithm[0]);
    const float d1 = static_cast<float>(mLoad.downshiftAlgorithm[1]);
    // At an unchanged road speed the engine speed follows the ratio, so cap × R[3] / R[2] is where
    // a change up from second at the cap lands. The factor sets the change back down relative to
    // that speed.
    EXPECT_NEAR(cap * R[3] / R[2] * (d1 + t3 * (d0 - d1)), five.mDownshiftSpeed[3], 1e-2f);
    // First gear has no lower gear to compare with, so its figure comes from the idle speed, 3 %
    // above it.
    EXPECT_FLOAT_EQ(five.mIdleSpeed * 1.03f, five.mDownshiftSpeed[1]);

    // Two gears: the span of the gears below the top is empty, so gear 2 takes the first
    // factor alone.
    mLoad.forwardGears = 2;
    Vehicle two;
    two.SetUpFromDefinition(mSetup, mLoad);
    EXPECT_NEAR(two.mLaunchSpeedCap * two.mGearRatio[2] / two.mGearRatio[1] * d0, two.mDownshiftSpeed[2],
                1e-2f);
}

TEST_F(VehicleFromDefinitionTest, GivenFeelersAreTheCollisionPointsMovedByTheBodyOffset)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    // With none or all of the four low bits of feelerFlags set, the same points must come out.
    for (int32_t flags : {0, 15})
    {
        mLoad.feelerFlags = flags;
        Vehicle car;
        car.SetUpFromDefinition(mSetup, mLoad);
        const Vector3 o = car.mGraphics.mModel.mBodyOffset;
        float radius = 0.0f;
        for (int32_t i = 0; i < kNumSourcePoints; ++i)
        {
            const float* f = mLoad.feeler[i];
            EXPECT_FLOAT_EQ(f[0] + o.x, car.mSourcePoint[i].x) << i;
            // The first eight points are put at height 0 without the body offset; the others keep
            // their own height plus the offset. A feeler at height 0.3 thus ends at 0 as point 5
            // but at 0.3 + o.y as point 8.
            EXPECT_FLOAT_EQ(i < 8 ? 0.0f : f[1] + o.y, car.mSourcePoint[i].y) << i;
            EXPECT_FLOAT_EQ(f[2] + o.z, car.mSourcePoint[i].z) << i;
            radius = std::fmax(radius, car.mSourcePoint[i].Length());
        }
        // The radius is measured from the car's origin to the farthest point after the move and
        // the flattening, not from the raw feelers.
        EXPECT_FLOAT_EQ(radius, car.mCollisionRadius);
        EXPECT_FLOAT_EQ(radius + 0.1f, car.mBodyRadius);
        EXPECT_EQ(0, car.mWingSourcePoints);
    }
}

TEST_F(VehicleFromDefinitionTest, UnsprungMassAndBallastFromThePhysicalModel)
{
    const std::string model = Write("Model.SP", "[BODY]\nname=body mass=900 pos=(0,0,0)\n\n"
                                                "[BODY]\nname=fl_wheel mass=20 pos=(0.7,-0.2,-1.2)\n\n"
                                                "[BODY]\nname=fl_spindle mass=10 pos=(0.6,-0.2,-1.2)\n\n"
                                                "[BODY]\nname=rr_wheel mass=20 pos=(-0.7,-0.2,1.2)\n");
    MultibodySystem loaded;
    ASSERT_EQ(0, loaded.LoadPhysicalModel(model.c_str(), ""));
    PhysicalModelFigures figures = PhysicalModelFigures::Of(loaded);
    Vehicle car;
    // This car is not set up from a definition, so the wheel heights that weigh the unsprung
    // masses are given by hand.
    car.mWheel[W_FL].mLocalPos.y = -0.1f;
    car.mWheel[W_RR].mLocalPos.y = -0.3f;
    car.SetWeightPenalty(50.0f);
    float mass = 0.0f;
    float height = 0.0f;
    car.GetUnsprungMass(&figures, mass, height);
    // This is 20 + 10 for the front left wheel and spindle plus 20 for the rear right wheel. It
    // only happens to equal the weight penalty, which is not counted, and neither is the 900 of
    // the body.
    EXPECT_FLOAT_EQ(50.0f, mass);
    EXPECT_NEAR((30.0f * -0.1f + 20.0f * -0.3f) / 50.0f, height, 1e-6f);
    float ballast[2] = {1.0f, 1.0f};
    car.GetBallastHeight(&figures, ballast);
    EXPECT_EQ(0.0f, ballast[0]);
    // A model without a body named penalty gives 0.4; the second model has one, and its height of
    // 0.25 is taken instead.
    EXPECT_FLOAT_EQ(0.4f, ballast[1]);

    const std::string withAxle = Write("Axle.SP", "[BODY]\nname=rl_wheel mass=20 pos=(0.7,-0.2,1.2)\n\n"
                                                  "[BODY]\nname=rr_wheel mass=20 pos=(-0.7,-0.2,1.2)\n\n"
                                                  "[BODY]\nname=rear_axle mass=40 pos=(0,-0.1,1.2)\n\n"
                                                  "[BODY]\nname=penalty mass=1 pos=(0,0.25,0)\n");
    ASSERT_EQ(0, loaded.LoadPhysicalModel(withAxle.c_str(), ""));
    figures = PhysicalModelFigures::Of(loaded);
    car.mWheel[W_RL].mLocalPos.y = -0.3f;
    car.GetUnsprungMass(&figures, mass, height);
    // Two wheels of 20 and the axle of 40. The axle body lies 0.1 above the wheel bodies, so it
    // counts at -0.3 + 0.1 = -0.2, and the mean height is (-12 - 8) / 80 = -0.25.
    EXPECT_FLOAT_EQ(80.0f, mass);
    // The axle counts at its height above the wheel bodies, from the wheels' own height.
    EXPECT_NEAR((40.0f * -0.3f + 40.0f * (0.1f - 0.3f)) / 80.0f, height, 1e-6f);
    car.GetBallastHeight(&figures, ballast);
    EXPECT_FLOAT_EQ(0.25f, ballast[1]);

    // Without a loaded model both figures are 0.
    car.GetUnsprungMass(nullptr, mass, height);
    EXPECT_EQ(0.0f, mass);
    EXPECT_EQ(0.0f, height);
    car.GetBallastHeight(nullptr, ballast);
    EXPECT_EQ(0.0f, ballast[1]);
}

// The bell-shaped draw mixes the processor's cycle counter in, so the times are checked
// against the spread it can give.
TEST_F(VehicleFromDefinitionTest, FailureTimesFollowTheRateAndTheEngineLifetime)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    // The rate and the session are global and outlive this test, so they are kept here and put
    // back at the end. The checks in between are EXPECTs, which do not leave the function early.
    const int32_t savedRate = gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get();
    const int32_t savedSession = gGameState.mSession;
    const float factor[4] = {1.55f, 1.6f, 1.65f, 1.8f};
    gSteward.mTimeScale = 2.0f;
    gGameState.mSession = GSESS_RACE1;
    for (int32_t rate : {0, 1, 2})
    {
        gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(rate);
        Vehicle car;
        // A known start index lets the number of table reads be counted: 17 + 4 × 2 = 25, or still
        // 17 at rate 0, where nothing is drawn.
        gRandomTable.SetIndex(17);
        car.ScheduleFailures(mLoad);
        // Two table reads for each of the four draws.
        EXPECT_EQ(rate == 0 ? 17 : 25, gRandomTable.Index());
        // Rate 2 halves both the mean lifetime and its spread.
        const double scale = rate == 2 ? 0.5 : 1.0;
        for (int32_t i = 0; i < 4; ++i)
        {
            if (rate == 0)
            {
                // FLT_MAX stands for a failure that never comes due.
                EXPECT_EQ(FLT_MAX, car.mFailureTimer[i]);
                continue;
            }
            const double mean = factor[i] * mLoad.lifetimeAvg * scale;
            const double spread = 5.84 * factor[i] * mLoad.lifetimeVar * scale;
            EXPECT_GE(car.mFailureTimer[i], mean - spread) << rate << " " << i;
            EXPECT_LE(car.mFailureTimer[i], mean + spread) << rate << " " << i;
        }
    }
    gSteward.mTimeScale = 1.0f;
    gGameState.mSession = savedSession;
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(savedRate);
}

TEST_F(VehicleFromDefinitionTest, TopGearWithoutARatioLeavesTheRevLimitAsTheHighestSpeed)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    // This is the fifth gear, counted from VM_GEAR_1. Its setting of 99 leads to a ratio of 0,
    // from which no top speed can be worked out.
    mSetup.mVehicleMod[VM_GEAR_1 + 4].setting = 99;
    Vehicle car;
    car.SetUpFromDefinition(mSetup, mLoad);
    EXPECT_EQ(0.0f, car.mGearRatio[5]);
    EXPECT_EQ(car.mRevLimit, car.mMaxEngineSpeed);
}

TEST_F(VehicleFromDefinitionTest, AMissingTyreBrandKeepsThePlainTyres)
{
    ASSERT_EQ(0, LoadVehicleFile(mLoad, CarFile("AW_12.HDC").c_str(), mSetup, VEHFILE_VEHICLE));
    std::snprintf(mLoad.tireBrand, sizeof(mLoad.tireBrand), "%s", "Nobody");
    // The probe has to exist before the set-up, since it collects the message box raised there.
    test::BoxProbe probe;
    Vehicle car;
    const VehicleWheel plain;
    car.SetUpFromDefinition(mSetup, mLoad);
    EXPECT_EQ(test::AssertBoxText("(mTireBrand != 0) && \"Could not find tire brand\""),
              probe.Boxes().at(0).text);
    EXPECT_EQ(plain.mRadius, car.mWheel[W_RL].mRadius);
    EXPECT_EQ(plain.mGrip, car.mWheel[W_RL].mGrip);
    // The missing brand costs the car only its tyre data: radius and grip stay those of a default
    // wheel, while the springs are still set up.
    EXPECT_GT(car.mWheel[W_RL].mSpringRate, 0.0f);
}

} // namespace
} // namespace qorv
