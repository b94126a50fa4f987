/*
 * Holds one participant's state and turns it into a flat record and back. Pack and Unpack both go
 * through a temporary PackedNode and the same VisitPackedNode, so writer and reader cannot drift
 * apart in field order. The record stores its total size only; the length of the node data is that
 * size less kPackedOverhead. Sizes are checked before the buffer or the node is changed.
 * SetTransmit keeps a separate count that Pack leaves out.
 */
#include "engine/network/Node.h"

#include "engine/util/LittleEndian.h"
#include "engine/util/RecordFields.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace
{

// A node as it is packed; Data is the node data's pointer, read-only when packing.
template <class Data> struct PackedNode
{
    uint16_t packedSize = 0;
    Data data = nullptr;
    // Not a field of its own in the record: it must be set before the visit, which passes it on as
    // the length of the data.
    int32_t dataSize = 0;
    uint8_t flags = 0;
    int32_t nodeID = NODEID_UNKNOWN;
    uint8_t index = 0;
};

// The packed fields in their order, for the writer and the reader alike.
template <class Record, class Visitor> void VisitPackedNode(Record& r, Visitor& v)
{
    v.U16(r.packedSize);
    v.Bytes(r.data, static_cast<size_t>(r.dataSize));
    v.Byte(r.flags);
    v.Int(r.nodeID);
    v.Byte(r.index);
}

constexpr uint8_t kRemoteFlag = 0x01;
constexpr uint8_t kLocalFlag = 0x02;
constexpr int kKindShift = 2;
constexpr int32_t kKindMask = 0x3F;
// The size field has 16 bits, so node data can be at most 65535 - 8 = 65527 bytes.
constexpr int32_t kLargestPackedSize = UINT16_MAX;

} // namespace

Node::Node(NODEID nodeID, uint8_t index, int32_t kind, int32_t local, int32_t remote)
    : mKind(kind), mLocal(local), mRemote(remote), mNodeID(nodeID), mIndex(index)
{
}

Node::Node(const Node& other)
    : mNodeData(other.mNodeData), mKind(other.mKind), mLocal(other.mLocal), mRemote(other.mRemote),
      mNodeID(other.mNodeID), mIndex(other.mIndex)
{
}

void Node::Reset()
{
    // Clear only sets the length to 0, so the array stays for the next data of a reused node.
    mNodeData.Clear();
    mKind = 0;
    mNodeID = NODEID_UNKNOWN;
    mLocal = 1;
    mRemote = 0;
    mIndex = 0;
    mTransmit = 0;
}

int32_t Node::SetNodeData(const uint8_t* bytes, int32_t size)
{
    mNodeData.Set(bytes, size);
    return 0;
}

int32_t Node::GetNodeData(const uint8_t*& data, int32_t& size) const
{
    data = mNodeData.GetData();
    size = mNodeData.GetSize();
    return 0;
}

int32_t Node::GetNodeInfo(uint8_t*& buffer, int32_t& size) const
{
    const int32_t dataSize = mNodeData.GetSize();
    if (size < dataSize)
    {
        DIALOG_ASSERT_TEXT(size >= dataSize, "!\"incoming buffer not large enough for Node::GetNodeInfo()\"");
    }
    else if (dataSize > 0 && buffer != nullptr)
    {
        std::memcpy(buffer, mNodeData.GetData(), static_cast<size_t>(dataSize));
        size = dataSize;
        return 0;
    }
    // buffer is a reference, so this nulls the caller's own pointer; a caller that must free the
    // memory needs a second copy of it.
    buffer = nullptr;
    size = 0;
    return 1;
}

void Node::SetTransmit(bool on)
{
    if (!on)
    {
        // The stop at 0 keeps an unmatched off from wrapping the count to 255.
        if (mTransmit > 0)
            --mTransmit;
        return;
    }
    if (mTransmit == UINT8_MAX)
    {
        DIALOG_ASSERT_TEXT(mTransmit != UINT8_MAX, "( mTransmit != ((unsigned char) ~0 ))");
        return;
    }
    ++mTransmit;
}

bool Node::Pack(uint8_t* buffer, int32_t& size) const
{
    if (buffer == nullptr)
    {
        DIALOG_ASSERT_TEXT(buffer != nullptr,
                           "( paramBuffer != 0 ) && \"Cannot pack node contents into a NULL buffer\"");
        return false;
    }
    if (size <= 0)
    {
        DIALOG_ASSERT_TEXT(size > 0,
                           "( size > 0 ) && \"Cannot pack node contents into non-positive sized buffer\"");
        return false;
    }
    const int32_t packed = GetPackedSize();
    if (packed > kLargestPackedSize)
    {
        DIALOG_ASSERT(packed <= kLargestPackedSize);
        return false;
    }
    if (size < packed)
    {
        DIALOG_ASSERT_TEXT(size >= packed,
                           "!\"Buffer supplied to Node::Pack() is not big enough to hold the node data\"");
        return false;
    }
    PackedNode<const uint8_t*> record;
    record.packedSize = static_cast<uint16_t>(packed);
    record.data = mNodeData.GetData();
    record.dataSize = mNodeData.GetSize();
    // Kind 2, local and not remote gives 0x02 | (2 << 2) = 0x0A. A kind above 63 loses its high
    // bits: 65 travels as 1.
    record.flags = static_cast<uint8_t>((mRemote != 0 ? kRemoteFlag : 0) | (mLocal != 0 ? kLocalFlag : 0) |
                                        ((mKind & kKindMask) << kKindShift));
    record.nodeID = mNodeID;
    record.index = mIndex;
    RecordWriter writer(buffer, static_cast<size_t>(packed));
    VisitPackedNode(record, writer);
    size = packed;
    return true;
}

bool Node::Unpack(const uint8_t* bytes, int32_t size)
{
    if (bytes == nullptr)
    {
        DIALOG_ASSERT_TEXT(bytes != nullptr, "( buffer != 0 ) && \"Cannot unpack from NULL data buffer\"");
        return false;
    }
    // A record whose size field is short of its own fields, or runs past what arrived, is not read.
    if (size < 2)
        return false;
    const int32_t packed = GetU16(bytes, 0);
    // A size field of 5 would give a data length of -3. Bytes behind a valid record that is
    // shorter than size are left unread.
    if (packed < kPackedOverhead || packed > size)
        return false;
    PackedNode<uint8_t*> record;
    record.dataSize = packed - kPackedOverhead;
    // Resize gives null for a length of 0, so it is asked only when there is data; the reader then
    // fills the node's own array directly.
    if (record.dataSize > 0)
    {
        record.data = mNodeData.Resize(record.dataSize);
        if (record.data == nullptr)
        {
            DIALOG_ASSERT_TEXT(record.data != nullptr,
                               "!\"Could not retrieve node implementation data in Node::Unpack()\"");
            return false;
        }
    }
    RecordReader reader(bytes, static_cast<size_t>(packed));
    VisitPackedNode(record, reader);
    mRemote = (record.flags & kRemoteFlag) != 0 ? 1 : 0;
    mLocal = (record.flags & kLocalFlag) != 0 ? 1 : 0;
    // The shift drops the two side bits: 0x0A >> 2 gives kind 2 again.
    mKind = record.flags >> kKindShift;
    mNodeID = record.nodeID;
    mIndex = record.index;
    return true;
}
