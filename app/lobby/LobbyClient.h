// The client side of the online lobby: one TCP connection to the lobby server carrying
// bit-packed messages in checksummed blocks. Login is synchronous; afterwards Update runs
// once per frame on the main thread, handles what arrived and schedules the server pings.
// Events reach the menus through the facade's callback table.
//
// The lobby's address is the setting "LobbyServer" ("host:port", port 807 when left out).
// Login sends a user name and nothing that proves it: the lobby is unauthenticated.
#pragma once

#include "app/lobby/LobbyBlockStream.h"
#include "app/lobby/LobbyCallbacks.h"
#include "app/lobby/LobbyMessages.h"
#include "app/net/ServerPing.h"
#include "framework/ResourcePointer.h"
#include "framework/SafePointer.h"
#include "framework/network/SocketManager.h"
#include "framework/network/SocketStream.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{

enum LobbyConnectionState : int32_t
{
    NotConnected = 0,
    Handshaking = 1,
    LoggedIn = 2,
    LoggedInAsServer = 3,
};

// Login results.
inline constexpr int32_t kLobbyLoginOk = 0;
inline constexpr int32_t kLobbyLoginNoConnection = 1;
inline constexpr int32_t kLobbyLoginRefused = 7;

class LobbyClient : public LobbyBlockHandler
{
public:
    static constexpr uint32_t kMaxBlockSize = 1024;
    static constexpr int32_t kMaxPingThreads = 10;
    // Bounds on what a lobby server can make this client keep; past them the oldest goes.
    static constexpr size_t kMaxPlayers = 4096;
    static constexpr size_t kMaxChannels = 1024;
    static constexpr size_t kMaxHistoryPlayers = 64;
    static constexpr size_t kMaxHistoryLines = 100;
    // Server entries of one login kept (the menus hold their records); later ones are dropped.
    static constexpr size_t kMaxServerRecords = 4096;

    // Sleeps between the login's polls (100 ms each); tests hand in a shorter one.
    using Sleeper = std::function<void(uint32_t milliseconds)>;
    // Measures one job; runs on a ping thread of its own and writes only the job.
    using Pinger = std::function<void(PingJob& job, const PingSetup& setup)>;

    explicit LobbyClient(const LobbyCallbacks& callbacks);
    ~LobbyClient() override;
    LobbyClient(const LobbyClient&) = delete;
    LobbyClient& operator=(const LobbyClient&) = delete;

    // 0 logged in, 1 no connection or refused before the handshake, 7 refused after it.
    int32_t Login(const std::string& userName, bool asServer);
    // The login exchange with a new account in place of the login: 0 registered and logged
    // in as userName, 7 refused (the name is taken), 1 no connection or a server that asked
    // for the account before the cipher was keyed (the password never goes out in the clear).
    // Every copy of the password this client made is wiped before it returns.
    int32_t Register(const std::string& userName, const std::string& password, const std::string& eMail);
    void Update();
    // Sends BYE and closes; nothing in NotConnected.
    void Disconnect();
    // Withdraws an announced server, sends LOGOUT; the connection stays.
    void Logout();

    // The lobby's "host:port"; an empty text reads the setting "LobbyServer" at each login.
    void SetServerAddress(const std::string& address) { m_serverAddress = address; }
    void SetLoginTimeout(float seconds) { m_loginTimeout = seconds; }
    void SetSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }
    void SetPinger(Pinger pinger) { m_pinger = std::move(pinger); }
    // The multiplayer layer's player count for the status replies.
    void SetPlayerCounter(std::function<int32_t()> counter) { m_playerCount = std::move(counter); }

    // Chat, channels and players.
    void RequestChannels();
    void JoinChannel(uint32_t channelId);
    void SendChannelChat(const std::string& text);
    void SendPrivateChat(const std::string& text);
    void StartPrivateChat(uint32_t playerId, const std::string& playerName);
    std::string GetChannelName(uint32_t channelId) const;
    bool ChannelHasPassword(uint32_t channelId) const;

    // The server list: the filter is copied whole.
    void SetFilter(const ServerFilter& filter) { m_filter.mFilter = filter; }
    void RequestServers();
    const LobbyServerRecord* GetServer(uint32_t serverId) const;
    void StopPings();

    // Announcing a server.
    void Announce(const LobbyServerRecord& record);
    void SetAnnouncedTrack(const std::string& track) { m_announcedTrack = track; }
    void SetAnnouncedSessionType(int32_t type) { m_announcedSessionType = type; }

    LobbyConnectionState GetState() const { return m_connectionState; }
    uint32_t GetOwnPlayerId() const { return m_ownPlayerId; }
    uint32_t GetCurrentChannel() const { return m_currentChannelId; }
    uint32_t GetPrivatePartner() const { return m_currentPrivateChatPlayerId; }
    bool IsAnnounced() const { return m_announced; }
    bool HasSocket() const { return m_socket.isValid(); }
    const std::map<uint32_t, std::string>& Players() const { return m_players; }
    size_t PingJobCount() const { return m_pingJobs.size(); }
    int32_t RunningPingThreads() const;
    // Messages dropped because they were shorter than their fields.
    uint32_t DroppedMessages() const { return m_droppedMessages; }

    // The block stream's operations.
    void WriteBlock(const uint8_t* block, uint32_t size) override;
    void DeliverPayload(const uint8_t* payload, uint32_t size) override;

    // Hands one message to the block stream; false when it did not fit its writer or
    // there is no connection.
    bool SendMessage(const LobbyRequest& request);
    // Handles one session message (after the login); public for the fuzz entry.
    void HandleMessage(const uint8_t* payload, uint32_t size);

private:
    struct ServerEntry
    {
        const LobbyServerRecord* record = nullptr;
        uint32_t ping = 0;
    };
    struct PingWork
    {
        PingJob job;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    // 1 when the socket failed, else 0.
    int32_t Pump();
    void ReleaseSocket();
    // A block the stream could not trust: the connection ends.
    void DropConnection();
    int32_t FailLogin(int32_t result);
    // The login exchange; account (a registration) answers the server's login request in
    // place of the login.
    int32_t RunLogin(const std::string& userName, bool asServer, const LobbyRequest* account);

    void HandleChat(const LobbyEvent& event);
    void HandleServerMessage(const LobbyEvent& event);
    void SchedulePings();
    std::string& PlayerName(uint32_t playerId);
    void AddPlayer(uint32_t playerId, const std::string& name);
    void AddHistoryLine(uint32_t playerId, const std::string& line);
    void ChatLine(const std::string& line);
    void ClearServerRecords();

    const LobbyCallbacks& m_callbacks;
    ResourcePointer<network::SocketManager> m_sockets;
    SafePointer<network::SocketStream> m_socket;
    float m_loginTimeout = 10.0f;
    std::unique_ptr<LobbyBlockStream> m_blockStream;
    std::deque<std::vector<uint8_t>> m_received;
    LobbyConnectionState m_connectionState = NotConnected;
    std::string m_sessionKeyText;
    uint32_t m_ownPlayerId = 0;
    bool m_announced = false;
    int32_t m_announcedSessionType = 0;
    std::string m_announcedTrack;
    std::map<uint32_t, std::string> m_players;
    std::deque<uint32_t> m_playerOrder; // arrival order, for the bound
    std::map<uint32_t, ServerEntry> m_servers;
    std::list<std::unique_ptr<LobbyServerRecord>> m_serverRecords;
    LobbyRequest m_filter; // the server list request, filter included
    uint32_t m_joinServerId = 0;
    int32_t m_maxPingThreads = kMaxPingThreads;
    std::list<std::unique_ptr<PingWork>> m_pingJobs;
    std::atomic<bool> m_cancelPings{false};
    struct Channel
    {
        std::string name;
        bool hasPassword = false;
    };
    std::map<uint32_t, Channel> m_channels;
    uint32_t m_currentChannelId = 0;
    std::map<uint32_t, std::deque<std::string>> m_privateHistory;
    std::deque<uint32_t> m_historyOrder;
    uint32_t m_currentPrivateChatPlayerId = 0;
    uint32_t m_droppedMessages = 0;
    bool m_dropPending = false;

    std::string m_serverAddress;
    Sleeper m_sleep;
    Pinger m_pinger;
    std::function<int32_t()> m_playerCount;
};

} // namespace qorv
