// The receive pass: streams cut into packets, datagrams taken whole, a packet's sender found
// by its address, the read errors that end a connection and those that do not, and the nodes a
// server prunes.
#include "engine/network/WinsockConnection.h"

#include "engine/network/Connection.h"
#include "engine/util/LittleEndian.h"
#include "platform/NetworkError.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace
{

// The bytes of an application packet with a body of size bytes counting up from first.
std::vector<uint8_t> AppPacket(int32_t size, uint8_t first)
{
    // The packet is two 16-bit counts, for header and body, then the 4 header bytes and the body,
    // so it is 8 bytes longer than size.
    Message message;
    message.SetHeader(MSG_CLASS_APPLICATION, 0, true, 1, 0);
    std::vector<uint8_t> body(static_cast<size_t>(size));
    // Bodies begin with different values, so a test can tell from the first byte which packet
    // arrived.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(first + i);
    message.SetBody(body.data(), size);
    WSPacket packet;
    EXPECT_TRUE(PackMessage(message, packet));
    return std::vector<uint8_t>(packet.GetBytes(), packet.GetBytes() + packet.GetSendSize());
}

// One host and one client, joined over loopback. The tests put raw bytes on the client's own
// sockets, or inject datagrams and errors at the host's, then run the host's receive processing by
// hand and look at its queue, counters, connections and nodes. Helpers that read the connection
// table hold its lock while they do so.
class ReceivePath : public testing::Test
{
protected:
    ReceivePath() : session(1, &sockets) {}

    // A fatal failure here keeps the test body from running, so the tests can rely on a joined
    // client and a connection at position 0.
    void SetUp() override { ASSERT_TRUE(session.Ready()); }

    test::WiredWinsock& Host() { return session.HostImpl(); }
    test::WiredWinsock& Client() { return session.ClientImpl(0); }

    // The client's stream to the host and the host's record of it.
    SocketHandle ClientStream()
    {
        Client().LockConnections();
        const SocketHandle stream = Client().GetConnectionAt(0)->tcpSocket;
        Client().UnlockConnections();
        return stream;
    }
    WSConnectionInfo* HostRecord()
    {
        Host().LockConnections();
        // Null once the host has no connection, so the tests follow the result only while the
        // client's record is still in the table.
        WSConnectionInfo* record = Host().GetConnectionCount() > 0 ? Host().GetConnectionAt(0) : nullptr;
        Host().UnlockConnections();
        return record;
    }
    uint32_t HostInBytes()
    {
        Host().LockConnections();
        // A missing connection also reads as 0, so a 0 alone does not prove that the stream is
        // still there.
        const uint32_t count = Host().GetConnectionCount() > 0 ? Host().GetConnectionAt(0)->in.Count() : 0;
        Host().UnlockConnections();
        return count;
    }

    // Runs the host's receive processing until done holds, for at most 5 s.
    bool HostReceivesUntil(const std::function<bool()>& done)
    {
        // Loopback delivery takes a moment, so one pass may find nothing yet. The condition is
        // tested before each pass: if it already holds, no pass is run, and the passes stop at the
        // first one that fulfils it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            Host().ProcessReceive();
        }
        return true;
    }

    // The received application messages' first body bytes, in order, each from the client.
    std::vector<int> Received()
    {
        std::vector<int> firsts;
        uint8_t body[2048];
        // Holds the buffer's room going in and the body's length coming out, so the loop has to
        // restore it before the next call; otherwise a longer body would not fit behind a shorter
        // one.
        int32_t size = sizeof body;
        NODEID sender = NODEID_UNKNOWN;
        while (session.Host()->Receive(body, size, sender) == Connection::kReceived)
        {
            EXPECT_EQ(sender, session.ClientNode(0));
            // An empty body is listed as -1, which no byte value can be.
            firsts.push_back(size > 0 ? body[0] : -1);
            size = sizeof body;
        }
        return firsts;
    }

    // Writes through the system's sockets, past the client's message queue and the faulty layer,
    // so the test alone decides which bytes go out and in which pieces.
    void SendOnStream(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(SystemSocketLayer().Send(ClientStream(), bytes.data(), bytes.size()),
                  static_cast<int64_t>(bytes.size()));
    }

    // Sent from the client's own datagram socket, so that the source address is the one by which
    // the host knows its node.
    void SendDatagram(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(SystemSocketLayer().SendTo(Client().GetUdpSocket(), bytes.data(), bytes.size(), Host().UdpAddress()),
                  static_cast<int64_t>(bytes.size()));
    }

    std::vector<test::ClosedConnection> Closed() { return session.HostResponse().Closed(); }

    // Declared before the session, which holds a pointer to it: members are made in this order and
    // destroyed in reverse, so the layer outlives its user.
    test::FaultySockets sockets;
    test::SocketSession session;
};

} // namespace

TEST_F(ReceivePath, TwoPacketsOfOneSegmentAreBothTakenInOneCallInOrder)
{
    std::vector<uint8_t> both = AppPacket(30, 10);
    const std::vector<uint8_t> second = AppPacket(50, 20);
    both.insert(both.end(), second.begin(), second.end());
    SendOnStream(both);
    // The wait ends after the first pass that queues anything. Both packets must therefore have
    // been cut in that one pass, or the list below would lack the 20.
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().CountReceived() > 0; }));
    EXPECT_EQ(Received(), (std::vector<int>{10, 20}));
    const std::vector<std::string> traffic = session.HostResponse().TrafficLines();
    ASSERT_FALSE(traffic.empty());
    // Searching backwards from position 0 can only match there, so this asks whether the line
    // begins with the text.
    EXPECT_EQ(traffic.back().rfind("<ING > 127.0.0.1:", 0), 0u) << traffic.back();
    // The log gives the body's size, 50, not the packet's 58.
    EXPECT_NE(traffic.back().find(" App Data (50 bytes)"), std::string::npos) << traffic.back();
}

TEST_F(ReceivePath, APacketSplitAtEveryByteIsTakenAfterItsLastByte)
{
    const std::vector<uint8_t> packet = AppPacket(17, 40);
    // The packet is 25 bytes. After each of the first 24 the test waits until the host has stored
    // it, so the next byte cannot arrive together with it and every possible split is met,
    // including those inside the counts and the header.
    for (size_t i = 0; i < packet.size(); ++i)
    {
        SendOnStream({packet[i]});
        // The last byte is left out: it completes the packet, which empties the buffer, so a count
        // of 25 would never be seen.
        if (i + 1 < packet.size())
        {
            ASSERT_TRUE(HostReceivesUntil([&] { return HostInBytes() == i + 1; })) << i;
            EXPECT_EQ(Host().CountReceived(), 0) << i;
        }
    }
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().CountReceived() == 1; }));
    EXPECT_EQ(HostInBytes(), 0u);
    EXPECT_EQ(Received(), std::vector<int>{40});
}

TEST_F(ReceivePath, BytesThatCameEarlierAreCutWithNothingNewOnTheSocket)
{
    const std::vector<uint8_t> packet = AppPacket(9, 70);
    Host().LockConnections();
    // Puts a whole packet of 17 bytes straight into the stream's buffer, so the socket itself has
    // nothing to report.
    ASSERT_TRUE(Host().GetConnectionAt(0)->in.Store(packet.data(), static_cast<uint32_t>(packet.size())));
    Host().UnlockConnections();
    EXPECT_TRUE(Host().ProcessReceive());
    EXPECT_EQ(Received(), std::vector<int>{70});
    // The packet is gone from the buffer and nothing new came, so this pass reports no work.
    EXPECT_FALSE(Host().ProcessReceive());
}

TEST_F(ReceivePath, ADatagramOfAnySizeAPacketMayHaveIsTakenAndALargerOneIsLostAndCounted)
{
    // A datagram of 1,200 bytes with the buffer as made.
    SendDatagram(AppPacket(1192, 1));
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().CountReceived() == 1; }));
    uint8_t body[2048];
    int32_t size = sizeof body;
    NODEID sender = NODEID_UNKNOWN;
    ASSERT_EQ(session.Host()->Receive(body, size, sender), Connection::kReceived);
    EXPECT_EQ(size, 1192);
    EXPECT_EQ(sender, session.ClientNode(0));

    // Longer than any packet: lost, and the one behind it is read.
    SendDatagram(std::vector<uint8_t>(1600, 0x33));
    SendDatagram(AppPacket(100, 5));
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().CountReceived() == 1; }));
    EXPECT_EQ(Received(), std::vector<int>{5});
    const DropCounters drops = Host().GetDropCounters();
    EXPECT_EQ(drops.Get(DropReason::Oversized), 1u);
    EXPECT_EQ(drops.Total(), 1u);
    // The largest packet taken in, 1,540 bytes (more than this transport sends), still arrives.
    std::vector<uint8_t> largest = AppPacket(1528, 9);
    // The 1,536 bytes made above announce a body of 1,528. Raising the body count to 1,532 and
    // adding 4 zero bytes gives 4 + 4 + 1,532 = 1,540, a packet whose count still matches its
    // length.
    PutU16(largest.data(), 2, 1532);
    largest.resize(1540, 0);
    SendDatagram(largest);
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().CountReceived() == 1; }));
    // Still only the 1,600-byte datagram: the largest packet added nothing to the counters.
    EXPECT_EQ(Host().GetDropCounters().Total(), 1u);
}

TEST_F(ReceivePath, APacketFromAnAddressWithoutANodeIsDroppedAndCounted)
{
    const std::vector<uint8_t> packet = AppPacket(20, 1);
    // No node has port 9999, so the packet is well formed and fails only on its sender. The pass
    // still returns true, although nothing reaches the queue.
    sockets.Inject(Host().GetUdpSocket(), WSAddress(127, 0, 0, 1, 9999), packet.data(),
                   static_cast<int32_t>(packet.size()));
    EXPECT_TRUE(Host().ProcessReceive());
    EXPECT_EQ(Host().CountReceived(), 0);
    EXPECT_EQ(Host().GetDropCounters().Get(DropReason::UnknownSender), 1u);
    // A packet that is no packet counts as malformed.
    const uint8_t broken[8] = {5, 0, 0, 0, 1, 2, 3, 4};
    sockets.Inject(Host().GetUdpSocket(), Client().UdpAddress(), broken, sizeof broken);
    Host().ProcessReceive();
    EXPECT_EQ(Host().GetDropCounters().Get(DropReason::Malformed), 1u);
}

TEST_F(ReceivePath, AClosedStreamIsDroppedGracefullyAfterWhatItSentBeforeIsTaken)
{
    std::vector<uint8_t> both = AppPacket(10, 1);
    const std::vector<uint8_t> second = AppPacket(10, 2);
    both.insert(both.end(), second.begin(), second.end());
    SendOnStream(both);
    Client().LockConnections();
    // Only the client knows the reason "leaving"; the host sees the stream end and records its
    // own.
    Client().DropConnection(Client().GetConnectionAt(0), "leaving");
    Client().UnlockConnections();
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().GetConnectionCount() == 0; }));
    // Messages already taken stay readable, with their sender, after the connection and its node
    // are gone.
    EXPECT_EQ(Received(), (std::vector<int>{1, 2}));
    ASSERT_EQ(Closed().size(), 1u);
    EXPECT_EQ(Closed()[0].reason, "Closed Gracefully");
    EXPECT_EQ(Closed()[0].address, "127.0.0.1");
    // The client's node went with its connection.
    EXPECT_EQ(Host().GetNodeCount(), 1);
}

TEST_F(ReceivePath, AResetEndsTheStreamButNotTheDatagramSocket)
{
    // On the datagram socket a reset is another host's port-unreachable: nothing is dropped.
    sockets.FailNext(test::SocketCall::ReceiveFrom, platform::NET_CONNECTION_RESET, Host().GetUdpSocket());
    SendDatagram(AppPacket(10, 3));
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().CountReceived() == 1; }));
    EXPECT_EQ(Host().GetConnectionCount(), 1);
    EXPECT_TRUE(Closed().empty());

    // Now the same error on the host's end of the stream. The handle is looked up first, while the
    // record still exists.
    sockets.FailNext(test::SocketCall::Receive, platform::NET_CONNECTION_RESET, HostRecord()->tcpSocket);
    SendOnStream(AppPacket(10, 4));
    ASSERT_TRUE(HostReceivesUntil([&] { return Host().GetConnectionCount() == 0; }));
    ASSERT_EQ(Closed().size(), 1u);
    EXPECT_EQ(Closed()[0].reason, "TCP connection reset");
}

TEST_F(ReceivePath, AStreamAnnouncingABadPacketIsDroppedAtOnce)
{
    struct Case
    {
        const char* what;
        uint16_t headerCount;
        uint16_t bodyCount;
        DropReason counted;
    };
    // The first case breaks the fixed header size. The second announces 4 + 4 + 1,533 = 1,541
    // bytes, one more than the largest packet taken in.
    const Case cases[] = {
        {"a header count of 5", 5, 10, DropReason::Malformed},
        {"1,541 bytes announced", 4, 1533, DropReason::Oversized},
    };
    for (const Case& c : cases)
    {
        // Each case ends its connection, so each gets a session of its own. The layer comes first
        // because the session uses it until it is destroyed.
        test::FaultySockets layer;
        test::SocketSession fresh(1, &layer);
        ASSERT_TRUE(fresh.Ready()) << c.what;
        test::WiredWinsock& host = fresh.HostImpl();
        uint8_t prefix[4];
        PutU16(prefix, 0, c.headerCount);
        PutU16(prefix, 2, c.bodyCount);
        fresh.ClientImpl(0).LockConnections();
        // Only the four count bytes are sent. The host has to decide from them, without waiting
        // for a packet that would never be complete.
        SystemSocketLayer().Send(fresh.ClientImpl(0).GetConnectionAt(0)->tcpSocket, prefix, sizeof prefix);
        fresh.ClientImpl(0).UnlockConnections();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The fixture's helper works on the fixture's own session, so the passes and the time
        // limit are repeated here.
        while (host.GetConnectionCount() > 0 && std::chrono::steady_clock::now() < giveUp)
            host.ProcessReceive();
        EXPECT_EQ(host.GetConnectionCount(), 0) << c.what;
        EXPECT_EQ(host.GetDropCounters().Get(c.counted), 1u) << c.what;
        ASSERT_EQ(fresh.HostResponse().Closed().size(), 1u) << c.what;
        // Both cases close with the same reason; only the counters tell them apart.
        EXPECT_EQ(fresh.HostResponse().Closed()[0].reason, "Malformed stream") << c.what;
    }
}

// Peers on one host (loopback) number their datagram and stream ports apart: the first peer's
// datagram port may have the number of the last one's stream port. When that stream ends (its
// peer's machine killed, or reset), the last peer goes; the first keeps its connection and its
// node, and so its car, and the third is left alone too.
TEST(ReceivePathOfThree, AStreamThatEndsDropsItsOwnPeerNotOneWhoseDatagramPortHasItsNumber)
{
    struct Case
    {
        const char* what;
        bool reset;
        const char* reason;
    };
    for (const Case& c :
         {Case{"closed", false, "Closed Gracefully"}, Case{"reset", true, "TCP connection reset"}})
    {
        test::FaultySockets layer;
        test::SocketSession three(3, &layer);
        ASSERT_TRUE(three.Ready()) << c.what;
        test::WiredWinsock& host = three.HostImpl();
        // Taken while the third client is still connected, since the checks need its address after
        // the stream is gone.
        const WSAddress lastStream = three.ClientImpl(2).StreamEnd();
        // Makes the clash on purpose instead of hoping for such port numbers: the first peer's
        // datagram address becomes the third peer's stream address. A lookup for the ended stream
        // that also compared datagram addresses could then find the first peer.
        ASSERT_TRUE(host.SetPeerUdpAddress(three.ClientImpl(0).StreamEnd(), lastStream)) << c.what;
        test::WiredWinsock& last = three.ClientImpl(2);
        if (c.reset)
        {
            layer.FailNext(test::SocketCall::Receive, platform::NET_CONNECTION_RESET,
                           host.FindConnection(lastStream)->tcpSocket);
            last.LockConnections();
            const std::vector<uint8_t> packet = AppPacket(10, 1);
            // Makes the host's end readable, so that the host has a reason to make the read that
            // is set to fail.
            SystemSocketLayer().Send(last.GetConnectionAt(0)->tcpSocket, packet.data(), packet.size());
            last.UnlockConnections();
        }
        else
        {
            last.LockConnections();
            last.DropConnection(last.GetConnectionAt(0), "killed");
            last.UnlockConnections();
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (three.HostResponse().Closed().empty() && std::chrono::steady_clock::now() < giveUp)
            host.ProcessReceive();
        ASSERT_EQ(three.HostResponse().Closed().size(), 1u) << c.what;
        EXPECT_EQ(three.HostResponse().Closed()[0].reason, c.reason) << c.what;
        EXPECT_EQ(host.FindConnection(lastStream), nullptr) << c.what;
        EXPECT_EQ(host.FindNodeByID(three.ClientNode(2)), nullptr) << c.what;
        for (int32_t kept = 0; kept < 2; ++kept)
        {
            EXPECT_NE(host.FindConnection(three.ClientImpl(kept).StreamEnd()), nullptr)
                << c.what << " " << kept;
            EXPECT_NE(host.FindNodeByID(three.ClientNode(kept)), nullptr) << c.what << " " << kept;
        }
        // Four nodes before, the host's and three clients'; only the third client's is gone.
        EXPECT_EQ(host.GetNodeCount(), 3) << c.what;
    }
}

TEST_F(ReceivePath, AServerPrunesTheNodesNoConnectionReachesButNotItsOwnOrAddedOnes)
{
    NODEID added = NODEID_UNKNOWN;
    ASSERT_EQ(session.Host()->AddLocalNode(added), 0);
    // The host's own node, the client's and the added one.
    ASSERT_EQ(Host().GetNodeCount(), 3);
    // A client never prunes.
    Client().LockConnections();
    // Clears the link the same way as on the host below, so the two sides differ only in their
    // role.
    Client().GetConnectionAt(0)->node = nullptr;
    Client().UnlockConnections();
    Client().PruneNodes();
    EXPECT_EQ(Client().GetNodeCount(), 2);

    // With the client's link in place there is nothing to remove. The added node has no connection
    // either and still stays.
    Host().PruneNodes();
    EXPECT_EQ(Host().GetNodeCount(), 3);
    // As a failed stream send leaves it: the connection no longer points to its node.
    HostRecord()->node = nullptr;
    Host().PruneNodes();
    EXPECT_EQ(Host().GetNodeCount(), 2);
    EXPECT_EQ(Host().FindNodeByID(session.ClientNode(0)), nullptr);
    EXPECT_NE(Host().FindNodeByID(session.HostNode()), nullptr);
    EXPECT_NE(Host().FindNodeByID(added), nullptr);
    // The removal marked the connection: the maintenance drops it.
    EXPECT_TRUE(HostRecord()->drop);
}
