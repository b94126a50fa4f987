// Reading the AIW file: every key of a complete file, the rules on the values, and files that
// are broken in the ways a hand-edited track file can be.
#include "app/support/AIWText.h"
#include "app/support/LifeCycleTrace.h"

#include "app/track/AIDatabase.h"
#include "engine/util/SmartFile.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

const std::string kAIWFixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/track/";

void ParseFixture(const std::string& name)
{
    test::LoadAIW(test::TempDir::Read(kAIWFixtures + name));
}

class AIWParseTest : public ::testing::Test
{
protected:
    // What a session's database starts from, whatever an earlier test loaded.
    void SetUp() override { gAIDatabase.SetDefaults(); }
    void TearDown() override { gAIDatabase.Post(); }
};

TEST_F(AIWParseTest, ACompleteFileSetsEveryKey)
{
    ParseFixture("loop.AIW");
    const AIDatabase& db = gAIDatabase;

    EXPECT_FLOAT_EQ(db.mLapLength, 200.0f);
    EXPECT_FLOAT_EQ(db.mSector1Length, 70.0f);
    EXPECT_FLOAT_EQ(db.mSector2Length, 140.0f);
    EXPECT_TRUE(db.mLeftHandedPits);
    EXPECT_FLOAT_EQ(db.mGarageDepth, 7.5f);
    EXPECT_FLOAT_EQ(db.mWorstAdjust, 0.9f);
    EXPECT_FLOAT_EQ(db.mBestAdjust, 1.1f);
    EXPECT_FLOAT_EQ(db.mQualRatio, 1.002f);
    EXPECT_FLOAT_EQ(db.mRaceRatio, 0.995f);
    EXPECT_FLOAT_EQ(db.mFuelUse, 1.5f);
    EXPECT_FLOAT_EQ(db.mGrooveWidth, 5.0f);
    EXPECT_FLOAT_EQ(db.mGrooveWidthWet, 3.5f);

    // Features: counts below their minimum are raised; the branch ids follow them.
    EXPECT_EQ(db.mNumPitLanes, 1);
    EXPECT_EQ(db.mNumGridSpots, 104);
    EXPECT_EQ(db.mNumPitSpots, 60);
    EXPECT_EQ(db.mNumGarageSpots, 3);
    EXPECT_EQ(db.mGridSpots.size(), 104u);
    EXPECT_EQ(db.mTeleportSpots.size(), 104u);
    EXPECT_EQ(db.mPitSpots.size(), 60u);
    EXPECT_EQ(db.mGarageSpots.size(), 180u);
    EXPECT_EQ(db.mFirstGridBranch, 2);
    EXPECT_EQ(db.mFirstPitSpotBranch, 106);
    EXPECT_EQ(db.mFirstGarageBranch, 166);

    test::ExpectVector(db.mGridSpots[1].mPos, {-10.0f, 0.0f, -2.0f});
    test::ExpectVector(db.mGridSpots[1].mOri, {0.0f, 1.5708f, 0.0f});
    test::ExpectVector(db.mTeleportSpots[0].mPos, {-40.0f, 0.0f, 2.0f});
    test::ExpectVector(db.mPitSpots[0].mPos, {20.0f, 0.0f, -12.0f});
    test::ExpectVector(db.mGarageSpots[2 * 60 + 0].mPos, {20.0f, 0.0f, -20.0f});
    test::ExpectVector(db.mGarageSpots[2 * 60 + 0].mOri, {0.0f, 3.1416f, 0.0f});
    // The pit box takes its nearest pit-lane waypoint.
    EXPECT_EQ(db.mPitSpots[0].mWaypoint, db.GetWaypoint(5));

    ASSERT_EQ(db.mNumWaypoints, 7);
    const Waypoint& first = *db.GetWaypoint(0);
    test::ExpectVector(first.mPos, {0.0f, 0.0f, 0.0f});
    test::ExpectVector(first.mPathPoint, first.mPos);
    test::ExpectVector(first.mPerp, {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(first.mBranchID, BID_MAIN);
    EXPECT_FLOAT_EQ(first.mPathLatDry, -2.0f);
    EXPECT_FLOAT_EQ(first.mPathLatWet, 1.0f);
    EXPECT_FLOAT_EQ(first.mWidth[2], 7.5f);
    EXPECT_FLOAT_EQ(first.mDWidth[3], 3.0f);
    EXPECT_FLOAT_EQ(first.mGrooveAlpha, 0.5f);
    EXPECT_FLOAT_EQ(first.mGrooveLat, 0.25f);
    // wp_event: the grip, and the zone rounded to the nearest integers.
    EXPECT_FLOAT_EQ(first.mGrip, 0.95f);
    EXPECT_EQ(first.mWpse[0], 1);
    EXPECT_EQ(first.mWpse[1], 3);
    EXPECT_EQ(first.mBitfields, 3);
    EXPECT_EQ(first.prev, db.GetWaypoint(3));
    EXPECT_EQ(first.next, db.GetWaypoint(1));
    EXPECT_EQ(first.branch, db.GetWaypoint(4));
    test::ExpectVector(first.mToNextCentre, {50.0f, 0.0f, 0.0f});

    const Waypoint& second = *db.GetWaypoint(1);
    EXPECT_EQ(second.mScoreIndex, 1);
    EXPECT_FLOAT_EQ(second.mLapDist, 50.0f);
    EXPECT_EQ(second.mWpse[0], 1);
    EXPECT_EQ(second.mWpse[1], 80);
    EXPECT_FLOAT_EQ(second.mGrip, 1.0f);

    // The pit lane's last waypoint has no next: its centre minus the previous one's.
    const Waypoint& pitEnd = *db.GetWaypoint(6);
    EXPECT_EQ(pitEnd.mBranchID, BID_PIT);
    EXPECT_EQ(pitEnd.next, nullptr);
    EXPECT_EQ(pitEnd.mNextIndex, -1);
    test::ExpectVector(pitEnd.mToNextCentre, {15.0f, 0.0f, 2.0f});
}

TEST_F(AIWParseTest, ValuesFollowTheirRules)
{
    struct Case
    {
        const char* text;
        float worst;
        float mid;
        float best;
        float qual;
        float race;
    };
    // Lines longer than a 512-byte read: a comment's tail past the cut sets nothing, and a key
    // past it belongs to its own line, where only the first file key counts.
    std::string padding;
    for (int i = 0; i < 130; ++i)
        padding += "a=1 ";
    const std::string longComment = "// " + std::string(520, 'x') + " RaceRatio=0.8\n";
    const std::string longPairs = "QualRatio=1.1 " + padding + "RaceRatio=0.9\n";
    const Case cases[] = {
        {longComment.c_str(), 0.5f, 1.0f, 1.3f, 1.005f, 0.99f},
        {longPairs.c_str(), 0.5f, 1.0f, 1.3f, 1.1f, 0.99f},
        {"WorstAdjust=0.2\nMidAdjust=5\nBestAdjust=2\n", 0.5f, 5.0f, 1.3f, 1.005f, 0.99f},
        {"WorstAdjust=0.7\nBestAdjust=1.2\n", 0.7f, 1.0f, 1.2f, 1.005f, 0.99f},
        // Only the first file key of a line counts.
        {"QualRatio=1.1 RaceRatio=0.9\n", 0.5f, 1.0f, 1.3f, 1.1f, 0.99f},
        {"RaceRatio=0.9 QualRatio=1.1\n", 0.5f, 1.0f, 1.3f, 1.1f, 0.99f},
        {"RaceRatio=0.9\n", 0.5f, 1.0f, 1.3f, 1.005f, 0.9f},
        // Keys in any case; a key past a line's sixteenth pair is still found.
        {"raceratio=0.8 midADJUST=2\n", 0.5f, 2.0f, 1.3f, 1.005f, 0.99f},
        // Near misses of a key's length, first or last letter or middle are other keys.
        {"RaceRatio2=0.8 XaceRatio=0.7 RaceRatiX=0.6 RaceRbtio=0.5 MidAdjust=2\n", 0.5f, 2.0f, 1.3f, 1.005f,
         0.99f},
        {"RaceRatiX=0.6 RaceRatio=0.85\n", 0.5f, 1.0f, 1.3f, 1.005f, 0.85f},
        {"a=1 b=1 c=1 d=1 e=1 f=1 g=1 h=1 i=1 j=1 k=1 l=1 m=1 n=1 o=1 p=1 RaceRatio=0.7\n", 0.5f, 1.0f, 1.3f,
         1.005f, 0.7f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        gAIDatabase = AIDatabase{};
        test::LoadAIW(c.text);
        EXPECT_FLOAT_EQ(gAIDatabase.mWorstAdjust, c.worst);
        EXPECT_FLOAT_EQ(gAIDatabase.mMidAdjust, c.mid);
        EXPECT_FLOAT_EQ(gAIDatabase.mBestAdjust, c.best);
        EXPECT_FLOAT_EQ(gAIDatabase.mQualRatio, c.qual);
        EXPECT_FLOAT_EQ(gAIDatabase.mRaceRatio, c.race);
    }
}

TEST_F(AIWParseTest, FeatureCountsHaveTheirMinimumsAndBounds)
{
    struct Case
    {
        const char* features;
        int32_t lanes;
        size_t grid;
        size_t pits;
        size_t garages;
    };
    const Case cases[] = {
        {"startinggrid=50\n", 1, 104, 52, 156},
        {"pitspots=60\n", 1, 104, 60, 180},
        {"pitlanes=2\nstartinggrid=110\ngaragespots=4\n", 2, 110, 52, 208},
        {"pitlanes=0\ngaragespots=1\n", 1, 104, 52, 156},
        // A line may hold several counts.
        {"startinggrid=120 pitspots=70\n", 1, 120, 70, 210},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.features);
        gAIDatabase = AIDatabase{};
        test::LoadAIW(std::string("[Features]\n") + c.features);
        EXPECT_EQ(gAIDatabase.mNumPitLanes, c.lanes);
        EXPECT_EQ(gAIDatabase.mGridSpots.size(), c.grid);
        EXPECT_EQ(gAIDatabase.mTeleportSpots.size(), c.grid);
        EXPECT_EQ(gAIDatabase.mPitSpots.size(), c.pits);
        EXPECT_EQ(gAIDatabase.mGarageSpots.size(), c.garages);
        EXPECT_EQ(gAIDatabase.mFirstGridBranch, c.lanes + 1);
        EXPECT_EQ(gAIDatabase.mFirstPitSpotBranch, c.lanes + 1 + static_cast<int32_t>(c.grid));
        // Without waypoints: the two default ones, a two-element loop.
        ASSERT_EQ(gAIDatabase.mNumWaypoints, 2);
        EXPECT_EQ(gAIDatabase.GetWaypoint(0)->next, gAIDatabase.GetWaypoint(1));
        EXPECT_EQ(gAIDatabase.GetWaypoint(1)->prev, gAIDatabase.GetWaypoint(0));
        EXPECT_EQ(gAIDatabase.GetWaypoint(1)->next, gAIDatabase.GetWaypoint(0));
    }

    // Spots stored before [Features] are lost when it reallocates the tables.
    test::LoadAIW("[GRID]\nGridIndex=0\nPos=(1,0,0)\n\n[Features]\nstartinggrid=104\n\n");
    EXPECT_TRUE(gAIDatabase.mGridSpots[0].IsEmpty());
}

TEST_F(AIWParseTest, SectionsEndAtAnEmptyLineAndAHeaderInsideOneIsLost)
{
    test::BoxProbe probe;
    ::testing::internal::CaptureStderr();
    ParseFixture("malformed-spots.AIW");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const AIDatabase& db = gAIDatabase;

    // A value that does not scan is said plainly with its line, and so are the places beyond
    // their tables; nothing is a box.
    EXPECT_NE(printed.find("the value of Pos (\"(3,X,3)\") could not be read; it is ignored.\n"), std::string::npos)
        << printed;
    for (const char* place : {"the grid place ", "the team place ", "the garage "})
        EXPECT_NE(printed.find(place), std::string::npos) << place << printed;
    EXPECT_EQ(probe.Count(), 0u);

    // Nothing dropped reached a table; a value that does not scan keeps the old one.
    for (const TrackSpot& spot : db.mGridSpots)
        EXPECT_NE(spot.mPos.x, 1.0f);
    test::ExpectVector(db.mGridSpots[3].mPos, {});
    test::ExpectVector(db.mGridSpots[3].mOri, {0.0f, 1.0f, 0.0f});
    // [TELEPORT] right after [GRID] lines is a [GRID] line: its spot went into the grid.
    test::ExpectVector(db.mGridSpots[5].mPos, {5.0f, 5.0f, 5.0f});
    EXPECT_TRUE(db.mTeleportSpots[5].IsEmpty());
    for (const TrackSpot& spot : db.mPitSpots)
        EXPECT_TRUE(spot.IsEmpty());
    // Garage -0.5 truncates to garage 0.
    test::ExpectVector(db.mGarageSpots[0 * 52 + 1].mPos, {8.0f, 8.0f, 8.0f});
}

TEST_F(AIWParseTest, BrokenCountsAreRefusedAndStrayBlocksDroppedWithOneLineEach)
{
    const bool tracing = test::TraceCapture::Start();
    test::TraceCapture::Take();
    ParseFixture("malformed-counts.AIW");
    const AIDatabase& db = gAIDatabase;

    EXPECT_EQ(db.mNumPitLanes, 1);
    EXPECT_EQ(db.mNumGridSpots, AIDatabase::kMaxSpots);
    EXPECT_EQ(db.mNumPitSpots, 52);
    EXPECT_EQ(db.mNumGarageSpots, AIDatabase::kMaxGarageSpots);
    EXPECT_EQ(db.mGarageSpots.size(), static_cast<size_t>(AIDatabase::kMaxGarageSpots) * 52u);
    EXPECT_EQ(db.mFirstPitSpotBranch, 2 + AIDatabase::kMaxSpots);

    ASSERT_EQ(db.mNumWaypoints, 2);
    test::ExpectVector(db.GetWaypoint(0)->mPos, {0.0f, 0.0f, 0.0f});
    test::ExpectVector(db.GetWaypoint(1)->mPos, {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(db.GetWaypoint(1)->next, db.GetWaypoint(0));

    if (!tracing)
        GTEST_SKIP() << "the trace log was opened elsewhere by an earlier test of this process";
    const std::string trace = test::TraceCapture::Take();
    const auto count = [&trace](const std::string& text)
    {
        size_t n = 0;
        for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("waypoint keys before number_waypoints dropped"), 1u) << trace;
    EXPECT_EQ(count("number_waypoints=-5 refused"), 1u) << trace;
    EXPECT_EQ(count("number_waypoints=999999999 refused"), 1u) << trace;
    EXPECT_EQ(count("waypoint blocks beyond number_waypoints=2 dropped"), 1u) << trace;
}

// A file cut inside its waypoint list keeps the blocks it finished: the rest the count
// promised lay at the origin on no branch, where the nearest-waypoint queries found them.
// A file that finishes none has no waypoints of its own, which the caller is told.
TEST_F(AIWParseTest, ACutFileKeepsOnlyItsFinishedWaypointBlocks)
{
    const bool tracing = test::TraceCapture::Start();
    test::TraceCapture::Take();
    const std::string whole = test::WaypointBlocks(test::CircleLoop(4, 50.0f));
    const std::string cut = whole.substr(0, whole.rfind("wp_ptrs"));
    test::LoadAIW(cut);
    ASSERT_EQ(gAIDatabase.mNumWaypoints, 3);
    EXPECT_EQ(gAIDatabase.GetWaypoint(2)->next, nullptr);
    EXPECT_EQ(gAIDatabase.GetWaypoint(1)->next, gAIDatabase.GetWaypoint(2));

    test::TempDir dir;
    for (const std::string& text : {cut.substr(0, cut.find("wp_ptrs")), std::string("[Features]\n")})
    {
        SmartFile file;
        ASSERT_TRUE(file.ReadOpen(dir.Write("none.AIW", text).c_str(), SFMODE_ASCII));
        EXPECT_EQ(gAIDatabase.ParseAIW(&file), 0) << text;
        EXPECT_EQ(gAIDatabase.mNumWaypoints, 2);
    }

    if (!tracing)
        GTEST_SKIP() << "the trace log was opened elsewhere by an earlier test of this process";
    const std::string trace = test::TraceCapture::Take();
    EXPECT_NE(trace.find("3 of number_waypoints=4 waypoint blocks complete"), std::string::npos) << trace;
}

// A file without lap_length, or with one shorter than its main path, had a lap of the default
// 3 m: every lap distance wrapped and no computer car left its grid spot, without a word. The
// lap becomes the main path's length; a length longer than the path stands.
TEST_F(AIWParseTest, ALapShorterThanTheMainPathIsTakenFromTheWaypoints)
{
    const std::vector<test::AIWWaypoint> loop = test::CircleLoop(8, 50.0f);
    const float path = loop.back().lapDist + (loop.front().pos - loop.back().pos).Length();
    const struct
    {
        const char* head;
        float lap;
    } cases[] = {{"", path}, {"lap_length=100\n", path}, {"lap_length=400\n", 400.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.head);
        test::LoadAIW(c.head + test::WaypointBlocks(loop));
        EXPECT_FLOAT_EQ(gAIDatabase.mLapLength, c.lap);
    }
}

TEST_F(AIWParseTest, LinksOutsideTheArrayBecomeNull)
{
    std::vector<test::AIWWaypoint> waypoints = test::CircleLoop(4, 50.0f);
    waypoints[1].prev = -5;
    waypoints[2].next = 4;
    waypoints[3].branch = 1000;
    test::LoadAIW(test::WaypointBlocks(waypoints));

    const Waypoint& one = *gAIDatabase.GetWaypoint(1);
    EXPECT_EQ(one.prev, nullptr);
    EXPECT_EQ(one.mPrevIndex, -1);
    EXPECT_EQ(one.next, gAIDatabase.GetWaypoint(2));
    const Waypoint& two = *gAIDatabase.GetWaypoint(2);
    EXPECT_EQ(two.next, nullptr);
    EXPECT_EQ(two.mNextIndex, -1);
    const Waypoint& three = *gAIDatabase.GetWaypoint(3);
    EXPECT_EQ(three.branch, nullptr);
    EXPECT_EQ(three.mBranchIndex, -1);
    EXPECT_EQ(gAIDatabase.GetWaypoint(-1), nullptr);
    EXPECT_EQ(gAIDatabase.GetWaypoint(4), nullptr);
}

TEST_F(AIWParseTest, WithoutAFileOnlyTheDefaultsRemain)
{
    test::LoadAIW("number_waypoints=3\nwp_pos=(1,2,3)\nwp_ptrs=(2,1,-1)\n");
    gAIDatabase.ParseAIW(nullptr);
    ASSERT_EQ(gAIDatabase.mNumWaypoints, 2);
    const Waypoint& zero = *gAIDatabase.GetWaypoint(0);
    const Waypoint& one = *gAIDatabase.GetWaypoint(1);
    test::ExpectVector(zero.mPos, {});
    test::ExpectVector(one.mPathPoint, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(zero.mBranchID, BID_NONE);
    EXPECT_EQ(zero.branch, nullptr);
    EXPECT_EQ(gAIDatabase.mGridSpots.size(), 104u);
    for (const TrackSpot& spot : gAIDatabase.mPitSpots)
        EXPECT_EQ(spot.mWaypoint, nullptr);
}

} // namespace
} // namespace qorv
