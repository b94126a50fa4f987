// One peer's connection: its datagram and stream addresses, its stream socket with the bytes
// waiting in each direction, the link to its node, and the times that tell a silent peer.
// Records come from a pool and go back to it reset; a record carries 130 KiB of buffers.
#pragma once

#include "engine/network/SocketLayer.h"
#include "engine/network/TCPBuffer.h"
#include "engine/network/WSAddress.h"

class WSNode;

constexpr uint32_t kTcpInBufferSize = 2048;
constexpr uint32_t kTcpOutBufferSize = 131072;

struct WSConnectionInfo
{
    // Fresh: both addresses all zero, no socket, no node, nothing flagged, no times, both
    // buffers empty.
    void Reset();
    // True when address is the peer's datagram address or its stream address (address and
    // port).
    bool Matches(const WSAddress& address) const;
    // True when what came from `from` came on this connection: by a stream only from its far
    // end, as a datagram from either address. On one host (loopback) another peer's datagram
    // port may have this stream's number.
    bool Carries(const WSAddress& from, bool stream) const;

    // Node sends and keep-alive pings go here.
    WSAddress udpAddress;
    // The peer's end of the stream; duplicates and the drop notice go by it.
    WSAddress tcpAddress;
    SocketHandle tcpSocket = kInvalidSocket;
    // The peer's node in the node table, whose own link points back here.
    WSNode* node = nullptr;
    // The connection is to be dropped at the next maintenance.
    bool drop = false;
    // The stream this node opened to the server it joined: only what comes on it speaks for
    // the server.
    bool server = false;
    // A stream a peer opened to this host: until its join gives it a node it holds a place that
    // real joins need, so it has a few seconds for the join (from `accepted`, connection clock).
    bool incoming = false;
    float accepted = 0.0f;
    // Seconds of the connection clock: the last packet received, the last ping queued.
    float lastActivity = 0.0f;
    float lastPing = 0.0f;
    TCPBuffer<kTcpInBufferSize> in;
    TCPBuffer<kTcpOutBufferSize> out;
};
