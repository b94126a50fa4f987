// Speed planning: the track's local frame from the height tree, the braking and acceleration
// passes, the planned times from the start line, and the driving line afterwards.
#include "app/support/AIWText.h"
#include "app/support/TrackSurface.h"

#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/vehicle/VehicleCapability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qorv
{
namespace
{

// A car that corners with 9 m/s^2 up to a top speed, brakes with 10 m/s^2 and accelerates
// with 3 m/s^2 whatever the road.
class TestCar : public VehicleCapability
{
public:
    explicit TestCar(float topSpeed = 80.0f) : mTopSpeed(topSpeed) {}

    float ComputeMaxCornerSpeed(float, const Vector3&, float curvature, float) const override
    {
        const float k = std::fabs(curvature);
        return k > 0.0f ? std::min(mTopSpeed, std::sqrt(9.0f / k)) : mTopSpeed;
    }
    float GetMaxDeceleration(float, float, const Vector3&, float) const override { return mBrake; }
    float GetMaxAcceleration(float, float, const Vector3&, float) const override { return mAccelerate; }

    float mTopSpeed;
    float mBrake = 10.0f;
    float mAccelerate = 3.0f;
};

class AIDatabaseSpeedProfileTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gAIDatabase.Post();
        gHTree.Clear();
    }
    static Waypoint& At(int32_t index) { return *gAIDatabase.GetWaypoint(index); }
};

TEST_F(AIDatabaseSpeedProfileTest, TheLocalFrameOfAFlatCircleHasItsCurvature)
{
    // Waypoints 5 m apart on a circle of 100 m: the curvature is that of the circle.
    test::TrackSurface()
        .AddGrid(-110.0f, -110.0f, 110.0f, 110.0f, 22, 22, [](float, float) { return 0.0f; })
        .Build();
    for (const bool clockwise : {false, true})
    {
        test::LoadAIW(test::WaypointBlocks(test::CircleLoop(126, 100.0f, clockwise)));
        gAIDatabase.ComputeLocalFrame(nullptr);
        for (int32_t i : {0, 40, 125})
        {
            EXPECT_NEAR(At(i).mCurvature, (clockwise ? -1.0f : 1.0f) * 0.01f, 1e-4f) << i;
            EXPECT_NEAR(At(i).mVertCurvature, 0.0f, 1e-6f);
            test::ExpectVector(At(i).mLocalGravity, {0.0f, -9.81f, 0.0f});
        }
    }
}

TEST_F(AIDatabaseSpeedProfileTest, ACrestCurvesUpAndAPointOffTheSurfaceKeepsAFlatStraightFrame)
{
    // The road falls away at 5% each side of x = 0: neighbours 20 m away lie 1 m lower.
    test::TrackSurface()
        .AddGrid(-60.0f, -10.0f, 60.0f, 10.0f, 24, 4, [](float x, float) { return -0.05f * std::fabs(x); })
        .Build(0);
    std::vector<test::AIWWaypoint> chain;
    for (int32_t i = 0; i < 5; ++i)
    {
        test::AIWWaypoint w;
        w.pos = {-20.0f + 20.0f * static_cast<float>(i), 0.0f, 0.1f};
        w.perp = {0.0f, 0.0f, 1.0f};
        w.prev = i > 0 ? i - 1 : -1;
        w.next = i < 4 ? i + 1 : -1;
        chain.push_back(w);
    }
    chain[3].pos.z = 50.0f; // off the surface
    test::LoadAIW(test::WaypointBlocks(chain));
    gAIDatabase.ComputeLocalFrame(&At(1));
    EXPECT_GT(At(1).mVertCurvature, 0.0f);
    EXPECT_NEAR(At(1).mCurvature, 0.0f, 1e-6f);

    gAIDatabase.ComputeLocalFrame(&At(2));
    EXPECT_FLOAT_EQ(At(2).mVertCurvature, 0.0f);
    EXPECT_FLOAT_EQ(At(2).mCurvature, 0.0f);
    test::ExpectVector(At(2).mLocalGravity, {0.0f, -9.81f, 0.0f});
    // Without next's next nothing is measured.
    gAIDatabase.ComputeLocalFrame(&At(4));
    EXPECT_FLOAT_EQ(At(4).mVertCurvature, 0.0f);
}

TEST_F(AIDatabaseSpeedProfileTest, BrakingLowersTheSpeedBeforeACornerAndAccelerationRaisesItAfter)
{
    // 500 m of straight along +x, a left-hand bend of 100 m radius for 200 m, and a straight
    // on; points 5 m apart on flat ground.
    test::TrackSurface()
        .AddGrid(-20.0f, -20.0f, 800.0f, 700.0f, 41, 36, [](float, float) { return 0.0f; })
        .Build();
    std::vector<test::AIWWaypoint> track;
    const auto add = [&track](const Vector3& pos)
    {
        test::AIWWaypoint w;
        w.pos = pos;
        const int32_t i = static_cast<int32_t>(track.size());
        w.prev = i - 1;
        w.next = i + 1;
        track.push_back(w);
    };
    for (int32_t i = 0; i < 100; ++i)
        add({5.0f * static_cast<float>(i), 0.0f, 0.0f});
    const float arc = 2.0f; // radians
    for (int32_t i = 0; i < 40; ++i)
    {
        const float a = arc * static_cast<float>(i) / 40.0f;
        add({500.0f + 100.0f * std::sin(a), 0.0f, 100.0f - 100.0f * std::cos(a)});
    }
    const Vector3 end = {500.0f + 100.0f * std::sin(arc), 0.0f, 100.0f - 100.0f * std::cos(arc)};
    const Vector3 dir = {std::cos(arc), 0.0f, std::sin(arc)};
    for (int32_t i = 0; i < 60; ++i)
        add(end + dir * (5.0f * static_cast<float>(i)));
    track.back().next = -1;
    float lap = 0.0f;
    for (size_t i = 1; i < track.size(); ++i)
    {
        lap += (track[i].pos - track[i - 1].pos).Length();
        track[i].lapDist = lap;
    }
    test::LoadAIW(test::WaypointBlocks(track));
    gAIDatabase.ComputeSpeedProfile(TestCar());

    // In the bend: the corner speed of 30 m/s.
    EXPECT_NEAR(At(120).mMaxAllowableSpeed, 30.0f, 0.5f);
    // Before it the allowed speed climbs back towards the top speed as the bend is further
    // away: about sqrt(30^2 + 2 x 10 x 100) 100 m before it.
    for (int32_t i = 1; i < 100; ++i)
        EXPECT_GE(At(i - 1).mMaxAllowableSpeed + 1e-3f, At(i).mMaxAllowableSpeed) << i;
    EXPECT_NEAR(At(80).mMaxAllowableSpeed, std::sqrt(900.0f + 2000.0f), 1.5f);
    EXPECT_FLOAT_EQ(At(10).mMaxAllowableSpeed, 80.0f);
    // After it the car can only accelerate at 3 m/s^2: about sqrt(30^2 + 2 x 3 x 100) 100 m on.
    EXPECT_FLOAT_EQ(At(170).mMaxAllowableSpeed, 80.0f);
    EXPECT_NEAR(At(160).mPredictedSpeed, std::sqrt(900.0f + 600.0f), 1.5f);
    for (int32_t i = 141; i < 200; ++i)
        EXPECT_GE(At(i).mPredictedSpeed + 1e-3f, At(i - 1).mPredictedSpeed) << i;

    // The planning leaves the driving line and the flat frame of the session.
    for (int32_t i : {50, 120})
    {
        EXPECT_FLOAT_EQ(At(i).mVertCurvature, 0.0f);
        test::ExpectVector(At(i).mLocalGravity, {0.0f, -9.81f, 0.0f});
        test::ExpectVector(At(i).mPathPoint, At(i).mPos);
    }
    EXPECT_NEAR(At(120).mCurvature, 0.01f, 1e-3f);
}

TEST_F(AIDatabaseSpeedProfileTest, ThePlannedLapTimeRunsFromTheFirstWaypointPastTheLine)
{
    // Two waypoints 500 m apart at lap distances 0 and 500, each the other's neighbour, both
    // planned at 50 m/s.
    std::vector<test::AIWWaypoint> pair(2);
    pair[0].pos = {0.0f, 0.0f, 0.0f};
    pair[1].pos = {500.0f, 0.0f, 0.0f};
    pair[1].lapDist = 500.0f;
    pair[0].prev = pair[0].next = 1;
    pair[1].prev = pair[1].next = 0;
    test::LoadAIW(test::WaypointBlocks(pair));
    TestCar car(50.0f);
    car.mBrake = 0.0f;
    car.mAccelerate = 0.0f;
    gAIDatabase.ComputeSpeedProfile(car);

    EXPECT_FLOAT_EQ(At(0).mPredictedSpeed, 50.0f);
    EXPECT_FLOAT_EQ(At(0).mLapTime, 0.0f);
    EXPECT_FLOAT_EQ(At(1).mLapTime, 10.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.mPredictedLapTime, 10.0f);
}

TEST_F(AIDatabaseSpeedProfileTest, TuningMovesTheLineAFewCentimetresOnlyWhereItIsFaster)
{
    test::TrackSurface()
        .AddGrid(-110.0f, -110.0f, 110.0f, 110.0f, 22, 22, [](float, float) { return 0.0f; })
        .Build();
    std::vector<test::AIWWaypoint> loop = test::CircleLoop(126, 100.0f);
    for (test::AIWWaypoint& w : loop)
        w.pathDry = 1.0f;
    test::LoadAIW(test::WaypointBlocks(loop));
    gAIDatabase.TuneRacingLine(TestCar());
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint& w = At(i);
        const float lateral = Vector3::Dot(w.mPathPoint - w.mPos, w.mPerp);
        EXPECT_NEAR(lateral, 1.0f, 0.0451f) << i;
        EXPECT_FLOAT_EQ(w.mPathLatDry, 1.0f);
    }
    // A car indifferent to the curve keeps the line where it is.
    TestCar straight;
    straight.mTopSpeed = 20.0f;
    gAIDatabase.TuneRacingLine(straight);
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        EXPECT_NEAR(Vector3::Dot(At(i).mPathPoint - At(i).mPos, At(i).mPerp), 1.0f, 1e-5f) << i;
}

} // namespace
} // namespace qorv
