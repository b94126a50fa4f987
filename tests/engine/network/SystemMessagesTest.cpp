// The session's system messages, type by type, each with bodies empty, short, exact and long,
// handed in as the receive path hands them over (by the stream or the datagram address they
// came from) on a host and two clients wired by hand, their workers paused.
#include "engine/network/WinsockConnection.h"

#include "engine/network/Connection.h"
#include "engine/network/SessionDescription.h"
#include "engine/util/LittleEndian.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"
#include "support/SteppedCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Feeds system messages straight into the receive handlers of a host and two clients and checks
// the reaction: nodes and status changed, datagrams sent, drops counted. The workers are paused,
// so nothing moves until a test or helper pumps it, and time comes from a counter the tests step.
// A message is identified by its sender, the stream address for stream messages and the datagram
// address for the others. The free helpers build message bodies, and a Joiner adds a further peer
// for tests of joining.
std::vector<uint8_t> Text(const std::string& text, size_t size)
{
    // Shorter text is padded with zeros; text that fills the size has no closing zero, which one
    // of the password cases relies on.
    std::vector<uint8_t> bytes(size, 0);
    std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
    return bytes;
}

// The buffer has at least 2 bytes while the value is written and is cut or padded afterwards.
// U16(5, 1) gives 05, and U16(5, 3) gives 05 00 00.
std::vector<uint8_t> U16(uint16_t value, size_t size = 2)
{
    std::vector<uint8_t> bytes(std::max<size_t>(size, 2), 0);
    PutU16(bytes.data(), 0, value);
    bytes.resize(size);
    return bytes;
}

// Packs a node record as a sender would. The size goes in as the room available, and the result is
// 8 bytes plus the data, so 761 bytes of data give 769.
std::vector<uint8_t> PackedNode(NODEID id, uint8_t index, int32_t kind, const std::string& data)
{
    Node node(id, index, kind, 0, 1);
    node.SetNodeData(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
    std::vector<uint8_t> packed(static_cast<size_t>(node.GetPackedSize()));
    int32_t size = static_cast<int32_t>(packed.size());
    EXPECT_TRUE(node.Pack(packed.data(), size));
    return packed;
}

std::vector<uint8_t> PackedSession(const char* name)
{
    WSSessionDescription session;
    session.SetSessionName(name);
    session.SetMaxNodes(12);
    std::vector<uint8_t> packed(static_cast<size_t>(session.GetPackedSize()));
    int32_t size = 0;
    EXPECT_TRUE(session.Pack(packed.data(), static_cast<int32_t>(packed.size()), size));
    return packed;
}

class SystemMessages : public testing::Test
{
protected:
    SystemMessages() : session(2, &sockets, &counter) {}

    void SetUp() override { ASSERT_TRUE(session.Ready()); }

    test::WiredWinsock& Host() { return session.HostImpl(); }
    test::WiredWinsock& Client(int32_t i) { return session.ClientImpl(i); }
    // Where the host's and a client's packets come from.
    WSAddress ClientStream(int32_t i) { return Client(i).StreamEnd(); }
    WSAddress ClientDatagrams(int32_t i) { return Client(i).UdpAddress(); }
    WSAddress HostStream() { return Host().ListenAddress(); }
    WSAddress HostDatagrams() { return Host().UdpAddress(); }

    static uint32_t Drops(ConnectionImpl& impl, DropReason reason) { return impl.GetDropCounters().Get(reason); }
    static uint32_t AllDrops(ConnectionImpl& impl) { return impl.GetDropCounters().Total(); }

    // The datagrams sent to an address so far.
    std::vector<test::RecordedDatagram> SentTo(const WSAddress& to)
    {
        std::vector<test::RecordedDatagram> found;
        for (const test::RecordedDatagram& datagram : sockets.Datagrams())
        {
            if (datagram.to.SameEndpoint(to))
                found.push_back(datagram);
        }
        return found;
    }

    // The session is given pointers to the counter and the sockets, so they are declared before
    // it: they are made first and destroyed last.
    test::SteppedCounter counter;
    test::FaultySockets sockets;
    test::SocketSession session;
};

// A peer that has opened its stream to the host and sent nothing yet.
struct Joiner
{
    explicit Joiner(test::WiredWinsock& host, SocketLayer& sockets)
    {
        Connection::Create(test::SocketDescription(response, &sockets), connection, test::WiredWinsock::Make);
        if (connection == nullptr || Impl().ConnectByHand(host) == nullptr)
            return;
        // The host knows this peer by the joiner's end of the stream, and join requests are handed
        // in under that address.
        stream = Impl().StreamEnd();
        // With the workers paused the host accepts nothing by itself, so its ProcessReceive is run
        // between the checks until the stream shows up.
        test::WaitUntil([&] { return host.FindConnection(stream) != nullptr; }, 5.0, [&] { host.ProcessReceive(); });
        host.SetPeerUdpAddress(stream, Impl().UdpAddress());
        // Answered takes any other status as the sign that the answer has come, so this status
        // must be set first.
        Impl().SetConnectionStatus(CON_STATUS_JOIN_SENT);
    }
    ~Joiner() { Connection::Destroy(connection); }

    test::WiredWinsock& Impl() { return test::WiredWinsock::Of(connection); }
    // The host's answer taken: the status the joiner ends in.
    int32_t Answered(test::WiredWinsock& host)
    {
        // The host's answer waits in its queue until ProcessSend runs. If none comes within 5
        // seconds the status is still CON_STATUS_JOIN_SENT, which fails the caller's check.
        host.ProcessSend();
        test::WaitUntil([this] { return Impl().GetConnectionStatus() != CON_STATUS_JOIN_SENT; }, 5.0,
                        [this] { Impl().ProcessReceive(); });
        return Impl().GetConnectionStatus();
    }

    test::RecordingResponse response;
    Connection* connection = nullptr;
    WSAddress stream;
};

} // namespace

TEST_F(SystemMessages, AnEnumRequestIsAnsweredOnlyWithTheKeyAndAtLeastFiftyTwoBytes)
{
    const ApplicationIdentity& identity = DefaultApplicationIdentity();
    std::vector<uint8_t> exact(identity.bytes.begin(), identity.bytes.end());
    exact.resize(52, 0);
    std::vector<uint8_t> wrongKey = exact;
    // One flipped bit inside the 16-byte key makes it another application's request. Such a
    // request gets no answer but isn't malformed, so the drop count stays.
    wrongKey[3] ^= 0x40;
    std::vector<uint8_t> padded = exact;
    padded.resize(WinsockConnection::kEnumRequestBody, 0);
    std::vector<uint8_t> longer = exact;
    longer.resize(1200, 7);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> body;
        bool answered;
        uint32_t malformed;
    };
    const Case cases[] = {
        {"empty", {}, false, 1},
        {"51 bytes", std::vector<uint8_t>(exact.begin(), exact.end() - 1), false, 1},
        {"52 bytes", exact, true, 0},
        {"52 bytes with another key", wrongKey, false, 0},
        {"padded to the longest answer", padded, true, 0},
        {"1200 bytes", longer, true, 0},
    };
    // From an address no node has, as a search comes.
    SocketHandle searcher = sockets.Open(false);
    WSAddress from;
    ASSERT_GE(Host().BindLoopback(searcher, false), 0);
    sockets.LocalAddress(searcher, from);
    for (const Case& c : cases)
    {
        const size_t before = SentTo(from).size();
        const uint32_t malformed = Drops(Host(), DropReason::Malformed);
        Host().Arrives(SYSMSG_ENUM_REQUEST, c.body, from, false);
        EXPECT_EQ(SentTo(from).size(), before + (c.answered ? 1 : 0)) << c.name;
        EXPECT_EQ(Drops(Host(), DropReason::Malformed), malformed + c.malformed) << c.name;
    }
    sockets.Close(searcher);
}

// The limit is 16 characters plus their zero. A body of 17 characters without a zero is still
// taken and loses its last character, so 12345678901234567 matches the password 1234567890123456.
// An 18-byte body is refused when a password is set, while without one both 18 bytes and an empty
// body pass.
TEST_F(SystemMessages, AJoinRequestCarriesThePasswordAndItsZeroInSeventeenBytesAtMost)
{
    struct Case
    {
        const char* name;
        const char* password;
        std::vector<uint8_t> body;
        bool admitted;
    };
    const Case cases[] = {
        {"15 characters and their zero", "123456789012345", Text("123456789012345", 16), true},
        {"16 characters and their zero", "1234567890123456", Text("1234567890123456", 17), true},
        {"17 characters, the last one cut", "1234567890123456", Text("12345678901234567", 17), true},
        {"18 bytes", "1234567890123456", Text("1234567890123456", 18), false},
        {"empty", "abc", {}, false},
        {"another case", "abc", Text("ABC", 4), false},
        {"no password asked, 18 bytes", "", Text("anything at all!!", 18), true},
        {"no password asked, empty", "", {}, true},
    };
    for (const Case& c : cases)
    {
        Joiner joiner(Host(), sockets);
        ASSERT_NE(joiner.connection, nullptr) << c.name;
        Host().SetJoinPassword(c.password);
        // A joiner lives for one case. The node count is read after it has connected, so the
        // expected change is the join's alone.
        const int32_t nodes = Host().GetNodeCount();
        Host().Arrives(SYSMSG_JOIN_REQUEST, c.body, joiner.stream, true);
        EXPECT_EQ(Host().GetNodeCount(), nodes + (c.admitted ? 1 : 0)) << c.name;
        EXPECT_EQ(joiner.Answered(Host()), c.admitted ? CON_STATUS_CLIENT : CON_STATUS_NONE) << c.name;
        EXPECT_EQ(joiner.Impl().TakeJoinResult(nullptr), c.admitted ? 0 : 5) << c.name;
        if (c.admitted)
        {
            // A new node takes the next free index, which equals the count before it: with three
            // nodes the joiner is at index 3. Its own list must hold that many plus itself.
            EXPECT_EQ(joiner.Impl().GetMyNodeID(), Host().GetNodeAt(static_cast<uint8_t>(nodes))->GetNodeID());
            EXPECT_EQ(joiner.Impl().GetNodeCount(), nodes + 1) << c.name;
        }
    }
    EXPECT_EQ(AllDrops(Host()), 0u);
}

// The counter is stepped so that the wrong tries fall at 1, 2, 3, 4 and 5 seconds. At 6 seconds
// even the right password is refused and counted as rate limited. Another 55 seconds make it 61, a
// full minute after the first wrong try, and the address has a try free again.
TEST_F(SystemMessages, FiveWrongPasswordsAMinuteRefuseAnAddressWithoutLookingAtTheSixth)
{
    Host().SetJoinPassword("right");
    // Each attempt is a new peer on a new stream, so the limit has to go by address and not by
    // connection.
    auto attempt = [this](const char* password)
    {
        Joiner joiner(Host(), sockets);
        Host().Arrives(SYSMSG_JOIN_REQUEST, Text(password, 17), joiner.stream, true);
        return joiner.Answered(Host()) == CON_STATUS_CLIENT;
    };
    for (int32_t i = 0; i < JoinPasswords::kMostWrong; ++i)
    {
        counter.AdvanceSeconds(1.0);
        EXPECT_FALSE(attempt("wrong"));
    }
    EXPECT_EQ(Drops(Host(), DropReason::RateLimited), 0u);
    counter.AdvanceSeconds(1.0);
    EXPECT_FALSE(attempt("right"));
    EXPECT_EQ(Drops(Host(), DropReason::RateLimited), 1u);
    // A minute after the first wrong one, the address may try again.
    counter.AdvanceSeconds(55.0);
    EXPECT_TRUE(attempt("right"));
    EXPECT_EQ(Drops(Host(), DropReason::RateLimited), 1u);
}

// The acknowledgement carries the identity in two bytes, so 65535 is the largest a joiner can be
// given. The next would be 65536, and that join ends with result 3.
TEST_F(SystemMessages, AJoinThatWouldGetAnIdentityPastSixteenBitsIsRefusedWithThree)
{
    // A host whose next identity is 65535, and then 65536.
    Host().SetNextNodeID(WinsockConnection::kMostClientNodeID);
    {
        Joiner joiner(Host(), sockets);
        Host().Arrives(SYSMSG_JOIN_REQUEST, {}, joiner.stream, true);
        EXPECT_EQ(joiner.Answered(Host()), CON_STATUS_CLIENT);
        EXPECT_EQ(joiner.Impl().GetMyNodeID(), 65535);
    }
    // The first joiner is gone by now, and its identity still isn't given out again.
    Joiner joiner(Host(), sockets);
    Host().Arrives(SYSMSG_JOIN_REQUEST, {}, joiner.stream, true);
    EXPECT_EQ(joiner.Answered(Host()), CON_STATUS_NONE);
    EXPECT_EQ(joiner.Impl().TakeJoinResult(nullptr), 3);
}

TEST_F(SystemMessages, AJoinAcknowledgementOfTwoBytesNamingAKnownNodeMakesTheJoinerAClient)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> body;
        int32_t status;
        uint32_t malformed;
    };
    const NODEID own = session.ClientNode(0);
    const Case cases[] = {
        {"empty", {}, CON_STATUS_JOIN_SENT, 1},
        {"1 byte", U16(static_cast<uint16_t>(own), 1), CON_STATUS_JOIN_SENT, 1},
        {"3 bytes", U16(static_cast<uint16_t>(own), 3), CON_STATUS_JOIN_SENT, 1},
        {"a node the server never sent", U16(999), CON_STATUS_JOIN_SENT, 1},
        {"2 bytes", U16(static_cast<uint16_t>(own)), CON_STATUS_CLIENT, 0},
    };
    for (const Case& c : cases)
    {
        // Puts the client back to where a joiner stands, since the wired session has already made
        // it a client with an identity. A refused body must leave both values as set here.
        Client(0).SetConnectionStatus(CON_STATUS_JOIN_SENT);
        Client(0).SetMyNodeID(NODEID_UNKNOWN);
        const uint32_t malformed = Drops(Client(0), DropReason::Malformed);
        Client(0).Arrives(SYSMSG_JOIN_ACKNOWLEDGED, c.body, HostStream(), true);
        EXPECT_EQ(Client(0).GetConnectionStatus(), c.status) << c.name;
        EXPECT_EQ(Client(0).GetMyNodeID(), c.status == CON_STATUS_CLIENT ? own : NODEID_UNKNOWN) << c.name;
        EXPECT_EQ(Drops(Client(0), DropReason::Malformed), malformed + c.malformed) << c.name;
    }
    // The four malformed bodies report nothing, so the one taken gives the single result.
    EXPECT_EQ(session.ClientResponse(0).JoinResults().size(), 1u);
}

TEST_F(SystemMessages, AJoinRefusalOfTwoBytesEndsTheJoinWithItsReason)
{
    for (const std::vector<uint8_t>& body : {std::vector<uint8_t>{}, U16(5, 1), U16(5, 3)})
    {
        Client(0).Arrives(SYSMSG_JOIN_REFUSED, body, HostStream(), true);
        EXPECT_EQ(Client(0).GetConnectionStatus(), CON_STATUS_CLIENT) << body.size();
    }
    EXPECT_EQ(Drops(Client(0), DropReason::Malformed), 3u);
    Client(0).Arrives(SYSMSG_JOIN_REFUSED, U16(5), HostStream(), true);
    // A refusal that is taken clears nodes and connections as well as the status, and leaves its
    // reason to be read.
    EXPECT_EQ(Client(0).GetConnectionStatus(), CON_STATUS_NONE);
    EXPECT_EQ(Client(0).GetNodeCount(), 0);
    EXPECT_EQ(Client(0).GetConnectionCount(), 0);
    EXPECT_EQ(Client(0).TakeJoinResult(nullptr), 5);
}

TEST_F(SystemMessages, ARefusedJoinsReasonIsThereWhenItsConnectionGoesAndIsReadOnce)
{
    int32_t status = -1;
    int32_t reason = -1;
    // Reads the reason from inside the close callback, where the status must already be
    // CON_STATUS_NONE.
    session.ClientResponse(0).OnEachClose(
        [&]
        {
            // TakeJoinResult clears what it returns, so a second close would overwrite the 4 with
            // 0.
            if (reason >= 0)
                return;
            status = Client(0).GetConnectionStatus();
            reason = Client(0).TakeJoinResult(nullptr);
        });
    Client(0).Arrives(SYSMSG_JOIN_REFUSED, U16(4), HostStream(), true);
    // The callback refers to locals of this test and is taken off before they go.
    session.ClientResponse(0).OnEachClose({});
    EXPECT_EQ(status, CON_STATUS_NONE);
    EXPECT_EQ(reason, 4);
    EXPECT_EQ(Client(0).TakeJoinResult(nullptr), 0);
}

// The port may differ from the stream's, here 40001, but the host must be the one the stream comes
// from. The body is exactly 16 bytes.
TEST_F(SystemMessages, ImplDataNamesOnlyADatagramAddressOfTheStreamsOwnHost)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> body;
        bool taken;
        DropReason reason;
    };
    auto packed = [](const WSAddress& address, size_t size)
    {
        std::vector<uint8_t> bytes(16);
        address.Pack(bytes.data());
        bytes.resize(size, 0);
        return bytes;
    };
    const WSAddress own(127, 0, 0, 1, 40001);
    // The case that is taken comes last, because it changes the record the others compare with.
    // Its drop reason is a filler: the count must not move.
    const Case cases[] = {
        {"15 bytes", packed(own, 15), false, DropReason::Malformed},
        {"17 bytes", packed(own, 17), false, DropReason::Malformed},
        {"another host", packed(WSAddress(10, 0, 0, 7, 40001), 16), false, DropReason::WrongRoleOrChannel},
        {"its own host", packed(own, 16), true, DropReason::Malformed},
    };
    for (const Case& c : cases)
    {
        const uint32_t drops = Drops(Host(), c.reason);
        Host().Arrives(SYSMSG_IMPL_DATA, c.body, ClientStream(0), true);
        // The record belongs to the host, so it is read while the connections are locked, and just
        // the outcome is kept past the unlock.
        Host().LockConnections();
        const WSConnectionInfo* record = Host().FindConnection(ClientStream(0));
        const bool changed = record != nullptr && record->udpAddress.SameEndpoint(own);
        Host().UnlockConnections();
        EXPECT_EQ(changed, c.taken) << c.name;
        EXPECT_EQ(Drops(Host(), c.reason), drops + (c.taken ? 0 : 1)) << c.name;
    }
}

// The message names no node; the sender's stream address decides which one goes, so one client
// can't end another. A body of even one byte is malformed and leaves all three nodes.
TEST_F(SystemMessages, ConnectionClosedIsEmptyAndEndsOnlyItsSendersNode)
{
    Host().Arrives(SYSMSG_CONNECTION_CLOSED, {1}, ClientStream(0), true);
    EXPECT_EQ(Host().GetNodeCount(), 3);
    EXPECT_EQ(Drops(Host(), DropReason::Malformed), 1u);
    Host().Arrives(SYSMSG_CONNECTION_CLOSED, {}, ClientStream(0), true);
    EXPECT_EQ(Host().GetNodeCount(), 2);
    Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    EXPECT_FALSE(Host().GetNodeByID(session.ClientNode(0), &record));
    EXPECT_TRUE(Host().GetNodeByID(session.ClientNode(1), &record));
    EXPECT_EQ(record.GetIndex(), 1);
}

TEST_F(SystemMessages, ANodeUpdateFromTheServerIsTakenOnlyWhenItHoldsOneWholeRecord)
{
    const std::vector<uint8_t> exact = PackedNode(77, 3, NODE_KIND_CLIENT, "data");
    std::vector<uint8_t> longer = exact;
    longer.push_back(0);
    // A whole record of 8 + 761 = 769 bytes, so its size is what refuses it. It has identity 78,
    // so its refusal shows in the malformed count; the data check looks at 77.
    std::vector<uint8_t> huge = PackedNode(78, 3, NODE_KIND_CLIENT, std::string(761, 'x'));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> body;
        bool taken;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"7 bytes", std::vector<uint8_t>(exact.begin(), exact.begin() + 7), false},
        {"one byte short", std::vector<uint8_t>(exact.begin(), exact.end() - 1), false},
        {"one byte long", longer, false},
        {"769 bytes", huge, false},
        {"exact", exact, true},
    };
    for (const Case& c : cases)
    {
        const uint32_t malformed = Drops(Client(0), DropReason::Malformed);
        Client(0).Arrives(SYSMSG_NODE_UPDATE, c.body, HostStream(), true);
        EXPECT_EQ(test::NodeData(Client(0), 77), c.taken ? "data" : "<none>") << c.name;
        EXPECT_EQ(Drops(Client(0), DropReason::Malformed), malformed + (c.taken ? 0 : 1)) << c.name;
    }
    // Not on a server's node: its transmit count stays 0.
    Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    ASSERT_TRUE(Client(0).GetNodeByID(77, &record));
    EXPECT_EQ(record.GetTransmit(), 0);
}

TEST_F(SystemMessages, ANodeUpdateOnANodeNeitherServerNorClientIsStoredUntransmittedAndLinked)
{
    // A joiner: connected, its own identity not yet given, the host's record not yet come.
    Client(0).SetConnectionStatus(CON_STATUS_JOIN_SENT);
    Client(0).RemoveNode(session.HostNode());
    ASSERT_EQ(Client(0).GetNodeCount(), 2);
    Client(0).Arrives(SYSMSG_NODE_UPDATE, PackedNode(session.HostNode(), 0, NODE_KIND_SERVER, "host"), HostStream(),
                      true);
    // A WSNode rather than a Node, to see the address link: the host's record must have one even
    // when it comes before the client has its identity.
    WSNode record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    ASSERT_TRUE(Client(0).GetNodeByID(session.HostNode(), &record));
    EXPECT_EQ(record.GetTransmit(), 0);
    EXPECT_NE(record.mpAddress, nullptr);
    EXPECT_EQ(test::NodeData(Client(0), session.HostNode()), "host");
}

TEST_F(SystemMessages, ANodeRemovalCarriesFourBytesAndComesOnlyToClients)
{
    for (const size_t size : {size_t{0}, size_t{3}, size_t{5}})
    {
        // The identity is written into 5 bytes first and then cut, so 0, 3 and 5 bytes differ from
        // a good body by size alone.
        std::vector<uint8_t> body(5, 0);
        PutInt(body.data(), 0, session.ClientNode(1));
        body.resize(size);
        Client(0).Arrives(SYSMSG_NODE_REMOVAL, body, HostStream(), true);
    }
    EXPECT_EQ(Client(0).GetNodeCount(), 3);
    EXPECT_EQ(Drops(Client(0), DropReason::Malformed), 3u);
    std::vector<uint8_t> body(4, 0);
    PutInt(body.data(), 0, session.ClientNode(1));
    Client(0).Arrives(SYSMSG_NODE_REMOVAL, body, HostStream(), true);
    EXPECT_EQ(Client(0).GetNodeCount(), 2);
    EXPECT_EQ(Client(0).GetConnectionStatus(), CON_STATUS_CLIENT);
}

TEST_F(SystemMessages, ASessionUpdateIsAppliedOnlyWhenItsSizeIsWhatItsDataCountSays)
{
    const std::vector<uint8_t> exact = PackedSession("Updated");
    std::vector<uint8_t> longer = exact;
    longer.push_back(0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> body;
        bool taken;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"46 bytes", std::vector<uint8_t>(exact.begin(), exact.end() - 1), false},
        {"48 bytes", longer, false},
        {"47 bytes", exact, true},
    };
    for (const Case& c : cases)
    {
        Client(0).Arrives(SYSMSG_SESSION_UPDATE, c.body, HostStream(), true);
        WSSessionDescription current;
        Client(0).GetSessionDescription(&current);
        // No update before this has named the session, so the empty name shows that a refused
        // body's name wasn't applied.
        EXPECT_EQ(std::string(current.GetSessionName()), c.taken ? "Updated" : "") << c.name;
    }
    EXPECT_EQ(Drops(Client(0), DropReason::Malformed), 3u);
    EXPECT_EQ(Client(0).GetMaxNodes(), 12);
    const auto calls = session.ClientResponse(0).OtherCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnSessionUpdate"), 1);
}

TEST_F(SystemMessages, APingOfFourBytesOrMoreIsAnsweredWithItsFirstFour)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> body;
        bool answered;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"3 bytes", {1, 2, 3}, false},
        {"4 bytes", {1, 2, 3, 4}, true},
        {"8 bytes", {1, 2, 3, 4, 5, 6, 7, 8}, true},
    };
    for (const Case& c : cases)
    {
        const size_t before = SentTo(ClientDatagrams(0)).size();
        Host().Arrives(SYSMSG_PING, c.body, ClientDatagrams(0), false);
        const auto sent = SentTo(ClientDatagrams(0));
        ASSERT_EQ(sent.size(), before + (c.answered ? 1 : 0)) << c.name;
        if (c.answered)
        {
            // Bytes past the fourth aren't echoed, so both valid pings get an answer of the same
            // 12 bytes: an 8-byte header and the 4 bytes.
            EXPECT_EQ(sent.back().size, 12) << c.name;
            EXPECT_EQ(std::vector<uint8_t>(sent.back().bytes.end() - 4, sent.back().bytes.end()),
                      (std::vector<uint8_t>{1, 2, 3, 4}))
                << c.name;
        }
    }
    EXPECT_EQ(Drops(Host(), DropReason::Malformed), 2u);
}

TEST_F(SystemMessages, APingAckOfOtherThanFourBytesIsDropped)
{
    for (const std::vector<uint8_t>& body : {std::vector<uint8_t>{}, std::vector<uint8_t>(3, 0),
                                             std::vector<uint8_t>(5, 0)})
        Client(0).Arrives(SYSMSG_PING_ACK, body, HostDatagrams(), false);
    EXPECT_EQ(Drops(Client(0), DropReason::Malformed), 3u);
    int32_t milliseconds = -1;
    // The address whose latency is asked for is set, and there is still none: the dropped answers
    // left no measurement.
    Client(0).SetImmediateAddress(HostDatagrams());
    EXPECT_FALSE(Client(0).GetImmediateLatency(milliseconds));
}

TEST_F(SystemMessages, ASyncRequestIsAnsweredOnlyWhenTheAnswerIsNoLargerThanIt)
{
    // With 255 bytes of data the answer's body is 272 bytes. A request of 271 is therefore one
    // short, and a small request can't draw a larger answer.
    session.HostResponse().SetSyncData(12.5, std::vector<uint8_t>(255, 9), 255);
    struct Case
    {
        const char* name;
        int32_t size;
        bool answered;
    };
    const Case cases[] = {
        {"3 bytes", 3, false},
        {"4 bytes, unpadded", 4, false},
        {"271 bytes", 271, false},
        {"padded to the longest answer", ConnectionImpl::kSyncRequestBody, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> body(static_cast<size_t>(c.size), 0);
        if (c.size >= 4)
            PutU32(body.data(), 0, 7);
        const size_t before = SentTo(ClientDatagrams(0)).size();
        Host().Arrives(SYSMSG_SYNC_REQUEST, body, ClientDatagrams(0), false);
        const auto sent = SentTo(ClientDatagrams(0));
        ASSERT_EQ(sent.size(), before + (c.answered ? 1 : 0)) << c.name;
        if (c.answered)
        {
            EXPECT_EQ(sent.back().size, 8 + 272) << c.name;
        }
    }
    EXPECT_EQ(Drops(Host(), DropReason::Malformed), 3u);
}

TEST_F(SystemMessages, NodeUpdatesToThisNodeItselfSendNothingButForcedStillCopyItsData)
{
    const uint8_t mine[] = {'m', 'i', 'n', 'e'};
    ASSERT_TRUE(Host().SetMyNodeData(mine, sizeof mine));
    // Empties the queue so that the counts below start from 0.
    Host().FlushOutgoing();
    Node other(session.HostNode(), 0, NODE_KIND_SERVER, 1, 0);
    const uint8_t stale[] = {'o', 'l', 'd'};
    other.SetNodeData(stale, sizeof stale);
    // Gives the host's own record data that differs from what SetMyNodeData stored, so a copy of
    // the current data can be seen.
    ASSERT_TRUE(Host().StoreNodeData(session.HostNode(), other, false));
    Host().SendNodeUpdates(session.HostNode(), false);
    EXPECT_EQ(test::NodeData(Host(), session.HostNode()), "old");
    // Without force, naming this node itself did nothing and the record stayed old. With force the
    // current data is copied in, and still nothing is queued because the target is the host
    // itself.
    Host().SendNodeUpdates(session.HostNode(), true);
    EXPECT_EQ(Host().CountOutgoing(), 0);
    EXPECT_EQ(test::NodeData(Host(), session.HostNode()), "mine");
    // To a client, forced, every record goes.
    Host().SendNodeUpdates(session.ClientNode(0), true);
    EXPECT_EQ(Host().CountOutgoing(), 3);
}
