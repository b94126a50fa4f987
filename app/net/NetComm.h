// The multiplayer layer: network roles, players, synchronisation and the dedicated
// server. Its own work comes with multiplayer; until then no network session exists,
// the role queries answer from the mode alone and the steps only write their trace lines.
#pragma once

#include "app/net/NetSessionInfo.h"
#include "app/slots/SlotLimits.h"
#include "app/slots/xPolator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class CommandLine;

enum NetMode : int32_t
{
    NETMODE_NONE = 0,
    NETMODE_DEDICATED = 1,
    NETMODE_HOSTING = 2,
    NETMODE_CLIENT = 3,
    NETMODE_JOINING = 4,
};

class NetComm
{
public:
    void ParseCommandLine(const CommandLine& line);

    void Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();

    void ProcessIncoming();
    void Update();
    void LateUpdate();
    // The on-screen display's frame step: the next-session countdown runs down by the frame
    // time, and a connection found gone is told once in the message centre.
    void UpdateStatus(float frameTime);
    bool IsNextSessionPending() const { return mNextSessionTime > 0.0f; }
    // Started at 5 s by the "Next Session" announcement.
    float mNextSessionTime = 0.0f;
    // Set by the "Next Track" announcement until the next track loads.
    bool IsNextTrackPending() const { return mNextTrackPending; }
    bool mNextTrackPending = false;
    // The player records with their flag bit 1 set. The player records come with multiplayer;
    // until then the count is what the multiplayer layer last set.
    int32_t CountMarkedPlayers() const { return mMarkedPlayers; }
    int32_t mMarkedPlayers = 0;
    // No message for more than 20 s as server or host, 1.25 s as client. The time since the
    // last message is kept by the transport, which comes with multiplayer.
    bool IsConnectionLate() const { return mSinceLastMessage > (IsServer() ? 20.0f : 1.25f); }
    float mSinceLastMessage = 0.0f;
    // The round trip to the machine of a slot's car, s; 0 unknown (and for slots outside
    // 0..104). Measured by the transport's pings, which come with multiplayer.
    float GetPing(int32_t slotID) const
    {
        return slotID >= 0 && slotID < kSlotCount ? mPings[slotID] : 0.0f;
    }
    float mPings[kSlotCount] = {};
    // Set by the transport when the connection is gone.
    bool mConnectionLost = false;
    bool mConnectionLostTold = false;

    int32_t GetMode() const { return mMode; }
    // Set by the multiplayer layer when it serves, hosts or joins a game.
    void SetMode(int32_t mode) { mMode = mode; }
    bool IsActive() const { return mMode != NETMODE_NONE; }
    bool IsServer() const { return mMode == NETMODE_DEDICATED || mMode == NETMODE_HOSTING; }
    bool IsDedicated() const { return mMode == NETMODE_DEDICATED; }
    // Records the slot the cameras view; sending it to the other machines comes with the
    // multiplayer layer. True when it differs from the last one recorded.
    bool SetViewedSlot(int32_t slotID)
    {
        const bool changed = slotID != mViewedSlot;
        mViewedSlot = slotID;
        return changed;
    }
    int32_t GetViewedSlot() const { return mViewedSlot; }
    int32_t mViewedSlot = -1;
    // This machine's transport node id, stamped into every event it builds; 0 until the
    // transport connects.
    uint32_t GetMyNodeID() const { return mMyNodeID; }
    uint32_t mMyNodeID = 0;
    // Seconds between two location events of a car; the multiplayer layer's schedule comes
    // with it, until then a tenth of a second.
    float GetSendInterval(int32_t, float) const { return mSendInterval; }
    float mSendInterval = 0.1f;
    // Sends an event built outside the queue to the other machines: to whom (2 every
    // client), and two transport arguments (-1 for the defaults). The transport comes with
    // multiplayer; until then nothing is sent.
    void SendEvent(const Event&, int32_t, int32_t, int32_t) {}
    // A remote car's location event for its interpolator; slots outside 0..104 are refused.
    bool UpdateSlot(int32_t slot, const Event& event, float now);
    // The location of a remote car at time, produced by its interpolator; false when none.
    bool GenerateCurrentEvent(int32_t slot, Event& out, float time);
    // The location event a remote car's extrapolation heads for, to be changed in place by a
    // collision; null when none is held.
    Event* GetNextExtrapolationEvent(int32_t slot);
    // One interpolator per slot for the remote cars.
    xPolator mPolators[kSlotCount];

    // Hands the player's car to its driver of that index (0 or 1) on a passenger's machine;
    // false when no passenger takes it, and the caller changes the driver itself. The
    // players' records come with multiplayer: until then no passenger is found.
    bool ChangeDrivers(int32_t) { return false; }

    // Whether the current session description says that the server is dedicated.
    bool IsServerDedicated() const;
    // The session description's dedicated flag, set by the multiplayer layer from the session
    // it serves or joins (it comes with multiplayer; until then no session is described).
    bool mSessionDedicated = false;
    // The current session settings with the live node counts; false when they cannot be
    // read.
    bool GetSessionInfo(NetSessionInfo& out) const;

    // Set by the multiplayer layer from the session it serves or joins: the server's name,
    // the dedicated server's live-results interval in seconds (0: no live file) and whether
    // this machine is logged in to the online lobby.
    std::string mServerName;
    int32_t mLiveResultsInterval = 0;
    bool mLobbyLoggedIn = false;

    // The name this player goes by in multiplayer games when the command line gave one
    // ("+name"); "" otherwise. At most kMaxNetworkName characters.
    const std::string& GetNetworkName() const { return mNetworkName; }
    void SetNetworkName(const std::string& name) { mNetworkName = name.substr(0, kMaxNetworkName); }
    static constexpr size_t kMaxNetworkName = 30;

private:
    int32_t mMode = NETMODE_NONE;
    std::string mNetworkName;
};

extern NetComm gNetComm;

} // namespace qorv
