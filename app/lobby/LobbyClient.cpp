/*
 * Keeps the connection to the lobby server: it logs in or registers, then turns incoming messages
 * into callbacks. Bytes travel from the socket through Pump into the block stream, which calls
 * back DeliverPayload to queue whole payloads in m_received. RunLogin drains that queue itself and
 * blocks until the login is decided; afterwards Update drains it at each call through
 * HandleMessage. Requests go the other way, from SendMessage through the block stream to
 * WriteBlock. The cipher is off at the start of each connection and goes on when the lobby offers
 * the key.
 */
#include "app/lobby/LobbyClient.h"

#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "framework/DialogAssert.h"
#include "framework/ResourceManager.h"
#include "framework/network/HostPort.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <cstring>

namespace qorv
{

namespace
{

// The same interval in two units. The timeouts add up kLobbyPollSeconds per sleep instead of
// reading a clock, so the two must change together.
constexpr uint32_t kLobbyPollMs = 100;
constexpr float kLobbyPollSeconds = 0.1f;

// The setting's "host:port", or host alone for the default port; false when it is empty or
// malformed.
bool LobbyEndpoint(const std::string& text, std::string& host, uint16_t& port)
{
    if (text.empty())
        return false;
    if (text.find(':') == std::string::npos)
    {
        host = text;
        port = kLobbyDefaultPort;
        return true;
    }
    // A text with a colon must split into host and port, and an empty host is refused even then.
    return network::splitHostPort(text, host, port) && !host.empty();
}

std::string LobbyKeyText()
{
    // A setting of exactly 24 characters replaces the built-in text (both peers must agree).
    const std::string setting = platform::ReadSetting("LobbySessionKey");
    // Any other length falls back to the built-in text without a report. RunLogin cuts
    // kLobbyKeyLength bytes at kLobbyKeyOffset out of the result, so a text of another length
    // could end before the cut does.
    return setting.size() == 24 ? setting : std::string(kLobbySessionKeyText);
}

} // namespace

// The block stream keeps a pointer to this object as its handler, so the client must stay at its
// address while the stream lives.
LobbyClient::LobbyClient(const LobbyCallbacks& callbacks)
    : m_callbacks(callbacks), m_blockStream(std::make_unique<LobbyBlockStream>(this, kMaxBlockSize)),
      m_sleep(&platform::SleepMs), m_pinger([](PingJob& job, const PingSetup& setup) { PingThread(job, setup); })
{
    m_filter.mId = LOBBYREQ_SERVER_LIST;
}

LobbyClient::~LobbyClient()
{
    // Needed here although Disconnect stops the pings too: Disconnect returns before that step
    // when there is neither a connection nor a socket.
    StopPings();
    Disconnect();
}

void LobbyClient::WriteBlock(const uint8_t* block, uint32_t size)
{
    if (m_socket.isValid())
        m_socket->write(block, size);
}

void LobbyClient::DeliverPayload(const uint8_t* payload, uint32_t size)
{
    // A copy is needed because the stream reuses its buffer for the next block. The size is even,
    // so a payload of odd length arrives with its pad byte.
    m_received.emplace_back(payload, payload + size);
}

bool LobbyClient::SendMessage(const LobbyRequest& request)
{
    std::vector<uint8_t> payload = EncodeLobbyRequest(request);
    // An empty payload, a missing socket or a payload too long for a block makes this false. True
    // means only that the block was handed on to WriteBlock, not that the lobby received it.
    const bool sent = !payload.empty() && m_socket.isValid() &&
                      m_blockStream->Send(payload.data(), static_cast<uint32_t>(payload.size()));
    // A registration's payload holds its password.
    explicit_bzero(payload.data(), payload.size());
    return sent;
}

// Answers 0 to go on and 1 when the connection is over. One call reads at most kMaxBlockSize
// bytes, and what is left waits for the next call.
int32_t LobbyClient::Pump()
{
    if (!m_socket.isValid())
        return 0;
    uint8_t bytes[kMaxBlockSize];
    const uint64_t got = m_socket->read(bytes, sizeof bytes);
    if (got > 0 && !m_blockStream->Receive(bytes, static_cast<uint32_t>(got)))
    {
        TRACE_REPORT(TRACE_ERROR, "Lobby: a damaged block arrived; the connection ends");
        // Update ignores the return value and acts on this flag; RunLogin acts on the return
        // value, and FailLogin clears the flag.
        m_dropPending = true;
        return 1;
    }
    return m_socket->isAtEnd() ? 1 : 0;
}

// Puts the stream back to clear text at a block boundary. Otherwise the next connection's first
// bytes would be joined to an old partial block or deciphered with the old key. The queue of
// received payloads is left to the callers.
void LobbyClient::ReleaseSocket()
{
    m_socket = SafePointer<network::SocketStream>();
    m_blockStream->Reset();
    m_blockStream->SetCipherOff();
    m_connectionState = NotConnected;
}

// Ends a connection whose incoming stream is damaged, without a farewell message. The callback
// comes last, when the state is NotConnected and the queue empty, so it finds nothing half torn
// down.
void LobbyClient::DropConnection()
{
    m_dropPending = false;
    StopPings();
    ReleaseSocket();
    m_received.clear();
    if (m_callbacks.m_onDisconnected)
        m_callbacks.m_onDisconnected("");
}

// Hands its argument back, so that RunLogin can clean up and return in one statement.
int32_t LobbyClient::FailLogin(int32_t result)
{
    m_dropPending = false;
    ReleaseSocket();
    m_received.clear();
    return result;
}

int32_t LobbyClient::Login(const std::string& userName, bool asServer)
{
    return RunLogin(userName, asServer, nullptr);
}

// A registration is also a login: RunLogin sends the account where a login would send the user
// name, and success leaves the client logged in. The password copy made here is wiped whatever the
// result; the caller's own string is the caller's to clear.
int32_t LobbyClient::Register(const std::string& userName, const std::string& password, const std::string& eMail)
{
    LobbyRequest account;
    account.mId = LOBBYREQ_REGISTER;
    account.mText = userName.substr(0, kLobbyMaxText);
    account.mPassword = password;
    account.mEMail = eMail;
    const int32_t result = RunLogin(userName, false, &account);
    explicit_bzero(account.mPassword.data(), account.mPassword.size());
    return result;
}

// Blocks its caller. Connecting and logging in are timed separately, so the wait can reach about
// twice m_loginTimeout: with 10 seconds, roughly 100 polls for each part. The menus' lists are
// cleared before anything can fail, so they are empty after a failed login too.
int32_t LobbyClient::RunLogin(const std::string& userName, bool asServer, const LobbyRequest* account)
{
    if (m_connectionState != NotConnected)
        Disconnect();
    DIALOG_ASSERT(m_connectionState == NotConnected);
    DIALOG_ASSERT(!m_socket.isValid());
    if (m_callbacks.m_onPlayersCleared)
        m_callbacks.m_onPlayersCleared();
    if (m_callbacks.m_onServersCleared)
        m_callbacks.m_onServersCleared();
    ClearServerRecords();
    m_received.clear();
    // Read anew at each login, so a changed setting counts from the next one.
    m_sessionKeyText = LobbyKeyText();

    // An address set on the client goes before the setting.
    const std::string text = m_serverAddress.empty() ? platform::ReadSetting("LobbyServer") : m_serverAddress;
    std::string host;
    uint16_t port = 0;
    if (!LobbyEndpoint(text, host, port))
    {
        TRACE_REPORT(TRACE_ERROR, "Lobby: no lobby server is set (setting \"LobbyServer\", host:port)");
        return kLobbyLoginNoConnection;
    }
    // The socket manager is created at the first login that needs it and kept for later ones.
    if (!m_sockets.isValid())
        m_sockets = ResourceManager::getInstance().createResource<network::SocketManager>("network::Win32SocketManager",
                                                                                        ResourceId());
    network::Address address;
    if (!m_sockets.isValid() || !m_sockets->resolveAddress(host + ":" + std::to_string(port), address))
    {
        TRACE_REPORT(TRACE_ERROR, "Lobby: the lobby server %s cannot be found", text.c_str());
        return kLobbyLoginNoConnection;
    }
    m_socket = m_sockets->createSocketStream();
    if (!m_socket.isValid())
        return kLobbyLoginNoConnection;

    float elapsed = 0.0f;
    // The same address is tried again every 100 ms until connect answers true or the time is up.
    while (!m_socket->connect(address))
    {
        m_sleep(kLobbyPollMs);
        elapsed += kLobbyPollSeconds;
        if (elapsed > m_loginTimeout)
            return FailLogin(kLobbyLoginNoConnection);
    }

    m_blockStream->SetCipherOff();
    m_blockStream->Reset();
    elapsed = 0.0f;
    for (;;)
    {
        if (Pump() != 0)
            return FailLogin(kLobbyLoginNoConnection);
        while (!m_received.empty())
        {
            // Moved out of the queue before use, so the payload outlives FailLogin's clearing of
            // m_received.
            const std::vector<uint8_t> payload = std::move(m_received.front());
            m_received.pop_front();
            LobbyEvent event;
            if (!DecodeLobbyEvent(payload.data(), static_cast<uint32_t>(payload.size()), event))
            {
                // A message that cannot be decoded is counted and skipped; it does not end the
                // login.
                ++m_droppedMessages;
                continue;
            }
            switch (event.mId)
            {
            case LOBBYEVT_KEY_OFFER:
            {
                // The key is set before the acknowledgement is sent, so the acknowledgement is the
                // first block to go out enciphered.
                m_blockStream->SetKey(reinterpret_cast<const unsigned char*>(m_sessionKeyText.data()) + kLobbyKeyOffset,
                                      static_cast<int32_t>(kLobbyKeyLength));
                LobbyRequest ack;
                ack.mId = LOBBYREQ_KEY_ACK;
                SendMessage(ack);
                break;
            }
            case LOBBYEVT_ERROR:
                return FailLogin(kLobbyLoginNoConnection);
            case LOBBYEVT_DISCONNECT:
            case LOBBYEVT_SHUTTING_DOWN:
            case LOBBYEVT_LOGGED_IN_ELSEWHERE:
            {
                // Read before FailLogin resets the state. The same message means a refusal after
                // the handshake and a failed connection before it.
                const bool handshaking = m_connectionState == Handshaking;
                if (m_callbacks.m_onDisconnected)
                    m_callbacks.m_onDisconnected("");
                return FailLogin(handshaking ? kLobbyLoginRefused : kLobbyLoginNoConnection);
            }
            case LOBBYEVT_HANDSHAKE_OK:
                m_connectionState = Handshaking;
                break;
            case LOBBYEVT_LOGIN_REQUEST:
            {
                // A registration that cannot be sent ends at once. For a plain login the send's
                // result is not looked at, and a missing answer runs into the timeout.
                if (account != nullptr)
                {
                    // A password goes out only enciphered.
                    if (!m_blockStream->IsKeyed() || !SendMessage(*account))
                        return FailLogin(kLobbyLoginNoConnection);
                    break;
                }
                LobbyRequest login;
                login.mId = asServer ? LOBBYREQ_LOGIN_SERVER : LOBBYREQ_LOGIN_USER;
                login.mText = asServer ? std::string() : userName.substr(0, kLobbyMaxText);
                SendMessage(login);
                break;
            }
            case LOBBYEVT_LOGIN_REFUSED:
                return FailLogin(kLobbyLoginRefused);
            case LOBBYEVT_LOGIN_OK:
                // Payloads still queued behind this one are kept; the next Update handles them.
                m_connectionState = asServer ? LoggedInAsServer : LoggedIn;
                return kLobbyLoginOk;
            default:
                break;
            }
        }
        m_sleep(kLobbyPollMs);
        elapsed += kLobbyPollSeconds;
        if (elapsed > m_loginTimeout)
            return FailLogin(kLobbyLoginNoConnection);
    }
}

// The damaged stream is dealt with before the queue, so payloads that came ahead of the damage in
// the same read are discarded, not handled.
void LobbyClient::Update()
{
    Pump();
    if (m_dropPending)
    {
        DropConnection();
        return;
    }
    while (!m_received.empty())
    {
        // Taken off the queue before it is handled, because a callback may start a new login,
        // which clears m_received.
        const std::vector<uint8_t> payload = std::move(m_received.front());
        m_received.pop_front();
        HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    SchedulePings();
}

void LobbyClient::HandleMessage(const uint8_t* payload, uint32_t size)
{
    LobbyEvent event;
    if (!DecodeLobbyEvent(payload, size, event))
    {
        ++m_droppedMessages;
        return;
    }
    switch (event.mId)
    {
    case LOBBYEVT_DISCONNECT:
        if (m_callbacks.m_onDisconnected)
            m_callbacks.m_onDisconnected("");
        break;
    case LOBBYEVT_SHUTTING_DOWN:
        if (m_callbacks.m_onDisconnected)
            m_callbacks.m_onDisconnected(TranslateText("Lobby is shutting down"));
        break;
    case LOBBYEVT_LOGGED_IN_ELSEWHERE:
        if (m_callbacks.m_onDisconnected)
            m_callbacks.m_onDisconnected(TranslateText("Your account was used to login from another location"));
        break;
    // These events go on whole to HandleChat, and the server list and status events below to
    // HandleServerMessage; a new event id must be added to one of the groups, or the default drops
    // it uncounted.
    case LOBBYEVT_CHANNEL_CHAT:
    case LOBBYEVT_TEXT:
    case LOBBYEVT_PRIVATE_CHAT:
    case LOBBYEVT_PRIVATE_CHAT_FAILED:
    case LOBBYEVT_PLAYERS_RESET:
    case LOBBYEVT_PLAYER_JOINED:
    case LOBBYEVT_PLAYER_LEFT:
    case LOBBYEVT_CHANNEL:
    case LOBBYEVT_CHANNEL_FULL:
    case LOBBYEVT_NO_SUCH_CHANNEL:
    case LOBBYEVT_OWN_PLAYER_ID:
        HandleChat(event);
        break;
    case LOBBYEVT_SERVER_LIST_BEGIN:
    case LOBBYEVT_SERVER:
    case LOBBYEVT_SERVER_LIST_END:
    case LOBBYEVT_STATUS_POLL:
        HandleServerMessage(event);
        break;
    default: // the login's ids, the session keys, the exchanges nothing here takes part in
        break;
    }
}

// Does nothing when there is neither a connection nor a socket, so repeated calls do no harm. The
// menus get no callback from here.
void LobbyClient::Disconnect()
{
    if (m_connectionState == NotConnected && !m_socket.isValid())
        return;
    StopPings();
    if (m_connectionState != NotConnected)
    {
        // The farewell has to precede ReleaseSocket, which takes away the socket and switches the
        // cipher off.
        LobbyRequest bye;
        bye.mId = LOBBYREQ_BYE;
        SendMessage(bye);
    }
    ReleaseSocket();
}

void LobbyClient::Logout()
{
    // An announced server is withdrawn while still logged in; clearing m_announced keeps a second
    // Logout from withdrawing it again.
    if (m_announced)
    {
        LobbyRequest withdraw;
        withdraw.mId = LOBBYREQ_WITHDRAW;
        SendMessage(withdraw);
        m_announced = false;
    }
    LobbyRequest logout;
    logout.mId = LOBBYREQ_LOGOUT;
    SendMessage(logout);
    // The lists are emptied on this side without waiting for an answer. The socket stays open
    // until Disconnect.
    m_joinServerId = 0;
    if (m_callbacks.m_onPlayersCleared)
        m_callbacks.m_onPlayersCleared();
    if (m_callbacks.m_onServersCleared)
        m_callbacks.m_onServersCleared();
    ClearServerRecords();
}

} // namespace qorv
