/*
 * Exercises a car's state as it passes between the simple model, the detailed model behind the
 * player's car and a saved snapshot. The tests work on slot 0 and the global detailed model: they
 * set values on one side, change control or synchronise, and read the other side. Whether a change
 * of control carries state across depends on the game state, the previous control and the flag
 * passed to SetControl, so the order of those calls matters throughout. Smaller tests cover
 * placing, mass, the pit limiter, grip, punctures and collision response. Since slots, game state
 * and detailed model are shared globals, the fixture puts them back after each test.
 */
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/dynamics/HDVehicle.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Rotation.h"
#include "support/BoxProbe.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qorv;

namespace
{

// The player's car in slot 0 with wheels, a reference offset and a pose.
class VehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The detailed model is cleared too, so that a zero read from it later means nothing was
        // handed over.
        gDynMan.SetPlayerSlot(0);
        gHDVehicle.Clear();
        Vehicle& car = Car();
        const float x[W_MAX] = {0.8f, -0.8f, 0.8f, -0.8f};
        const float z[W_MAX] = {-1.3f, -1.3f, 1.4f, 1.4f};
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            // Positive x is left and negative z is forward: the front axle lies 1.3 m ahead of the
            // origin, the rear axle 1.4 m behind.
            car.mWheel[w].mLocalPos = {x[w], 0.05f, z[w]};
            car.mWheel[w].mRadius = 0.32f;
        }
        // The same z as the front axle, which puts the reference point below it.
        car.mGraphics.mReferenceOffsetZ = -1.3f;
        car.mAngles = {0.02f, 1.1f, -0.03f};
        car.mPosition = {100.0f, 2.0f, -50.0f};
        // The angles and the matrix describe the same rotation and are stored separately, so a
        // test that changes one must change the other.
        car.mOrientation = EulerToMatrix(car.mAngles);
    }
    void TearDown() override
    {
        // Leaves the running session before control is taken away, so that this change of control
        // hands nothing over.
        gGameState.SetState(GSTATE_SETUP);
        Vehicle& car = Car();
        car.SetControl(CONTROL_NONE, false);
        for (VehicleWheel& wheel : car.mWheel)
            wheel = VehicleWheel{};
        car.mGraphics = VehGraphics{};
        // The fresh VehGraphics has lost its owner, which must be set again for the tests that
        // follow.
        car.mGraphics.SetOwner(&gSlots[0]);
        car.mPitModel.mState = 0;
        car.mHasSpeedLimiter = 0;
        car.mVelocity = {};
        car.mFuel = 0.0f;
        car.mWeightPenalty = 0.0f;
        gHDVehicle.Clear();
    }
    static Vehicle& Car() { return gSlots[0].mVehicle; }

    test::RaceField mField{2};
};

// GetReferencePose and PlaceAt must be exact inverses, or a car would creep each time it is put
// back where it stands.
TEST_F(VehicleTest, PlacingAtTheReferencePoseMovesNothing)
{
    Vehicle& car = Car();
    // A copy, since PlaceAt overwrites the car's position.
    const Vector3 position = car.mPosition;
    Vector3 refPos;
    Vector3 refAngles;
    car.GetReferencePose(refPos, refAngles);
    car.PlaceAt(refPos, refAngles);
    test::ExpectNear(car.mPosition, position);
    test::ExpectNear(car.mAngles, {0.02f, 1.1f, -0.03f});
    // The reference point lies on the ground below the front axle.
    test::ExpectNear(WorldToLocal(car.mOrientation, car.mPosition, refPos), {0.0f, 0.05f - 0.32f, -1.3f});
}

// Covers the way from the computer driver to the player;
// HandBackTakesTheStarterAndTyresWhateverTheFlag covers the way back.
TEST_F(VehicleTest, HandOverToTheDetailedModelMovesThePoseSpeedFuelTyresAndLimiter)
{
    Vehicle& car = Car();
    // Control goes to the computer first, so the later call is a real change of control with a
    // previous owner.
    car.SetControl(CONTROL_AI, false);
    car.mVelocity = {3.0f, 0.0f, -20.0f};
    car.mFuel = 42.0f;
    car.mWheel[W_RL].mWear = 0.8f;
    car.mWheel[W_FR].mFlat = 1;
    car.mPitModel.mState = 3;
    car.mHasSpeedLimiter = 1;
    // The hand-over happens only in the running session, so the state must be set before control
    // changes.
    gGameState.SetState(GSTATE_DYN);
    // The detailed model serves the player's slot.
    gHDVehicle.mSlot = &gSlots[0];
    car.SetControl(CONTROL_PLAYER, true);

    EXPECT_EQ(car.GetControl(), CONTROL_PLAYER);
    EXPECT_DOUBLE_EQ(gHDVehicle.mPosition[0], car.mPosition.x);
    EXPECT_DOUBLE_EQ(gHDVehicle.mAngles[1], car.mAngles.y);
    EXPECT_DOUBLE_EQ(gHDVehicle.mVelocity[2], -20.0);
    EXPECT_DOUBLE_EQ(gHDVehicle.mFuel, 42.0);
    EXPECT_NEAR(gHDVehicle.GetTireWear(W_RL), 0.8, 1e-6);
    EXPECT_TRUE(gHDVehicle.GetWheel(W_FR).mPunctured);
    EXPECT_FALSE(gHDVehicle.GetWheel(W_FL).mPunctured);
    // The detailed model takes over the limiter as it stood: a computer car in pit state 3 with a
    // limiter fitted has it on.
    EXPECT_TRUE(gHDVehicle.mPitLimiter);
}

// The same change of control with the same flag, but without GSTATE_DYN: the control changes and
// the fuel stays behind.
TEST_F(VehicleTest, NoHandOverOutsideTheRunningSession)
{
    Vehicle& car = Car();
    car.SetControl(CONTROL_AI, false);
    car.mFuel = 42.0f;
    car.SetControl(CONTROL_PLAYER, true);
    EXPECT_EQ(car.GetControl(), CONTROL_PLAYER);
    // Still the zero from Clear in SetUp, not the car's 42.
    EXPECT_EQ(gHDVehicle.mFuel, 0.0);
}

// Taking the car back copies the starter timer, wear and punctures even with the flag false and no
// running session.
TEST_F(VehicleTest, HandBackTakesTheStarterAndTyresWhateverTheFlag)
{
    Vehicle& car = Car();
    // The player must hold the car before the detailed values are set, as the copy back is made
    // when the player's control ends.
    car.SetControl(CONTROL_PLAYER, false);
    gHDVehicle.mCrankTimer = 1.5;
    gHDVehicle.SetTireWear(W_FL, 0.75);
    gHDVehicle.GetWheel(W_RR).Puncture(0);
    // A known rate shows that the puncture is applied to the simple wheel as well: 100 * 0.28 =
    // 28.
    car.mWheel[W_RR].mSpringRate = 100.0f;
    gSlots[0].mDriver.mWantedBranch = 1;
    Waypoint waypoint;
    // Points at a local waypoint; the hand-back has to clear it, or the driver would keep a
    // pointer past the end of this test.
    gSlots[0].mDriver.mLookAhead[0] = &waypoint;
    // Preset to 0 so that the 1 expected below must come from the take-over.
    gSlots[0].mDriver.mPathChanged = 0;
    car.SetControl(CONTROL_AI, false);
    EXPECT_FLOAT_EQ(car.mStarterTimer, 1.5f);
    EXPECT_FLOAT_EQ(car.mWheel[W_FL].mWear, 0.75f);
    EXPECT_EQ(car.mWheel[W_RR].mFlat, 1);
    EXPECT_FLOAT_EQ(car.mWheel[W_RR].mSpringRate, 28.0f);
    EXPECT_EQ(gSlots[0].mDriver.mWantedBranch, 0);
    EXPECT_EQ(gSlots[0].mDriver.CurrentWaypoint(), nullptr);
    EXPECT_EQ(gSlots[0].mDriver.mPathChanged, 1);
}

TEST_F(VehicleTest, TheAITakingOverTheRunningCarDrivesItOn)
{
    // The player's car handed to the computer as it takes the flag: its driver never waited
    // for a start, and is released unless it is out of the race.
    Vehicle& car = Car();
    Driver& driver = gSlots[0].mDriver;
    for (const uint8_t outOfRace : {0, 1})
    {
        // The player gets the car outside the running session, so that the step to the computer
        // driver is the only change made under GSTATE_DYN.
        gGameState.SetState(GSTATE_SETUP);
        car.SetControl(CONTROL_PLAYER, false);
        driver.mDrivingReleased = 0;
        driver.mOutOfRace = outOfRace;
        gGameState.SetState(GSTATE_DYN);
        car.SetControl(CONTROL_AI, false);
        EXPECT_EQ(driver.mDrivingReleased, outOfRace == 0 ? 1 : 0) << int{outOfRace};
    }
    // The last round leaves the driver out of the race, and the driver lives in a global slot, so
    // both flags are cleared.
    driver.ClearOutOfRace();
    driver.mDrivingReleased = 0;
}

// A ghost has no detailed model behind it, so even in the running session and with the flag set
// there is nothing to take over.
TEST_F(VehicleTest, AGhostHandedToTheAIOnlyResetsTheDriver)
{
    Vehicle& car = Car();
    car.SetControl(CONTROL_TIMETRIAL, false);
    // Steering and branch are set to values other than zero to tell the two steps apart: the
    // driver's reset clears the first, the take-over would clear the second.
    gSlots[0].mDriver.mSteering = 0.7f;
    gSlots[0].mDriver.mBranch = 1;
    gGameState.SetState(GSTATE_DYN);
    car.SetControl(CONTROL_AI, true);
    EXPECT_EQ(gSlots[0].mDriver.mSteering, 0.0f);
    // The AI take-over steps did not run: the branch stays.
    EXPECT_EQ(gSlots[0].mDriver.mBranch, 1);
    // The branch was left at 1 and the driver is shared, so it is put back by hand.
    gSlots[0].mDriver.mBranch = 0;
}

TEST_F(VehicleTest, WeightPenaltyAndFuel)
{
    Vehicle& car = Car();
    car.mBaseMass = 1100.0f;
    car.mFuel = 50.0f;
    car.SetWeightPenalty(0.0f);
    // A penalty of zero is stored as 0.1, and that tenth is part of the mass.
    EXPECT_FLOAT_EQ(car.mWeightPenalty, 0.1f);
    // Each unit of fuel weighs 0.74, so 50 units add 37: 1100 + 37 + 0.1 = 1137.1.
    EXPECT_FLOAT_EQ(car.mMass, 1100.0f + 0.74f * 50.0f + 0.1f);
    car.SetWeightPenalty(30.0f);
    EXPECT_FLOAT_EQ(car.mMass, 1100.0f + 37.0f + 30.0f);
    // The mass follows the fuel only at the next wear tick or detailed-model sync.
    car.SetFuel(10.0f);
    // Setting the fuel changes just the amount. The mass still counts the old 50 units, so code
    // that needs the new mass at once must not rely on SetFuel.
    EXPECT_FLOAT_EQ(car.mFuel, 10.0f);
    EXPECT_FLOAT_EQ(car.mMass, 1100.0f + 37.0f + 30.0f);

    test::BoxProbe probe;
    car.SetWeightPenalty(-5.0f);
    car.SetFuel(car.mFuelCapacity + 1.0f);
    // A negative penalty and fuel above the capacity each raise one message box, which the probe
    // counts.
    EXPECT_EQ(probe.Count(), 2u);
}

// The source of the answer depends on the control: the detailed model for the player, the recorded
// flag for a replay or ghost, and the pit state with a fitted limiter for computer and remote
// cars.
TEST_F(VehicleTest, PitLimiterByControl)
{
    struct Case
    {
        const char* name;
        int32_t control;
        int32_t pitState;
        float speed;
        bool farFromGarage;
        uint8_t hasLimiter;
        uint8_t detailedLimiter;
        uint8_t recorded;
        bool expected;
    };
    // In the first four rows the sources that should be ignored hold the opposite value, so
    // reading the wrong one fails the row.
    const Case cases[] = {
        {"player's limiter on", CONTROL_PLAYER, 0, 0.0f, true, 0, 1, 0, true},
        {"player's limiter off", CONTROL_PLAYER, 3, 0.0f, true, 1, 0, 1, false},
        {"replay records it", CONTROL_PLAYBACK, 0, 0.0f, true, 0, 0, 1, true},
        {"ghost without it", CONTROL_TIMETRIAL, 3, 0.0f, true, 1, 1, 0, false},
        {"AI in the pit procedure", CONTROL_AI, 3, 15.0f, true, 1, 0, 0, true},
        {"AI without a limiter", CONTROL_AI, 4, 15.0f, true, 0, 0, 0, false},
        {"AI outside the pit procedure", CONTROL_AI, 1, 15.0f, true, 1, 0, 0, false},
        {"AI standing in its garage", CONTROL_AI, 2, 0.5f, false, 1, 0, 0, false},
        {"AI moving in its garage", CONTROL_AI, 2, 5.0f, false, 1, 0, 0, true},
        {"remote in the pit procedure", CONTROL_REMOTE, 2, 5.0f, true, 1, 0, 0, true},
    };
    Vehicle& car = Car();
    for (const Case& c : cases)
    {
        // Control changes before the values are set, so that nothing SetControl does can overwrite
        // a row's inputs.
        car.SetControl(c.control, false);
        car.mPitModel.mState = c.pitState;
        car.mVelocity = {0.0f, 0.0f, -c.speed};
        // The garage spot is the origin until race control assigns garages.
        Vector3 refPos;
        Vector3 angles;
        // Reads the pose just for its angles, so that PlaceAt moves the car without turning it.
        car.GetReferencePose(refPos, angles);
        // (0.5, 0.5) is about 0.7 m from the garage spot at the origin and counts as in the
        // garage; 100 m does not. There the speed decides: off at 0.5 m/s, on at 5 m/s.
        car.PlaceAt(c.farFromGarage ? Vector3{100.0f, 0.0f, 0.0f} : Vector3{0.5f, 0.0f, 0.5f}, angles);
        car.mHasSpeedLimiter = c.hasLimiter;
        gHDVehicle.mPitLimiter = c.detailedLimiter;
        car.mGraphics.mRecordedPitLimiter = c.recorded;
        EXPECT_EQ(car.IsPitLimiterOn(), c.expected) << c.name;
    }
}

// Needs no car, hence no fixture. Values that are not a known session, such as 10 and -1, must
// give the neutral factor 1 and not read outside a table.
TEST(VehicleGripTest, SessionGripFactors)
{
    const struct
    {
        int32_t session;
        float factor;
    } cases[] = {
        {GSESS_TESTDAY, 1.01f},
        {GSESS_PRACTICE1, 0.99f},
        {GSESS_PRACTICE2, 1.0f},
        {GSESS_QUALIFY, 1.01f},
        {GSESS_QUALIFY2, 1.0f},
        {GSESS_WARMUP, 1.005f},
        {GSESS_RACE1, 1.01f},
        {GSESS_REPAIR, 1.01f},
        {GSESS_RACE2, 1.01f},
        {GSESS_OVERALLRESULT, 1.01f},
        {GSESS_LOADING, 1.0f},
        {10, 1.0f},
        {-1, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SessionGripFactor(c.session), c.factor) << c.session;
}

// The second call must change nothing. Applied twice, the spring rate would fall to 7.84, the
// damping rise to 160 and the grip drop to 0.09.
TEST_F(VehicleTest, APunctureStrikesOnce)
{
    VehicleWheel& wheel = Car().mWheel[W_FL];
    wheel.mSpringRate = 100.0f;
    wheel.mDamping = 10.0f;
    wheel.mGrip = wheel.mDryGrip = wheel.mWetGrip = 1.0f;
    wheel.ApplyPuncture();
    wheel.ApplyPuncture();
    EXPECT_FLOAT_EQ(wheel.mSpringRate, 28.0f);
    EXPECT_FLOAT_EQ(wheel.mDamping, 40.0f);
    EXPECT_FLOAT_EQ(wheel.mGrip, 0.3f);
    EXPECT_FLOAT_EQ(wheel.mWetGrip, 0.3f);
}

// Checks the speed of a point along a push and the inverse mass it offers there, with numbers that
// can be followed by hand.
TEST_F(VehicleTest, PointResponseOfAStraightImpulse)
{
    Vehicle& car = Car();
    car.SetControl(CONTROL_AI, false);
    car.mAngles = {};
    // Without rotation the local and world axes agree, so the local velocity can be read as a
    // world velocity.
    car.mOrientation = Matrix3{};
    car.mPosition = {};
    car.mLocalVelocity = {0.0f, 0.0f, -10.0f};
    car.mAngularVelocity = {0.0f, 1.0f, 0.0f};
    car.mInvMass = 0.001f;
    car.mInvInertia[0] = car.mInvInertia[1] = car.mInvInertia[2] = 0.002f;
    float normalSpeed = 0.0f;
    float invEffMass = 0.0f;
    Vector3 tangential;
    // A point 2 m ahead of the centre, pushed sideways: the turn adds -2 m/s along x.
    car.GetPointResponse({0.0f, 0.0f, -2.0f}, {1.0f, 0.0f, 0.0f}, normalSpeed, invEffMass, &tangential);
    EXPECT_FLOAT_EQ(normalSpeed, -2.0f);
    // The push acts 2 m from the centre, so the turning part is 2 * 2 * 0.002 = 0.008, and with
    // the inverse mass of 0.001 the sum is 0.009.
    EXPECT_FLOAT_EQ(invEffMass, 0.001f + 4.0f * 0.002f);
    // The point moves at (-2, 0, -10); taking away the part along the push leaves the 10 m/s
    // forward.
    test::ExpectNear(tangential, {0.0f, 0.0f, -10.0f});
}

// The detailed car's wheels travel with its body as the simple model's do, in the body frame:
// the computer driver reads the axles' courses from them to catch a sliding rear.
TEST_F(VehicleTest, TheDetailedCarsWheelsTravelWithItsSlide)
{
    Vehicle& car = Car();
    car.SetControl(CONTROL_PLAYER, false);
    HDVehicle& hd = gHDVehicle;
    hd.mFuel = 20.0;
    hd.mEngineLife = 1000.0;
    const Matrix3 orientation = EulerToMatrix({0.02f, 1.1f, -0.03f});
    for (int32_t i = 0; i < 9; ++i)
        hd.mOrientation[i] = orientation.m[i];
    // 30 m/s forward, sliding 6 m/s to the right and turning left at 0.4 rad/s.
    const float forward = -30.0f;
    const float sideways = 6.0f;
    const float yawRate = 0.4f;
    // The detailed model holds its velocities in world axes, so the slide and the turn are rotated
    // out of the body frame first. The synchronisation has to turn them back.
    const Vector3 velocity = Matrix3Transform(orientation, {sideways, 0.0f, forward});
    const Vector3 turn = Matrix3Transform(orientation, {0.0f, yawRate, 0.0f});
    for (int32_t i = 0; i < 3; ++i)
    {
        hd.mVelocity[i] = (&velocity.x)[i];
        hd.mAngularVelocity[i] = (&turn.x)[i];
    }
    car.SyncFromDetailedModel();
    // Each axle's sideways speed is the slide and the turn about its distance from the centre
    // (the front 1.3 m ahead, the rear 1.4 m behind); each side's forward speed differs by the
    // turn across its 0.8 m.
    EXPECT_NEAR(AxleCourse(car, W_FL, W_FR), std::atan((sideways - 1.3f * yawRate) / forward), 1e-4f);
    // Sideways the rear moves at 6 + 1.4 * 0.4 = 6.56 m/s and the front at 6 - 1.3 * 0.4 = 5.48,
    // so their courses are about -0.215 and -0.181 rad.
    EXPECT_NEAR(AxleCourse(car, W_RL, W_RR), std::atan((sideways + 1.4f * yawRate) / forward), 1e-4f);
    // The turn adds -0.4 * x to the forward speed: -30.32 m/s for the left wheels and -29.68 for
    // the right.
    const float x[W_MAX] = {0.8f, -0.8f, 0.8f, -0.8f};
    for (int32_t w = 0; w < W_MAX; ++w)
        EXPECT_NEAR(car.mWheel[w].mPointVelocity.z, forward - yawRate * x[w], 1e-3f) << w;
}

// A copy of the detailed model whose angles wait for the model's next step gives, once settled
// or once the car is handed to its computer driver, the angles of the copy made at once, to the
// bit.
TEST_F(VehicleTest, ACopyOfTheDetailedModelSettledLaterIsTheCopyMadeAtOnce)
{
    Vehicle& car = Car();
    HDVehicle& hd = gHDVehicle;
    hd.mFuel = 20.0;
    hd.mEngineLife = 1000.0;
    const Matrix3 orientation = EulerToMatrix({0.3f, -2.5f, 0.1f});
    for (int32_t i = 0; i < 9; ++i)
        hd.mOrientation[i] = orientation.m[i];
    car.SetControl(CONTROL_PLAYER, false);
    // Without an argument the angles are worked out at once; this copy is the reference for both
    // deferred ones.
    car.SyncFromDetailedModel();
    const Vector3 atOnce = car.mAngles;
    // Guards the test itself: with angles near zero, a copy that was never settled could look
    // right.
    ASSERT_GT(std::fabs(atOnce.y), 0.5f);
    struct Case
    {
        const char* name;
        void (*settle)(Vehicle& car);
    };
    const Case cases[] = {
        {"settled", [](Vehicle& c) { c.SettleDetailedSync(); }},
        {"handed to the computer", [](Vehicle& c) { c.SetControl(CONTROL_AI, false); }},
    };
    for (const Case& c : cases)
    {
        // The second case leaves the car with the computer, so each round gives it back to the
        // player before synchronising.
        car.SetControl(CONTROL_PLAYER, false);
        // Values the matrix cannot yield, so angles that were never settled show up in the
        // comparison.
        car.mAngles = {9.0f, 9.0f, 9.0f};
        car.SyncFromDetailedModel(true);
        c.settle(car);
        // Compares bytes, not values within a tolerance: settling late must run the same
        // calculation on the same input.
        EXPECT_EQ(std::memcmp(&car.mAngles, &atOnce, sizeof atOnce), 0) << c.name;
    }
}

// Goes through the byte form and not just the structure, so a field missing from Write or Read is
// noticed too.
TEST_F(VehicleTest, SnapshotKeepsTheCarsStateThroughItsBytes)
{
    Vehicle& car = Car();
    car.SetControl(CONTROL_AI, false);
    car.mFuel = 33.5f;
    car.mFailureTimer[2] = 120.0f;
    car.mWheel[W_RR].mWear = 0.9f;
    car.mWheel[W_RR].mFlat = 1;
    car.mVelocity = {1.0f, 0.0f, -30.0f};
    car.mLimiterCutTimer = 0.02f;
    VehicleSnapshot saved;
    car.SaveState(saved);
    uint8_t bytes[VehicleSnapshot::kSize] = {};
    saved.Write(bytes);

    // Wipes what was saved, so that the values checked below can come only from the snapshot.
    car.mFuel = 0.0f;
    car.mFailureTimer[2] = -1.0f;
    car.mWheel[W_RR] = VehicleWheel{};
    car.mPosition = {};
    car.mVelocity = {};
    car.mLimiterCutTimer = 0.0f;
    VehicleSnapshot loaded;
    loaded.Read(bytes);
    car.RestoreState(loaded);
    EXPECT_FLOAT_EQ(car.mFuel, 33.5f);
    EXPECT_FLOAT_EQ(car.mFailureTimer[2], 120.0f);
    EXPECT_FLOAT_EQ(car.mWheel[W_RR].mWear, 0.9f);
    EXPECT_EQ(car.mWheel[W_RR].mFlat, 1);
    // The pose from SetUp, which was saved along with the values set here.
    test::ExpectNear(car.mPosition, {100.0f, 2.0f, -50.0f}, 1e-3f);
    test::ExpectNear(car.mVelocity, {1.0f, 0.0f, -30.0f});
    EXPECT_TRUE(car.mAngularVelocity.IsZero());
    EXPECT_FLOAT_EQ(car.mLimiterCutTimer, 0.02f);
    // Fuel first, then the damage record: the failure state follows 4 + 748 bytes in.
    EXPECT_EQ(bytes[0], 0x00);
    // 33.5 is 0x42060000 as a float, stored with the low byte first: 00 00 06 42.
    EXPECT_EQ(bytes[3], 0x42);
}

} // namespace
