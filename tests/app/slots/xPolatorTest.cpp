#include "app/support/AIWText.h"
#include "app/support/TrackSurface.h"

#include "app/player/PlayerFile.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/slots/xPolator.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qorv
{
namespace
{

Event CarEvent(float time, const Vector3& position, const Vector3& velocity = {}, int32_t gear = 3,
               float engine = 400.0f, uint32_t session = 1)
{
    Event e;
    e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 2, time, ESEND_NORMAL);
    e.mSession = session;
    ZipLoc loc(e);
    loc.SetExpandedPose(position, {});
    loc.SetVelocityAndRotation(velocity, {});
    loc.SetGear(gear);
    loc.SetEngineSpeed(engine);
    return e;
}

// The car of slot 2 owns the events; its kept waypoint may point into an AI database an
// earlier test has freed.
class xPolatorTest : public ::testing::Test
{
protected:
    void SetUp() override { gSlots[2].mVehicle.mBestWaypoint = nullptr; }
    void TearDown() override { gSlots[2].mVehicle.mBestWaypoint = nullptr; }
};

Vector3 PositionOf(const Event& e)
{
    Event copy = e;
    return ZipLoc(copy).GetExpandedPosition();
}

TEST_F(xPolatorTest, TheNetworkVariantTakesNewerEventsClockResetsAndNewSessions)
{
    struct Arrival
    {
        float time;
        uint32_t session;
        bool taken;
    };
    const std::vector<Arrival> stream = {
        {10.0f, 1, true},  // the first event
        {11.0f, 1, true},  // newer
        {8.0f, 1, false},  // 3 s older than the newest
        {11.0f, 1, false}, // as old as the newest
        {5.0f, 1, true},   // 6 s older: the sender's clock was reset
        {4.0f, 2, true},   // older, but the first of a new session
        {kNoNextTime, 2, false}, {std::numeric_limits<float>::quiet_NaN(), 2, false},
    };
    xPolator polator;
    for (const Arrival& a : stream)
    {
        EXPECT_EQ(polator.TestEvent(0.0f, CarEvent(a.time, {}, {}, 3, 400.0f, a.session)), a.taken) << a.time;
        if (a.taken)
        {
            EXPECT_EQ(polator.GetNext().mTime, a.time);
        }
    }

    // A loose object's or another class's event from a peer is dropped.
    Event wrong;
    wrong.Set(ECLASS_EFFECT, ETYPE_TERRAIN, 6, 2, 20.0f, ESEND_NORMAL);
    EXPECT_FALSE(polator.TestEvent(0.0f, wrong));
    wrong.Set(ECLASS_LOC, ETYPE_CONELOC, LooseLocation::kSize, 2, 20.0f, ESEND_NORMAL);
    EXPECT_FALSE(polator.TestEvent(0.0f, wrong));
    EXPECT_EQ(polator.GetNext().mTime, 4.0f);
}

TEST_F(xPolatorTest, VehicleBlendsHoldSnapOrSwitchTheEngineAtTheMidpoint)
{
    struct Case
    {
        const char* name;
        Event older;
        Event newer;
        float t;
        float expectedX;
        int32_t expectedGear;
        float expectedEngine;
    };
    const Case cases[] = {
        {"6 s apart holds the older pose", CarEvent(0.0f, {0, 0, 0}), CarEvent(6.0f, {60, 0, 0}), 3.0f, 0.0f,
         3, 400.0f},
        {"200 m in 1 s snaps to the newer", CarEvent(0.0f, {0, 0, 0}), CarEvent(1.0f, {200, 0, 0}), 0.2f,
         200.0f, 3, 400.0f},
        {"before the midpoint: older engine", CarEvent(0.0f, {0, 0, 0}, {10, 0, 0}, 2, 300.0f),
         CarEvent(1.0f, {10, 0, 0}, {10, 0, 0}, 3, 500.0f), 0.4f, 4.0f, 3, 300.0f},
        {"from the midpoint: newer engine", CarEvent(0.0f, {0, 0, 0}, {10, 0, 0}, 2, 300.0f),
         CarEvent(1.0f, {10, 0, 0}, {10, 0, 0}, 3, 500.0f), 0.6f, 6.0f, 3, 500.0f},
    };
    for (const Case& c : cases)
    {
        xPolator polator;
        polator.TestReplayEvent(c.older.mTime, c.older);
        polator.TestReplayEvent(c.older.mTime, c.newer);
        Event out;
        ASSERT_TRUE(polator.Interpolate(c.t, out, 0.0f)) << c.name;
        ZipLoc loc(out);
        EXPECT_NEAR(loc.GetExpandedPosition().x, c.expectedX, 1e-3f) << c.name;
        EXPECT_EQ(loc.GetGear(), c.expectedGear) << c.name;
        EXPECT_NEAR(loc.GetEngineSpeed(), c.expectedEngine, 4.0f) << c.name;
        // A blend of the run's ends alone gives the very pose of the whole interpolation.
        Vector3 position;
        Vector3 angles;
        xPolator::BlendVehicleRun(xPolator::MakeVehicleRun(c.older, c.newer, true), c.t, position, angles);
        EXPECT_EQ(position.x, loc.GetExpandedPosition().x) << c.name;
        EXPECT_EQ(position.y, loc.GetExpandedPosition().y) << c.name;
        EXPECT_EQ(angles.y, loc.GetExpandedAngles().y) << c.name;
    }
}

TEST_F(xPolatorTest, ALooseObjectWithoutBothEventsIsNotPlaced)
{
    Event cone;
    cone.Set(ECLASS_LOC, ETYPE_CONELOC, LooseLocation::kSize, 2, 1.0f, ESEND_NORMAL);
    LooseLocation location;
    location.mPosition = {4.0f, 0.0f, 0.0f};
    location.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
    location.Write(cone.mPayload);
    xPolator polator;
    polator.TestReplayEvent(1.5f, cone);
    Event out;
    EXPECT_FALSE(polator.Interpolate(1.5f, out, 0.0f));

    Event later = cone;
    later.mTime = 2.0f;
    location.mPosition = {8.0f, 0.0f, 0.0f};
    location.Write(later.mPayload);
    polator.TestReplayEvent(1.5f, later);
    ASSERT_TRUE(polator.Interpolate(1.5f, out, 0.0f));
    LooseLocation shown;
    shown.Read(out.mPayload);
    EXPECT_NEAR(shown.mPosition.x, 6.0f, 0.05f);
}

TEST_F(xPolatorTest, PredictionStops1Point25sPastTheNewestEvent)
{
    xPolator polator;
    const Event src = CarEvent(10.0f, {0, 0, 0}, {20.0f, 0.0f, 0.0f});
    Event at;
    Event beyond;
    polator.Predict(11.25f, src, at, 0.0f);
    polator.Predict(14.0f, src, beyond, 0.0f);
    EXPECT_NEAR(PositionOf(at).x, 25.0f, 1e-3f);
    EXPECT_NEAR(PositionOf(beyond).x, PositionOf(at).x, 1e-4f);
    EXPECT_EQ(beyond.mTime, 14.0f);

    // The network path falls with gravity; its next event feeds every shown location.
    ASSERT_TRUE(polator.TestEvent(0.0f, src));
    Event shown;
    ASSERT_TRUE(polator.Position(10.5f, shown, 0.0f, false));
    EXPECT_LT(PositionOf(shown).y, 0.0f);
    EXPECT_EQ(polator.GetPrevious().mTime, 10.5f);
}

class xPolatorLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::LoadAIW(test::WaypointBlocks(test::StraightChain(6, 10.0f, {}, BID_MAIN, 0)));
        gAIDatabase.Restart();
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
            gAIDatabase.GetWaypoint(i)->mPredictedSpeed = 30.0f;
    }
    void TearDown() override
    {
        gAIDatabase.Post();
        gPlrFile.MULTI_path_prediction.Set(0.95f);
    }
};

TEST_F(xPolatorLineTest, TheLinesVelocityFollowsTheWaypointsAndItsWalksEnd)
{
    const Waypoint* first = gAIDatabase.GetWaypoint(0);
    const Vector3 along = xPolator::TrackVelocityAt(first, {0.0f, 0.0f, 25.0f});
    EXPECT_NEAR(along.z, 30.0f, 1e-3f);
    EXPECT_NEAR(along.x, 0.0f, 1e-3f);
    // Beyond the chain's ends the walks stop at the missing links.
    EXPECT_NEAR(xPolator::TrackVelocityAt(first, {0.0f, 0.0f, 500.0f}).z, 30.0f, 1e-3f);
    EXPECT_NEAR(xPolator::TrackVelocityAt(gAIDatabase.GetWaypoint(5), {0.0f, 0.0f, -500.0f}).z, 30.0f, 1e-3f);

    // A closed loop of two waypoints on one spot never ends a walk by itself.
    Waypoint loop[2];
    loop[0].next = loop[0].prev = &loop[1];
    loop[1].next = loop[1].prev = &loop[0];
    loop[0].mDir = loop[1].mDir = {0.0f, 0.0f, 1.0f};
    const Vector3 stuck = xPolator::TrackVelocityAt(&loop[0], {0.0f, 0.0f, -5.0f});
    EXPECT_EQ(stuck.z, 0.0f);
}

TEST_F(xPolatorLineTest, WithoutPathPredictionTheLineNeverBendsThePrediction)
{
    // A car crossing the line sideways: with full path prediction it would be pulled along.
    const Event src = CarEvent(0.0f, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 29.0f});
    xPolator polator;
    Event straight;
    gPlrFile.MULTI_path_prediction.Set(0.0f);
    polator.Predict(0.5f, src, straight, 0.0f);
    EXPECT_NEAR(PositionOf(straight).z, 34.5f, 1e-3f);
    EXPECT_NEAR(PositionOf(straight).x, 0.0f, 1e-4f);
}

TEST_F(xPolatorTest, APlacedCarIsLiftedOntoTheSurfaceItSinksInto)
{
    test::TrackSurface::Flat(1.0f).Build();
    const struct
    {
        float y;
        bool lifted;
        float result;
    } cases[] = {
        {0.9f, true, 1.3f},    // below the surface
        {1.2f, true, 1.3f},    // above it, less than the lift
        {1.5f, false, 1.5f},   // higher than the lift
        {-3.5f, false, -3.5f}, // the surface more than 4 m above
    };
    for (const auto& c : cases)
    {
        Event e = CarEvent(1.0f, {2.0f, c.y, 3.0f});
        EXPECT_EQ(xPolator::LiftAboveGround(e, 0.3f), c.lifted) << c.y;
        EXPECT_NEAR(PositionOf(e).y, c.result, 1e-3f) << c.y;
        // A position alone is lifted alike.
        Vector3 position{2.0f, c.y, 3.0f};
        EXPECT_EQ(xPolator::LiftAboveGround(position, 0.3f), c.lifted) << c.y;
        EXPECT_NEAR(position.y, c.result, 1e-3f) << c.y;
    }
    gHTree.Clear();
}

} // namespace
} // namespace qorv
