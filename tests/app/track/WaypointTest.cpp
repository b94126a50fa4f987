// The waypoint's own geometry: driving line, derived values, turn radii, clearance tables,
// lap and pit-lane distances and the corridor test.
#include "app/support/AIWText.h"

#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qorv
{
namespace
{

class WaypointTest : public ::testing::Test
{
protected:
    void TearDown() override { gAIDatabase.Post(); }
};

// Links waypoints of an array into a chain, or a loop when closed.
void Chain(std::vector<Waypoint>& w, bool closed)
{
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i)
    {
        w[i].prev = i > 0 ? &w[i - 1] : (closed ? &w[n - 1] : nullptr);
        w[i].next = i + 1 < n ? &w[i + 1] : (closed ? &w[0] : nullptr);
    }
}

TEST_F(WaypointTest, ANewWaypointIsZeroExceptGravityGripAndLinks)
{
    const Waypoint w;
    EXPECT_FLOAT_EQ(w.mLocalGravity.y, -9.81f);
    EXPECT_FLOAT_EQ(w.mGrip, 1.0f);
    EXPECT_EQ(w.mPrevIndex, -1);
    EXPECT_EQ(w.mNextIndex, -1);
    EXPECT_EQ(w.mBranchIndex, -1);
    EXPECT_EQ(w.mBranchID, BID_NONE);
    EXPECT_EQ(w.next, nullptr);
    EXPECT_FLOAT_EQ(w.mLapDist, 0.0f);
    EXPECT_FLOAT_EQ(w.mClearPos[7], 0.0f);
}

TEST_F(WaypointTest, LapDistancesTakeTheShorterWayRoundTheLap)
{
    gAIDatabase.mLapLength = 4000.0f;
    struct Case
    {
        float from;
        float to;
        float expected;
    };
    const Case cases[] = {
        {3990.0f, 10.0f, 20.0f},   {10.0f, 3990.0f, -20.0f},  {100.0f, 300.0f, 200.0f},
        {300.0f, 100.0f, -200.0f}, {0.0f, 2000.0f, -2000.0f}, {2000.0f, 0.0f, 2000.0f},
    };
    for (const Case& c : cases)
    {
        Waypoint from;
        Waypoint to;
        from.mLapDist = c.from;
        to.mLapDist = c.to;
        EXPECT_FLOAT_EQ(from.LapDistanceTo(to), c.expected) << c.from << " -> " << c.to;
    }

    Waypoint pit;
    Waypoint box;
    pit.mPitLaneDist = 40.0f;
    box.mPitLaneDist = 65.0f;
    EXPECT_FLOAT_EQ(pit.PathDistanceTo(&box), 25.0f);
    EXPECT_FLOAT_EQ(pit.PathDistanceTo(nullptr), 99999.0f);
}

TEST_F(WaypointTest, NarrowingIsReadByWholeMetresTowardZero)
{
    Waypoint w;
    for (int32_t k = 0; k < 8; ++k)
    {
        w.mClearNeg[k] = 100.0f + static_cast<float>(k);
        w.mClearPos[k] = 200.0f + static_cast<float>(k);
    }
    const std::pair<float, float> cases[] = {
        {-0.5f, 200.0f}, {-1.5f, 101.0f},  {12.0f, 207.0f}, {-20.0f, 107.0f},
        {3.9f, 203.0f},  {-1e30f, 107.0f}, {NAN, 200.0f},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_FLOAT_EQ(w.GetNarrowing(x), expected) << x;
}

TEST_F(WaypointTest, TheCorridorReachesSidewaysToItsWidthsLengthwiseToTheNeighboursAndThreeMetresUp)
{
    std::vector<Waypoint> w(3);
    for (size_t i = 0; i < 3; ++i)
    {
        w[i].mPos = {0.0f, 0.0f, 10.0f * static_cast<float>(i)};
        w[i].mPerp = {1.0f, 0.0f, 0.0f};
        w[i].mDWidth[0] = 4.0f;
        w[i].mDWidth[1] = 6.0f;
    }
    Chain(w, false);
    struct Case
    {
        Vector3 point;
        float expected;
    };
    const Case cases[] = {
        {{0.0f, 5.0f, 10.0f}, 2.0f},   {{0.0f, 0.0f, 10.0f}, -3.0f}, {{-5.0f, 0.0f, 10.0f}, 1.0f},
        {{7.0f, 0.0f, 10.0f}, 1.0f},   {{0.0f, 0.0f, 22.0f}, 2.0f},  {{0.0f, 0.0f, -1.0f}, 1.0f},
        {{-4.0f, -3.0f, 10.0f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(w[1].CorridorExcess(c.point), c.expected)
            << c.point.x << "," << c.point.y << "," << c.point.z;

    // Without a neighbour its lengthwise term is left out; a neighbour on the centre gives 10.
    EXPECT_FLOAT_EQ(w[2].CorridorExcess({0.0f, 0.0f, 100.0f}), -3.0f);
    w[0].mPos = w[1].mPos;
    EXPECT_FLOAT_EQ(w[1].CorridorExcess({0.0f, 0.0f, 10.0f}), 10.0f);
}

TEST_F(WaypointTest, DerivedValuesFollowTheDrivingLine)
{
    test::LoadAIW("[Features]\npitlanes=2\n\n" +
                  []
                  {
                      std::vector<test::AIWWaypoint> chain = test::StraightChain(8, 10.0f, {}, BID_MAIN, 0);
                      chain[0].pathDry = 1.0f;
                      chain[0].pathWet = -1.0f;
                      chain[6].branchID = 2; // a second pit lane
                      chain[7].branchID = 3; // a grid approach
                      return test::WaypointBlocks(chain);
                  }());
    Waypoint& first = *gAIDatabase.GetWaypoint(0);
    first.SetGrooveBlend(0.25f);
    EXPECT_FLOAT_EQ(first.mPathLat, -0.5f);
    EXPECT_FLOAT_EQ(first.mPathPoint.x, -0.5f);
    first.SetGrooveBlend(1.0f);
    first.ComputeDerived();
    EXPECT_FLOAT_EQ(first.mMarginNeg, 6.0f - 1.5f + 1.0f);
    EXPECT_FLOAT_EQ(first.mMarginPos, 6.0f - 1.5f - 1.0f);
    EXPECT_FLOAT_EQ(first.mOuterNeg, 7.0f);
    EXPECT_FLOAT_EQ(first.mDistToNext, std::sqrt(101.0f));
    EXPECT_NEAR(first.mDir.Length(), 1.0f, 1e-6f);
    // Along +z the heading is pi, the yaw of a car driving that way.
    Waypoint& second = *gAIDatabase.GetWaypoint(1);
    second.ComputeDerived();
    EXPECT_FLOAT_EQ(second.mHeading, 3.1415927f);
    // A straight reads as slightly bent.
    for (float angle : second.mBendAngle)
        EXPECT_FLOAT_EQ(angle, 0.02411f);

    // The second pit lane takes part; the grid approach does not.
    Waypoint& lane = *gAIDatabase.GetWaypoint(6);
    lane.ComputeDerived();
    EXPECT_FLOAT_EQ(lane.mDistToNext, 10.0f);
    Waypoint& grid = *gAIDatabase.GetWaypoint(7);
    grid.ComputeDerived();
    EXPECT_FLOAT_EQ(grid.mDistToNext, 0.0f);
    EXPECT_TRUE(grid.mDir.IsZero());
}

TEST_F(WaypointTest, TurnDistancesEstimateTheTurnRadius)
{
    test::LoadAIW(test::WaypointBlocks(test::CircleLoop(36, 50.0f)));
    gAIDatabase.Restart();
    // Path points 10 degrees apart on a 50 m circle: the perpendiculars to the chords meet
    // near its centre.
    EXPECT_NEAR(gAIDatabase.GetWaypoint(5)->mTurnDist, 49.43f, 0.01f);

    test::LoadAIW(test::WaypointBlocks(test::StraightChain(5, 10.0f, {}, BID_MAIN, 0)));
    gAIDatabase.Restart();
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(1)->mTurnDist, 999999.0f);
    // Without prev nothing is computed.
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(0)->mTurnDist, 0.0f);
}

TEST_F(WaypointTest, ClearanceTablesFindTheFirstNarrowingAheadWithin500Metres)
{
    std::vector<test::AIWWaypoint> chain = test::StraightChain(10, 10.0f, {}, BID_MAIN, 0);
    for (test::AIWWaypoint& w : chain)
        w.width[0] = w.width[1] = 9.5f;
    chain[5].width[0] = 3.5f; // 2 m of room on the -mPerp side
    test::LoadAIW(test::WaypointBlocks(chain));
    gAIDatabase.Restart();

    const Waypoint& first = *gAIDatabase.GetWaypoint(0);
    EXPECT_FLOAT_EQ(first.mClearNeg[7], 10.0f);
    for (int32_t k = 1; k < 7; ++k)
        EXPECT_FLOAT_EQ(first.mClearNeg[k], 50.0f) << k;
    EXPECT_FLOAT_EQ(first.mClearNeg[0], 500.0f);
    EXPECT_FLOAT_EQ(first.mClearPos[7], 10.0f);
    EXPECT_FLOAT_EQ(first.mClearPos[3], 500.0f);
    EXPECT_FLOAT_EQ(first.GetNarrowing(-2.5f), 50.0f);

    // On a loop of 100 m the walk goes round once and gives up.
    test::LoadAIW(test::WaypointBlocks(test::CircleLoop(10, 16.0f)));
    gAIDatabase.Restart();
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(3)->mClearNeg[0], 500.0f);
    EXPECT_NEAR(gAIDatabase.GetWaypoint(3)->mClearNeg[7], 9.9f, 0.1f);
}

} // namespace
} // namespace qorv
