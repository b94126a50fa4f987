/*
 * Puts a connection record back to its fresh state and tells whether an address belongs to its
 * peer.
 */
#include "engine/network/WSConnectionInfo.h"

void WSConnectionInfo::Reset()
{
    udpAddress = WSAddress();
    tcpAddress = WSAddress();
    // Only forgets the handle; the socket has to be closed before the record is reset.
    tcpSocket = kInvalidSocket;
    node = nullptr;
    drop = false;
    server = false;
    incoming = false;
    accepted = 0.0f;
    lastActivity = 0.0f;
    lastPing = 0.0f;
    in.Reset();
    out.Reset();
}

bool WSConnectionInfo::Matches(const WSAddress& address) const
{
    return udpAddress.SameEndpoint(address) || tcpAddress.SameEndpoint(address);
}

bool WSConnectionInfo::Carries(const WSAddress& from, bool stream) const
{
    return stream ? tcpAddress.SameEndpoint(from) : Matches(from);
}
