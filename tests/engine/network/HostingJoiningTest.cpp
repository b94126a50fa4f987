// Hosting and joining on 127.0.0.1: a join's whole handshake between two running transports,
// the refusals a joiner reads as its join result, and the joiner's side against a server the
// test plays by hand (the request's bytes, a second answer, unknown commands, the ports tried
// after address-in-use failures).
#include "engine/network/Connection.h"

#include "engine/network/SessionDescription.h"
#include "engine/network/TCPInfoDatagram.h"
#include "engine/network/WinsockConnection.h"
#include "platform/NetworkError.h"
#include "platform/Socket.h"
#include "platform/SocketAddress.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A joiner's response that looks at what its connection holds when the join is acknowledged.
class JoinWatch : public test::RecordingResponse
{
public:
    // The fields are filled before the base class gets the call, so a test that sees the call
    // recorded also finds the snapshot complete. Setting them afterwards would let it read zeros.
    void OnJoinResult(bool accepted, const char* address) override
    {
        // A refused join leaves the counts at zero and the name empty. The pointer is null until
        // HostAndJoiner's constructor sets it.
        if (accepted && connection != nullptr)
        {
            nodesAtResult = connection->GetImpl()->GetNodeCount();
            hostKindAtResult = connection->GetImpl()->CountNodesOfKind(NODE_KIND_SERVER);
            WSSessionDescription session;
            connection->GetImpl()->GetSessionDescription(&session);
            // Copied into a string, because the description is a local that ends with this block.
            nameAtResult = session.GetSessionName();
        }
        test::RecordingResponse::OnJoinResult(accepted, address);
    }

    // Not owned: HostAndJoiner creates and destroys the connection.
    Connection* connection = nullptr;
    // Atomic, so that the callback may write from the joiner's worker while the test's thread
    // reads.
    std::atomic<int32_t> nodesAtResult{0};
    std::atomic<int32_t> hostKindAtResult{0};
    std::string nameAtResult;
};

// A host and a joiner of the sockets' implementation, both running.
struct HostAndJoiner
{
    // A null appID leaves the identity that SocketDescription filled in. Nothing is hosted or
    // joined yet; the tests do that through the helpers.
    explicit HostAndJoiner(const char* appID = nullptr, SocketLayer* joinerSockets = nullptr)
    {
        ConnectionDescription hosting = test::SocketDescription(hostResponse);
        test::UseFreeHostPorts(hosting);
        Connection::Create(hosting, host);
        ConnectionDescription joining = test::SocketDescription(joinerResponse, joinerSockets);
        if (appID != nullptr)
        {
            // Clearing the field first matters because the copy brings no terminator and may be
            // shorter than what it replaces: "Other 2.000" over "Chicane 0.100" would otherwise
            // read "Other 2.00000". The identity has to fit into mAppID, as its length is not
            // checked here.
            std::memset(joining.mAppID, 0, sizeof joining.mAppID);
            std::memcpy(joining.mAppID, appID, std::strlen(appID));
        }
        Connection::Create(joining, joiner);
        // Set before any test starts a join, so OnJoinResult finds it.
        joinerResponse.connection = joiner;
    }
    ~HostAndJoiner()
    {
        // Both connections go in the destructor's body, while the responses they report to still
        // exist; members are destroyed after it.
        Connection::Destroy(joiner);
        Connection::Destroy(host);
    }

    test::RecordingResponse hostResponse;
    JoinWatch joinerResponse;
    Connection* host = nullptr;
    Connection* joiner = nullptr;
};

// Matches a whole recorded call, where CountLines matches by prefix.
bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Counting by prefix lets a test leave off the part of a line it cannot know beforehand.
int32_t CountLines(const test::RecordingResponse& response, const std::string& prefix)
{
    return static_cast<int32_t>(response.LinesStartingWith(prefix).size());
}

// A server the test plays: a datagram socket and a listening stream socket on 127.0.0.1.
class HandServer
{
public:
    HandServer()
    {
        udp = sockets.Open(false);
        listen = sockets.Open(true);
        // Port 0 lets the system pick a free port for each socket, so two HandServers can live
        // side by side in one test.
        sockets.Bind(udp, WSAddress(127, 0, 0, 1, 0));
        sockets.Bind(listen, WSAddress(127, 0, 0, 1, 0));
        // No test accepts from this socket. The system completes a connect out of the backlog by
        // itself, so a joiner gets its stream while its join stays unanswered.
        sockets.Listen(listen, 8);
        // Read back after Bind, since the ports are not known before it.
        sockets.LocalAddress(udp, udpAddress);
        sockets.LocalAddress(listen, listenAddress);
    }
    ~HandServer()
    {
        sockets.Close(udp);
        sockets.Close(listen);
    }

    // Names the datagram port, which is where a join begins. The joiner learns the stream's port
    // from Answer.
    std::string JoinAddress() const { return "127.0.0.1:" + std::to_string(udpAddress.port); }

    // The next datagram, waiting at most 5 s: its bytes and source.
    bool Receive(std::vector<uint8_t>& bytes, WSAddress& from)
    {
        uint8_t buffer[2048];
        // Stays negative until a datagram is read, so a poll that finds nothing, or a read that
        // returns a negative result, keeps the wait going. A datagram of no bytes counts as
        // arrived.
        int64_t got = -1;
        const bool arrived = test::WaitUntil(
            [&]
            {
                bool readable = false;
                sockets.PollReadable(&udp, 1, &readable);
                if (readable)
                    got = sockets.ReceiveFrom(udp, buffer, sizeof buffer, from);
                return got >= 0;
            },
            5.0);
        if (arrived)
            bytes.assign(buffer, buffer + got);
        return arrived;
    }

    void Send(const uint8_t* bytes, int32_t size, const WSAddress& to)
    {
        sockets.SendTo(udp, bytes, static_cast<size_t>(size), to);
    }
    // Sends the characters without a terminating zero.
    void SendText(const std::string& text, const WSAddress& to)
    {
        Send(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), to);
    }
    // Tells the joiner the listening stream's port. WriteAnswer fills the buffer and returns the
    // length, and as an argument it has run before Send reads the bytes.
    void Answer(const WSAddress& joiner)
    {
        uint8_t answer[TCPInfoDatagram::kLongest];
        Send(answer, TCPInfoDatagram::WriteAnswer(listenAddress.port, joiner, answer), joiner);
    }

    // The system's layer, even where the joiner runs over FaultySockets, so that failures queued
    // for the joiner do not strike the server's own calls.
    SocketLayer& sockets = SystemSocketLayer();
    SocketHandle udp = kInvalidSocket;
    SocketHandle listen = kInvalidSocket;
    WSAddress udpAddress;
    WSAddress listenAddress;
};

// At file scope because mSleep takes a plain function, which has no object to count in. The test
// using them sets both to zero for each case.
std::atomic<int32_t> sSleeps{0};
std::atomic<int32_t> sSleptMs{0};

// Stands in for the transport's sleep and returns at once, so a run of fifty waits costs no real
// time.
void CountSleep(uint32_t milliseconds)
{
    ++sSleeps;
    sSleptMs += static_cast<int32_t>(milliseconds);
}

} // namespace

TEST(HostingJoining, AJoinerGetsTheNextIdentityAfterTheHostsNodeAndTheDescription)
{
    HostAndJoiner pair;
    ASSERT_NE(pair.host, nullptr);
    ASSERT_NE(pair.joiner, nullptr);
    const int32_t port = test::HostOnLoopback(*pair.host, nullptr);
    ASSERT_GT(port, 0);
    EXPECT_EQ(pair.host->GetConnectionStatus(), CON_STATUS_SERVER);
    EXPECT_EQ(pair.host->GetMyNodeID(), WinsockConnection::kFirstNodeID);
    EXPECT_EQ(pair.host->GetMyNodeIndex(), 0);
    ASSERT_TRUE(test::JoinOnLoopback(*pair.joiner, port, nullptr));

    // The host's node came first, so the joiner's identity is the one after it. The indices count
    // from zero: the host has 0, the joiner 1.
    EXPECT_EQ(pair.joiner->GetMyNodeID(), 2);
    EXPECT_EQ(pair.joiner->GetMyNodeIndex(), 1);
    // Its records and the description came before the acknowledgement.
    EXPECT_EQ(pair.joinerResponse.nodesAtResult.load(), 2);
    EXPECT_EQ(pair.joinerResponse.hostKindAtResult.load(), 1);
    EXPECT_EQ(pair.joinerResponse.nameAtResult, "Chicane test");
    const std::vector<std::string> calls = pair.joinerResponse.OtherCalls();
    const auto update = std::find(calls.begin(), calls.end(), "OnSessionUpdate");
    const auto result = std::find(calls.begin(), calls.end(), "OnJoinResult");
    // Both must be found before their order means anything: a missing OnJoinResult would give
    // end(), which lies after any update and would pass the comparison below.
    ASSERT_NE(update, calls.end());
    ASSERT_NE(result, calls.end());
    EXPECT_LT(update, result);
    const std::vector<test::JoinResultCall> joins = pair.joinerResponse.JoinResults();
    // Fatal on a mismatch, as the lines below read joins[0].
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_TRUE(joins[0].accepted);
    EXPECT_EQ(joins[0].address, "127.0.0.1");
    EXPECT_EQ(CountLines(pair.joinerResponse, "Sent TCP port info request to 127.0.0.1:" + std::to_string(port)), 1);

    // The host's own node counts as well, so one joiner makes two.
    EXPECT_EQ(pair.host->GetNodeCount(), 2);
    EXPECT_EQ(pair.host->CountNodes(NODE_KIND_CLIENT), 1);
    EXPECT_TRUE(Contains(pair.hostResponse.OtherCalls(), "OnJoinRequest"));
    EXPECT_EQ(pair.host->GetDropCounters().Total(), 0u);
    EXPECT_EQ(pair.joiner->GetDropCounters().Total(), 0u);
    // Zero means no refusal is waiting to be read.
    EXPECT_EQ(pair.joiner->GetJoinResult(nullptr), 0);
}

TEST(HostingJoining, RefusedJoinsGiveTheirReasonOnceAsTheJoinResult)
{
    struct Case
    {
        const char* name;
        const char* joinerAppID;
        const char* hostPassword;
        const char* joinerPassword;
        bool accepting;
        bool room;
        int32_t code;
        const char* text;
    };
    // Each row changes what leads to its code and leaves the rest acceptable. The fourth gives the
    // right password, so its 4 can come only from the host not accepting, and the fifth asks for
    // none, so its 3 comes from the application's answer.
    const Case cases[] = {
        {"a wrong password", nullptr, "secret", "guess", true, true, 5, ""},
        {"no password where one is asked", nullptr, "secret", nullptr, true, true, 5, ""},
        {"another application", "Other 2.000", nullptr, nullptr, true, true, 2, "(Chicane 0.100)"},
        {"a host that takes no joins yet", nullptr, "secret", "secret", false, true, 4, ""},
        {"an application without room", nullptr, nullptr, nullptr, true, false, 3, ""},
    };
    for (const Case& c : cases)
    {
        // A new pair for each case, so no join result or node carries over from the one before.
        HostAndJoiner pair(c.joinerAppID);
        const int32_t port = test::HostOnLoopback(*pair.host, c.hostPassword);
        ASSERT_GT(port, 0) << c.name;
        // Two separate switches: this one belongs to the host's connection, the next to the
        // application's answer. Both are set before the join is tried.
        pair.host->SetAcceptingJoins(c.accepting);
        pair.hostResponse.SetAcceptJoins(c.room);
        EXPECT_FALSE(test::JoinOnLoopback(*pair.joiner, port, c.joinerPassword)) << c.name;
        EXPECT_EQ(pair.joiner->GetConnectionStatus(), CON_STATUS_NONE) << c.name;
        // Filled beforehand, so a case that expects an empty text also proves that GetJoinResult
        // wrote to the buffer.
        char text[JoinResult::kTextSize] = "untouched";
        EXPECT_EQ(pair.joiner->GetJoinResult(text), c.code) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
        // The first read took the reason away, so a second finds none.
        EXPECT_EQ(pair.joiner->GetJoinResult(text), 0) << c.name;
        // The application is asked even when the host takes no joins.
        EXPECT_TRUE(Contains(pair.hostResponse.OtherCalls(), "CanAcceptJoin")) << c.name;
        // Just the host's own node: a refused joiner leaves no record behind.
        EXPECT_EQ(pair.host->GetNodeCount(), 1) << c.name;
    }
}

TEST(HostingJoining, TheJoinersRequestIsTheMarkerItsIDAndZerosToTheLongestAnswer)
{
    HandServer server;
    test::RecordingResponse response;
    Connection* joiner = nullptr;
    ASSERT_TRUE(Connection::Create(test::SocketDescription(response), joiner));
    // Zero says the attempt has started, not that the host agreed.
    ASSERT_EQ(joiner->Join(server.JoinAddress().c_str(), nullptr), 0);
    EXPECT_EQ(joiner->GetConnectionStatus(), CON_STATUS_JOINING);
    std::vector<uint8_t> request;
    WSAddress from;
    ASSERT_TRUE(server.Receive(request, from));
    std::vector<uint8_t> expected(TCPInfoDatagram::kRequestSize, 0);
    // The identity follows TCPReq without a separator. These 31 characters are followed by zeros
    // up to kRequestSize, and comparing the vectors checks the length too.
    const std::string text = "<<ChicNet>> TCPReqChicane 0.100";
    std::copy(text.begin(), text.end(), expected.begin());
    EXPECT_EQ(request, expected);
    // The first free port of the joiners' range (other joiners on this machine may hold the first).
    EXPECT_GE(from.port, WinsockConnection::kJoinFirstPort);
    EXPECT_LT(from.port, WinsockConnection::kJoinFirstPort + WinsockConnection::kJoinPorts);

    // Once connected, a second answer only tells there is no join in progress.
    server.Answer(from);
    // The second answer must wait for this state; sent earlier, it could meet a join still in
    // progress and not test the refusal.
    ASSERT_TRUE(test::WaitUntil([joiner] { return joiner->GetConnectionStatus() == CON_STATUS_JOIN_SENT; }, 5.0));
    server.Answer(from);
    ASSERT_TRUE(test::WaitUntil(
        [&response] { return CountLines(response, "Received TCP port info, but there is no join in progress") == 1; },
        5.0));
    EXPECT_EQ(joiner->GetConnectionStatus(), CON_STATUS_JOIN_SENT);
    // Still one stream: the second answer opened no other.
    EXPECT_EQ(static_cast<WinsockConnection*>(joiner->GetImpl())->GetConnectionCount(), 1);

    // An unknown command after the marker is dropped; the marker alone is a packet (a broken one).
    server.SendText("<<ChicNet>> TCPWhat 1", from);
    ASSERT_TRUE(test::WaitUntil(
        [joiner] { return joiner->GetDropCounters().Get(DropReason::Malformed) == 1; }, 5.0));
    // Counted among the packet drops instead of under Malformed, so the total below is one of
    // each, 2.
    server.SendText(TCPInfoDatagram::kMarker, from);
    ASSERT_TRUE(test::WaitUntil(
        [joiner] { return joiner->GetDropCounters().packets.Total() == 1; }, 5.0));
    EXPECT_EQ(joiner->GetDropCounters().Total(), 2u);
    EXPECT_EQ(joiner->GetConnectionStatus(), CON_STATUS_JOIN_SENT);
    Connection::Destroy(joiner);
}

TEST(HostingJoining, AnAnswerFromAnotherAddressThanTheServerAskedIsDropped)
{
    HandServer server;
    // It shares the server's IP address and differs in its port, so the sender check has to
    // compare ports as well.
    HandServer stranger;
    test::RecordingResponse response;
    Connection* joiner = nullptr;
    ASSERT_TRUE(Connection::Create(test::SocketDescription(response), joiner));
    ASSERT_EQ(joiner->Join(server.JoinAddress().c_str(), nullptr), 0);
    std::vector<uint8_t> request;
    WSAddress from;
    ASSERT_TRUE(server.Receive(request, from));
    uint8_t denial[TCPInfoDatagram::kLongest];
    // Had this denial been taken, the join would have ended with code 4; the status and the zero
    // result below show that it was not.
    stranger.Send(denial, TCPInfoDatagram::WriteDenial(4, nullptr, denial), from);
    stranger.Answer(from);
    ASSERT_TRUE(test::WaitUntil(
        [joiner] { return joiner->GetDropCounters().Get(DropReason::UnknownSender) == 2; }, 5.0));
    EXPECT_EQ(joiner->GetConnectionStatus(), CON_STATUS_JOINING);
    EXPECT_EQ(joiner->GetJoinResult(nullptr), 0);
    Connection::Destroy(joiner);
}

TEST(HostingJoining, EachAddressInUseMovesTheJoinersPortOnAndTheFiftyFirstInARowEndsTheJoin)
{
    struct Case
    {
        int32_t failures;
        bool connects;
    };
    // With 50 failures the 51st connect succeeds; with 51 the joiner gives up. Both cases sleep 50
    // times, because the last failure of the second ends the attempt without another wait: 50
    // sleeps of 10 ms make the 500 ms checked below.
    for (const Case c : {Case{50, true}, Case{51, false}})
    {
        HandServer server;
        test::FaultySockets sockets;
        test::RecordingResponse response;
        ConnectionDescription description = test::SocketDescription(response, &sockets);
        description.mSleep = CountSleep;
        sSleeps = 0;
        sSleptMs = 0;
        Connection* joiner = nullptr;
        ASSERT_TRUE(Connection::Create(description, joiner));
        // Queues one failed connect per pass.
        for (int32_t i = 0; i < c.failures; ++i)
            sockets.FailNext(test::SocketCall::Connect, platform::NET_ADDRESS_IN_USE);
        ASSERT_EQ(joiner->Join(server.JoinAddress().c_str(), nullptr), 0);
        std::vector<uint8_t> request;
        WSAddress from;
        ASSERT_TRUE(server.Receive(request, from));
        server.Answer(from);
        // Ends at the colon, as the rest of the line is not compared.
        const std::string banner = "* Initial join \"connect()\" failure to 127.0.0.1:" +
                                   std::to_string(server.listenAddress.port) + ":";
        if (c.connects)
        {
            EXPECT_TRUE(test::WaitUntil([joiner] { return joiner->GetConnectionStatus() == CON_STATUS_JOIN_SENT; },
                                        5.0))
                << c.failures;
            EXPECT_EQ(CountLines(response, banner), 0);
        }
        else
        {
            // Waits for the line and not for a status, since the status is JOINING both before and
            // after the failure.
            EXPECT_TRUE(test::WaitUntil([&] { return CountLines(response, banner) == 1; }, 5.0)) << c.failures;
            EXPECT_EQ(CountLines(response, "Tried binding to too many ports"), 1);
            // The join waits for the application to give up or ask again.
            EXPECT_EQ(joiner->GetConnectionStatus(), CON_STATUS_JOINING);
            EXPECT_EQ(joiner->GetJoinResult(nullptr), 0);
        }
        EXPECT_EQ(CountLines(response, "Address was tagged as IN USE, trying next port"), c.failures);
        EXPECT_EQ(sSleeps.load(), 50);
        EXPECT_EQ(sSleptMs.load(), 500);
        Connection::Destroy(joiner);
    }
}

TEST(HostingJoining, HostingWithoutAFreePortBindsNothingAndSaysSix)
{
    test::FaultySockets sockets;
    test::RecordingResponse response;
    ConnectionDescription description = test::SocketDescription(response, &sockets);
    test::UseFreeHostPorts(description);
    description.mLastPort = static_cast<uint16_t>(description.mFirstPort + 2);
    Connection* host = nullptr;
    ASSERT_TRUE(Connection::Create(description, host));
    sockets.FailNext(test::SocketCall::Bind, platform::NET_ADDRESS_IN_USE);
    WSSessionDescription session;
    session.SetSessionName("Full");
    session.SetMaxNodes(8);
    int32_t port = 0;
    EXPECT_EQ(host->Host(DefaultApplicationIdentity(), session, nullptr, port), 6);
    // Started at 0, so -1 shows that Host wrote the port even though it failed.
    EXPECT_EQ(port, -1);
    EXPECT_EQ(CountLines(response, "Bound UDP Comm socket to port -1"), 1);
    EXPECT_EQ(CountLines(response, "Server Create Failed!"), 1);
    EXPECT_EQ(host->GetConnectionStatus(), CON_STATUS_NONE);
    // A running host counts its own node, so zero shows that the failed attempt left none behind.
    EXPECT_EQ(host->GetNodeCount(), 0);
    Connection::Destroy(host);
}

TEST(HostingJoining, AJoinToAMalformedAddressSendsNothing)
{
    test::FaultySockets sockets;
    test::RecordingResponse response;
    Connection* joiner = nullptr;
    ASSERT_TRUE(Connection::Create(test::SocketDescription(response, &sockets), joiner));
    // Among them an address without a port, a name where numbers are needed, and a port above
    // 65535.
    for (const char* address : {"127.0.0.1", "localhost:27000", "127.0.0.1:99999", ""})
        EXPECT_EQ(joiner->Join(address, nullptr), 1) << address;
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::SendTo), 0);
    EXPECT_EQ(joiner->GetConnectionStatus(), CON_STATUS_NONE);
    Connection::Destroy(joiner);
}

// Streams that never join cannot shut joins out: a host takes at most a few waiting streams
// from one address, each for a few seconds, and a real join goes through meanwhile.
TEST(HostingJoining, StreamsThatNeverJoinCannotShutJoinsOut)
{
    HostAndJoiner pair;
    ASSERT_NE(pair.host, nullptr);
    const int32_t port = test::HostOnLoopback(*pair.host, nullptr);
    ASSERT_GT(port, 0);
    // The cast holds because the pair is built from socket descriptions. It gives access to the
    // listening socket and the count of streams.
    auto& host = static_cast<WinsockConnection&>(*pair.host->GetImpl());
    platform::Ipv4SocketAddress listen{};
    // The port from HostOnLoopback is the one a join is addressed to; the idle streams need the
    // listening socket's own, so it is read from there.
    ASSERT_TRUE(platform::GetSocketLocalAddress(host.GetListenSocket(), listen));
    platform::Ipv4Endpoint endpoint;
    ASSERT_TRUE(platform::DecodeIpv4SocketAddress(listen.data(), platform::kIpv4SocketAddressLength, endpoint));
    // Keeps the port and replaces the address, as a socket bound to every interface reports one
    // that is no target.
    endpoint.address = {127, 0, 0, 1};
    const platform::Ipv4SocketAddress target = platform::EncodeIpv4SocketAddress(endpoint);

    // More idle streams than the host has places, one byte each, from another address than the
    // joiner's (the loopback device answers every 127.x.y.z).
    platform::Ipv4Endpoint other;
    other.address = {127, 0, 0, 2};
    const platform::Ipv4SocketAddress from = platform::EncodeIpv4SocketAddress(other);
    std::vector<platform::SocketHandle> idle;
    for (int i = 0; i < WinsockConnection::kMostConnections + 44; ++i)
    {
        const platform::SocketHandle socket = platform::OpenSocket(true);
        ASSERT_NE(socket, platform::kInvalidSocket);
        ASSERT_TRUE(platform::BindSocket(socket, from.data(), platform::kIpv4SocketAddressLength));
        // Non-blocking, so all the connects are under way together. Such a connect usually reports
        // that it is still in progress, hence its result is not checked; the wait for writability
        // below settles it.
        platform::SetSocketNonBlocking(socket, true);
        platform::ConnectSocket(socket, target.data(), platform::kIpv4SocketAddressLength);
        idle.push_back(socket);
    }
    for (const platform::SocketHandle socket : idle)
    {
        // A stream that is not writable within 100 ms is passed over; the test needs many idle
        // streams, not every one.
        if (platform::WaitForSocket(socket, platform::SocketWait::Writable, 100) == 1)
            platform::SendSocket(socket, "x", 1);
    }

    EXPECT_TRUE(test::JoinOnLoopback(*pair.joiner, port, nullptr, 10.0));
    // How many are turned away depends on timing, so any number above zero will do.
    EXPECT_GT(pair.host->GetDropCounters().Get(DropReason::RefusedConnection), 0u);
    // The waiting streams go after a few seconds; the joined one stays.
    EXPECT_TRUE(test::WaitUntil([&host] { return host.GetConnectionCount() == 1; }, 15.0))
        << host.GetConnectionCount() << " connections";
    EXPECT_EQ(pair.host->CountNodes(NODE_KIND_CLIENT), 1);
    // Closed only after the host is down to one connection, so it was the host that let the idle
    // streams go and not their closing from this side.
    for (const platform::SocketHandle socket : idle)
        platform::CloseSocket(socket);
}
