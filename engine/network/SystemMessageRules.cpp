/*
 * Decides whether a system message may go on to its handler. MayTakeSystemMessage finds the type's
 * row and tests the channel, the source, the receiver's role and the body size in that order; the
 * first test to fail gives the drop reason. Nothing is stored between calls, so a decision rests
 * on the arguments and the constant table alone.
 */
#include "engine/network/SystemMessageRules.h"

#include "engine/network/Message.h"

namespace
{

// The fixed sizes of the bodies that have one.
constexpr int32_t kEnumRequestBody = 52;
constexpr int32_t kAddressRecordBody = 16;

// The smallest bodies cover fixed fields that handlers read without a check of their own:
// TakeSyncResponse reads its count at body[16], so its row asks for at least 17 bytes.
constexpr SystemMessageRule kRules[] = {
    // The searches: an enumeration request is padded by its sender to the largest answer.
    {SYSMSG_ENUM_REQUEST, false, SenderKind::Anyone, SenderKind::Anyone, ReceiverKind::Any, kEnumRequestBody, -1},
    {SYSMSG_SESSION_INFO, false, SenderKind::Anyone, SenderKind::Anyone, ReceiverKind::Any, 0, -1},
    // The join's own steps, on the stream the joiner opened.
    {SYSMSG_JOIN_REQUEST, true, SenderKind::Joining, SenderKind::Joining, ReceiverKind::Server, 0, -1},
    {SYSMSG_JOIN_ACKNOWLEDGED, true, SenderKind::ServerStream, SenderKind::ServerStream, ReceiverKind::NotServer, 2, 2},
    {SYSMSG_JOIN_REFUSED, true, SenderKind::ServerStream, SenderKind::ServerStream, ReceiverKind::NotServer, 2, 2},
    {SYSMSG_IMPL_DATA, true, SenderKind::Connection, SenderKind::Connection, ReceiverKind::Server, kAddressRecordBody,
     kAddressRecordBody},
    // A node ends only its own connection.
    {SYSMSG_CONNECTION_CLOSED, true, SenderKind::Connection, SenderKind::Connection, ReceiverKind::Any, 0, 0},
    // A server takes a client's own record from its stream; a client takes records only from
    // the server.
    {SYSMSG_NODE_UPDATE, true, SenderKind::Node, SenderKind::ServerStream, ReceiverKind::Any, 0, -1},
    {SYSMSG_NODE_REMOVAL, true, SenderKind::ServerStream, SenderKind::ServerStream, ReceiverKind::NotServer, 4, 4},
    {SYSMSG_SESSION_UPDATE, true, SenderKind::ServerStream, SenderKind::ServerStream, ReceiverKind::NotServer, 0, -1},
    // Keep-alives and clocks between nodes; an empty ping is not answered.
    {SYSMSG_PING, false, SenderKind::Node, SenderKind::Node, ReceiverKind::Any, 4, -1},
    {SYSMSG_PING_ACK, false, SenderKind::Node, SenderKind::Node, ReceiverKind::Any, 4, 4},
    {SYSMSG_ACCUMULATED_PACK, false, SenderKind::Node, SenderKind::Node, ReceiverKind::Any, 0, -1},
    {SYSMSG_SYNC_REQUEST, false, SenderKind::Node, SenderKind::Node, ReceiverKind::Any, 4, -1},
    {SYSMSG_SYNC_RESPONSE, false, SenderKind::Node, SenderKind::Node, ReceiverKind::NotServer, 17, -1},
};

// Writes reason before it knows the outcome, so reason means something only when the result is
// false.
bool SourceHolds(SenderKind kind, const Arrival& arrival, NODEID sender, DropReason& reason)
{
    switch (kind)
    {
    case SenderKind::Anyone:
        return true;
    case SenderKind::Connection:
        reason = DropReason::UnknownSender;
        return arrival.connected;
    case SenderKind::Joining:
        // A peer without a connection is unknown; one that already has a node is known but may not
        // join again on it, which is a wrong role.
        reason = arrival.connected ? DropReason::WrongRoleOrChannel : DropReason::UnknownSender;
        return arrival.connected && sender == NODEID_UNKNOWN;
    case SenderKind::Node:
        reason = DropReason::UnknownSender;
        return sender != NODEID_UNKNOWN;
    case SenderKind::ServerStream:
        reason = arrival.connected ? DropReason::WrongRoleOrChannel : DropReason::UnknownSender;
        // Both are needed: a datagram from the server fails here just as a stream from another
        // peer does.
        return arrival.stream && arrival.fromServer;
    }
    // Only a value outside the enumerators gets here, and it is refused.
    return false;
}

} // namespace

const SystemMessageRule* FindSystemMessageRule(uint32_t type)
{
    // The first match wins, so a second row for the same type would have no effect.
    for (const SystemMessageRule& rule : kRules)
    {
        if (rule.type == type)
            return &rule;
    }
    return nullptr;
}

bool MayTakeSystemMessage(uint32_t type, int32_t bodySize, const Arrival& arrival, NODEID sender, bool isServer,
                          DropReason& reason)
{
    const SystemMessageRule* rule = FindSystemMessageRule(type);
    if (rule == nullptr)
    {
        reason = DropReason::Malformed;
        return false;
    }
    if (rule->streamOnly && !arrival.stream)
    {
        reason = DropReason::WrongRoleOrChannel;
        return false;
    }
    // The same type can need different sources: a node update needs a node at a server, but the
    // server's stream elsewhere.
    if (!SourceHolds(isServer ? rule->fromAtServer : rule->fromElsewhere, arrival, sender, reason))
        return false;
    if ((rule->receiver == ReceiverKind::Server && !isServer) || (rule->receiver == ReceiverKind::NotServer && isServer))
    {
        reason = DropReason::WrongRoleOrChannel;
        return false;
    }
    // A negative maxBody skips the upper test. With 2 and 2 only a body of 2 bytes passes; with 0
    // and 0 only an empty one.
    if (bodySize < rule->minBody || (rule->maxBody >= 0 && bodySize > rule->maxBody))
    {
        reason = DropReason::Malformed;
        return false;
    }
    return true;
}
