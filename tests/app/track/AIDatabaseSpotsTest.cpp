// Grid, teleport, pit-box and garage spots as the AIW file gives them, and the grid spots the
// file leaves out.
#include "app/support/AIWText.h"

#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class AIDatabaseSpotsTest : public ::testing::Test
{
protected:
    void TearDown() override { gAIDatabase.Post(); }

    static Vector3 Grid(int32_t index)
    {
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetGridPosition(index, pos, ori);
        return pos;
    }
};

// Two columns, rows 8 m apart: spots 0-3 defined, the rest empty.
const std::string kFourSpots = "[GRID]\n"
                               "GridIndex=0\nPos=(0,0,0)\nOri=(0,1,0)\n"
                               "GridIndex=1\nPos=(4,0,-4)\nOri=(0,1,0)\n"
                               "GridIndex=2\nPos=(0,0,-8)\nOri=(0,2,0)\n"
                               "GridIndex=3\nPos=(4,0,-12)\nOri=(0,3,0)\n";

TEST_F(AIDatabaseSpotsTest, EmptyGridSpotsAreExtrapolatedAlongTheirColumn)
{
    test::LoadAIW(kFourSpots);
    Vector3 pos;
    Vector3 ori;
    gAIDatabase.GetGridPosition(6, pos, ori);
    test::ExpectVector(pos, {0.0f, 0.0f, -24.0f});
    test::ExpectVector(ori, {0.0f, 2.0f, 0.0f});
    test::ExpectVector(Grid(7), {4.0f, 0.0f, -28.0f});
    test::ExpectVector(Grid(1), {4.0f, 0.0f, -4.0f});
    // The safety car's slot beyond a table of 104 spots: one row ahead of the pole, from where
    // it leads the formation lap (51 rows behind spot 2 it was half a lap away, and the field
    // raced to it).
    Vector3 safetyCarOri;
    gAIDatabase.GetGridPosition(104, pos, safetyCarOri);
    test::ExpectVector(pos, {0.0f, 0.0f, 8.0f});
    test::ExpectVector(safetyCarOri, {0.0f, 1.0f, 0.0f});
}

TEST_F(AIDatabaseSpotsTest, AColumnWithoutTwoSpotsFallsBackToThePole)
{
    struct Case
    {
        const char* grid;
        int32_t index;
        Vector3 expected;
    };
    const Case cases[] = {
        // Spot 3 has no spot in front of it in its column.
        {"GridIndex=0\nPos=(1,0,1)\nGridIndex=3\nPos=(5,0,5)\n", 5, {1.0f, 0.0f, 1.0f}},
        {"GridIndex=0\nPos=(1,0,1)\nGridIndex=3\nPos=(5,0,5)\n", 2, {1.0f, 0.0f, 1.0f}},
        // Spot 2 defined, spot 0 empty: spot 4 gives spot 0, all zeros.
        {"GridIndex=2\nPos=(3,0,3)\n", 4, {}},
        {"GridIndex=0\nPos=(1,0,1)\n", 1, {1.0f, 0.0f, 1.0f}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
    {
        test::LoadAIW(std::string("[GRID]\n") + c.grid);
        SCOPED_TRACE(c.grid);
        test::ExpectVector(Grid(c.index), c.expected);
    }
}

TEST_F(AIDatabaseSpotsTest, IndicesOutsideTheTablesAreReportedAndGiveNothingBeyondThem)
{
    test::LoadAIW(kFourSpots + "\n[TELEPORT]\nGridIndex=103\nPos=(9,9,9)\n");
    test::BoxProbe probe;
    test::ExpectVector(Grid(105), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("(gridIndex >= 0) && (gridIndex < ((104) + TAVRIK_MAX_AUX_VEHICLES))"));

    Vector3 pos;
    Vector3 ori;
    gAIDatabase.GetTeleportPosition(103, pos, ori);
    test::ExpectVector(pos, {9.0f, 9.0f, 9.0f});
    // The teleport table is not extrapolated: the slot beyond it takes spot 0.
    gAIDatabase.GetTeleportPosition(104, pos, ori);
    test::ExpectVector(pos, {});
    probe.Clear();

    Waypoint unset;
    Waypoint* waypoint = &unset;
    gAIDatabase.GetPitPosition(52, pos, ori, &waypoint);
    EXPECT_EQ(waypoint, nullptr);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("(teamIndex >= 0) && (teamIndex < (52))"));
    gAIDatabase.GetGaragePosition(0, 3, pos, ori);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("(garIndex >= 0) && (garIndex < (3))"));
    test::ExpectVector(pos, {});
    EXPECT_EQ(probe.Count(), 2u);

    // Between sessions there are no tables at all.
    gAIDatabase.Post();
    test::ExpectVector(Grid(3), {});
    gAIDatabase.GetPitPosition(0, pos, ori);
    test::ExpectVector(pos, {});
}

TEST_F(AIDatabaseSpotsTest, PitBoxesKeepTheirPitLaneWaypointAndGaragesTheirTeamColumn)
{
    std::vector<test::AIWWaypoint> waypoints = test::CircleLoop(8, 100.0f);
    for (const test::AIWWaypoint& w : test::StraightChain(3, 10.0f, {150.0f, 0.0f, 0.0f}, BID_PIT, 8))
        waypoints.push_back(w);
    test::LoadAIW("[Features]\npitspots=60\n\n" + test::WaypointBlocks(waypoints) +
                  "\n[PITS]\nTeamIndex=2\nPitPos=(150,0,9)\nPitOri=(0,1.5,0)\n"
                  "GarPos=(1,170,0,10)\nGarOri=(1.9,0,3,0)\n"
                  "TeamIndex=3\nPitPos=(0,5,0)\n");

    Vector3 pos;
    Vector3 ori;
    Waypoint* waypoint = nullptr;
    gAIDatabase.GetPitPosition(2, pos, ori, &waypoint);
    test::ExpectVector(pos, {150.0f, 0.0f, 9.0f});
    test::ExpectVector(ori, {0.0f, 1.5f, 0.0f});
    EXPECT_EQ(waypoint, gAIDatabase.GetWaypoint(9));
    EXPECT_TRUE(AIDatabase::IsSpotDefined(pos, ori));

    // Garage index 1 of team 2 sits at 1 x 60 + 2; 1.9 truncates to garage 1.
    ASSERT_EQ(gAIDatabase.mGarageSpots.size(), 180u);
    test::ExpectVector(gAIDatabase.mGarageSpots[62].mPos, {170.0f, 0.0f, 10.0f});
    gAIDatabase.GetGaragePosition(2, 1, pos, ori);
    test::ExpectVector(pos, {170.0f, 0.0f, 10.0f});
    test::ExpectVector(ori, {0.0f, 3.0f, 0.0f});

    // Only a height: not a pit box for the garage assignment, though not empty either.
    gAIDatabase.GetPitPosition(3, pos, ori);
    EXPECT_FALSE(AIDatabase::IsSpotDefined(pos, ori));
    EXPECT_FALSE(gAIDatabase.mPitSpots[3].IsEmpty());
}

// A line's keys are found in any case and anywhere on it; an index key takes its line, the
// first of two pairs of a key counts, and a position goes before an orientation.
TEST_F(AIDatabaseSpotsTest, ASpotLineTakesItsKeysInAnyCaseAndOrder)
{
    struct Case
    {
        const char* lines;
        Vector3 pos;
        Vector3 ori;
    };
    const Case cases[] = {
        {"GridIndex=0\npos=(7,0,7)\nORI=(0,1,0)\n", {7.0f, 0.0f, 7.0f}, {0.0f, 1.0f, 0.0f}},
        {"GridIndex=0\nOri=(0,2,0) Pos=(5,0,5)\n", {5.0f, 0.0f, 5.0f}, {}},
        {"GridIndex=0\nPos=(1,0,1) Pos=(2,0,2)\n", {1.0f, 0.0f, 1.0f}, {}},
        {"GridIndex=0 Pos=(3,0,3)\n", {}, {}},
        {"GridIndex=1\nPos=(9,0,9) gridindex=0\nGridIndex=0\nPos=(4,0,4)\n", {4.0f, 0.0f, 4.0f}, {}},
    };
    for (const Case& c : cases)
    {
        test::LoadAIW(std::string("[GRID]\n") + c.lines);
        SCOPED_TRACE(c.lines);
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetGridPosition(0, pos, ori);
        test::ExpectVector(pos, c.pos);
        test::ExpectVector(ori, c.ori);
    }

    // Of a pit line's keys, a pit box's go before a garage's.
    test::LoadAIW("[Features]\npitspots=60\n\n[PITS]\nTeamIndex=2\ngarori=(1,0,3,0) PitOri=(0,1.5,0)\n"
                  "GARPOS=(1,170,0,10) teamindex=5\n");
    test::ExpectVector(gAIDatabase.mPitSpots[2].mOri, {0.0f, 1.5f, 0.0f});
    test::ExpectVector(gAIDatabase.mGarageSpots[62].mOri, {});
    test::ExpectVector(gAIDatabase.mGarageSpots[62].mPos, {});
}

} // namespace
} // namespace qorv
