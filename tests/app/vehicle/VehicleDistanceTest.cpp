#include "app/support/AIWText.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/TrafficList.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/CheckpointCrossing.h"
#include "app/vehicle/Vehicle.h"

#include <gtest/gtest.h>

using namespace qorv;

namespace
{

// Three waypoints of a 4,000 m lap around its start line at the origin, driven towards -z.
class VehicleDistanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mBefore.mPos = {0.0f, 0.0f, 10.0f};
        mBefore.mLapDist = 3990.0f;
        mBefore.mScoreIndex = 2;
        mLine.mPos = {0.0f, 0.0f, 0.0f};
        mLine.mLapDist = 0.0f;
        mLine.mScoreIndex = 0;
        mAfter.mPos = {0.0f, 0.0f, -10.0f};
        mAfter.mLapDist = 10.0f;
        mAfter.mScoreIndex = 0;
        mBefore.next = &mLine;
        mLine.prev = &mBefore;
        mLine.next = &mAfter;
        mSavedLength = gAIDatabase.mLapLength;
        gAIDatabase.mLapLength = 4000.0f;
        // The sweep moves only a car whose line crossings count.
        gGameState.mPhase = GPHASE_GREEN;
    }
    void TearDown() override
    {
        gAIDatabase.mLapLength = mSavedLength;
        Car().mVehicle.mBestWaypoint = nullptr;
        Car().mScore.mSector = 2;
    }
    static Slot& Car() { return gSlots[1]; }
    // Puts the car at z on the lap with the line's waypoint as its best.
    Vehicle& At(float z)
    {
        Vehicle& car = Car().mVehicle;
        car.mPosition = {0.5f, 0.0f, z};
        car.mBestWaypoint = &mLine;
        car.mBestWaypointPos = car.mPosition;
        return car;
    }

    test::RaceField mField{2};
    Waypoint mBefore;
    Waypoint mLine;
    Waypoint mAfter;
    float mSavedLength = 0.0f;
};

TEST_F(VehicleDistanceTest, TrackDistancesAcrossTheStartLine)
{
    struct Case
    {
        float z;
        int32_t lapZone;
        float distance;
        float forLap;
    };
    const Case cases[] = {
        {3.0f, 2, 3997.0f, 3997.0f},
        {-3.0f, 0, 3.0f, 3.0f},
        {-3.0f, 2, 3.0f, 4003.0f},
        {0.0f, 1, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Car().mScore.mSector = c.lapZone;
        EXPECT_FLOAT_EQ(At(c.z).GetTrackDistance(), c.distance) << c.z << " " << c.lapZone;
        EXPECT_FLOAT_EQ(At(c.z).GetTrackDistanceForLap(), c.forLap) << c.z << " " << c.lapZone;
    }
    // Once the lap stands past the line, waypoints before it count one lap back.
    Car().mScore.mSector = 0;
    At(3.0f).mBestWaypoint = &mBefore;
    EXPECT_FLOAT_EQ(Car().mVehicle.GetTrackDistanceForLap(), -3.0f);
}

// The running order's distance stays within the lap: a car whose lap has begun, still a few
// metres short of the line beside the line's waypoint, stands at the lap's start with the
// cars beside the waypoints before the line. Measured short of 0 it ranked behind them, and
// the leader of a standing start showed last until the field had crossed the line.
TEST_F(VehicleDistanceTest, TheRunningOrdersDistanceStaysWithinTheLap)
{
    struct Case
    {
        float z;
        int32_t lapZone;
        Waypoint* best;
        float distance;
    };
    const Case cases[] = {
        {3.0f, 0, &mLine, 0.0f},
        {3.0f, 0, &mBefore, 0.0f},
        {-3.0f, 0, &mLine, 3.0f},
        {-3.0f, 2, &mLine, 4000.0f},
        {3.0f, 2, &mBefore, 3997.0f},
    };
    for (const Case& c : cases)
    {
        Car().mScore.mSector = c.lapZone;
        At(c.z).mBestWaypoint = c.best;
        EXPECT_FLOAT_EQ(Car().mVehicle.GetDistanceForPlaces(), c.distance) << c.z << " " << c.lapZone;
    }
}

TEST_F(VehicleDistanceTest, NeighboursInOnePlaceGiveTheWaypointsOwnDistance)
{
    mAfter.mPos = mBefore.mPos;
    mLine.mLapDist = 12.0f;
    EXPECT_EQ(At(-5.0f).GetTrackDistance(), 12.0f);
}

// Within one opening of the tick's traffic list a car's distance is kept for its place (bit for
// bit) and its waypoint: the waypoint's lap distance changed meanwhile (which no tick does) shows
// only once the car moved, took another waypoint or the list opened again; outside the drivers'
// updates every ask measures.
TEST_F(VehicleDistanceTest, ADistanceIsKeptForItsPlaceWaypointAndTick)
{
    Vehicle& car = At(-3.0f);
    gTrafficList.Open();
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 3.0f);
    mLine.mLapDist = 100.0f;
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 3.0f) << "the same place";
    car.mPosition.z = -3.125f;
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 103.125f) << "moved";
    mLine.mLapDist = 200.0f;
    car.mBestWaypoint = &mAfter;
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 10.0f) << "another waypoint";
    car.mBestWaypoint = &mLine;
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 203.125f) << "the first waypoint again";
    mLine.mLapDist = 300.0f;
    gTrafficList.Close();
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 303.125f) << "outside the drivers' updates";
    mLine.mLapDist = 400.0f;
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 403.125f) << "outside the drivers' updates again";
    gTrafficList.Open();
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 403.125f);
    mLine.mLapDist = 500.0f;
    gTrafficList.Close();
    gTrafficList.Open();
    EXPECT_FLOAT_EQ(car.GetTrackDistance(), 503.125f) << "the next opening";
    gTrafficList.Close();
}

TEST_F(VehicleDistanceTest, ATrackWithoutWaypointsGivesZero)
{
    const int32_t count = gAIDatabase.mNumWaypoints;
    gAIDatabase.mNumWaypoints = 0;
    Vehicle& car = At(3.0f);
    car.mBestWaypoint = nullptr;
    car.mPosition = {500.0f, 0.0f, 500.0f};
    EXPECT_EQ(car.GetTrackDistance(), 0.0f);
    EXPECT_EQ(car.GetTrackDistanceForLap(), 0.0f);
    EXPECT_EQ(car.GetPreciseTrackDistance(), 0.0f);
    gAIDatabase.mNumWaypoints = count;
}

TEST_F(VehicleDistanceTest, ThePreciseDistanceFollowsThePlannedTimes)
{
    mBefore.mLapTime = 99.0f;
    mLine.mLapTime = 0.0f;
    mAfter.mLapTime = 1.0f;
    const float saved = gAIDatabase.mPredictedLapTime;
    gAIDatabase.mPredictedLapTime = 100.0f;
    struct Case
    {
        float z;
        int32_t lapZone;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0, 0.0f},    // on the best waypoint
        {-5.0f, 0, 0.5f},   // half way to the next
        {5.0f, 0, -0.5f},   // half way back, the zone-2 waypoint one lap back
        {5.0f, 2, 99.5f},   // the same spot before the line
        {-5.0f, 2, 100.5f}, // past the line while the lap still stands before it
        {20.0f, 0, -1.0f},  // behind the previous waypoint
        {-20.0f, 0, 1.0f},  // beyond the next
    };
    for (const Case& c : cases)
    {
        Car().mScore.mSector = c.lapZone;
        EXPECT_FLOAT_EQ(At(c.z).GetPreciseTrackDistance(), c.expected) << c.z << " " << c.lapZone;
    }
    gAIDatabase.mPredictedLapTime = saved;
}

TEST_F(VehicleDistanceTest, TheLineCrossingIsPutBackByAtMostOneUpdate)
{
    CheckpointCrossing line;
    line.mNormal = {0.0f, 0.0f, -1.0f};
    line.mSourceID = 4;
    struct Case
    {
        Vector3 velocity;
        float z;
        float back;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, -10.0f}, -0.4f, 0.025f}, // crossed 40 ms ago
        {{0.0f, 0.0f, -10.0f}, -0.1f, 0.01f},  // crossed 10 ms ago
        {{0.0f, 0.0f, -10.0f}, 0.2f, 0.0f},    // not yet across
        {{10.0f, 0.0f, 0.0f}, -0.4f, 0.0f},    // moving along the line
    };
    for (const Case& c : cases)
    {
        Vehicle& car = At(c.z);
        car.mSourcePoint[4] = {};
        car.mUpdateTime = 50.0f;
        car.mLocalVelocity = c.velocity;
        car.mAngularVelocity = {};
        EXPECT_NEAR(car.GetLineCrossingTime(line), 50.0f - c.back, 1e-5f) << c.z;
    }
}

TEST_F(VehicleDistanceTest, HeadingCosineByDirectionOfTravel)
{
    Vehicle& car = At(0.0f);
    const struct
    {
        Vector3 velocity;
        float cosine;
    } cases[] = {
        {{0.0f, 0.0f, -5.0f}, 1.0f}, {{0.0f, 0.0f, 5.0f}, -1.0f}, {{5.0f, 0.0f, 0.0f}, 0.0f}, {{}, 0.0f}};
    for (const auto& c : cases)
    {
        car.mVelocity = c.velocity;
        EXPECT_FLOAT_EQ(car.GetHeadingCosine(), c.cosine);
    }
    car.mVelocity = {};
}

TEST_F(VehicleDistanceTest, ACarAtItsGarageSpotIsNotSwept)
{
    Vehicle& car = At(0.0f);
    Vector3 reference;
    Vector3 angles;
    Vector3 garage;
    Vector3 garageAngles;
    gSteward.GetGaragePosition(Car(), garage, garageAngles);
    car.GetReferencePose(reference, angles);
    car.mPosition = car.mPosition + (garage - reference) + Vector3{0.3f, 0.0f, 0.3f};
    const Vector3 before = car.mPosition;
    car.SweepToGarage();
    EXPECT_EQ(car.mPosition.x, before.x);
    EXPECT_EQ(car.mPosition.z, before.z);
}

TEST_F(VehicleDistanceTest, TheSweepEndsAtTheStartOfTheLap)
{
    std::vector<test::AIWWaypoint> loop = test::CircleLoop(12, 100.0f);
    test::LoadAIW(test::WaypointBlocks(loop));
    Car().mScore.mSector = 0;
    Vehicle& car = Car().mVehicle;
    car.mPosition = {0.0f, 0.0f, 100.0f};
    car.mBestWaypoint = nullptr;
    car.SweepToGarage();
    // Every waypoint of the loop lies in the first zone: the walk stops at the first after
    // the garage's.
    EXPECT_NE(car.mBestWaypoint, nullptr);
    bool onWaypoint = false;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        onWaypoint = onWaypoint || (gAIDatabase.GetWaypoint(i)->mPos - car.mPosition).LengthSquared() < 1e-6f;
    EXPECT_TRUE(onWaypoint);
    car.mBestWaypoint = nullptr;
    gAIDatabase.Post();
}

TEST_F(VehicleDistanceTest, AResetToTheStartSweepsTheCarToItsGarageOnlyBeforeTheRaces)
{
    std::vector<test::AIWWaypoint> loop = test::CircleLoop(12, 100.0f);
    test::LoadAIW(test::WaypointBlocks(loop));
    const int32_t session = gGameState.mSession;
    for (const int32_t type : {GSESS_PRACTICE1, GSESS_WARMUP, GSESS_RACE1})
    {
        SCOPED_TRACE(type);
        gGameState.mSession = type;
        Car().mScore.mSector = 0;
        Vehicle& car = Car().mVehicle;
        car.mPosition = {0.0f, 0.0f, 100.0f};
        car.mBestWaypoint = nullptr;
        Car().mScore.OnResetToStart();
        const bool swept = type != GSESS_RACE1;
        EXPECT_EQ(car.mBestWaypoint != nullptr, swept);
        EXPECT_EQ(car.mPosition.z == 100.0f, !swept);
    }
    gGameState.mSession = session;
    Car().mVehicle.mBestWaypoint = nullptr;
    gAIDatabase.Post();
}

} // namespace
