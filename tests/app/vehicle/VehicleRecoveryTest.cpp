#include "app/support/AIWText.h"
#include "app/support/RaceField.h"
#include "app/support/TrackSurface.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/HTree.h"
#include "app/track/HTreePoly.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qorv;

namespace
{

constexpr float kCheck = 0.125f;
// Any surface: the checks only ask whether a wheel has one.
const HTreePoly kGround{};

// A computer car on a straight main path along -z, 12 m wide (6 m each side of the centre).
class VehicleRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<test::AIWWaypoint> path = test::CircleLoop(64, 1000.0f);
        for (test::AIWWaypoint& w : path)
        {
            w.dwidth[0] = 20.0f;
            w.dwidth[1] = 20.0f;
        }
        test::LoadAIW(test::WaypointBlocks(path));
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        Car().mSlotFlags |= SLOTFLAG_MOVING;
        Vehicle& car = Car().mVehicle;
        car.SetPosition({1000.0f, 0.0f, 0.0f}, {});
        car.mLastGoodPos = {};
        car.mHasLastGoodPos = 0;
        car.mStuckPos = car.mPosition;
        car.mStuckTimer = 0.0f;
        car.mUpsideDownTimer = 0.0f;
        car.mWasOffGround = 0;
        car.mFailureState = 0;
        SetGround(4);
        // Only the stuck checks wait for a removal.
        gPlrFile.GAMEOPT_vehicle_removal.Set(1000000.0f);
    }
    void TearDown() override
    {
        Car().mVehicle.mBestWaypoint = nullptr;
        for (VehicleWheel& wheel : Car().mVehicle.mWheel)
            wheel.mGroundPoly = nullptr;
        Car().mVehicle.mVelocity = {};
        Car().mVehicle.mLocalVelocity = {};
        gMainQueue.Process();
        gAIDatabase.Post();
    }
    static Slot& Car() { return gSlots[1]; }
    // The first count wheels touch ground, the others hang in the air.
    static void SetGround(int32_t count)
    {
        for (int32_t w = 0; w < W_MAX; ++w)
            Car().mVehicle.mWheel[w].mGroundPoly = w < count ? &kGround : nullptr;
    }
    static void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kCheck)
            Car().mVehicle.UpdateRecovery(kCheck);
    }

    // A car stopped on the path, its driver having let go of it or still driving it, with a
    // failure, an empty tank or neither; left broken, its driver has let go of it and it has a
    // failure or an empty tank.
    struct StoppedCar
    {
        const char* what;
        uint8_t released;
        int32_t failure;
        float fuel;
        bool leftBroken;
    };
    static constexpr StoppedCar kStoppedCars[] = {
        {"failed, let go", 0, 2, 50.0f, true},
        {"out of fuel, let go", 0, 0, 0.0f, true},
        {"failed, still driven", 1, 2, 50.0f, false},
        {"sound, still driven", 1, 0, 50.0f, false},
    };
    // Stops the car as c says at 1000 m across the loop, in the race as finish says, its standing
    // time counted from now.
    static void Stop(const StoppedCar& c, int32_t finish)
    {
        Vehicle& car = Car().mVehicle;
        Car().mScore.mFinishStatus = finish;
        Car().mDriver.ClearOutOfRace();
        Car().mDriver.mDrivingReleased = c.released;
        car.mFailureState = c.failure;
        car.mFuel = c.fuel;
        car.mStuckTimer = 0.0f;
        car.SetPosition({1000.0f, 0.0f, 0.0f}, {});
        car.mStuckPos = car.mPosition;
    }
    // The car running, sound and driven again, with the fuel it had.
    void Restore()
    {
        Car().mScore.mFinishStatus = FINISH_RUNNING;
        Car().mDriver.ClearOutOfRace();
        Car().mDriver.mDrivingReleased = mReleased;
        Car().mVehicle.mFuel = mFuel;
        Car().mVehicle.mFailureState = 0;
    }

    test::RaceField mField{2};
    const uint8_t mReleased = Car().mDriver.mDrivingReleased;
    const float mFuel = Car().mVehicle.mFuel;
};

TEST_F(VehicleRecoveryTest, AnOverturnedCarIsSetUprightOnlyWhenSlow)
{
    struct Case
    {
        float speed;
        float seconds;
        bool upright;
    };
    const Case cases[] = {{6.0f, 20.0f, false}, {4.0f, 5.0f, false}, {4.0f, 5.125f, true}};
    for (const Case& c : cases)
    {
        Vehicle& car = Car().mVehicle;
        car.SetPosition(car.mPosition, {0.0f, 0.5f, 1.5707964f});
        car.mUpsideDownTimer = 0.0f;
        car.mVelocity = {c.speed, 0.0f, 0.0f};
        Run(c.seconds);
        EXPECT_EQ(car.mOrientation(1, 1) > 0.999f, c.upright) << c.speed << " " << c.seconds;
        if (c.upright)
        {
            // The heading is kept.
            EXPECT_NEAR(car.mAngles.y, 0.5f, 1e-4f);
            EXPECT_EQ(car.mVelocity.LengthSquared(), 0.0f);
        }
    }
}

// The player's overturned car, off its wheels or lying on its body, is set upright after 3 s
// instead of 5 s; it waited the 5 s of every other car whatever its detailed model said.
TEST_F(VehicleRecoveryTest, ThePlayersCarOffItsWheelsOrOnItsBodyWaitsThreeSeconds)
{
    struct Case
    {
        const char* name;
        bool player;
        bool wheelsLoaded;
        bool bodyTouches;
        float wait;
    };
    const Case cases[] = {
        {"the player's car with its wheels in the air", true, false, false, 3.0f},
        {"the player's car lying on its body", true, true, true, 3.0f},
        {"the player's car on its wheels and clear of the ground", true, true, false, 5.0f},
        {"a computer car off its wheels", false, false, false, 5.0f},
    };
    Slot& slot = Car();
    const int32_t player = gDynMan.GetPlayerIndex();
    const bool local = gDynMan.mLocalPlayer;
    for (const Case& c : cases)
    {
        gDynMan.SetPlayerSlot(c.player ? slot.mSlotID : 0);
        gDynMan.mLocalPlayer = c.player;
        slot.mVehicle.mControl = c.player ? CONTROL_PLAYER : CONTROL_AI;
        gHDVehicle.mSlot = c.player ? &slot : nullptr;
        for (HDWheel& wheel : gHDVehicle.mWheel)
            wheel.mTireLoad = c.wheelsLoaded ? 2500.0 : 0.0;
        for (double& clearance : gHDVehicle.mUndertrayClearance)
            clearance = 0.1;
        gHDVehicle.mUndertrayClearance[7] = c.bodyTouches ? -0.01 : 0.1;
        for (const float seconds : {c.wait, c.wait + kCheck})
        {
            Vehicle& car = slot.mVehicle;
            car.SetPosition(car.mPosition, {0.0f, 0.5f, 3.1f});
            car.mUpsideDownTimer = 0.0f;
            car.mVelocity = {};
            Run(seconds);
            EXPECT_EQ(car.mOrientation(1, 1) > 0.999f, seconds > c.wait) << c.name << " after " << seconds << " s";
        }
    }
    slot.mVehicle.mControl = CONTROL_AI;
    gHDVehicle.mSlot = nullptr;
    for (HDWheel& wheel : gHDVehicle.mWheel)
        wheel.mTireLoad = 0.0;
    gDynMan.SetPlayerSlot(player);
    gDynMan.mLocalPlayer = local;
}

// Turned upright where it lay on its roof, a car stands on its wheels on the surface, not in
// it: set upright about its low origin, the player's detailed car had its wheels buried, its
// tyres found no surface above them, and it fell through the track by a wall and was thrown out
// upside down.
TEST_F(VehicleRecoveryTest, AnOverturnedCarIsSetUprightStandingOnTheGround)
{
    test::TrackSurface surface;
    surface.AddGrid(980.0f, -20.0f, 1020.0f, 20.0f, 8, 8, [](float, float) { return 0.5f; });
    surface.Build();
    Vehicle& car = Car().mVehicle;
    VehicleWheel kept[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        kept[w] = car.mWheel[w];
        VehicleWheel& wheel = car.mWheel[w];
        wheel.mLocalPos = {w % 2 == 0 ? 0.8f : -0.8f, -0.2f, w < 2 ? -1.3f : 1.3f};
        wheel.mRestHeight = -0.2f;
        wheel.mRadius = 0.32f;
    }
    // On its roof, its origin 0.1 m above the ground.
    car.SetPosition({1000.0f, 0.6f, 0.0f}, {0.0f, 0.5f, 3.1415927f});
    car.mVelocity = {};
    Run(5.125f);
    ASSERT_GT(car.mOrientation(1, 1), 0.999f);
    for (const VehicleWheel& wheel : car.mWheel)
    {
        const Vector3 rest{wheel.mLocalPos.x, wheel.mRestHeight, wheel.mLocalPos.z};
        const float bottom = (Matrix3Transform(car.mOrientation, rest) + car.mPosition).y - wheel.mRadius;
        EXPECT_GE(bottom, 0.5f - 1e-3f);
        EXPECT_LT(bottom, 0.55f);
    }
    for (int32_t w = 0; w < W_MAX; ++w)
        car.mWheel[w] = kept[w];
    gHTree.Clear();
}

TEST_F(VehicleRecoveryTest, ACarThatLostTheGroundGoesBackOnTheSecondCheck)
{
    Vehicle& car = Car().mVehicle;
    Run(kCheck);
    const Vector3 good = car.mPosition;
    EXPECT_EQ(car.mLastGoodPos.x, good.x);

    car.SetPosition(good + Vector3{0.0f, 5.0f, -20.0f}, {});
    SetGround(0);
    Run(kCheck);
    EXPECT_EQ(car.mPosition.z, good.z - 20.0f);
    Run(kCheck);
    EXPECT_NEAR(car.mPosition.x, good.x, 1e-3f);
    EXPECT_NEAR(car.mPosition.y, good.y, 1e-3f);
    EXPECT_NEAR(car.mPosition.z, good.z, 1e-3f);
}

TEST_F(VehicleRecoveryTest, TwoWheelsWithoutGroundGiveOnePushTowardsTheLastGoodPlace)
{
    Vehicle& car = Car().mVehicle;
    Run(kCheck);
    const Vector3 good = car.mPosition;
    const Vector3 start = good + Vector3{0.0f, 0.0f, -10.0f};
    car.SetPosition(start, {});
    SetGround(2);
    Run(kCheck);
    EXPECT_EQ(car.mPosition.z, start.z);
    // Moving away from the good place, in third gear, wheels and engine turning.
    car.mVelocity = {0.0f, 0.0f, -3.0f};
    car.mLocalVelocity = car.mVelocity;
    car.mAngularVelocity = {0.0f, 0.5f, 0.0f};
    car.mGear = 3;
    car.mEngineSpeed = 400.0f;
    for (VehicleWheel& wheel : car.mWheel)
        wheel.mSpin = 7.0f;
    Run(kCheck);
    const Vector3 moved = car.mPosition - start;
    EXPECT_NEAR(moved.Length(), 0.5f, 1e-4f);
    EXPECT_GT(moved.z, 0.49f);
    // An impulse stops the motion away from the good place and leaves the rest alone.
    EXPECT_NEAR(car.mVelocity.z, 0.0f, 0.05f);
    EXPECT_EQ(car.mAngularVelocity.y, 0.5f);
    EXPECT_EQ(car.mGear, 3);
    EXPECT_EQ(car.mEngineSpeed, 400.0f);
    for (const VehicleWheel& wheel : car.mWheel)
        EXPECT_EQ(wheel.mSpin, 7.0f);
    // One wheel without ground never pushes.
    SetGround(3);
    const Vector3 after = car.mPosition;
    Run(1.0f);
    EXPECT_EQ(car.mPosition.z, after.z);
}

TEST_F(VehicleRecoveryTest, ACarThatNeverTouchedTheGroundStaysWhereItIs)
{
    Vehicle& car = Car().mVehicle;
    SetGround(0);
    const Vector3 start = car.mPosition;
    Run(1.0f);
    EXPECT_EQ(car.mPosition.x, start.x);
    EXPECT_EQ(car.mPosition.z, start.z);
}

TEST_F(VehicleRecoveryTest, AStationaryCarBeforeTheStartIsNeverRemoved)
{
    gGameState.mPhase = GPHASE_FORMATION;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    Run(60.0f);
    gMainQueue.Process();
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_RUNNING);
    EXPECT_EQ(Car().mVehicle.mFailureState, 0);
}

TEST_F(VehicleRecoveryTest, AStuckCarIsRetiredAfterTheRemovalTime)
{
    struct Case
    {
        float beyond;
        float boundary;
        bool toGarage;
    };
    // 3 m beyond the edge goes to the garage; 10 m beyond an edge whose boundary lies
    // farther out stays where it is.
    const Case cases[] = {{3.0f, 20.0f, true}, {10.0f, 20.0f, false}};
    for (const Case& c : cases)
    {
        Vehicle& car = Car().mVehicle;
        Car().mScore.mFinishStatus = FINISH_RUNNING;
        car.mFailureState = 0;
        car.mStuckTimer = 0.0f;
        car.SetPosition({1006.0f + c.beyond, 0.0f, 0.0f}, {});
        car.mStuckPos = car.mPosition;
        const Vector3 place = car.mPosition;
        gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);

        Run(20.0f);
        gMainQueue.Process();
        EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_RUNNING) << c.beyond;
        Run(kCheck);
        gMainQueue.Process();
        EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_DNF) << c.beyond;
        EXPECT_EQ(car.mFailureState, c.toGarage ? 2 : 0) << c.beyond;
        EXPECT_EQ(car.mPosition.x == place.x, !c.toGarage) << c.beyond;
        EXPECT_EQ(car.IsInGarage(), c.toGarage) << c.beyond;
    }
}

// A push that moves a standing car a metre or more starts its standing time afresh while its
// driver still drives it, but not once a failure or an empty tank has stopped it and its driver
// has let go of it: that car is removed the removal time after it stopped, however often the
// cars passing it brush it along.
TEST_F(VehicleRecoveryTest, ABrokenCarLeftByItsDriverIsRemovedOnTimeThoughPushed)
{
    Vehicle& car = Car().mVehicle;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    for (const StoppedCar& c : kStoppedCars)
    {
        SCOPED_TRACE(c.what);
        Stop(c, FINISH_RUNNING);
        Run(10.0f);
        car.SetPosition({1000.0f, 0.0f, -1.5f}, {});
        Run(10.0f + kCheck);
        gMainQueue.Process();
        EXPECT_EQ(Car().mScore.mFinishStatus, c.leftBroken ? FINISH_DNF : FINISH_RUNNING);
        // Driven, it stands its full time again from the push.
        if (!c.leftBroken)
        {
            Run(10.0f + kCheck);
            gMainQueue.Process();
            EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_DNF);
        }
    }
    Restore();
}

// A car that has taken the flag and stopped on its way home with a failure or an empty tank, its
// driver having let go of it, is taken to its garage after the removal time and keeps its place;
// it stood at the road's edge for good. One its driver still drives is left to it.
TEST_F(VehicleRecoveryTest, AFinishedCarLeftBrokenOnItsWayHomeIsTakenToItsGarage)
{
    Vehicle& car = Car().mVehicle;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    gGameState.mPhase = GPHASE_CHECKERED;
    Vector3 garage;
    Vector3 angles;
    gSteward.GetGaragePosition(Car(), garage, angles);
    for (const StoppedCar& c : kStoppedCars)
    {
        SCOPED_TRACE(c.what);
        Stop(c, FINISH_FINISHED);
        Run(20.0f);
        EXPECT_FALSE(Car().mDriver.CheckOutOfRace());
        Run(kCheck);
        gMainQueue.Process();
        EXPECT_EQ(Car().mDriver.CheckOutOfRace(), c.leftBroken);
        EXPECT_EQ(car.mPosition.x == garage.x && car.mPosition.z == garage.z, c.leftBroken);
        EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_FINISHED);
    }
    Restore();
    gGameState.mPhase = GPHASE_GREEN;
}

// The time a running car stands in its box being served is not counted: after a 12 s stop it
// may wait 12 s more to leave its box and still race, and is removed only after the full
// removal time standing still beyond it.
TEST_F(VehicleRecoveryTest, TheTimeServedInThePitBoxIsNoStuckTime)
{
    Vehicle& car = Car().mVehicle;
    Car().mScore.mFinishStatus = FINISH_RUNNING;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    car.mPitModel.mState = PITSTATE_SERVICE;
    Run(12.0f);
    car.mPitModel.mState = PITSTATE_LEAVING;
    Run(12.0f);
    gMainQueue.Process();
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_RUNNING);
    Run(8.0f + kCheck);
    gMainQueue.Process();
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_DNF);
    car.mPitModel.mState = PITSTATE_NONE;
}

// A car standing in its box after its service until the pit lane lets it go (its driver's
// stopped state there) waits as long as it takes: with the full field in the pits on one lap the
// cars leave their boxes one every 4 s. Once its driver has taken it off, standing still counts
// again.
TEST_F(VehicleRecoveryTest, ACarWaitingInItsBoxToBeLetGoIsNotRemoved)
{
    Vehicle& car = Car().mVehicle;
    Car().mScore.mFinishStatus = FINISH_RUNNING;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    car.mPitModel.mState = PITSTATE_LEAVING;
    car.mPitModel.mInPitLane = 1;
    Car().mDriver.mDriveState = 4;
    Run(60.0f);
    gMainQueue.Process();
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_RUNNING);
    Car().mDriver.mDriveState = 0;
    Run(20.0f + kCheck);
    gMainQueue.Process();
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_DNF);
    car.mPitModel.mState = PITSTATE_NONE;
    car.mPitModel.mInPitLane = 0;
}

// A car in the pit lane standing against a car being served in its box (leaving its own box
// behind that one, or heading for its own past it) waits for that car to be let go; once the
// other car is on its way, standing still counts again.
TEST_F(VehicleRecoveryTest, ACarHeldUpInThePitLaneByACarBeingServedIsNotRemoved)
{
    Vehicle& car = Car().mVehicle;
    Vehicle& served = gSlots[0].mVehicle;
    const Vector3 servedWas = served.mPosition;
    Car().mScore.mFinishStatus = FINISH_RUNNING;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    for (const int32_t state : {PITSTATE_ENTERING, PITSTATE_LEAVING})
    {
        SCOPED_TRACE(state);
        car.mPitModel.mState = state;
        car.mPitModel.mInPitLane = 1;
        served.SetPosition(car.mPosition + Vector3{0.0f, 0.0f, -4.5f}, {});
        served.mPitModel.mState = PITSTATE_SERVICE;
        Run(60.0f);
        gMainQueue.Process();
        EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_RUNNING);
    }
    served.mPitModel.mState = PITSTATE_LEAVING;
    Run(20.0f + kCheck);
    gMainQueue.Process();
    EXPECT_EQ(Car().mScore.mFinishStatus, FINISH_DNF);
    served.mPitModel.mState = PITSTATE_NONE;
    served.SetPosition(servedWas, {});
    car.mPitModel.mState = PITSTATE_NONE;
    car.mPitModel.mInPitLane = 0;
}

// Once the race's time is up (its time run under green, or the chequered flag out) a car
// standing in the pit lane, which holds it in its box from then on, is never removed; one
// standing on the track still is.
TEST_F(VehicleRecoveryTest, OnceTheRacesTimeIsUpACarInThePitLaneIsNotRemoved)
{
    Vehicle& car = Car().mVehicle;
    const float phaseEnd = gSteward.mPhaseEnd;
    gPlrFile.GAMEOPT_vehicle_removal.Set(20.0f);
    const struct
    {
        int32_t phase;
        uint8_t inLane;
        bool removed;
    } cases[] = {{GPHASE_CHECKERED, 1, false}, {GPHASE_GREEN, 1, false}, {GPHASE_CHECKERED, 0, true}};
    for (const auto& c : cases)
    {
        gGameState.mPhase = c.phase;
        gSteward.mPhaseEnd = static_cast<float>(gSimClock.mTime) - 1.0f;
        Car().mScore.mFinishStatus = FINISH_RUNNING;
        car.mStuckTimer = 0.0f;
        car.mStuckPos = car.mPosition;
        car.mPitModel.mInPitLane = c.inLane;
        Run(30.0f);
        gMainQueue.Process();
        EXPECT_EQ(Car().mScore.mFinishStatus, c.removed ? FINISH_DNF : FINISH_RUNNING)
            << c.phase << " in the lane " << int{c.inLane};
    }
    car.mPitModel.mInPitLane = 0;
    gSteward.mPhaseEnd = phaseEnd;
    gGameState.mPhase = GPHASE_GREEN;
}

TEST_F(VehicleRecoveryTest, ResetToTrackOnlyForAStandingCar)
{
    Vehicle& car = Car().mVehicle;
    car.SetPosition({1020.0f, 0.0f, 0.0f}, {});
    car.mVelocity = {0.0f, 0.0f, 2.0f / 2.2369363f};
    car.ResetToTrack();
    EXPECT_EQ(car.mPosition.x, 1020.0f);

    car.mVelocity = {};
    car.ResetToTrack();
    // 1 m inside the edge of the wider side, facing along the path.
    Vector3 reference;
    Vector3 angles;
    car.GetReferencePose(reference, angles);
    const float fromCentre = std::sqrt(reference.x * reference.x + reference.z * reference.z);
    EXPECT_NEAR(fromCentre, 1005.0f, 0.2f);
    EXPECT_NEAR(reference.y, 0.1f, 1e-4f);
}

// The reset stands the car on the surface under its target: on a bank 2 m above the waypoint,
// on one up to 3 m above, but not on a bridge 4 m above.
TEST_F(VehicleRecoveryTest, ResetToTrackStandsTheCarOnTheSurfaceUnderItsTarget)
{
    Vehicle& car = Car().mVehicle;
    for (const float height : {-1.5f, 2.0f, 4.0f})
    {
        SCOPED_TRACE(height);
        test::TrackSurface surface;
        surface.AddGrid(980.0f, -20.0f, 1020.0f, 20.0f, 8, 8, [height](float, float) { return height; });
        surface.Build();
        car.SetPosition({1020.0f, 0.0f, 0.0f}, {});
        car.mVelocity = {};
        car.ResetToTrack();
        Vector3 reference;
        Vector3 angles;
        car.GetReferencePose(reference, angles);
        EXPECT_NEAR(reference.y, (height > 3.0f ? 0.0f : height) + 0.1f, 1e-3f);
        gHTree.Clear();
    }
}

} // namespace
