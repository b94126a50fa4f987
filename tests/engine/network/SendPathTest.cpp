// The send pass: guaranteed messages over the chosen streams with their out-buffers, datagrams
// to addresses with their retries, to nodes and, with no session, to the broadcast address.
#include "engine/network/WinsockConnection.h"

#include "engine/network/Connection.h"
#include "engine/network/SendList.h"
#include "platform/NetworkError.h"
#include "support/FaultySockets.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{

class SendPath : public testing::Test
{
protected:
    SendPath() : session(2, &sockets) {}

    // A fatal failure in SetUp keeps the test body from running, so the tests can take a connected
    // session of two clients for granted.
    void SetUp() override { ASSERT_TRUE(session.Ready()); }

    test::WiredWinsock& Host() { return session.HostImpl(); }

    // The host's record of client i's connection.
    WSConnectionInfo* RecordOf(int32_t client)
    {
        // A blank node that the lookup fills in; the record pointer it carries leads to the host's
        // live connection record, so a test sees the out-buffer and the drop mark change there as
        // passes run.
        WSNode node(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
        Host().GetNodeByID(session.ClientNode(client), &node);
        return node.mpAddress;
    }

    // A message of the host's with a body of size bytes and an empty send list.
    Message* Make(bool guaranteed, int32_t size)
    {
        // The message comes out of the host's pool and goes back through the send pass, not
        // through the test. Tests that compare FreeMessages with MessagesMade check that it did
        // return.
        Message* message = Host().CheckOutMessage();
        // On a stream the packet is eight bytes longer than the body: a body of 40 bytes travels
        // as 48, and one of 20 as 28.
        message->SetHeader(MSG_CLASS_APPLICATION, 0, guaranteed, 1, 0);
        std::vector<uint8_t> body(static_cast<size_t>(size));
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<uint8_t>(i);
        message->SetBody(body.data(), size);
        return message;
    }

    // The datagrams the host sent to address.
    int32_t DatagramsTo(const WSAddress& to)
    {
        // The record covers the whole test, so counts add up over several messages and passes.
        const std::vector<test::RecordedDatagram> datagrams = sockets.Datagrams();
        return static_cast<int32_t>(std::count_if(datagrams.begin(), datagrams.end(),
                                                  [&](const test::RecordedDatagram& d) { return d.to.SameEndpoint(to); }));
    }

    // Reads what waits on a client's stream into its in-buffer, for at most a second, until
    // bytes arrive; the count that arrived.
    uint32_t StreamBytesAt(int32_t client)
    {
        test::WiredWinsock& impl = session.ClientImpl(client);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        uint32_t count = 0;
        // Ends at the first read that brings bytes and returns that read's count, not a sum. A
        // read of zero or a failed one counts as nothing and is tried again until the second is
        // over.
        while (count == 0 && std::chrono::steady_clock::now() < giveUp)
        {
            // Locked for one try at a time, so the connections are free again between tries.
            impl.LockConnections();
            WSConnectionInfo* record = impl.GetConnectionAt(0);
            uint8_t bytes[2048];
            const int64_t read = sockets.Receive(record->tcpSocket, bytes, sizeof bytes);
            count = read > 0 ? static_cast<uint32_t>(read) : 0;
            impl.UnlockConnections();
        }
        return count;
    }

    // Must stay declared before session, which receives its address: members are built in this
    // order and destroyed in reverse, so the sockets outlive the session that uses them.
    test::FaultySockets sockets;
    test::SocketSession session;
};

} // namespace

TEST_F(SendPath, AGuaranteedMessageToAllReachesEveryConnectionWithANodeAndNoOther)
{
    // A third stream, connected without becoming a node.
    test::RecordingResponse response;
    test::WiredWinsock stranger(test::SocketDescription(response, &sockets));
    ASSERT_EQ(stranger.StartUp(), 0);
    ASSERT_NE(stranger.ConnectByHand(Host()), nullptr);
    // The host takes up the new stream while it processes what it receives, and that may need more
    // than one pass. The limit of 100 keeps a failed connection from hanging the test.
    for (int i = 0; i < 100 && Host().GetConnectionCount() < 3; ++i)
        Host().ProcessReceive();
    ASSERT_EQ(Host().GetConnectionCount(), 3);

    Message* message = Make(true, 40);
    // The list names no node, so the flag alone has to pick the connections: two of the three have
    // a node behind them.
    message->GetSendList()->SetToAll(true);
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    EXPECT_TRUE(Host().ProcessSend());
    const std::vector<std::string> traffic = session.HostResponse().TrafficLines();
    // One line for each client's stream; 48 is the body of 40 plus 8 bytes of header.
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "<OUTG> 127.0.0.1 App Data (48 bytes)"), 2);
    EXPECT_EQ(StreamBytesAt(0), 48u);
    EXPECT_EQ(StreamBytesAt(1), 48u);
    stranger.LockConnections();
    uint8_t byte = 0;
    // A result of -1 with the would-block error means an open stream with nothing in it, whereas a
    // closed one would read as 0. The error is asked for at once, before another socket call can
    // replace it.
    EXPECT_EQ(sockets.Receive(stranger.GetConnectionAt(0)->tcpSocket, &byte, 1), -1);
    EXPECT_EQ(platform::LastNetworkError(), platform::NET_WOULD_BLOCK);
    stranger.UnlockConnections();
    EXPECT_EQ(Host().FreeMessages(), Host().MessagesMade());
}

TEST_F(SendPath, WaitingStreamBytesLeaveFirstAndNewPacketsQueueBehindThem)
{
    WSConnectionInfo* record = RecordOf(0);
    ASSERT_NE(record, nullptr);
    std::vector<uint8_t> waiting(300);
    for (size_t i = 0; i < waiting.size(); ++i)
        waiting[i] = static_cast<uint8_t>(200 - i);
    ASSERT_TRUE(record->out.Store(waiting.data(), 300));
    // The socket takes at most 256 bytes, fewer than the 300 that wait, so the pass has to stop
    // inside the old bytes.
    sockets.LimitSends(record->tcpSocket, 256);

    Message* message = Make(true, 20);
    message->GetSendList()->AddNode(session.ClientNode(0));
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    Host().ProcessSend();
    // 256 went; the other 44 wait, and the 28-byte packet behind them.
    ASSERT_EQ(record->out.Count(), 44u + 28u);
    std::vector<uint8_t> queued(72);
    ASSERT_TRUE(record->out.Look(queued.data(), 72));
    EXPECT_TRUE(std::equal(waiting.begin() + 256, waiting.end(), queued.begin()));
    // The old bytes left over fill places 0 to 43 (300 - 256 = 44), so the new packet starts at
    // place 44.
    EXPECT_EQ(queued[44], 4); // the packet's header count
    // A socket that takes only part of the bytes is no failure as long as the rest fits into the
    // out-buffer.
    EXPECT_FALSE(record->drop);

    // Once the socket takes bytes again, the next pass sends all, in order.
    sockets.LimitSends(record->tcpSocket, -1);
    Host().ProcessSend();
    EXPECT_EQ(record->out.Count(), 0u);
}

TEST_F(SendPath, AFullOutBufferMarksTheConnectionForDropping)
{
    WSConnectionInfo* record = RecordOf(1);
    ASSERT_NE(record, nullptr);
    std::vector<uint8_t> waiting(131000, 0x55);
    ASSERT_TRUE(record->out.Store(waiting.data(), 131000));
    // With nothing accepted by the socket, the pass cannot make room in the buffer before it adds
    // the new packet.
    sockets.LimitSends(record->tcpSocket, 0);

    // A packet of the largest size cannot join them.
    Message* message = Make(true, 1528);
    message->GetSendList()->AddNode(session.ClientNode(1));
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    Host().ProcessSend();
    EXPECT_EQ(session.HostResponse().LinesStartingWith("Out of outgoing buffer room for 127.0.0.1:").size(), 1u);
    EXPECT_EQ(session.HostResponse().LinesStartingWith("<OUTG> *** SEND FAILURE ***  127.0.0.1 App Data").size(), 1u);
    // The send pass only marks the record and parts it from its node; the connection itself still
    // exists until the maintenance runs. The waiting bytes stay as they were, with no piece of the
    // refused packet behind them.
    EXPECT_TRUE(record->drop);
    EXPECT_EQ(record->node, nullptr);
    EXPECT_EQ(record->out.Count(), 131000u);
    // A guaranteed message is never retried.
    EXPECT_EQ(Host().CountDelayed(), 0);
    // The maintenance drops the connection.
    Host().MaintainConnections(1.0f);
    EXPECT_EQ(Host().GetConnectionCount(), 1);
}

TEST_F(SendPath, AFailingDatagramGoesOutOnSixPasses750MsApartThenFails)
{
    const WSAddress unreachable(127, 0, 0, 1, 9);
    sockets.FailSendsTo(unreachable, platform::NET_NETWORK_UNREACHABLE);
    Message* message = Make(false, 12);
    message->GetSendList()->AddAddress(unreachable);
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    for (int pass = 1; pass <= 6; ++pass)
    {
        Host().ProcessSend();
        // Each pass makes one attempt: a message that failed is set aside and not tried again
        // within the same pass.
        EXPECT_EQ(sockets.CountCalls(test::SocketCall::SendTo), pass);
        if (pass < 6)
        {
            ASSERT_EQ(Host().CountDelayed(), 1) << pass;
            // After 0.7 seconds the message still waits; the further 0.05 brings the total to 0.75
            // and moves it back to the outgoing queue. Six passes therefore have five such waits
            // between them.
            Host().ReleaseDelayed(0.7f);
            EXPECT_EQ(Host().CountOutgoing(), 0) << pass;
            Host().ReleaseDelayed(0.05f);
            EXPECT_EQ(Host().CountOutgoing(), 1) << pass;
        }
    }
    EXPECT_EQ(Host().CountDelayed() + Host().CountOutgoing(), 0);
    const std::vector<test::SendFailureCall> failures = session.HostResponse().SendFailures();
    // The application hears of the failure once, after the last pass, while the log line further
    // down appears for each of the six attempts.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].type, 0u);
    // The size reported is that of the body, without the header.
    EXPECT_EQ(failures[0].size, 12);
    EXPECT_EQ(session.HostResponse()
                  .LinesStartingWith("Failure to send UDP data to 127 0 0 1:9 \"A socket operation was attempted to "
                                     "an unreachable network.\"")
                  .size(),
              6u);
    EXPECT_EQ(Host().FreeMessages(), Host().MessagesMade());
}

TEST_F(SendPath, EveryReachableAddressIsServedInOnePassAndOnlyTheOthersAreTriedAgain)
{
    const WSAddress first = session.ClientImpl(0).UdpAddress();
    const WSAddress second = session.ClientImpl(1).UdpAddress();
    const WSAddress failing(127, 0, 0, 1, 9);
    sockets.FailSendsTo(failing, platform::NET_HOST_UNREACHABLE);

    Message* both = Make(false, 8);
    both->GetSendList()->AddAddress(first);
    both->GetSendList()->AddAddress(second);
    ASSERT_EQ(Host().QueueOutgoing(both), 0);
    EXPECT_TRUE(Host().ProcessSend());
    EXPECT_EQ(DatagramsTo(first), 1);
    EXPECT_EQ(DatagramsTo(second), 1);
    // With both addresses served nothing is left to retry, so the message goes straight back to
    // the pool.
    EXPECT_EQ(Host().CountDelayed(), 0);
    EXPECT_EQ(Host().FreeMessages(), Host().MessagesMade());

    // The first address is served and leaves; the failing one and every one after it stay.
    Message* mixed = Make(false, 8);
    mixed->GetSendList()->AddAddress(first);
    mixed->GetSendList()->AddAddress(failing);
    // The order matters: one address before the failing one and one after it show which of them
    // are kept for the retry.
    mixed->GetSendList()->AddAddress(second);
    ASSERT_EQ(Host().QueueOutgoing(mixed), 0);
    Host().ProcessSend();
    ASSERT_EQ(Host().CountDelayed(), 1);
    Host().ReleaseDelayed(0.75f);
    Host().ProcessSend();
    EXPECT_EQ(DatagramsTo(first), 2);
    // One from the first message, one from the first pass of the mixed one and one from its retry
    // make 3. The address before the failing one was taken off the list and stays at 2.
    EXPECT_EQ(DatagramsTo(second), 3);
}

TEST_F(SendPath, DatagramsToNodesReachEachNamedNodeOnce)
{
    Message* message = Make(false, 8);
    message->GetSendList()->AddNode(session.ClientNode(1));
    // This node's own identity is never sent to.
    message->GetSendList()->AddNode(session.HostNode());
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    Host().ProcessSend();
    EXPECT_EQ(DatagramsTo(session.ClientImpl(0).UdpAddress()), 0);
    EXPECT_EQ(DatagramsTo(session.ClientImpl(1).UdpAddress()), 1);
    EXPECT_EQ(Host().CountDelayed(), 0);

    Message* toAll = Make(false, 8);
    toAll->GetSendList()->SetToAll(true);
    ASSERT_EQ(Host().QueueOutgoing(toAll), 0);
    Host().ProcessSend();
    EXPECT_EQ(DatagramsTo(session.ClientImpl(0).UdpAddress()), 1);
    EXPECT_EQ(DatagramsTo(session.ClientImpl(1).UdpAddress()), 2);
    // One call for the first message and two for the second: to-all leaves out the host itself as
    // well.
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::SendTo), 3);
}

TEST_F(SendPath, WithoutASessionADatagramToAllGoesToTheBroadcastAddress)
{
    // Only the status changes; the session was set up as in the other tests. It is the status that
    // turns to-all from the known nodes to the broadcast address.
    Host().SetConnectionStatus(CON_STATUS_NONE);
    Message* message = Make(false, 8);
    message->GetSendList()->SetToAll(true);
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    Host().ProcessSend();
    // The tests' broadcast address is 127.0.0.1, at the hosting range's first port.
    EXPECT_EQ(DatagramsTo(WSAddress(127, 0, 0, 1, 48942)), 1);
    // The broadcast is the single call, so the clients get no datagram of their own beside it.
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::SendTo), 1);
}

TEST_F(SendPath, AResetFromADatagramDropsTheConnectionOfThatAddress)
{
    const WSAddress client = session.ClientImpl(0).UdpAddress();
    // Unlike the unreachable errors above, a reset leads to no retry: it ends the peer's
    // connection.
    sockets.FailSendsTo(client, platform::NET_CONNECTION_RESET);
    Message* message = Make(false, 8);
    message->GetSendList()->AddNode(session.ClientNode(0));
    ASSERT_EQ(Host().QueueOutgoing(message), 0);
    Host().ProcessSend();
    // The connection is gone as soon as the send pass returns; unlike with a full out-buffer, no
    // maintenance has to run first.
    EXPECT_EQ(Host().GetConnectionCount(), 1);
    const std::vector<test::ClosedConnection> closed = session.HostResponse().Closed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].reason, "WSAECONNRESET");
    // The node went with its connection.
    EXPECT_EQ(Host().FindNodeByID(session.ClientNode(0)), nullptr);
    // The host and the other client remain of the three nodes.
    EXPECT_EQ(Host().GetNodeCount(), 2);
}
