// Who may send each system message, by which way, to whom, and with how large a body: one
// table the receive side checks every system message against before any handler reads it.
// A message that breaks its row is dropped and counted; its body never reaches a handler.
#pragma once

#include "engine/network/Arrival.h"
#include "engine/network/DropCounters.h"
#include "engine/network/NodeId.h"

#include <cstdint>

// What a receiver must know of a message's source.
enum class SenderKind : uint8_t
{
    // Anyone, known or not: the session searches and their answers.
    Anyone,
    // A peer with a connection record, admitted or not.
    Connection,
    // A peer with a connection record and no node yet: one that is joining.
    Joining,
    // A node of the session.
    Node,
    // This node's own stream to the server it joined.
    ServerStream,
};

// Which receivers take a message.
enum class ReceiverKind : uint8_t
{
    Any,
    Server,
    NotServer,
};

struct SystemMessageRule
{
    uint32_t type;
    // Guaranteed types travel only on streams.
    bool streamOnly;
    // The source a server needs, and the one every other node needs.
    SenderKind fromAtServer;
    SenderKind fromElsewhere;
    ReceiverKind receiver;
    int32_t minBody;
    // -1: no bound but the packet's.
    int32_t maxBody;
};

// The row of a system type, or null for a type without one.
const SystemMessageRule* FindSystemMessageRule(uint32_t type);

// Whether a system message of type with a body of bodySize bytes may be taken from where it
// arrived (sender: the node of its source, NODEID_UNKNOWN for none) by this node (a server or
// not): true, or false with the reason it is dropped.
bool MayTakeSystemMessage(uint32_t type, int32_t bodySize, const Arrival& arrival, NODEID sender, bool isServer,
                          DropReason& reason);
