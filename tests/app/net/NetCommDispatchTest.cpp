// The frame's receiving on a server and a client over the loopback transport: the re-stamp
// with the sender's slot, what each role takes from the other, the relay to the other clients
// and the drops, counted by reason.
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/net/DedicatedServer.h"
#include "app/net/EventScheduler.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/NetCommOnLoopback.h"
#include "engine/network/Message.h"
#include "engine/network/MessageAccumulator.h"
#include "engine/network/SendList.h"
#include "support/FakeDedicatedWorld.h"
#include "support/RecordingDedicatedConsole.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace qorv
{
namespace
{

constexpr NODEID kServerNode = 1;
constexpr NODEID kClientA = 41; // drives slot 5
constexpr NODEID kClientB = 42; // drives slot 7

// Plays one machine of a three-node session. Serve() or Join() picks its role and fills the player
// table, Arrives() feeds events in as the transport would, Receive() runs the receiving step and
// returns what was queued for the game, and Sent() tells what went out to whom. An event that
// NetComm handles itself does not show up in Receive(), so tests read Drops() to tell handled from
// refused.
class NetCommDispatchTest : public test::NetCommOnLoopback
{
protected:
    // The base fixture has to be set up first, since the steps below use its transport. The player
    // file settings and the game mode are globals and are saved before they are changed.
    void SetUp() override
    {
        test::NetCommOnLoopback::SetUp();
        mThrottling = gPlrFile.MULTI_throttling.Get();
        mLazy = gPlrFile.MULTI_net_lazy_flush.Get();
        mGameMode = gGameState.mMode;
        // Without throttling a relayed event leaves in the receiving step itself and not through
        // the scheduler, which makes the counts exact.
        gPlrFile.MULTI_throttling.Set(false);
        // Keeps relayed unguaranteed events waiting in their packs, where Sent() can count them
        // one by one.
        gPlrFile.MULTI_net_lazy_flush.Set(1);
        gIncomingQueue.Clear();
        // Replaces the real wait, so that an answer that asks for a pause does not hold up the
        // test.
        Impl().SetSleeper([](uint32_t) {});
        for (NODEID node : {kServerNode, kClientA, kClientB})
            Loopback().PutNode(node, node == kServerNode ? 2 : 1);
    }
    // The base class comes last, in the reverse order of SetUp().
    void TearDown() override
    {
        gIncomingQueue.Clear();
        gPlrFile.MULTI_throttling.Set(mThrottling);
        gPlrFile.MULTI_net_lazy_flush.Set(mLazy);
        gGameState.mMode = mGameMode;
        test::NetCommOnLoopback::TearDown();
    }
    NetCommImpl& Impl() { return mNet.Impl(); }

    // Enters one player everywhere the receiving code may look: the node record, the map from node
    // to index, the player data and the slot tables. Calling it again for the same index
    // overwrites the player, which lets one test change from Join() to Serve().
    void Player(int32_t index, NODEID node, int32_t slot, uint8_t flags)
    {
        // The count only grows: index 2 makes it 3, and a later call for index 0 leaves it there.
        Impl().mNumPlayers = std::max(Impl().mNumPlayers, index + 1);
        Impl().mPlayerNodeInfo[index].mNodeID = node;
        Impl().mNodeIDToIndexMap[static_cast<uint32_t>(node)] = static_cast<uint8_t>(index);
        Impl().mPlayers[index].SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        Impl().mPlayers[index].SetSlot(slot);
        Impl().mPlayers[index].SetFlags(flags);
        // Keeps a player without a car, or with a slot out of range, from writing outside the slot
        // tables.
        if (slot >= 0 && slot < kMaxRaceVehicles)
        {
            Impl().mSlotsUsed[slot] = node;
            Impl().mSlotNodes[slot] = node;
        }
        // Published too, so that the frame step's rebuild of the table finds the same.
        Loopback().SetNodeData(node, Impl().mPlayers[index].Bytes(), static_cast<int32_t>(NetPlayer::kSize));
    }
    // This machine serves: its own record, client A and client B ready.
    void Serve()
    {
        // The role is held both in NetComm and in the game state, so the two are set together.
        mNet.SetMode(NETCOMM_MODE_SERVER);
        gGameState.mMode = GMODE_SERVER;
        Loopback().SetMyNodeID(kServerNode);
        Player(0, kServerNode, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady);
        Player(1, kClientA, 5, NetPlayer::kFlagReady);
        Player(2, kClientB, 7, NetPlayer::kFlagReady);
    }
    // This machine is client A of the same session.
    void Join()
    {
        mNet.SetMode(NETCOMM_MODE_CLIENT);
        gGameState.mMode = 0;
        Loopback().SetMyNodeID(kClientA);
        Player(0, kServerNode, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady);
        Player(1, kClientA, 5, NetPlayer::kFlagReady);
        Player(2, kClientB, 7, NetPlayer::kFlagReady);
    }

    // A bare system event with its payload left for the caller to fill; guaranteed unless told
    // otherwise.
    static Event Sys(int32_t type, int32_t size, int32_t owner, int32_t sendMode = ESEND_GUARANTEED)
    {
        Event event;
        event.Set(ECLASS_SYS, type, size, owner, 1.0f, sendMode);
        // Stamped with the session now running, so that it does not look like one left over from
        // another session.
        event.mSession = static_cast<uint32_t>(gGameState.mSession);
        return event;
    }
    // The same for any class, with the send mode spelled out because the relay rules depend on it.
    static Event Of(int32_t eventClass, int32_t type, int32_t size, int32_t owner, int32_t sendMode)
    {
        Event event;
        event.Set(eventClass, type, size, owner, 1.0f, sendMode);
        event.mSession = static_cast<uint32_t>(gGameState.mSession);
        return event;
    }

    // A body as the transport hands it over from sender.
    void ArrivesBody(const uint8_t* bytes, int32_t size, NODEID sender)
    {
        // The message comes from the transport's own stock and is given over by DispatchIncoming,
        // so the helper does not check it back in.
        Message* message = Loopback().CheckOutMessage();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
        message->SetBody(bytes, size);
        message->SetSender(sender);
        Loopback().DispatchIncoming(message);
    }
    void Arrives(const Event& event, NODEID sender)
    {
        // Large enough for the biggest event; only the length that WriteMessageBody returns is
        // passed on.
        uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
        ArrivesBody(body, static_cast<int32_t>(WriteMessageBody(event, body)), sender);
    }
    // The queued events after one receiving step.
    std::vector<Event> Receive()
    {
        // Handles everything that has arrived so far, so several calls of Arrives() can be
        // followed by one Receive().
        Impl().ReceiveMessages();
        std::vector<Event> queued;
        Event event;
        // The queue keeps its reading position between calls, so it is set back to the start
        // first.
        gIncomingQueue.RewindIteration();
        while (gIncomingQueue.NextEvent(event) != 0)
            queued.push_back(event);
        // Emptied so that the next call returns only the events that came after this one.
        gIncomingQueue.Clear();
        return queued;
    }
    // Guaranteed messages queued to each node, and unguaranteed ones waiting in its pack.
    std::map<NODEID, int32_t> Sent()
    {
        // Nodes that got nothing have no entry, which is why tests ask count() before at().
        // Reading also empties the transport, so a second call starts from nothing.
        std::map<NODEID, int32_t> sent;
        Message* message = nullptr;
        while (Loopback().TakeNextOutgoing(message))
        {
            // One message can name several nodes in its send list and counts once for each of
            // them.
            for (NODEID node : {kServerNode, kClientA, kClientB})
                if (message->GetSendList() != nullptr && message->GetSendList()->ContainsNode(node))
                    ++sent[node];
            Loopback().CheckInMessage(message);
        }
        // Packs are counted before they are flushed, because a flushed pack becomes a message and
        // its separate events could no longer be told apart.
        for (int32_t i = 0; i < Loopback().CountAccumulators(); ++i)
            if (const MessageAccumulator* pack = Loopback().AccumulatorAt(i); pack->GetTo() != NODEID_UNKNOWN)
                sent[pack->GetTo()] += static_cast<int32_t>(pack->GetCount());
        // The packs just counted are pushed out and handed back without counting, or the next call
        // would see them again.
        Loopback().FlushAccumulators(0);
        while (Loopback().TakeNextOutgoing(message))
            Loopback().CheckInMessage(message);
        return sent;
    }
    // The counts run on for the length of a test, so tests that loop over cases compare with a
    // value taken before.
    uint32_t Drops(NetDropReason reason) const { return mNet.Impl().GetDropCounts().Get(reason); }

    bool mThrottling = true;
    int32_t mLazy = 0;
    int32_t mGameMode = 0;
};

// The owner in an event is only the sender's claim. The server replaces it with the slot its own
// table gives the sending node, so node 41 claiming slot 7 comes out as slot 5, both queued here
// and relayed to the other client.
TEST_F(NetCommDispatchTest, ServerStampsTheSendersOwnSlotAndRelaysToTheOthersOnly)
{
    Serve();
    struct Case
    {
        NODEID sender;
        // The owner slot the sender writes into the event.
        int32_t claimed;
        int32_t stamped; // -1: dropped
    };
    const Case cases[] = {
        {kClientA, 5, 5},  // its own car
        {kClientA, 7, 5},  // another's car: re-stamped with its own
        {kClientB, 0, 7},  // the server's car
        {kClientA, 104, 5},
        {99, 5, -1},       // a node that drives no car: its location is dropped
    };
    for (const Case& c : cases)
    {
        // Sender and claim in one number for the failure text: node 41 claiming slot 7 reads
        // 41007.
        SCOPED_TRACE(c.sender * 1000 + c.claimed);
        Arrives(Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, c.claimed, ESEND_NORMAL), c.sender);
        const std::vector<Event> queued = Receive();
        if (c.stamped < 0)
        {
            EXPECT_TRUE(queued.empty());
            EXPECT_TRUE(Sent().empty());
            continue;
        }
        // Has to stop the test on failure, as the next line reads the first element.
        ASSERT_EQ(1u, queued.size());
        EXPECT_EQ(c.stamped, queued[0].GetOwner());
        const std::map<NODEID, int32_t> sent = Sent();
        const NODEID other = c.sender == kClientA ? kClientB : kClientA;
        EXPECT_EQ(0, sent.count(c.sender)) << "never back to its creator";
        EXPECT_EQ(0, sent.count(kServerNode));
        EXPECT_EQ(1, sent.count(other) ? sent.at(other) : 0);
    }
    // The counter starts at zero, so this also shows that none of the re-stamped cases was counted
    // as a drop for want of a slot.
    EXPECT_EQ(1u, Drops(NetDropReason::NoSlot));
}

// Client B carries the resync flag and not the ready flag. Of the two events from client A the
// location is held back from B and the checkpoint goes through, which makes exactly one.
TEST_F(NetCommDispatchTest, AClientBetweenSessionsIsRelayedGuaranteedEventsOnly)
{
    Serve();
    Impl().mPlayers[2].SetFlags(NetPlayer::kFlagResync);
    Arrives(Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 5, ESEND_NORMAL), kClientA);
    Arrives(Of(ECLASS_SYS, ETYPE_CHECKPOINT, 8, 5, ESEND_GUARANTEED), kClientA);
    const std::vector<Event> queued = Receive();
    // Not const, because operator[] adds a missing node with a count of 0.
    std::map<NODEID, int32_t> sent = Sent();
    EXPECT_EQ(1, sent[kClientB]);
    EXPECT_EQ(0, sent[kClientA]);
}

// With lazy flush at 1 the event is still in its pack after the receiving step; at 0 the pack has
// already been sent, so nothing waits.
TEST_F(NetCommDispatchTest, RelayedEventsWaitForTheTransportsFlushUnlessLazyFlushIsOff)
{
    Serve();
    for (const int32_t lazy : {1, 0})
    {
        gPlrFile.MULTI_net_lazy_flush.Set(lazy);
        Arrives(Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 5, ESEND_NORMAL), kClientA);
        Receive();
        int32_t waiting = 0;
        for (int32_t i = 0; i < Loopback().CountAccumulators(); ++i)
            waiting += static_cast<int32_t>(Loopback().AccumulatorAt(i)->GetCount());
        EXPECT_EQ(lazy == 1 ? 1 : 0, waiting) << "lazy " << lazy;
        // Empties the transport, or the first pass would leave its pack to be counted in the
        // second.
        Sent();
    }
}

// With throttling on, the scheduler decides when a location goes out, so the relay may take
// several frames. The test runs whole frames and asks only that client B gets at least one and the
// sender none.
TEST_F(NetCommDispatchTest, WithThrottlingTheSchedulerRelaysToTheOthersOnly)
{
    Serve();
    gPlrFile.MULTI_throttling.Set(true);
    // The scheduler needs a serving transport and players with a connection type, which the plain
    // player table does not give it.
    Loopback().SetConnectionStatus(CON_STATUS_SERVER);
    for (int32_t i = 0; i < 3; ++i)
        Impl().mPlayers[i].SetConnectionType(3);
    gEventScheduler.Reset(4);
    const double frameTime = gVidMan.GetRealFrameTime();
    // A fixed frame time makes the run independent of the machine: twelve frames come to 0.2 s.
    gVidMan.SetRealFrameTime(1.0 / 60.0);
    std::map<NODEID, int32_t> total;
    for (int32_t frame = 0; frame < 12; ++frame)
    {
        Arrives(Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 5, ESEND_NORMAL), kClientA);
        // Receive() cannot stand in here, because it clears the incoming queue before the update
        // and the sending step have run.
        Impl().ReceiveMessages();
        mNet.Update();
        Impl().SendQueuedEvents();
        gIncomingQueue.Clear();
        for (const auto& [node, count] : Sent())
            total[node] += count;
    }
    gVidMan.SetRealFrameTime(frameTime);
    EXPECT_GE(total[kClientB], 1) << "the scheduler knows B's connection and relays to it";
    EXPECT_EQ(0, total[kClientA]);
}

// Both events are the client's own and would normally be queued, so the pending track alone makes
// the difference: the location is dropped as ScenePending and the guaranteed checkpoint stays.
TEST_F(NetCommDispatchTest, WhileTheNextTrackLoadsOnlyGuaranteedEventsAreQueued)
{
    Serve();
    Impl().mNextTrackPending = true;
    Arrives(Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 5, ESEND_NORMAL), kClientA);
    Arrives(Of(ECLASS_SYS, ETYPE_CHECKPOINT, 8, 5, ESEND_GUARANTEED), kClientA);
    const std::vector<Event> queued = Receive();
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ(ETYPE_CHECKPOINT, queued[0].GetType());
    EXPECT_EQ(1u, Drops(NetDropReason::ScenePending));
}

// What a server takes from a client, by class and type.
TEST_F(NetCommDispatchTest, AServerTakesFromAClientOnlyWhatConcernsItsOwnCar)
{
    Serve();
    struct Case
    {
        int32_t eventClass;
        int32_t type;
        int32_t size;
        bool queued;
        // The counter expected to rise by one; Count is a filler for rows that are queued.
        NetDropReason reason;
    };
    // Two kinds of refusal are kept apart. NotFromClient covers race events such as flags or
    // weather that a client has no say in; WrongRole covers notices such as a kick or a latency
    // report that are meant for a client and have no place on a server.
    const Case cases[] = {
        {ECLASS_LOC, ETYPE_SIMPLELOC, 16, true, NetDropReason::Count},
        {ECLASS_SYS, ETYPE_CHECKPOINT, 8, true, NetDropReason::Count},
        {ECLASS_PIT, ETYPE_PIT_STATE, 4, true, NetDropReason::Count},
        {ECLASS_SOUND, ETYPE_VEHSOUND, 4, true, NetDropReason::Count},
        {ECLASS_SYS, ETYPE_FLAG, 4, false, NetDropReason::NotFromClient},
        {ECLASS_SYS, ETYPE_STOPGO, 4, false, NetDropReason::NotFromClient},
        {ECLASS_SYS, ETYPE_QUALIFYING_ORDER, 4, false, NetDropReason::NotFromClient},
        {ECLASS_SYS, ETYPE_TRACK_OPEN, 0, false, NetDropReason::NotFromClient},
        {ECLASS_EFFECT, ETYPE_WEATHER, 4, false, NetDropReason::NotFromClient},
        {ECLASS_SYS, ETYPE_KICK, 5, false, NetDropReason::WrongRole},
        {ECLASS_SYS, ETYPE_SYNC_NOTIFY, 2, false, NetDropReason::WrongRole},
        {ECLASS_SYS, ETYPE_PENALTY_SYNC, 2, false, NetDropReason::WrongRole},
        {ECLASS_SYS, ETYPE_LATENCY_REPORT, 2, false, NetDropReason::WrongRole},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eventClass * 100 + c.type);
        // A copy taken before each case, since several rows raise the same counter.
        const NetDropCounts before = Impl().GetDropCounts();
        // Every row comes from client A, guaranteed and with its own slot 5, so that class and
        // type alone decide the outcome.
        Arrives(Of(c.eventClass, c.type, c.size, 5, ESEND_GUARANTEED), kClientA);
        const std::vector<Event> queued = Receive();
        // Throws away what the accepted rows relayed, to keep it from piling up in the transport.
        Sent();
        EXPECT_EQ(c.queued ? 1u : 0u, queued.size());
        if (!c.queued)
        {
            EXPECT_EQ(before.Get(c.reason) + 1, Drops(c.reason));
        }
    }
}

// What a client takes: the server's messages only from the server's node.
TEST_F(NetCommDispatchTest, AClientTakesServerMessagesOnlyFromTheServersNode)
{
    // Three messages, three outcomes: a well-formed kick from another client is refused for its
    // sender, a ready message from the server is refused because only a server handles it, and a
    // checkpoint for slot 7 is queued.
    Join();
    Event kick = Sys(ETYPE_KICK, 0, 255);
    MakeKick(kick, KickNotice{static_cast<uint32_t>(kClientA), 1}, 1.0f);
    Arrives(kick, kClientB);
    Receive();
    EXPECT_EQ(1u, Drops(NetDropReason::NotFromServer));
    Arrives(Sys(ETYPE_PLAYER_READY, 0, 0), kServerNode);
    Receive();
    EXPECT_EQ(1u, Drops(NetDropReason::WrongRole));
    // A car's event relayed by the server names the node that drives the car.
    Arrives(Of(ECLASS_SYS, ETYPE_CHECKPOINT, 8, 7, ESEND_GUARANTEED), kServerNode);
    const std::vector<Event> queued = Receive();
    ASSERT_EQ(1u, queued.size());
    // The message came from node 1, yet the event must carry node 42, found through the slot in
    // its owner field.
    EXPECT_EQ(static_cast<uint32_t>(kClientB), queued[0].mNode) << "a relayed event names the node of its car";
}

// Reason 3 removes a player without a word in the chat, while reason 1 adds two lines, the first
// naming the player. Both are accepted, so no drop is counted either way.
TEST_F(NetCommDispatchTest, AKickOfAnotherNodeIsAnnouncedUnlessTheServerWasNotReady)
{
    Join();
    Impl().mPlayers[2].SetText(NetPlayer::kName, "Bea");
    for (const uint8_t reason : {uint8_t{3}, uint8_t{1}})
    {
        Impl().mChatQueue.clear();
        Event kick;
        MakeKick(kick, KickNotice{static_cast<uint32_t>(kClientB), reason}, 1.0f);
        Arrives(kick, kServerNode);
        Receive();
        EXPECT_EQ(0u, Impl().GetDropCounts().Total());
        if (reason == 3)
        {
            EXPECT_TRUE(Impl().mChatQueue.empty()) << "the server not being ready is nobody's news";
            continue;
        }
        ASSERT_EQ(2u, Impl().mChatQueue.size());
        EXPECT_EQ("Bea was removed from the game", Impl().mChatQueue.front());
    }
    // The two lines about Bea are cleared first, so the single line expected below can only come
    // from the client's own kick.
    Impl().mChatQueue.clear();
    Event own;
    MakeKick(own, KickNotice{static_cast<uint32_t>(kClientA), 1}, 1.0f);
    Arrives(own, kServerNode);
    Receive();
    ASSERT_EQ(1u, Impl().mChatQueue.size()) << "the own kick's reason is kept for the menus";
}

// Penalty table, sync notice and driver change are handled inside NetComm in one receiving step.
// An empty queue together with a drop total of zero shows that all three were taken and none was
// passed to the game.
TEST_F(NetCommDispatchTest, TheServersNoticesActOnTheClient)
{
    Join();
    // The penalty table: slots up to the highest listed take theirs, the others none.
    gSlots[9].RVehicle().SetWeightPenalty(30.0f);
    PenaltySync penalties;
    // The table reaches up to slot 5. Slot 9 lies above that, and its 30 kg set beforehand must
    // therefore be taken away.
    penalties.mHighestSlot = 5;
    penalties.mPenalty[5] = 40;
    Event penalty;
    MakePenaltySync(penalty, penalties, 1.0f);
    Arrives(penalty, kServerNode);
    // The next session: the order kept, this machine between sessions until it is ready again.
    SyncNotice notice;
    notice.mSessionType = 6;
    notice.mCount = 2;
    notice.mOrder[0] = kClientB;
    notice.mOrder[1] = kClientA;
    Event sync;
    MakeSyncNotify(sync, notice, 1.0f);
    Arrives(sync, kServerNode);
    // A driver change of another machine's car is not this one's.
    Impl().mPlayers[2].SetPlayerType(NETCOMM_PLAYER_PASSENGER);
    Impl().mPlayers[2].SetSlot(5);
    Event change;
    MakeDriverChange(change, DriverChange{1, 2}, 5, 1.0f);
    Arrives(change, kServerNode);
    EXPECT_TRUE(Receive().empty());
    EXPECT_EQ(0u, Impl().GetDropCounts().Total());
    EXPECT_FLOAT_EQ(40.0f, gSlots[5].RVehicle().mWeightPenalty);
    EXPECT_LT(gSlots[9].RVehicle().mWeightPenalty, 1.0f) << "no penalty (the vehicle keeps none as 0.1 kg)";
    // The slots are global, so the weight is taken off again for later tests.
    gSlots[5].RVehicle().SetWeightPenalty(0.0f);
    EXPECT_EQ(2, Impl().mSyncNotice.mCount);
    EXPECT_EQ(kClientB, Impl().mSyncNotice.mOrder[0]);
    EXPECT_FLOAT_EQ(1.5f, Impl().mTimeToNextSync);
    EXPECT_FLOAT_EQ(NetCommImpl::kSessionChangeDelay, Impl().mSessionChangeCountdown);
}

// The recording sleeper shows the wait of 2000 ms without spending it. After the wait the client
// sends its retry on its own, within the same receiving step.
TEST_F(NetCommDispatchTest, ANotReadyServerIsAskedAgainAfterTheWaitAndASyncRequestIsAnswered)
{
    Join();
    std::vector<uint32_t> waits;
    Impl().SetSleeper([&waits](uint32_t ms) { waits.push_back(ms); });
    Arrives(Sys(ETYPE_SERVER_NOT_READY, Event::kMaxPayload, 255), kServerNode);
    EXPECT_TRUE(Receive().empty());
    ASSERT_EQ(1u, waits.size());
    EXPECT_EQ(2000u, waits[0]);
    Message* message = nullptr;
    // Taken directly from the transport, since Sent() counts messages and gives them back without
    // showing their type.
    ASSERT_TRUE(Loopback().TakeNextOutgoing(message));
    Event retry;
    ASSERT_EQ(NetBodyResult::Accepted, ReadMessageBody(message->GetBodyData(),
                                                       static_cast<size_t>(message->GetBodySize()), 1, retry));
    Loopback().CheckInMessage(message);
    EXPECT_EQ(ETYPE_PLAYER_READY_RETRY, retry.GetType());
    Sent();

    // A server answers a sync request to its sender alone.
    Serve();
    Arrives(Sys(ETYPE_SYNC_REQUEST, 0, 255), kClientB);
    EXPECT_TRUE(Receive().empty());
    const std::map<NODEID, int32_t> sent = Sent();
    EXPECT_EQ(1, sent.count(kClientB) ? sent.at(kClientB) : 0);
    EXPECT_EQ(0, sent.count(kClientA));
}

// The change names two player indices: from 1, client A, to 2, client B. B must be a passenger of
// the very slot being handed over, and success shows in mSlotsUsed[5] going from node 41 to node
// 42.
TEST_F(NetCommDispatchTest, ADriverChangeOnTheServerHandsTheSlotToThePassengersNode)
{
    Serve();
    Impl().mPlayers[2].SetPlayerType(NETCOMM_PLAYER_PASSENGER);
    Impl().mPlayers[2].SetSlot(5);
    // As a passenger B drives nothing, so its former slot 7 is freed.
    Impl().mSlotsUsed[7] = NODEID_UNKNOWN;
    Event change;
    MakeDriverChange(change, DriverChange{1, 2}, 5, 1.0f);
    Arrives(change, kClientA);
    const std::vector<Event> queued = Receive();
    ASSERT_EQ(1u, queued.size()) << "relayed to the others";
    EXPECT_EQ(kClientB, Impl().mSlotsUsed[5]);
    // A passenger of another car cannot take this one.
    Impl().mSlotsUsed[5] = kClientA;
    // Now B sits in car 9, and the same message must be refused: slot 5 keeps its node, nothing is
    // queued and the drop counts as Malformed.
    Impl().mPlayers[2].SetSlot(9);
    Arrives(change, kClientA);
    EXPECT_TRUE(Receive().empty());
    EXPECT_EQ(kClientA, Impl().mSlotsUsed[5]);
    EXPECT_EQ(1u, Drops(NetDropReason::Malformed));
}

// Malformed bodies and payloads are dropped and counted, never handled.
TEST_F(NetCommDispatchTest, MalformedBodiesAreDroppedAndCounted)
{
    // A client is used because the sync and penalty notices are refused on a server for their
    // role, before their content could matter.
    Join();
    struct Case
    {
        const char* name;
        Event event;
        // With 1 the last byte is missing, with -1 there is one byte too many.
        int32_t cut; // bytes taken off (negative: added) the body
    };
    // The size of 2 + 4 * 105 = 422 bytes matches the count of 105, so the only thing wrong is the
    // count itself.
    Event sync = Sys(ETYPE_SYNC_NOTIFY, 2 + 4 * 105, 255);
    sync.mPayload[0] = 6;
    sync.mPayload[1] = 105;
    // Ten bytes hold two places, but the count says three, which would need 2 + 4 * 3 = 14.
    Event syncSize = Sys(ETYPE_SYNC_NOTIFY, 2 + 4 * 2, 255);
    syncSize.mPayload[0] = 6;
    syncSize.mPayload[1] = 3;
    Event penalty = Sys(ETYPE_PENALTY_SYNC, 2, 0);
    penalty.mPayload[0] = 104;
    Event penalty255 = Sys(ETYPE_PENALTY_SYNC, 2, 0);
    penalty255.mPayload[0] = 255;
    // The second index is the 16-bit value in bytes 2 and 3, so two bytes of 0xFF read as -1.
    Event change = Sys(ETYPE_DRIVER_CHANGE, 4, 5);
    change.mPayload[2] = 0xFF;
    change.mPayload[3] = 0xFF; // index -1
    Event change208 = Sys(ETYPE_DRIVER_CHANGE, 4, 5);
    change208.mPayload[2] = 208;
    const Case cases[] = {
        {"body shorter than its size", Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 5, ESEND_NORMAL), 1},
        {"body longer than its size", Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 5, ESEND_NORMAL), -1},
        {"location of owner 105", Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 105, ESEND_NORMAL), 0},
        {"location of owner 255", Of(ECLASS_LOC, ETYPE_SIMPLELOC, 16, 255, ESEND_NORMAL), 0},
        {"sync notice of 105 places", sync, 0},
        {"sync notice of the wrong size", syncSize, 0},
        {"penalty up to slot 104", penalty, 0},
        {"penalty up to slot 255", penalty255, 0},
        {"driver change of index -1", change, 0},
        {"driver change of index 208", change208, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t before = Drops(NetDropReason::Malformed);
        // Zeroed and four bytes longer than the largest event, so the body lengthened by one byte
        // still reads defined memory.
        uint8_t body[Event::kHeaderSize + Event::kMaxPayload + 4] = {};
        const int32_t size = static_cast<int32_t>(WriteMessageBody(c.event, body)) - c.cut;
        // Sent from the server's node, so that the sender is not the reason for the drop.
        ArrivesBody(body, size, kServerNode);
        EXPECT_TRUE(Receive().empty());
        EXPECT_EQ(before + 1, Drops(NetDropReason::Malformed));
    }
    // A size field of 837 to 1023.
    for (const uint32_t size : {837u, 1023u})
    {
        // These sizes cannot be made through Event, so the header word is put together by hand.
        // The size takes ten bits starting at bit 8, which makes 1023 the largest it can express.
        uint8_t body[Event::kHeaderSize + Event::kMaxPayload] = {};
        body[0] = 5;
        body[1] = static_cast<uint8_t>(size << 8 >> 8);
        const uint32_t header = (ECLASS_SYS << 29) | (8u << 18) | (size << 8) | 5u;
        std::memcpy(body, &header, 4);
        const uint32_t before = Drops(NetDropReason::Malformed);
        ArrivesBody(body, static_cast<int32_t>(sizeof body), kServerNode);
        EXPECT_TRUE(Receive().empty());
        EXPECT_EQ(before + 1, Drops(NetDropReason::Malformed));
    }
}

} // namespace
} // namespace qorv

// A dedicated server looks at a chat line before the usual chat handling. A vote command ends
// there, neither queued for relay nor listed, and is recognised whatever its letter case; other
// lines go on to the chat list with the player's name in front.
TEST_F(NetCommDispatchTest, ADedicatedServerTakesVoteCommandsBeforeTheChatList)
{
    Serve();
    // Serve() sets up the players and the plain server role; only the mode is then raised to
    // dedicated.
    mNet.SetMode(NETCOMM_MODE_DEDICATED);
    test::FakeDedicatedWorld world;
    test::RecordingDedicatedConsole console;
    // The settings file is looked for in a folder of the test's own, so files on the machine have
    // no influence.
    test::TempDir folder;
    DedicatedServer server(world, console, folder / DedicatedServerSettings::kFileName);
    gDedicatedServer = &server;
    Impl().mPlayers[1].SetText(NetPlayer::kName, "Ann");
    Event chat;
    MakeChat(chat, "/Vote Yes", 1.0f);
    // The slot of client A, as in an event the client would send itself.
    chat.SetOwner(5);
    Impl().mChatQueue.clear();
    Arrives(chat, kClientA);
    EXPECT_TRUE(Receive().empty()) << "a vote command is the server's alone, never relayed";
    EXPECT_TRUE(Impl().mChatQueue.empty());
    MakeChat(chat, "hello", 1.0f);
    chat.SetOwner(5);
    Arrives(chat, kClientA);
    EXPECT_EQ(Receive().size(), 1u) << "another line goes on as before";
    ASSERT_EQ(Impl().mChatQueue.size(), 1u);
    EXPECT_EQ(Impl().mChatQueue.front(), "Ann: hello");
    // The server is a local object, so the global pointer is cleared before it goes out of scope.
    gDedicatedServer = nullptr;
    // The console shows both lines, the vote command included, although players see only the
    // second.
    EXPECT_EQ(console.chatShown, (std::vector<std::string>{"Ann: /Vote Yes", "Ann: hello"}));
    // No vote was in progress: the voter alone is told so.
    ASSERT_EQ(world.chat.size(), 1u);
    // The answer goes to node 41, the voter, and the size check above rules out a second
    // recipient.
    EXPECT_EQ(world.chat[0].first, kClientA);
}
