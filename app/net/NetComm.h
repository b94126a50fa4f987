// The multiplayer layer: this machine's role in a network game, the records of every player,
// the tables that map network nodes to race slots, and the sending of the game's events to the
// other machines. One global object, gNetComm; its work is done by its implementation object
// (app/net/NetCommImpl.h), which owns the transport connection.
//
// The role queries (IsActive, IsServer, IsDedicated ...) are asked all over the game every
// frame: they read the mode alone, without a lock. A join under way (mode 4) becomes a client
// (mode 3) on the first query after the transport reported this node joined; that report is
// kept in an atomic copy of the connection status, which the frame steps refresh too.
#pragma once

#include "app/net/NetPlayer.h"
#include "app/net/NetSessionInfo.h"
#include "app/net/ServerQueryGlue.h"
#include "app/slots/SlotLimits.h"
#include "app/slots/xPolator.h"
#include "engine/network/Connection.h"
#include "engine/util/OnDemandArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HiResCounter;

namespace qorv
{

class CommandLine;
class LobbyExchangeService;
class NetCommImpl;
class OnlineLobby;
class ServerQuery;
struct NetCommSearch;

enum NetMode : int32_t
{
    NETCOMM_MODE_NONE = 0,
    NETCOMM_MODE_DEDICATED = 1, // hosts and does not drive
    NETCOMM_MODE_SERVER = 2,    // hosts and drives
    NETCOMM_MODE_CLIENT = 3,
    NETCOMM_MODE_JOINING = 4,
};

// Send reliabilities of SendEvent.
enum NetReliability : int32_t
{
    NET_RELIABILITY_PLAIN = 0,
    NET_RELIABILITY_RELAYED = 1,
    NET_RELIABILITY_AT_ONCE = 2,
};

class NetComm
{
public:
    // The application's name and version that joins carry.
    static constexpr const char* kProductName = "Chicane";
    static constexpr float kProductVersion = 0.1f;

    NetComm();
    ~NetComm();
    NetComm(const NetComm&) = delete;
    NetComm& operator=(const NetComm&) = delete;

    void ParseCommandLine(const CommandLine& line);
    // Starts joining the server at address ("a.b.c.d:port"), the connection woken first; the
    // mode becomes joining.
    bool SendJoinRequest(const char* address, const char* password);
    // Once a join became a client's: the server's settings taken into the profile, the slots
    // emptied and the car selection opened (ShowJoinCarSelectPage). False when the session's
    // description cannot be read.
    bool EnterJoinedSession();
    // The cars of the next session come from the network game (each participant's record
    // names its slot): every slot emptied, no car counted, and the session's load draws no
    // field of its own.
    void EmptySlotsForNetworkGame();
    // A refused join's reason: 0 none yet (or connected), 1 another application or version,
    // 2 the server is full, 3 refused otherwise, 4 wrong password. Its text into text (80 bytes).
    int32_t CheckJoinProgress(char* text);
    // With "+host": the multiplayer settings, announced, and the menus on the page that starts
    // hosting. True when autohost is on.
    bool AutoHost();
    // With "+connect": joins the address and runs the menus on "AutoJoin Wait Page" until the
    // server takes this machine (true: the car selection opens), refuses it or stays silent
    // beyond "Net Join Timeout" (false, on "AutoJoin Failure Page"). The request goes again
    // every 10 s; a refusal without a reason keeps it going past the time-out.
    bool AutoJoin();
    // Whether "+connect" asked for a join at the menus' start.
    bool HasAutoJoin() const;
    // What the wait page shows: "Joining Session: " and the seconds left.
    const std::string& GetJoinStatusText() const { return mJoinStatusText; }
    // Where the join's stopwatch reads its ticks (the system's counter when null).
    void SetAutoJoinCounter(HiResCounter* counter) { mAutoJoinCounter = counter; }

    // The server list. The search object, made on first use.
    ServerQuery& GetSearchQuery();
    // Result index read into record for the list (ReadServerResult; the server is pinged on
    // this thread, for up to 3 s). An index past the results is an assertion and false.
    bool GetSearchResult(int32_t index, NetSessionInfo& record, char* trackName, size_t trackNameSize,
                         bool& closed);
    // Searches one server: "host:port" on that port alone, a host alone on the profile's query
    // port range. The earlier results go.
    void SearchAddress(const char* text);
    // Searches the local network: the broadcast address on the profile's query port range
    // (from "LAN Search Port Start" up to, not including, "LAN Search Port End"). The earlier
    // results go.
    void SearchLocalNetwork();
    // Ends a running search; its results stay.
    void StopServerSearch();
    bool IsSearchingServers() const;
    // The list's sort column ("Game List Sort Method"); toggle flips the order for the same
    // column and makes it descending for another. The list is marked changed while a search
    // runs, or with refresh.
    void SetServerSort(int32_t column, bool toggle, bool refresh);
    bool IsServerSortDescending() const;
    // Whether the list changed since the last call.
    bool TakeServerListChanged();
    // The search's progress text (from any thread).
    std::string GetLobbyStatusText() const;
    void SetLobbyStatusText(const std::string& text);
    // The round trip the list shows for an address (tests hand in their own).
    void SetSearchPinger(ServerPinger pinger);
    // A found server's round trip in milliseconds, measured in the background; 0 until it is in.
    uint32_t MeasuredServerPing(const std::string& address);
    // With "+dedicated": runs the dedicated server until it ends; true when it ran. Once per
    // run: asked again while the server runs (or after it ended) it answers false.
    bool IsDedicatedServerRunning();

    // Creates the transport connection (once, at start-up).
    void Enter();
    // Before each menu round: no network game without a connection or outside the
    // multiplayer settings; the mode is checked against the connection.
    void Setup();
    // A session loads: this machine's record is filled and published, the tables reset.
    void Init();
    void Restart();
    // A session ends: the network game is left (unless the menus are skipped).
    void Post();
    void Exit();
    // Leaves the network game at once; the close's result.
    int32_t Disconnect();

    // The frame's network steps: the messages received are handled and (on a server) relayed,
    // then the layer's timers run, then this machine's events are sent and its clock kept in
    // step; each keeps the connection status and the values the worker reads up to date.
    void ProcessIncoming();
    void Update();
    void ProcessOutgoing();
    // The frame time the video manager adds to the game clock: the pending clock correction is
    // worked off at most 1 % of each frame's step; finishing removes the "Clock Adjust"
    // message.
    double ClockAdjust(double frameTime);
    // The on-screen display's frame step: the sync display timer runs down, and a connection
    // found gone is told once in the message centre.
    void CheckConnection(float frameTime);

    int32_t GetMode() const
    {
        Promote();
        return mMode;
    }
    // Set when this machine serves, hosts or joins a game.
    void SetMode(int32_t mode) { mMode = mode; }
    bool IsActive() const { return GetMode() != NETCOMM_MODE_NONE; }
    bool IsServer() const
    {
        const int32_t mode = GetMode();
        return mode == NETCOMM_MODE_DEDICATED || mode == NETCOMM_MODE_SERVER;
    }
    bool IsDedicated() const { return GetMode() == NETCOMM_MODE_DEDICATED || mDedicated; }
    // No message for more than 20 s as a server, 1.25 s otherwise.
    bool IsLagging() const;
    // This node's record is a participant's.
    bool AmIParticipant() const;
    // Set by "+dedicated" before anything is hosted.
    void SetDedicated(bool dedicated) { mDedicated = dedicated; }
    // What the transport reported of the connection (from any thread); the promotion reads it.
    void NoteConnectionStatus(int32_t status) { mCachedStatus.store(status, std::memory_order_release); }

    // This machine's transport node id, stamped into every event it builds; refreshed from the
    // connection by the frame steps, 0 without one.
    uint32_t GetMyNodeID() const { return mMyNodeID; }
    uint32_t mMyNodeID = 0;
    uint8_t GetMyNodeIndex();
    int32_t GetNumPlayers() const;
    int32_t GetNodeCount();
    // The player records with their ready bit set.
    int32_t CountReadyPlayers() const;
    // This node's published record; false without one. A record of another size is reported
    // and still used.
    bool GetMyPlayerInfo(NetPlayer& record);
    // Publishes this node's record; true when the transport took it.
    bool SetMyPlayerInfo(const NetPlayer& record);
    bool GetPlayerInfoForNode(NODEID node, NetPlayer& record, int32_t& index) const;
    // The record of the player that drives slot, and its node; false when none does.
    bool GetPlayerInfoForSlot(int32_t slot, NetPlayer& record, NODEID& node) const;

    // Whether the connection admits joins now (the readiness steps set it at each session
    // restart); false without a connection.
    bool IsAcceptingJoins() const;

    const std::string& GetPassword() const;
    // Null empties it; at most 31 characters, handed to the transport on a server.
    void SetPassword(const char* text);

    // Race control opened or closed the track: a server tells every node, a client opens
    // 5 s of frames after the server's word and closes at once.
    void SetTrackOpen(bool open);
    bool IsTrackOpen() const;
    // Set by the next-track announcement until the next track loads.
    bool IsNextTrackPending() const;
    // The sync display timer (started by the next-session announcement) is running.
    bool IsSyncTimerRunning() const;
    // The latency of the node that drives slot, in seconds (9.999 when there is none).
    float GetNodeLatency(int32_t slot);

    // The camera shows another car: this node's record says so to the others. True when it
    // was published.
    bool SetViewedSlot(int32_t slotID);
    // A remote car's location event for its interpolator; slots outside 0..104 are refused.
    bool UpdateSlot(int32_t slot, const Event& event, float now);
    // The location of a remote car at time, produced by its interpolator; false when none.
    bool GenerateCurrentEvent(int32_t slot, Event& out, float time);
    // The location event a remote car's extrapolation heads for, to be changed in place by a
    // collision; null when none is held.
    Event* GetNextExtrapolationEvent(int32_t slot);
    // One interpolator per slot for the remote cars, each built when first used: a session
    // of one player builds none.
    OnDemandArray<xPolator, kSlotCount> mPolators;

    // Sends event to every node (destination -1) or to one: reliability 1 relayed, 2 at once,
    // anything else plain; the transport's 16-bit time value. An expanded location leaves
    // compressed, the caller's event unchanged. True when the transport took it.
    bool SendEvent(const Event& event, int32_t reliability, NODEID destination, int32_t timeValue);
    // Seconds until a car's next location event: base (or the layer's update interval), longer
    // for slow and inactive cars, at most 0.5 s.
    float GetSlotUpdateInterval(int32_t slot, float base) const;

    // Hands the player's car to its driver of that index (0 or 1) on a passenger's machine;
    // false when no passenger of that name rides in it, and the caller changes the driver
    // itself.
    bool ChangeDrivers(int32_t driver);

    // Server: every node is told to drop node (reason: 1 duplicate car, 2 voted off, 3 server
    // not ready, 4 car not present, 5 possible cheat); the node leaves by itself. True when
    // sent.
    bool KickNode(NODEID node, uint8_t reason);
    // This node's record becomes ready: a server participant takes a free slot, a client the
    // slot the server gave (-1: none, it keeps what it has). True when the record was stored.
    bool SetSelfAsReady(int32_t slot);
    // Server: the session flow moves to session (-1 the next one); every client is told and
    // marked to synchronise again. False when there is no such session.
    bool RequestResync(int32_t session);
    // Server: every car's weight penalty to every node.
    bool SendPenalties();
    // Hosts a session of settings (its game name, at most 31 characters, and the player
    // limit: "+maxplayers" or "Max MP Players"), with password; port is the transport's. The
    // mode becomes a server's (dedicated by the settings' flag), the slot table is cleared
    // and the data files are checksummed with new seeds. True when hosting.
    bool HostSession(const NetSessionInfo& settings, const char* password, int32_t& port);
    // Writes the record as the session's application data and node limit and publishes it.
    bool SetSessionDescription(const NetSessionInfo& info);
    // Moves the session to the next track: a server closes its track and describes the next
    // game, a client stops driving; every node is told. False without a session description.
    bool NextTrack();
    // A client entering the race reports its data files to the server; false when it did not.
    bool SendFileAgreement();
    // After every session (re)start: the ready request is due (a second call asks the server
    // for its session again), joins are opened or closed, the data rate is agreed.
    void SynchronizeWithServer();

    // Sends a chat line (its first 159 characters) to every node; with echo it is shown here
    // too, headed by the profile name. True when the transport took it.
    bool SendChat(const char* text, bool echo);

    // Whether the current session description says that the server is dedicated.
    bool IsServerDedicated() const;
    // Set from the session this machine serves or joins, where no description can be read.
    bool mSessionDedicated = false;
    // The current session settings with the live node counts; false when they cannot be read.
    bool GetSessionInfo(NetSessionInfo& out) const;

    // Set by the multiplayer layer from the session it serves or joins: the server's name,
    // the dedicated server's live-results interval in seconds (0: no live file) and whether
    // this machine is logged in to the online lobby.
    std::string mServerName;
    int32_t mLiveResultsInterval = 0;
    bool mLobbyLoggedIn = false;
    // Set by the online lobby while this machine's server is announced there; such a server
    // does not answer local searches.
    bool mLobbyAnnounced = false;
    // The lobby logins that the multiplayer menus cancel when the player picks another route:
    // the online page asked for (1 the garage's setup exchange, 2 the time trial's, 0 none)
    // with its exchange login, and the login before a join by address (asked, done).
    int32_t mOnlinePageRequest = 0;
    bool mExchangeLogin = false;
    bool mAddressJoinLogin = false;
    bool mAddressJoinLoginDone = false;

    // Set by the multiplayer menus: join as a spectator, or (also "+passenger") as a passenger.
    bool mSpectate = false;
    bool mPassenger = false;

    // The name this player goes by in multiplayer games when the command line gave one
    // ("+name"); "" otherwise. At most kMaxNetworkName characters.
    const std::string& GetCommandLineName() const { return mNetworkName; }
    void SetNetworkName(const std::string& name) { mNetworkName = name.substr(0, kMaxNetworkName); }
    static constexpr size_t kMaxNetworkName = 30;

    // How Enter makes the connection's implementation (the sockets' by default; tests hand in
    // one without sockets), and the connection once made.
    void SetConnectionMaker(Connection::ImplMaker maker) { mConnectionMaker = maker; }
    Connection* GetConnection() const;
    // The online lobby, made with the layer and kept for the whole run; its frame runs in
    // Update and in the menus' loop.
    OnlineLobby* GetLobby() { return mLobby.get(); }
    // The car setup and time-trial exchanges of the garage and time-trial pages: the shipped
    // service (which takes part in no exchange) unless another was set; null sets the shipped
    // one again.
    LobbyExchangeService& SetupExchange() { return *mSetupExchange; }
    LobbyExchangeService& TimeTrialExchange() { return *mTimeTrialExchange; }
    void SetSetupExchange(std::unique_ptr<LobbyExchangeService> service);
    void SetTimeTrialExchange(std::unique_ptr<LobbyExchangeService> service);
    NetCommImpl& Impl() { return *mImpl; }
    const NetCommImpl& Impl() const { return *mImpl; }

private:
    // The network session outlives the game's sessions (Setup, Init and Post leave it alone):
    // one launched without menus, and a dedicated server's, which moves from event to event
    // itself and serves on.
    bool KeepsSessionAcrossSessions() const;
    // A join under way becomes a client once the transport reported this node joined.
    void Promote() const
    {
        if (mMode == NETCOMM_MODE_JOINING && mCachedStatus.load(std::memory_order_acquire) == CON_STATUS_CLIENT)
            mMode = NETCOMM_MODE_CLIENT;
    }
    // Reads the connection's status and node id into their copies.
    void RefreshConnection();
    // The session that the local network's responder answers with.
    void PublishServerAnswer();

    std::unique_ptr<NetCommImpl> mImpl;
    std::unique_ptr<OnlineLobby> mLobby;
    std::unique_ptr<LobbyExchangeService> mSetupExchange;
    std::unique_ptr<LobbyExchangeService> mTimeTrialExchange;
    mutable int32_t mMode = NETCOMM_MODE_NONE;
    std::atomic<int32_t> mCachedStatus{CON_STATUS_NONE};
    bool mDedicated = false;
    std::string mNetworkName;
    Connection::ImplMaker mConnectionMaker = nullptr;
    std::unique_ptr<NetCommSearch> mSearch;
    std::string mJoinStatusText;
    bool mInAutoJoin = false;
    HiResCounter* mAutoJoinCounter = nullptr;
};

extern NetComm gNetComm;

} // namespace qorv
