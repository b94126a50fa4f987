// The player's car in the sample circuit's pit lane (along +x at z = -21, its lateral vector
// -z, the boxes 2.5 m to the -z side): the lane guard's wall keeps it in the lane.
#include "DetailedCar.h"

#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/PathGeometry.h"
#include "app/input/HWInput.h"
#include "app/race/Steward.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/support/SampleTrackRace.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using qorv::gHDVehicle;
using qorv::gPlrFile;
using qorv::HDVehicle;

constexpr double kPi = 3.14159265358979323846;

class PitDriving : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        test::LoadSampleCircuit();
        mPitlaneControl = gPlrFile.GAMEOPT_pitlane_control_system.Get();
        mSession = qorv::gGame.mSession;
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        HDVehicle& hd = gHDVehicle;
        // From the reference point down to the bottom of the tyres.
        double reference[3];
        hd.GetReferencePoint(reference);
        mRideHeight = reference[1] - (hd.mWheel[0].mWheel->mPos.y - hd.mWheel[0].mRadius);
        hd.mControlsEnabled = true;
        hd.mHoldBrake = HDVehicle::HB_NONE;
        hd.mFuel = 40.0;
        hd.mEngineLife = 1000.0;
        hd.mIgnition = true;
        hd.StartEngine(true);
        hd.mBrakePressure = 1.0;
        hd.mRearBrakeBias = 0.4;
        // The speed plan's pit-lane speeds.
        for (int32_t i = 0; i < qorv::gAIDatabase.mNumWaypoints; ++i)
            qorv::gAIDatabase.mWaypoints[static_cast<size_t>(i)].mMaxAllowableSpeed = 22.0f;
        // Team 8's third garage, 5 m beyond the box and 2 m further aside.
        mSlot->mGarageIndex = 8;
        mSlot->mGarageSpot = 2;
        qorv::gDynMan.SetNumVehicles(1);
        qorv::PitModel& pit = Pit();
        pit.mInPitLane = 1;
        pit.SetState(2);
        // The box lies ahead: the pit model no longer waits for it.
        pit.mStopPending = 0;
        pit.mCrewEntry = true;
        pit.mCrewFlags = 1;
        pit.mCrewState = 2;
        pit.mCrewFinished = false;
        qorv::gHWInput.mDriving = qorv::DrivingControls{};
    }

    void TearDown() override
    {
        gPlrFile.GAMEOPT_pitlane_control_system.Set(mPitlaneControl);
        qorv::gGame.mSession = mSession;
        Pit() = qorv::PitModel{};
        Pit().SetOwner(mSlot);
        mSlot->mGarageIndex = -1;
        mSlot->mGarageSpot = -1;
        qorv::gHWInput.mDriving = qorv::DrivingControls{};
        test::UnloadSampleCircuit();
        DetailedCar::TearDown();
    }

    qorv::PitModel& Pit() { return mSlot->mVehicle.mPitModel; }

    // The car's reference point on the ground at (x, z), facing +x, at speed forward.
    void Place(double x, double z, double speed)
    {
        qorv::HTreeQuery ground;
        ground.Set(x, 10.0, z, 20.0, nullptr);
        ASSERT_NE(nullptr, qorv::gHTree.FindPoly(ground));
        const double position[3] = {x, ground.height + mRideHeight + 0.01, z};
        const double angles[3] = {0.0, -kPi / 2, 0.0};
        HDVehicle& hd = gHDVehicle;
        hd.Teleport(position, angles);
        const double velocity[3] = {speed, 0.0, 0.0};
        hd.TakeOverMotion(velocity);
    }

    float mRideHeight = 0.0f;
    bool mPitlaneControl = true;
    int32_t mSession = 0;
};

TEST_F(PitDriving, TheLaneGuardsWallClosesFrom10To2Metres)
{
    HDVehicle& hd = gHDVehicle;
    gPlrFile.GAMEOPT_pitlane_control_system.Set(true);
    qorv::gGame.mSession = qorv::GSESS_RACE1;
    EXPECT_DOUBLE_EQ(10.0, qorv::LaneGuardWall(0.0));
    EXPECT_DOUBLE_EQ(6.0, qorv::LaneGuardWall(4.0));
    EXPECT_DOUBLE_EQ(2.0, qorv::LaneGuardWall(8.0));
    EXPECT_DOUBLE_EQ(2.0, qorv::LaneGuardWall(30.0));

    struct Case
    {
        double x;    // of the car on the lane, far from any box
        double side; // toward the pit side, from the lane's line
        bool hit;
    };
    // Anchored at x = 60: beside the anchor the wall is 10 m off; 20 m on, 2 m.
    const Case cases[] = {{60.0, 4.0, false}, {80.0, 1.5, false}, {80.0, 2.5, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.side);
        hd.ResetAutoPit();
        hd.mCollisionForce = {};
        hd.mPitLateral = 0.0;
        Place(60.0, -21.0, 0.0);
        hd.UpdateControls();
        ASSERT_TRUE(hd.mLaneGuardAnchored);
        Place(c.x, -21.0 - c.side, 0.0);
        qorv::Vehicle& vehicle = mSlot->mVehicle;
        // The per-slot vehicle hands the player's collisions to the detailed model.
        vehicle.mControl = qorv::CONTROL_PLAYER;
        vehicle.mPosition = {static_cast<float>(c.x), 0.0f, static_cast<float>(-21.0 - c.side)};
        vehicle.mVelocity = {0.0f, 0.0f, -2.0f}; // toward the pit side
        vehicle.mLocalVelocity = vehicle.mVelocity;
        hd.UpdateControls();
        vehicle.mControl = qorv::CONTROL_NONE;
        if (c.hit)
        {
            EXPECT_GT(hd.mCollisionForce.z, 0.0) << "pushed back from the pit side";
            EXPECT_GT(vehicle.mVelocity.z, -2.0f);
        }
        else
        {
            EXPECT_EQ(0.0, hd.mCollisionForce.z);
        }
    }
}

} // namespace
