// The sockets' implementation in tests, on 127.0.0.1 only, and a session made of them by hand as
// hosting and joining make one: the host's datagram socket and listen socket bound to free
// ports, each client's datagram socket bound and its stream connected to the host's listen
// socket and accepted there, each side's connection record given the other's datagram address,
// and the node tables filled (the host's own node of kind 2 and each client's of kind 1, linked
// with their connections on the host; on each client the same records, the host's node linked
// with the connection to the host). The workers stay paused until a test resumes them.
#pragma once

#include "engine/network/Connection.h"
#include "engine/network/WinsockConnection.h"
#include "support/RecordingResponse.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test
{

// A creation record of this program's application ID for the sockets' implementation: bound
// to 127.0.0.1 and broadcasting there, over the given socket layer (the system's when null) and
// counter, with a program path whose marker file no test writes unless it says so.
ConnectionDescription SocketDescription(ConnectionResponse& response, SocketLayer* sockets = nullptr,
                                        HiResCounter* counter = nullptr,
                                        const std::string& program = "/nonexistent/chicane-test");

// A free port of 127.0.0.1 for a stream (or a datagram) socket, found now.
uint16_t FreeLoopbackPort(bool stream);

// Runs step (when given) and sleeps a millisecond at a time until done holds or `seconds` have
// passed: whether it held.
bool WaitUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& step = {});

// The record's hosting range moved to ports of 127.0.0.1 that are free now: sixteen from a free
// datagram port.
void UseFreeHostPorts(ConnectionDescription& description);
// Hosts a session named "Chicane test" for at most maxNodes with the password (none for null)
// and takes joins: the datagram socket's port, or -1 when hosting failed.
int32_t HostOnLoopback(Connection& host, const char* password, uint8_t maxNodes = 32);
// Joins the host at 127.0.0.1:port as an application does, asking again each second while no
// answer came, until joined (true) or refused or `seconds` passed (false).
bool JoinOnLoopback(Connection& joiner, int32_t port, const char* password, double seconds = 10.0);

// The data of the node id in impl's table as text, or "<none>" when it has no such node.
std::string NodeData(ConnectionImpl& impl, NODEID id);

// The sockets' implementation with what hosting, joining and the session's messages will set
// reachable by a test: the immediate address and fresh connection records.
class WiredWinsock : public WinsockConnection
{
public:
    using WinsockConnection::WinsockConnection;
    using WinsockConnection::AcquireConnectionInfo;
    using WinsockConnection::Deliver;
    using WinsockConnection::SetImmediateAddress;

    static std::unique_ptr<ConnectionImpl> Make(const ConnectionDescription& description);
    static WiredWinsock& Of(Connection* connection) { return *static_cast<WiredWinsock*>(connection->GetImpl()); }

    // Binds a socket to a free port of 127.0.0.1: the port, or -1.
    int32_t BindLoopback(SocketHandle socket, bool stream);
    // The addresses the datagram socket and the listen socket are bound to.
    WSAddress UdpAddress();
    WSAddress ListenAddress();

    // Binds both sockets, listens, becomes the server of this program's application identity and
    // adds its own node: the node's identity,
    // or NODEID_UNKNOWN when a socket could not be bound.
    NODEID HostByHand();
    // Binds the datagram socket and connects a stream to the host's listen socket, its record
    // with the host's datagram address and marked as the stream to the server: the record
    // (valid while it is on the list), or null.
    WSConnectionInfo* ConnectByHand(WiredWinsock& host);
    // Sets the datagram address of the record of the connection from tcp.
    bool SetPeerUdpAddress(const WSAddress& tcp, const WSAddress& udp);
    // Admits the peer of the connection from tcp as a client node: its identity.
    NODEID AdmitByHand(const WSAddress& tcp);
    // The record of the connection from tcp, or null (valid only while it is on the list).
    WSConnectionInfo* FindConnection(const WSAddress& tcp);
    // The address of this side's end of its first connection's stream.
    WSAddress StreamEnd();
    // What the next node added is given.
    void SetNextNodeID(NODEID node) { mNextNodeID.Write(node); }
    // A system message of type with the body, delivered as the receive path would from `from`,
    // by a stream or as a datagram: the message's packet size counts as what it came in.
    void Arrives(uint32_t type, const std::vector<uint8_t>& body, const WSAddress& from, bool stream);
};

class SocketSession
{
public:
    // A host and `clients` clients on the layer (the system's when null) and the counter; the
    // host's program path is the one its marker file is looked for beside.
    explicit SocketSession(int32_t clients, SocketLayer* sockets = nullptr, HiResCounter* counter = nullptr,
                           const std::string& hostProgram = "/nonexistent/chicane-test");
    ~SocketSession();
    SocketSession(const SocketSession&) = delete;
    SocketSession& operator=(const SocketSession&) = delete;

    // False when any step of the wiring failed.
    bool Ready() const { return mReady; }
    Connection* Host() const { return mHost; }
    Connection* Client(int32_t index) const { return mClients[static_cast<size_t>(index)]; }
    WiredWinsock& HostImpl() const { return WiredWinsock::Of(mHost); }
    WiredWinsock& ClientImpl(int32_t index) const { return WiredWinsock::Of(Client(index)); }
    RecordingResponse& HostResponse() { return *mResponses[0]; }
    RecordingResponse& ClientResponse(int32_t index) { return *mResponses[static_cast<size_t>(index) + 1]; }
    NODEID HostNode() const { return mHostNode; }
    NODEID ClientNode(int32_t index) const { return mClientNodes[static_cast<size_t>(index)]; }
    int32_t ClientCount() const { return static_cast<int32_t>(mClients.size()); }

    // Every worker running.
    void ResumeAll();

private:
    bool Wire(int32_t clients, SocketLayer* sockets, HiResCounter* counter, const std::string& hostProgram);

    std::vector<std::unique_ptr<RecordingResponse>> mResponses;
    Connection* mHost = nullptr;
    std::vector<Connection*> mClients;
    NODEID mHostNode = NODEID_UNKNOWN;
    std::vector<NODEID> mClientNodes;
    bool mReady = false;
};

} // namespace test
