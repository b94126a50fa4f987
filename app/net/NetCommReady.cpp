// Readiness between a client and the server: the ready request and its answer (a slot, the
// verify with the best times, the checksum seeds and the weight penalties, or a kick), the
// ready and between-sessions marks of this node's record, the best-time exchange, kicks, and
// what every session start and the server's session moves do.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/net/DedicatedServer.h"
#include "app/net/EventScheduler.h"
#include "app/net/NetCommMessages.h"
#include "app/net/NetSessionInfo.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/network/ApplicationIdentity.h"
#include "engine/network/Connection.h"
#include "engine/network/SessionDescription.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The reasons HandlePlayerReady gives to KickNode. Each travels as the single byte
// KickNotice::mReason, so both ends have to give a number the same meaning.
constexpr int32_t kKickDuplicateCar = 1;
constexpr int32_t kKickVotedOff = 2;
constexpr int32_t kKickCarNotPresent = 4;
// Loaded into mTimeToNextSync by SynchronizeWithServer, on clients only.
constexpr float kClientSyncDelay = 5.0f;

// The slot's two best-time values that travel: its best lap and its best first sector.
float FirstBestTime(Slot& car)
{
    return car.PScore()->GetSectorTime(0);
}
// The receiving side stores this value straight into mBest[0] (HandleBestTimes), while the first
// one goes in through SetSectorTime(0, ...).
float SecondBestTime(Slot& car)
{
    return car.PScore()->GetSectorValue(0);
}

// No time (-1), as a new score holds.
constexpr float kNoTime = -1.0f;

// The score that takes slot's best times from the network; null where the slot is not built
// yet and the times are none: setting them would only build it.
Score* ScoreForTimes(int32_t slot, bool none)
{
    // Indexing gSlots would build the slot, so IsBuilt is asked first. An unbuilt slot gives null
    // for -1 but its score for 92.5; a built slot gives its score even for -1, so that an old time
    // is overwritten with none.
    return none && !gSlots.IsBuilt(slot) ? nullptr : gSlots[slot].PScore();
}

// Calls visit for every car of the session (mapped index 0 .. number of vehicles - 1 whose
// slot has a car).
template <typename Visit> void ForEachSessionCar(Visit visit)
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot* car = gDynMan.PSlot(index);
        // The loop runs over mapped indexes, but the visitors index their tables by ID(). This
        // range test is the only one those writes get.
        if (car != nullptr && car->ID() >= 0 && car->ID() < kMaxRaceVehicles &&
            car->RVehicle().GetControl() != CONTROL_NONE)
            visit(*car);
    }
}

} // namespace

// First step of a client's way to ready. The server's HandlePlayerReady answers with a verify,
// whose slot and times HandlePlayerVerify takes over before it calls SetSelfAsReady; that handler
// then asks for the full best times, which HandleBestTimeSync sends and HandleBestTimes stores.
// The request has no payload: the server knows the asker by its node.
void NetCommImpl::SendServerOkRequest()
{
    DIALOG_ASSERT_TEXT(mParent != nullptr && !mParent->IsServer(),
                       "Should not be sending server request from server node");
    // Tested again after the assert, so that a server leaves here whatever the assert does.
    if (mParent == nullptr || mParent->IsServer())
        return;
    Event request;
    SetSysMessage(request, ETYPE_PLAYER_READY, 0, NetCommImpl::NetClock());
    const bool sent = mParent->SendEvent(request, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, 0xFFFF);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Sending server OK request (ret=%s)", sent ? "OK" : "ERR");
}

// Answers a node's ready request in one of three ways: not ready when the node is missing from the
// player table, a kick when its car or identity is refused, or else the verify, the seeds and the
// penalties. The refusals come before a slot is tagged, so a kicked node never takes one here.
bool NetCommImpl::HandlePlayerReady(NODEID from)
{
    PlayerVerify verify;
    // PlayerVerify starts its times at 0, which the receiver would store as real times, building
    // slots for them. Only -1 counts as none.
    std::fill(std::begin(verify.mBestTimes), std::end(verify.mBestTimes), kNoTime);
    // A node that asks again while it holds a slot gets no second one: the verify keeps slot -1
    // and empty times. The times then reach it through the exchange HandlePlayerVerify starts.
    const bool owns = GetSlotForNode(from) != kNoSlot;
    if (!owns)
        ForEachSessionCar([&](Slot& car) { verify.mBestTimes[car.ID()] = FirstBestTime(car); });
    const int32_t index = FindPlayerIndex(from);
    if (index < 0)
    {
        // Not in the table yet: the client asks again after a wait. The message carries
        // nothing; its bytes are zero.
        Event notReady;
        SetSysMessage(notReady, ETYPE_SERVER_NOT_READY, Event::kMaxPayload, NetCommImpl::NetClock());
        // SetSysMessage fills only the header, and with a size of kMaxPayload the whole payload
        // travels, so it has to be given a content here.
        std::fill(std::begin(notReady.mPayload), std::end(notReady.mPayload), uint8_t{0});
        mParent->SendEvent(notReady, NET_RELIABILITY_AT_ONCE, from, 0xFFFF);
        return false;
    }
    const NetPlayer& player = mPlayers[index];
    int32_t slot = -1;
    // Anyone but a participant skips the car and vote checks and is answered with slot -1.
    if (player.GetPlayerType() == NETCOMM_PLAYER_PARTICIPANT && !owns)
    {
        const std::string vehicle = player.GetText(NetPlayer::kVehicleFileName);
        if (gPlrFile.MULTI_unique_vehicle_check.Get())
        {
            bool duplicate = false;
            // The asking node holds no slot at this point, so a match is with another car of the
            // session.
            ForEachSessionCar([&](Slot& car)
                              { duplicate = duplicate || StrIStr(car.GetUnpathedVehicleFile(), vehicle.c_str()) != nullptr; });
            if (duplicate)
            {
                mParent->KickNode(from, kKickDuplicateCar);
                return false;
            }
        }
        if (FindInstalledVehicle(player) < 0 && gPlrFile.MULTI_server_installed_cars_only.Get() != 0)
        {
            mParent->KickNode(from, kKickCarNotPresent);
            return false;
        }
        // A player voted off in this event stays off: kicked again, not answered.
        if (gDedicatedServer != nullptr && gDedicatedServer->IsVotedOff(player.GetText(NetPlayer::kIdentity)))
        {
            mParent->KickNode(from, kKickVotedOff);
            return false;
        }
        // With no slot free the node is not kicked: it gets the verify with a negative slot, and
        // its SetSelfAsReady marks it ready without assigning one.
        slot = GetUnusedSlot();
        if (slot >= 0)
            TagSlot(slot, from);
    }
    verify.mSlot = slot;
    Event answer;
    MakePlayerVerify(answer, verify, NetCommImpl::NetClock());
    mParent->SendEvent(answer, NET_RELIABILITY_AT_ONCE, from, 0xFFFF);
    // A ready request arrives while the server's session runs, where no trace is written.
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Player (id=%d) ready (assigning slot? %s (%d)) (et %8.3f)", from,
                   slot >= 0 ? "Yes" : "No", slot, gVidMan.GetGameTime());
    mResponse.WriteToLog("Responding to ETYPE_PLAYER_READY event, from owner %d, assigning slot %d", from, slot);
    Event seeds;
    MakeChecksumSeeds(seeds, mChecksums.mFirstSeed, mChecksums.mSecondSeed, NetCommImpl::NetClock());
    mParent->SendEvent(seeds, NET_RELIABILITY_AT_ONCE, from, 0xFFFF);
    // Unlike the answers above, this one is not addressed to the asking node: SendPenalties gives
    // NODEID_UNKNOWN as the target.
    SendPenalties();
    return false;
}

// Takes over the server's answer on the client. A malformed verify is dropped before anything is
// stored, so the node does not become ready on it.
bool NetCommImpl::HandlePlayerVerify(const Event& event)
{
    PlayerVerify verify;
    if (!ReadPlayerVerify(event, verify))
        return Drop(NetDropReason::Malformed);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Received server verify, setting self as ready...");
    mResponse.WriteToLog("Recv'd server verify, setting self as slot %d", verify.mSlot);
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
    {
        const float time = verify.mBestTimes[slot];
        if (Score* score = ScoreForTimes(slot, time == kNoTime))
            score->SetSectorTime(0, time);
    }
    // A slot outside the race slots is none.
    mParent->SetSelfAsReady(verify.mSlot >= 0 && verify.mSlot < kMaxRaceVehicles ? verify.mSlot : -1);
    // The verify carries only the first value of each car; this request fetches both.
    SendBestTimeSync();
    return false;
}

// Answers the asking node alone with both values of every session car. Slots without a car stay at
// -1, which HandleBestTimes tells apart from a time.
bool NetCommImpl::HandleBestTimeSync(NODEID from)
{
    BestTimes times;
    std::fill(std::begin(times.mFirst), std::end(times.mFirst), kNoTime);
    std::fill(std::begin(times.mSecond), std::end(times.mSecond), kNoTime);
    ForEachSessionCar(
        [&](Slot& car)
        {
            times.mFirst[car.ID()] = FirstBestTime(car);
            times.mSecond[car.ID()] = SecondBestTime(car);
        });
    Event answer;
    MakeBestTimes(answer, times, NetCommImpl::NetClock());
    mParent->SendEvent(answer, NET_RELIABILITY_AT_ONCE, from, 0xFFFF);
    mResponse.WriteToLog("Responding to ETYPE_BESTTIMESYNC event, from owner %d.", from);
    return false;
}

bool NetCommImpl::HandleBestTimes(const Event& event)
{
    BestTimes times;
    if (!ReadBestTimes(event, times))
        return Drop(NetDropReason::Malformed);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Received Best Times...");
    mResponse.WriteToLog("Recv'd best times");
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
    {
        // One real time of the two is enough to take the score, and both are then written. A pair
        // of 92.5 and -1 stores 92.5 and clears the second; a pair of -1 and -1 skips a slot that
        // is not built.
        Score* score = ScoreForTimes(slot, times.mFirst[slot] == kNoTime && times.mSecond[slot] == kNoTime);
        if (score == nullptr)
            continue;
        score->SetSectorTime(0, times.mFirst[slot]);
        score->mBest[0] = times.mSecond[slot];
    }
    return false;
}

// Sends the weight penalty of every session car, indexed by slot ID. It runs after each answered
// ready request and at each session move, and always sends the whole table, so a receiver needs no
// earlier one.
bool NetCommImpl::SendPenalties()
{
    PenaltySync penalties;
    int32_t highest = 0;
    ForEachSessionCar(
        [&](Slot& car)
        {
            // Whole kilograms, toward zero, held to what a byte carries.
            const float kg = std::clamp(car.RVehicle().mWeightPenalty, 0.0f, 255.0f);
            // The clamp has to come before the cast, since converting a float outside a byte's
            // range is undefined. 37.9 becomes 37, 300 becomes 255 and a negative weight becomes
            // 0.
            penalties.mPenalty[car.ID()] = static_cast<uint8_t>(kg);
            highest = std::max(highest, car.ID());
        });
    // The highest slot ID seen, not a number of cars: cars in slots 2 and 9 give 9. Without any
    // car it is 0, the same as with a car in slot 0 alone.
    penalties.mHighestSlot = static_cast<uint8_t>(highest);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Sending penalties for %d slots....", highest);
    Event event;
    MakePenaltySync(event, penalties, NetCommImpl::NetClock());
    return mParent->SendEvent(event, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, -1);
}

// Asks for both best times of all cars. The owner handed over is the local player's slot, or
// kNoSlot while there is no player.
bool NetCommImpl::SendBestTimeSync()
{
    Event request;
    const Slot* player = gDynMan.PPlayerOrNull();
    SetSysMessage(request, ETYPE_BESTTIMESYNC, 0, NetCommImpl::NetClock(), player != nullptr ? player->ID() : kNoSlot);
    return mParent->SendEvent(request, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, -1);
}

// Sends a kick notice; the connection itself is not touched here. The kicked node is named in the
// payload, because the event goes out relayed and with NODEID_UNKNOWN as its target. The result
// tells only whether the event was sent.
bool NetComm::KickNode(NODEID node, uint8_t reason)
{
    DIALOG_ASSERT_TEXT(IsServer(), "Must be server to use KickNode()");
    if (!IsServer())
        return false;
    Event kick;
    MakeKick(kick, KickNotice{static_cast<uint32_t>(node), reason}, static_cast<float>(gVidMan.GetRealTime()));
    return SendEvent(kick, NET_RELIABILITY_RELAYED, NODEID_UNKNOWN, -1);
}

// Changes a copy of this node's record and publishes it once, in the last line, so flags and slot
// go out together. The slot argument counts only for a participating client; a server picks its
// own. A failure to get a slot does not stop the node from becoming ready.
bool NetComm::SetSelfAsReady(int32_t slot)
{
    NetCommImpl& impl = *mImpl;
    if (impl.mpConnection == nullptr)
        return false;
    NetPlayer record;
    if (!GetMyPlayerInfo(record))
    {
        DIALOG_ASSERT_TEXT(false, "Could not get own player info");
        return false;
    }
    // Ready is set and the resync mark cleared in one step; the other flags keep their values.
    record.SetFlags(static_cast<uint8_t>((record.GetFlags() | NetPlayer::kFlagReady) & ~NetPlayer::kFlagResync));
    record.SetConnectionType(gPlrFile.MULTI_net_connection_type.Get());
    // A server readies itself from its frame step; the trace is not written while a session runs.
    const bool trace = gGameState.GetState() != GSTATE_DYN;
    if (trace)
        TRACE_LINE(TRACE_PROGRESS, "NetComm::SetSelfAsReady(): Setting self as ready");
    const uint32_t type = record.GetPlayerType();
    if (type == NETCOMM_PLAYER_PASSENGER)
    {
        const int32_t own = record.GetSlot();
        // A passenger rides in the car its record names. The view moves there only if that slot is
        // controlled remotely on this machine; otherwise player and current slot stay as they
        // were.
        if (own >= 0 && own < kMaxRaceVehicles && gSlots[own].RVehicle().GetControl() == CONTROL_REMOTE)
        {
            gDynMan.SetPlayerSlot(own);
            gDynMan.SetCurrentSlot(own);
        }
    }
    else if (type == NETCOMM_PLAYER_PARTICIPANT)
    {
        if (IsServer())
        {
            // A server that already has a valid slot keeps it, so repeated calls do not use up
            // further slots.
            if (record.GetSlot() < 0 || record.GetSlot() >= kMaxRaceVehicles)
            {
                const int32_t free = impl.GetUnusedSlot();
                if (free >= 0)
                {
                    impl.TagSlot(free, impl.GetMyNodeID());
                    record.SetSlot(free);
                    if (trace)
                        TRACE_LINE(TRACE_PROGRESS, "NetComm::SetSelfAsReady(): Setting self as slot %d", free);
                }
            }
        }
        else if (slot >= 0 && slot < kMaxRaceVehicles)
        {
            // Whatever this client holds in the slot is unloaded before its record claims it.
            impl.UnloadSlot(slot);
            record.SetSlot(slot);
            if (trace)
                TRACE_LINE(TRACE_PROGRESS, "NetComm::SetSelfAsReady(): Setting self as slot %d", slot);
        }
        else if (trace)
        {
            TRACE_LINE(TRACE_PROGRESS,
                       "NetComm::SetSelfAsReady(): UNKNOWN NODE ID passed back from server.  No need to set slot");
        }
    }
    if (IsServer())
    {
        record.SetFlags(static_cast<uint8_t>(record.GetFlags() | NetPlayer::kFlagServer));
        if (trace)
            TRACE_LINE(TRACE_PROGRESS, type == NETCOMM_PLAYER_PARTICIPANT
                                       ? "NetComm::SetSelfAsReady(): Setting self as server node"
                                       : "NetComm::SetSelfAsReady(): Setting self as non-participant server node");
    }
    return SetMyPlayerInfo(record);
}

// Marks this node as resyncing, the counterpart to SetSelfAsReady, which clears the mark.
// kFlagReady is left as it is, so KickUnreadyPlayers still counts such a node as ready. Does
// nothing on a dedicated server.
void NetCommImpl::SetNotReady()
{
    if (mParent == nullptr || mParent->IsDedicated())
        return;
    NetPlayer record;
    if (!mParent->GetMyPlayerInfo(record))
        return;
    record.SetFlags(static_cast<uint8_t>(record.GetFlags() | NetPlayer::kFlagResync));
    if (!mParent->SetMyPlayerInfo(record))
        TRACE_REPORT(TRACE_ERROR, "Couldn't set player data");
    // Without a connection the index becomes kMaxPlayers, which fails the test below and leaves
    // the table alone. The local entry is updated even when publishing failed.
    const int32_t own = mpConnection != nullptr ? mpConnection->GetMyNodeIndex() : kMaxPlayers;
    if (own < kMaxPlayers)
        mPlayers[own] = record;
}

// Kicks each known node other than this one that has not set kFlagReady. The loop is held to
// kMaxPlayers as well as to the count, since the count could otherwise lead past the tables.
void NetCommImpl::KickUnreadyPlayers(uint8_t reason)
{
    const NODEID self = GetMyNodeID();
    for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
    {
        const NODEID node = mPlayerNodeInfo[index].mNodeID;
        if (node != NODEID_UNKNOWN && node != self && !mPlayers[index].TestFlags(NetPlayer::kFlagReady))
            mParent->KickNode(node, reason);
    }
}

// The server's move to another session. A refused move returns before any player is kicked or
// told. Otherwise the kicks come first, then the server's own resync mark, the sync notice and the
// penalties. If the own record cannot be read, only the mark is left out.
bool NetComm::RequestResync(int32_t session)
{
    DIALOG_ASSERT_TEXT(IsServer(), "Cannot ask clients to resync if this connection is not a server node");
    if (!IsServer())
        return false;
    // No next session to move to.
    if (gOptions.NextSession(session) != 0)
        return false;
    NetCommImpl& impl = *mImpl;
    // Only a race session costs unready players their place; in other sessions they stay.
    if (gGameState.IsRaceSession())
        impl.KickUnreadyPlayers(0);
    NetPlayer record;
    if (GetMyPlayerInfo(record))
    {
        record.SetFlags(static_cast<uint8_t>(record.GetFlags() | NetPlayer::kFlagResync));
        SetMyPlayerInfo(record);
    }
    impl.SendSyncNotify(NODEID_UNKNOWN);
    impl.SendPenalties();
    impl.RequestResyncFlag();
    return true;
}

// Ends a resync request. On a server the first call clears it whatever its age; on a client it
// stands until mResyncAge has passed kResyncWait.
void NetCommImpl::AgeResyncRequest(float frameTime)
{
    mResyncAge += frameTime;
    if (mParent->IsServer() || mResyncAge > kResyncWait)
        mResyncRequested = false;
}

bool NetComm::SendPenalties()
{
    return mImpl->SendPenalties();
}

bool NetComm::SetSessionDescription(const NetSessionInfo& info)
{
    Connection* connection = mImpl->mpConnection;
    SessionDescription* description = mImpl->mSessionDescription;
    if (connection == nullptr || description == nullptr)
        return false;
    // The current description is fetched first, so that fields not set below go back unchanged.
    connection->GetSessionDescription(description);
    description->SetAppData(info.Bytes(), static_cast<int32_t>(NetSessionInfo::kSize));
    // Clamped because the cast to a byte would wrap: 300 would become 44, where the clamp gives
    // 255.
    description->SetMaxNodes(static_cast<uint8_t>(std::clamp<int64_t>(info.Get(NetSessionInfo::kFieldMaxPlayers), 0, 255)));
    return connection->SetSessionDescription(description) == 0;
}

// Opens a session on the transport and then sets up the layer for it. The mode, join password,
// slots and checksums change only once Host has succeeded. The description is published twice,
// because the port actually taken is known only after hosting.
bool NetComm::HostSession(const NetSessionInfo& settings, const char* password, int32_t& port)
{
    NetCommImpl& impl = *mImpl;
    Connection* connection = impl.mpConnection;
    SessionDescription* description = impl.mSessionDescription;
    if (connection == nullptr || description == nullptr)
        return false;
    // The menus' rounds leave the transport asleep.
    connection->Resume();
    NetSessionInfo info = settings;
    // A limit from the command line wins over the profile's; 0 counts as given, and only a
    // negative value means none.
    const int32_t limit = impl.mCommandLine.mMaxPlayers >= 0 ? impl.mCommandLine.mMaxPlayers
                                                             : gPlrFile.MULTI_max_multi_opponents.Get();
    info.Set(NetSessionInfo::kFieldMaxPlayers, limit);
    connection->GetSessionDescription(description);
    const std::string name = info.GetText(NetSessionInfo::kFieldGameName).substr(0, 31);
    description->SetSessionName(name.c_str());
    description->SetMaxNodes(static_cast<uint8_t>(std::clamp(limit, 0, 255)));
    description->SetAppData(info.Bytes(), static_cast<int32_t>(NetSessionInfo::kSize));
    // Has to come before Host, which is given impl.mPassword.
    SetPassword(password);
    // The identity a search of this application sends (the transport's own and ours alike).
    if (connection->Host(DefaultApplicationIdentity(), *description, impl.mPassword.c_str(), port) != 0)
        return false;
    // The port the transport took is the one a found server's answer names for the join.
    info.Set(NetSessionInfo::kFieldPort, port);
    SetSessionDescription(info);
    mMode = info.TestFlag(NetSessionInfo::kFlagDedicated) ? NETCOMM_MODE_DEDICATED : NETCOMM_MODE_SERVER;
    mSessionDedicated = mMode == NETCOMM_MODE_DEDICATED;
    connection->SetJoinPassword(impl.mPassword.c_str());
    impl.ClearSlotsUsed();
    // HandlePlayerReady sends the two seeds held in mChecksums to each node it answers.
    impl.mChecksums.Build();
    return true;
}

// Both sides send the next-track notice, but only a server republishes the session. If its game
// cannot be made from the profile, the old description stands and the notice still goes out.
// Without session info nothing is sent at all.
bool NetComm::NextTrack()
{
    NetCommImpl& impl = *mImpl;
    NetSessionInfo info;
    if (!GetSessionInfo(info))
        return false;
    if (IsServer())
    {
        impl.SendTrackClose();
        // The next track's game, made from the profile's scene, becomes the session's.
        if (info.FillFromPlayerFile())
            SetSessionDescription(info);
    }
    else
    {
        impl.mTrackOpen = 0;
        impl.mTrackOpenCountdown = -1.0f;
    }
    Event notice;
    SetSysMessage(notice, ETYPE_NEXT_TRACK, 0, NetCommImpl::NetClock());
    SendEvent(notice, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, 0xFFFF);
    return true;
}

// Runs at each session start. While mReadyPending is false it only sets it and resets the
// polators; with it set, the player table is rebuilt and a client asks the server for a sync. The
// rest runs either way and restarts the timers, update rate and statistics.
void NetComm::SynchronizeWithServer()
{
    if (GetMode() == NETCOMM_MODE_NONE)
        return;
    NetCommImpl& impl = *mImpl;
    const bool server = IsServer();
    if (impl.mReadyPending)
    {
        // Emptied before the refresh, so that nodes which have left do not stay in the table.
        impl.ClearPlayers();
        impl.RefreshPlayers(true);
        if (!server)
        {
            TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Entering \"SynchronizeWithServer()\"");
            impl.RequestResyncFlag();
            Event request;
            SetSysMessage(request, ETYPE_SYNC_REQUEST, 0, static_cast<float>(gVidMan.GetRealTime()));
            SendEvent(request, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, 0xFFFF);
        }
    }
    else
    {
        impl.mReadyPending = true;
        mPolators.ForEachBuilt([](xPolator& polator) { polator.Reset(); });
    }
    if (server)
    {
        const int32_t session = gGameState.mSession;
        // Set anew at every start, so a session outside this list opens the server to joins again
        // after a closed one.
        const bool closed = session == GSESS_WARMUP || session == GSESS_RACE1 || session == GSESS_RACE2 ||
                            (session == GSESS_QUALIFY && gPlrFile.MULTI_closed_mp_qualify_sessions.Get());
        if (impl.mpConnection != nullptr)
            impl.mpConnection->SetAcceptingJoins(!closed);
    }
    else
    {
        impl.mTimeToNextSync = kClientSyncDelay;
        impl.mClockTolerance = 0.01f;
    }
    // The minimum is taken last, so the maximum wins even below the floor of 4: a profile rate of
    // 2 with a maximum of 32 gives 4, a rate of 32 with a maximum of 14 gives 14, and a maximum of
    // 2 gives 2.
    const int32_t rate =
        std::min(gPlrFile.MULTI_net_data_rate_max.Get(), std::max(gPlrFile.MULTI_net_data_rate.Get(), 4));
    // Matched by exact value, not by range: 12 and 14 give 10, while 16 falls through to 6.
    const int32_t updates = rate == 8 ? 8 : rate == 12 || rate == 14 ? 10 : rate == 32 ? 20 : 6;
    impl.SetMaxUpdates(static_cast<float>(updates));
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Set Data Rate: %d (plrfile=%d, servermax=%d)", updates,
               gPlrFile.MULTI_net_data_rate.Get(), gPlrFile.MULTI_net_data_rate_max.Get());
    impl.mSinceLastMessage = 0.0f;
    impl.mSessionChangeCountdown = 0.0f;
    impl.mStats.Reset(false);
}

} // namespace qorv
