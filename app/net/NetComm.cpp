/*
 * Owns the network connection for the game and turns the game's calls into work on it. Enter
 * creates the connection and Exit destroys it; between them Setup, Init and Post bracket each
 * session, and ProcessIncoming, Update and ProcessOutgoing do the work of a frame. mMode decides
 * whether a machine takes part at all, and many methods return early without a mode or a
 * connection. RefreshConnection copies the connection's status and node number into cached
 * members, so it follows whatever opens, closes or destroys the connection.
 */
#include "app/net/NetComm.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/SimClock.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/lobby/LobbyExchangeService.h"
#include "app/lobby/LobbyMenuHandlers.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/DedicatedServer.h"
#include "app/net/EventScheduler.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/net/NetCommSearch.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/SendList.h"
#include "engine/network/SessionDescription.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qorv
{

NetComm gNetComm;
GAME_GLOBAL(gNetComm);

NetComm::NetComm()
    : mImpl(std::make_unique<NetCommImpl>(this)), mLobby(std::make_unique<OnlineLobby>(MenuLobbyCallbacks())),
      mSetupExchange(std::make_unique<LobbyExchangeService>()),
      mTimeTrialExchange(std::make_unique<LobbyExchangeService>()),
      mSearch(std::make_unique<NetCommSearch>())
{
}

void NetComm::SetSetupExchange(std::unique_ptr<LobbyExchangeService> service)
{
    // Null puts the default service back, so the pointer never becomes empty and its users need no
    // check.
    mSetupExchange = service != nullptr ? std::move(service) : std::make_unique<LobbyExchangeService>();
}

void NetComm::SetTimeTrialExchange(std::unique_ptr<LobbyExchangeService> service)
{
    mTimeTrialExchange = service != nullptr ? std::move(service) : std::make_unique<LobbyExchangeService>();
}

NetComm::~NetComm()
{
    // A connection that Exit did not end is ended with the object that owns it, quietly: the
    // trace may be gone by then.
    if (mImpl == nullptr || mImpl->mpConnection == nullptr)
        return;
    // The description was checked out of this connection in Enter, so it is handed back while the
    // connection still exists. After Exit the connection pointer is null and the destructor has
    // returned above.
    if (mImpl->mSessionDescription != nullptr)
        mImpl->mpConnection->CheckInSessionDescription(mImpl->mSessionDescription);
    Connection::Destroy(mImpl->mpConnection);
}

Connection* NetComm::GetConnection() const
{
    return mImpl->mpConnection;
}

void NetComm::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Enter()");
    NetCommImpl& impl = *mImpl;
    ConnectionDescription description;
    description.mType = 0;
    description.mResponse = &impl.mResponse;
    int32_t start = gPlrFile.MULTI_host_port_start.Get();
    int32_t end = gPlrFile.MULTI_host_port_end.Get();
    // The range always spans an even count of ports.
    if ((end - start) % 2 != 0)
        end -= 1;
    // The rounding above can leave nothing of a narrow range: 1000..1001 becomes 1000..1000 and
    // fails here, while 1000..1005 becomes 1000..1004 and passes.
    if (end - start < 1)
        DIALOG_ASSERT_TEXT(false, "Network port range end needs to be larger than range start");
    description.mFirstPort = static_cast<uint16_t>(start);
    description.mLastPort = static_cast<uint16_t>(end);
    char identity[ConnectionDescription::kAppIDSize];
    // The version is always written with three decimals, so 1.2 goes into the identity as 1.200
    // and two builds agree only when that text agrees.
    FormatOut(identity, sizeof identity, "%s %.3f", kProductName, static_cast<double>(kProductVersion));
    std::memcpy(description.mAppID, identity, sizeof identity);

    impl.mResponse.SetLog(std::string(gConfig.GetFolder(CONFIG_LOGDIR)) + NetCommResponse::kLogName,
                          gLog.GetLevel());
    Connection* connection = nullptr;
    // A maker set beforehand replaces the way the connection is built; without one the default
    // creation is used.
    const bool created = mConnectionMaker != nullptr ? Connection::Create(description, connection, mConnectionMaker)
                                                     : Connection::Create(description, connection);
    // Success needs both the result and a real object. When either is missing the game goes on
    // without a network, and Setup then forces the mode to none.
    impl.mConnectionCreated = created && connection != nullptr;
    if (impl.mConnectionCreated)
    {
        impl.mpConnection = connection;
        impl.mResponse.SetParent(&impl);
        // Held for the whole life of the connection: GetSessionInfo refills this same object on
        // each call, and Exit or the destructor checks it in again.
        impl.mSessionDescription = connection->CheckOutSessionDescription();
    }
    impl.PublishShared();
    RefreshConnection();
    // Runs even when no connection could be made, since the query ports come from the profile and
    // not from the connection.
    impl.mLanHost.Enter();
}

// True for a program that runs without the menus and for a dedicated server. Setup and Post then
// return early, so the mode and the open session last from one race session to the next.
bool NetComm::KeepsSessionAcrossSessions() const
{
    return gOptions.SkipsMenus() || gDedicatedServer != nullptr;
}

void NetComm::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Setup()");
    if (!mImpl->mConnectionCreated)
        mMode = NETCOMM_MODE_NONE;
    // Everything below is for a session started from the menus; a kept session is not checked
    // again.
    if (KeepsSessionAcrossSessions())
        return;
    // A mode left over from an earlier network game must not turn a single player session into a
    // network one.
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_MULTIPLAYER)
        mMode = NETCOMM_MODE_NONE;
    // The mode is the game's own view and the status the connection's. They have to agree before
    // Init relies on IsServer, so a mismatch raises an assertion.
    const int32_t status = mImpl->mpConnection != nullptr ? mImpl->mpConnection->GetConnectionStatus() : CON_STATUS_NONE;
    switch (mMode)
    {
    case NETCOMM_MODE_NONE:
        break;
    case NETCOMM_MODE_DEDICATED:
    case NETCOMM_MODE_SERVER:
        if (status != CON_STATUS_SERVER)
            DIALOG_ASSERT_TEXT(false, "NetComm mode is server, but the connection status does not agree");
        break;
    case NETCOMM_MODE_CLIENT:
        if (status != CON_STATUS_CLIENT)
            DIALOG_ASSERT_TEXT(false, "NetComm mode is client, but the connection status does not agree");
        break;
    default:
        DIALOG_ASSERT_TEXT(false, "NetComm mode not set");
        break;
    }
}

void NetComm::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Init()");
    NetCommImpl& impl = *mImpl;
    if (GetMode() == NETCOMM_MODE_NONE)
    {
        // A correction left from an earlier network game must not reach the clock of a session
        // without one.
        impl.mPendingClockCorrection = 0.0;
        return;
    }
    const bool server = IsServer();
    gGameState.mMode = server ? 3 : 2;
    // A machine that keeps its record across sessions still publishes one the first time (a
    // client that joined with "+connect" and "skipoptions").
    if (!KeepsSessionAcrossSessions() || !impl.mOwnRecordPublished)
    {
        // The own record is filled in and published before the player table is reset.
        // SetMyPlayerInfo sets mOwnRecordPublished only on success, so a machine that keeps its
        // session tries again at the next Init.
        NetPlayer record;
        impl.FillMyPlayerInfo(record);
        SetMyPlayerInfo(record);
        impl.ResetPlayers();
    }
    impl.mSessionStart = true;
    impl.mSyncNotice = SyncNotice();

    // Comes before the server branch, which copies this value into the session's limit; the other
    // way round the limit would hold the rate of an earlier connection type.
    gPlrFile.MULTI_net_data_rate.Set(NetSessionInfo::DataRateForConnection(gPlrFile.MULTI_net_connection_type.Get()));
    if (server)
    {
        // Reset forgets any override, so the override has to be set after it. A profile value of
        // 256 kbps then stands for 32000 bytes per second, and zero or less leaves the connection
        // type's rate in force.
        gEventScheduler.Reset(gPlrFile.MULTI_net_connection_type.Get());
        gEventScheduler.SetUpstreamOverride(gPlrFile.MULTI_throttle_upstream_override.Get());
        // The host's rate becomes the session's limit: its value and limits, never its name,
        // which is the profile's key of the other option.
        PFDataInt& limit = gPlrFile.MULTI_net_data_rate_max;
        const PFDataInt& rate = gPlrFile.MULTI_net_data_rate;
        limit.mMin = rate.mMin;
        limit.mMax = rate.mMax;
        limit.mDefault = rate.mDefault;
        limit.mValue = rate.mValue;
    }
    if (impl.mpConnection != nullptr)
        impl.mpConnection->SetFlushThreshold(gPlrFile.MULTI_net_flush_threshold.Get());
    // Arms the notice in CheckConnection again, which is shown once per session.
    impl.mConnectionLostShown = false;
    // The answer is prepared before the responder starts in the next step, so that an early search
    // does not meet the previous session's values. ProcessOutgoing repeats it while the responder
    // runs.
    if (server)
        PublishServerAnswer();
    impl.mLanHost.Init(server, mLobbyAnnounced);
    if (server && mLobbyLoggedIn)
        mLobby->SetSessionType(gGameState.mSession);
    impl.mPendingClockCorrection = 0.0;
    impl.mClockTolerance = 0.01f;
    // Only a client is given a time for its next clock check, five seconds into the session; the
    // server's clock is the one the others follow.
    if (!server)
        impl.mTimeToNextSync = 5.0f;
    impl.PublishShared();
}

void NetComm::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Restart()");
    SynchronizeWithServer();
}

void NetComm::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Post()");
    NetCommImpl& impl = *mImpl;
    // Done before the early return, so that typing also ends on a machine that keeps its session.
    if (impl.mChatTyping)
        impl.StopChatTyping();
    if (KeepsSessionAcrossSessions())
        return;
    gPlrFile.RestorePreviousGDB();
    if (mMode != NETCOMM_MODE_NONE)
    {
        // The session is closed while the mode still says that there is one; the mode is cleared
        // right after, whatever the close returned.
        if (impl.mpConnection != nullptr)
            impl.mpConnection->CloseSession();
        mMode = NETCOMM_MODE_NONE;
    }
    impl.mLanHost.Post(gOptions.mKeepResponder);
    if (impl.mpConnection != nullptr)
        impl.mpConnection->Suspend();
    // The application flow's note that an automatic session ended comes with the multiplayer
    // pages, the lobby's logout with the lobby; the search's results go unless it keeps its login.
    if (!mLobbyLoggedIn && mSearch->mQuery != nullptr)
        mSearch->mQuery->ClearResults();
    // The cached status and node number still describe the closed session until this call.
    RefreshConnection();
}

void NetComm::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered NetComm::Exit()");
    NetCommImpl& impl = *mImpl;
    if (impl.mpConnection != nullptr)
    {
        // Handed back before Destroy, as in the destructor. Both pointers are then cleared, so
        // that the destructor does not end the same connection twice.
        if (impl.mSessionDescription != nullptr)
            impl.mpConnection->CheckInSessionDescription(impl.mSessionDescription);
        impl.mSessionDescription = nullptr;
        if (!Connection::Destroy(impl.mpConnection))
            DIALOG_ASSERT_TEXT(false, "Could not destroy the connection");
        impl.mpConnection = nullptr;
        // The response object is a member of the implementation and outlives the connection, so
        // its link back is cut here.
        impl.mResponse.SetParent(nullptr);
        impl.mConnectionCreated = false;
    }
    // The query objects hold the socket manager: they go before the program's resources do.
    impl.mLanHost.Exit();
    mSearch->mQuery.reset();
    // "+dedicated" ran the program windowed: Config.ini, saved after this, keeps the player's own choice.
    if (impl.mCommandLine.mDedicated)
        gConfig.mWindowedMode = impl.mCommandLine.mSavedWindowedMode;
    // Lines the response could not write to its log are only counted while the game runs; the
    // total is reported once, here at the end.
    const int32_t missed = impl.mResponse.GetMissedLogLines();
    if (missed >= 1)
    {
        TRACE_LINE(TRACE_ERROR, "????????????????????????????????????????????");
        TRACE_LINE(TRACE_ERROR, "NETCOMM:  %d Missed Log calls...", missed);
        TRACE_LINE(TRACE_ERROR, "????????????????????????????????????????????");
    }
    RefreshConnection();
}

// Leaves the session but keeps the connection object, so another session can follow. The mode
// drops to none whatever the close returned, and without a connection the result is 0.
int32_t NetComm::Disconnect()
{
    const int32_t result = mImpl->mpConnection != nullptr ? mImpl->mpConnection->CloseSession() : 0;
    mMode = NETCOMM_MODE_NONE;
    RefreshConnection();
    return result;
}

void NetComm::RefreshConnection()
{
    Connection* connection = mImpl->mpConnection;
    NoteConnectionStatus(connection != nullptr ? connection->GetConnectionStatus() : CON_STATUS_NONE);
    const NODEID node = connection != nullptr ? connection->GetMyNodeID() : NODEID_UNKNOWN;
    // An unknown node is stored as 0, so a reader of mMyNodeID cannot tell it from node 0 by the
    // number alone.
    mMyNodeID = node == NODEID_UNKNOWN ? 0u : static_cast<uint32_t>(node);
}

void NetComm::ProcessIncoming()
{
    // Runs before the mode test, so the cached status stays current outside a network game too.
    RefreshConnection();
    if (GetMode() == NETCOMM_MODE_NONE)
        return;
    NetCommImpl& impl = *mImpl;
    if (impl.mpConnection == nullptr)
        return;
    // Accumulated data is flushed first, then the messages are read, and the slots are checked
    // last so that the check sees what this frame brought.
    impl.mpConnection->FlushAccumulators(256);
    impl.ReceiveMessages();
    impl.CheckRemoteSlots();
}

void NetComm::Update()
{
    NetCommImpl& impl = *mImpl;
    const int32_t mode = GetMode();
    if (mode == NETCOMM_MODE_NONE)
        return;
    const float frameTime = static_cast<float>(gVidMan.GetRealFrameTime());
    // A server with no other player has nobody to hear from, so its silence is not counted;
    // otherwise IsLagging would turn true after 20 seconds alone.
    if (!IsServer() || impl.mNumPlayers > 1)
        impl.mSinceLastMessage += frameTime;
    impl.mSessionChangeCountdown = std::max(0.0f, impl.mSessionChangeCountdown - frameTime);
    // The range test relies on the dedicated, server and client modes being consecutive values
    // with dedicated first.
    const bool inGame = mode >= NETCOMM_MODE_DEDICATED && mode <= NETCOMM_MODE_CLIENT && impl.mpConnection != nullptr;
    if (inGame && impl.mpConnection->GetConnectionStatus() != CON_STATUS_NONE)
    {
        impl.PassengerFollowDriver();
        impl.UpdateDriverHandover();
        impl.RefreshPlayers(true);
        impl.SyncParticipants();
        if (!IsServer())
            impl.EnsureSceneAgreement(frameTime);
        impl.mStats.Update(frameTime);
        impl.AdvanceTrackOpening(frameTime);
        // A network start waits for its players on the grid (at most two minutes).
        gSteward.mPlayersOnGrid = impl.CountCarsOnGrid();
        // Readiness noted earlier is settled once here: the server marks itself, a client has to
        // ask the server. Clearing the flag keeps the request from going out every frame.
        if (impl.mReadyPending)
        {
            if (IsServer())
                SetSelfAsReady(-1);
            else
                impl.SendServerOkRequest();
            impl.mReadyPending = false;
            if (IsServer() && impl.mTrackOpen == 0)
                impl.SendTrackOpen();
        }
    }
    else if (inGame)
    {
        // The opening of the track goes on without a connection, so a loss in the middle of it
        // does not leave it standing still.
        impl.AdvanceTrackOpening(frameTime);
        gMessageCenter.PostMessage(gDictionary.Translate("Connection lost"), 1, MSG_DEFAULT_COLOUR, 5.0f);
        impl.mConnectionLostTimer -= frameTime;
        if (impl.mConnectionLostTimer < 0.0f && !gGameState.IsMenuMode())
        {
            // The timer is wound up again before the return to the menus, so that the request is
            // not repeated every frame while the game is still leaving.
            impl.mConnectionLostTimer = NetCommImpl::kConnectionLostDelay;
            gOptions.ReturnToMenus();
        }
    }
    // From here on the work is the same with and without a live connection, so chat lines already
    // received still appear after a loss.
    impl.mSinceLastChat += frameTime;
    // Empties the whole queue, oldest line first, so several lines that arrive in one frame keep
    // their order.
    while (!impl.mChatQueue.empty())
    {
        gOptions.AddChatLine(impl.mChatQueue.front().c_str());
        impl.mChatQueue.pop_front();
    }
    impl.UpdateQuickChat();
    if (gHWInput.GetControl(CF_REALTIME_CHAT) != 0)
        impl.BeginChatTyping();
    impl.UpdateChatTyping();
    mLobby->Update();
}

void NetComm::ProcessOutgoing()
{
    const int32_t mode = GetMode();
    if (mode >= NETCOMM_MODE_DEDICATED && mode <= NETCOMM_MODE_CLIENT)
    {
        // Queued events go out before the clock is corrected, so they leave with the time they
        // were made under.
        mImpl->SendQueuedEvents();
        const float frameTime = static_cast<float>(gVidMan.GetRealFrameTime());
        mImpl->UpdateClock(frameTime);
        mImpl->AgeResyncRequest(frameTime);
    }
    if (mImpl->mLanHost.IsResponderRunning())
        PublishServerAnswer();
    mImpl->PublishShared();
}

void NetComm::CheckConnection(float frameTime)
{
    const int32_t mode = GetMode();
    if (mode < NETCOMM_MODE_DEDICATED || mode > NETCOMM_MODE_CLIENT)
        return;
    NetCommImpl& impl = *mImpl;
    // Counts on below zero; IsSyncTimerRunning treats zero and less as stopped.
    impl.mSyncTimer -= frameTime;
    RefreshConnection();
    // Reads the status that RefreshConnection has just renewed. The flag holds the notice back
    // until the next Init clears it.
    if (mCachedStatus.load() == CON_STATUS_NONE && !impl.mConnectionLostShown)
    {
        gMessageCenter.PostMessage(gDictionary.Translate("Connection lost"), 3, MSG_DEFAULT_COLOUR, 5.0f);
        impl.mConnectionLostShown = true;
    }
}

bool NetComm::IsLagging() const
{
    // A client expects steady traffic from the server, so 1.25 seconds of silence is a lag; a
    // server waits 20 seconds, since its clients may be quiet for longer.
    return mImpl->mSinceLastMessage > (IsServer() ? 20.0f : 1.25f);
}

bool NetComm::AmIParticipant() const
{
    if (GetMode() == NETCOMM_MODE_NONE || mImpl->mpConnection == nullptr)
        return false;
    const int32_t index = mImpl->mpConnection->GetMyNodeIndex();
    // The bound is tested before the table is read, because a node without a place can carry an
    // index past its end.
    return index < NetCommImpl::kMaxPlayers &&
           mImpl->mPlayers[index].GetPlayerType() == NETCOMM_PLAYER_PARTICIPANT;
}

uint8_t NetComm::GetMyNodeIndex()
{
    // 255 stands for no connection, so a caller must not use the result as an index unchecked.
    return mImpl->mpConnection != nullptr ? mImpl->mpConnection->GetMyNodeIndex() : uint8_t{255};
}

int32_t NetComm::GetNumPlayers() const
{
    return mImpl->mNumPlayers;
}

int32_t NetComm::GetNodeCount()
{
    return mImpl->mpConnection != nullptr ? mImpl->mpConnection->CountNodes(1) : 0;
}

int32_t NetComm::CountReadyPlayers() const
{
    int32_t count = 0;
    // The count is also held to the table's size, so a larger mNumPlayers cannot read past its
    // end.
    for (int32_t i = 0; i < mImpl->mNumPlayers && i < NetCommImpl::kMaxPlayers; ++i)
        if (mImpl->mPlayers[i].TestFlags(NetPlayer::kFlagReady))
            ++count;
    return count;
}

bool NetComm::GetMyPlayerInfo(NetPlayer& record)
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr)
        return false;
    int32_t size = 0;
    if (connection->GetMyNodeInfo(record.Bytes(), static_cast<int32_t>(NetPlayer::kSize), size) != 0)
        return false;
    if (size != static_cast<int32_t>(NetPlayer::kSize))
        DIALOG_ASSERT_TEXT(false, "GetMyPlayerInfo: did not retrieve expected amount of data");
    return true;
}

bool NetComm::SetMyPlayerInfo(const NetPlayer& record)
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr ||
        connection->SetMyNodeInfo(record.Bytes(), static_cast<int32_t>(NetPlayer::kSize)) != 0)
        return false;
    // Set only after the connection has taken the record, because Init uses it to decide whether a
    // kept session still has to publish one.
    mImpl->mOwnRecordPublished = true;
    gDynMan.UpdateSessionFlag();
    return true;
}

bool NetComm::GetPlayerInfoForNode(NODEID node, NetPlayer& record, int32_t& index) const
{
    const NetCommImpl& impl = *mImpl;
    const auto found = impl.mNodeIDToIndexMap.find(static_cast<uint32_t>(node));
    // A node missing from the map gets an index that the next test must refuse: with 5 players it
    // becomes 6. The record is left untouched when the result is false.
    index = found != impl.mNodeIDToIndexMap.end() ? found->second : impl.mNumPlayers + 1;
    if (index >= impl.mNumPlayers || index >= NetCommImpl::kMaxPlayers)
        return false;
    record = impl.mPlayers[index];
    return true;
}

// Goes from slot to node and from there to the player. A false result can still come with a valid
// node, when the slot has an owner whose player record is not in the table.
bool NetComm::GetPlayerInfoForSlot(int32_t slot, NetPlayer& record, NODEID& node) const
{
    node = NODEID_UNKNOWN;
    const NetCommImpl& impl = *mImpl;
    // The server keeps its own table of slot owners, a client another one. On the server the first
    // number past the race slots and kNoOwner are ordinary answers of nobody; other numbers
    // outside the range raise the assertion. A client refuses them all quietly.
    if (IsServer())
    {
        if (slot == kMaxRaceVehicles || slot == NetCommImpl::kNoOwner)
            return false;
        if (slot < 0 || slot > kMaxRaceVehicles)
        {
            DIALOG_ASSERT_TEXT(false, "Slot out of range");
            return false;
        }
        node = impl.mSlotsUsed[slot];
    }
    else
    {
        if (slot < 0 || slot >= kMaxRaceVehicles)
            return false;
        node = impl.mSlotNodes[slot];
    }
    if (node == NODEID_UNKNOWN)
        return false;
    int32_t index = 0;
    return GetPlayerInfoForNode(node, record, index);
}

bool NetComm::IsAcceptingJoins() const
{
    return mImpl->mpConnection != nullptr && mImpl->mpConnection->GetImpl()->IsAcceptingJoins();
}

const std::string& NetComm::GetPassword() const
{
    return mImpl->mPassword;
}

void NetComm::SetPassword(const char* text)
{
    if (text == nullptr)
    {
        mImpl->mPassword.clear();
        return;
    }
    // At most 31 characters are kept and no more are read, so a text of 40 is cut to its first 31.
    // On a server the new password goes to the connection at once, for the joins that follow.
    mImpl->mPassword.assign(text, strnlen(text, 31));
    if (IsServer() && mImpl->mpConnection != nullptr)
        mImpl->mpConnection->SetJoinPassword(mImpl->mPassword.c_str());
}

bool NetComm::IsNextTrackPending() const
{
    return mImpl->mNextTrackPending;
}

bool NetComm::IsSyncTimerRunning() const
{
    return mImpl->mSyncTimer > 0.0f;
}

float NetComm::GetNodeLatency(int32_t slot)
{
    if (slot < 0 || slot >= kMaxRaceVehicles)
        return NetCommStats::kNoLatency;
    // The result of GetLatency is not looked at: the value set here stands unless a measured one
    // replaces it.
    float seconds = NetCommStats::kNoLatency;
    mImpl->mStats.GetLatency(mImpl->mSlotNodes[slot], seconds, false);
    return seconds;
}

bool NetComm::SetViewedSlot(int32_t slotID)
{
    NetPlayer record;
    // An unchanged slot returns false as well, which saves publishing the same record again. The
    // whole record is read, changed in one field and written back, so the other fields keep their
    // values.
    if (!GetMyPlayerInfo(record) || slotID < 0 || slotID >= kSlotCount || record.GetViewedSlot() == slotID)
        return false;
    record.SetViewedSlot(slotID);
    return SetMyPlayerInfo(record);
}

bool NetComm::UpdateSlot(int32_t slot, const Event& event, float now)
{
    DIALOG_ASSERT((slot >= 0) && (slot < kSlotCount) && "Invalid slot index for NetComm::UpdateSlot");
    // The assertion above reports the mistake; this test is what keeps the index inside the array
    // where the assertion does not stop the program.
    if (slot < 0 || slot >= kSlotCount)
        return false;
    mPolators[slot].TestEvent(now, event);
    return true;
}

bool NetComm::GenerateCurrentEvent(int32_t slot, Event& out, float time)
{
    DIALOG_ASSERT((slot >= 0) && (slot < kSlotCount) &&
                  "Invalid slot index for NetComm::GenerateCurrentEvent");
    if (slot < 0 || slot >= kSlotCount)
        return false;
    if (!mPolators[slot].Position(time, out, gSlots[slot].mVehicle.mSmoothedRideHeight, false))
        return false;
    // The lift comes last, because dampening moves the event and could leave a car below its ride
    // height again.
    mImpl->DampenEvent(out, static_cast<float>(gSimClock.mFrameStep));
    xPolator::LiftAboveGround(out, gSlots[slot].mVehicle.mSmoothedRideHeight);
    return true;
}

Event* NetComm::GetNextExtrapolationEvent(int32_t slot)
{
    DIALOG_ASSERT((slot >= 0) && (slot < kSlotCount) &&
                  "Invalid slot index for NetComm::GetNextExtrapolationEvent");
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return mPolators[slot].GetNextToChange();
}

bool NetComm::SendEvent(const Event& event, int32_t reliability, NODEID destination, int32_t timeValue)
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr)
        return false;
    // The caller's event is const and may still be needed at full size, so the compression works
    // on a copy and sent points to whichever goes out.
    const Event* sent = &event;
    Event compressed;
    if (event.GetClass() == ECLASS_LOC && event.GetType() == ETYPE_ZIPLOC)
    {
        if (event.GetSize() == Event::kExpandedZipLocSize)
        {
            compressed = event;
            compressed.CompressZipLoc();
            sent = &compressed;
        }
        else if (event.GetSize() == Event::kCompressedZipLocSize)
        {
            DIALOG_ASSERT_TEXT(false, "Location event should not be compressed yet");
        }
    }
    // Guaranteed delivery follows the event's own send mode; the reliability argument only chooses
    // the level and whether the message leaves at once.
    const bool guaranteed = sent->GetSendMode() == ESEND_GUARANTEED;
    SendList* list = connection->CheckOutSendList();
    // Nothing has been borrowed yet on this return. Past this point the list must be checked in
    // again, which happens below whether or not the send succeeded.
    if (list == nullptr)
        return false;
    // An unknown destination means every node, so a caller that failed to look up a node must not
    // pass the result on here.
    if (destination == NODEID_UNKNOWN)
        list->SetToAll(true);
    else
        list->AddNode(destination);
    const uint32_t level = reliability == NET_RELIABILITY_RELAYED   ? 1u
                           : reliability == NET_RELIABILITY_AT_ONCE ? 2u
                                                                    : 0u;
    uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
    const size_t size = WriteMessageBody(*sent, body);
    // Only the low 16 bits of the time value travel: 70000 is sent as 4464 and -1 as 65535.
    const int32_t result = connection->Send(body, static_cast<int32_t>(size), list, guaranteed, level,
                                            static_cast<uint32_t>(timeValue) & 0xFFFFu,
                                            reliability == NET_RELIABILITY_AT_ONCE);
    connection->CheckInSendList(list);
    return result == 0;
}

float NetComm::GetSlotUpdateInterval(int32_t slot, float base) const
{
    DIALOG_ASSERT_TEXT((slot >= 0) && (slot < kSlotCount),
                       "( unmappedSlotID >= 0 ) && ( unmappedSlotID < ((104) + TAVRIK_MAX_AUX_VEHICLES) )");
    // A base of zero or less asks for the session's own interval.
    float interval = base > 0.0f ? base : mImpl->mUpdateInterval;
    if (slot < 0 || slot >= kSlotCount)
        return std::clamp(interval, 0.0f, 0.5f);
    const Slot& car = gSlots[slot];
    const float speed = car.RVehicle().GetSpeed();
    // Slow cars are updated less often. The factor falls evenly from 2.25 at rest through 1.625 at
    // 12.5 to 1 at 25, so there is no jump at the limit.
    if (speed < 25.0f)
        interval *= 1.0f + (1.25f - speed * 0.04f * 1.25f);
    // Multiplies with the slow car's factor: a base of 0.1 for an inactive car at rest gives 0.9,
    // which the clamp cuts to 0.5, so no slot waits longer than half a second.
    if ((car.mSlotFlags & SLOTFLAG_ACTIVE) == 0)
        interval *= 4.0f;
    return std::clamp(interval, 0.0f, 0.5f);
}

bool NetComm::IsServerDedicated() const
{
    NetSessionInfo info;
    // The live session description comes first; the remembered flag answers only when it cannot be
    // read.
    if (GetSessionInfo(info))
        return info.TestFlag(NetSessionInfo::kFlagDedicated);
    return mSessionDedicated;
}

bool NetComm::GetSessionInfo(NetSessionInfo& out) const
{
    Connection* connection = mImpl->mpConnection;
    if (connection == nullptr || mImpl->mSessionDescription == nullptr)
        return false;
    SessionDescription* session = mImpl->mSessionDescription;
    // The size is compared before the data is copied and read, so a session with a record of
    // another length is refused and out stays as it was.
    if (connection->GetSessionDescription(session) != 0 ||
        session->GetAppDataSize() != static_cast<int32_t>(NetSessionInfo::kSize))
        return false;
    uint8_t bytes[APP_SESSION_INFO_MAX_SIZE];
    int32_t size = 0;
    session->GetAppData(bytes, size);
    if (!out.Read(bytes, static_cast<size_t>(size)))
        return false;
    // These three are set after Read, so the connection's present counts replace whatever the
    // published record held.
    out.Set(NetSessionInfo::kFieldMaxPlayers, session->GetMaxNodes());
    out.Set(NetSessionInfo::kFieldClientNodes, connection->CountNodes(1));
    out.Set(NetSessionInfo::kFieldConnectionlessNodes, connection->CountNodes(3));
    return true;
}

} // namespace qorv
