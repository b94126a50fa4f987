/*
 * Reads a packet's length from its prefix without consuming it, and takes the packet only once all
 * its bytes are buffered.
 */
#include "engine/network/StreamPackets.h"

#include "engine/network/WSPacket.h"
#include "engine/util/LittleEndian.h"

StreamCut CutStreamPacket(TCPBuffer<kTcpInBufferSize>& in, uint8_t* packet, int32_t& length)
{
    length = 0;
    uint8_t prefix[kPacketPrefixSize];
    if (!in.Look(prefix, kPacketPrefixSize))
        return StreamCut::Incomplete;
    const int32_t h = GetU16(prefix, 0);
    const int32_t whole = kPacketPrefixSize + h + GetU16(prefix, 2);
    if (h != kPacketHeaderSize)
        return StreamCut::BadHeader;
    if (whole > kPacketReceiveSize)
        return StreamCut::TooLong;
    // The prefix was only looked at above, so it is still in the buffer and whole counts it.
    if (!in.Take(packet, static_cast<uint32_t>(whole)))
        return StreamCut::Incomplete;
    length = whole;
    return StreamCut::Packet;
}
