// The sample circuit's shipped AI file: it is what the writer makes from the shipped centre
// line, and it gives the AI database a track that agrees with the circuit's ground.
#include "tools/aiwgen/SampleAIW.h"
#include "tools/trackgen/SampleCircuit.h"

#include "app/effects/SpecialFX.h"
#include "app/render/VidMan.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/VehicleCapability.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/SmartFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using qorv::AIDatabase;
using qorv::gAIDatabase;
using qorv::Waypoint;

const std::string kRoot = std::string(CHICANE_SOURCE_DIR) + "/";

// A car that takes every part of the lap at 40 m/s.
class SteadyCar : public qorv::VehicleCapability
{
public:
    float ComputeMaxCornerSpeed(float, const Vector3&, float, float) const override { return 40.0f; }
    float GetMaxDeceleration(float, float, const Vector3&, float) const override { return 8.0f; }
    float GetMaxAcceleration(float, float, const Vector3&, float) const override { return 3.0f; }
};

class SampleAIWTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tools::SampleCircuit circuit;
        circuit.BuildTree();
    }
    static void TearDownTestSuite() { qorv::gHTree.Clear(); }

    void SetUp() override
    {
        SmartFile file;
        ASSERT_TRUE(file.ReadOpen((kRoot + tools::SampleAIW::kAIWFile).c_str(), SFMODE_ASCII));
        gAIDatabase = AIDatabase{};
        gAIDatabase.ParseAIW(&file);
        file.Close();
        gAIDatabase.Restart();
    }
    void TearDown() override { gAIDatabase.Post(); }

    // Whether the ground lies within 10 cm of p.
    static bool OnTheGround(const Vector3& p)
    {
        qorv::HTreeQuery query;
        query.x = p.x;
        query.y = p.y;
        query.z = p.z;
        query.maxAbove = 1.0;
        return qorv::gHTree.FindPoly(query) != nullptr && std::fabs(query.height - p.y) < 0.1;
    }
};

TEST_F(SampleAIWTest, TheShippedFileIsWhatTheWriterMakesFromTheShippedCentreLine)
{
    tools::SampleAIW writer;
    ASSERT_TRUE(writer.ReadCentreLine(test::TempDir::Read(kRoot + tools::SampleCircuit::kCentreLineFile)));
    EXPECT_EQ(writer.Write(), test::TempDir::Read(kRoot + tools::SampleAIW::kAIWFile))
        << "run scripts/make-sample-track";
    EXPECT_FALSE(writer.ReadCentreLine("0 1 2 3 4\n"));
}

TEST_F(SampleAIWTest, TheMainPathIsAClosedLoopWithThePitLaneBoundAtBothEnds)
{
    int32_t main = 0;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        main += gAIDatabase.GetWaypoint(i)->mBranchID == qorv::BID_MAIN ? 1 : 0;
    // About 10 m apart round the 2.9 km lap.
    EXPECT_GE(main, 250);
    EXPECT_LE(main, 330);

    // Round the loop from waypoint 0, the lap distance falls back once, at the line.
    const Waypoint* first = gAIDatabase.GetWaypoint(0);
    const Waypoint* w = first;
    int32_t steps = 0;
    int32_t falls = 0;
    do
    {
        ASSERT_NE(w->next, nullptr);
        ASSERT_EQ(w->next->prev, w);
        falls += w->next->mLapDist < w->mLapDist ? 1 : 0;
        w = w->next;
    } while (w != first && ++steps <= main);
    EXPECT_EQ(steps + 1, main);
    EXPECT_EQ(falls, 1);

    // The pit lane leaves a main-path waypoint, runs on in rising pit-lane distance and rejoins.
    const Waypoint* entry = nullptr;
    for (int32_t i = 0; i < main; ++i)
        if (gAIDatabase.GetWaypoint(i)->branch != nullptr)
            entry = gAIDatabase.GetWaypoint(i);
    ASSERT_NE(entry, nullptr);
    const Waypoint* lane = entry->branch;
    EXPECT_EQ(lane->mBranchID, qorv::BID_PIT);
    EXPECT_EQ(lane->branch, entry);
    EXPECT_FLOAT_EQ(lane->mPitLaneDist, 0.0f);
    // The pit lane's speed limit holds from its first waypoint: a car turns into the lane at
    // the limit, not at racing speed.
    EXPECT_EQ(lane->mWpse[0], 1);
    int32_t limited = 0;
    for (; lane->next != nullptr; lane = lane->next)
    {
        if (lane->next->next != nullptr)
        {
            EXPECT_GT(lane->next->mPitLaneDist, lane->mPitLaneDist);
        }
        limited += lane->mWpse[0] == 1 ? 1 : 0;
    }
    EXPECT_GT(limited, 10);
    ASSERT_NE(lane->branch, nullptr);
    EXPECT_EQ(lane->branch->mBranchID, qorv::BID_MAIN);
    EXPECT_NE(lane->branch, entry);
}

// Every team's pit box with its approach bound to the lane, and the safety car's.
std::vector<int32_t> BoxTeams()
{
    std::vector<int32_t> teams;
    for (int32_t team = 0; team < tools::SampleAIW::kTeams; ++team)
        teams.push_back(team);
    teams.push_back(tools::SampleAIW::kSafetyCarTeam);
    return teams;
}

TEST_F(SampleAIWTest, TheGridHasAGapAndEveryTeamABoxAndThreeGarages)
{
    EXPECT_TRUE(gAIDatabase.mGridSpots[tools::SampleAIW::kGridGap].IsEmpty());
    Vector3 pos;
    Vector3 ori;
    gAIDatabase.GetGridPosition(tools::SampleAIW::kGridGap, pos, ori);
    const Vector3 expected = gAIDatabase.mGridSpots[3].mPos * 2.0f - gAIDatabase.mGridSpots[1].mPos;
    EXPECT_NEAR(pos.x, expected.x, 1e-3f);
    EXPECT_NEAR(pos.z, expected.z, 1e-3f);

    for (const int32_t team : BoxTeams())
    {
        Waypoint* waypoint = nullptr;
        gAIDatabase.GetPitPosition(team, pos, ori, &waypoint);
        EXPECT_TRUE(AIDatabase::IsSpotDefined(pos, ori)) << team;
        ASSERT_NE(waypoint, nullptr);
        EXPECT_EQ(waypoint->mBranchID, qorv::BID_PIT);
        // The safety car has one garage spot, the teams three.
        const int32_t garages = team == tools::SampleAIW::kSafetyCarTeam ? 1 : 3;
        for (int32_t garage = 0; garage < 3; ++garage)
        {
            gAIDatabase.GetGaragePosition(team, garage, pos, ori);
            EXPECT_EQ(AIDatabase::IsSpotDefined(pos, ori), garage < garages) << team << " " << garage;
        }
        // The team's approach waypoint was bound to the pit lane.
        const Waypoint* approach = nullptr;
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
            if (gAIDatabase.GetWaypoint(i)->mBranchID == gAIDatabase.mFirstPitSpotBranch + team)
                approach = gAIDatabase.GetWaypoint(i);
        ASSERT_NE(approach, nullptr);
        ASSERT_NE(approach->branch, nullptr);
        EXPECT_EQ(approach->branch->mBranchID, qorv::BID_PIT);
    }
}

// The safety car's box is the last along the lane, nearest its exit: sent out under a caution,
// it drives out ahead of the field, past no team's box.
TEST_F(SampleAIWTest, TheSafetyCarsBoxIsTheLastBeforeTheLanesExit)
{
    const auto laneDist = [](int32_t team)
    {
        Vector3 pos;
        Vector3 ori;
        Waypoint* waypoint = nullptr;
        gAIDatabase.GetPitPosition(team, pos, ori, &waypoint);
        return waypoint != nullptr ? waypoint->mPitLaneDist : -1.0f;
    };
    const float safetyCar = laneDist(tools::SampleAIW::kSafetyCarTeam);
    for (int32_t team = 0; team < tools::SampleAIW::kTeams; ++team)
        EXPECT_LT(laneDist(team), safetyCar) << team;
}

// A full field has a grid spot on the track for every car, the places 8 m apart round the lap
// behind the line and facing along it, and a garage spot for every car; the cars standing in
// the boxes and garages keep clear of each other, also a car in a garage, which faces the lane,
// of a car in the box in front of it.
TEST_F(SampleAIWTest, AFullFieldHasAGridSpotOnTheTrackAndAGarageSpotForEveryCar)
{
    const auto horizontal = [](const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    Vector3 previous;
    for (int32_t i = 0; i < tools::SampleAIW::kGridSpots; ++i)
    {
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetGridPosition(i, pos, ori);
        EXPECT_TRUE(OnTheGround(pos)) << "grid " << i;
        const Waypoint* w = gAIDatabase.FindNearestWaypointInList(pos, qorv::BID_MAIN);
        ASSERT_NE(w, nullptr);
        const float lateral = (pos.x - w->mPos.x) * w->mPerp.x + (pos.z - w->mPos.z) * w->mPerp.z;
        EXPECT_LT(std::fabs(lateral), 3.5f) << "grid " << i;
        const float turn = std::remainder(ori.y - w->mHeading, 2.0f * std::numbers::pi_v<float>);
        EXPECT_LT(std::fabs(turn), 0.35f) << "grid " << i;
        if (i > 0)
        {
            EXPECT_GT(horizontal(pos, previous), 7.0f) << "grid " << i;
            EXPECT_LT(horizontal(pos, previous), 9.5f) << "grid " << i;
        }
        previous = pos;
    }

    EXPECT_GE(3 * tools::SampleAIW::kTeams, tools::SampleAIW::kGridSpots);
    const std::vector<int32_t> teams = BoxTeams();
    for (size_t a = 0; a < teams.size(); ++a)
    {
        for (size_t b = a + 1; b < teams.size(); ++b)
        {
            EXPECT_GT(horizontal(gAIDatabase.mPitSpots[static_cast<size_t>(teams[a])].mPos,
                                 gAIDatabase.mPitSpots[static_cast<size_t>(teams[b])].mPos),
                      10.0f)
                << "boxes " << teams[a] << " " << teams[b];
        }
    }
    const size_t garageSpots = static_cast<size_t>(3 * gAIDatabase.mNumPitSpots);
    for (size_t a = 0; a < garageSpots; ++a)
    {
        for (size_t b = a + 1; b < garageSpots; ++b)
        {
            const qorv::TrackSpot& first = gAIDatabase.mGarageSpots[a];
            const qorv::TrackSpot& second = gAIDatabase.mGarageSpots[b];
            if (!first.IsEmpty() && !second.IsEmpty())
            {
                EXPECT_GT(horizontal(first.mPos, second.mPos), 3.0f) << "garages " << a << " " << b;
            }
        }
    }
    // A car is at most 4.6 m long and 2 m wide; standing turned to each other, their centres
    // lie at least half of both and some room apart along or across the box.
    constexpr float kClear = (4.6f + 2.0f) / 2.0f + 0.3f;
    for (const int32_t team : teams)
    {
        const qorv::TrackSpot& box = gAIDatabase.mPitSpots[static_cast<size_t>(team)];
        const float fx = -std::sin(box.mOri.y);
        const float fz = -std::cos(box.mOri.y);
        for (size_t g = 0; g < garageSpots; ++g)
        {
            const qorv::TrackSpot& garage = gAIDatabase.mGarageSpots[g];
            if (garage.IsEmpty())
                continue;
            const float dx = garage.mPos.x - box.mPos.x;
            const float dz = garage.mPos.z - box.mPos.z;
            const float along = dx * fx + dz * fz;
            const float across = dx * fz - dz * fx;
            EXPECT_TRUE(std::fabs(along) > kClear || std::fabs(across) > kClear)
                << "box " << team << " garage " << g << ": " << along << " along, " << across << " across";
        }
    }
}

TEST_F(SampleAIWTest, WaypointsFollowTheCentreLineAndSpotsLieOnTheGround)
{
    // Main-path and pit-lane waypoints are points of the centre line the ground is made from.
    const tools::SampleCircuit circuit;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint& w = *gAIDatabase.GetWaypoint(i);
        if (w.mBranchID != qorv::BID_MAIN && w.mBranchID != qorv::BID_PIT)
            continue;
        const bool onLine =
            std::any_of(circuit.CentreLine().begin(), circuit.CentreLine().end(),
                        [&w](const tools::CentrePoint& p)
                        {
                            return p.branch == w.mBranchID && std::fabs(p.x - w.mPos.x) < 0.002f &&
                                   std::fabs(p.y - w.mPos.y) < 0.002f && std::fabs(p.z - w.mPos.z) < 0.002f;
                        });
        EXPECT_TRUE(onLine) << "waypoint " << i;
    }
    for (int32_t i = 0; i < tools::SampleAIW::kGridSpots; ++i)
    {
        if (i != tools::SampleAIW::kGridGap)
        {
            EXPECT_TRUE(OnTheGround(gAIDatabase.mGridSpots[static_cast<size_t>(i)].mPos)) << "grid " << i;
        }
    }
    for (int32_t i = 0; i < tools::SampleAIW::kTeleportSpots; ++i)
        EXPECT_TRUE(OnTheGround(gAIDatabase.mTeleportSpots[static_cast<size_t>(i)].mPos)) << "teleport " << i;
    for (const int32_t team : BoxTeams())
    {
        EXPECT_TRUE(OnTheGround(gAIDatabase.mPitSpots[static_cast<size_t>(team)].mPos)) << "box " << team;
        for (int32_t garage = 0; garage < 3; ++garage)
        {
            const qorv::TrackSpot& spot =
                gAIDatabase.mGarageSpots[static_cast<size_t>(garage * gAIDatabase.mNumPitSpots + team)];
            if (!spot.IsEmpty())
            {
                EXPECT_TRUE(OnTheGround(spot.mPos)) << "garage " << team << " " << garage;
            }
        }
    }
}

TEST_F(SampleAIWTest, TheGrooveIsPaintedAndTheLapPlanned)
{
    // The groove's reactions, drawn into a scene of the test's own. Reading the effects file
    // replaces the terrains, so the circuit's ground is built again after it, both ways.
    zelkScene scene;
    qorv::gVidMan.SetTrackScene(&scene);
    test::TempDir dir;
    const auto readEffects = [&](const char* text)
    {
        ASSERT_TRUE(qorv::gSpecialFX.LoadFile(dir.Write("specialfx.tec", text).c_str(), ""));
        qorv::gSpecialFX.CreateReactionSystems();
        tools::SampleCircuit circuit;
        circuit.BuildTree();
    };
    readEffects("[LOOSE]\nREACTION=GROOVE MAX=512\nREACTION=WETGROOVE MAX=512\n");
    gAIDatabase.PaintRaceGroove();
    const int32_t wet = qorv::gSpecialFX.FindReaction(qorv::RT_WETGROOVE)->mNumActive;
    EXPECT_GE(wet, 40);
    EXPECT_EQ(qorv::gSpecialFX.FindReaction(qorv::RT_GROOVE)->mNumActive, wet);
    readEffects("");
    qorv::gVidMan.SetTrackScene(nullptr);

    gAIDatabase.ComputeSpeedProfile(SteadyCar());
    // A lap at 40 m/s: the length over the speed.
    EXPECT_NEAR(gAIDatabase.mPredictedLapTime, gAIDatabase.mLapLength / 40.0f, 5.0f);
}

} // namespace
