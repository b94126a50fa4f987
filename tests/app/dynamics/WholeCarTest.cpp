// The sample car on the test surfaces, every force stage of its sub-steps acting: it settles at its ride
// heights and stays put on its brakes, holds on a slope, runs up to the speed at which drag
// takes all its drive, and stops from speed within the distance its grip allows, on its brakes
// alone and through the pedal on its anti-lock brakes.
#include "DetailedCar.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/SubstepLoop.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using qorv::AeroDirectional;
using qorv::gHDVehicle;
using qorv::HDVehicle;
using qorv::W_FL;
using qorv::W_MAX;
using qorv::W_RL;

class WholeCar : public test::DetailedCar
{
protected:
    void TearDown() override
    {
        qorv::gHTree.Clear();
        DetailedCar::TearDown();
    }

    // Builds the sample car and stands it with its unloaded tyres' bottoms at height drop
    // over (x, z), its brakes holding with the torque given.
    void Place(double drop, double brake, double x = 0.0, double z = 0.0)
    {
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        HDVehicle& hd = gHDVehicle;
        const qorv::HDWheel& fl = hd.mWheel[W_FL];
        const double ground = fl.mWheel->mPos.y - fl.mRadius;
        const double lift[3] = {x, drop - ground, z};
        hd.Translate(lift);
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            mStatic[i] =
                hd.mUndertray[i].y + lift[1] - drop - (hd.mWheel[i].mRadius - hd.mWheel[i].mLoadedRadius);
            hd.mWheel[i].mBrakeTorque = brake;
        }
    }

    // The step's sub-steps with every force stage, the controls left out: the tests set the
    // brakes, throttle and gear themselves.
    void Run(double seconds)
    {
        HDVehicle& hd = gHDVehicle;
        const int32_t steps = static_cast<int32_t>(std::lround(seconds / hd.mStepTime));
        for (int32_t s = 0; s < steps; ++s)
        {
            const double end = hd.mSimTime + hd.mStepTime;
            qorv::RunSubsteps(hd, hd.mSimTime, hd.mStepTime, false);
            hd.mSimTime = end;
        }
    }

    // Every body moving forward at speed (m/s) with the wheels rolling along; returns where the
    // chassis stands lengthwise.
    static double RollForward(double speed)
    {
        HDVehicle& hd = gHDVehicle;
        for (int32_t b = 0; b < hd.mSystem.mNumBodies; ++b)
            hd.mSystem.mBody[b].mVel.z = -speed;
        for (qorv::HDWheel& w : hd.mWheel)
            w.mSpin = -speed / w.mLoadedRadius;
        hd.SyncWheelBodies();
        return hd.mBody->mPos.z;
    }

    // A strip of asphalt 20 m wide from z = 20 to z = -length.
    static void Strip(float length, float slope = 0.0f)
    {
        test::TrackSurface surface;
        surface.AddGrid(-10.0f, -length, 10.0f, 20.0f, 5, static_cast<int32_t>((length + 20.0f) / 2.0f),
                        [slope](float, float z) { return -slope * z; });
        surface.Build();
    }

    double mStatic[W_MAX] = {};
};

TEST_F(WholeCar, DroppedItSettlesAtItsRideHeightsAndStaysPut)
{
    test::TrackSurface::Flat().Build();
    Place(0.05, 500.0);
    Run(1.5);
    HDVehicle& hd = gHDVehicle;
    for (int32_t i = 0; i < W_MAX; ++i)
        EXPECT_NEAR(mStatic[i], hd.mUndertrayClearance[i], 0.005) << i;
    const Vector3d settled = hd.mBody->mPos;
    Run(3.0);
    EXPECT_LT((hd.mBody->mPos - settled).Length(), 0.001);
    EXPECT_LT(hd.mBody->mVel.Length(), 0.001);
    for (const qorv::HDWheel& w : hd.mWheel)
        EXPECT_EQ(0.0, w.mSpin);
}

TEST_F(WholeCar, ParkedOnASlopeItHolds)
{
    Strip(20.0f, 0.05f);
    Place(0.0, 1500.0);
    Run(0.5);
    const Vector3d parked = gHDVehicle.mBody->mPos;
    // Less than 3 cm in 10 s.
    Run(4.0);
    EXPECT_LT((gHDVehicle.mBody->mPos - parked).Length(), 0.012);
}

TEST_F(WholeCar, FlatOutItRunsUpToWhereDragTakesAllItsDrive)
{
    Strip(160.0f);
    Place(0.0, 0.0);
    HDVehicle& hd = gHDVehicle;
    // An engine of 100 N m at any speed, one gear of overall ratio 10, a strong clutch and a
    // body with a lot of drag.
    for (int32_t i = 0; i < hd.mTorqueTable.Count(); ++i)
        hd.mTorqueTable.Set(i, -20.0, 120.0);
    hd.mGear = 1;
    hd.mGearRatio[1] = 10.0;
    hd.mClutchTorque = 1000.0;
    hd.mBaulkTorque = 300.0;
    hd.mThrottle = 1.0;
    hd.mBodyDragBase = 100.0;
    hd.mBodyAero.mForce[AeroDirectional::NEG_Z] = {0.0, 0.0, 100.0};
    Run(5.0);
    const double before = -hd.mBody->mVel.z;
    Run(1.0);
    const double speed = -hd.mBody->mVel.z;
    EXPECT_GT(speed, 4.0);
    EXPECT_LT(speed - before, 0.1);
    // The rear-driven sample car: engine torque through the gear, over the rolling radius.
    const double radius = -hd.mBody->mVel.z / -hd.mWheel[W_RL].mSpin;
    const double drive = 100.0 * 10.0 / radius;
    EXPECT_NEAR(drive, 100.0 * speed * speed, 0.1 * drive);
}

TEST_F(WholeCar, BrakingFromFiftyItStopsWithinWhatItsGripAllows)
{
    Strip(280.0f);
    Place(0.0, 0.0);
    HDVehicle& hd = gHDVehicle;
    Run(0.5);
    const double start = RollForward(50.0);
    for (qorv::HDWheel& w : hd.mWheel)
        w.mBrakeTorque = 3000.0;
    for (int32_t s = 0; s < 40 && hd.mBody->mVel.Length() > 0.1; ++s)
        Run(0.25);
    EXPECT_LT(hd.mBody->mVel.Length(), 0.1);
    const double distance = start - hd.mBody->mPos.z;
    // No shorter than the tyres' best grip allows, no longer than a poor slide.
    const double g = 9.81;
    EXPECT_GT(distance, 50.0 * 50.0 / (2.0 * g * 1.7));
    EXPECT_LT(distance, 50.0 * 50.0 / (2.0 * g * 0.8));
}

// The pedal's way to the tyres: the brake demand by the bias, the anti-lock brakes reading the
// tyres' grip, and on a front-driven car the differential holding its front wheels together.
TEST_F(WholeCar, OnItsAntiLockBrakesAFrontDrivenCarStopsWithinWhatItsGripAllows)
{
    Strip(280.0f);
    Place(0.0, 0.0);
    HDVehicle& hd = gHDVehicle;
    hd.mDriveType = 2;
    hd.mDiffPump = 200.0;
    hd.mDiffPreload = 500.0;
    // More brake than the tyres can take, the anti-lock brakes at their high level.
    hd.mBrakePressure = 4.0;
    hd.mRearBrakeBias = 0.4;
    hd.mStepAidLevel[qorv::AID_ANTILOCK] = 2;
    Run(0.5);
    const double start = RollForward(50.0);
    hd.mBrake = 1.0;
    double slowest = 0.0;
    for (int32_t s = 0; s < 4000 && hd.mBody->mVel.Length() > 0.1; ++s)
    {
        hd.UpdateBrakes();
        Run(hd.mStepTime);
        // The anti-lock brakes keep the front wheels turning with the car until it is slow.
        if (-hd.mBody->mVel.z > 10.0)
            slowest = std::max(
                slowest, std::fabs(hd.mWheel[W_FL].mSpin * hd.mWheel[W_FL].mLoadedRadius - hd.mBody->mVel.z));
    }
    EXPECT_LT(hd.mBody->mVel.Length(), 0.1);
    const double distance = start - hd.mBody->mPos.z;
    const double g = 9.81;
    EXPECT_GT(distance, 50.0 * 50.0 / (2.0 * g * 1.7));
    EXPECT_LT(distance, 50.0 * 50.0 / (2.0 * g * 1.1));
    EXPECT_LT(slowest, 10.0);
}

} // namespace
