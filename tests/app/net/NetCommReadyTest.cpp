// The readiness exchange over the loopback transport: what a server answers a ready request,
// in order, for every kind of client, and what a client does with the verify.
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/net/NetSessionInfo.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "app/support/NetSessionOnLoopback.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qorv
{
namespace
{

// Plays the readiness exchange from both ends over the loopback transport. Serve sets up a server
// with three known clients and three cars; a test then lets a message arrive, takes what was sent
// in reply and checks its type, addressee and bytes along with the slot table. Other tests act as
// the client that receives those replies, or cover hosting, the data rate, joins, resync and a
// lost connection. Settings, slots, game state and frame time are global, so tests that change
// them put them back or clear them.
constexpr NODEID kCarClient = 41;  // a participant without a slot
constexpr NODEID kSpectator = 42;
constexpr NODEID kSlotOwner = 43;  // already drives slot 5
constexpr NODEID kStranger = 99;   // not in the table yet

// Keeps the two settings that decide about kicks under control: both are switched off before each
// test, so a client is kicked for its car only where a test asks for it.
class NetCommReadyTest : public test::NetSessionOnLoopback
{
protected:
    void SetUp() override
    {
        test::NetSessionOnLoopback::SetUp();
        mUnique = gPlrFile.MULTI_unique_vehicle_check.Get();
        mInstalledOnly = gPlrFile.MULTI_server_installed_cars_only.Get();
        gPlrFile.MULTI_unique_vehicle_check.Set(false);
        gPlrFile.MULTI_server_installed_cars_only.Set(0);
    }
    void TearDown() override
    {
        // The settings go back before the base class takes its part down.
        gPlrFile.MULTI_unique_vehicle_check.Set(mUnique);
        gPlrFile.MULTI_server_installed_cars_only.Set(mInstalledOnly);
        test::NetSessionOnLoopback::TearDown();
    }
    // A server driving slot 0, with cars in slots 0, 3 and 7 of 12.9, 0 and 30 kg.
    void Serve()
    {
        Be(kServerNode, NETCOMM_MODE_SERVER);
        Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
        Node(kCarClient, Record(NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kNoSlot, 0, "Ann", "AW_34.car"));
        Node(kSpectator, Record(NETCOMM_PLAYER_NONE, NetPlayer::kNoSlot, 0, "Bo"));
        Node(kSlotOwner, Record(NETCOMM_PLAYER_PARTICIPANT, 5, NetPlayer::kFlagReady, "Cy", "AW_35.car"));
        // The slot table is emptied and tagged by hand, so 0 and 5 are taken and 1 is the lowest
        // free slot. The cars placed below do not count for this: slot 3 holds a car and is still
        // free in the table.
        Impl().ClearSlotsUsed();
        Impl().TagSlot(0, kServerNode);
        Impl().TagSlot(5, kSlotOwner);
        Refresh();
        // The fraction shows the cut to whole kilograms: 12.9 has to arrive as 12.
        Car(0, 12.9f);
        Car(3, 0.0f);
        Car(7, 30.0f);
        // Slots 0 and 7 get a first sector time, and the verify has to carry exactly these values.
        gSlots[0].PScore()->SetSectorTime(0, 81.5f);
        gSlots[7].PScore()->SetSectorTime(0, 79.25f);
        Impl().mChecksums.mFirstSeed = 17;
        Impl().mChecksums.mSecondSeed = 201;
    }
    bool mUnique = false;
    int32_t mInstalledOnly = 0;
};

TEST_F(NetCommReadyTest, TheServerAnswersEachKindOfClientInOrder)
{
    Serve();
    struct Case
    {
        const char* what;
        NODEID sender;
        int32_t type;
        bool unique;
        int32_t installedOnly;
        // The answer's types in order; the verify's slot; whether its times are the cars'.
        std::vector<int32_t> answer;
        int32_t slot;
        bool times;
        int32_t kickReason;
    };
    // The rows run in this order on one server, so what one leaves in the slot table is there for
    // the next. A slot of -1 in the answer means that no slot is handed out: to a spectator, and
    // to an owner who already has one.
    const std::vector<Case> cases = {
        {"a participant gets the lowest free slot", kCarClient, ETYPE_PLAYER_READY, false, 0,
         {ETYPE_PLAYER_VERIFY, ETYPE_CHECKSUM_SEEDS, ETYPE_PENALTY_SYNC}, 1, true, -1},
        {"a retry is answered alike", kCarClient, ETYPE_PLAYER_READY_RETRY, false, 0,
         {ETYPE_PLAYER_VERIFY, ETYPE_CHECKSUM_SEEDS, ETYPE_PENALTY_SYNC}, 2, true, -1},
        {"a spectator gets none and still the seeds and penalties", kSpectator, ETYPE_PLAYER_READY, false, 0,
         {ETYPE_PLAYER_VERIFY, ETYPE_CHECKSUM_SEEDS, ETYPE_PENALTY_SYNC}, -1, true, -1},
        {"an owner keeps its slot, without times", kSlotOwner, ETYPE_PLAYER_READY, false, 0,
         {ETYPE_PLAYER_VERIFY, ETYPE_CHECKSUM_SEEDS, ETYPE_PENALTY_SYNC}, -1, false, -1},
        {"a node not known yet waits", kStranger, ETYPE_PLAYER_READY, false, 0, {ETYPE_SERVER_NOT_READY}, -1, false,
         -1},
        {"a missing car with installed cars only", kCarClient, ETYPE_PLAYER_READY, false, 1, {ETYPE_KICK}, -1, false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The car client took a slot in an earlier row; freeing 1 and 2 lets each of its rows
        // start from the same table.
        if (c.sender == kCarClient)
            Impl().mSlotsUsed[1] = Impl().mSlotsUsed[2] = NODEID_UNKNOWN;
        // Picks out the retry row by the third character of its text, the 'r' of "a retry". No
        // other row has an 'r' there, so rewording a row can change what this does.
        if (c.what[2] == 'r')
            Impl().TagSlot(1, 77); // the retry's first free slot is 2
        gPlrFile.MULTI_unique_vehicle_check.Set(c.unique);
        gPlrFile.MULTI_server_installed_cars_only.Set(c.installedOnly);
        // Empties the outgoing side first, so that the list taken below holds only the answer to
        // this request.
        TakeSent();
        Arrives(Sys(c.type), c.sender);
        const auto sent = TakeSent();
        std::vector<int32_t> types;
        for (const auto& one : sent)
            types.push_back(one.event.GetType());
        // The order counts as well as the types. ASSERT ends the test here, because the checks
        // below would be applied to the wrong messages.
        ASSERT_EQ(c.answer, types);
        for (const auto& one : sent)
        {
            if (one.event.GetType() == ETYPE_KICK)
            {
                EXPECT_EQ(NODEID_UNKNOWN, one.to) << "every node hears of a kick";
                // The payload begins with the kicked node in 4 bytes, and the reason follows as
                // the fifth.
                EXPECT_EQ(static_cast<uint32_t>(c.sender), GetU32(one.event.mPayload, 0));
                EXPECT_EQ(c.kickReason, one.event.mPayload[4]);
                continue;
            }
            if (one.event.GetType() == ETYPE_PENALTY_SYNC)
            {
                EXPECT_EQ(NODEID_UNKNOWN, one.to);
                const std::vector<uint8_t> payload(one.body.begin() + Event::kHeaderSize, one.body.end());
                // The highest slot with a car, 7, and then one byte for each slot from 0 to 7:
                // 12.9 kg gives 0x0C, 30 kg gives 0x1E, and slots without a car or a penalty give
                // 0.
                EXPECT_EQ((std::vector<uint8_t>{0x07, 0x0C, 0, 0, 0, 0, 0, 0, 0x1E}), payload);
                continue;
            }
            // Kicks and penalties, handled above, go to every node; the remaining types go to the
            // asking client alone.
            EXPECT_EQ(c.sender, one.to);
            const uint8_t* payload = one.body.data() + Event::kHeaderSize;
            // The verify and the not-ready answer fill the whole payload even when they have
            // little to say; the seeds are sent in their short form.
            if (one.event.GetType() != ETYPE_CHECKSUM_SEEDS)
            {
                ASSERT_EQ(Event::kHeaderSize + Event::kMaxPayload, one.body.size());
            }
            if (one.event.GetType() == ETYPE_SERVER_NOT_READY)
            {
                EXPECT_TRUE(std::all_of(payload, payload + Event::kMaxPayload, [](uint8_t b) { return b == 0; }));
                continue;
            }
            if (one.event.GetType() == ETYPE_CHECKSUM_SEEDS)
            {
                EXPECT_EQ(17, one.event.mPayload[0]);
                EXPECT_EQ(201, one.event.mPayload[1]);
                continue;
            }
            PlayerVerify verify;
            ASSERT_TRUE(ReadPlayerVerify(one.event, verify));
            EXPECT_EQ(c.slot, verify.mSlot);
            // An owner that only confirms its slot gets -1, no time, throughout. The other
            // verifies carry the times of the server's own cars.
            EXPECT_EQ(c.times ? 81.5f : -1.0f, verify.mBestTimes[0]);
            EXPECT_EQ(c.times ? 79.25f : -1.0f, verify.mBestTimes[7]);
            EXPECT_EQ(-1.0f, verify.mBestTimes[2]) << "no car there";
            // The slot number and 104 times of 4 bytes each end at 4 + 416 = 420.
            EXPECT_TRUE(std::all_of(payload + 420, payload + Event::kMaxPayload, [](uint8_t b) { return b == 0; }))
                << "the verify's unused bytes are zero";
        }
        if (c.slot >= 0)
        {
            // The slot promised in the verify must also be booked for the sender, or the next
            // client could be given the same one.
            EXPECT_EQ(c.sender, Impl().mSlotsUsed[c.slot]);
        }
    }
    // No row may have moved the owner out of its slot.
    EXPECT_EQ(kSlotOwner, Impl().mSlotsUsed[5]);
}

TEST_F(NetCommReadyTest, ADuplicateCarIsKickedWithReasonOne)
{
    Serve();
    // The client's car is "AW_34.car". Another folder and other letter case still make it the same
    // car.
    std::snprintf(gSlots[3].mVehicleFile, sizeof gSlots[3].mVehicleFile, "%s", "Teams\\Aurel\\aw_34.car");
    gPlrFile.MULTI_unique_vehicle_check.Set(true);
    TakeSent();
    Arrives(Sys(ETYPE_PLAYER_READY), kCarClient);
    const auto sent = TakeSent();
    // The kick is the whole answer: no verify, seeds or penalties go out with it.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ETYPE_KICK, sent[0].event.GetType());
    EXPECT_EQ(1, sent[0].event.mPayload[4]);
    EXPECT_EQ(NODEID_UNKNOWN, Impl().mSlotsUsed[1]) << "no slot for a kicked node";
}

TEST_F(NetCommReadyTest, AClientTakesTheVerifyItsSlotAndAsksForTheBestTimes)
{
    Be(41, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    // The client starts without a slot, not ready and marked as between sessions; the verify has
    // to change all three.
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kNoSlot, NetPlayer::kFlagResync, "Ann", "AW_34.car"));
    Refresh();
    PlayerVerify verify;
    // -1 stands for no time, so after this only slot 0 has one to hand over.
    std::fill(std::begin(verify.mBestTimes), std::end(verify.mBestTimes), -1.0f);
    verify.mSlot = 6;
    verify.mBestTimes[0] = 90.5f;
    Event event;
    MakePlayerVerify(event, verify, 1.0f);
    // A slot without a car and without a time is left unbuilt: none is what a new one holds.
    ASSERT_FALSE(gSlots.IsBuilt(50));
    Arrives(event, kServerNode);
    EXPECT_FALSE(gSlots.IsBuilt(50)) << "the verify built a slot without a time";
    NetPlayer record;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_EQ(6, record.GetSlot());
    EXPECT_TRUE(record.TestFlags(NetPlayer::kFlagReady));
    EXPECT_FALSE(record.TestFlags(NetPlayer::kFlagResync));
    EXPECT_EQ(90.5f, gSlots[0].PScore()->GetSectorTime(0));
    // Taking the verify makes the client ask at once for the best times, and it sends nothing
    // else.
    const auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ETYPE_BESTTIMESYNC, sent[0].event.GetType());

    // The server's answer: the times of its cars, none for the other slots.
    BestTimes times;
    std::fill(std::begin(times.mFirst), std::end(times.mFirst), -1.0f);
    std::fill(std::begin(times.mSecond), std::end(times.mSecond), -1.0f);
    times.mFirst[0] = 88.0f;
    // Slot 60 had no time in the verify. It is filled from the second array, which ends up in
    // mBest[0], while the first array goes to the sector times.
    times.mSecond[60] = 95.0f;
    Event best;
    MakeBestTimes(best, times, 1.0f);
    Arrives(best, kServerNode);
    EXPECT_EQ(88.0f, gSlots[0].PScore()->GetSectorTime(0));
    EXPECT_EQ(95.0f, gSlots[60].PScore()->mBest[0]) << "a slot with a time takes it";
    EXPECT_FALSE(gSlots.IsBuilt(50)) << "the best times built a slot without a time";

    // A verify of another machine's is dropped on a server.
    Be(kServerNode, NETCOMM_MODE_SERVER);
    // The counter may already hold earlier drops, so only the step of one is checked.
    const uint32_t before = Impl().GetDropCounts().Total();
    Arrives(event, 41);
    EXPECT_EQ(before + 1, Impl().GetDropCounts().Total());
}

TEST_F(NetCommReadyTest, TheDataRateAndTheJoinsFollowTheSession)
{
    struct Rate
    {
        int32_t rate;
        int32_t max;
        float interval;
    };
    const int32_t rate = gPlrFile.MULTI_net_data_rate.Get();
    const int32_t max = gPlrFile.MULTI_net_data_rate_max.Get();
    Be(kServerNode, NETCOMM_MODE_SERVER);
    // The interval is one second divided by a rate held between limits: 2 is raised to 6, 32 comes
    // down to 20, and 8 passes as it is. With a maximum of 14 a wish for 12 gives 10.
    for (const Rate& r : {Rate{2, 32, 1.0f / 6}, Rate{12, 14, 1.0f / 10}, Rate{32, 32, 1.0f / 20}, Rate{8, 32, 1.0f / 8}})
    {
        gPlrFile.MULTI_net_data_rate.mValue = r.rate;
        gPlrFile.MULTI_net_data_rate_max.mValue = r.max;
        // The interval is worked out anew on this call, so it has to follow each change of the two
        // settings.
        mNet.SynchronizeWithServer();
        EXPECT_FLOAT_EQ(r.interval, Impl().mUpdateInterval) << r.rate << " " << r.max;
    }
    // The loop uses EXPECT and not ASSERT, so a failing row does not keep the settings from being
    // put back.
    gPlrFile.MULTI_net_data_rate.mValue = rate;
    gPlrFile.MULTI_net_data_rate_max.mValue = max;

    const int32_t session = gGameState.mSession;
    const bool closedQualify = gPlrFile.MULTI_closed_mp_qualify_sessions.Get();
    struct Joins
    {
        int32_t session;
        bool closedQualify;
        bool accepting;
    };
    // Practice accepts joins even with the qualify setting on, qualifying only with it off, and
    // warmup and the races refuse them although it is off.
    for (const Joins& j : {Joins{GSESS_PRACTICE1, true, true}, Joins{GSESS_QUALIFY, false, true},
                           Joins{GSESS_QUALIFY, true, false}, Joins{GSESS_WARMUP, false, false},
                           Joins{GSESS_RACE1, false, false}, Joins{GSESS_RACE2, false, false}})
    {
        gGameState.mSession = j.session;
        gPlrFile.MULTI_closed_mp_qualify_sessions.Set(j.closedQualify);
        mNet.SynchronizeWithServer();
        EXPECT_EQ(j.accepting, mNet.IsAcceptingJoins()) << j.session << " " << j.closedQualify;
    }
    gGameState.mSession = session;
    gPlrFile.MULTI_closed_mp_qualify_sessions.Set(closedQualify);
}

TEST_F(NetCommReadyTest, AClientsResyncLastsUntilTheServersNoticeAndHidesItsNextSessionWord)
{
    Be(41, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Refresh();
    // The checks below look for a text among the shown messages, so older ones must be gone.
    gMessageCenter.Clear();
    Impl().RequestResyncFlag();
    mNet.ProcessOutgoing();
    EXPECT_TRUE(Impl().mResyncRequested) << "the frame that set it does not end it";
    SyncNotice notice;
    // The notice names the session this machine is already in, so it brings no change of session.
    notice.mSessionType = static_cast<uint8_t>(gGameState.mSession);
    Event event;
    MakeSyncNotify(event, notice, 1.0f);
    Arrives(event, kServerNode);
    // The first notice ends the request and stays silent. The same event sent again, with no
    // request open, shows the message.
    EXPECT_FALSE(Impl().mResyncRequested);
    EXPECT_FALSE(test::ShownInMessageCenter("Next Session")) << "this machine asked for it";
    NetPlayer record;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    EXPECT_TRUE(record.TestFlags(NetPlayer::kFlagResync)) << "between sessions until the verify";
    Arrives(event, kServerNode);
    EXPECT_TRUE(test::ShownInMessageCenter("Next Session"));

    // Without an answer the flag ends after its wait; a server's ends with its frame.
    Impl().RequestResyncFlag();
    const double frameTime = gVidMan.GetRealFrameTime();
    // With frames of one second the wait can be counted in calls: the request outlives five of
    // them and ends with the sixth.
    gVidMan.SetRealFrameTime(1.0);
    for (int32_t frame = 0; frame < 5; ++frame)
        mNet.ProcessOutgoing();
    EXPECT_TRUE(Impl().mResyncRequested);
    mNet.ProcessOutgoing();
    EXPECT_FALSE(Impl().mResyncRequested);
    // On a server no notice will come from elsewhere, so a single call is enough to end the
    // request.
    Be(kServerNode, NETCOMM_MODE_SERVER);
    Impl().RequestResyncFlag();
    mNet.ProcessOutgoing();
    EXPECT_FALSE(Impl().mResyncRequested);
    gVidMan.SetRealFrameTime(frameTime);
    gMessageCenter.Clear();
}

TEST_F(NetCommReadyTest, HostingMakesAServerWithFreshSeedsAndAnEmptySlotTable)
{
    // A leftover booking from before hosting, which HostSession must clear.
    Impl().TagSlot(4, 77);
    NetSessionInfo settings;
    settings.SetText(NetSessionInfo::kFieldGameName, "Sunday League of Very Long Names Indeed");
    int32_t port = 0;
    ASSERT_TRUE(mNet.HostSession(settings, "secret", port));
    EXPECT_EQ(NETCOMM_MODE_SERVER, mNet.GetMode());
    EXPECT_EQ(NODEID_UNKNOWN, Impl().mSlotsUsed[4]);
    EXPECT_NE(0, Impl().mChecksums.mFirstSeed);
    EXPECT_EQ("secret", mNet.GetPassword());
    // Compared with the text read back from the settings and not with the literal, so a limit on
    // the field's length would affect both sides alike.
    EXPECT_EQ(settings.GetText(NetSessionInfo::kFieldGameName), Loopback().GetStoredSession().GetSessionName());
    NetSessionInfo info;
    ASSERT_TRUE(mNet.GetSessionInfo(info));
    EXPECT_EQ(gPlrFile.MULTI_max_multi_opponents.Get(), info.Get(NetSessionInfo::kFieldMaxPlayers));
    // The port the transport took is the one a search's answer names for the join.
    EXPECT_EQ(port, info.Get(NetSessionInfo::kFieldPort));
    // Leaves the server role taken by HostSession before the fixture is taken down.
    mNet.SetMode(NETCOMM_MODE_NONE);
}

// A dedicated server drives no car: its own record is no participant and takes no slot, so an
// empty server counts no car; it readies itself from the running frame, where no trace is
// written (a trace there is an assertion box).
TEST_F(NetCommReadyTest, ADedicatedServerReadiesItselfWithoutASlot)
{
    // The dedicated mark is set before the mode and before the own record is filled, which has to
    // come out as no participant because of it.
    mNet.SetDedicated(true);
    Be(kServerNode, NETCOMM_MODE_DEDICATED);
    NetPlayer own;
    Impl().FillMyPlayerInfo(own);
    EXPECT_EQ(NETCOMM_PLAYER_NONE, own.GetPlayerType());
    Node(kServerNode, own);
    Impl().ClearSlotsUsed();
    const int32_t state = gGameState.GetState();
    // The running state covers just the call under test, and it is restored before the first check
    // that could leave the function.
    gGameState.SetState(GSTATE_DYN);
    // The -1 is the absence of a slot; the call must succeed with it.
    EXPECT_TRUE(mNet.SetSelfAsReady(-1));
    gGameState.SetState(state);
    NetPlayer ready;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(ready));
    EXPECT_TRUE(ready.TestFlags(NetPlayer::kFlagReady));
    EXPECT_TRUE(ready.TestFlags(NetPlayer::kFlagServer));
    EXPECT_FALSE(ready.DrivesSlot());
    // std::find_if returns the end of the range when nothing matches, so this demands that no
    // entry of the slot table is booked.
    EXPECT_EQ(Impl().mSlotsUsed + kMaxRaceVehicles,
              std::find_if(Impl().mSlotsUsed, Impl().mSlotsUsed + kMaxRaceVehicles,
                           [](NODEID node) { return node != NODEID_UNKNOWN; }));
    mNet.SetMode(NETCOMM_MODE_NONE);
    mNet.SetDedicated(false);
}

// The fraction is cut off and the result is limited to 255: 300 gives 255, 254.9 gives 254 and
// 0.99 gives 0. The leading 2 is the highest slot with a car.
TEST_F(NetCommReadyTest, PenaltiesAreWholeKilogramsHeldToAByte)
{
    Be(kServerNode, NETCOMM_MODE_SERVER);
    Car(0, 300.0f);
    Car(1, 254.9f);
    Car(2, 0.99f);
    // Removes whatever the setup sent, so that the count of one below is the penalty message
    // alone.
    TakeSent();
    ASSERT_TRUE(mNet.SendPenalties());
    const auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    const std::vector<uint8_t> payload(sent[0].body.begin() + Event::kHeaderSize, sent[0].body.end());
    EXPECT_EQ((std::vector<uint8_t>{2, 255, 254, 0}), payload);
}

TEST_F(NetCommReadyTest, ALostConnectionReturnsToTheMenusAfterFiveSeconds)
{
    Be(41, NETCOMM_MODE_CLIENT);
    Loopback().SetConnectionStatus(CON_STATUS_NONE);
    const bool menus = gGameState.mMenuMode;
    // The loss is played outside the menus; the old value is kept, since the flag is global.
    gGameState.mMenuMode = false;
    gMessageCenter.Clear();
    // A page name that stands for nothing, so that any page asked for by the countdown shows as a
    // change.
    gOptions.GoToPage("NOT_A_PAGE");
    const double frameTime = gVidMan.GetRealFrameTime();
    // One second per frame turns the countdown into calls: after five the message is up and the
    // page untouched, and the sixth asks for the return page.
    gVidMan.SetRealFrameTime(1.0);
    for (int32_t frame = 0; frame < 5; ++frame)
        mNet.Update();
    EXPECT_TRUE(test::ShownInMessageCenter("Connection lost"));
    EXPECT_EQ("NOT_A_PAGE", gOptions.GetRequestedPage()) << "not before the countdown ends";
    mNet.Update();
    EXPECT_EQ(gOptions.ReturnPageName(), gOptions.GetRequestedPage());
    gVidMan.SetRealFrameTime(frameTime);
    gGameState.mMenuMode = menus;
    gMessageCenter.Clear();
}

TEST_F(NetCommReadyTest, AServerNeverAsksForItsOwnClock)
{
    // The test main fails on the transport's assertion that a server asked for a sync.
    Be(kServerNode, NETCOMM_MODE_SERVER);
    // Half a minute of clock in steps of one second, to give a sync request time to come due.
    for (int32_t frame = 0; frame < 30; ++frame)
        Impl().UpdateClock(1.0f);
    // The countdown may not grow beyond one period, however long the server runs.
    EXPECT_LE(Impl().mTimeToNextSync, Impl().mSyncPeriod);
}

TEST_F(NetCommReadyTest, BestTimesGoFromTheServersCarsToTheClientsSlots)
{
    Serve();
    // The car in slot 3 has this time but no sector time, so the two arrays of the answer can be
    // told apart.
    gSlots[3].PScore()->mBest[0] = 27.5f;
    TakeSent();
    // The 5 is the slot the asking client drives.
    Arrives(Sys(ETYPE_BESTTIMESYNC, 0, 5), kSlotOwner);
    auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kSlotOwner, sent[0].to);
    BestTimes times;
    ASSERT_TRUE(ReadBestTimes(sent[0].event, times));
    EXPECT_EQ(81.5f, times.mFirst[0]);
    EXPECT_EQ(27.5f, times.mSecond[3]);
    EXPECT_EQ(79.25f, times.mFirst[7]);
    // The client is booked for slot 5, but times come from the cars on the server, and Serve put
    // those in 0, 3 and 7.
    EXPECT_EQ(-1.0f, times.mFirst[5]) << "slot 5 holds no car here";
    EXPECT_EQ(-1.0f, times.mSecond[103]);

    // The client takes all 104 of both.
    Be(kCarClient, NETCOMM_MODE_CLIENT);
    // Both roles share one set of slots here. Without this reset the values left by Serve would
    // satisfy the checks below even if the client took nothing.
    gSlots[0].PScore()->SetSectorTime(0, -1.0f);
    gSlots[3].PScore()->mBest[0] = -1.0f;
    // Slot 5 had no time in the server's answer; giving it one shows that the client takes a time
    // for that slot too.
    times.mFirst[5] = 66.0f;
    Event event;
    MakeBestTimes(event, times, 1.0f);
    Arrives(event, kServerNode);
    EXPECT_EQ(81.5f, gSlots[0].PScore()->GetSectorTime(0));
    EXPECT_EQ(27.5f, gSlots[3].PScore()->mBest[0]);
    EXPECT_EQ(66.0f, gSlots[5].PScore()->GetSectorTime(0));
    // The slots outlive the test, so the times of all of them go back to none.
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
    {
        gSlots[slot].PScore()->SetSectorTime(0, -1.0f);
        gSlots[slot].PScore()->mBest[0] = -1.0f;
    }
}

// A client's session runs while the server's answers to its readiness come: none of the steps
// asks for a trace line then, which would be an assertion in every client's session.
TEST_F(NetCommReadyTest, AClientsReadinessStepsDuringItsRunningSessionAskForNoTrace)
{
    Be(41, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, NetPlayer::kNoSlot, NetPlayer::kFlagResync, "Ann", "AW_34.car"));
    Refresh();
    const int32_t state = gGameState.GetState();
    // The running state lasts from the client's request to the last answer, so each step between
    // is tried inside the session. No check names a trace line; writing one would raise the
    // assertion by itself.
    gGameState.SetState(GSTATE_DYN);
    Impl().SendServerOkRequest();
    // The server's answers are played in the order a client gets them: verify, then best times,
    // then penalties.
    PlayerVerify verify;
    std::fill(std::begin(verify.mBestTimes), std::end(verify.mBestTimes), -1.0f);
    verify.mSlot = 6;
    Event event;
    MakePlayerVerify(event, verify, 1.0f);
    Arrives(event, kServerNode);
    BestTimes times;
    std::fill(std::begin(times.mFirst), std::end(times.mFirst), -1.0f);
    std::fill(std::begin(times.mSecond), std::end(times.mSecond), -1.0f);
    MakeBestTimes(event, times, 1.0f);
    Arrives(event, kServerNode);
    PenaltySync penalties;
    MakePenaltySync(event, penalties, 1.0f);
    Arrives(event, kServerNode);
    // An answer without any session bytes, only the time, must be accepted as well.
    Impl().ApplySyncAnswer(static_cast<float>(gVidMan.GetGameTime()), nullptr, 0);
    // Restored before the ASSERT below, which could otherwise leave the running state to the next
    // test.
    gGameState.SetState(state);
    NetPlayer record;
    ASSERT_TRUE(mNet.GetMyPlayerInfo(record));
    // The slot shows that the verify was applied and not just passed over in silence.
    EXPECT_EQ(6, record.GetSlot());
    // The client's request and its question for best times are still waiting in the loopback and
    // are taken out here.
    TakeSent();
}

} // namespace
} // namespace qorv
