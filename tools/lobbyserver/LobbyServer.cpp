/*
 * Runs a lobby on one background thread: it accepts connections, takes each through key exchange
 * and login, and then serves channels, chat and a list of announced game servers. Run calls Poll
 * over and over, and Poll accepts, reads, answers, broadcasts and removes in that order.
 * Connections, channels and the server list belong to that thread and have no lock. Other threads
 * work through the queues, the request log and the copies guarded by m_mutex, so what they ask for
 * takes effect at a later Poll and what they read dates from an earlier one.
 */
#include "tools/lobbyserver/LobbyServer.h"

#include "app/lobby/LobbyBlockStream.h"
#include "framework/ResourceManager.h"
#include "framework/network/Win32SocketStream.h"
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace lobbyserver
{

using namespace qorv;

namespace
{

// The pause between two passes of Poll. It keeps an idle server from spinning and adds about this
// much delay to an answer.
constexpr uint32_t kPollSliceMs = 2;

// Fills the three fields that most answers use. A caller that needs others, such as the record or
// the password marker, sets them on the result.
LobbyEvent Event(uint32_t id, uint32_t value = 0, const std::string& text = std::string())
{
    LobbyEvent event;
    event.mId = id;
    event.mValue = value;
    event.mText = text;
    return event;
}

} // namespace

// One peer's state. It is also the handler of its own block stream, which holds a pointer back to
// it, so a Connection must stay at one address; the list therefore keeps them by unique_ptr.
struct LobbyServer::Connection : LobbyBlockHandler
{
    explicit Connection(uint32_t number) : id(number), stream(this, 1024) {}

    void WriteBlock(const uint8_t* block, uint32_t size) override
    {
        // The socket is empty once Close has run, and for the connection that HandleOffline makes.
        // Output is then dropped, so the senders need no check of their own.
        if (socket.isValid())
            socket->write(block, size);
    }
    // Payloads are copied and queued here, not handled, so that Poll can first drain the socket
    // and can still discard the queue if a damaged block turns up.
    void DeliverPayload(const uint8_t* payload, uint32_t size) override { pending.emplace_back(payload, payload + size); }

    // The usual path is KeyOffered, LoginRequested, then User or Server, then LoggedOut. Nothing
    // leads back, so a peer that has logged out must connect again to log in.
    enum class Stage
    {
        KeyOffered,
        LoginRequested,
        User,
        Server,
        LoggedOut,
    };

    uint32_t id;
    SafePointer<network::SocketStream> socket;
    LobbyBlockStream stream;
    std::vector<std::vector<uint8_t>> pending;
    Stage stage = Stage::KeyOffered;
    // Stays 0 until a user logs in; a game server is given none.
    uint32_t playerId = 0;
    std::string name;
    // The id of the chat channel joined, or 0 for none.
    uint32_t channel = 0;
    // Only a mark. The connection stays in the list until the end of Poll, so code that is looping
    // over the list may set it.
    bool closed = false;
    // The peer's IPv4 address and when it connected.
    uint32_t address = 0;
    // The login time limit is counted from here.
    std::chrono::steady_clock::time_point accepted;

    bool LoggedIn() const { return stage == Stage::User || stage == Stage::Server; }
};

LobbyServer::LobbyServer(ServerOptions options) : m_options(std::move(options))
{
    // Ids follow the order of the setups from 1, so two setups become channels 1 and 2. 0 must
    // stay unused because it means "in no channel".
    uint32_t next = 1;
    for (const ChannelSetup& setup : m_options.channels)
        m_channels.push_back(Channel{next++, setup});
    // Accept reads the key from a fixed offset in this text, so a text of another length is
    // replaced by the default.
    if (m_options.keyText.size() != 24)
        m_options.keyText = kLobbySessionKeyText;
}

LobbyServer::~LobbyServer()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // ends the program.
    Stop();
}

// Opens the listener, then starts the thread. False means that the address did not resolve or
// could not be listened on, and that no thread was started.
bool LobbyServer::Start()
{
    m_sockets = ResourceManager::getInstance().createResource<network::SocketManager>("network::Win32SocketManager",
                                                                                    ResourceId());
    network::Address local;
    if (!m_sockets.isValid() ||
        !m_sockets->resolveAddress(m_options.host + ":" + std::to_string(m_options.port), local))
        return false;
    m_listener = m_sockets->createSocketStreamListener(local);
    if (!m_listener.isValid())
        return false;
    m_port = dynamic_cast<network::Win32SocketStream*>(m_listener.get())->getLocalPort();
    // Must be cleared before the thread starts: after an earlier Stop it is still true, and Run
    // would return at once.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// May be called twice or without a Start, since the join is skipped when there is no thread.
void LobbyServer::Stop()
{
    m_stop = true;
    // The join comes before the clearing below because the thread uses the connections and the
    // listener without a lock until it ends.
    if (m_thread.joinable())
        m_thread.join();
    m_connections.clear();
    m_listener = SafePointer<network::SocketStreamListener>();
}

void LobbyServer::Run()
{
    auto last = std::chrono::steady_clock::now();
    while (!m_stop)
    {
        Poll();
        platform::SleepMs(kPollSliceMs);
        const auto now = std::chrono::steady_clock::now();
        // Adds up the real time passed, including the time spent in Poll, so a slow pass does not
        // stretch the status interval.
        m_sincePoll += std::chrono::duration<double>(now - last).count();
        last = now;
        // An interval of 0 or less turns the timer off; PollStatus can still ask for a poll by
        // hand.
        if (m_options.statusPollSeconds > 0 && m_sincePoll >= m_options.statusPollSeconds)
        {
            m_sincePoll = 0;
            std::lock_guard<std::mutex> lock(m_mutex);
            // Only raises the flag. The next Poll sends the request, as it does for PollStatus.
            m_pollRequested = true;
        }
    }
}

void LobbyServer::Accept()
{
    // Takes all the connections that are waiting, until accept has no more to give.
    for (;;)
    {
        SafePointer<network::SocketStream> stream = m_listener->accept();
        if (!stream.isValid())
            return;
        const uint32_t address = stream->getRemoteAddressValue();
        // Counts the peers at this address that are not logged in. Those that are logged in do not
        // count, so many players may share one address.
        const size_t waiting = static_cast<size_t>(
            std::count_if(m_connections.begin(), m_connections.end(),
                          [address](const auto& c) { return !c->LoggedIn() && c->address == address; }));
        if (m_connections.size() >= kMaxConnections || waiting >= kMaxWaitingPerAddress)
        {
            // Released at once: the peer sees the connection close.
            Refuse();
            continue;
        }
        auto connection = std::make_unique<Connection>(m_nextConnection++);
        connection->socket = stream;
        connection->address = address;
        connection->accepted = std::chrono::steady_clock::now();
        if (m_options.offerKey)
        {
            // The offer has to go out before SetKey: the peer does not have the key in use yet,
            // and the stream is keyed only for what follows. The stage stays KeyOffered until the
            // peer acknowledges.
            Send(*connection, Event(LOBBYEVT_KEY_OFFER));
            const std::string& key = m_options.keyText;
            connection->stream.SetKey(reinterpret_cast<const unsigned char*>(key.data()) + kLobbyKeyOffset,
                                      static_cast<int32_t>(kLobbyKeyLength));
        }
        else if (m_options.loginWithoutKey)
        {
            // With no key to acknowledge, the handshake is declared done and the peer may log in
            // at once.
            Send(*connection, Event(LOBBYEVT_HANDSHAKE_OK));
            Send(*connection, Event(LOBBYEVT_LOGIN_REQUEST));
            connection->stage = Connection::Stage::LoginRequested;
        }
        m_connections.push_back(std::move(connection));
    }
}

// One pass of the server. Requests are handled before the broadcasts go out, so a user whose login
// arrives in this pass already receives them.
void LobbyServer::Poll()
{
    Accept();
    std::vector<LobbyEvent> broadcasts;
    std::vector<std::vector<uint8_t>> raw;
    bool poll = false;
    {
        // The queues are swapped out and the lock is released before any work. Callers of
        // Broadcast then never wait for a socket, and Handle can lock the same mutex, which would
        // deadlock if it were still held here.
        std::lock_guard<std::mutex> lock(m_mutex);
        broadcasts.swap(m_broadcasts);
        raw.swap(m_rawBroadcasts);
        poll = m_pollRequested;
        m_pollRequested = false;
    }
    for (auto& connection : m_connections)
    {
        uint8_t bytes[2048];
        // Reads until the socket has nothing more, so several requests may be queued in one pass.
        for (;;)
        {
            const uint64_t got = connection->socket->read(bytes, sizeof bytes);
            if (got == 0)
                break;
            // A false result means the stream can't be followed any further. The connection is
            // marked for closing, and the payloads queued but not yet handled are dropped with it.
            if (!connection->stream.Receive(bytes, static_cast<uint32_t>(got)))
            {
                ++m_dropped;
                connection->closed = true;
                connection->pending.clear();
                break;
            }
        }
        if (connection->socket->isAtEnd())
            connection->closed = true;
        std::vector<std::vector<uint8_t>> pending;
        pending.swap(connection->pending);
        // What came before the peer closed is still answered; nothing after a damaged block.
        for (const auto& payload : pending)
            Handle(*connection, payload.data(), static_cast<uint32_t>(payload.size()));
        // Peers that are not logged in miss these broadcasts for good, since the queues are
        // already emptied.
        if (connection->stage == Connection::Stage::User || connection->stage == Connection::Stage::Server)
        {
            for (const LobbyEvent& event : broadcasts)
                Send(*connection, event);
            // Goes straight to the socket, past the block stream, so the peer gets exactly the
            // bytes given to BroadcastRaw.
            for (const auto& bytes : raw)
                connection->WriteBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
            if (poll && connection->stage == Connection::Stage::Server)
                Send(*connection, Event(LOBBYEVT_STATUS_POLL));
        }
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto& connection : m_connections)
    {
        if (!connection->closed && !connection->LoggedIn() &&
            std::chrono::duration<double>(now - connection->accepted).count() > kLoginSeconds)
        {
            connection->closed = true;
            Refuse();
        }
        // Close tells the other members of the channel, which walks this same list. Removal
        // therefore waits until the loop is over.
        if (connection->closed)
            Close(*connection);
    }
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [](const auto& c) { return c->closed; }),
                        m_connections.end());
    // Publishes copies for Servers and LoggedIn, so that callers on other threads never touch the
    // live lists.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serversCopy.clear();
    for (const Listed& listed : m_servers)
        m_serversCopy.push_back(listed.record);
    m_loggedInCopy = static_cast<size_t>(std::count_if(m_connections.begin(), m_connections.end(), [](const auto& c) {
        return c->stage == Connection::Stage::User || c->stage == Connection::Stage::Server;
    }));
}

// Counts every refusal but prints the message only once, so that a flood of connections does not
// flood the log.
void LobbyServer::Refuse()
{
    ++m_refused;
    if (m_refusalSaid)
        return;
    m_refusalSaid = true;
    std::fprintf(stderr,
                 "chicane_lobbyserver: connections refused: too many from one address waited for their login, or "
                 "one did not log in within %.0f s\n",
                 kLoginSeconds);
}

void LobbyServer::Send(Connection& to, const LobbyEvent& event)
{
    const std::vector<uint8_t> payload = EncodeLobbyEvent(event);
    // An event that encodes to nothing is not sent.
    if (!payload.empty())
        to.stream.Send(payload.data(), static_cast<uint32_t>(payload.size()));
}

// Takes the connection out of its channel and the server list and lets go of its socket. Poll
// removes the object itself afterwards.
void LobbyServer::Close(Connection& connection)
{
    LeaveChannel(connection);
    Withdraw(connection);
    connection.stage = Connection::Stage::LoggedOut;
    connection.socket = SafePointer<network::SocketStream>();
}

LobbyServer::Connection* LobbyServer::FindUser(uint32_t playerId)
{
    for (auto& connection : m_connections)
    {
        // A connection marked closed is still in the list until the end of Poll but no longer
        // counts as reachable. The stage test keeps out game servers, whose player id is 0.
        if (!connection->closed && connection->stage == Connection::Stage::User && connection->playerId == playerId)
            return connection.get();
    }
    return nullptr;
}

void LobbyServer::LeaveChannel(Connection& connection)
{
    if (connection.channel == 0)
        return;
    const uint32_t left = connection.channel;
    // Cleared before the others are told, while the old id is kept in a local for finding them.
    connection.channel = 0;
    for (auto& other : m_connections)
    {
        if (other.get() != &connection && other->channel == left)
            Send(*other, Event(LOBBYEVT_PLAYER_LEFT, connection.playerId));
    }
}

// All the checks come before LeaveChannel, so a refused join leaves the user in the channel they
// were in.
void LobbyServer::JoinChannel(Connection& connection, uint32_t channelId)
{
    const auto channel = std::find_if(m_channels.begin(), m_channels.end(),
                                      [channelId](const Channel& c) { return c.id == channelId; });
    if (channel == m_channels.end())
    {
        Send(connection, Event(LOBBYEVT_NO_SUCH_CHANNEL));
        return;
    }
    // The join carries no password, so a channel that has one is closed to joins here.
    if (!channel->setup.password.empty())
    {
        Send(connection, Event(LOBBYEVT_TEXT, 0, "Chat channel '" + channel->setup.name + "' needs a password"));
        return;
    }
    const auto members = static_cast<uint32_t>(std::count_if(
        m_connections.begin(), m_connections.end(), [channelId](const auto& c) { return c->channel == channelId; }));
    // A member may join their own channel again even when it is full. With maxUsers 2 and two
    // members, a third is refused, but either of the two passes.
    if (connection.channel != channelId && members >= channel->setup.maxUsers)
    {
        Send(connection, Event(LOBBYEVT_CHANNEL_FULL, channelId));
        return;
    }
    LeaveChannel(connection);
    connection.channel = channelId;
    // Tells the client to empty its player list before the members are sent one by one.
    Send(connection, Event(LOBBYEVT_PLAYERS_RESET));
    for (auto& other : m_connections)
    {
        if (other->channel != channelId)
            continue;
        // The loop meets the joining user too, so their own name is part of the list they receive.
        Send(connection, Event(LOBBYEVT_PLAYER_JOINED, other->playerId, other->name));
        if (other.get() != &connection)
            Send(*other, Event(LOBBYEVT_PLAYER_JOINED, connection.playerId, connection.name));
    }
}

// Removes what this connection announced and nothing else, since entries are matched by the
// owner's connection id. With nothing announced it does nothing.
void LobbyServer::Withdraw(Connection& connection)
{
    m_servers.erase(std::remove_if(m_servers.begin(), m_servers.end(),
                                   [&connection](const Listed& l) { return l.owner == connection.id; }),
                    m_servers.end());
}

// Sends the entries that pass every criterion whose mask bit is set; an unset bit lets all
// through. The begin and end events are sent even when nothing matches, so the client can tell an
// empty list from a pending one.
void LobbyServer::SendServerList(Connection& to, const LobbyRequest& filter)
{
    Send(to, Event(LOBBYEVT_SERVER_LIST_BEGIN));
    for (const Listed& listed : m_servers)
    {
        const LobbyServerRecord& r = listed.record;
        const ServerFilter& f = filter.mFilter;
        if (f.HasMaskBit(SERVER_FILTER_CLASS) && r.mVehicleClass != static_cast<uint32_t>(f.mValues[0]))
            continue;
        if (f.HasMaskBit(SERVER_FILTER_DIFFICULTY) && r.mDifficulty != static_cast<uint32_t>(f.mValues[1]))
            continue;
        if (f.HasMaskBit(SERVER_FILTER_SESSION) && r.mSessionType != static_cast<uint32_t>(f.mValues[2]))
            continue;
        // The name matches anywhere in the server's name, with case respected: "Park" finds
        // "Eastmoor Park" but "park" does not.
        if (f.HasMaskBit(SERVER_FILTER_NAME) && r.mName.find(f.mName) == std::string::npos)
            continue;
        LobbyEvent entry = Event(LOBBYEVT_SERVER);
        entry.mRecord = r;
        Send(to, entry);
    }
    Send(to, Event(LOBBYEVT_SERVER_LIST_END));
}

// Decodes one request and acts on it according to the connection's stage. A request that does not
// fit the stage is mostly ignored without an answer.
void LobbyServer::Handle(Connection& connection, const uint8_t* payload, uint32_t size)
{
    LobbyRequest request;
    if (!DecodeLobbyRequest(payload, size, request))
    {
        // An unreadable request is counted and skipped; the connection stays open.
        ++m_dropped;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The log is capped so that it can't grow without end; later requests are still handled.
        // It is filled before the stage is checked, so ignored requests appear in it as well.
        if (m_requests.size() < 10000)
            m_requests.push_back(ReceivedRequest{connection.id, std::vector<uint8_t>(payload, payload + size), request});
    }
    using Stage = Connection::Stage;
    const bool user = connection.stage == Stage::User;
    const bool loggedIn = user || connection.stage == Stage::Server;
    switch (request.mId)
    {
    case LOBBYREQ_KEY_ACK:
        // A second acknowledgement is ignored, so it can't take a logged-in peer back to the
        // login.
        if (connection.stage != Stage::KeyOffered)
            break;
        // The option holds the id of the event to send, with 0 for no refusal. The stage does not
        // move on, so a login sent after it is ignored.
        if (m_options.refuseBeforeHandshake != 0)
        {
            Send(connection, Event(m_options.refuseBeforeHandshake));
            break;
        }
        Send(connection, Event(LOBBYEVT_HANDSHAKE_OK));
        if (m_options.refuseAfterHandshake != 0)
        {
            Send(connection, Event(m_options.refuseAfterHandshake));
            break;
        }
        Send(connection, Event(LOBBYEVT_LOGIN_REQUEST));
        connection.stage = Stage::LoginRequested;
        break;
    // The three share the checks and the answer. A registration that succeeds also logs the user
    // in.
    case LOBBYREQ_LOGIN_USER:
    case LOBBYREQ_LOGIN_SERVER:
    case LOBBYREQ_REGISTER:
        if (connection.stage != Stage::LoginRequested)
            break;
        // An account's name is taken once a run; the account keeps nothing but its name.
        if (m_options.refuseLogin ||
            (request.mId == LOBBYREQ_REGISTER && (request.mText.empty() || request.mPassword.empty() ||
                                                  !m_accounts.insert(request.mText).second)))
        {
            Send(connection, Event(LOBBYEVT_LOGIN_REFUSED));
            break;
        }
        if (request.mId != LOBBYREQ_LOGIN_SERVER)
        {
            // One login per name: an older one is told and closed.
            for (auto& other : m_connections)
            {
                if (other.get() != &connection && other->stage == Stage::User && other->name == request.mText)
                {
                    Send(*other, Event(LOBBYEVT_LOGGED_IN_ELSEWHERE));
                    // Only marked here, because this loop is walking the list. The end of Poll
                    // closes it and tells its channel.
                    other->closed = true;
                }
            }
            connection.name = request.mText;
            connection.playerId = m_nextPlayerId++;
            connection.stage = Stage::User;
        }
        else
        {
            connection.stage = Stage::Server;
        }
        Send(connection, Event(LOBBYEVT_LOGIN_OK));
        // Follows the login's answer, and goes to users only.
        if (connection.stage == Stage::User)
            Send(connection, Event(LOBBYEVT_OWN_PLAYER_ID, connection.playerId));
        break;
    case LOBBYREQ_CHANNEL_LIST:
        if (!user)
            break;
        for (const Channel& channel : m_channels)
        {
            LobbyEvent entry = Event(LOBBYEVT_CHANNEL, channel.id, channel.setup.name);
            // Only a marker: the password stays here.
            entry.mPassword = channel.setup.password.empty() ? "" : "*";
            entry.mFlag = channel.setup.flag ? 1 : 0;
            Send(connection, entry);
        }
        break;
    case LOBBYREQ_JOIN_CHANNEL:
        if (user)
            JoinChannel(connection, request.mValue);
        break;
    case LOBBYREQ_CHANNEL_CHAT:
        if (!user || connection.channel == 0)
            break;
        // The sender is in the channel too and gets their own line back. The id sent is the one
        // this server gave them, not one from the request.
        for (auto& other : m_connections)
        {
            if (other->channel == connection.channel)
                Send(*other, Event(LOBBYEVT_CHANNEL_CHAT, connection.playerId, request.mText));
        }
        break;
    case LOBBYREQ_PRIVATE_CHAT:
        if (!user)
            break;
        // When no such user is logged in, the sender gets back the id they asked for, so they can
        // tell which message failed.
        if (Connection* partner = FindUser(request.mValue))
            Send(*partner, Event(LOBBYEVT_PRIVATE_CHAT, connection.playerId, request.mText));
        else
            Send(connection, Event(LOBBYEVT_PRIVATE_CHAT_FAILED, request.mValue));
        break;
    case LOBBYREQ_SERVER_LIST:
        if (loggedIn)
            SendServerList(connection, request);
        break;
    case LOBBYREQ_ANNOUNCE:
    {
        if (connection.stage != Stage::Server || m_servers.size() >= kMaxServers)
            break;
        // A new announcement replaces the old one, so a game server has at most one entry.
        Withdraw(connection);
        Listed listed{request.mRecord, connection.id, 0};
        // The id and the address are set here over whatever the request carried, the address being
        // that of the connection. Each announcement gets a new id.
        listed.record.mServerId = m_nextServerId++;
        listed.record.mAddress = connection.socket.isValid() ? connection.socket->getRemoteAddressValue() : 0;
        m_servers.push_back(listed);
        break;
    }
    case LOBBYREQ_WITHDRAW:
        Withdraw(connection);
        break;
    case LOBBYREQ_STATUS:
        // Changes only the sender's own entry; a status from a connection that has announced
        // nothing finds no entry and has no effect.
        for (Listed& listed : m_servers)
        {
            if (listed.owner != connection.id)
                continue;
            listed.record.mTrackName = request.mStatus.mTrackName;
            listed.record.mSessionType = request.mStatus.mSessionType;
            listed.players = request.mStatus.mPlayerCount;
        }
        break;
    // Ends the login but not the connection, which stays open until the peer leaves or Poll closes
    // it.
    case LOBBYREQ_LOGOUT:
        LeaveChannel(connection);
        Withdraw(connection);
        connection.stage = Stage::LoggedOut;
        break;
    case LOBBYREQ_BYE:
        // Leaving the channel and the server list is done by Close at the end of Poll.
        connection.closed = true;
        break;
    default:
        break;
    }
}

// Feeds one payload to Handle without any network, through a connection that starts out as a
// logged-in user and has no socket, so the answers go nowhere. It uses the connection list without
// a lock and must not run beside the server's thread.
void LobbyServer::HandleOffline(const uint8_t* payload, uint32_t size)
{
    if (m_connections.empty())
    {
        auto connection = std::make_unique<Connection>(m_nextConnection++);
        connection->stage = Connection::Stage::User;
        connection->playerId = m_nextPlayerId++;
        m_connections.push_back(std::move(connection));
    }
    Connection& connection = *m_connections.front();
    Handle(connection, payload, size);
    // A request that logged it out or closed it starts a new one, so every stage is reached.
    if (connection.closed)
        m_connections.clear();
}

// Returns a copy, since the server's thread may add to the log as soon as the lock is released.
std::vector<ReceivedRequest> LobbyServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LobbyServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

void LobbyServer::Broadcast(const LobbyEvent& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_broadcasts.push_back(event);
}

void LobbyServer::BroadcastRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawBroadcasts.push_back(bytes);
}

void LobbyServer::PollStatus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Several calls before the next Poll merge into one request to each game server.
    m_pollRequested = true;
}

std::vector<LobbyServerRecord> LobbyServer::Servers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serversCopy;
}

size_t LobbyServer::LoggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loggedInCopy;
}

} // namespace lobbyserver
