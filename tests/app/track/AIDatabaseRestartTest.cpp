// The session preparation of the waypoint graph: curvature, pit-lane distances and the
// binding of the pit lane and the pit boxes.
#include "app/support/AIWText.h"

#include "app/effects/Weather.h"
#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class AIDatabaseRestartTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gAIDatabase.Post();
        gWeather.SetCurrentConditions({});
    }
};

TEST_F(AIDatabaseRestartTest, CurvatureIsTheMeanOverFivePairsWithTheSignOfTheTurn)
{
    EXPECT_FLOAT_EQ(CircleCurvature(0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 4.0f), 2.0f / 5.0f);
    EXPECT_FLOAT_EQ(CircleCurvature(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f), 0.0f);

    for (const bool clockwise : {false, true})
    {
        test::LoadAIW(test::WaypointBlocks(test::CircleLoop(90, 50.0f, clockwise)));
        gAIDatabase.Restart();
        const float sign = clockwise ? -1.0f : 1.0f;
        for (int32_t i : {0, 17, 89})
            EXPECT_NEAR(gAIDatabase.GetWaypoint(i)->mCurvature, sign * 0.02f, 5e-5f) << clockwise << " " << i;
    }

    // Only pairs of neighbours that both exist count: none at a chain end.
    test::LoadAIW(test::WaypointBlocks(test::StraightChain(4, 10.0f, {}, BID_MAIN, 0)));
    gAIDatabase.Restart();
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(0)->mCurvature, 0.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(1)->mCurvature, 0.0f);
}

TEST_F(AIDatabaseRestartTest, PitLaneDistancesRunFromTheEntryToTheLastButOne)
{
    // A loop, and a pit lane of five waypoints 10 m apart whose entry the loop's first waypoint
    // links to.
    std::vector<test::AIWWaypoint> waypoints = test::CircleLoop(20, 100.0f);
    waypoints[0].branch = 20;
    for (const test::AIWWaypoint& w : test::StraightChain(5, 10.0f, {300.0f, 0.0f, 0.0f}, BID_PIT, 20))
        waypoints.push_back(w);
    test::LoadAIW(test::WaypointBlocks(waypoints));
    gAIDatabase.GetWaypoint(24)->mPitLaneDist = 77.0f;
    gAIDatabase.Restart();

    std::vector<float> distances;
    for (int32_t i = 20; i < 25; ++i)
        distances.push_back(gAIDatabase.GetWaypoint(i)->mPitLaneDist);
    EXPECT_EQ(distances, (std::vector<float>{0.0f, 10.0f, 20.0f, 30.0f, 77.0f}));
}

TEST_F(AIDatabaseRestartTest, APitLaneEndBindsToTheMainPathWithinItsMargin)
{
    struct Case
    {
        float offset;
        bool bound;
    };
    const Case cases[] = {{3.0f, true}, {5.0f, false}, {-3.0f, true}, {-4.6f, false}};
    for (const Case& c : cases)
    {
        // Main path along +z at x = 0, its lateral vector +x; 4 m of room on the -x side
        // (5.5 - 1.5) and 4.5 m on the +x side.
        std::vector<test::AIWWaypoint> waypoints = test::StraightChain(5, 20.0f, {}, BID_MAIN, 0);
        for (test::AIWWaypoint& w : waypoints)
            w.width[0] = 5.5f;
        test::AIWWaypoint lane;
        lane.pos = {-c.offset, 0.0f, 39.5f};
        lane.branchID = BID_PIT;
        waypoints.push_back(lane);
        test::LoadAIW(test::WaypointBlocks(waypoints));
        gAIDatabase.Restart();

        const Waypoint& end = *gAIDatabase.GetWaypoint(5);
        EXPECT_EQ(end.branch, c.bound ? gAIDatabase.GetWaypoint(2) : nullptr) << c.offset;
        EXPECT_EQ(end.mBranchIndex, c.bound ? 2 : -1) << c.offset;
    }
}

TEST_F(AIDatabaseRestartTest, PitBoxApproachesBindToThePitLane)
{
    // The loop's first waypoint is the pit entry; the lane's third waypoint links to the
    // approach of team 3's box (branch 2 + 104 + 3), 2.5 m to its -x side.
    std::vector<test::AIWWaypoint> waypoints = test::CircleLoop(20, 100.0f);
    waypoints[0].branch = 20;
    for (const test::AIWWaypoint& w : test::StraightChain(4, 10.0f, {300.0f, 0.0f, 0.0f}, BID_PIT, 20))
        waypoints.push_back(w);
    waypoints[22].branch = 24;
    test::AIWWaypoint box;
    box.pos = {297.5f, 0.0f, 19.5f};
    box.branchID = 109;
    waypoints.push_back(box);
    test::LoadAIW(test::WaypointBlocks(waypoints));
    gAIDatabase.Restart();

    const Waypoint& approach = *gAIDatabase.GetWaypoint(24);
    EXPECT_EQ(approach.branch, gAIDatabase.GetWaypoint(22));
    EXPECT_EQ(approach.mBranchIndex, 22);
    EXPECT_FLOAT_EQ(approach.mPathLatDry, -2.5f);
    // Halfway between its pit waypoint's distance and the one before.
    EXPECT_FLOAT_EQ(approach.mPitLaneDist, 15.0f);
}

TEST_F(AIDatabaseRestartTest, ATrackWithoutPitLaneIsReportedAndGoesOn)
{
    struct Case
    {
        std::string name;
        std::vector<test::AIWWaypoint> waypoints;
        std::string report;
    };
    std::vector<Case> cases;
    {
        std::vector<test::AIWWaypoint> w = test::CircleLoop(10, 100.0f);
        test::AIWWaypoint box;
        box.branchID = 106;
        w.push_back(box);
        cases.push_back({"no pit lane", w, "!\"can't bind pit positions to pit lane\""});
    }
    {
        std::vector<test::AIWWaypoint> w = test::CircleLoop(10, 100.0f);
        test::AIWWaypoint lane;
        lane.pos = {500.0f, 0.0f, 0.0f};
        lane.branchID = BID_PIT;
        test::AIWWaypoint box;
        box.pos = {505.0f, 0.0f, 0.0f};
        box.branchID = 106;
        w.push_back(lane);
        w.push_back(box);
        cases.push_back({"a lone pit waypoint", w, "!\"you really messed up this track\""});
    }
    {
        test::AIWWaypoint lane;
        lane.branchID = BID_PIT;
        cases.push_back({"no main path", {lane}, "!\"can't bind pit lane to main track\""});
    }
    {
        // The main path links to a pit-box approach whose nearest pit waypoint starts the lane.
        std::vector<test::AIWWaypoint> w = test::CircleLoop(10, 100.0f);
        w[0].branch = 12;
        for (const test::AIWWaypoint& p : test::StraightChain(2, 10.0f, {300.0f, 0.0f, 0.0f}, BID_PIT, 10))
            w.push_back(p);
        test::AIWWaypoint box;
        box.pos = {300.0f, 0.0f, -1.0f};
        box.branchID = 106;
        w.push_back(box);
        cases.push_back({"a box before the lane", w, "tmp&&tmp->prev&&\"track has no pit lane\""});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::LoadAIW(test::WaypointBlocks(c.waypoints));
        test::BoxProbe probe;
        testing::internal::CaptureStderr();
        gAIDatabase.Restart();
        const std::string said = testing::internal::GetCapturedStderr();
        // A pit lane with no main line is the file's fault, said once a run, never a box.
        if (std::string(c.report).find("can't bind pit lane to main track") != std::string::npos)
        {
            EXPECT_EQ(probe.Count(), 0u);
            EXPECT_TRUE(said.empty() || said.find("has a pit lane but no main line") != std::string::npos) << said;
        }
        else
            EXPECT_EQ(probe.LastText(), test::AssertBoxText(c.report));
        EXPECT_EQ(gAIDatabase.mWeatherCursor, -1);
    }
}

TEST_F(AIDatabaseRestartTest, TheDrivingLineBlendsWithTheWeather)
{
    std::vector<test::AIWWaypoint> waypoints = test::CircleLoop(10, 100.0f);
    waypoints[0].pathDry = 2.0f;
    waypoints[0].pathWet = -2.0f;
    test::LoadAIW(test::WaypointBlocks(waypoints));

    gWeather.SetCurrentConditions({0.0f, 0.0f, 0.25f, 0.75f, 20.0f, 20.0f});
    gAIDatabase.Restart();
    EXPECT_FLOAT_EQ(gAIDatabase.mWeatherDryness, 0.5f);
    const Waypoint& w = *gAIDatabase.GetWaypoint(0);
    EXPECT_FLOAT_EQ(w.mPathLat, 0.0f);
    EXPECT_FLOAT_EQ(w.mPathPoint.x, 100.0f);
}

} // namespace
} // namespace qorv
