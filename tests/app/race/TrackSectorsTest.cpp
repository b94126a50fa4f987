// The three timing sectors: their ranges from the AI database's line lengths, the marshal
// posts of each sector, where the pit lane starts, and the sector and fraction of a lap
// distance.
#include "app/race/TrackSectors.h"
#include "app/race/Steward.h"
#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

// These tests put sector line lengths, waypoints and marshal posts into the global AI database and
// steward, run Init, and then check what the sectors derive from them. Init reads its sources when
// it is called, so posts and lengths must be set first and Init repeated after a change. Distance
// lookups then use only the stored ranges. Tests of the steward's sector flags initialise the
// global gTrackSectors; the others use the fixture's own object.
class TrackSectorsTest : public ::testing::Test
{
protected:
    // A 4,000 m lap with its sector lines at 1,000 m and 2,500 m.
    void SetUp() override
    {
        gAIDatabase.mLapLength = 4000.0f;
        gAIDatabase.mSector1Length = 1000.0f;
        gAIDatabase.mSector2Length = 2500.0f;
    }
    void TearDown() override
    {
        // The steward holds pointers into mPosts, so the posts are taken off its list before the
        // fixture and its vector are destroyed.
        for (FlagMarshal& post : mPosts)
            gSteward.RemoveFlagMarshal(&post);
    }

    void AddPosts(std::vector<float> distances)
    {
        // The vector gets its full size before any address is handed out, since growing it later
        // would move the posts. Call this once per test: a second call frees posts the steward
        // still points to.
        mPosts = std::vector<FlagMarshal>(distances.size());
        for (size_t i = 0; i < distances.size(); ++i)
        {
            mPosts[i].mLapDistance = distances[i];
            gSteward.AddFlagMarshal(&mPosts[i]);
        }
    }

    std::vector<FlagMarshal> mPosts;
    TrackSectors mSectors;
};

TEST_F(TrackSectorsTest, EachSectorTakesThePostsOfItsRangeAPostOnALineBelongingToBoth)
{
    // Given out of order: the steward keeps them by distance.
    AddPosts({3000.0f, 500.0f, 1000.0f, 2000.0f, 3900.0f});
    // Sorted, the posts are 500, 1000, 2000, 3000 and 3900 at indices 0 to 4. The post at 1000 is
    // index 1, the last of sector 1 and the first of sector 2.
    ASSERT_EQ(gSteward.NumFlagStations(), 5);
    EXPECT_EQ(gSteward.GetFlagMarshal(1)->mLapDistance, 1000.0f);
    mSectors.Init();
    const struct
    {
        SectorID sector;
        float start;
        float end;
        int32_t first;
        int32_t last;
    } cases[] = {
        {XID_SECTOR1, 0.0f, 1000.0f, 0, 1},
        {XID_SECTOR2, 1000.0f, 2500.0f, 1, 2},
        {XID_FINISH, 2500.0f, 4000.0f, 3, 4},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(mSectors.mSectorStartDist[c.sector], c.start) << c.sector;
        EXPECT_EQ(mSectors.mSectorEndDist[c.sector], c.end) << c.sector;
        EXPECT_EQ(mSectors.GetFirstFlagStation(c.sector), c.first) << c.sector;
        EXPECT_EQ(mSectors.GetLastFlagStation(c.sector), c.last) << c.sector;
    }
}

TEST_F(TrackSectorsTest, ASectorWithoutPostsHasNoneAndShowsNoFlag)
{
    // One post only, at 100 m: the first post of the list, index 0, is a sector's last.
    AddPosts({100.0f});
    mPosts[0].mFlag = 2;
    test::BoxProbe probe;
    gTrackSectors.Init();
    // A sector without posts is a normal case for Init and raises no report box.
    EXPECT_EQ(probe.Count(), 0u);
    EXPECT_EQ(gTrackSectors.GetFirstFlagStation(XID_SECTOR1), 0);
    // Index 0 is a real post; only -1 means none.
    EXPECT_EQ(gTrackSectors.GetLastFlagStation(XID_SECTOR1), 0);
    EXPECT_EQ(gTrackSectors.GetFirstFlagStation(XID_SECTOR2), -1);
    EXPECT_EQ(gTrackSectors.GetLastFlagStation(XID_FINISH), -1);
    EXPECT_EQ(gSteward.GetWorstSectorFlag(XID_SECTOR1), 2);
    EXPECT_EQ(gSteward.GetWorstSectorFlag(XID_SECTOR2), 0);
    EXPECT_EQ(gSteward.GetWorstSectorFlag(XID_FINISH), 0);
}

TEST_F(TrackSectorsTest, TheWorstFlagOfASectorIsRedThenChequeredThenYellowNeverBlue)
{
    AddPosts({100.0f, 200.0f, 300.0f});
    gTrackSectors.Init();
    // The flag numbers are not in order of rank: 3 beats 8, 8 beats 2, and 5 counts as no flag.
    // The position of a post in the sector makes no difference.
    const struct
    {
        int32_t flags[3];
        int32_t worst;
    } cases[] = {
        {{0, 0, 0}, 0}, {{5, 5, 5}, 0}, {{2, 5, 0}, 2}, {{2, 8, 2}, 8}, {{8, 2, 0}, 8}, {{2, 8, 3}, 3},
    };
    for (const auto& c : cases)
    {
        // Flags are read from the posts at each query, so changing them needs no new Init.
        for (size_t i = 0; i < 3; ++i)
            mPosts[i].mFlag = c.flags[i];
        EXPECT_EQ(gSteward.GetWorstSectorFlag(XID_SECTOR1), c.worst)
            << c.flags[0] << c.flags[1] << c.flags[2];
    }
}

TEST_F(TrackSectorsTest, ALapDistanceLiesInTheSectorItsLineEnds)
{
    mSectors.Init();
    // A line belongs to the sector it ends, so 1000 is sector 1 at fraction 1, and 4000 is not
    // wrapped to 0. Distances outside the lap are wrapped first: -10 becomes 3990, which is 1490 m
    // into the last 1500 m, and 4500 becomes 500, half of sector 1.
    const struct
    {
        float distance;
        SectorID sector;
        float fraction;
    } cases[] = {
        {0.0f, XID_SECTOR1, 0.0f},
        {1000.0f, XID_SECTOR1, 1.0f},
        {1000.5f, XID_SECTOR2, 0.5f / 1500.0f},
        {2500.0f, XID_SECTOR2, 1.0f},
        {2500.5f, XID_FINISH, 0.5f / 1500.0f},
        {4000.0f, XID_FINISH, 1.0f},
        {-10.0f, XID_FINISH, 1490.0f / 1500.0f},
        {4500.0f, XID_SECTOR1, 0.5f},
        // Many laps away costs one remainder.
        {-4.0e6f - 250.0f, XID_FINISH, 1250.0f / 1500.0f},
    };
    for (const auto& c : cases)
    {
        SectorID sector = XID_SECTOR2;
        EXPECT_EQ(mSectors.GetSectorAtDistance(c.distance), c.sector) << c.distance;
        EXPECT_NEAR(mSectors.GetSectorFraction(c.distance, &sector), c.fraction, 1e-4f) << c.distance;
        EXPECT_EQ(sector, c.sector) << c.distance;
    }
    // The sector output may be null when only the fraction is wanted: (3000 - 2500) / 1500 is one
    // third.
    EXPECT_NEAR(mSectors.GetSectorFraction(3000.0f, nullptr), 1.0f / 3.0f, 1e-6f);
}

TEST_F(TrackSectorsTest, ADistanceOrLapNoSectorCanHoldGivesTheFirstSectorAtItsStart)
{
    mSectors.Init();
    for (const float distance : {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY})
    {
        // Starts at another sector than the expected one, so the check below proves that the
        // output is written even for a distance that is not finite.
        SectorID sector = XID_FINISH;
        EXPECT_EQ(mSectors.GetSectorAtDistance(distance), XID_SECTOR1);
        EXPECT_EQ(mSectors.GetSectorFraction(distance, &sector), 0.0f);
        EXPECT_EQ(sector, XID_SECTOR1);
    }
    // The end of the last sector is the lap length. At 0 there is no lap to wrap a distance into,
    // and the answer is again the first sector at fraction 0.
    mSectors.mSectorEndDist[XID_FINISH] = 0.0f;
    EXPECT_EQ(mSectors.GetSectorAtDistance(10.0f), XID_SECTOR1);
    EXPECT_EQ(mSectors.GetSectorFraction(10.0f, nullptr), 0.0f);
}

TEST_F(TrackSectorsTest, ThePitLaneStartsAtTheFirstPitWaypoint)
{
    auto waypoints = std::make_unique<Waypoint[]>(4);
    const int32_t branches[] = {BID_MAIN, BID_MAIN, BID_PIT, BID_PIT};
    for (int32_t i = 0; i < 4; ++i)
    {
        waypoints[i].mBranchID = branches[i];
        // The waypoints lie at 3700, 3750, 3800 and 3850, so the first one on the pit branch is
        // index 2, at 3800.
        waypoints[i].mLapDist = 3700.0f + 50.0f * static_cast<float>(i);
    }
    gAIDatabase.mWaypoints = std::move(waypoints);
    gAIDatabase.mNumWaypoints = 4;
    // A leftover value shows that Init sets the distance itself instead of keeping the old one.
    mSectors.mPitLaneStartDist = 5.0f;
    mSectors.Init();
    EXPECT_EQ(mSectors.mPitLaneStartDist, 3800.0f);

    // Without pit-lane waypoints the pit lane starts at the line.
    gAIDatabase.mWaypoints[2].mBranchID = BID_MAIN;
    gAIDatabase.mWaypoints[3].mBranchID = BID_MAIN;
    mSectors.Init();
    EXPECT_EQ(mSectors.mPitLaneStartDist, 0.0f);
}

TEST_F(TrackSectorsTest, ALineLengthOutOfOrderIsReportedAndTheSectorKeepsItsLength)
{
    // Sector 2 would now run from 1000 to 900, which breaks the rule that a sector ends after it
    // starts.
    gAIDatabase.mSector2Length = 900.0f;
    test::BoxProbe probe;
    mSectors.Init();
    // Further reports may follow; only the first is compared with the assertion's text.
    ASSERT_GE(probe.Count(), 1u);
    EXPECT_EQ(probe.Boxes()[0].text, test::AssertBoxText("mSectorEndDist[j] > mSectorStartDist[j]"));
    // The wrong length is reported but not corrected, and Init carries on with it.
    EXPECT_EQ(mSectors.mSectorEndDist[XID_SECTOR2], 900.0f);
}

} // namespace
} // namespace qorv
