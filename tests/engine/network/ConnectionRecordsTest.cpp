// The connection records: adding with duplicates replaced, dropping with its notices, and the
// maintenance's time-outs and keep-alive pings on a clock the test steps.
#include "engine/network/WinsockConnection.h"

#include "engine/network/SendList.h"
#include "support/FaultySockets.h"
#include "support/RecordingResponse.h"
#include "support/SocketSession.h"
#include "support/SteppedCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ConnectionRecords : public testing::Test
{
protected:
    ConnectionRecords() : impl(test::SocketDescription(response, &sockets, &counter)) { EXPECT_EQ(impl.StartUp(), 0); }

    // A record of a stream from tcp (its socket a fresh one, never connected), added.
    WSConnectionInfo* Add(const WSAddress& tcp, const WSAddress& udp = WSAddress())
    {
        WSConnectionInfo* record = impl.AcquireConnectionInfo();
        record->tcpSocket = sockets.Open(true);
        record->tcpAddress = tcp;
        record->udpAddress = udp;
        EXPECT_TRUE(impl.AddConnection(record));
        return record;
    }

    size_t Lines(const std::string& prefix) { return response.LinesStartingWith(prefix).size(); }

    test::RecordingResponse response;
    test::FaultySockets sockets;
    test::SteppedCounter counter;
    test::WiredWinsock impl;
};

} // namespace

// A record carries 130 KiB of buffers: a started connection, as a machine that plays alone
// keeps it, holds none until a peer's stream needs one.
TEST_F(ConnectionRecords, NoRecordIsMadeBeforeAPeersStreamNeedsOne)
{
    EXPECT_EQ(impl.ConnectionRecordsMade(), 0);
    Add(WSAddress(127, 0, 0, 1, 40004));
    EXPECT_EQ(impl.ConnectionRecordsMade(), 2);
}

TEST_F(ConnectionRecords, ANewConnectionFromTheSameAddressReplacesTheOldOneAndItsNode)
{
    const WSAddress peer(10, 0, 0, 7, 40000);
    WSConnectionInfo* older = Add(peer);
    const NODEID node = impl.AdmitByHand(peer);
    ASSERT_EQ(impl.GetNodeCount(), 1);
    ASSERT_EQ(older->node, impl.FindNodeByID(node));

    WSConnectionInfo* newer = Add(peer);
    EXPECT_EQ(impl.GetConnectionCount(), 1);
    EXPECT_EQ(impl.GetConnectionAt(0), newer);
    EXPECT_EQ(Lines("Found duplicate of connection being added!  Dropping -> (10.0.0.7:40000)"), 1u);
    const std::vector<test::ClosedConnection> closed = response.Closed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].address, "10.0.0.7");
    EXPECT_EQ(closed[0].reason, "Duplicate connection");
    EXPECT_EQ(impl.GetNodeCount(), 0);
    EXPECT_EQ(Lines("Removed node (" + std::to_string(node) + ") successfully"), 1u);
    EXPECT_EQ(newer->node, nullptr);
}

// Peers on one host (loopback) number their datagram and stream ports apart: one peer's
// datagram port may be another's stream port. The second peer's stream must neither replace the
// first peer's connection nor be taken for it when its node is linked and its packets come.
TEST_F(ConnectionRecords, AStreamFromAnotherPeersDatagramPortIsItsOwnPeersOnly)
{
    const WSAddress firstStream(127, 0, 0, 1, 27393);
    const WSAddress shared(127, 0, 0, 1, 27394);
    WSConnectionInfo* first = Add(firstStream, shared);
    const NODEID firstNode = impl.AdmitByHand(firstStream);

    WSConnectionInfo* second = Add(shared);
    EXPECT_EQ(impl.GetConnectionCount(), 2);
    EXPECT_TRUE(response.Closed().empty());
    const NODEID secondNode = impl.AdmitByHand(shared);
    ASSERT_EQ(impl.GetNodeCount(), 2);
    EXPECT_EQ(first->node, impl.FindNodeByID(firstNode));
    EXPECT_EQ(second->node, impl.FindNodeByID(secondNode));

    // A stream packet is its stream's peer's; a datagram from that port is the first peer's.
    struct Case
    {
        bool stream;
        NODEID sender;
    };
    for (const Case& c : {Case{true, secondNode}, Case{false, firstNode}})
    {
        Message* message = impl.CheckOutMessage();
        ASSERT_NE(message, nullptr);
        message->SetHeader(MSG_CLASS_APPLICATION, 1, c.stream, 0, 0);
        impl.Deliver(message, shared, c.stream, 4);
        uint8_t body[8];
        int32_t size = 0;
        NODEID sender = NODEID_UNKNOWN;
        int32_t result = 0;
        ASSERT_TRUE(impl.TakeReceivedBody(body, sizeof body, size, sender, result)) << c.stream;
        EXPECT_EQ(sender, c.sender) << c.stream;
    }
}

TEST_F(ConnectionRecords, ASilentPeerIsPingedAfterHalfTheTimeOutAndDroppedAfterAll)
{
    const WSAddress udp(127, 0, 0, 1, 27393);
    WSConnectionInfo* record = Add(WSAddress(127, 0, 0, 1, 40000), udp);
    ASSERT_EQ(record->lastActivity, 0.0f);

    // 45.5 s of silence, the last ping 20 s ago: one ping to the datagram address.
    counter.AdvanceSeconds(45.5);
    record->lastPing = 25.5f;
    impl.MaintainConnections(1.0f);
    ASSERT_EQ(impl.CountOutgoing(), 1);
    EXPECT_EQ(Lines("Queued ping to 127.0.0.1:27393"), 1u);
    EXPECT_FLOAT_EQ(record->lastPing, 45.5f);
    Message* ping = nullptr;
    ASSERT_TRUE(impl.TakeNextOutgoing(ping));
    EXPECT_EQ(ping->GetType(), SYSMSG_PING);
    EXPECT_EQ(ping->GetMessageClass(), MSG_CLASS_SYSTEM);
    EXPECT_FALSE(ping->IsGuaranteed());
    EXPECT_EQ(ping->GetBodySize(), 4);
    ASSERT_EQ(ping->GetSendList()->AddressCount(), 1);
    EXPECT_TRUE(ping->GetSendList()->AddressAt(0)->SameEndpoint(udp));
    impl.CheckInMessage(ping);

    // Pinged just now: the next maintenance pings no one.
    impl.MaintainConnections(1.0f);
    EXPECT_EQ(impl.CountOutgoing(), 0);
    // Silent past the time-out: dropped, the three times its reason.
    counter.AdvanceSeconds(45.0);
    impl.MaintainConnections(1.0f);
    EXPECT_EQ(impl.GetConnectionCount(), 0);
    const std::vector<test::ClosedConnection> closed = response.Closed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].reason, "Maint Drop - conET=( 90.5000) lastActivity=(  0.0000) dt=( 90.5000)");
}

TEST_F(ConnectionRecords, TheMaintenanceRunsAtMostEveryTwentiethOfASecondAndDropsFlaggedRecords)
{
    WSConnectionInfo* flagged = Add(WSAddress(127, 0, 0, 1, 40001));
    Add(WSAddress(127, 0, 0, 1, 40002));
    impl.MaintainConnections(0.01f);
    flagged->drop = true;
    // 0.02 s are left on the timer.
    impl.MaintainConnections(0.03f);
    EXPECT_EQ(impl.GetConnectionCount(), 2);
    impl.MaintainConnections(0.03f);
    EXPECT_EQ(impl.GetConnectionCount(), 1);
    ASSERT_EQ(response.Closed().size(), 1u);
    EXPECT_EQ(response.Closed()[0].reason, "Drop Flag Set");
}

TEST_F(ConnectionRecords, DroppingARecordWithoutANodeWritesNoNodeLine)
{
    WSConnectionInfo* record = Add(WSAddress(127, 0, 0, 1, 40003));
    EXPECT_EQ(impl.ConnectionRecordsMade(), 2);
    EXPECT_FALSE(impl.DropConnection(record, nullptr));
    EXPECT_EQ(impl.GetConnectionCount(), 0);
    ASSERT_EQ(response.Closed().size(), 1u);
    EXPECT_EQ(response.Closed()[0].reason, "Unknown Reason");
    EXPECT_EQ(Lines("Removed node"), 0u);
    EXPECT_EQ(Lines("COULD NOT REMOVE"), 0u);
    // The record went back to its pool, reset; a second drop only says it is not there.
    EXPECT_EQ(record->tcpSocket, kInvalidSocket);
    EXPECT_FALSE(impl.DropConnection(record, "again"));
    EXPECT_EQ(Lines("ERROR DROPPING CONNECTION! DOES NOT EXIST IN CONNECTION LIST"), 1u);
    EXPECT_EQ(response.Closed().size(), 1u);
    EXPECT_FALSE(impl.DropConnectionByAddress(WSAddress(1, 2, 3, 4, 5), "none", false));
    EXPECT_EQ(Lines("*****>> ERROR - could not drop connection addressed (1.2.3.4) - no associated conInfo"), 1u);
}

TEST_F(ConnectionRecords, AFullListClosesTheNewConnection)
{
    for (int32_t i = 0; i < WinsockConnection::kMostConnections; ++i)
        Add(WSAddress(127, 0, 1, 1, static_cast<uint16_t>(1000 + i)));
    WSConnectionInfo* record = impl.AcquireConnectionInfo();
    record->tcpSocket = sockets.Open(true);
    record->tcpAddress = WSAddress(127, 0, 2, 2, 2000);
    EXPECT_FALSE(impl.AddConnection(record));
    EXPECT_EQ(impl.GetConnectionCount(), WinsockConnection::kMostConnections);
    EXPECT_EQ(record->tcpSocket, kInvalidSocket);
    EXPECT_EQ(Lines("Refused the connection of 127.0.2.2:2000"), 1u);
}
