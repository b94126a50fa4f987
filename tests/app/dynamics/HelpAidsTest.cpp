// The help aids on the sample circuit's start straight (waypoints along +x at z = 0, their
// lateral vector -z): brake help against the path's allowed speed and the track edges ahead,
// the wet-weather speed, steering help's lock limit and its steering toward the path, grip
// help and spin recovery with the places and states where it keeps out.
#include "ControlsCar.h"

#include "app/dynamics/PathGeometry.h"
#include "app/effects/Weather.h"
#include "app/race/Score.h"
#include "app/support/SampleTrackRace.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using qorv::AID_BRAKE_HELP;
using qorv::AID_SPIN_RECOVERY;
using qorv::AID_STEERING_HELP;
using qorv::gAIDatabase;
using qorv::gPlrFile;

constexpr double kDegree = std::numbers::pi / 180.0;

class HelpAids : public test::ControlsCar
{
protected:
    void SetUp() override
    {
        ControlsCar::SetUp();
        test::LoadSampleCircuit();
        mFunction = gPlrFile.DRIVEAIDS_steering_help_function.Get();
        gPlrFile.DRIVEAIDS_steering_help_function.Set(0);
        SetAllowedSpeed(30.0f);
        // Team 8's pit box at (140, -23.5), its garages 5 m apart from x = 135 at z = -25.5.
        mSlot->mGarageIndex = 8;
        mSlot->mGarageSpot = 1;
        mSlot->mScore.mFinishStatus = qorv::FINISH_RUNNING;
        Place(50.0, 0.0, 0.0);
    }

    void TearDown() override
    {
        gPlrFile.DRIVEAIDS_steering_help_function.Set(mFunction);
        qorv::gWeather.SetCurrentConditions(qorv::WeatherConditions{});
        mSlot->mGarageIndex = -1;
        mSlot->mGarageSpot = -1;
        mSlot->mScore.mFinishStatus = qorv::FINISH_RUNNING;
        test::UnloadSampleCircuit();
        ControlsCar::TearDown();
    }

    static void SetAllowedSpeed(float speed)
    {
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
            gAIDatabase.mWaypoints[static_cast<size_t>(i)].mMaxAllowableSpeed = speed;
    }

    // The car's reference point at (x, track height, z), heading yaw degrees off +x (positive
    // toward -z, to the right), rolled by roll degrees; at rest.
    static void Place(double x, double z, double yaw, double roll = 0.0)
    {
        const double position[3] = {x, 0.5 + x * 0.0115, z};
        const double angles[3] = {0.0, -std::numbers::pi / 2 + yaw * kDegree, roll * kDegree};
        Car().Teleport(position, angles);
        Car().mBestWaypoint = Car().mRecoveryWaypoint = nullptr;
        Move(0.0, 0.0);
    }

    // The chassis moving at speed along its own forward axis.
    static void Forward(double speed)
    {
        HD& hd = Car();
        hd.mBody->mVel = hd.mBody->ToWorld({0.0, 0.0, -speed});
    }

    // The wheel lock of the step's steering, radians.
    static double WheelLock()
    {
        const HD& hd = Car();
        return hd.mSteer * hd.mSteeringLockRatio * hd.mMaxSteeringLock;
    }

    int32_t mFunction = 0;
};

TEST_F(HelpAids, BrakeHelpActsWithin3MetresPerSecondOfTheAllowedSpeed)
{
    HD& hd = Car();
    struct Case
    {
        int32_t level;
        double speed;
        float pedal;
        double brake;
        double throttle;
    };
    // Allowed 30 m/s: 26.9 is out of reach; 28.5 asks for half the brake, 30 and above for
    // all. Level 1 goes half-way from the pedal toward the demand and leaves the throttle.
    const Case cases[] = {
        {1, 26.9, 0.0f, 0.0, 1.0}, {1, 28.5, 0.0f, 0.25, 1.0}, {1, 28.5, 0.2f, 0.35, 1.0},
        {1, 28.5, 0.6f, 0.6, 1.0}, {1, 31.0, 0.0f, 0.5, 1.0},  {2, 26.9, 0.0f, 0.0, 1.0},
        {2, 28.5, 0.0f, 0.5, 0.0}, {2, 28.5, 0.6f, 0.6, 0.0},  {2, 31.0, 0.0f, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.speed << " pedal " << c.pedal);
        hd.mAidLevel[AID_BRAKE_HELP] = static_cast<uint8_t>(c.level);
        Drive(0.0f, 1.0f, c.pedal);
        Forward(c.speed);
        ControlsStep();
        EXPECT_NEAR(c.brake, hd.mBrake, 1e-6);
        EXPECT_NEAR(c.throttle, hd.mThrottle, 1e-6);
    }
}

TEST_F(HelpAids, BrakeHelpKeepsTheDiscsBelow500Celsius)
{
    HD& hd = Car();
    hd.mAidLevel[AID_BRAKE_HELP] = 1;
    hd.mWheel[0].mBrakeTemp = 900.0;
    hd.mWheel[1].mBrakeTemp = 500.0;
    ControlsStep();
    EXPECT_DOUBLE_EQ(773.16, hd.mWheel[0].mBrakeTemp);
    EXPECT_DOUBLE_EQ(500.0, hd.mWheel[1].mBrakeTemp);
}

TEST_F(HelpAids, TheLookAheadSlowsACarHeadingForTheEdgeOnly)
{
    HD& hd = Car();
    SetAllowedSpeed(80.0f);
    hd.mAidLevel[AID_BRAKE_HELP] = 2;
    Drive(0.0f, 1.0f, 0.0f);
    // Along the straight nothing is near.
    Forward(35.0);
    ControlsStep();
    EXPECT_DOUBLE_EQ(0.0, hd.mBrake);
    EXPECT_GT(hd.mThrottle, 0.99);
    // Turned 45 degrees toward the edge 7 m to the left: about 9.9 m to it, allowed about
    // 14 + 9.5 + 0.8 x 9.9 = 31.4 m/s.
    Place(50.0, 0.0, 45.0);
    Forward(25.0);
    ControlsStep();
    EXPECT_DOUBLE_EQ(0.0, hd.mBrake);
    EXPECT_NEAR((31.4 - 25.0) / 13.0, hd.mThrottle, 0.02);
    Forward(35.0);
    ControlsStep();
    EXPECT_DOUBLE_EQ(0.0, hd.mThrottle);
    EXPECT_NEAR((35.0 - 31.4) / 13.0, hd.mBrake, 0.02);
}

TEST_F(HelpAids, TheWetSpeedFollowsTheWetGripOnlyWhileItIsPositive)
{
    struct Case
    {
        double wetness;
        double ratio;
        double factor;
    };
    const Case cases[] = {
        {0.0, 0.5, 1.0},                           // dry
        {1.0, 1.0, 1.0},                           // k = 1
        {1.0, 0.64, (0.64 + 0.8) / 2},             // k = 0.64
        {0.5, 0.36, (0.68 + std::sqrt(0.68)) / 2}, // k = 0.68
        {1.0, 0.0, 1.0},                           // k = 0: unchanged
        {1.0, -0.5, 1.0},                          // k < 0: unchanged
    };
    for (const Case& c : cases)
        EXPECT_NEAR(30.0 * c.factor, qorv::WetAllowedSpeed(30.0, c.wetness, c.ratio), 1e-12)
            << c.wetness << " " << c.ratio;

    // On a soaked track with a wet grip ratio of 0.64 the brake help of 30 m/s starts at 18.6.
    HD& hd = Car();
    qorv::WeatherConditions soaked;
    soaked.onPathWetness = soaked.offPathWetness = 1.0f;
    qorv::gWeather.SetCurrentConditions(soaked);
    hd.mWetGripRatio = 0.64;
    hd.mAidLevel[AID_BRAKE_HELP] = 2;
    Forward(30.0 * 0.72 - 1.5);
    ControlsStep();
    EXPECT_NEAR(0.5, hd.mBrake, 1e-3);
}

TEST_F(HelpAids, SteeringHelpLimitsTheLockUnlessItAsksForMoreItself)
{
    HD& hd = Car();
    const double help[2] = {9.5 * kDegree, 6.5 * kDegree};
    for (int32_t level = 1; level <= 2; ++level)
    {
        SCOPED_TRACE(level);
        hd.mAidLevel[AID_STEERING_HELP] = static_cast<uint8_t>(level);
        // On the line, heading along it: full lock to either side gives the help's limit.
        Place(50.0, 0.0, 0.0);
        Drive(1.0f, 0.0f, 0.0f);
        ControlsStep();
        EXPECT_NEAR(help[level - 1], WheelLock(), 1e-6);
        Drive(-1.0f, 0.0f, 0.0f);
        ControlsStep();
        EXPECT_NEAR(-help[level - 1], WheelLock(), 1e-6);
    }
    // Turned 30 degrees to the left of the line, the help asks for more lock to the right:
    // steering right gets it, steering left keeps the limit.
    Place(50.0, 0.0, -30.0);
    Drive(1.0f, 0.0f, 0.0f);
    Forward(5.0);
    ControlsStep();
    EXPECT_GT(WheelLock(), 10.0 * kDegree);
    Drive(-1.0f, 0.0f, 0.0f);
    Forward(5.0);
    ControlsStep();
    EXPECT_NEAR(-6.5 * kDegree, WheelLock(), 1e-6);
}

TEST_F(HelpAids, FullSteeringHelpSteersBackTowardThePath)
{
    HD& hd = Car();
    hd.mAidLevel[AID_STEERING_HELP] = 3;
    Drive(0.0f, 0.0f, 0.0f);
    struct Case
    {
        double z;   // the car's offset: positive z is to its left
        double yaw; // degrees, positive to the right
        double speed;
        int32_t sign; // of the steering
    };
    const Case cases[] = {
        {3.0, 0.0, 10.0, 1},   // left of the line: steer right
        {-3.0, 0.0, 10.0, -1}, // right of it: steer left
        {0.0, -20.0, 10.0, 1},  // pointing left of it: right
        {0.0, -20.0, -3.0, -1}, // the same, reversing: the other way
        {0.0, 0.0, 10.0, 0},   // on it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.z << " " << c.yaw << " " << c.speed);
        Place(50.0, c.z, c.yaw);
        Forward(c.speed);
        ControlsStep();
        if (c.sign == 0)
            EXPECT_NEAR(0.0, hd.mSteer, 0.01);
        else
            EXPECT_GT(hd.mSteer * c.sign, 0.05);
    }
}

TEST_F(HelpAids, OriginalHelpFollowsTheSteeringAtALimitedRate)
{
    HD& hd = Car();
    gPlrFile.DRIVEAIDS_steering_help_function.Set(2);
    hd.mAidLevel[AID_STEERING_HELP] = 1;
    // Pointing 30 degrees right of the line, the help asks for full lock to the left.
    struct Case
    {
        float input;
        double rate; // of the gap a second
    };
    // Steering right, away from the help: 1; steering left short of it: 20; steering left
    // with the help beyond the help's steering: 10.
    const Case cases[] = {{1.0f, 1.0}, {-0.2f, 20.0}, {-1.0f, 10.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        Place(50.0, 0.0, 30.0);
        hd.mHelpSteer = 0.0;
        Drive(c.input, 0.0f, 0.0f);
        Forward(10.0);
        ControlsStep();
        EXPECT_NEAR(c.input * c.rate * hd.mStepTime, hd.mSteer, 1e-9);
        Forward(10.0);
        ControlsStep();
        const double first = c.input * c.rate * hd.mStepTime;
        EXPECT_NEAR(first + (c.input - first) * c.rate * hd.mStepTime, hd.mSteer, 1e-9);
    }
}

TEST_F(HelpAids, GripHelpRaisesTheTyresAtLevels1And2Only)
{
    HD& hd = Car();
    gPlrFile.DRIVEAIDS_steering_help_function.Set(1);
    const qorv::HDWheel& front = hd.mWheel[0];
    const qorv::HDWheel& rear = hd.mWheel[3];
    const double frontBase = front.mDryGripLatBase;
    const double rearBase = rear.mDryGripLongBase;
    const double rolling = rear.mRollingResistanceBase;
    hd.mAidLevel[AID_STEERING_HELP] = 2;
    ControlsStep();
    EXPECT_DOUBLE_EQ(frontBase * 1.0898, front.mDryGripLat);
    EXPECT_DOUBLE_EQ(rearBase * 1.1106, rear.mDryGripLong);
    EXPECT_DOUBLE_EQ(rolling + 1477.0, rear.mRollingResistance);
    hd.mAidLevel[AID_STEERING_HELP] = 1;
    ControlsStep();
    EXPECT_DOUBLE_EQ(frontBase * 1.0399, front.mDryGripLat);
    hd.mAidLevel[AID_STEERING_HELP] = 3;
    ControlsStep();
    EXPECT_DOUBLE_EQ(frontBase, front.mDryGripLat);
    EXPECT_DOUBLE_EQ(rolling, rear.mRollingResistance);
}

TEST_F(HelpAids, SpinRecoveryTurnsAStoppedCarButKeepsOutWhereItShould)
{
    HD& hd = Car();
    struct Case
    {
        const char* what;
        double x, z, yaw, roll, speed;
        int32_t finish;
        int32_t level;
        int32_t torqueSign; // of the torque about the up axis; 0 none
        bool push;
    };
    const Case cases[] = {
        {"turned back", 50.0, 0.0, 150.0, 0.0, 0.0, 0, 1, -1, false},
        {"turned left", 50.0, 0.0, -90.0, 0.0, 0.0, 0, 1, 1, false},
        {"nearly along", 50.0, 0.0, 15.0, 0.0, 0.0, 0, 2, 0, false},
        {"too fast", 50.0, 0.0, 150.0, 0.0, 2.5, 0, 1, 0, false},
        {"on its side", 50.0, 0.0, 150.0, 90.0, 0.0, 0, 1, 0, false},
        {"finished", 50.0, 0.0, 150.0, 0.0, 0.0, 1, 1, 0, false},
        {"retired", 50.0, 0.0, 150.0, 0.0, 0.0, 2, 1, 0, false},
        {"in its garage", 140.0, -27.5 + 2.5, 150.0, 0.0, 0.0, 0, 1, 0, false},
        {"in its pit box", 140.0, -23.3, 150.0, 0.0, 0.0, 0, 1, 0, false},
        // 9 m to the left of the track's centre, 2 m off it, facing the next waypoint 10 m on.
        {"off, facing back, level 2", 50.0, 9.0, 42.0, 0.0, 0.0, 0, 2, 0, true},
        {"off, facing back, level 1", 50.0, 9.0, 42.0, 0.0, 0.0, 0, 1, 0, false},
        {"off, along the track", 50.0, 9.0, 0.0, 0.0, 0.0, 0, 2, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        hd.mAidLevel[AID_SPIN_RECOVERY] = static_cast<uint8_t>(c.level);
        mSlot->mScore.mFinishStatus = c.finish;
        Place(c.x, c.z, c.yaw, c.roll);
        Forward(c.speed);
        ControlsStep();
        const Vector3d up{hd.mBody->mOri(0, 1), hd.mBody->mOri(1, 1), hd.mBody->mOri(2, 1)};
        const double torque = hd.mExternalTorque.Dot(up);
        if (c.torqueSign == 0)
            EXPECT_DOUBLE_EQ(0.0, hd.mExternalTorque.Length());
        else
            EXPECT_NEAR(19000.0 * c.torqueSign, torque, 1.0);
        const Vector3d forward = hd.mBody->ToWorld({0.0, 0.0, -1.0});
        EXPECT_DOUBLE_EQ(c.push ? 2000.0 : 0.0, hd.mExternalForce.Dot(forward));
    }
}

TEST(PathGeometry, AMissingNeighbourOrAZeroDistanceLeavesTheWaypointAlone)
{
    qorv::Waypoint a;
    qorv::Waypoint b;
    a.mPathPoint = {0.0f, 0.0f, 0.0f};
    a.mDir = {1.0f, 0.0f, 0.0f};
    a.mDistToNext = 10.0f;
    b.mPathPoint = {10.0f, 0.0f, 0.0f};
    b.mDir = {1.0f, 0.0f, 0.0f};
    // Past a without a next, and before b without a prev: nothing to blend with.
    EXPECT_EQ(0.0, qorv::PathFractionAt(a, {4.0, 0.0, 0.0}).mFraction);
    EXPECT_EQ(0.0, qorv::PathFractionAt(b, {6.0, 0.0, 0.0}).mFraction);
    a.next = &b;
    b.prev = &a;
    EXPECT_NEAR(0.4, qorv::PathFractionAt(a, {4.0, 0.0, 0.0}).mFraction, 1e-6);
    EXPECT_NEAR(0.4, qorv::PathFractionAt(b, {6.0, 0.0, 0.0}).mFraction, 1e-6);
    EXPECT_EQ(1.0, qorv::PathFractionAt(a, {40.0, 0.0, 0.0}).mFraction);
    // Both on one point.
    a.mDistToNext = 0.0f;
    EXPECT_EQ(0.0, qorv::PathFractionAt(a, {4.0, 0.0, 0.0}).mFraction);
    EXPECT_EQ(0.0, qorv::PathFractionAt(b, {6.0, 0.0, 0.0}).mFraction);
}

TEST(PathGeometry, LineIntersectionInTheHorizontalPlane)
{
    EXPECT_DOUBLE_EQ(5.0, qorv::LineIntersectionXZ({0, 0, 0}, {1, 0, 0}, {5, 3, -2}, {0, 0, 1}));
    EXPECT_DOUBLE_EQ(3.4028235e38, qorv::LineIntersectionXZ({0, 0, 0}, {1, 0, 0}, {5, 0, 1}, {2, 0, 0}));
}

} // namespace
