// What the menus, the multiplayer layer and the dedicated server ask of the online lobby.
// OnlineLobby is the program's; menu tests may stand their own behind it.
#pragma once

#include "app/lobby/LobbyMessages.h"

#include <cstdint>
#include <string>

namespace qorv
{

// The session type an announced server reports while it loads a track (254 on the wire).
inline constexpr int32_t kLobbySessionLoading = -2;

// A server's race settings as the dedicated server announces them.
struct LobbyAnnouncement
{
    int32_t hostKind = 1; // the dedicated server's 1 makes the record's host kind 0
    std::string raceName;
    std::string trackName;
    int32_t raceMinutes = 0;
    int32_t raceLaps = 0;
    bool collisions = true; // not announced
    int32_t damageMultiplier = 0; // percent, 0 to 100
    std::string note;             // not announced
    int32_t maxPlayers = 0;
    bool password = false;
    int32_t gamePort = 0;
    int32_t connectionType = 0;
    int32_t weather = 0;
    int32_t tyreWear = 1; // 0 or 1
    int32_t fuelUse = 1;  // 0 or 1
    int32_t flagRules = 0; // 0 to 2
    bool mechanicalFailures = false;
    int32_t unused = 1;
    int32_t vehicleClass = 0;
    int32_t difficulty = 0; // 0 to 3
    bool qualifying = false;
    bool practice2 = false;
    bool cockpitForced = false;
};

class LobbyService
{
public:
    virtual ~LobbyService() = default;

    // 0 logged in, 1 no connection or refused before the handshake, 7 refused after it.
    virtual int32_t Login(const char* userName, bool asServer, bool requestChannels, bool requestServers) = 0;
    // A new account of userName with its password and e-mail, logged in when the lobby takes
    // it; the results of Login. A lobby without accounts answers 1.
    virtual int32_t Register(const char*, const char*, const char*) { return 1; }
    virtual int32_t Logout() = 0;
    // Leaves the game room the lobby client is in, if any.
    virtual void LeaveGameRoom() = 0;
    virtual int32_t Disconnect() = 0;
    virtual void Update() = 0;
    virtual int32_t JoinChannel(int32_t channelId) = 0;
    virtual bool ChannelHasPassword(int32_t channelId) const = 0;
    virtual std::string GetChannelName(int32_t channelId) const = 0;
    virtual void StartPrivateChat(int32_t playerId, const char* playerName) = 0;
    virtual int32_t SendChat(const char* text) = 0;
    virtual const LobbyServerRecord* GetServer(int32_t serverId) const = 0;
    // The filter page's criteria (copied whole); then the list is asked for again.
    virtual void SetServerFilter(const ServerFilter& filter) = 0;
    virtual void RequestServers() = 0;
    virtual int32_t SetSessionType(int32_t sessionType) = 0;
    virtual int32_t SetTrackName(const char* trackName) = 0;
    virtual int32_t AnnounceServer(const LobbyAnnouncement& settings) = 0;
    // The user name of the last login, commas removed.
    virtual const char* GetUserName() const = 0;
};

} // namespace qorv
