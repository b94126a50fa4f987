// The driveline solve on the sample car's bodies: neutral, brakes holding and letting go, the
// clutch locking inside a step, the synchroniser, four-wheel drive, a locking differential
// and a system that cannot be solved.
#include "app/dynamics/DriveLine.h"
#include "DetailedCar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using qorv::DriveLine;
using qorv::gHDVehicle;
using qorv::HDVehicle;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;
using qorv::W_RL;
using qorv::W_RR;

constexpr double kDt = 1.0 / 400.0;

class DriveLineSolve : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        HDVehicle& hd = gHDVehicle;
        // A plain box: four gears, rear drive, no brakes, clutch fully in.
        hd.mDriveType = 0;
        hd.mNumGears = 4;
        const double ratios[] = {-12.0, 14.0, 10.0, 7.0, 5.0};
        for (int32_t g = 0; g <= 4; ++g)
            hd.mGearRatio[g] = ratios[g];
        hd.mFinalDrive = 4.0;
        hd.mInvFinalDrive = 0.25;
        hd.mGear = 0;
        hd.mClutch = 0.0;
        hd.mShiftClutch = 0.0;
        hd.mThrottle = 0.0;
        hd.mEngineSpeed = hd.mGearboxInputSpeed = 0.0;
        hd.mClutchTorque = 400.0;
        hd.mBaulkTorque = 200.0;
        hd.mClutchFriction = 5.0;
        hd.mDiffPump = hd.mDiffPower = hd.mDiffCoast = hd.mDiffPreload = 0.0;
        for (qorv::HDWheel& w : hd.mWheel)
        {
            w.mSpin = 0.0;
            w.mBrakeTorque = 0.0;
        }
        hd.mSystem.ClearForces();
    }

    // Sets the tyre's torque about wheel i's axle.
    void TyreTorque(int32_t i, double torque)
    {
        RigidBody& body = *gHDVehicle.mWheel[i].mWheel;
        const Vector3d axle{body.mOri(0, 0), body.mOri(1, 0), body.mOri(2, 0)};
        body.mTorque = axle * torque;
    }
};

TEST_F(DriveLineSolve, NeutralCoastsWithAThirdOfItsDragAndFreesTheWheels)
{
    HDVehicle& hd = gHDVehicle;
    hd.mClutch = 1.0; // pedal down: the engine is out of it
    hd.mGearboxInputSpeed = 100.0;
    hd.mWheel[W_RL].mSpin = hd.mWheel[W_RR].mSpin = -50.0;
    DriveLine(hd).Solve(kDt);
    EXPECT_NEAR(100.0 - 0.3 * 5.0 * hd.mInvClutchInertia * kDt, hd.mGearboxInputSpeed, 1e-9);
    EXPECT_EQ(-50.0, hd.mWheel[W_RL].mSpin);
    EXPECT_EQ(-50.0, hd.mWheel[W_RR].mSpin);
    EXPECT_EQ(0.0, hd.mGearTorque);
}

TEST_F(DriveLineSolve, AHeldBrakeKeepsTheWheelStillUntilTheTyreOutpullsIt)
{
    HDVehicle& hd = gHDVehicle;
    hd.mClutch = 1.0;
    hd.mWheel[W_FL].mBrakeTorque = 800.0;
    TyreTorque(W_FL, 500.0);
    for (int32_t s = 0; s < 10; ++s)
    {
        DriveLine(hd).Solve(kDt);
        TyreTorque(W_FL, 500.0);
    }
    EXPECT_EQ(0.0, hd.mWheel[W_FL].mSpin);
    // The brake's share beyond its friction torque heats it.
    EXPECT_NEAR(500.0 - hd.mWheel[W_FL].mBrakeFriction, hd.mWheel[W_FL].mBrakeHeatTorque, 1e-9);
    hd.mWheel[W_FL].mBrakeTorque = 100.0;
    DriveLine(hd).Solve(kDt);
    EXPECT_NEAR(400.0 * hd.mWheel[W_FL].mInvSpinInertia * kDt, hd.mWheel[W_FL].mSpin, 1e-9);
}

TEST_F(DriveLineSolve, TheClutchLocksAtItsEventInsideTheStep)
{
    HDVehicle& hd = gHDVehicle;
    hd.mEngineSpeed = 300.0;
    hd.mGearboxInputSpeed = 299.9;
    DriveLine(hd).Solve(kDt);
    EXPECT_EQ(hd.mEngineSpeed, hd.mGearboxInputSpeed);
    EXPECT_NEAR(300.0, hd.mEngineSpeed, 1.0);
}

TEST_F(DriveLineSolve, TheSynchroniserPullsTheGearboxToTheWheelsSpeed)
{
    HDVehicle& hd = gHDVehicle;
    hd.mClutch = 1.0;
    hd.mGear = 2;
    hd.mWheel[W_RL].mSpin = hd.mWheel[W_RR].mSpin = -30.0;
    hd.mGearboxInputSpeed = 0.0;
    // The wheels ask for 10 / 2 x 60 = 300 rad/s; the synchroniser slows them as it spins the
    // gearbox up.
    for (int32_t s = 0;
         s < 400 && hd.mGearboxInputSpeed != 5.0 * -(hd.mWheel[W_RL].mSpin + hd.mWheel[W_RR].mSpin); ++s)
    {
        DriveLine(hd).Solve(kDt);
        hd.mSystem.ClearForces();
    }
    const double implied = -5.0 * (hd.mWheel[W_RL].mSpin + hd.mWheel[W_RR].mSpin);
    EXPECT_EQ(implied, hd.mGearboxInputSpeed);
    EXPECT_GT(implied, 100.0);
    // Engaged, the gear carries the driven side with the wheels.
    DriveLine(hd).Solve(kDt);
    EXPECT_NEAR(-5.0 * (hd.mWheel[W_RL].mSpin + hd.mWheel[W_RR].mSpin), hd.mGearboxInputSpeed, 1e-9);
}

TEST_F(DriveLineSolve, FourWheelDrivePullsTheSpinsTowardTheirMean)
{
    HDVehicle& hd = gHDVehicle;
    hd.mDriveType = 1;
    hd.mDiffPump = 50.0;
    hd.mClutch = 1.0;
    const double spins[W_MAX] = {-10.0, -20.0, -30.0, -40.0};
    for (int32_t i = 0; i < W_MAX; ++i)
        hd.mWheel[i].mSpin = spins[i];
    DriveLine(hd).Solve(kDt);
    for (int32_t i = 0; i < W_MAX; ++i)
        EXPECT_LT(std::fabs(hd.mWheel[i].mSpin + 25.0), std::fabs(spins[i] + 25.0)) << i;
    double sum = 0.0;
    for (const qorv::HDWheel& w : hd.mWheel)
        sum += w.mSpin / w.mInvSpinInertia;
    double before = 0.0;
    for (int32_t i = 0; i < W_MAX; ++i)
        before += spins[i] / hd.mWheel[i].mInvSpinInertia;
    EXPECT_NEAR(before, sum, 1e-6 * std::fabs(before));
}

// A stiff differential between two driven wheels turning at different speeds closes the gap
// and keeps their momentum, step after step, without ever turning the gap round.
TEST_F(DriveLineSolve, ALockingDifferentialClosesTheGapWithoutSwappingTheWheels)
{
    HDVehicle& hd = gHDVehicle;
    for (const int32_t layout : {0, 2})
    {
        const int32_t p = layout == 2 ? W_FL : W_RL;
        const int32_t q = p + 1;
        hd.mDriveType = layout;
        hd.mDiffPump = 200.0;
        hd.mDiffPreload = 2000.0;
        hd.mClutch = 1.0;
        hd.mWheel[p].mSpin = -150.0;
        hd.mWheel[q].mSpin = -100.0;
        const double momentum = hd.mWheel[p].mSpin / hd.mWheel[p].mInvSpinInertia +
                                hd.mWheel[q].mSpin / hd.mWheel[q].mInvSpinInertia;
        double gap = hd.mWheel[p].mSpin - hd.mWheel[q].mSpin;
        for (int32_t s = 0; s < 20; ++s)
        {
            DriveLine(hd).Solve(kDt);
            hd.mSystem.ClearForces();
            const double now = hd.mWheel[p].mSpin - hd.mWheel[q].mSpin;
            EXPECT_LE(now, 0.0) << "layout " << layout << " step " << s;
            EXPECT_LE(std::fabs(now), std::fabs(gap)) << "layout " << layout << " step " << s;
            gap = now;
        }
        EXPECT_LT(std::fabs(gap), 1.0) << "layout " << layout;
        EXPECT_NEAR(momentum,
                    hd.mWheel[p].mSpin / hd.mWheel[p].mInvSpinInertia +
                        hd.mWheel[q].mSpin / hd.mWheel[q].mInvSpinInertia,
                    1e-6 * std::fabs(momentum))
            << "layout " << layout;
    }
}

TEST_F(DriveLineSolve, AnUnsolvableSystemKeepsItsSpeedsAndIsReportedOnce)
{
    HDVehicle& hd = gHDVehicle;
    hd.mGear = 1;
    hd.mEngineSpeed = 50.0;
    hd.mGearboxInputSpeed = 0.0;
    // A held driven wheel that nothing can turn leaves no equation for its brake.
    hd.mWheel[W_RL].mInvSpinInertia = 0.0;
    hd.mWheel[W_RR].mInvSpinInertia = 0.0;
    TyreTorque(W_RL, 30.0);
    const Vector3d torque = hd.mWheel[W_RL].mWheel->mTorque;
    const Vector3d chassis = hd.mBody->mTorque;
    mBoxes.Clear();
    DriveLine(hd).Solve(kDt);
    EXPECT_EQ(1u, mBoxes.Count());
    EXPECT_EQ(50.0, hd.mEngineSpeed);
    EXPECT_EQ(0.0, hd.mGearboxInputSpeed);
    EXPECT_EQ(torque, hd.mWheel[W_RL].mWheel->mTorque);
    EXPECT_EQ(chassis, hd.mBody->mTorque);
    DriveLine(hd).Solve(kDt);
    EXPECT_EQ(1u, mBoxes.Count());
}

} // namespace
