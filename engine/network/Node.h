// A participant of a session: the hosting server, a joined client, or a node the server's
// application added without a connection of its own. It carries its identity, its place in
// the node table, its kind, from whose side it is local, how many sends of its record are
// pending, and the application's data for it.
//
// Packed (little-endian, no padding), n the node data's size:
//   offset  size  content
//   0       2     packed size, n + 8
//   2       n     node data
//   2 + n   1     flags: bit 0 remote, bit 1 local, bits 2 to 7 the kind's low 6 bits
//   3 + n   4     NODEID
//   7 + n   1     index in the node table
// The transmit count does not travel.
#pragma once

#include "engine/network/MessageBody.h"
#include "engine/network/NodeId.h"

#include <cstdint>

enum NodeKind : int32_t
{
    // A client reached through its own connection.
    NODE_KIND_CLIENT = 1,
    // The server's own node.
    NODE_KIND_SERVER = 2,
    // Added by the server's application, without a connection.
    NODE_KIND_ADDED = 3,
};

// A node without a place in the node table.
constexpr uint8_t kNoNodeIndex = 255;

class Node
{
public:
    // The packed size without node data.
    static constexpr int32_t kPackedOverhead = 8;

    Node(NODEID nodeID, uint8_t index, int32_t kind, int32_t local, int32_t remote);
    // Copies everything but the transmit count, which starts at 0.
    Node(const Node& other);
    // Copies everything, the transmit count too.
    Node& operator=(const Node& other) = default;
    virtual ~Node() = default;

    // No data, kind 0, NODEID unknown, local, not remote, index 0, nothing to transmit.
    void Reset();

    // Copies the data; 0.
    int32_t SetNodeData(const uint8_t* bytes, int32_t size);
    // Points at the stored data, without copying; 0.
    int32_t GetNodeData(const uint8_t*& data, int32_t& size) const;
    // Copies the data into buffer, which holds size bytes: 0 with the bytes copied through size,
    // or 1 with buffer cleared and size 0 when there is no data or it does not fit (reported).
    int32_t GetNodeInfo(uint8_t*& buffer, int32_t& size) const;

    void SetIndex(uint8_t index) { mIndex = index; }
    uint8_t GetIndex() const { return mIndex; }
    int32_t GetKind() const { return mKind; }
    void SetRemote(int32_t remote) { mRemote = remote; }
    int32_t GetRemote() const { return mRemote; }
    void SetLocal(int32_t local) { mLocal = local; }
    int32_t GetLocal() const { return mLocal; }
    NODEID GetNodeID() const { return mNodeID; }
    void SetNodeID(NODEID nodeID) { mNodeID = nodeID; }

    int32_t GetPackedSize() const { return mNodeData.GetSize() + kPackedOverhead; }
    // On adds one pending send of this record (255 at most: one more is reported and kept at
    // 255); off takes one away, down to 0.
    void SetTransmit(bool on);
    uint8_t GetTransmit() const { return mTransmit; }

    // Writes the packed record into buffer, which holds size bytes; size becomes the bytes
    // written. False, with nothing written, when it does not fit (reported).
    bool Pack(uint8_t* buffer, int32_t& size) const;
    // Reads a packed record out of size received bytes. False, with the node unchanged, for a
    // packed size of 0 to 7 or one past the bytes received. Without node data in the record the
    // stored data stays; the transmit count stays in any case.
    bool Unpack(const uint8_t* bytes, int32_t size);

private:
    MessageBody mNodeData;
    int32_t mKind = 0;
    int32_t mLocal = 1;
    int32_t mRemote = 0;
    NODEID mNodeID = NODEID_UNKNOWN;
    uint8_t mIndex = 0;
    uint8_t mTransmit = 0;
};
