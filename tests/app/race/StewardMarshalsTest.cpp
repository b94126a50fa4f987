// The marshal posts: their order and the posts behind and ahead of a lap distance, race
// control's pass deciding each post's flag and the danger score of slow cars, the broadcast
// of the flags, and applying a received broadcast.
#include "app/support/AIWText.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace qorv
{
namespace
{

class StewardMarshalsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (FlagMarshal& post : mPosts)
            gSteward.RemoveFlagMarshal(&post);
        gMainQueue.Clear();
    }

    void AddPosts(const std::vector<float>& distances)
    {
        mPosts = std::vector<FlagMarshal>(distances.size());
        for (size_t i = 0; i < distances.size(); ++i)
        {
            mPosts[i].mLapDistance = distances[i];
            gSteward.AddFlagMarshal(&mPosts[i]);
        }
    }

    std::vector<int32_t> Flags() const
    {
        std::vector<int32_t> flags;
        for (int32_t i = 0; i < gSteward.NumFlagStations(); ++i)
            flags.push_back(gSteward.GetFlagMarshal(i)->mFlag);
        return flags;
    }

    // The stations events queued, as (type, entries).
    static std::vector<std::vector<int32_t>> QueuedStations()
    {
        std::vector<std::vector<int32_t>> events;
        Event event;
        while (gMainQueue.NextEvent(event) != 0)
        {
            if (event.GetType() != ETYPE_NEWSTATIONS && event.GetType() != ETYPE_UPDATESTATIONS)
                continue;
            std::vector<int32_t> entry{event.GetType()};
            for (int32_t e = 0; e < event.GetSize() / 2; ++e)
                entry.push_back(event.mPayload[2 * e] | (event.mPayload[2 * e + 1] << 8));
            events.push_back(entry);
        }
        return events;
    }

    std::vector<FlagMarshal> mPosts;
};

TEST_F(StewardMarshalsTest, PostsKeepDistanceOrderTiesByArrival)
{
    AddPosts({300.0f, 100.0f, 300.0f, 200.0f});
    ASSERT_EQ(gSteward.NumFlagStations(), 4);
    const FlagMarshal* expected[] = {&mPosts[1], &mPosts[3], &mPosts[0], &mPosts[2]};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(gSteward.GetFlagMarshal(i), expected[i]) << i;
    gSteward.RemoveFlagMarshal(&mPosts[0]);
    EXPECT_EQ(gSteward.GetFlagMarshal(2), &mPosts[2]);
    gSteward.AddFlagMarshal(&mPosts[0]);
}

TEST_F(StewardMarshalsTest, TheFlagBehindAndAheadWrapRoundTheLap)
{
    EXPECT_EQ(gSteward.GetSectorFlag(50.0f), 0);
    EXPECT_EQ(gSteward.GetFlagAhead(50.0f), 0);
    EXPECT_EQ(gSteward.FindMarshalBehind(50.0f), -1);
    AddPosts({100.0f, 200.0f, 300.0f});
    mPosts[0].mFlag = POST_FLAG_YELLOW;
    mPosts[1].mFlag = POST_FLAG_BLUE;
    mPosts[2].mFlag = POST_FLAG_CHEQUERED;
    const struct
    {
        float distance;
        int32_t behind;
        int32_t ahead;
    } cases[] = {
        {50.0f, 2, 0}, {100.0f, 0, 1}, {150.0f, 0, 1}, {200.0f, 1, 2}, {299.0f, 1, 2}, {300.0f, 2, 0}, {900.0f, 2, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(gSteward.FindMarshalBehind(c.distance), c.behind) << c.distance;
        EXPECT_EQ(gSteward.FindMarshalAhead(c.distance), c.ahead) << c.distance;
        EXPECT_EQ(gSteward.GetSectorFlag(c.distance), mPosts[static_cast<size_t>(c.behind)].mFlag) << c.distance;
        EXPECT_EQ(gSteward.GetFlagAhead(c.distance), mPosts[static_cast<size_t>(c.ahead)].mFlag) << c.distance;
    }
}

TEST_F(StewardMarshalsTest, AReceivedBroadcastSkipsBadEntriesWithoutABox)
{
    AddPosts({100.0f, 200.0f, 300.0f});
    mPosts[2].mFlag = POST_FLAG_YELLOW;
    test::BoxProbe probe;
    const auto apply = [](int32_t type, std::vector<int32_t> entries)
    {
        Event event;
        event.Set(ECLASS_SYS, type, 0, kNoEventOwner, 0.0f, ESEND_NORMAL);
        for (size_t e = 0; e < entries.size(); ++e)
        {
            event.mPayload[2 * e] = static_cast<uint8_t>(entries[e] & 0xff);
            event.mPayload[2 * e + 1] = static_cast<uint8_t>(entries[e] >> 8);
        }
        event.SetSize(static_cast<uint32_t>(2 * entries.size()));
        gSteward.ApplyStationsEvent(event);
    };
    // Post 40 does not exist and flag 9 is beyond the race flags.
    apply(ETYPE_UPDATESTATIONS, {1 * 64 + POST_FLAG_BLUE, 40 * 64 + 2, 0 * 64 + 9});
    EXPECT_EQ(Flags(), (std::vector<int32_t>{0, 5, 2}));
    // A new broadcast clears the posts first.
    apply(ETYPE_NEWSTATIONS, {0 * 64 + POST_FLAG_RED});
    EXPECT_EQ(Flags(), (std::vector<int32_t>{3, 0, 0}));
    // Entries beyond the number of posts are not read.
    apply(ETYPE_NEWSTATIONS, {0 * 64 + 2, 1 * 64 + 2, 2 * 64 + 2, 2 * 64 + 8});
    EXPECT_EQ(Flags(), (std::vector<int32_t>{2, 2, 2}));
    apply(ETYPE_FLAG, {0});
    EXPECT_EQ(Flags(), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(probe.Count(), 0u);
}

// Race control's pass on a 1,000 m ring of 100 waypoints with posts at 100, 300, 500, 700
// and 900 m: one car (the player's) placed by a case, a race 100 s after green.
class MarshalPassTest : public StewardMarshalsTest
{
protected:
    static constexpr float kRadius = 1000.0f / 6.2831853f;
    static constexpr float kNow = 500.0f;

    void SetUp() override
    {
        test::LoadAIW("lap_length=1000\n" + test::WaypointBlocks(test::CircleLoop(100, kRadius)));
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            gAIDatabase.GetWaypoint(i)->mMaxAllowableSpeed = 40.0f;
            gAIDatabase.GetWaypoint(i)->mPredictedSpeed = 40.0f;
        }
        AddPosts({100.0f, 300.0f, 500.0f, 700.0f, 900.0f});
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = kNow;
        gSteward.mPhaseStart = kNow - 100.0f;
        gSteward.mPhaseEnd = kNow + 1000.0f;
    }
    void TearDown() override
    {
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        StewardMarshalsTest::TearDown();
    }

    // Puts the car on the waypoint nearest lap distance d, moving along the lap at speed,
    // offset metres outward.
    static void Place(Slot& slot, float d, float speed, float offset = 0.0f)
    {
        Waypoint* w = gAIDatabase.GetWaypoint(static_cast<int32_t>(d / 10.0f + 0.5f) % 100);
        Vector3 forward = w->mToNextCentre;
        forward.Normalize();
        slot.mVehicle.mPosition = w->mPos + w->mPerp * offset;
        slot.mVehicle.mVelocity = forward * speed;
        slot.mVehicle.mBestWaypoint = nullptr;
    }

    test::RaceField mField{1};
};

TEST_F(MarshalPassTest, EachCaseFlagsThePostsItShould)
{
    const struct
    {
        const char* name;
        float distance;
        float speed;
        int32_t laps;
        float sinceGreen;
        int32_t phase;
        uint8_t blue;
        bool pitWaypoint;
        uint8_t inPitLane;
        std::vector<int32_t> flags;
    } cases[] = {
        {"racing speed", 400.0f, 40.0f, 1, 100.0f, GPHASE_GREEN, 0, false, 0, {0, 0, 0, 0, 0}},
        {"crawling", 400.0f, 2.0f, 1, 100.0f, GPHASE_GREEN, 0, false, 0, {0, 2, 0, 0, 0}},
        {"crawling before the first post", 50.0f, 2.0f, 1, 100.0f, GPHASE_GREEN, 0, false, 0, {0, 0, 0, 0, 2}},
        {"opening lap before the first post", 50.0f, 2.0f, 0, 100.0f, GPHASE_GREEN, 0, false, 0, {2, 0, 0, 0, 0}},
        {"standing 1.6 s after green", 400.0f, 0.0f, 1, 1.6f, GPHASE_GREEN, 0, false, 0, {0, 0, 0, 0, 0}},
        {"standing 2 s after green", 400.0f, 0.0f, 1, 2.0f, GPHASE_GREEN, 0, false, 0, {0, 2, 0, 0, 0}},
        {"pit lane below a quarter", 400.0f, 5.0f, 1, 100.0f, GPHASE_GREEN, 0, true, 0, {0, 2, 0, 0, 0}},
        {"pit lane, counted in", 400.0f, 0.0f, 1, 100.0f, GPHASE_GREEN, 0, true, 1, {0, 0, 0, 0, 0}},
        {"pit lane above a quarter", 400.0f, 6.0f, 1, 100.0f, GPHASE_GREEN, 0, true, 0, {0, 0, 0, 0, 0}},
        {"blue-flagged", 400.0f, 40.0f, 1, 100.0f, GPHASE_GREEN, 1, false, 0, {0, 0, 5, 0, 0}},
        {"blue-flagged past the last post", 950.0f, 40.0f, 1, 100.0f, GPHASE_GREEN, 1, false, 0, {5, 0, 0, 0, 0}},
        {"chequered", 400.0f, 40.0f, 1, 100.0f, GPHASE_CHECKERED, 0, false, 0, {8, 0, 0, 0, 0}},
        {"red", 400.0f, 2.0f, 1, 100.0f, GPHASE_RED, 1, false, 0, {3, 3, 3, 3, 3}},
    };
    Slot& slot = *gDynMan.PSlot(0);
    for (const auto& c : cases)
    {
        gGameState.mPhase = c.phase;
        gSteward.mPhaseStart = kNow - c.sinceGreen;
        Place(slot, c.distance, c.speed);
        slot.mScore.mLaps = c.laps;
        slot.mScore.mBlueFlag = c.blue;
        slot.mVehicle.mPitModel.mInPitLane = c.inPitLane;
        gAIDatabase.GetWaypoint(40)->mBranchID = c.pitWaypoint ? BID_PIT : BID_MAIN;
        gSteward.UpdateMarshalPosts();
        EXPECT_EQ(Flags(), c.flags) << c.name;
    }
}

TEST_F(MarshalPassTest, TheChequeredFlagComesOutNearestTheLineForTheLastLap)
{
    Slot& slot = *gDynMan.PSlot(0);
    gSteward.mMaxLaps = 10;
    slot.mScore.mLaps = 9;
    Place(slot, 900.0f, 40.0f);
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(Flags(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    Place(slot, 930.0f, 40.0f);
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(Flags(), (std::vector<int32_t>{8, 0, 0, 0, 0}));
    // The race's time is up.
    gSteward.mMaxLaps = 100;
    gSteward.mPhaseEnd = kNow + 0.4f;
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(Flags(), (std::vector<int32_t>{8, 0, 0, 0, 0}));
    gSteward.mPhaseEnd = kNow + 0.6f;
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(Flags(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

// A car is slow against the speed it is planned to reach where it is, not against the most its
// grip would allow: on a straight that is no limit (128 m/s), and a field accelerating out of
// the corner before it at 40 m/s counted slow and called a full-course yellow.
TEST_F(MarshalPassTest, ACarIsSlowAgainstItsPlannedSpeed)
{
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        gAIDatabase.GetWaypoint(i)->mMaxAllowableSpeed = 128.0f;
    Slot& slot = *gDynMan.PSlot(0);
    slot.mVehicle.mEngineSpeed = 900.0f;
    // The planned 40 m/s: slow below 9 m/s (0.225 x 40); at 4.5 m/s half the danger of a stop.
    const struct
    {
        float speed;
        float danger;
    } cases[] = {{40.0f, 0.0f}, {20.0f, 0.0f}, {4.5f, 0.15f}, {0.0f, 0.3f}};
    for (const auto& c : cases)
    {
        Place(slot, 400.0f, c.speed);
        gSteward.UpdateMarshalPosts();
        EXPECT_NEAR(gSteward.mDangerScore, c.danger, 1e-5f) << c.speed;
    }
}

TEST_F(MarshalPassTest, AStoppedCarAddsItsDanger)
{
    Slot& slot = *gDynMan.PSlot(0);
    const struct
    {
        float offset;
        float engine;
        float danger;
    } cases[] = {
        {0.0f, 0.0f, 0.45f},
        {0.0f, 900.0f, 0.3f},
        {14.0f, 0.0f, 0.15f},
        {14.0f, 900.0f, 0.1f},
    };
    for (const auto& c : cases)
    {
        Place(slot, 400.0f, 0.0f, c.offset);
        slot.mVehicle.mEngineSpeed = c.engine;
        gSteward.UpdateMarshalPosts();
        EXPECT_NEAR(gSteward.mDangerScore, c.danger, 1e-5f) << c.offset << " " << c.engine;
    }
    // A retired car counts for nothing.
    slot.mScore.mFinishStatus = FINISH_DNF;
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(gSteward.mDangerScore, 0.0f);
}

// The field let go behind the safety car still runs at the formation speed: for 20 s after the
// restart nobody is slow until it may be, as after the green light, and a standing car adds no
// danger that would call the next full-course yellow at once. Long after, it does.
TEST_F(MarshalPassTest, NobodyIsSlowWhileTheFieldGetsAwayFromARestart)
{
    Slot& slot = *gDynMan.PSlot(0);
    slot.mVehicle.mEngineSpeed = 900.0f;
    const struct
    {
        float since;
        float speed;
        float danger;
    } cases[] = {
        {1.0f, 0.0f, 0.0f},
        // 2.5 s after: slow below 5 m/s (6 x 2.5 - 10), at half of that a half danger.
        {2.5f, 2.5f, 0.15f},
        {30.0f, 0.0f, 0.3f},
    };
    for (const auto& c : cases)
    {
        gSteward.mRestartTime = kNow - c.since;
        Place(slot, 400.0f, c.speed);
        gSteward.UpdateMarshalPosts();
        EXPECT_NEAR(gSteward.mDangerScore, c.danger, 1e-5f) << c.since;
    }
    gSteward.mRestartTime = -1.0e9f;
}

TEST_F(MarshalPassTest, FlagsAreBroadcastOnChangeAndEveryFiveSeconds)
{
    for (FlagMarshal& post : mPosts)
        gSteward.RemoveFlagMarshal(&post);
    std::vector<float> distances;
    for (int32_t i = 0; i < 20; ++i)
        distances.push_back(25.0f + 50.0f * static_cast<float>(i));
    AddPosts(distances);
    gTrackSectors.Init();
    gGameState.mPhase = GPHASE_RED;
    Place(*gDynMan.PSlot(0), 400.0f, 40.0f);
    gSteward.UpdateMarshalPosts();
    const auto events = QueuedStations();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0][0], ETYPE_NEWSTATIONS);
    EXPECT_EQ(events[0].size(), 17u);
    EXPECT_EQ(events[0][1], 0 * 64 + 3);
    EXPECT_EQ(events[0][16], 15 * 64 + 3);
    EXPECT_EQ(events[1], (std::vector<int32_t>{ETYPE_UPDATESTATIONS, 16 * 64 + 3, 17 * 64 + 3, 18 * 64 + 3, 19 * 64 + 3}));
    // The player drives in the last sector, which shows red.
    EXPECT_EQ(gPitSounds.mSectorFlag[2], POST_FLAG_RED);

    gMainQueue.Clear();
    gSimClock.mTime = kNow + 5.0f;
    gSteward.UpdateMarshalPosts();
    EXPECT_TRUE(QueuedStations().empty());
    gSimClock.mTime = kNow + 5.1f;
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(QueuedStations().size(), 2u);

    // A change goes out at once; nothing flagged is an empty new broadcast.
    gMainQueue.Clear();
    gGameState.mPhase = GPHASE_GREEN;
    gSimClock.mTime = kNow + 5.2f;
    gSteward.UpdateMarshalPosts();
    EXPECT_EQ(QueuedStations(), (std::vector<std::vector<int32_t>>{{ETYPE_NEWSTATIONS}}));
}

} // namespace
} // namespace qorv
