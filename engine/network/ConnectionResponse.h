// What the transport tells the application, through the object the application hands over at
// the connection's creation. The operations arriving messages and the worker's own work cause
// run on the worker thread; those the facade's operations cause run on the main thread. The
// application guards its own data.
//
// Address texts are the dotted IPv4 address of the peer whose packet is being handled, at most
// 63 characters.
#pragma once

#include "engine/network/NodeId.h"

#include <cstdint>

class SessionDescription;

// The bytes of application data a sync answer carries at most.
constexpr int32_t kSyncDataCapacity = 255;

class ConnectionResponse
{
public:
    virtual ~ConnectionResponse() = default;

    // The connection has been created and started.
    virtual void OnConnectionCreated() = 0;
    // The connection is about to be destroyed.
    virtual void OnConnectionDestroyed() = 0;
    // A node asks for this application's clock: the application time in seconds, and up to
    // kSyncDataCapacity bytes of data with their count. False sends no answer.
    virtual bool OnGetSyncData(NODEID sender, double& applicationTime, uint8_t* data, int32_t& length) = 0;
    // A server answered a session query; index is the count of sessions found before it.
    virtual void OnQueryResponse(int32_t index, const char* address, const SessionDescription& session) = 0;
    // The server admitted (true) or refused this node's join.
    virtual void OnJoinResult(bool accepted, const char* address) = 0;
    // A peer's connection was dropped.
    virtual void OnConnectionClosed(const char* address, const char* reason) = 0;
    // The transport's log: level 0 information, 2 errors, banners and the worker's statistics.
    virtual void OnSystemMessage(const char* text, int32_t level) = 0;
    // One line per message of the socket code's traffic.
    virtual void OnTrafficMessage(const char* text) = 0;
    // A session query was answered (or the answer failed).
    virtual void OnSessionQuery(const char* address) = 0;
    // A join request arrived, before it is admitted or refused: the application may make room.
    virtual void OnJoinRequest(const char* address) = 0;
    // Never called by the transport.
    virtual void OnNodeAdd(const char* address, const char* name) = 0;
    // A session update has been applied.
    virtual void OnSessionUpdate(const SessionDescription& session) = 0;
    // A node left the session.
    virtual void OnNodeRemove(const char* address, NODEID node, int32_t index) = 0;
    // A message to explicit addresses could not be sent in six attempts.
    virtual void OnSendFailure(uint32_t type, int32_t size, const uint8_t* body) = 0;
    // One node's data, for each node in table order (EnumerateNodeData).
    virtual void OnGetNodeData(int32_t index, NODEID node, int32_t kind, int32_t local, const uint8_t* data,
                               int32_t size) = 0;
    // The system had no buffer space for a datagram to this node.
    virtual void OnBufferFull(NODEID node) = 0;
    // Whether a session query or a join request may be answered: the application's room.
    virtual bool CanAcceptJoin() = 0;
};
