// Node records: the packed form with its flags byte, what a received record must hold to be
// taken, the transmit count and the copies of a node's data.
#include "engine/network/Node.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks a node's packed record in both directions, together with the count and the data copies
// that stay outside it. A record is a two-byte size that counts itself, the player data, a flags
// byte, a four-byte NODEID and an index byte, low bytes first, so it takes the data's length plus
// 8. This helper makes the data and PackedClient turns it into a record for the unpacking tests.
// The pattern steps by 13 and repeats only after 256 bytes, so data copied from a slightly wrong
// offset does not match.
std::vector<uint8_t> PlayerData(size_t size)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 13 + 5);
    return data;
}

// The packed record of a client node with dataSize bytes of player data.
std::vector<uint8_t> PackedClient(NODEID nodeID, uint8_t index, size_t dataSize)
{
    Node sent(nodeID, index, NODE_KIND_CLIENT, 0, 1);
    const std::vector<uint8_t> data = PlayerData(dataSize);
    sent.SetNodeData(data.data(), static_cast<int32_t>(dataSize));
    std::vector<uint8_t> packed(dataSize + 8);
    // Pack takes the buffer's room in this variable and puts the record's size in its place.
    int32_t size = static_cast<int32_t>(packed.size());
    EXPECT_TRUE(sent.Pack(packed.data(), size));
    return packed;
}

TEST(Node, ANodesRecordPacksBehindItsSize)
{
    Node node(20003, 6, NODE_KIND_ADDED, 1, 0);
    const std::vector<uint8_t> data = PlayerData(528);
    ASSERT_EQ(node.SetNodeData(data.data(), 528), 0);
    ASSERT_EQ(node.GetPackedSize(), 536);
    // The filler shows where writing stopped: byte 536, the first one past the record, must still
    // be 0xEE.
    std::vector<uint8_t> packed(600, 0xEE);
    int32_t size = static_cast<int32_t>(packed.size());
    ASSERT_TRUE(node.Pack(packed.data(), size));
    ASSERT_EQ(size, 536);
    // 536 is 0x0218, stored low byte first.
    EXPECT_EQ(packed[0], 0x18);
    EXPECT_EQ(packed[1], 0x02);
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 2, packed.begin() + 530), data);
    // Flags 0x0E, NODEID 20003 (0x4E23), index 6.
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 530, packed.begin() + 537),
              (std::vector<uint8_t>{0x0E, 0x23, 0x4E, 0x00, 0x00, 0x06, 0xEE}));
}

// Bit 0 is remote, bit 1 is local and the kind starts at bit 2. An added node has kind 3, so 3 * 4
// + 2 for local gives 0x0E; the kind 0x43 loses its bit 6, becomes 3 and gives 0x0C.
TEST(Node, TheFlagsByteHoldsRemoteLocalAndKind)
{
    struct Case
    {
        int32_t kind;
        int32_t local;
        int32_t remote;
        uint8_t flags;
    };
    const Case cases[] = {
        {NODE_KIND_ADDED, 1, 0, 0x0E},
        {NODE_KIND_CLIENT, 0, 1, 0x05},
        {NODE_KIND_SERVER, 1, 0, 0x0A},
        // Only the kind's low 6 bits travel.
        {0x43, 0, 0, 0x0C},
    };
    for (const Case& c : cases)
    {
        Node node(1, 0, c.kind, c.local, c.remote);
        uint8_t packed[8];
        int32_t size = 8;
        ASSERT_TRUE(node.Pack(packed, size));
        // With no player data the flags byte follows directly behind the two size bytes.
        EXPECT_EQ(packed[2], c.flags) << c.kind;
        Node received(NODEID_UNKNOWN, kNoNodeIndex, 0, 0, 0);
        ASSERT_TRUE(received.Unpack(packed, size));
        EXPECT_EQ(received.GetKind(), c.kind & 0x3F);
        EXPECT_EQ(received.GetLocal(), c.local);
        EXPECT_EQ(received.GetRemote(), c.remote);
    }
}

TEST(Node, UnpackingRestoresTheRecordAndKeepsTheTransmitCount)
{
    std::vector<uint8_t> packed = PackedClient(17, 3, 528);
    const std::vector<uint8_t> data = PlayerData(528);
    Node received(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    // Raised twice before unpacking. The count is not part of the record, so it must still be 2
    // afterwards.
    received.SetTransmit(true);
    received.SetTransmit(true);
    // More bytes may follow the record in a message body.
    packed.resize(700, 0x77);
    // The length passed is 700, yet the record's own size of 536 decides where the fields behind
    // the data are found.
    ASSERT_TRUE(received.Unpack(packed.data(), static_cast<int32_t>(packed.size())));
    const uint8_t* stored = nullptr;
    int32_t storedSize = 0;
    received.GetNodeData(stored, storedSize);
    ASSERT_EQ(storedSize, 528);
    EXPECT_EQ(std::vector<uint8_t>(stored, stored + 528), data);
    EXPECT_EQ(received.GetKind(), NODE_KIND_CLIENT);
    EXPECT_EQ(received.GetLocal(), 0);
    EXPECT_EQ(received.GetRemote(), 1);
    EXPECT_EQ(received.GetNodeID(), 17);
    EXPECT_EQ(received.GetIndex(), 3);
    EXPECT_EQ(received.GetTransmit(), 2);

    // A record without data changes everything but the stored data.
    Node bare(18, 4, NODE_KIND_SERVER, 1, 0);
    uint8_t empty[8];
    int32_t size = 8;
    ASSERT_TRUE(bare.Pack(empty, size));
    ASSERT_TRUE(received.Unpack(empty, 8));
    received.GetNodeData(stored, storedSize);
    // The earlier 528 bytes stay even though the NODEID and kind are now those of the second
    // record, so a record cannot be used to clear a node's data.
    EXPECT_EQ(storedSize, 528);
    EXPECT_EQ(received.GetNodeID(), 18);
    EXPECT_EQ(received.GetKind(), NODE_KIND_SERVER);
}

TEST(Node, ARecordThatDoesNotHoldItsFieldsIsRefused)
{
    const std::vector<uint8_t> packed = PackedClient(9, 2, 20);
    struct Case
    {
        std::string what;
        uint16_t packedSize;
        int32_t received;
    };
    // The full record is 28 bytes: 20 of data and 8 around them. A size below 8 cannot hold the
    // fixed fields, a size above the bytes received would read past them, and with fewer than two
    // bytes the size itself cannot be read.
    const Case cases[] = {
        {"packed size 0", 0, 28},     {"packed size 1", 1, 28},
        {"packed size 7", 7, 28},     {"past the bytes received", 28, 27},
        {"one byte received", 28, 1}, {"nothing received", 28, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = packed;
        // Only the size field is overwritten; the other 26 bytes stay valid, so the refusal can
        // come from nothing but the sizes.
        bytes[0] = static_cast<uint8_t>(c.packedSize);
        bytes[1] = static_cast<uint8_t>(c.packedSize >> 8);
        Node node(44, 1, NODE_KIND_ADDED, 1, 0);
        const uint8_t kept[3] = {1, 2, 3};
        node.SetNodeData(kept, 3);
        // The checks must come before the first write into the node: after a refusal its data,
        // NODEID, kind and index are all as they were.
        EXPECT_FALSE(node.Unpack(bytes.data(), c.received)) << c.what;
        const uint8_t* stored = nullptr;
        int32_t storedSize = 0;
        node.GetNodeData(stored, storedSize);
        EXPECT_EQ(storedSize, 3) << c.what;
        EXPECT_EQ(stored[2], 3) << c.what;
        EXPECT_EQ(node.GetNodeID(), 44) << c.what;
        EXPECT_EQ(node.GetKind(), NODE_KIND_ADDED) << c.what;
        EXPECT_EQ(node.GetIndex(), 1) << c.what;
    }
}

TEST(Node, TheTransmitCountStaysBetween0And255)
{
    Node node(1, 0, NODE_KIND_SERVER, 1, 0);
    // Lowering a count of 0 leaves it at 0 instead of wrapping to 255.
    node.SetTransmit(false);
    EXPECT_EQ(node.GetTransmit(), 0);
    for (int i = 0; i < 255; ++i)
        node.SetTransmit(true);
    EXPECT_EQ(node.GetTransmit(), 255);
    {
        test::BoxProbe probe;
        // The 256th raise asserts and is not counted. In one byte it would otherwise wrap to 0,
        // and the node would look as if it had nothing to transmit.
        node.SetTransmit(true);
        EXPECT_EQ(probe.LastText(), test::AssertBoxText("( mTransmit != ((unsigned char) ~0 ))"));
    }
    EXPECT_EQ(node.GetTransmit(), 255);
    node.SetTransmit(false);
    EXPECT_EQ(node.GetTransmit(), 254);

    // A copy starts with nothing to transmit; an assignment takes the count.
    const Node copy(node);
    EXPECT_EQ(copy.GetTransmit(), 0);
    Node assigned(2, 0, 0, 0, 0);
    assigned = node;
    EXPECT_EQ(assigned.GetTransmit(), 254);
    // Reset does not clear everything to zero: the node becomes local, with an unknown NODEID.
    assigned.Reset();
    EXPECT_EQ(assigned.GetTransmit(), 0);
    EXPECT_EQ(assigned.GetNodeID(), NODEID_UNKNOWN);
    EXPECT_EQ(assigned.GetLocal(), 1);
}

TEST(Node, CopiesOfTheDataNeverPassTheCallersRoom)
{
    Node node(5, 0, NODE_KIND_CLIENT, 0, 1);
    const std::vector<uint8_t> data = PlayerData(528);
    node.SetNodeData(data.data(), 528);

    std::vector<uint8_t> room(528);
    uint8_t* buffer = room.data();
    int32_t size = 100;
    {
        test::BoxProbe probe;
        // The call takes both arguments by reference. On failure it sets the size to 0 and the
        // caller's pointer to null, so a caller that owns the buffer must keep its address
        // elsewhere, as room does here.
        EXPECT_EQ(node.GetNodeInfo(buffer, size), 1);
        EXPECT_EQ(probe.LastText(),
                  test::AssertBoxText("!\"incoming buffer not large enough for Node::GetNodeInfo()\""));
    }
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer, nullptr);
    // The data's first byte is 5, so a 0 here shows that nothing was copied before the refusal.
    EXPECT_EQ(room[0], 0);

    // Both have to be set again, since the failed call cleared them.
    buffer = room.data();
    size = 528;
    EXPECT_EQ(node.GetNodeInfo(buffer, size), 0);
    EXPECT_EQ(size, 528);
    EXPECT_EQ(room, data);

    Node empty(6, 0, NODE_KIND_CLIENT, 0, 1);
    buffer = room.data();
    size = 528;
    // A node without data gives the same result, 1, as a buffer that is too small.
    EXPECT_EQ(empty.GetNodeInfo(buffer, size), 1);
    EXPECT_EQ(size, 0);

    // One byte less than the 536 the record needs.
    uint8_t packed[535];
    size = sizeof packed;
    test::BoxProbe probe;
    EXPECT_FALSE(node.Pack(packed, size));
    EXPECT_EQ(
        probe.LastText(),
        test::AssertBoxText("!\"Buffer supplied to Node::Pack() is not big enough to hold the node data\""));
}

} // namespace
