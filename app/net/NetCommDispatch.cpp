// The frame's traffic: the messages received are stamped, checked against the role of their
// sender, handled or queued, and on a server relayed to the other clients; the events this
// machine posted go to the nodes that take them.
#include "app/core/GameState.h"
#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/net/EventScheduler.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/SysEventRules.h"
#include "engine/network/Connection.h"

#include <chrono>
#include <thread>

namespace qorv
{

namespace
{

constexpr int32_t kRelayTimeValue = 1000;
constexpr int32_t kSendTimeValue = 2000;
constexpr int32_t kScheduledTimeValue = 500;
// A kick with this reason is not announced to the other players; see HandleKick.
constexpr int32_t kKickReasonServerNotReady = 3;

} // namespace

// True when the options screen took the text, false when it went to the message centre instead.
// Callers use the result to pause only in the first case, so the game is not held up while the
// text is shown there.
bool NetCommImpl::ShowStatus(const char* text)
{
    const char* shown = gDictionary.Translate(text);
    if (gOptions.ShowStatusText(shown))
        return true;
    gMessageCenter.PostMessage(shown, 3, MSG_DEFAULT_COLOUR, 5.0f);
    return false;
}

// Blocks the calling thread unless mSleeper is set, which then gets the wait in place of the real
// sleep.
void NetCommImpl::Sleep(uint32_t milliseconds)
{
    if (mSleeper != nullptr)
        mSleeper(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Goes by the server flag in the player records. The result is NODEID_UNKNOWN until a flagged
// record is present, so a caller comparing it with a sender must rule out an unknown sender first.
NODEID NetCommImpl::GetServerNode() const
{
    for (int32_t i = 0; i < mNumPlayers && i < kMaxPlayers; ++i)
        if (mPlayers[i].TestFlags(NetPlayer::kFlagServer))
            return mPlayerNodeInfo[i].mNodeID;
    return NODEID_UNKNOWN;
}

// Guaranteed events go to a player in whatever state it is; the others wait until the player is
// ready in the session.
bool NetCommImpl::TakesEvent(int32_t index, const Event& event) const
{
    return event.GetSendMode() == ESEND_GUARANTEED || IsReadyInSession(index);
}

// A player still marked ready but also marked for resync does not count as ready.
bool NetCommImpl::IsReadyInSession(int32_t index) const
{
    const NetPlayer& player = mPlayers[index];
    return player.TestFlags(NetPlayer::kFlagReady) && !player.TestFlags(NetPlayer::kFlagResync);
}

// Counts a car driven on this machine at once, and a remote car when a participant who is ready in
// the session holds its slot.
int32_t NetCommImpl::CountCarsOnGrid() const
{
    int32_t onGrid = 0;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot* car = gDynMan.PSlot(index);
        if (car == nullptr)
            continue;
        if (car->mVehicle.GetControl() != CONTROL_REMOTE)
        {
            ++onGrid;
            continue;
        }
        for (int32_t player = 0; player < mNumPlayers && player < kMaxPlayers; ++player)
        {
            if (mPlayers[player].GetPlayerType() == NETCOMM_PLAYER_PARTICIPANT &&
                mPlayers[player].GetSlot() == car->ID() && IsReadyInSession(player))
            {
                ++onGrid;
                // Stops at the first match, so a car is counted once even if two records name the
                // same slot.
                break;
            }
        }
    }
    return onGrid;
}

// Drains the connection first, letting ReceiveBody handle or queue each message. A server then
// passes the queued ones on: straight through RelayIncoming, or with throttling into
// gEventScheduler, from which SendQueuedEvents sends them. A client stops after the draining.
void NetCommImpl::ReceiveMessages()
{
    if (mpConnection == nullptr || mParent == nullptr)
        return;
    const bool server = mParent->IsServer();
    const bool throttling = server && gPlrFile.MULTI_throttling.Get();
    if (throttling)
    {
        gEventScheduler.BeginUpdate(mNodeIDToIndexMap, static_cast<float>(gVidMan.GetRealFrameTime()));
        for (const auto& [node, index] : mNodeIDToIndexMap)
        {
            // The map may still hold an index past the current player count, whose record must not
            // be used.
            if (index >= mNumPlayers)
                continue;
            const NetPlayer& player = mPlayers[index];
            const int32_t slot = player.GetSlot();
            // The slot's range is tested before it indexes mSlotsUsed; the order of these
            // conditions matters.
            const bool driving = player.GetPlayerType() == NETCOMM_PLAYER_PARTICIPANT && slot >= 0 &&
                                 slot < kMaxRaceVehicles && mSlotsUsed[slot] != NODEID_UNKNOWN;
            if (driving || IsReadyInSession(index))
                gEventScheduler.AddNode(static_cast<NODEID>(node));
        }
    }
    uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
    for (;;)
    {
        // Set anew on each pass, because the variable goes in as the buffer's capacity and comes
        // back as the message's length.
        int32_t size = static_cast<int32_t>(sizeof body);
        NODEID sender = NODEID_UNKNOWN;
        const int32_t result = mpConnection->Receive(body, size, sender);
        if (result == Connection::kNothingReceived)
            break;
        // A result that is neither "nothing" nor "received" is passed on as size -1. It is then
        // counted as malformed, and the loop goes on to the messages behind it.
        ReceiveBody(body, result == Connection::kReceived ? size : -1, sender);
    }
    if (!server)
        return;
    if (throttling)
    {
        Event event;
        gIncomingQueue.RewindIteration();
        while (gIncomingQueue.NextEvent(event) != 0)
            gEventScheduler.QueueEvent(event);
        // The reading position belongs to the queue and not to this loop, so it is put back for
        // the next reader.
        gIncomingQueue.RewindIteration();
        return;
    }
    RelayIncoming();
}

// Turns raw bytes into an event, corrects who it belongs to and hands it to HandleMessage. A
// negative size stands for a failed receive.
void NetCommImpl::ReceiveBody(const uint8_t* body, int32_t size, NODEID sender)
{
    // Reset before the body is checked, so a malformed message also counts as a sign of life from
    // the connection.
    mSinceLastMessage = 0.0f;
    Event event;
    const NetBodyResult read =
        size >= 0 ? ReadMessageBody(body, static_cast<size_t>(size), sender, event) : NetBodyResult::Invalid;
    if (read == NetBodyResult::Invalid)
        mDrops.Add(NetDropReason::Malformed);
    // A result that is neither Invalid nor Accepted ends here without being counted as a drop.
    if (read != NetBodyResult::Accepted)
        return;
    // The server derives the owner from the sender's slot and overrides what the message says, so
    // a client's events apply to its own car. A client gets other drivers' events by way of the
    // server, so it looks up the driver's node from the owner slot instead.
    if (mParent->IsServer())
        event.SetOwner(static_cast<uint32_t>(GetSlotForNode(sender)));
    else if (event.GetOwner() < kMaxRaceVehicles && mSlotNodes[event.GetOwner()] != NODEID_UNKNOWN)
        event.mNode = static_cast<uint32_t>(mSlotNodes[event.GetOwner()]);
    // Comes after the owner and node are settled, since the statistics are later asked for by
    // node.
    mStats.OnMessageReceived(event, static_cast<float>(gVidMan.GetGameTime()));
    HandleMessage(event, sender);
}

// Walks the whole incoming queue once for each client that can receive. This machine, unknown
// nodes, fill-ins and players neither ready nor resyncing are passed over. A resyncing client gets
// through this filter, but TakesEvent then leaves it the guaranteed events alone.
void NetCommImpl::RelayIncoming()
{
    const NODEID own = GetMyNodeID();
    int32_t relayed = 0;
    for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
    {
        const NODEID node = mPlayerNodeInfo[index].mNodeID;
        const NetPlayer& player = mPlayers[index];
        if (node == NODEID_UNKNOWN || node == own || mPlayerNodeInfo[index].mKind == kFillInNodeKind ||
            (!player.TestFlags(NetPlayer::kFlagReady) && !player.TestFlags(NetPlayer::kFlagResync)))
            continue;
        gIncomingQueue.RewindIteration();
        Event event;
        while (gIncomingQueue.NextEvent(event) != 0)
        {
            // An event is not sent back to the node it came from.
            if (event.mNode == static_cast<uint32_t>(node) || !TakesEvent(index, event))
                continue;
            if (mParent->SendEvent(event, NET_RELIABILITY_RELAYED, node, kRelayTimeValue))
                ++relayed;
        }
    }
    gIncomingQueue.RewindIteration();
    // One flush after the whole relay, and only if something was sent, lazy flushing is off and
    // the data rate is above 8.
    if (!gPlrFile.MULTI_net_lazy_flush.Get() && gPlrFile.MULTI_net_data_rate.Get() > 8 && relayed > 0)
        mpConnection->FlushAccumulators(0);
}

// Checks a message against the roles of both ends before it can change anything. A server refuses
// what a server alone may send and what clients are not allowed to send; a client refuses client
// messages, and takes server messages from the server's node alone.
bool NetCommImpl::IsAdmitted(const Event& event, NODEID from)
{
    const bool server = mParent->IsServer();
    if (server)
    {
        if (IsServerOnlyMessage(event))
            return Drop(NetDropReason::WrongRole);
        if (!IsAllowedFromClient(event))
            return Drop(NetDropReason::NotFromClient);
        // A car's events need the car: a spectator drives none, and 104 is the safety car's.
        if ((event.GetClass() == ECLASS_LOC || event.GetClass() == ECLASS_PIT) &&
            event.GetOwner() >= kMaxRaceVehicles)
            return Drop(NetDropReason::NoSlot);
        return true;
    }
    if (IsClientOnlyMessage(event))
        return Drop(NetDropReason::WrongRole);
    // The test for an unknown sender is needed because GetServerNode also answers NODEID_UNKNOWN
    // when it finds no server, and the two would otherwise match.
    if (IsServerOnlyMessage(event) && (from == NODEID_UNKNOWN || from != GetServerNode()))
        return Drop(NetDropReason::NotFromServer);
    // The owner is used as an index into gSlots later, so it has to lie below kSlotCount.
    if (event.GetClass() == ECLASS_LOC && event.GetOwner() >= kSlotCount)
        return Drop(NetDropReason::Malformed);
    return true;
}

// Returns false so that a check can count the drop and leave in one statement.
bool NetCommImpl::Drop(NetDropReason reason)
{
    mDrops.Add(reason);
    return false;
}

// Location events and other non-system events go to the incoming queue; system events go to their
// handlers, with unlisted types queued as well. Messages dealt with on the spot return false. On a
// server that also keeps them from being relayed, since relaying works from the queue.
bool NetCommImpl::HandleMessage(Event& event, NODEID from)
{
    if (mParent == nullptr || !IsAdmitted(event, from))
        return false;
    const int32_t owner = event.GetOwner();
    if (event.GetClass() == ECLASS_LOC)
    {
        if ((event.GetType() == ETYPE_ZIPLOC || event.GetType() == ETYPE_SIMPLELOC) && owner < kSlotCount)
        {
            Slot& car = gSlots[owner];
            car.mLastLocTime = event.mTime;
            // Undoes what CheckRemoteSlots does to a silent car: fresh location data raises its
            // net flag and makes it active again.
            if (event.GetType() == ETYPE_ZIPLOC && car.RVehicle().GetControl() == CONTROL_REMOTE)
            {
                car.RefreshNetFlag(true);
                car.SetActive(true);
            }
        }
        return QueueReceived(event, from);
    }
    if (event.GetClass() != ECLASS_SYS)
        return QueueReceived(event, from);
    switch (event.GetType())
    {
    case ETYPE_SYNC_REQUEST:
        SendSyncNotify(static_cast<NODEID>(from));
        return false;
    case ETYPE_SYNC_NOTIFY:
        return HandleSyncNotify(event);
    case ETYPE_NEXT_TRACK:
        // A repeated notice is ignored while one is pending, so the scene check timer is not
        // started again. While it is pending, QueueReceived drops events that are not guaranteed.
        if (!mNextTrackPending)
        {
            mNextTrackPending = true;
            mSceneCheckTimer = kSceneCheckDelay;
            // Over the menus the word stays a moment before the menus go on.
            if (ShowStatus("Next Track"))
                Sleep(1000);
        }
        return false;
    case ETYPE_CHAT:
        return HandleChat(event, from);
    case ETYPE_KICK:
        return HandleKick(event);
    case ETYPE_LATENCY_REPORT:
        HandleLatencyReport(event);
        return false;
    case ETYPE_DRIVER_CHANGE:
        return HandleDriverChange(event, from);
    case ETYPE_PENALTY_SYNC:
        return HandlePenaltySync(event);
    case ETYPE_SERVER_NOT_READY:
        ShowStatus("Waiting for server...");
        // The pause comes before the new request, so a server that keeps answering "not ready" is
        // asked at this pace and not in a tight loop.
        Sleep(2000);
        SendReadyRetry();
        return false;
    case ETYPE_PLAYER_READY:
    case ETYPE_PLAYER_READY_RETRY:
        return HandlePlayerReady(from);
    case ETYPE_PLAYER_VERIFY:
        return HandlePlayerVerify(event);
    case ETYPE_BESTTIMESYNC:
        return HandleBestTimeSync(from);
    case ETYPE_BEST_TIMES:
        return HandleBestTimes(event);
    case ETYPE_CHECKSUM_SEEDS:
        return HandleChecksumSeeds(event);
    case ETYPE_FILE_AGREEMENT:
        return HandleFileAgreement(event);
    default:
        return QueueReceived(event, from);
    }
}

// The last gate before the incoming queue. Returns true when the event was inserted; each refusal
// is counted under its own reason.
bool NetCommImpl::QueueReceived(const Event& event, NODEID from)
{
    // Guaranteed events skip both tests: they must arrive even across a change of track or
    // session.
    if (event.GetSendMode() != ESEND_GUARANTEED)
    {
        if (mNextTrackPending)
            return Drop(NetDropReason::ScenePending);
        // The low four bits of the event's session are compared, so a value of 19 would count as 3
        // and pass when the game is in session 3.
        if (static_cast<int32_t>(event.mSession & 15u) != gGameState.mSession)
            return Drop(NetDropReason::OtherSession);
    }
    if (event.GetClass() == ECLASS_SYS && !IsSysEventSound(event))
        return Drop(NetDropReason::Malformed);
    // True on a client for a known sender that is the server. On a server it stays false.
    const bool fromServer = !mParent->IsServer() && from != NODEID_UNKNOWN && from == GetServerNode();
    if (!InsertEvent(event, fromServer))
        return Drop(NetDropReason::QueueRefused);
    return true;
}

// Takes over the server's session notice, marks this machine not ready and starts the countdown to
// the session change. The notice is read into a local first, so a malformed one leaves the stored
// notice alone.
bool NetCommImpl::HandleSyncNotify(const Event& event)
{
    SyncNotice notice;
    if (!ReadSyncNotify(event, notice))
        return Drop(NetDropReason::Malformed);
    mSyncNotice = notice;
    SetNotReady();
    mTimeToNextSync = 1.5f;
    // A notice this machine asked for itself answers its resync request, so there is no new
    // session to announce and no pause.
    if (mResyncRequested)
        mResyncRequested = false;
    else if (ShowStatus("Next Session"))
        Sleep(1000);
    mSessionChangeCountdown = kSessionChangeDelay;
    return false;
}

// The removed machine shows the reason and closes its session; the others tell their player who
// went and why.
bool NetCommImpl::HandleKick(const Event& event)
{
    KickNotice kick;
    if (!ReadKick(event, kick))
        return Drop(NetDropReason::Malformed);
    const char* reason = gDictionary.Translate(KickReasonText(kick.mReason));
    if (static_cast<NODEID>(kick.mNode) == GetMyNodeID())
    {
        AppendChatLine(reason);
        gMessageCenter.PostMessage(reason, 3, MSG_DEFAULT_COLOUR, 5.0f);
        if (mpConnection != nullptr)
            mpConnection->CloseSession();
        return false;
    }
    // Tested after the own-node case, so a machine kicked for this reason still leaves, while the
    // others see nothing.
    if (kick.mReason == kKickReasonServerNotReady)
        return false;
    const std::string name = GetNameForNode(static_cast<NODEID>(kick.mNode));
    // "?" is GetNameForNode's answer for a node it cannot find, and a removal without a name is
    // not announced.
    if (name == "?")
        return false;
    const std::string removed = name + " " + gDictionary.Translate("was removed from the game");
    const std::string why = std::string(gDictionary.Translate("Reason:")) + " " + reason;
    for (const std::string& line : {removed, why})
    {
        gMessageCenter.PostMessage(line.c_str(), 3, MSG_DEFAULT_COLOUR, 5.0f);
        AppendChatLine(line);
    }
    return false;
}

// Hands a car to a passenger riding in it. The owner is the car's slot, and on a server
// ReceiveBody has set it from the sender, so a client can give away the car it holds and no other.
bool NetCommImpl::HandleDriverChange(const Event& event, NODEID from)
{
    DriverChange change;
    const int32_t slot = event.GetOwner();
    if (!ReadDriverChange(event, change) || change.mPlayerIndex < 0 || change.mPlayerIndex >= mNumPlayers ||
        change.mPlayerIndex >= kMaxPlayers || slot >= kMaxRaceVehicles)
        return Drop(NetDropReason::Malformed);
    const int32_t index = change.mPlayerIndex;
    const NetPlayer& driver = mPlayers[index];
    // The new driver rides in that car.
    if (driver.GetPlayerType() != NETCOMM_PLAYER_PASSENGER || driver.GetSlot() != slot)
        return Drop(NetDropReason::Malformed);
    // Without a connection the own index becomes kMaxPlayers, which the range test above has
    // already ruled out for the new driver, so the two cannot match.
    const int32_t own = mpConnection != nullptr ? mpConnection->GetMyNodeIndex() : kMaxPlayers;
    if (mParent->IsServer() && index != own)
    {
        // From here GetSlotForNode finds this slot for the new driver, so that player's later
        // messages are taken as the car's. The event is then queued, which gets it relayed to the
        // other clients.
        if (mPlayerNodeInfo[index].mNodeID != NODEID_UNKNOWN)
            mSlotsUsed[slot] = mPlayerNodeInfo[index].mNodeID;
        return QueueReceived(event, from);
    }
    if (index == own)
    {
        NetPlayer record = mPlayers[own];
        // Control can be taken only from the waiting state FillMyPlayerInfo gives a passenger. A
        // second notice finds the status already changed and is dropped.
        if (record.GetPlayerStatus() != NETPLAYER_STATUS_NOT_IN_CONTROL)
            return Drop(NetDropReason::Malformed);
        record.SetPlayerStatus(NETPLAYER_STATUS_TAKING_CONTROL);
        mParent->SetMyPlayerInfo(record);
    }
    return false;
}

// Sets the weight penalty of every race slot, not just the ones sent. With a highest slot of 2,
// slots 0 to 2 take their values and the rest go to 0, which clears penalties left from before.
bool NetCommImpl::HandlePenaltySync(const Event& event)
{
    PenaltySync penalties;
    if (!ReadPenaltySync(event, penalties))
        return Drop(NetDropReason::Malformed);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Received server penalty sync...maximium slot:%d", penalties.mHighestSlot);
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        gSlots[slot].RVehicle().SetWeightPenalty(slot <= penalties.mHighestSlot ? penalties.mPenalty[slot] : 0.0f);
    return false;
}

// Called after a "server not ready" answer. A failed send is traced and not repeated here.
void NetCommImpl::SendReadyRetry()
{
    Event retry;
    SetSysMessage(retry, ETYPE_PLAYER_READY_RETRY, 0, static_cast<float>(gVidMan.GetGameTime()));
    const bool sent = mParent->SendEvent(retry, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, 0xFFFF);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Resending server OK request (ret=%s)", sent ? "OK" : "ERR");
}

// Sends what this machine posted: a client to the players flagged as server, a server to the other
// players. With throttling the events are first collected in gEventScheduler, next to the received
// ones from ReceiveMessages, and then sent node by node.
void NetCommImpl::SendQueuedEvents()
{
    if (mpConnection == nullptr || mParent == nullptr)
        return;
    const bool server = mParent->IsServer();
    const bool throttling = server && gPlrFile.MULTI_throttling.Get();
    const int32_t own = mpConnection->GetMyNodeIndex();
    // The index is checked against both limits before IsReadyInSession reads the record.
    const bool ownReady = own < kMaxPlayers && own < mNumPlayers && IsReadyInSession(own);
    Event event;
    gMainQueue.RewindIteration();
    while (gMainQueue.NextEvent(event) != 0)
    {
        if (event.GetSendMode() == ESEND_LOCAL)
            continue;
        // A client sends its race car events under the slot in its player record, which may differ
        // from the owner the event was posted with.
        if (ownReady && event.GetOwner() < kMaxRaceVehicles && !server)
            event.SetOwner(static_cast<uint32_t>(mPlayers[own].GetSlot()));
        if (throttling)
        {
            gEventScheduler.QueueEvent(event);
            continue;
        }
        for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
        {
            if (index == own || (!server && !mPlayers[index].TestFlags(NetPlayer::kFlagServer)) ||
                mPlayerNodeInfo[index].mKind == kFillInNodeKind || !TakesEvent(index, event))
                continue;
            const NODEID node = mPlayerNodeInfo[index].mNodeID;
            if (node != NODEID_UNKNOWN)
                mParent->SendEvent(event, NET_RELIABILITY_RELAYED, node, kSendTimeValue);
        }
    }
    gMainQueue.RewindIteration();
    if (!throttling)
        return;
    for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
    {
        const NODEID node = mPlayerNodeInfo[index].mNodeID;
        if (index == own || node == NODEID_UNKNOWN || mPlayerNodeInfo[index].mKind == kFillInNodeKind ||
            !IsReadyInSession(index))
            continue;
        // The schedule is made for one node and emptied by the loop below before the next node's
        // is made.
        gEventScheduler.Schedule(mPlayers[index].GetSlot(), node);
        const Event* scheduled = nullptr;
        while (gEventScheduler.NextScheduled(scheduled))
            mParent->SendEvent(*scheduled, NET_RELIABILITY_RELAYED, node, kScheduledTimeValue);
    }
}

} // namespace qorv
