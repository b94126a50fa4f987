// The sockets' node table: lookups, copies out, updates from packed node records, and the link
// between a node and the connection that reaches it.
#include "engine/network/WinsockConnection.h"

#include "support/BoxProbe.h"
#include "support/FaultySockets.h"
#include "support/RecordingResponse.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class NodeTable : public testing::Test
{
protected:
    NodeTable() : impl(test::SocketDescription(response, &sockets)) { EXPECT_EQ(impl.StartUp(), 0); }

    // The packed record of a node with some data.
    static std::vector<uint8_t> Packed(NODEID id, uint8_t index, int32_t kind, const std::string& data)
    {
        Node node(id, index, kind, 1, 0);
        node.SetNodeData(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
        std::vector<uint8_t> packed(static_cast<size_t>(node.GetPackedSize()));
        int32_t size = static_cast<int32_t>(packed.size());
        EXPECT_TRUE(node.Pack(packed.data(), size));
        return packed;
    }

    void Set(const std::vector<uint8_t>& packed, bool transmit, bool associate)
    {
        impl.SetNode(packed.data(), static_cast<int32_t>(packed.size()), transmit, associate);
    }

    static std::string Data(const Node& node)
    {
        const uint8_t* data = nullptr;
        int32_t size = 0;
        node.GetNodeData(data, size);
        return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    }

    // A connection from the server at tcp, as a joiner's is.
    WSConnectionInfo* Connect(const WSAddress& tcp)
    {
        WSConnectionInfo* record = impl.AcquireConnectionInfo();
        record->tcpSocket = sockets.Open(true);
        record->tcpAddress = tcp;
        EXPECT_TRUE(impl.AddConnection(record));
        return record;
    }

    test::RecordingResponse response;
    test::FaultySockets sockets;
    test::WiredWinsock impl;
};

} // namespace

TEST_F(NodeTable, AnUpdateOfAKnownNodeReplacesItInPlaceWithItsTransmitCountCleared)
{
    Set(Packed(5, 1, NODE_KIND_CLIENT, "abc"), false, false);
    Node* entry = impl.FindNodeByID(5);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTransmit(), 0);
    const Node record(5, 1, NODE_KIND_CLIENT, 1, 0);
    EXPECT_TRUE(impl.StoreNodeData(5, record, true));
    EXPECT_TRUE(impl.SetNodeData(5, reinterpret_cast<const uint8_t*>("abc"), 3));
    // Raised twice; the round of node updates SetNodeData runs at once takes one away.
    EXPECT_EQ(entry->GetTransmit(), 1);

    Set(Packed(5, 3, NODE_KIND_CLIENT, "xyz!"), true, false);
    EXPECT_EQ(impl.GetNodeCount(), 1);
    EXPECT_EQ(impl.FindNodeByID(5), entry);
    EXPECT_EQ(Data(*entry), "xyz!");
    EXPECT_EQ(entry->GetIndex(), 3);
    // Cleared by the update, then raised once by its transmit.
    EXPECT_EQ(entry->GetTransmit(), 1);

    // A record that does not read changes nothing.
    std::vector<uint8_t> broken = Packed(5, 4, NODE_KIND_CLIENT, "no");
    broken.pop_back();
    Set(broken, false, false);
    EXPECT_EQ(entry->GetIndex(), 3);
}

TEST_F(NodeTable, OnAClientOnlyTheServersNodeIsLinkedWithTheConnectionToTheServer)
{
    const WSAddress server(127, 0, 0, 1, 48943);
    WSConnectionInfo* record = Connect(server);
    impl.SetConnectionStatus(CON_STATUS_CLIENT);
    impl.SetImmediateAddress(server);
    Set(Packed(1, 0, NODE_KIND_SERVER, "host"), false, true);
    Set(Packed(2, 1, NODE_KIND_CLIENT, "me"), false, true);
    Set(Packed(3, 2, NODE_KIND_CLIENT, "other"), false, true);
    ASSERT_EQ(impl.GetNodeCount(), 3);

    WSNode host(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    ASSERT_TRUE(impl.GetNodeByID(1, &host));
    EXPECT_EQ(host.mpAddress, record);
    EXPECT_EQ(record->node, impl.FindNodeByID(1));
    for (const NODEID client : {2, 3})
    {
        WSNode copy(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
        ASSERT_TRUE(impl.GetNodeByID(client, &copy));
        EXPECT_EQ(copy.mpAddress, nullptr) << client;
    }
    NODEID found = NODEID_UNKNOWN;
    EXPECT_TRUE(impl.FindNodeByImmediateAddress(found));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(impl.CountNodesOfKind(NODE_KIND_CLIENT), 2);
    EXPECT_EQ(impl.GetNodeKind(1), NODE_KIND_SERVER);
}

TEST_F(NodeTable, CopiesOutKeepOrTakeTheConnectionAndAnIndexPastTheEndGivesNothing)
{
    const WSAddress peer(127, 0, 0, 1, 40000);
    WSConnectionInfo* record = Connect(peer);
    const NODEID node = impl.AdmitByHand(peer);
    ASSERT_EQ(impl.GetNodeCount(), 1);

    WSConnectionInfo marker;
    WSNode out(77, 9, NODE_KIND_ADDED, 1, 0);
    out.mpAddress = &marker;
    // At the count: false, the record as it was.
    EXPECT_FALSE(impl.GetNode(1, &out));
    EXPECT_EQ(out.GetNodeID(), 77);
    EXPECT_EQ(out.GetIndex(), 9);
    // By index: the node's record, the caller's link kept; by identity: the link taken too.
    ASSERT_TRUE(impl.GetNode(0, &out));
    EXPECT_EQ(out.GetNodeID(), node);
    EXPECT_EQ(out.mpAddress, &marker);
    ASSERT_TRUE(impl.GetNodeByID(node, &out));
    EXPECT_EQ(out.mpAddress, record);
    EXPECT_FALSE(impl.GetNodeByID(node + 1, &out));
    EXPECT_EQ(impl.GetNodeAt(1), nullptr);
    EXPECT_EQ(impl.GetNodeAt(0), impl.FindNodeByID(node));

    test::BoxProbe probe;
    EXPECT_EQ(impl.GetNodeKind(node + 1), 0);
    EXPECT_EQ(impl.GetNodeLocal(node + 1), 0);
    EXPECT_EQ(probe.Count(), 2u);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("pSearch"));
    EXPECT_FALSE(impl.SetMyNodeFromTable(node + 1));
    EXPECT_FALSE(impl.GetNode(0, nullptr));
    EXPECT_EQ(probe.Count(), 4u);
}

TEST_F(NodeTable, ThisNodesOwnRecordComesFromTheTableAndKeepsItsData)
{
    Set(Packed(4, 2, NODE_KIND_CLIENT, "mine"), false, false);
    ASSERT_TRUE(impl.SetMyNodeFromTable(4));
    EXPECT_EQ(impl.GetMyNodeIndex(), 2);
    uint8_t buffer[16] = {};
    int32_t size = 0;
    ASSERT_TRUE(impl.GetMyNodeData(buffer, sizeof buffer, size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(size)), "mine");
    ASSERT_TRUE(impl.SetMyNodeData(reinterpret_cast<const uint8_t*>("new data"), 8));
    ASSERT_TRUE(impl.GetMyNodeData(buffer, sizeof buffer, size));
    EXPECT_EQ(size, 8);
    // Too small a buffer gives nothing and leaves the size.
    test::BoxProbe probe;
    size = 99;
    EXPECT_FALSE(impl.GetMyNodeData(buffer, 4, size));
    EXPECT_EQ(size, 99);
    // The table's entry keeps its own data.
    EXPECT_EQ(Data(*impl.FindNodeByID(4)), "mine");
}
