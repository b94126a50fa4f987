/*
 * Turns messages into counted packets and received bytes back into messages. A sender calls
 * PackMessage; a receiver calls ExtractPacket, which checks the counts against the length, and
 * then UnpackMessage, which relies on those checks. The sizes are read from the packet's first
 * four bytes each time.
 */
#include "engine/network/WSPacket.h"

#include "engine/network/Message.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <cstring>

int32_t WSPacket::GetHeaderSize() const
{
    return GetU16(mBytes, 0);
}

int32_t WSPacket::GetBodySize() const
{
    return GetU16(mBytes, 2);
}

bool PackMessage(const Message& message, WSPacket& packet)
{
    const BitFlags& header = message.GetHeader();
    const int32_t h = header.GetPackedSize();
    const int32_t b = message.GetBodySize();
    const int32_t sendSize = kPacketPrefixSize + h + b;
    if (sendSize > PACKET_BUFFER_SIZE)
    {
        DIALOG_ASSERT_TEXT(
            sendSize <= PACKET_BUFFER_SIZE,
            "( wsPacket.GetSendSize() <= PACKET_BUFFER_SIZE ) && \"Packet send size above packet "
            "buffer size constant.\"");
        return false;
    }
    // The size limit above also keeps both counts within 16 bits, so the casts lose nothing.
    PutU16(packet.mBytes, 0, static_cast<uint16_t>(h));
    PutU16(packet.mBytes, 2, static_cast<uint16_t>(b));
    std::memcpy(packet.mBytes + kPacketPrefixSize, header.GetBytes(), static_cast<size_t>(h));
    if (b > 0)
        std::memcpy(packet.mBytes + kPacketPrefixSize + h, message.GetBodyData(), static_cast<size_t>(b));
    return true;
}

bool ExtractPacket(WSPacket& packet, const uint8_t* data, int32_t length, PacketRefusals& refusals)
{
    if (data == nullptr || length < kPacketPrefixSize)
    {
        ++refusals.tooShort;
        return false;
    }
    if (length > kPacketReceiveSize)
    {
        ++refusals.tooLong;
        return false;
    }
    // A header of another size would reach the header's unpacking with the wrong byte count.
    const int32_t h = GetU16(data, 0);
    if (h != kPacketHeaderSize)
    {
        ++refusals.headerSize;
        return false;
    }
    // The match must be exact: with b = 12 only a length of 20 passes. Bytes of a following packet
    // are refused too, so a stream has to be cut into single packets first.
    if (length != kPacketPrefixSize + h + GetU16(data, 2))
    {
        ++refusals.lengthMismatch;
        return false;
    }
    std::memcpy(packet.mBytes, data, static_cast<size_t>(length));
    return true;
}

bool UnpackMessage(const WSPacket& packet, Message& message)
{
    // The body is not set when the header is refused.
    return message.UnpackHeader(packet.GetHeader(), packet.GetHeaderSize()) &&
           message.SetBody(packet.GetBody(), packet.GetBodySize());
}
