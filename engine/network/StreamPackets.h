// Cuts a TCP stream into packets: the bytes of a connection wait in its in-buffer until a whole
// packet lies there. The packet's two counts are checked before anything is taken: a packet
// announcing more than a received packet may hold would wait for bytes that never come (or that
// the in-buffer cannot take), so its stream cannot go on.
#pragma once

#include "engine/network/TCPBuffer.h"
#include "engine/network/WSConnectionInfo.h"

#include <cstdint>

enum class StreamCut
{
    // Not a whole packet yet.
    Incomplete,
    // A packet was taken.
    Packet,
    // The next packet announces a header count other than this transport's.
    BadHeader,
    // The next packet announces more bytes than a received packet may hold.
    TooLong,
};

// Takes the next packet out of the stream's bytes into packet (room for kPacketReceiveSize
// bytes), its length through length. A bad prefix takes nothing: the stream cannot go on.
StreamCut CutStreamPacket(TCPBuffer<kTcpInBufferSize>& in, uint8_t* packet, int32_t& length);
