// One message on the wire: the header's byte count h and the body's byte count b (16 bits
// each, little-endian), the packed header, the body. A datagram carries one packet; on a TCP
// stream packets follow each other without separators.
//
//   offset  size  content
//   0       2     h, 4 for every message of this transport
//   2       2     b
//   4       h     the header's packed bytes
//   4 + h   b     the body
#pragma once

#include <cstdint>

class Message;

// The largest packet sent, counts included; a body holds at most 1528 bytes.
constexpr int32_t PACKET_BUFFER_SIZE = 1536;
// The bytes of the two counts.
constexpr int32_t kPacketPrefixSize = 4;
// The largest packet taken in: the counts and 1536 bytes behind them.
constexpr int32_t kPacketReceiveSize = kPacketPrefixSize + PACKET_BUFFER_SIZE;
// The packed size of this transport's header, the only header count a packet may carry.
constexpr int32_t kPacketHeaderSize = 4;

// Packets the receive path refused, by what was wrong with them; none reaches a message.
struct PacketRefusals
{
    // Fewer bytes than the two counts.
    uint32_t tooShort = 0;
    // More than a received packet may hold.
    uint32_t tooLong = 0;
    // A header count other than this transport's.
    uint32_t headerSize = 0;
    // A length other than 4 + h + b.
    uint32_t lengthMismatch = 0;

    uint32_t Total() const { return tooShort + tooLong + headerSize + lengthMismatch; }
};

class WSPacket
{
public:
    int32_t GetHeaderSize() const;
    int32_t GetBodySize() const;
    // The bytes a sender transmits: 4 + h + b.
    int32_t GetSendSize() const { return kPacketPrefixSize + GetHeaderSize() + GetBodySize(); }
    const uint8_t* GetBytes() const { return mBytes; }
    const uint8_t* GetHeader() const { return mBytes + kPacketPrefixSize; }
    const uint8_t* GetBody() const { return mBytes + kPacketPrefixSize + GetHeaderSize(); }

private:
    friend bool PackMessage(const Message& message, WSPacket& packet);
    friend bool ExtractPacket(WSPacket& packet, const uint8_t* data, int32_t length,
                              PacketRefusals& refusals);

    uint8_t mBytes[kPacketReceiveSize] = {};
};

// Builds the packet of a message. A message too large for one packet is a fault of its
// sender: it reports and gives false.
bool PackMessage(const Message& message, WSPacket& packet);

// Takes length received bytes as a packet: true, with the bytes in the packet, when they are
// one whole packet of this transport (at most 1540 bytes, a header count of 4, and exactly
// 4 + h + b of them). Anything else is counted in refusals and leaves the packet as it was.
bool ExtractPacket(WSPacket& packet, const uint8_t* data, int32_t length, PacketRefusals& refusals);

// Fills a message from an extracted packet: its header from the packed header bytes, its body
// from the body bytes. The sender is the receive path's to set.
bool UnpackMessage(const WSPacket& packet, Message& message);
