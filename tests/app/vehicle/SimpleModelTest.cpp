// The simple model of a sample car on small test surfaces: standing, sliding, hanging in the
// air, and flat out.
#include "app/support/SampleCarFixture.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/vehicle/TireFriction.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace qorv
{
namespace
{

constexpr float kTick = 0.025f;

class SimpleModelTest : public test::SampleCarFixture
{
protected:
    void TearDown() override
    {
        gHTree.Clear();
        SampleCarFixture::TearDown();
    }

    // The car with its wheels gap above ground at height ground, level and at rest.
    void Place(Vehicle& car, float ground, float gap)
    {
        car.SetPosition(Vector3{0.0f, 0.0f, 0.0f}, Vector3{});
        car.mPosition.y = ground + gap + car.mWheel[W_FL].mRadius - car.mWheel[W_FL].mRestHeight;
        car.mVelocity = {};
        car.mLocalVelocity = {};
        car.mAngularVelocity = {};
    }
    // Steps the car for seconds of simulated time.
    void Run(Vehicle& car, float seconds)
    {
        const int32_t ticks = static_cast<int32_t>(std::lround(seconds / kTick));
        for (int32_t t = 0; t < ticks; ++t)
        {
            mTime += kTick;
            car.StepSimple(mTime);
        }
    }

    float mTime = 0.0f;
};

TEST_F(SimpleModelTest, ADroppedCarSettlesAndStays)
{
    test::TrackSurface::Flat().Build();
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, 0.0f, 0.05f);
    Run(car, 2.0f);
    const Vector3 settled = car.mPosition;
    Run(car, 8.0f);
    EXPECT_LT(car.mVelocity.Length(), 1e-3f);
    EXPECT_NEAR(settled.x, car.mPosition.x, 1e-3f);
    EXPECT_NEAR(settled.y, car.mPosition.y, 1e-3f);
    EXPECT_NEAR(settled.z, car.mPosition.z, 1e-3f);
    EXPECT_NEAR(0.0f, car.mPosition.x, 5e-3f);
    EXPECT_NEAR(0.0f, car.mPosition.z, 5e-3f);
    float load = 0.0f;
    for (const VehicleWheel& wheel : car.mWheel)
    {
        EXPECT_EQ(0.0f, wheel.mSpin);
        load += wheel.mLoad;
    }
    EXPECT_NEAR(9.81f * car.mMass, load, 0.02f * 9.81f * car.mMass);
}

TEST_F(SimpleModelTest, TheStaticAnchorHoldsOnASlopeAndLetsGoBeyondItsReach)
{
    test::TrackSurface::Slope().Build();
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, 0.0f, 0.02f);
    Run(car, 2.0f);
    const Vector3 held = car.mPosition;
    Run(car, 8.0f);
    EXPECT_NEAR(held.x, car.mPosition.x, 2e-3f);
    EXPECT_LT(car.mVelocity.Length(), 1e-3f);

    // An anchor just within reach stays; one beyond it moves to the wheel.
    VehicleWheel& near = car.mWheel[W_FL];
    VehicleWheel& far = car.mWheel[W_RR];
    const float nearX = near.mWorldPos.x + 0.07f;
    near.mAnchorX = nearX;
    near.mAnchorZ = near.mWorldPos.z;
    far.mAnchorX = far.mWorldPos.x + 0.08f;
    far.mAnchorZ = far.mWorldPos.z;
    mTime += kTick;
    car.StepSimple(mTime);
    EXPECT_EQ(nearX, near.mAnchorX);
    EXPECT_NEAR(far.mWorldPos.x, far.mAnchorX, 1e-4f);
}

TEST_F(SimpleModelTest, AStandingCarMovedOffItsAnchorsIsPulledBack)
{
    // A collision moves a car out of the car it stands against, but not its wheels' anchors:
    // the ticks after pull it back towards them, so that it closes on that car again.
    test::TrackSurface::Flat().Build();
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, 0.0f, 0.05f);
    Run(car, 2.0f);
    float anchorZ[W_MAX] = {};
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        ASSERT_EQ(0.0f, car.mWheel[w].mSpin);
        anchorZ[w] = car.mWheel[w].mAnchorZ;
    }
    const float stood = car.mPosition.z;
    car.mPosition.z += 0.01f;
    Run(car, 2.0f * kTick);
    for (int32_t w = 0; w < W_MAX; ++w)
        EXPECT_EQ(anchorZ[w], car.mWheel[w].mAnchorZ);
    EXPECT_LT(car.mVelocity.z, -0.01f);
    EXPECT_LT(car.mPosition.z, stood + 0.01f);
}

TEST_F(SimpleModelTest, AHangingWheelFadesItsLoadShareIn)
{
    test::TrackSurface::Flat().Build();
    for (float gap : {0.03f, 0.06f})
    {
        Vehicle car;
        SetUpCar(car, "AW_12.HDC");
        Place(car, 0.0f, gap);
        car.mAIPasses = 1;
        car.mAIStep = kTick;
        for (VehicleWheel& wheel : car.mWheel)
            wheel.mLoadShare = 1000.0f;
        car.StepSimple(kTick);
        for (const VehicleWheel& wheel : car.mWheel)
        {
            // The asphalt's small bumps move the ground by a few millimetres.
            const float p = wheel.mPenetration;
            EXPECT_NEAR(-gap, p, 0.005f);
            const float preload = p > -0.05f ? (p + 0.05f) * 20.0f * 1000.0f : 0.0f;
            EXPECT_NEAR(preload, wheel.mLoad, 0.5f) << gap;
            if (gap == 0.03f)
                EXPECT_NEAR(400.0f, wheel.mLoad, 100.0f);
            else
                EXPECT_EQ(0.0f, wheel.mLoad);
        }
    }
}

// The drop asks the ground where the car now stands, not where its last step left it: a car
// stepped in one place (hanging, or off the ground's edge) and then moved comes down onto the
// ground under its new place, and is never raised.
TEST_F(SimpleModelTest, DroppingToGroundAsksTheGroundUnderTheNewPlace)
{
    test::TrackSurface::Flat().Build();
    const struct
    {
        const char* name;
        float steppedX;
        float steppedGap;
        float gap;
        float fall;
    } cases[] = {
        {"stepped hanging, moved higher", 0.0f, 0.3f, 1.0f, 1.05f},
        {"stepped hanging, moved lower", 0.0f, 1.0f, 0.3f, 0.35f},
        {"stepped beyond the ground's edge", 100.0f, 0.3f, 0.5f, 0.55f},
        {"wheels already in the ground", 0.0f, 0.3f, -0.1f, 0.05f},
    };
    for (const auto& c : cases)
    {
        Vehicle car;
        SetUpCar(car, "AW_12.HDC");
        Place(car, 0.0f, c.steppedGap);
        car.mPosition.x += c.steppedX;
        car.mAIPasses = 1;
        car.mAIStep = kTick;
        car.StepSimple(kTick);
        Place(car, 0.0f, c.gap);
        const float before = car.mPosition.y;
        EXPECT_TRUE(car.DropToGround()) << c.name;
        // The asphalt's small bumps move the ground by a few millimetres.
        EXPECT_NEAR(before - c.fall, car.mPosition.y, 0.006f) << c.name;
    }
    EXPECT_EQ(0, gGroundlessDrops);
}

// A car put down where no wheel finds ground stays where it was put; the first such car is
// reported, the rest only counted.
TEST_F(SimpleModelTest, ACarWithNoGroundUnderItStaysWhereItWasPut)
{
    test::TrackSurface::Flat().Build();
    test::BoxProbe boxes;
    for (int32_t i = 0; i < 3; ++i)
    {
        Vehicle car;
        SetUpCar(car, "AW_12.HDC");
        Place(car, 0.0f, 0.3f);
        car.mAIPasses = 1;
        car.mAIStep = kTick;
        car.StepSimple(kTick);
        car.mPosition.x += 100.0f + 10.0f * static_cast<float>(i);
        const Vector3 placed = car.mPosition;
        EXPECT_FALSE(car.DropToGround()) << i;
        EXPECT_EQ(placed.y, car.mPosition.y) << i;
    }
    EXPECT_EQ(3, gGroundlessDrops);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_NE(std::string::npos, boxes.LastText().find("No ground under any wheel")) << boxes.LastText();
}

TEST_F(SimpleModelTest, FastRotationTakesOneMoreSubStep)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, -100.0f, 0.0f);
    const float rate = 0.03f;
    car.mAIRotationThresholdSq = rate * rate;
    car.mAngularVelocity = {rate, 0.0f, 0.0f};
    car.StepSimple(kTick);
    EXPECT_EQ(car.mAIStep, car.mStep);
    car.mAngularVelocity = {rate * 1.01f, 0.0f, 0.0f};
    car.StepSimple(2.0f * kTick);
    EXPECT_EQ(car.mAIStepFine, car.mStep);
    EXPECT_EQ(car.mAIStepFine, car.mWheel[W_RL].mStep);
    EXPECT_EQ(2.0f * kTick, car.mUpdateTime);
}

TEST_F(SimpleModelTest, ReversingMeetsDragButNoDownforce)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    ASSERT_GT(car.mDownforce, 0.0f);
    car.mAIPasses = 1;
    car.mAIStep = kTick;
    for (float speed : {20.0f, -20.0f})
    {
        Place(car, -100.0f, 0.0f);
        car.mVelocity = {0.0f, 0.0f, speed};
        car.mLocalVelocity = car.mVelocity;
        car.StepSimple(kTick);
        const float drag = speed * speed * car.mDragZ * car.mInvMass;
        EXPECT_NEAR(speed > 0.0f ? -drag : drag, car.mLocalAcceleration.z, 1e-3f);
        const float down = speed > 0.0f ? 0.0f : speed * speed * car.mDownforce * car.mInvMass;
        EXPECT_NEAR(-9.81f - down, car.mLocalAcceleration.y, 1e-3f) << speed;
    }
}

TEST_F(SimpleModelTest, WheelRotationWrapsPastEightTurns)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, -100.0f, 0.0f);
    car.mEngineSpeed = car.mIdleSpeed;
    car.mBrake = 0.0f;
    car.mWheel[W_FL].mRotation = 50.26f;
    car.mWheel[W_FL].mSpin = 20.0f;
    car.StepSimple(kTick);
    EXPECT_LT(std::fabs(car.mWheel[W_FL].mRotation), 6.2831855f);
    EXPECT_GT(car.mWheel[W_FL].mRotation, 0.0f);
}

TEST_F(SimpleModelTest, FlatOutTheCarReachesTheSpeedWhereDriveMeetsDrag)
{
    test::TrackSurface::Flat().Build();
    Vehicle car;
    SetUpCar(car, "AW_34.HDC");
    Place(car, 0.0f, 0.0f);
    Run(car, 1.0f);
    car.StartEngine(true);
    car.SelectGear(1);
    float previous = 0.0f;
    for (int32_t t = 0; t < 4800; ++t)
    {
        car.mThrottle = 1.0f;
        car.mBrake = 0.0f;
        // The surface repeats every 20 m: the car is carried back over it.
        if (car.mPosition.z < -10.0f)
        {
            car.mPosition.z += 20.0f;
            for (VehicleWheel& wheel : car.mWheel)
            {
                wheel.mAnchorZ += 20.0f;
                wheel.mGroundPoly = nullptr;
            }
        }
        if (car.mEngineSpeed > 0.95f * car.mRevLimit && car.mGear > 0 && car.mGear < car.mNumGears &&
            car.mShiftTimer <= 0.0f)
            car.SelectGear(car.mGear + 1);
        if (t == 4600)
            previous = -car.mLocalVelocity.z;
        mTime += kTick;
        car.StepSimple(mTime);
    }
    const float v = -car.mLocalVelocity.z;
    EXPECT_EQ(car.mNumGears, car.mGear);
    EXPECT_NEAR(previous, v, 0.05f);
    EXPECT_LT(car.mEngineSpeed, car.mRevLimit);
    // Drive force at the wheels against the drag and the rolling resistance.
    const float radius = car.mWheel[W_FL].mRadius;
    const float drive = car.mTorqueCurve.Evaluate(car.mEngineSpeed, 1.0f) * car.mCurrentRatio / radius;
    // The tyres' rolling resistance and the brakes' own friction.
    float rolling = 0.0f;
    for (const VehicleWheel& wheel : car.mWheel)
        rolling += wheel.mRollingResistance * wheel.mLoad / radius;
    rolling += 2.0f * (car.mFrontBrake.mBaseTorque + car.mRearBrake.mBaseTorque) / radius;
    EXPECT_NEAR(drive, car.mDragZ * v * v + rolling, 0.02f * drive);
    EXPECT_GT(v, 50.0f);
}

// The brake the computer driver may use, held against each wheel's grip once the load has moved to
// the outside of a curve, and while one wheel leaves the ground for one tick.
// The sub-steps of a tick follow the steady load; after the tick each wheel's steady grip is the
// grip at the load the last sub-step left, whatever the number of sub-steps, while the load
// still moves (a car dropped onto the ground and settling, then standing), and with one more
// sub-step on every tick.
TEST_F(SimpleModelTest, AfterEveryTickTheSteadyGripIsTheGripAtTheSteadyLoad)
{
    test::TrackSurface::Flat().Build();
    for (const bool fine : {false, true})
    {
        Vehicle car;
        SetUpCar(car, "AW_12.HDC");
        Place(car, 0.0f, 0.05f);
        if (fine)
            car.mAIRotationThresholdSq = -1.0f;
        for (int32_t t = 0; t < 80; ++t)
        {
            mTime += kTick;
            car.StepSimple(mTime);
            if (fine)
                ASSERT_EQ(car.mAIStepFine, car.mStep);
            for (int32_t w = 0; w < W_MAX; ++w)
            {
                const VehicleWheel& wheel = car.mWheel[w];
                ASSERT_EQ(FrictionAt(wheel.mSteadyLoad, wheel.mLoadSensitivity, wheel.mGrip), wheel.mSteadyFriction)
                    << (fine ? "fine" : "plain") << " sub-steps, tick " << t << ", wheel " << w;
            }
        }
    }
}

TEST_F(SimpleModelTest, TheBrakeLimitKeepsEveryWheelWithinItsSteadyGrip)
{
    test::TrackSurface::Flat().Build();
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, 0.0f, 0.0f);
    Run(car, 2.0f);
    const float level = car.GetMaxBrake();
    ASSERT_GT(level, 0.0f);
    const auto torqueOn = [&](int32_t w)
    {
        const BrakeParams& b = w == W_FL || w == W_FR ? car.mFrontBrake : car.mRearBrake;
        return b.mBaseTorque + car.GetMaxBrake() * b.mTorquePerInput;
    };
    const auto gripOf = [&](int32_t w)
    {
        const VehicleWheel& wheel = car.mWheel[w];
        return wheel.mRadius * FrictionAt(wheel.mLoad, wheel.mLoadSensitivity, wheel.mGrip);
    };
    const float settled[W_MAX] = {car.mWheel[0].mSteadyLoad, car.mWheel[1].mSteadyLoad,
                                  car.mWheel[2].mSteadyLoad, car.mWheel[3].mSteadyLoad};
    for (int32_t t = 0; t < 400; ++t)
    {
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            VehicleWheel& wheel = car.mWheel[w];
            wheel.mLoad = settled[w] * (w == W_FL || w == W_RL ? 0.3f : 1.7f);
            wheel.mMaxFriction = FrictionAt(wheel.mLoad, wheel.mLoadSensitivity, wheel.mGrip);
            wheel.UpdateSteadyLoad();
        }
    }
    for (int32_t w = 0; w < W_MAX; ++w)
        EXPECT_LE(torqueOn(w), gripOf(w) * 1.05f) << "wheel " << w;
    EXPECT_LT(car.GetMaxBrake(), level);

    // One tick over a bump: the light wheel reads no grip, the brake limit hardly moves.
    const float before = car.GetMaxBrake();
    car.mWheel[W_FL].mLoad = 0.0f;
    car.mWheel[W_FL].mMaxFriction = 0.0f;
    car.mWheel[W_FL].UpdateSteadyLoad();
    EXPECT_GT(car.GetMaxBrake(), 0.8f * before);
}

// A car whose motion stops being numbers (a spoilt speed here; a definition of no mass did it)
// is put back where the tick found it, at rest, said once; it then drives on in numbers.
TEST_F(SimpleModelTest, ACarWhoseMotionIsNoLongerNumbersIsPutBackAtRestOnce)
{
    test::TrackSurface::Flat().Build();
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    Place(car, 0.0f, 0.05f);
    Run(car, 1.0f);
    test::BoxProbe probe;
    ::testing::internal::CaptureStderr();
    for (int32_t spoilt = 0; spoilt < 2; ++spoilt)
    {
        const Vector3 before = car.mPosition;
        car.mAngularVelocity.x = std::nan("");
        mTime += kTick;
        car.StepSimple(mTime);
        EXPECT_EQ(before.x, car.mPosition.x);
        EXPECT_EQ(before.y, car.mPosition.y);
        EXPECT_EQ(before.z, car.mPosition.z);
        EXPECT_EQ(0.0f, car.mVelocity.Length());
        EXPECT_EQ(0.0f, car.mAngularVelocity.Length());
    }
    Run(car, 1.0f);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::isfinite(car.mPosition.y) && std::isfinite(car.mVelocity.y));
    EXPECT_EQ(0u, probe.Count());
    const std::string said = "stopped being numbers: the car is put back where it was, at rest.\n";
    ASSERT_NE(std::string::npos, printed.find(said)) << printed;
    EXPECT_EQ(printed.find(said), printed.rfind(said)) << printed;
}

// Whichever value of the motion the tick finds spoilt, an infinity of either sign or a NaN (the
// wheels' spins, the engine's speed), the car is put back at rest
// where the tick found it; with nothing spoilt it settles on.
TEST_F(SimpleModelTest, AnInfinityOrNaNAnywhereInTheMotionPutsTheCarBackAtRest)
{
    test::TrackSurface::Flat().Build();
    static constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* spoilt;
        void (*spoil)(Vehicle&);
        bool putBack;
    } cases[] = {
        {"a wheel's spin +inf", [](Vehicle& car) { car.mWheel[W_RR].mSpin = inf; }, true},
        {"the engine's speed -inf", [](Vehicle& car) { car.mEngineSpeed = -inf; }, true},
        {"a wheel's spin NaN", [](Vehicle& car) { car.mWheel[W_FL].mSpin = std::nanf(""); }, true},
        {"nothing spoilt, the car settling", [](Vehicle&) {}, false},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases)
    {
        Vehicle car;
        SetUpCar(car, "AW_12.HDC");
        Place(car, 0.0f, 0.05f);
        Run(car, 0.5f);
        const Vector3 before = car.mPosition;
        c.spoil(car);
        mTime += kTick;
        car.StepSimple(mTime);
        EXPECT_EQ(c.putBack, before.x == car.mPosition.x && before.y == car.mPosition.y &&
                                 before.z == car.mPosition.z && car.mVelocity.Length() == 0.0f)
            << c.spoilt;
    }
    ::testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace qorv
