/*
 * Builds hosts and clients that talk over loopback, for tests that need connected peers.
 * SocketSession does it by hand, without the join exchange: the host binds and listens, each
 * client connects a stream, the host picks it up and admits a node, and the host's node table is
 * then copied to the clients. HostOnLoopback and JoinOnLoopback instead go through Connection's
 * own Host and Join. The order in Wire matters, as each step uses addresses or node IDs that an
 * earlier one produced.
 */
#include "support/SocketSession.h"

#include "engine/network/SessionDescription.h"
#include "engine/network/WSPacket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace test
{

namespace
{

// Ports tried upwards from a free one, should another program take it meanwhile.
constexpr int32_t kPortsTried = 64;
// Long enough for a loaded machine; a working wiring never waits for it.
constexpr auto kWiringWait = std::chrono::seconds(10);

} // namespace

// The description holds the address of the response, not a copy, so the response has to outlive
// the connection made from it.
ConnectionDescription SocketDescription(ConnectionResponse& response, SocketLayer* sockets, HiResCounter* counter,
                                        const std::string& program)
{
    ConnectionDescription description;
    description.mType = 0;
    description.mResponse = &response;
    description.mCounter = counter;
    description.mSockets = sockets;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(description.mBindAddress, loopback, sizeof loopback);
    std::memcpy(description.mBroadcastAddress, loopback, sizeof loopback);
    description.mExecutablePath = program;
    // sizeof counts the closing zero, so 14 bytes are copied for the 13 characters and the field
    // ends up terminated.
    const char appID[] = "Chicane 0.100";
    std::memcpy(description.mAppID, appID, sizeof appID);
    return description;
}

// Binding to port 0 lets the system choose a free port, which is read back before the socket is
// closed. The port is not reserved after that, so another program may take it before the caller
// binds. Returns 0 on failure. The stream flag matters because TCP and UDP ports are separate: one
// free for UDP may be in use for TCP.
uint16_t FreeLoopbackPort(bool stream)
{
    SocketLayer& system = SystemSocketLayer();
    SocketHandle socket = system.Open(stream);
    WSAddress bound;
    const bool found = socket != kInvalidSocket && system.Bind(socket, WSAddress(127, 0, 0, 1, 0)) &&
                       system.LocalAddress(socket, bound);
    if (socket != kInvalidSocket)
        system.Close(socket);
    return found ? bound.port : 0;
}

// Runs step, if there is one, before each check, so a test can drive a connection from its own
// thread. The condition is checked before the deadline, so it gets one try even with zero seconds,
// and success on the last round still counts.
bool WaitUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& step)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        if (step)
            step();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void UseFreeHostPorts(ConnectionDescription& description)
{
    const uint16_t first = FreeLoopbackPort(false);
    description.mFirstPort = first;
    // Capped before the cast to 16 bits: a first port of 65530 would give 65546, which would wrap
    // to 10, and is held at 65535 instead.
    description.mLastPort = static_cast<uint16_t>(std::min(first + 16, 0xFFFF));
}

// Returns the port that Host leaves in port, or -1 when Host fails. Joins are switched on only
// after hosting has succeeded.
int32_t HostOnLoopback(Connection& host, const char* password, uint8_t maxNodes)
{
    WSSessionDescription description;
    description.SetSessionName("Chicane test");
    description.SetMaxNodes(maxNodes);
    int32_t port = -1;
    if (host.Host(DefaultApplicationIdentity(), description, password, port) != 0)
        return -1;
    host.SetAcceptingJoins(true);
    return port;
}

// Works in two stages: leaving CON_STATUS_JOINING, retried about once a second until the deadline,
// then leaving CON_STATUS_JOIN_SENT. A Join call that fails ends it at once.
bool JoinOnLoopback(Connection& joiner, int32_t port, const char* password, double seconds)
{
    char address[32];
    std::snprintf(address, sizeof address, "127.0.0.1:%d", port);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        if (joiner.Join(address, password) != 0)
            return false;
        // A lost request or answer leaves the join waiting: it is asked again.
        const bool answered = WaitUntil([&joiner] { return joiner.GetConnectionStatus() != CON_STATUS_JOINING; }, 1.0);
        if (!answered)
            continue;
        // This stage gets the full time again, so with 5 seconds the whole call can take about 11:
        // up to 5 of retries, a last one-second wait begun just before the deadline, and 5 here.
        // Leaving CON_STATUS_JOIN_SENT for any status but CON_STATUS_CLIENT is a failure.
        return WaitUntil([&joiner] { return joiner.GetConnectionStatus() != CON_STATUS_JOIN_SENT; }, seconds) &&
               joiner.GetConnectionStatus() == CON_STATUS_CLIENT;
    }
    return false;
}

std::string NodeData(ConnectionImpl& impl, NODEID id)
{
    Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    if (!impl.GetNodeByID(id, &record))
        return "<none>";
    const uint8_t* data = nullptr;
    int32_t size = 0;
    record.GetNodeData(data, size);
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
}

// Wire hands this to Connection::Create, so the connections run on a WiredWinsock and the by-hand
// steps below can be called on them.
std::unique_ptr<ConnectionImpl> WiredWinsock::Make(const ConnectionDescription& description)
{
    return std::make_unique<WiredWinsock>(description);
}

int32_t WiredWinsock::BindLoopback(SocketHandle socket, bool stream)
{
    const int32_t first = FreeLoopbackPort(stream);
    if (first == 0)
        return -1;
    // The search starts at the port just found free, and its upper bound is capped at 65536: from
    // 65500, 65564 becomes 65536. Callers take a negative result as failure.
    return BindToPort(socket, first, std::min(first + kPortsTried, 0x10000), 1);
}

WSAddress WiredWinsock::UdpAddress()
{
    WSAddress address;
    GetSockets().LocalAddress(GetUdpSocket(), address);
    return address;
}

WSAddress WiredWinsock::ListenAddress()
{
    WSAddress address;
    GetSockets().LocalAddress(GetListenSocket(), address);
    return address;
}

// Both sockets must be bound before clients connect, since ConnectByHand reads their addresses.
// Returns the host's own node ID; NODEID_UNKNOWN means failure, and Wire stops on it.
NODEID WiredWinsock::HostByHand()
{
    if (BindLoopback(GetUdpSocket(), false) < 0 || BindLoopback(GetListenSocket(), true) < 0 ||
        !GetSockets().Listen(GetListenSocket(), 64))
        return NODEID_UNKNOWN;
    SetConnectionStatus(CON_STATUS_SERVER);
    SetApplicationIdentity(DefaultApplicationIdentity());
    NODEID own = NODEID_UNKNOWN;
    AddNode(own, NODE_KIND_SERVER, 1, 0, true);
    SetMyNodeID(own);
    return own;
}

// Needs a host that has been through HostByHand. Returns the client's record of the host, or null
// on failure.
WSConnectionInfo* WiredWinsock::ConnectByHand(WiredWinsock& host)
{
    if (BindLoopback(GetUdpSocket(), false) < 0)
        return nullptr;
    // Blocking until the connection stands: on loopback the listener's system completes it.
    const SocketHandle stream = GetSockets().Open(true);
    if (stream == kInvalidSocket)
        return nullptr;
    if (!GetSockets().Connect(stream, host.ListenAddress()))
    {
        GetSockets().Close(stream);
        return nullptr;
    }
    WSConnectionInfo* record = AcquireConnectionInfo();
    record->tcpSocket = stream;
    GetSockets().PeerAddress(stream, record->tcpAddress);
    // Taken straight from the host object, as the stream's peer address gives only the TCP end;
    // the UDP socket has a port of its own.
    record->udpAddress = host.UdpAddress();
    record->server = true;
    return AddConnection(record) ? record : nullptr;
}

// The lock is released before the record is returned, so code that writes to the record holds the
// lock around this call, as SetPeerUdpAddress does. That nesting needs LockConnections to let one
// thread take it twice.
WSConnectionInfo* WiredWinsock::FindConnection(const WSAddress& tcp)
{
    LockConnections();
    WSConnectionInfo* found = nullptr;
    for (int32_t i = 0; i < GetConnectionCount() && found == nullptr; ++i)
    {
        WSConnectionInfo* record = GetConnectionAt(i);
        if (record->tcpAddress.SameEndpoint(tcp))
            found = record;
    }
    UnlockConnections();
    return found;
}

// The near end of the first connection's stream, which is the address the other side knows it by;
// a default WSAddress when there is no connection.
WSAddress WiredWinsock::StreamEnd()
{
    WSAddress end;
    LockConnections();
    if (GetConnectionCount() > 0)
        GetSockets().LocalAddress(GetConnectionAt(0)->tcpSocket, end);
    UnlockConnections();
    return end;
}

// Hands Deliver a message as though it had come from the given address, without using a socket.
// The size passed along counts prefix and header too, so a 10-byte body is reported as 10 more
// than those two together. When no message can be checked out, nothing is delivered.
void WiredWinsock::Arrives(uint32_t type, const std::vector<uint8_t>& body, const WSAddress& from, bool stream)
{
    Message* message = CheckOutMessage();
    if (message == nullptr)
        return;
    message->SetSystemHeader(type);
    message->SetBody(body.data(), static_cast<int32_t>(body.size()));
    Deliver(message, from, stream, kPacketPrefixSize + kPacketHeaderSize + static_cast<int32_t>(body.size()));
}

bool WiredWinsock::SetPeerUdpAddress(const WSAddress& tcp, const WSAddress& udp)
{
    LockConnections();
    WSConnectionInfo* record = FindConnection(tcp);
    if (record != nullptr)
        record->udpAddress = udp;
    UnlockConnections();
    return record != nullptr;
}

NODEID WiredWinsock::AdmitByHand(const WSAddress& tcp)
{
    // AddNode is given no address, so the client's TCP end is set as the immediate address first.
    SetImmediateAddress(tcp);
    NODEID node = NODEID_UNKNOWN;
    AddNode(node, NODE_KIND_CLIENT, 0, 1, false);
    return node;
}

SocketSession::SocketSession(int32_t clients, SocketLayer* sockets, HiResCounter* counter,
                             const std::string& hostProgram)
{
    // One response more than there are clients, the extra one for the host: 2 clients need 3. They
    // must exist before Wire, which puts their addresses into the descriptions.
    for (int32_t i = 0; i <= clients; ++i)
        mResponses.push_back(std::make_unique<RecordingResponse>());
    mReady = Wire(clients, sockets, counter, hostProgram);
}

// Connections go before the responses they report to, as members are destroyed only after this
// body has run.
SocketSession::~SocketSession()
{
    for (Connection*& client : mClients)
        Connection::Destroy(client);
    Connection::Destroy(mHost);
}

bool SocketSession::Wire(int32_t clients, SocketLayer* sockets, HiResCounter* counter,
                         const std::string& hostProgram)
{
    if (!Connection::Create(SocketDescription(HostResponse(), sockets, counter, hostProgram), mHost,
                            WiredWinsock::Make))
        return false;
    WiredWinsock& host = HostImpl();
    mHostNode = host.HostByHand();
    if (mHostNode == NODEID_UNKNOWN)
        return false;
    for (int32_t i = 0; i < clients; ++i)
    {
        Connection* made = nullptr;
        if (!Connection::Create(SocketDescription(ClientResponse(i), sockets, counter), made, WiredWinsock::Make))
            return false;
        // Stored before the steps that can fail, so the destructor also destroys a client whose
        // wiring stopped halfway.
        mClients.push_back(made);
        WiredWinsock& client = WiredWinsock::Of(made);
        WSConnectionInfo* record = client.ConnectByHand(host);
        if (record == nullptr)
            return false;
        WSAddress clientEnd;
        // The client's near end of the stream is the host's far end, which makes it the key to the
        // host's record of this client.
        client.GetSockets().LocalAddress(record->tcpSocket, clientEnd);
        // The host takes the stream in its receive processing.
        const auto giveUp = std::chrono::steady_clock::now() + kWiringWait;
        while (host.FindConnection(clientEnd) == nullptr)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // Driven from this thread until the stream shows up in the host's table; each client
            // gets a fresh ten-second limit.
            host.ProcessReceive();
        }
        host.SetPeerUdpAddress(clientEnd, client.UdpAddress());
        // Admitted in client order, so an index into mClientNodes fits the same index into
        // mClients.
        mClientNodes.push_back(host.AdmitByHand(clientEnd));
    }
    // Each client learns every node as node updates over its stream from the host would tell it.
    for (int32_t i = 0; i < clients; ++i)
    {
        WiredWinsock& client = ClientImpl(i);
        client.SetConnectionStatus(CON_STATUS_CLIENT);
        client.SetImmediateAddress(host.ListenAddress());
        // Runs in a second pass, once all clients are admitted, so that the first client also
        // learns of the last: with 2 clients, each is given 3 nodes.
        for (int32_t n = 0; n < host.GetNodeCount(); ++n)
        {
            Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
            host.GetNode(static_cast<uint8_t>(n), &record);
            uint8_t packed[64];
            int32_t size = sizeof packed;
            // size goes in as the buffer's capacity and is used afterwards as the packed length.
            if (!record.Pack(packed, size))
                return false;
            client.SetNode(packed, size, false, true);
        }
        client.SetMyNodeID(mClientNodes[static_cast<size_t>(i)]);
        // Comes after the nodes have been set, since the client's own node has to be in its table
        // to be found.
        if (!client.SetMyNodeFromTable(mClientNodes[static_cast<size_t>(i)]))
            return false;
    }
    return true;
}

// Uses mHost unchecked, so it is for a session whose wiring succeeded.
void SocketSession::ResumeAll()
{
    mHost->Resume();
    for (Connection* client : mClients)
        client->Resume();
}

} // namespace test
