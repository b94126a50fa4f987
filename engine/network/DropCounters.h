// What the transport dropped of what it received, by reason. Nothing a peer sends reaches an
// assertion: a packet or message that cannot be taken is dropped and counted here.
#pragma once

#include "engine/network/WSPacket.h"

#include <cstdint>

enum class DropReason : int32_t
{
    // Bytes that do not read as what they claim: a broken packet, pack entry or body.
    Malformed,
    // More bytes than any packet may hold.
    Oversized,
    // From an address that belongs to no node of the session.
    UnknownSender,
    // A message this node's role or the channel it came on may not carry.
    WrongRoleOrChannel,
    // More of a kind than a peer may send in its time.
    RateLimited,
    // Streams a host refused or closed before their join: more waiting from one address than
    // it takes, or a join not finished in time.
    RefusedConnection,
    Count,
};

struct DropCounters
{
    // Packets the receive path refused before they reached a message; they count as malformed
    // or (too long) oversized.
    PacketRefusals packets;
    // The other drops, by reason.
    uint32_t dropped[static_cast<int32_t>(DropReason::Count)] = {};

    void Count(DropReason reason) { ++dropped[static_cast<int32_t>(reason)]; }
    // The drops of one reason, refused packets included.
    uint32_t Get(DropReason reason) const
    {
        uint32_t count = dropped[static_cast<int32_t>(reason)];
        if (reason == DropReason::Malformed)
            count += packets.tooShort + packets.headerSize + packets.lengthMismatch;
        else if (reason == DropReason::Oversized)
            count += packets.tooLong;
        return count;
    }
    uint32_t Total() const
    {
        uint32_t total = packets.Total();
        for (const uint32_t count : dropped)
            total += count;
        return total;
    }
};
