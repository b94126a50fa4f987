// The tyre's state over the steps and its compound data: heating, wear and its radio
// messages, the worn-out and burnt punctures, the grip factor off the optimum, the warm start
// of some game modes, a compound change on one wheel and the compounds that cannot carry a car.
#include "DetailedCar.h"
#include "app/effects/Weather.h"
#include "app/race/PitSounds.h"
#include "app/support/PitRadio.h"
#include "app/vehicle/TireBrand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using qorv::gHDVehicle;
using qorv::HDWheel;

// A tyre at its optimum temperature and pressure, loaded, that neither heats nor cools unless
// a test says so, and wears 0.01 in a one-second step at full sliding.
HDWheel SteadyTire()
{
    HDWheel w;
    w.mOptimumTemp = 358.16;
    w.mInvOptimumTemp = 1.0 / w.mOptimumTemp;
    for (double& t : w.mTireSurfaceTemp)
        t = w.mOptimumTemp;
    w.mTireGasTemp = w.mOptimumTemp;
    w.mTirePressureRatio = 140.0 / w.mOptimumTemp;
    w.mTirePressure = 140.0;
    w.mOptimumPressureBase = 140.0;
    w.mFailureTemp = 500.0;
    w.mColdGripLoss = -w.mInvOptimumTemp * 0.5;
    w.mHotGripLoss = w.mInvOptimumTemp * 0.5;
    w.mPressureGripLoss = 0.2;
    w.mTireLoad = 1000.0;
    w.mTerrainGrip = 1.0;
    // No adhesion: three quarters of the load slide; 2e-5 x 2/3 x 750 = 0.01 a second.
    w.mWearRate = 2e-5;
    return w;
}

class TireState : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        mWeather = qorv::gWeather.mConditions;
        qorv::gWeather.mConditions.ambientTemp = 85.0f;
        qorv::gWeather.mConditions.trackTemp = 85.0f;
        mSettings = qorv::gPlrFile.GAMEOPT_settings_type.Get();
        mDifficulty = qorv::gPlrFile.GAMEOPT_difficulty_type.Get();
    }
    void TearDown() override
    {
        qorv::gWeather.mConditions = mWeather;
        qorv::gPlrFile.GAMEOPT_settings_type.Set(mSettings);
        qorv::gPlrFile.GAMEOPT_difficulty_type.Set(mDifficulty);
        DetailedCar::TearDown();
    }

    qorv::WeatherConditions mWeather;
    int32_t mSettings = 1;
    int32_t mDifficulty = 0;
};

TEST_F(TireState, SlidingHeatsTheSurface)
{
    HDWheel w = SteadyTire();
    w.mSlidingHeat = 0.5;
    w.mHeatAdhesion = 0.2;
    const double before = w.mTireSurfaceTemp[1];
    w.UpdateTireState(0.01, nullptr);
    EXPECT_GT(w.mTireSurfaceTemp[1], before + 1.0);
    // Rolling without load or slide heats nothing.
    HDWheel still = SteadyTire();
    still.mTireLoad = 0.0;
    still.UpdateTireState(0.01, nullptr);
    EXPECT_DOUBLE_EQ(before, still.mTireSurfaceTemp[1]);
}

TEST_F(TireState, WearSpeaksOnThePitRadioTwiceOnItsWayDown)
{
    const struct
    {
        double from;
        int32_t message; // -1: none
    } cases[] = {{0.91, 32}, {0.82, 33}, {0.95, -1}, {0.86, -1}, {1.0, -1}};
    const test::PitRadio radio;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        HDWheel w = SteadyTire();
        w.mTireWear = c.from;
        w.UpdateTireState(1.0, nullptr);
        EXPECT_NEAR(c.from - 0.01, w.mTireWear, 1e-9);
        EXPECT_EQ(c.message, test::PitRadio::TakeOne());
    }
}

TEST_F(TireState, AWornOutTyreStaysWornOutAndPuncturesOnce)
{
    HDWheel w = SteadyTire();
    w.mTireWear = 0.69;
    w.UpdateTireState(1.0, 0);
    EXPECT_EQ(0.6875, w.mTireWear);
    EXPECT_TRUE(w.mPunctured);
    w.UpdateTireState(1.0, 0);
    EXPECT_EQ(0.6875, w.mTireWear);
}

TEST_F(TireState, AnOverheatedTyrePunctures)
{
    HDWheel w = SteadyTire();
    w.mFailureTemp = 350.0;
    w.UpdateTireState(0.0025, 0);
    EXPECT_TRUE(w.mPunctured);
}

TEST_F(TireState, GripFallsOffTheOptimumTemperatureAndPressure)
{
    struct Case
    {
        const char* name;
        double below;    // K below the optimum
        double pressure; // kPa off the optimum
        double want;
    };
    const double opt = 358.16;
    const double t = 10.0 * 0.5 / opt;
    const double p = 14.0 * 0.2 / 140.0;
    const Case cases[] = {
        {"at the optimum", 0.0, 0.0, 1.0},
        {"10 K cold", 10.0, 0.0, 1.0 - t * t / 2.0},
        {"10 K hot", -10.0, 0.0, 1.0 - t * t / 2.0},
        {"10 % over pressure", 0.0, 14.0, 1.0 - p * p / 2.0},
        {"both", 10.0, 14.0, 1.0 - (t + p) * (t + p) / 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HDWheel w = SteadyTire();
        w.mTireLoad = 0.0; // no sliding: no wear and no heat
        w.mTireWear = 0.9;
        for (double& s : w.mTireSurfaceTemp)
            s = opt - c.below;
        w.mTireGasTemp = opt;
        w.mTirePressureRatio = (140.0 + c.pressure) / opt;
        qorv::gWeather.mConditions.ambientTemp = static_cast<float>(opt - c.below - 273.16);
        qorv::gWeather.mConditions.trackTemp = qorv::gWeather.mConditions.ambientTemp;
        w.UpdateTireState(1e-9, 0);
        EXPECT_NEAR(c.want * 0.9, w.mGripFactor, 1e-6);
    }
}

TEST_F(TireState, SomeGameModesAndTheArcadeDifficultyStartWarm)
{
    const struct
    {
        int32_t settings;
        int32_t difficulty;
        bool warm;
    } cases[] = {{7, 1, true}, {8, 2, true}, {9, 1, true}, {1, 0, true}, {1, 1, false}, {3, 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings * 10 + c.difficulty);
        qorv::gPlrFile.GAMEOPT_settings_type.Set(c.settings);
        qorv::gPlrFile.GAMEOPT_difficulty_type.Set(c.difficulty);
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        const HDWheel& fl = gHDVehicle.mWheel[qorv::W_FL];
        const HDWheel& rl = gHDVehicle.mWheel[qorv::W_RL];
        // The sample compound: 85 C optimum, 20 C start, set pressure 150.
        EXPECT_NEAR((c.warm ? 85.0 : 20.0) + 273.16, fl.mTireSurfaceTemp[0], 1e-9);
        EXPECT_NEAR(c.warm ? 200.0 : 150.0, fl.mTirePressure, 1e-9);
        if (c.warm)
        {
            EXPECT_NEAR(473.16, fl.mBrakeTemp, 1e-9);
            EXPECT_NEAR(423.16, rl.mBrakeTemp, 1e-9);
        }
    }
}

TEST_F(TireState, AtTheHalfRateTheTyreIsSofterAndSticksToAHigherSpeed)
{
    for (const int32_t halfRate : {0, 1})
    {
        SCOPED_TRACE(halfRate);
        qorv::gPlrFile.DRIVEAIDS_half_rate.Set(halfRate);
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        const HDWheel& fl = gHDVehicle.mWheel[qorv::W_FL];
        const double scale = halfRate != 0 ? static_cast<double>(0.92f) : 1.0;
        // The sample compound's front: spring 160000 + 950 per kPa, damper 650.
        EXPECT_DOUBLE_EQ(160000.0 * scale, fl.mTireSpringBase);
        EXPECT_DOUBLE_EQ(950.0 * scale, fl.mTireSpringPerKPa);
        EXPECT_DOUBLE_EQ(650.0 * scale, fl.mVerticalDamping);
        EXPECT_DOUBLE_EQ(halfRate != 0 ? 17.5 : 14.0, fl.mLowSpeedThreshold);
    }
}

TEST_F(TireState, ACompoundChangeReloadsOnlyTheWheelGiven)
{
    ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    qorv::HDVehicle& hd = gHDVehicle;
    hd.mWheel[qorv::W_RL].mTireWear = 0.8;
    hd.mWheel[qorv::W_RR].mTireWear = 0.8;
    hd.SetTireCompoundIndex(qorv::W_RL, 1);
    // The wet compound: its own optimum of 60 C; the other rear wheel keeps the slick.
    EXPECT_NEAR(60.0 + 273.16, hd.mWheel[qorv::W_RL].mOptimumTemp, 1e-9);
    EXPECT_EQ(1.0, hd.mWheel[qorv::W_RL].mTireWear);
    EXPECT_NEAR(85.0 + 273.16, hd.mWheel[qorv::W_RR].mOptimumTemp, 1e-9);
    EXPECT_EQ(0.8, hd.mWheel[qorv::W_RR].mTireWear);
    EXPECT_EQ(1, hd.mRearCompound);
    // An index the brand does not have fits compound 0, with a report.
    hd.SetTireCompoundIndex(qorv::W_FL, 9);
    EXPECT_EQ(0, hd.mFrontCompound);
    EXPECT_NEAR(85.0 + 273.16, hd.mWheel[qorv::W_FL].mOptimumTemp, 1e-9);
}

TEST_F(TireState, ACompoundThatCannotCarryTheCarRefusesIt)
{
    const std::string good = test::TempDir::Read(test::SampleTireBrandFile());
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"a missing slip curve", "LatCurve=\"Kestrel Lat\"", "LatCurve=\"Nowhere\""},
        {"an optimum camber of a right angle", "CamberLatLong=(3.0,0.12,0.05)",
         "CamberLatLong=(90.0,0.12,0.05)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string broken = good;
        const size_t at = broken.find(c.from);
        ASSERT_NE(std::string::npos, at);
        broken.replace(at, std::strlen(c.from), c.to);
        mDir.Write("Season/Teams/Kestrel.tyr", broken);
        test::LoadTireBrands(mDir.Path() + "/Season/");
        mBoxes.Clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, Build(SampleModel("AW_34.SP")));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(gHDVehicle.IsSetUp());
        // Said as the car file's fault (once a run), never a box.
        EXPECT_EQ(0u, mBoxes.Count());
        EXPECT_TRUE(said.empty() || said.find(" cannot be read as it is: ") != std::string::npos) << said;
    }
}

} // namespace
