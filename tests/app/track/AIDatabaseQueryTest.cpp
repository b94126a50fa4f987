// Where on the track a point is: the nearest-waypoint searches and the lap distance.
#include "app/support/AIWText.h"

#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class AIDatabaseQueryTest : public ::testing::Test
{
protected:
    void TearDown() override { gAIDatabase.Post(); }

    static void Load(const std::vector<test::AIWWaypoint>& waypoints, const std::string& head = "")
    {
        test::LoadAIW(head + test::WaypointBlocks(waypoints));
        gAIDatabase.Restart();
    }
    static Waypoint* At(int32_t index) { return gAIDatabase.GetWaypoint(index); }
};

std::vector<test::AIWWaypoint> Unlinked(const std::vector<std::pair<Vector3, int32_t>>& points)
{
    std::vector<test::AIWWaypoint> waypoints;
    for (const auto& [pos, branchID] : points)
    {
        test::AIWWaypoint w;
        w.pos = pos;
        w.branchID = branchID;
        waypoints.push_back(w);
    }
    return waypoints;
}

TEST_F(AIDatabaseQueryTest, TheListSearchTakesTheFirstNearestOfItsBranchAndMovesOnePastIt)
{
    Load(Unlinked(
        {{{-5.0f, 0.0f, 0.0f}, BID_MAIN}, {{5.0f, 0.0f, 0.0f}, BID_MAIN}, {{1.0f, 0.0f, 0.0f}, BID_PIT}}));
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({0.0f, 0.0f, 0.0f}, BID_MAIN), At(0));
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({0.0f, 0.0f, 0.0f}, BID_NONE), At(2));
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({0.0f, 0.0f, 0.0f}, 7), nullptr);

    // A chain along +z, 10 m apart: a point just past a waypoint gives its next.
    Load(test::StraightChain(5, 10.0f, {}, BID_MAIN, 0));
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({0.0f, 0.0f, 20.5f}, BID_MAIN), At(3));
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({0.0f, 0.0f, 19.5f}, BID_MAIN), At(2));
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({0.0f, 0.0f, 40.5f}, BID_MAIN), nullptr);

    gAIDatabase.Post();
    EXPECT_EQ(gAIDatabase.FindNearestWaypointInList({}, BID_NONE), nullptr);
    EXPECT_EQ(gAIDatabase.FindNearestWaypoint({}, nullptr), nullptr);
}

TEST_F(AIDatabaseQueryTest, WalksAheadAtMost200Metres)
{
    Load(test::StraightChain(20, 30.0f, {}, BID_MAIN, 0));
    // 30, 60, .. 180 allow a step; at 210 the walk ends.
    EXPECT_EQ(gAIDatabase.WalkToNearestAhead({0.0f, 0.0f, 1000.0f}, At(0)), At(6));
    EXPECT_EQ(gAIDatabase.WalkToNearestAhead({0.0f, 0.0f, 95.0f}, At(0)), At(3));
    EXPECT_EQ(gAIDatabase.WalkToNearestAhead({0.0f, 0.0f, 1000.0f}, At(17)), At(19));
    EXPECT_EQ(gAIDatabase.WalkToNearestAhead({}, nullptr), nullptr);
}

TEST_F(AIDatabaseQueryTest, TheBranchSearchStartsOnTheBranchAskedFor)
{
    // A main chain along x = 0 and a pit lane along x = 20, both from z = 0; main waypoint 2
    // links to the lane's waypoint beside it.
    std::vector<test::AIWWaypoint> waypoints = test::StraightChain(8, 10.0f, {}, BID_MAIN, 0);
    waypoints[2].branch = 10;
    for (const test::AIWWaypoint& w : test::StraightChain(6, 10.0f, {20.0f, 0.0f, 0.0f}, BID_PIT, 8))
        waypoints.push_back(w);
    Load(waypoints);

    struct Case
    {
        Vector3 pos;
        Waypoint* hint;
        int32_t branch;
        bool ahead;
        Waypoint* expected;
    };
    const Case cases[] = {
        {{20.0f, 0.0f, 39.0f}, At(2), BID_PIT, false, At(12)},
        {{20.0f, 0.0f, 41.0f}, At(2), BID_PIT, true, At(13)},
        {{0.0f, 0.0f, 51.0f}, At(2), BID_MAIN, false, At(5)},
        // Backwards only along its own branch.
        {{0.0f, 0.0f, 29.0f}, At(5), BID_MAIN, false, At(3)},
        // Without a hint, or on reaching a chain end, the whole list is searched.
        {{20.0f, 0.0f, 49.0f}, nullptr, BID_PIT, false, At(13)},
        {{0.0f, 0.0f, -3.0f}, At(2), BID_MAIN, false, At(0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gAIDatabase.FindNearestWaypointOnBranch(c.pos, c.hint, c.branch, c.ahead), c.expected)
            << c.pos.z << " branch " << c.branch;
}

TEST_F(AIDatabaseQueryTest, TheCorridorSearchTakesTheWaypointHoldingThePoint)
{
    Load(test::StraightChain(10, 10.0f, {}, BID_MAIN, 0));
    struct Case
    {
        Vector3 pos;
        Waypoint* hint;
        Waypoint* expected;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 31.0f}, nullptr, At(3)},
        {{1.0f, 0.0f, 31.0f}, At(8), At(3)},
        {{1.0f, 0.0f, 31.0f}, At(0), At(3)},
        // 1 m beyond the corridor's side: the one nearest to holding it.
        {{9.0f, 0.0f, 52.0f}, nullptr, At(5)},
        {{9.0f, 0.0f, 52.0f}, At(1), At(5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gAIDatabase.FindNearestWaypoint(c.pos, c.hint), c.expected) << c.pos.x << "," << c.pos.z;
}

TEST_F(AIDatabaseQueryTest, APointHighAboveTheRoadIsNotOnIt)
{
    // A bridge: an upper road at 9 m running along x, listed first, crossing the lower road
    // that runs along z at ground level. 10 m above the lower road's waypoint the point is
    // in the bridge's corridor, though the lower waypoint is nearer by the weighted distance.
    std::vector<test::AIWWaypoint> waypoints;
    for (int32_t i = 0; i < 3; ++i)
    {
        test::AIWWaypoint w;
        w.pos = {-55.0f + 100.0f * static_cast<float>(i), 9.0f, 0.0f};
        w.perp = {0.0f, 0.0f, 1.0f};
        w.branchID = BID_PIT;
        w.prev = i > 0 ? i - 1 : -1;
        w.next = i < 2 ? i + 1 : -1;
        waypoints.push_back(w);
    }
    for (const test::AIWWaypoint& w : test::StraightChain(5, 10.0f, {0.0f, 0.0f, -20.0f}, BID_MAIN, 3))
        waypoints.push_back(w);
    Load(waypoints);

    const Vector3 above = {0.0f, 10.0f, 0.0f};
    EXPECT_GT(At(5)->CorridorExcess(above), 0.0f);
    const Waypoint* found = gAIDatabase.FindNearestWaypoint(above, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->mBranchID, BID_PIT);
    EXPECT_LT(found->CorridorExcess(above), 0.0f);
    // At the lower road's level it is the lower road.
    EXPECT_EQ(gAIDatabase.FindNearestWaypoint({0.0f, 0.5f, 0.0f}, nullptr), At(5));
}

TEST_F(AIDatabaseQueryTest, ExtraPitLanesAreNotSearchedForTheCorridor)
{
    Load(Unlinked({{{0.0f, 0.0f, 0.0f}, 2}, {{40.0f, 0.0f, 0.0f}, BID_MAIN}}), "[Features]\npitlanes=2\n\n");
    EXPECT_EQ(gAIDatabase.FindNearestWaypoint({1.0f, 0.0f, 0.0f}, nullptr), At(1));
}

TEST_F(AIDatabaseQueryTest, LapDistancesProjectOntoThePathAndWrapAroundTheLap)
{
    // A chain along +z, 10 m apart, at lap distances 0.5, 10.5, ..; the lap is 100 m.
    std::vector<test::AIWWaypoint> chain = test::StraightChain(6, 10.0f, {}, BID_MAIN, 0);
    for (test::AIWWaypoint& w : chain)
        w.lapDist += 0.5f;
    Load(chain, "lap_length=100\n");
    struct Case
    {
        Vector3 pos;
        float expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, 10.5f},
        // Beside the path only the distance along it counts.
        {{3.0f, 0.0f, 21.0f}, 21.5f},
        // The end waypoints lack a neighbour: their own distance.
        {{0.0f, 0.0f, 50.0f}, 50.5f},
        {{0.0f, 0.0f, 1.0f}, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(gAIDatabase.GetLapDistance(c.pos), c.expected) << c.pos.z;

    // 2.5 m behind the waypoint at 0.5 m: just before the line.
    chain[0].lapDist = 90.0f;
    chain[1].lapDist = 0.5f;
    chain[2].lapDist = 10.5f;
    Load(chain, "lap_length=100\n");
    EXPECT_FLOAT_EQ(gAIDatabase.GetLapDistance({0.0f, 0.0f, 7.5f}), 98.0f);
    // Past the lap's end it wraps the other way.
    chain[2].lapDist = 99.0f;
    Load(chain, "lap_length=100\n");
    EXPECT_FLOAT_EQ(gAIDatabase.GetLapDistance({0.0f, 0.0f, 23.0f}), 2.0f);

    // The two default waypoints are neither main path nor pit lane.
    gAIDatabase.ParseAIW(nullptr);
    gAIDatabase.Restart();
    EXPECT_EQ(gAIDatabase.GetLapDistance({0.0f, 0.0f, 0.5f}), 0.0f);
}

} // namespace
} // namespace qorv
