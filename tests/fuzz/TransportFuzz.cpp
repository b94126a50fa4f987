// Fuzz target for what the transport reads from its peers: any bytes are either refused, and
// counted where a packet is refused, or taken whole, and what was taken packs again to the very
// bytes it came from. The bytes are tried as a packet (cut out, then filled into a message), as
// a message header, as a session description in both packed forms and as a node record.
//
// The engine's network tests include this file and run it over tests/fuzz/seeds/transport and
// fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer
// (with the network, utility, framework and platform libraries).
#include "engine/network/Message.h"
#include "engine/network/Node.h"
#include "engine/network/SessionDescription.h"
#include "engine/network/WSPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void TryPacket(const uint8_t* data, size_t size)
{
    WSPacket packet;
    PacketRefusals refusals;
    const int32_t length = size > 70000 ? 70000 : static_cast<int32_t>(size);
    if (!ExtractPacket(packet, data, length, refusals))
    {
        if (refusals.Total() != 1)
            std::abort();
        return;
    }
    if (refusals.Total() != 0 || packet.GetSendSize() != length ||
        packet.GetHeaderSize() != kPacketHeaderSize)
        std::abort();
    Message message;
    if (!UnpackMessage(packet, message) || message.GetBodySize() != packet.GetBodySize())
        std::abort();
    if (GetMessageName(message.GetType(), message.GetMessageClass() == MSG_CLASS_APPLICATION) == nullptr)
        std::abort();
    // A sender's packets stop at 1536 bytes; the receiver takes 4 more.
    if (length > PACKET_BUFFER_SIZE)
        return;
    WSPacket again;
    if (!PackMessage(message, again) || again.GetSendSize() != length ||
        std::memcmp(again.GetBytes(), data, static_cast<size_t>(length)) != 0)
        std::abort();
}

void TryHeader(const uint8_t* data, size_t size)
{
    if (size < static_cast<size_t>(kPacketHeaderSize))
        return;
    Message message;
    if (!message.UnpackHeader(data, kPacketHeaderSize))
        std::abort();
    // The fields read, set again on a fresh header, give the same bytes but for the 4 bits past
    // the last field.
    Message fresh;
    fresh.SetHeader(message.GetMessageClass(), message.GetType(), message.IsGuaranteed(), message.GetLevel(),
                    message.GetTimeValue());
    const uint8_t* bytes = fresh.GetHeader().GetBytes();
    if (std::memcmp(bytes, data, 3) != 0 || bytes[3] != (data[3] & 0x0F))
        std::abort();
}

// The packed description's bytes but for the name's bytes behind its terminator.
bool SameDescription(const uint8_t* a, const uint8_t* b, int32_t size)
{
    if (std::memcmp(a, b, 4) != 0 || std::memcmp(a + 36, b + 36, static_cast<size_t>(size - 36)) != 0)
        return false;
    const size_t nameA = strnlen(reinterpret_cast<const char*>(a + 4), 31);
    const size_t nameB = strnlen(reinterpret_cast<const char*>(b + 4), 31);
    return nameA == nameB && std::memcmp(a + 4, b + 4, nameA) == 0;
}

void TryDescription(const uint8_t* data, size_t size)
{
    const int32_t length = size > 2000 ? 2000 : static_cast<int32_t>(size);
    for (const bool transportForm : {false, true})
    {
        WSSessionDescription description;
        int32_t consumed = -1;
        const bool taken = transportForm ? description.Unpack(data, length, consumed)
                                         : description.SessionDescription::Unpack(data, length, consumed);
        if (!taken)
        {
            if (consumed != 0)
                std::abort();
            continue;
        }
        const int32_t expected =
            (transportForm ? description.GetPackedSize() : description.SessionDescription::GetPackedSize());
        if (consumed != expected || consumed > length || length > kSessionDescriptionMaxBody)
            std::abort();
        std::vector<uint8_t> packed(static_cast<size_t>(consumed));
        int32_t written = 0;
        const bool packs = transportForm
                               ? description.Pack(packed.data(), consumed, written)
                               : description.SessionDescription::Pack(packed.data(), consumed, written);
        if (!packs || written != consumed || !SameDescription(packed.data(), data, consumed))
            std::abort();
    }
}

void TryNode(const uint8_t* data, size_t size)
{
    const int32_t length = size > 70000 ? 70000 : static_cast<int32_t>(size);
    Node node(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    node.SetTransmit(true);
    if (!node.Unpack(data, length))
    {
        if (node.GetNodeID() != NODEID_UNKNOWN || node.GetIndex() != kNoNodeIndex ||
            node.GetPackedSize() != 8)
            std::abort();
        return;
    }
    const int32_t packedSize = node.GetPackedSize();
    if (packedSize > length || node.GetTransmit() != 1 || node.GetKind() > 63)
        std::abort();
    std::vector<uint8_t> packed(static_cast<size_t>(packedSize));
    int32_t written = packedSize;
    if (!node.Pack(packed.data(), written) || written != packedSize ||
        std::memcmp(packed.data(), data, static_cast<size_t>(packedSize)) != 0)
        std::abort();
}

} // namespace

// The same bytes with counts that fit their length, so that any header and body bytes reach
// the message: such a packet must be taken.
void TryFittedPacket(const uint8_t* data, size_t size)
{
    if (size < 8 || size > static_cast<size_t>(kPacketReceiveSize))
        return;
    std::vector<uint8_t> fitted(data, data + size);
    fitted[0] = kPacketHeaderSize;
    fitted[1] = 0;
    fitted[2] = static_cast<uint8_t>(size - 8);
    fitted[3] = static_cast<uint8_t>((size - 8) >> 8);
    WSPacket packet;
    PacketRefusals refusals;
    if (!ExtractPacket(packet, fitted.data(), static_cast<int32_t>(size), refusals))
        std::abort();
    TryPacket(fitted.data(), size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TryPacket(data, size);
    TryFittedPacket(data, size);
    TryHeader(data, size);
    TryDescription(data, size);
    TryNode(data, size);
    return 0;
}
