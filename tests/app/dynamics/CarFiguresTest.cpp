// The sample car built from its real files (definition, engine, gears, tyres, physical model)
// and driven through its controls on flat asphalt, its figures held within the bands it
// shows today: 0-100 km/h 5.3-6.5 s, top speed 225-245 km/h, 100-0 km/h in 32-38 m, at
// least 1.15 g steadily on a 58 m circle, under 1 mm of creep in 60 s standing on its
// brakes, and two runs alike to the last bit; rolling, every tyre warms most on the inside
// edge its negative camber leans it onto, and warm on its set pressures every tyre gives all
// but 1 % of its grip. Measured when written: 5.6 s, 233 km/h, 34.7 m, 1.16 g, 0.005 mm in
// 10 s; in 3 s at 150 km/h the fronts' insides 1.13 K, outsides 0.83 K; grip factor 0.9994.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"
#include "app/support/ReleasedInput.h"
#include "app/support/SampleCarFixture.h"
#include "app/support/ScriptedDriving.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "engine/util/PhysicalConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{

using qorv::gHDVehicle;
using qorv::HDVehicle;

constexpr double kKmh = 1.0 / 3.6;
constexpr double kG = 9.81;

class CarFigures : public test::SampleCarFixture
{
protected:
    void SetUp() override
    {
        SampleCarFixture::SetUp();
        Write("shared/Standard.HED",
              test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED"));
        const std::string car = CarFile("AW_34.car");
        const char* paths[] = {car.c_str()};
        ASSERT_EQ(1, qorv::gVehMan.LoadVehicles(paths, 1));
        mSlot.mVehicleIndex = 0;
        mSlot.mSetupFile[0] = '\0';
        test::PlaceWheels(mSlot.mVehicle, test::kWheelX, test::kWheelX, test::kWheelZ);
        test::ReleaseInput();
    }
    void TearDown() override
    {
        test::ReleaseInput();
        gHDVehicle.Clear();
        qorv::gHTree.Clear();
        mSlot.mVehicle.mSound.StopAllSounds();
        mSlot.mVehicleIndex = -1;
        qorv::gVehMan.LoadVehicles(nullptr, 0);
        SampleCarFixture::TearDown();
    }

    // Sets the car up standing on its wheels at the origin, facing -z, engine running, the
    // automatic gearbox and clutch and the anti-lock brakes on, no other aid.
    void Build()
    {
        HDVehicle& hd = gHDVehicle;
        ASSERT_EQ(0, hd.Setup(mSlot));
        const qorv::HDWheel& fl = hd.mWheel[qorv::W_FL];
        const double lift[3] = {0.0, -(fl.mWheel->mPos.y - fl.mRadius), 0.0};
        hd.Translate(lift);
        hd.mSimTime = 0.0;
        hd.mControlsEnabled = true;
        std::fill(hd.mAidLevel, hd.mAidLevel + HDVehicle::kNumAids, 0);
        hd.mAidLevel[qorv::AID_SHIFT_MODE] = 3;
        hd.mAidLevel[qorv::AID_AUTO_CLUTCH] = 1;
        hd.mAidLevel[qorv::AID_ANTILOCK] = 2;
        hd.mSpeedSensitiveSteering = 0.0;
        hd.mIgnition = true;
        hd.mGear = 1;
    }

    // Steps the car for seconds, the controls from drive before each step; stops early when
    // done returns true.
    static double Drive(double seconds, const std::function<void(qorv::DrivingControls&)>& drive,
                        const std::function<bool()>& done = nullptr)
    {
        HDVehicle& hd = gHDVehicle;
        const double start = hd.mSimTime;
        const auto steps = static_cast<int32_t>(std::lround(seconds / hd.mStepTime));
        for (int32_t s = 0; s < steps; ++s)
        {
            qorv::DrivingControls in = qorv::gHWInput.mDriving;
            drive(in);
            test::SetDrivingInputs(in);
            hd.Step(hd.mSimTime + hd.mStepTime);
            if (done && done())
                break;
        }
        return hd.mSimTime - start;
    }

    // Holds the car on the line x = 0 heading along -z (x is the car's left, steering right
    // positive).
    static float KeepStraight()
    {
        const RigidBody& body = *gHDVehicle.mBody;
        const double speed = std::max(body.mVel.Length(), 1.0);
        const double steer = 0.02 * body.mPos.x + 0.8 * body.mVel.x / speed;
        return static_cast<float>(std::clamp(steer, -0.2, 0.2));
    }

    static double Speed() { return gHDVehicle.mBody->mVel.Length(); }

    // Every body rolling forward at speed (m/s), in top gear with the engine turning along.
    static void RollAt(double speed)
    {
        HDVehicle& hd = gHDVehicle;
        for (int32_t b = 0; b < hd.mSystem.mNumBodies; ++b)
            hd.mSystem.mBody[b].mVel.z = -speed;
        for (qorv::HDWheel& w : hd.mWheel)
            w.mSpin = -speed / w.mLoadedRadius;
        hd.SyncWheelBodies();
        hd.mGear = hd.mNumGears;
        hd.mEngineSpeed = hd.mGearboxInputSpeed = -hd.mGearRatio[hd.mGear] * hd.mWheel[qorv::W_FL].mSpin;
    }

    // A straight strip of asphalt 40 m wide from z = 20 to z = -length.
    static void Strip(float length)
    {
        test::TrackSurface surface;
        surface.AddGrid(-20.0f, -length, 20.0f, 20.0f, 2, static_cast<int32_t>((length + 20.0f) / 20.0f),
                        [](float, float) { return 0.0f; });
        surface.Build();
    }

    qorv::Slot& mSlot = qorv::gSlots[0];
};

TEST_F(CarFigures, FromRestFlatOutItReachesAHundred)
{
    Strip(300.0f);
    Build();
    const double toHundred = Drive(
        15.0,
        [](qorv::DrivingControls& in)
        {
            in.mThrottle = 1.0f;
            in.mSteering = KeepStraight();
        },
        [] { return Speed() >= 100.0 * kKmh; });
    std::printf("0-100 km/h: %.3f s\n", toHundred);
    EXPECT_GE(toHundred, 5.3);
    EXPECT_LE(toHundred, 6.5);
}

// Its top speed lies between 225 and 245 km/h: flat out it still gains speed at the one and
// loses speed at the other. Two short runs show what a run of a minute up to it would.
TEST_F(CarFigures, ItsTopSpeedLiesBetween225And245)
{
    Strip(400.0f);
    for (const double kmh : {225.0, 245.0})
    {
        SCOPED_TRACE(kmh);
        Build();
        RollAt(kmh * kKmh);
        const auto flatOut = [](qorv::DrivingControls& in)
        {
            in.mThrottle = 1.0f;
            in.mSteering = KeepStraight();
        };
        Drive(0.5, flatOut);
        const double before = Speed();
        Drive(1.0, flatOut);
        std::printf("at %.0f km/h flat out: %+.3f km/h in 1 s\n", kmh, (Speed() - before) / kKmh);
        if (kmh < 230.0)
            EXPECT_GT(Speed(), before);
        else
            EXPECT_LT(Speed(), before);
    }
}

// From a hundred to rest, and the same again: the two runs alike to the last bit.
TEST_F(CarFigures, FromAHundredItStopsWithinItsDistanceTheSameEachTime)
{
    Strip(400.0f);
    double distances[2] = {};
    Vector3d ends[2];
    Vector3d speeds[2];
    for (int32_t run = 0; run < 2; ++run)
    {
        Build();
        Drive(
            15.0,
            [](qorv::DrivingControls& in)
            {
                in.mThrottle = 1.0f;
                in.mSteering = KeepStraight();
            },
            [] { return Speed() >= 100.0 * kKmh; });
        const double start = gHDVehicle.mBody->mPos.z;
        Drive(
            10.0,
            [](qorv::DrivingControls& in)
            {
                in.mThrottle = 0.0f;
                in.mBrake = 1.0f;
                in.mSteering = KeepStraight();
            },
            [] { return Speed() < 0.05; });
        distances[run] = start - gHDVehicle.mBody->mPos.z;
        ends[run] = gHDVehicle.mBody->mPos;
        speeds[run] = gHDVehicle.mBody->mVel;
        test::ReleaseInput();
    }
    std::printf("100-0 km/h: %.2f m\n", distances[0]);
    EXPECT_GE(distances[0], 32.0);
    EXPECT_LE(distances[0], 38.0);
    EXPECT_EQ(0, std::memcmp(&ends[0], &ends[1], sizeof(Vector3d)));
    EXPECT_EQ(0, std::memcmp(&speeds[0], &speeds[1], sizeof(Vector3d)));
}

// Steered to the yaw rate of a 58 m circle at the speed of 1.15 g, it holds that circle.
TEST_F(CarFigures, ItCornersSteadilyAtMoreThanOnePointFifteenG)
{
    constexpr double kRadius = 58.0;
    // A little above 1.15 g, for the speed kept a little below its target.
    const double speed = std::sqrt(1.155 * kG * kRadius);
    test::TrackSurface surface;
    surface.AddGrid(-150.0f, -150.0f, 150.0f, 150.0f, 15, 15, [](float, float) { return 0.0f; });
    surface.Build();
    Build();
    double steer = 0.0;
    double lateral = 0.0;
    double radius = 0.0;
    int32_t samples = 0;
    const auto corner = [&](qorv::DrivingControls& in)
    {
        const RigidBody& body = *gHDVehicle.mBody;
        const double v = Speed();
        const double target = std::min(speed, gHDVehicle.mSimTime * 3.0);
        in.mThrottle = static_cast<float>(std::clamp(0.4 + 2.0 * (target - v), 0.0, 1.0));
        in.mBrake = 0.0f;
        // Turning right: the yaw rate about +y is positive.
        const double wanted = v / kRadius;
        steer = std::clamp(steer + 0.02 * (wanted - body.mAngVel.y), -1.0, 1.0);
        in.mSteering = static_cast<float>(steer);
        if (gHDVehicle.mSimTime > 12.0)
        {
            lateral += v * std::fabs(body.mAngVel.y);
            radius += v / std::max(std::fabs(body.mAngVel.y), 1e-6);
            ++samples;
        }
    };
    Drive(15.0, corner);
    ASSERT_GT(samples, 0);
    std::printf("cornering: %.3f g on a %.1f m circle at %.1f km/h\n", lateral / samples / kG,
                radius / samples, Speed() / kKmh);
    EXPECT_GE(lateral / samples / kG, 1.15);
    EXPECT_NEAR(kRadius, radius / samples, 2.0);
}

TEST_F(CarFigures, StandingOnItsBrakesItDoesNotCreep)
{
    test::TrackSurface::Flat().Build();
    Build();
    const auto hold = [](qorv::DrivingControls& in)
    {
        in.mThrottle = 0.0f;
        in.mBrake = 1.0f;
    };
    Drive(2.0, hold);
    const Vector3d settled = gHDVehicle.mBody->mPos;
    Drive(10.0, hold);
    const double moved = (gHDVehicle.mBody->mPos - settled).Length();
    std::printf("creep: %.3g m in 10 s\n", moved);
    // Under 1 mm in 60 s.
    EXPECT_LT(moved, 0.001 / 6.0);
}

// Rolling straight from the air's temperature, every tyre warms most on its inside edge, where
// the setup's negative camber leans it: the left tyres as the right.
TEST_F(CarFigures, RollingStraightEveryTyreWarmsMostOnItsInside)
{
    const qorv::WeatherConditions weather = qorv::gWeather.mConditions;
    qorv::gWeather.mConditions.ambientTemp = qorv::gWeather.mConditions.trackTemp = 20.0f;
    constexpr double kAir = 20.0 + kCelsiusToKelvin;
    Strip(400.0f);
    Build();
    RollAt(150.0 * kKmh);
    for (qorv::HDWheel& w : gHDVehicle.mWheel)
    {
        std::fill(w.mTireSurfaceTemp, w.mTireSurfaceTemp + 3, kAir);
        w.mTireGasTemp = kAir;
    }
    Drive(3.0,
          [](qorv::DrivingControls& in)
          {
              in.mThrottle = 1.0f;
              in.mSteering = KeepStraight();
          });
    qorv::gWeather.mConditions = weather;
    for (int32_t i = 0; i < qorv::W_MAX; ++i)
    {
        SCOPED_TRACE(i);
        const qorv::HDWheel& w = gHDVehicle.mWheel[i];
        const double inside = w.mTireSurfaceTemp[0] - kAir;
        const double outside = w.mTireSurfaceTemp[2] - kAir;
        std::printf("wheel %d camber %+.4f: inside %+.3f K, middle %+.3f K, outside %+.3f K\n", i, w.mCamber,
                    inside, w.mTireSurfaceTemp[1] - kAir, outside);
        EXPECT_GT(outside, 0.0);
        EXPECT_GT(inside, 1.1 * outside);
    }
}

// At its optimum temperature on the pressures its setup gives, standing on its wheels, every
// tyre gives all but 1 % of its grip: the optimum pressure under the car's weight lies within
// what the garage can set.
TEST_F(CarFigures, WarmOnItsSetPressuresEveryTyreGivesItsGrip)
{
    const qorv::WeatherConditions weather = qorv::gWeather.mConditions;
    const int32_t difficulty = qorv::gPlrFile.GAMEOPT_difficulty_type.Get();
    // The tyres start at the setup's pressures, set cold.
    qorv::gPlrFile.GAMEOPT_difficulty_type.Set(1);
    test::TrackSurface::Flat().Build();
    Build();
    qorv::gPlrFile.GAMEOPT_difficulty_type.Set(difficulty);
    const double optimum = gHDVehicle.mWheel[qorv::W_FL].mOptimumTemp;
    qorv::gWeather.mConditions.ambientTemp = qorv::gWeather.mConditions.trackTemp =
        static_cast<float>(optimum - kCelsiusToKelvin);
    for (qorv::HDWheel& w : gHDVehicle.mWheel)
    {
        std::fill(w.mTireSurfaceTemp, w.mTireSurfaceTemp + 3, w.mOptimumTemp);
        w.mTireGasTemp = w.mOptimumTemp;
    }
    Drive(2.0, [](qorv::DrivingControls& in) { in.mBrake = 1.0f; });
    qorv::gWeather.mConditions = weather;
    for (int32_t i = 0; i < qorv::W_MAX; ++i)
    {
        SCOPED_TRACE(i);
        const qorv::HDWheel& w = gHDVehicle.mWheel[i];
        std::printf("wheel %d: %.0f N, %.1f kPa, optimum %.1f kPa, grip factor %.4f\n", i, w.mTireLoad,
                    w.mTirePressure, w.mOptimumPressurePerLoad * w.mTireLoad + w.mOptimumPressureBase,
                    w.mGripFactor);
        EXPECT_GT(w.mGripFactor, 0.99);
    }
}

} // namespace
