// The multiplayer layer's implementation object: the transport connection, the player records
// of every node and the tables that map nodes to race slots, the traffic statistics and the
// response object the transport calls back. The facade NetComm (app/net/NetComm.h) owns one.
//
// Everything here belongs to the main thread, except what the response object's callbacks
// reach from the transport's worker: those values are handed over through the guarded copies
// of mShared, never read from the main thread's members.
#pragma once

#include "app/net/ChecksumList.h"
#include "app/net/LanHostState.h"
#include "app/net/NetCommMessages.h"
#include "app/net/NetCommResponse.h"
#include "app/net/NetCommStats.h"
#include "app/net/NetCommandLine.h"
#include "app/net/NetRelayRules.h"
#include "app/net/NetPlayer.h"
#include "app/net/SlotDamping.h"
#include "app/slots/SlotLimits.h"
#include "engine/network/NodeId.h"
#include "engine/network/SharedResource.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Connection;
class SessionDescription;

namespace qorv
{

class Event;
class NetComm;
class NetSessionInfo;

// The node table's record of one node, as the node-data callback reports it.
struct NetPlayerNodeInfo
{
    NODEID mNodeID = NODEID_UNKNOWN;
    int32_t mKind = 0;
    int32_t mLocal = 0;
};

// What the main thread hands to the callbacks on the worker: the game clock, the session
// type, the session-change flag (set by the session flow, cleared when a sync answer carries
// it) and the options the room check reads.
struct NetCommShared
{
    double mGameClock = 0.0;
    uint8_t mSessionType = 0;
    uint8_t mSessionChange = 0;
    int32_t mMaxPlayers = 0;
    int32_t mMyNodeIndex = -1;
};

class NetCommImpl
{
public:
    static constexpr int32_t kMaxPlayers = NetCommStats::kNodes;
    // The slot of none in slot lookups, and the owner of a layer message of no slot.
    static constexpr int32_t kNoSlot = kMaxRaceVehicles;
    static constexpr int32_t kNoOwner = 255;
    // The kind of the nodes a server makes for its fill-in players.
    static constexpr int32_t kFillInNodeKind = 3;
    static constexpr float kSceneCheckDelay = 12.5f;
    static constexpr float kSessionChangeDelay = 5.0f;

    explicit NetCommImpl(NetComm* parent);
    // The layer's clock, which every event it makes carries: the video manager's real time.
    static float NetClock();
    NetCommImpl(const NetCommImpl&) = delete;
    NetCommImpl& operator=(const NetCommImpl&) = delete;

    // Slot and node mapping.
    void ClearSlotsUsed();
    // The lowest free slot of the server's table; -1, reported, when every one is used.
    int32_t GetUnusedSlot() const;
    void TagSlot(int32_t slot, NODEID node);
    // The node's slot on a server from its table, on a client from the published records; 104
    // when it drives none.
    int32_t GetSlotForNode(NODEID node) const;
    // The session's cars on the grid for the steward's network start: every car this machine
    // drives or simulates, and each remote car whose player is ready in this session.
    int32_t CountCarsOnGrid() const;
    bool IsNodeMapped(NODEID node) const;
    // The node's player name, or "?".
    std::string GetNameForNode(NODEID node) const;
    // The node's index in the player table, or -1.
    int32_t FindPlayerIndex(NODEID node) const;
    // Rebuilds the player table from the transport's node data; clearRest empties the records
    // past the nodes found up to index 103. A server frees the slots of nodes that are gone.
    void RefreshPlayers(bool clearRest);
    void ClearPlayers();
    void ResetPlayers();
    // Every frame: a remote car whose node is silent beyond "Collision Threshold" (or has a
    // pending delay) has its collision bit refreshed, and beyond 1 s it goes inactive.
    void CheckRemoteSlots();

    // A remote car's location event, as its interpolator produced it, takes the smoothed
    // position of its slot (the owner, 0..104); the slot's spring follows the latency of the
    // node that drives it. frameTime is the frame's step in seconds (above 1/30 s counts as
    // 1/30 s). Main thread, once per frame per remote car, before the ground clamp.
    void DampenEvent(Event& event, float frameTime);
    // Every slot's smoothing back at its start: at construction and when the players reset.
    void ResetDamping();
    // A received chat line waits for the next frame; the oldest go beyond kMaxChatLines.
    void AppendChatLine(std::string line);
    void TrimChatQueue();
    // The location updates a second agreed with the server (at least 1).
    void SetMaxUpdates(float maxUpdates);

    // Once per frame of frameTime real seconds: a server's latency reports every 5 s, a clock
    // sync asked for every sync period (not while a scene change is pending) and the answer
    // taken, and the residual shown while the display flag is set.
    void UpdateClock(float frameTime);
    // A sync answer: the server's estimated time and its 2-byte data (session type and
    // session-change flag; other lengths carry no session). Beyond 1 s the clock jumps, beyond
    // 0.5 s it jumps to within 0.5 s and keeps that as the residual, else all is residual.
    void ApplySyncAnswer(float serverTime, const uint8_t* data, int32_t length);
    // A client's own estimate of the server's latency against the server's report: a
    // disagreement asks for a sync within 1 s and widens the tolerance, agreement narrows it.
    void HandleLatencyReport(const Event& event);
    static constexpr int32_t kSyncDataSize = 2;

    // Track open and close to every node; the byte follows, also when the send fails.
    void SendTrackOpen();
    void SendTrackClose();
    // A client's countdown after the server opened: the first frame asks for a clock sync.
    void AdvanceTrackOpening(float frameTime);
    // The session type, with the qualification order in the race sessions and the overall
    // result, to destination (NODEID_UNKNOWN: every node).
    void SendSyncNotify(NODEID destination);
    // Server: the participants in qualifying order (a place before none, then the lower slot);
    // every slot's start place becomes its index + 1, then the listed ready ones theirs.
    void BuildQualificationOrder();
    // Client: each listed node's slot takes its place; this machine's car, not listed, starts
    // behind every listed one. Without a list nothing changes.
    void ApplyQualificationOrder();

    // The frame's receiving: every message the transport holds is stamped (on a server with the
    // slot its sender drives, 104 for none; on a client a relayed car's event names the node
    // that drives the car), sampled for the latency, and handled; a server then relays what was
    // queued (through the scheduler with "Throttling").
    void ReceiveMessages();
    // One received body (size -1: one the transport could not hand over) from sender: read,
    // stamped, sampled and handled.
    void ReceiveBody(const uint8_t* body, int32_t size, NODEID sender);
    // One received event, from the transport's sender: dropped and counted when the sender's
    // role may not send it or it breaks its layout; the layer's messages are acted on, the
    // others queued. True when the event went into the incoming queue.
    bool HandleMessage(Event& event, NODEID from);
    // Server: the incoming queue to every client that takes it, never back to its creator.
    void RelayIncoming();
    // The main queue's events to the nodes that take them (on a server with "Throttling"
    // through the scheduler).
    void SendQueuedEvents();
    // Every frame while connected: a server's fill-in drivers, every participant's car loaded
    // into its slot and every slot no one names released; the scheduler takes each ready
    // node's connection type.
    void SyncParticipants();
    // A server's drivers of its own for the session's opponents, up to "Max MP Players".
    void AddFillInPlayers();
    // Loads or refreshes the slot of a participant (player index); true when it was loaded.
    bool CheckParticipant(int32_t index, int32_t slotID, int32_t local);
    // The participant's car into its slot: remote for another machine's node, the player's for
    // this machine's own slot (a car that finished keeps its control), AI for a fill-in.
    void LoadSlot(int32_t index, int32_t slotID, int32_t local);
    // Releases a slot's car; false when the slot was empty.
    bool UnloadSlot(int32_t slotID);
    // The vehicle-list index of the car a record names by its plain file name; -1 for a name
    // with a folder, a drive or a dot name, or one not installed.
    int32_t FindInstalledVehicle(const NetPlayer& player) const;
    // A passenger's record takes the slot of the participant with its car; false (and no
    // longer a passenger) when that participant is gone.
    bool PassengerFollowDriver();
    // Completes a driver change from the published records.
    void UpdateDriverHandover();

    // File and scene agreement. A client's report once its track is open and it is on the
    // session's scene (false when not sent); the server's check gives the items that differ.
    bool ReportFileAgreement();
    bool BuildFileAgreement(FileAgreement& out) const;
    static constexpr uint32_t kDifferTrackGeometry = 1;
    static constexpr uint32_t kDifferSpecialEffects = 2;
    static constexpr uint32_t kDifferTrackDatabase = 4;
    static constexpr uint32_t kDifferGameDatabase = 8;
    uint32_t CheckFileAgreement(const FileAgreement& report) const;
    // A client every frame: the session's difficulty at once, its scene one check after the
    // difference is seen.
    void EnsureSceneAgreement(float frameTime);
    // Whether the current scene is the session's (true when no description can be read).
    bool IsOnSessionScene(NetSessionInfo* session) const;

    // The readiness exchange.
    void SendServerOkRequest();
    bool SendPenalties();
    bool SendBestTimeSync();
    // Marks this node's record between sessions (not on a dedicated server).
    void SetNotReady();
    void KickUnreadyPlayers(uint8_t reason);
    // A chat line to every node; with echo also to the menu chat list and the message centre.
    bool SendChat(const char* text, bool echo);
    // Every frame: a quick-chat control (or Left Ctrl with 1 .. 0) sends its prepared line, at
    // most one each 0.667 s; the chat control opens the typing line, which takes the frame's
    // keys until Enter sends it or Escape drops it.
    void UpdateQuickChat();
    void BeginChatTyping();
    void UpdateChatTyping();
    void StopChatTyping();
    // The owner of this machine's own chat lines.
    int32_t OwnChatOwner() const;
    // A line the server itself sent (not one it relays), as a client receives it.
    bool IsServersOwnLine(const Event& event, NODEID from) const;
    // The handlers' waits (tests make them none).
    void SetSleeper(std::function<void(uint32_t)> sleeper) { mSleeper = std::move(sleeper); }
    // The node of the server's record; NODEID_UNKNOWN when the table holds none.
    NODEID GetServerNode() const;
    const NetDropCounts& GetDropCounts() const { return mDrops; }

    // This machine's record as a session load fills it: the kind of player, the names and
    // files of the profile.
    void FillMyPlayerInfo(NetPlayer& record) const;

    // The transport's NODEID of this machine; NODEID_UNKNOWN without a connection.
    NODEID GetMyNodeID() const;
    // The game clock, the session and the options the worker's callbacks read, copied under
    // their lock; the main thread calls it every frame and at each session step.
    void PublishShared();

private:
    void SendLatencyReports(float frameTime);
    void SendTrackNotice(int32_t type);
    void FollowServerSession(int32_t session);
    void Sleep(uint32_t milliseconds);
    // Whether the player of index takes event: a guaranteed one always, others when it is ready
    // and not between sessions.
    bool TakesEvent(int32_t index, const Event& event) const;
    bool IsReadyInSession(int32_t index) const;
    bool IsAdmitted(const Event& event, NODEID from);
    bool Drop(NetDropReason reason);
    bool QueueReceived(const Event& event, NODEID from);
    bool HandleSyncNotify(const Event& event);
    bool HandleChat(const Event& event, NODEID from);
    bool HandleKick(const Event& event);
    bool HandleDriverChange(const Event& event, NODEID from);
    bool HandlePenaltySync(const Event& event);
    void SendReadyRetry();
    bool HandlePlayerReady(NODEID from);
    bool HandleChecksumSeeds(const Event& event);
    bool HandleFileAgreement(const Event& event);
    bool HandlePlayerVerify(const Event& event);
    bool HandleBestTimeSync(NODEID from);
    bool HandleBestTimes(const Event& event);
    bool IsOwnSlot(int32_t slotID) const;
    // Shows a status text: on the menus' status line when they are up (true), else in the
    // message centre.
    bool ShowStatus(const char* text);

public:

    NetComm* mParent = nullptr;
    float mUpdateInterval = 1.0f / 24.0f;
    // Set by the next-track announcement until the next track loads.
    bool mNextTrackPending = false;
    // Set by a session load for the dispatch's first frame.
    bool mSessionStart = false;
    bool mConnectionLostShown = false;
    // Once the connection is gone, the frames count this down and then leave for the menus.
    static constexpr float kConnectionLostDelay = 5.0f;
    float mConnectionLostTimer = kConnectionLostDelay;
    // The hosting password (at most 31 characters).
    std::string mPassword;
    bool mConnectionCreated = false;
    NODEID mSlotsUsed[kMaxRaceVehicles];
    // Started by the next-session announcement; runs down in CheckConnection.
    float mSyncTimer = 0.0f;
    // Seconds since the last message from the server (or, on a server, from anyone); kept by
    // the message dispatch.
    float mSinceLastMessage = 0.0f;
    // The clock residual that NetComm::ClockAdjust works off, seconds.
    double mPendingClockCorrection = 0.0;
    float mTimeToNextSync = 10.0f;
    float mSyncPeriod = 10.0f;
    float mClockTolerance = 0.01f;
    float mLatencyReportTimer = 0.0f;
    bool mShowClockAdjust = false;
    // Set when this machine moves to another session: a server's for the frame of the move,
    // a client's from the sync answer or the session start that moved it until the server's
    // sync notice arrives (at most kResyncWait). Slots are not loaded meanwhile.
    bool mResyncRequested = false;
    float mResyncAge = 0.0f;
    static constexpr float kResyncWait = 5.0f;
    void RequestResyncFlag()
    {
        mResyncRequested = true;
        mResyncAge = 0.0f;
    }
    // The frame's end: a server's flag ends with its frame, a client's after kResyncWait.
    void AgeResyncRequest(float frameTime);
    // Set by each session start; the next frame step sends the ready request.
    bool mReadyPending = false;
    // The data-file checksums and their seeds.
    ChecksumList mChecksums;
    // The agreement's filler word, which changes from one report to the next.
    mutable uint32_t mFillerCount = 0;
    bool mChatTyping = false;
    // Seconds since this machine last sent a chat line.
    float mSinceLastChat = 0.0f;
    // The typing line's text and the keyboard owners it replaced.
    std::string mTypedText;
    uint32_t mSavedKeyOwners = 3;

    NetPlayer mPlayers[kMaxPlayers];
    NetPlayerNodeInfo mPlayerNodeInfo[kMaxPlayers];
    int32_t mNumPlayers = 0;
    // Which node drives each slot, as the ready participants' records say.
    NODEID mSlotNodes[kMaxRaceVehicles];
    // NODEID (as unsigned) to player-table index.
    std::map<uint32_t, uint8_t> mNodeIDToIndexMap;
    // This machine has published its own record at least once.
    bool mOwnRecordPublished = false;
    // Empties the map, keeping its entries for the next rebuild: the table is rebuilt every
    // frame, and a rebuild of the same nodes then allocates nothing.
    void ClearNodeIndex();
    void SetNodeIndex(NODEID node, uint8_t index);
    std::vector<std::map<uint32_t, uint8_t>::node_type> mSpareNodeEntries;
    Connection* mpConnection = nullptr;
    NetCommResponse mResponse;
    // A server's qualification order as it builds it for the sync notices; on a client the
    // last sync notice received (session type 10: none).
    SyncNotice mSyncNotice;
    // 1 while the track is open on this machine; a client's countdown to it (-1: none).
    uint8_t mTrackOpen = 0;
    float mTrackOpenCountdown = -1.0f;
    SessionDescription* mSessionDescription = nullptr;
    NetCommStats mStats;
    SlotDamping mDamping[kSlotCount];
    static constexpr size_t kMaxChatLines = 64;
    // Oldest first; handed to the menus' chat display every frame.
    std::deque<std::string> mChatQueue;

    // The scene check's timer (from the next-track announcement) and the countdown after a
    // session change notice.
    float mSceneCheckTimer = 0.0f;
    float mSessionChangeCountdown = 0.0f;
    NetDropCounts mDrops;
    std::function<void(uint32_t)> mSleeper;

    SharedResource<NetCommShared> mShared;
    // Set once from the command line at start-up.
    NetCommandLine mCommandLine;
    // The responder that answers local searches while this machine serves.
    LanHostState mLanHost;
};

} // namespace qorv
