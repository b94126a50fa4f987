// The sample car driven by the pit-lane aids on the sample circuit's pit lane (along +x at
// z = -21, its lateral vector -z; team 8's box at (140, -23.5), 2.5 m to the -z side, facing
// +x).
#include "app/core/GameState.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/PathGeometry.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/SampleTrackRace.h"
#include "app/support/SlotCarFixture.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/support/ScriptedDriving.h"
#include "engine/graphics/zelkInstance.h"
#include "support/HVXSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <numbers>

namespace
{

using qorv::gHDVehicle;
using qorv::gPlrFile;
using qorv::HDVehicle;

class PitDriving : public test::SlotCarFixture
{
protected:
    void SetUp() override
    {
        SlotCarFixture::SetUp();
        if (HasFatalFailure())
            return;
        test::LoadSampleCircuit();
        mPitlaneControl = gPlrFile.GAMEOPT_pitlane_control_system.Get();
        mSession = qorv::gGameState.mSession;
        ASSERT_EQ(0, gHDVehicle.Setup(mSlot));
        HDVehicle& hd = gHDVehicle;
        // From the reference point down to the bottom of the tyres.
        double reference[3];
        hd.GetReferencePoint(reference);
        mRideHeight = reference[1] - (hd.mWheel[0].mWheel->mPos.y - hd.mWheel[0].mRadius);
        hd.mControlsEnabled = true;
        hd.mIgnition = true;
        hd.StartEngine(true);
        std::fill(hd.mAidLevel, hd.mAidLevel + HDVehicle::kNumAids, 0);
        hd.mAidLevel[qorv::AID_AUTO_CLUTCH] = 1;
        // The speed plan's pit-lane speeds.
        for (int32_t i = 0; i < qorv::gAIDatabase.mNumWaypoints; ++i)
            qorv::gAIDatabase.mWaypoints[static_cast<size_t>(i)].mMaxAllowableSpeed = 22.0f;
        // Team 8's third garage, 5 m beyond the box and 2 m further aside.
        mSlot.mGarageIndex = 8;
        mSlot.mGarageSpot = 2;
        qorv::gDynMan.SetNumVehicles(1);
        qorv::PitModel& pit = Pit();
        pit.mInPitLane = 1;
        pit.SetState(2);
        // The box lies ahead: the pit model no longer waits for it.
        pit.mStopPending = 0;
        // The player's crew, its stop begun, its lead at work until the script says.
        pit.mNormalPitCrew = std::make_unique<qorv::PitCrew>();
        qorv::PitCrew& crew = *pit.mNormalPitCrew;
        crew.mNumActors = 1;
        crew.mActor[0].mType = qorv::CREW_TE;
        crew.mLead = &crew.mActor[0];
        pit.SetActiveCrew(pit.mNormalPitCrew.get());
        pit.ActiveCrew()->Begin(true, false);
    }

    void TearDown() override
    {
        gPlrFile.GAMEOPT_pitlane_control_system.Set(mPitlaneControl);
        qorv::gGameState.mSession = mSession;
        Pit() = qorv::PitModel{};
        Pit().SetOwner(&mSlot);
        mSlot.mGarageIndex = -1;
        mSlot.mGarageSpot = -1;
        SlotCarFixture::TearDown();
    }
    void UnloadGround() override
    {
        mSlot.mVehicle.Clear();
        test::UnloadSampleCircuit();
    }

    qorv::PitModel& Pit() { return mSlot.mVehicle.mPitModel; }

    // The car's reference point on the ground at (x, z), facing +x (or the heading given), at
    // speed forward.
    void Place(double x, double z, double speed, double heading = -std::numbers::pi / 2)
    {
        qorv::HTreeQuery ground;
        ground.Set(x, 10.0, z, 20.0, nullptr);
        ASSERT_NE(nullptr, qorv::gHTree.FindPoly(ground));
        const double position[3] = {x, ground.height + mRideHeight + 0.01, z};
        const double angles[3] = {0.0, heading, 0.0};
        HDVehicle& hd = gHDVehicle;
        hd.Teleport(position, angles);
        const double velocity[3] = {-speed * std::sin(heading), 0.0, -speed * std::cos(heading)};
        hd.TakeOverMotion(velocity);
    }

    // The reference point's distance short of the box's axis (negative past it) and its
    // offset from the box's line toward the pit side.
    static double Along()
    {
        double r[3];
        gHDVehicle.GetReferencePoint(r);
        return kBoxX - r[0];
    }
    static double Aside()
    {
        double r[3];
        gHDVehicle.GetReferencePoint(r);
        return r[2] - kBoxZ;
    }
    static double Yaw()
    {
        const HDVehicle& hd = gHDVehicle;
        return std::atan2(-hd.mBody->mOri(0, 2), -hd.mBody->mOri(2, 2));
    }

    // Steps the car and its pit model for the given time; the script runs before each step.
    template <typename Script> void Drive(double seconds, Script script)
    {
        HDVehicle& hd = gHDVehicle;
        const double end = mTime + seconds;
        while (mTime < end)
        {
            script();
            mTime += hd.mStepTime;
            Pit().Update(static_cast<float>(mTime));
            Record();
            hd.Step(mTime);
            ASSERT_TRUE(std::isfinite(hd.GetSpeed()));
            Record();
        }
    }

    void Record()
    {
        if (gHDVehicle.mAutoPitState != mLaneStates.back())
            mLaneStates.push_back(gHDVehicle.mAutoPitState);
    }

    // The player's pedals: the speed held, or the brake.
    static void Pedals(double speed, bool brake)
    {
        const double v = gHDVehicle.GetSpeed();
        qorv::DrivingControls in = qorv::gHWInput.mDriving;
        in.mThrottle = brake ? 0.0f : static_cast<float>(std::clamp((speed - v) * 0.5, 0.0, 1.0));
        in.mBrake = brake ? 1.0f : 0.0f;
        test::SetDrivingInputs(in);
    }

    static constexpr double kBoxX = 140.002;
    static constexpr double kBoxZ = -23.5;
    double mTime = 0.0;
    std::vector<int32_t> mLaneStates{2};

    float mRideHeight = 0.0f;
    bool mPitlaneControl = true;
    int32_t mSession = 0;
};

TEST_F(PitDriving, AutopitStopsInTheBoxIsHeldUntilTheCrewSendsItAwayAndLeaves)
{
    HDVehicle& hd = gHDVehicle;
    gPlrFile.GAMEOPT_pitlane_control_system.Set(false);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
    hd.mAidLevel[qorv::AID_AUTOPIT] = 1;
    Place(100.0, -21.0, 12.0);
    // In: the car stops by itself at its box.
    double still = 0.0;
    Drive(20.0, [&] { still = hd.GetSpeed() < 0.05 ? still + hd.mStepTime : 0.0; });
    EXPECT_GT(still, 1.0) << "stands in its box";
    EXPECT_LE(std::fabs(Along()), 0.5);
    // Square enough for the pit model's in-box test: within 1.5 m aside, cos 0.85 of its axis.
    EXPECT_LT(std::fabs(Aside()), 1.0);
    EXPECT_LT(std::fabs(Yaw() - std::numbers::pi / 2), 0.2);
    EXPECT_EQ(0, hd.mGear) << "in neutral";

    // The service, then the crew still at work: the car stays put under full brake.
    Pit().SetState(3);
    Drive(1.0, [] {});
    Pit().SetState(4);
    const double along = Along();
    Drive(2.0, [] {});
    EXPECT_NEAR(along, Along(), 0.02);
    EXPECT_EQ(1.0, hd.mBrake);
    EXPECT_EQ(0, hd.mGear);

    // Sent away: the car drives out of its box and back to the lane's line.
    Pit().ActiveCrew()->mLead->mDone = 1;
    Drive(6.0, [] {});
    EXPECT_LT(Along(), -15.0);
    EXPECT_NEAR(-21.0, Aside() + kBoxZ, 0.7);
    EXPECT_GT(hd.GetSpeed(), 3.0);
}

// The service's jacks lift the player's car as they lift the computer cars: the lifts went to
// a depth of the detailed model that nothing read, and the car stood on its wheels all stop.
TEST_F(PitDriving, TheJacksLiftThePlayersCarOffItsWheelsAndLetItDown)
{
    HDVehicle& hd = gHDVehicle;
    qorv::gGameState.mSession = qorv::GSESS_PRACTICE1;
    mSlot.mVehicle.SetControl(qorv::CONTROL_PLAYER, false);
    Place(kBoxX, kBoxZ, 0.0);
    Drive(1.0, [] { Pedals(0.0, true); });
    const auto corner = [&hd](int32_t i) { return (hd.mBody->mPos + hd.mBody->ToWorld(hd.mUndertray[i])).y; };
    const double front = corner(0);
    const double rear = corner(3);
    qorv::PitModel& pit = Pit();
    pit.mServiceFlag[qorv::PitModel::SERVICE_FRONT_TIRES] = 1;
    pit.mServiceFlag[qorv::PitModel::SERVICE_REAR_TIRES] = 1;
    pit.mServiceStart = pit.mTireWorkStart = static_cast<float>(mTime);
    pit.mServiceEnd = pit.mServiceStart + 100.0f;
    pit.mTireWorkEnd = pit.mServiceStart + 5.0f;
    const auto service = [&]
    {
        Pedals(0.0, true);
        pit.UpdateService(static_cast<float>(mTime));
    };
    Drive(3.0, service);
    EXPECT_TRUE(hd.mHold);
    EXPECT_GT(corner(0) - front, 0.08);
    EXPECT_GT(corner(3) - rear, 0.08);
    for (const qorv::HDWheel& wheel : hd.mWheel)
        EXPECT_LT(wheel.mTireLoad, 1.0) << "off the ground";
    Drive(4.0, service);
    EXPECT_FALSE(hd.mHold);
    EXPECT_NEAR(corner(0), front, 0.01);
    EXPECT_NEAR(corner(3), rear, 0.01);
    mSlot.mVehicle.SetControl(qorv::CONTROL_NONE, false);
}

// Under a red pit-exit light the aid stops the car leaving its box before race control's exit
// object, and drives on once the light is green: the exit always counted as 100 m away, so
// the car ran on through the red light at the look-ahead's pace.
TEST_F(PitDriving, AutopitStopsBeforeARedPitExitAndGoesOnGreen)
{
    HDVehicle& hd = gHDVehicle;
    gPlrFile.GAMEOPT_pitlane_control_system.Set(false);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
    hd.mAidLevel[qorv::AID_AUTOPIT] = 1;
    // The pit-out line across the lane 40 m past the box, laid out in the scene's frame as a
    // track scene's polygons are; the sample band's centre is (1, 0, 0.5).
    constexpr double kExitX = kBoxX + 40.0;
    qorv::HTreeQuery ground;
    ground.Set(kExitX, 10.0, -21.0, 20.0, nullptr);
    ASSERT_NE(nullptr, qorv::gHTree.FindPoly(ground));
    zelkInstance exitLine("XPITOUT", 0);
    exitLine.AddMesh(test::MakeHVXMesh({"XPITOUT"}))
        ->ShiftVertices(1.0f - static_cast<float>(kExitX), -static_cast<float>(ground.height), 21.5f);
    qorv::gSteward.mTriggerPolys[qorv::Steward::kPitOutTrigger] = &exitLine;
    qorv::gSteward.SetPitExitLight(qorv::PITEXIT_RED);

    Place(kBoxX, kBoxZ, 0.0);
    Pit().SetState(4);
    Pit().ActiveCrew()->mLead->mDone = 1;
    Drive(15.0, [] {});
    double r[3];
    hd.GetReferencePoint(r);
    EXPECT_LT(hd.GetSpeed(), 0.3) << "stands at the red light";
    EXPECT_LT(r[0], kExitX);
    EXPECT_GT(r[0], kExitX - 15.0) << "close to the exit";

    qorv::gSteward.SetPitExitLight(qorv::PITEXIT_GREEN);
    Drive(6.0, [] {});
    hd.GetReferencePoint(r);
    EXPECT_GT(r[0], kExitX + 5.0) << "through the exit";
    qorv::gSteward.mTriggerPolys[qorv::Steward::kPitOutTrigger] = nullptr;
    qorv::gSteward.SetPitExitLight(qorv::PITEXIT_OFF);
}

TEST_F(PitDriving, AutopitWaitsInTheGarageForThePlayerAndDrivesTheCarDownTheLane)
{
    // A test day opens with the car in its garage beside the lane, facing across it toward the
    // straight, its crew done: the car waits there until the player accelerates (the aid took
    // it out at full throttle with no key pressed), then the aid turns it into the lane and
    // drives it along.
    HDVehicle& hd = gHDVehicle;
    qorv::gGameState.mSession = qorv::GSESS_TESTDAY;
    hd.mAidLevel[qorv::AID_AUTOPIT] = 1;
    Pit().StartInPits();
    Pit().ActiveCrew()->mLead->mDone = 1;
    Vector3 garage;
    Vector3 angles;
    qorv::gSteward.GetGaragePosition(mSlot, garage, angles);
    Place(garage.x, garage.z, 0.0, angles.y);
    double start[3];
    hd.GetReferencePoint(start);
    // The slot's car follows the detailed model, as every tick of the game has it.
    qorv::Vehicle& car = mSlot.mVehicle;
    Drive(3.0,
          [&car]
          {
              car.SyncFromDetailedModel();
              Pedals(0.0, false);
          });
    double waited[3];
    hd.GetReferencePoint(waited);
    EXPECT_LT(std::hypot(waited[0] - start[0], waited[2] - start[2]), 0.1) << "waits for the player";
    EXPECT_LT(hd.GetSpeed(), 0.1);
    double nearestTrack = -1e9;
    Drive(12.0,
          [&]
          {
              // The player presses the throttle once and lets the aid drive.
              car.SyncFromDetailedModel();
              Pedals(mTime < 4.0 ? 30.0 : 0.0, false);
              double r[3];
              hd.GetReferencePoint(r);
              nearestTrack = std::max(nearestTrack, r[2]);
          });
    double r[3];
    hd.GetReferencePoint(r);
    // The lane's edge toward the track lies at z = -15.
    EXPECT_LT(nearestTrack, -15.0) << "stays in the pit lane";
    EXPECT_GT(r[0], garage.x + 30.0) << "drives down the lane";
    EXPECT_LT(std::fabs(Yaw() - std::numbers::pi / 2), 0.3) << "along the lane";
}

TEST_F(PitDriving, TheCarsWheelsFindNoGroundOnceItHasLeftTheSurface)
{
    // The paddock's edge lies 35 m beyond the lane's line: driven over it, the car's slot sees
    // its wheels lose the ground, which sends the car back to where it last stood.
    HDVehicle& hd = gHDVehicle;
    qorv::Vehicle& car = mSlot.mVehicle;
    const auto wheelsOnGround = [&car]
    {
        car.SyncFromDetailedModel();
        int32_t count = 0;
        for (const qorv::VehicleWheel& wheel : car.mWheel)
            count += wheel.mGroundPoly != nullptr ? 1 : 0;
        return count;
    };
    Pit().ExitPitLane();
    Place(145.0, -50.0, 8.0, 0.0);
    Drive(0.2, [] { Pedals(8.0, false); });
    EXPECT_EQ(4, wheelsOnGround());
    Drive(2.5, [] { Pedals(8.0, false); });
    double r[3];
    hd.GetReferencePoint(r);
    ASSERT_LT(r[2], -60.0) << "beyond the edge";
    EXPECT_EQ(0, wheelsOnGround());
}

TEST_F(PitDriving, ThePitlaneControlSystemBacksAnOvershootIntoTheBoxHoldsItAndDrivesItOut)
{
    HDVehicle& hd = gHDVehicle;
    gPlrFile.GAMEOPT_pitlane_control_system.Set(true);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
    hd.ResetAutoPit();
    Place(115.0, -21.0, 5.0);
    // The player brakes only a metre past the box.
    Drive(15.0, [&] { Pedals(5.0, Along() < -1.0 && hd.mAutoPitState < 8); });
    ASSERT_EQ(8, hd.mAutoPitState);
    // Backed in at up to 3 m/s, it stops within about half a metre short of the box.
    EXPECT_LT(std::fabs(Along()), 0.75);
    EXPECT_LT(std::fabs(Aside()), 0.3);
    EXPECT_EQ(0, hd.mGear) << "in neutral";
    EXPECT_EQ(1.0, hd.mBrake);
    EXPECT_FALSE(Pit().ActiveCrew()->mOvershoot) << "the overshoot is over";

    // The service ends but the crew still works: held.
    Pit().SetState(3);
    Drive(0.5, [] { Pedals(5.0, false); });
    Pit().SetState(4);
    Drive(1.0, [] { Pedals(5.0, false); });
    EXPECT_EQ(8, hd.mAutoPitState);
    EXPECT_LT(hd.GetSpeed(), 0.05);
    // Sent away: the player puts it into first and follows the exit curve back to the lane.
    Pit().ActiveCrew()->mLead->mDone = 1;
    Drive(8.0,
          [&]
          {
              qorv::gHWInput.SetControl(qorv::CF_SHIFT_UP, hd.mAutoPitState != 8 && hd.mGear == 0 ? 1 : 0);
              Pedals(5.0, false);
          });
    const std::vector<int32_t> expected = {2, 3, 5, 6, 7, 8, 9, 10, 1};
    EXPECT_EQ(expected, mLaneStates);
    EXPECT_LT(Along(), -10.0);
    EXPECT_NEAR(-21.0, Aside() + kBoxZ, 0.7);
}

TEST_F(PitDriving, TheLaneGuardsWallClosesFrom10To2Metres)
{
    HDVehicle& hd = gHDVehicle;
    gPlrFile.GAMEOPT_pitlane_control_system.Set(true);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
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
        qorv::Vehicle& vehicle = mSlot.mVehicle;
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

TEST_F(PitDriving, AutopitWithoutAPitWaypointOrWithItsBoxOnThePathKeepsAFiniteTarget)
{
    HDVehicle& hd = gHDVehicle;
    gPlrFile.GAMEOPT_pitlane_control_system.Set(false);
    qorv::gGameState.mSession = qorv::GSESS_RACE1;
    hd.mAidLevel[qorv::AID_AUTOPIT] = 1;
    hd.mAidLevel[qorv::AID_STEERING_HELP] = 3;

    // No waypoint near the box to measure its offset from: no lateral target.
    const int32_t waypoints = qorv::gAIDatabase.mNumWaypoints;
    qorv::gAIDatabase.mNumWaypoints = 0;
    Place(130.0, -21.0, 3.0);
    hd.UpdateControls();
    qorv::gAIDatabase.mNumWaypoints = waypoints;
    EXPECT_EQ(0.0, hd.mPitLateral);
    EXPECT_TRUE(hd.mLateralTarget.IsZero());

    // A box on the lane's line: the car stops at it without leaving the line.
    qorv::gAIDatabase.mPitSpots[8].mPos.z = -21.0f;
    Place(125.0, -21.0, 6.0);
    Drive(12.0, [] {});
    EXPECT_TRUE(std::isfinite(hd.mLateralTarget.x) && std::isfinite(hd.mLateralTarget.z));
    EXPECT_LE(std::fabs(Along()), 0.5);
    EXPECT_LT(std::fabs(Aside() + kBoxZ + 21.0), 0.3);
    EXPECT_LT(hd.GetSpeed(), 0.05);
}

} // namespace
