// Our own small lobby server for one machine: the key offer and handshake, logins as a user
// or as a game server, chat channels (whose passwords it keeps to itself), channel and
// private chat, the announced servers with their list, status polls and withdrawal. An
// account registered keeps only its name, for the run (a second registration of it is
// refused); anyone who connects may log in under any name. It is meant for tests and for
// trying the lobby by hand on 127.0.0.1, not for the internet.
//
// The server runs on a thread of its own; its options can make it refuse at each step of
// the login, so that tests can play every login transcript against it.
#pragma once

#include "app/lobby/LobbyMessages.h"
#include "framework/ResourcePointer.h"
#include "framework/network/SocketManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lobbyserver
{

struct ChannelSetup
{
    std::string name;
    std::string password; // empty: anyone may join
    bool flag = false;
    uint32_t maxUsers = 64;
};

struct ServerOptions
{
    std::string host = "127.0.0.1";
    uint16_t port = qorv::kLobbyDefaultPort; // 0: one the system picks
    std::string keyText;                          // empty: the program's built-in text
    std::vector<ChannelSetup> channels;
    // Login transcripts: each step can be left out or answered with a refusal.
    bool offerKey = true;
    uint32_t refuseBeforeHandshake = 0; // an event id (1 to 4) sent in place of HANDSHAKE_OK
    uint32_t refuseAfterHandshake = 0;  // an event id (2 to 4) sent in place of LOGIN_REQUEST
    bool refuseLogin = false;           // LOGIN_REFUSED in place of LOGIN_OK
    // Without the key offer: the handshake and the login request at once, unenciphered.
    bool loginWithoutKey = false;
    // Seconds between status polls of the announced servers; 0: only when asked.
    float statusPollSeconds = 30.0f;
};

// What one connection sent, in arrival order.
struct ReceivedRequest
{
    uint32_t connection = 0;
    std::vector<uint8_t> payload; // with its pad byte when odd
    qorv::LobbyRequest request;
};

class LobbyServer
{
public:
    static constexpr size_t kMaxConnections = 64;
    // Connections from one address that may wait for their login at once, and the seconds a
    // connection has to log in: connections that never log in cannot hold the places.
    static constexpr size_t kMaxWaitingPerAddress = 8;
    static constexpr double kLoginSeconds = 5.0;
    static constexpr size_t kMaxServers = 256;

    explicit LobbyServer(ServerOptions options);
    ~LobbyServer();
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    // Listens and starts the thread; false when the address cannot be bound.
    bool Start();
    void Stop();
    uint16_t Port() const { return m_port; }
    std::string Address() const { return m_options.host + ":" + std::to_string(m_port); }

    std::vector<ReceivedRequest> Requests() const;
    void ClearRequests();
    // Sends a message to every logged-in connection, from the server's thread.
    void Broadcast(const qorv::LobbyEvent& event);
    // Writes bytes as they are to every logged-in connection (tests send damaged blocks).
    void BroadcastRaw(const std::vector<uint8_t>& bytes);
    // Asks every announced server for its status.
    void PollStatus();
    // The announced servers as the lobby holds them.
    std::vector<qorv::LobbyServerRecord> Servers() const;
    size_t LoggedIn() const;
    // Malformed requests and damaged blocks seen.
    uint32_t Dropped() const { return m_dropped.load(); }
    // Connections refused, or closed before their login was done in time.
    uint32_t Refused() const { return m_refused.load(); }

    // Handles a request as if from one connection without a socket, logged in as a user;
    // its answers go nowhere. The fuzz entry drives the request decoder through it.
    void HandleOffline(const uint8_t* payload, uint32_t size);

    struct Connection;

private:
    void Handle(Connection& connection, const uint8_t* payload, uint32_t size);
    void Run();
    void Poll();
    void Accept();
    // Counts a connection refused or closed before its login; the first is said on the error output.
    void Refuse();
    void Send(Connection& to, const qorv::LobbyEvent& event);
    void Close(Connection& connection);
    void LeaveChannel(Connection& connection);
    void JoinChannel(Connection& connection, uint32_t channelId);
    void Withdraw(Connection& connection);
    void SendServerList(Connection& to, const qorv::LobbyRequest& filter);
    Connection* FindUser(uint32_t playerId);

    ServerOptions m_options;
    uint16_t m_port = 0;
    qorv::ResourcePointer<qorv::network::SocketManager> m_sockets;
    qorv::SafePointer<qorv::network::SocketStreamListener> m_listener;
    std::vector<std::unique_ptr<Connection>> m_connections;
    struct Channel
    {
        uint32_t id;
        ChannelSetup setup;
    };
    std::vector<Channel> m_channels;
    struct Listed
    {
        qorv::LobbyServerRecord record;
        uint32_t owner;
        uint32_t players;
    };
    std::vector<Listed> m_servers;
    // The names registered this run.
    std::set<std::string> m_accounts;
    uint32_t m_nextConnection = 1;
    uint32_t m_nextPlayerId = 1001;
    uint32_t m_nextServerId = 5001;
    double m_sincePoll = 0.0;

    mutable std::mutex m_mutex; // guards what other threads read and ask for
    std::vector<ReceivedRequest> m_requests;
    std::vector<qorv::LobbyEvent> m_broadcasts;
    std::vector<std::vector<uint8_t>> m_rawBroadcasts;
    bool m_pollRequested = false;
    std::vector<qorv::LobbyServerRecord> m_serversCopy;
    size_t m_loggedInCopy = 0;

    std::atomic<bool> m_stop{false};
    std::atomic<uint32_t> m_dropped{0};
    std::atomic<uint32_t> m_refused{0};
    bool m_refusalSaid = false;
    std::thread m_thread;
};

} // namespace lobbyserver
