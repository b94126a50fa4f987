#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <algorithm>

bool WinsockConnection::AddNode(NODEID& node, int32_t kind, int32_t local, int32_t remote, bool ownNode)
{
    const WSAddress immediate = GetImmediateAddress();
    const Tables tables = HoldTables();
    if (tables.nodes == nullptr)
    {
        ReleaseTables(tables);
        return true;
    }
    const int32_t index = tables.nodes->Count();
    NODEID* next = mNextNodeID.CheckOut();
    if (next == nullptr)
    {
        ReleaseTables(tables);
        return true;
    }
    // A client learns its identity in 16 bits and its place in one byte (255 is no place): a
    // client that would get more is not admitted.
    if (kind == NODE_KIND_CLIENT && (*next > kMostClientNodeID || index >= kNoNodeIndex))
    {
        mNextNodeID.CheckIn();
        ReleaseTables(tables);
        return false;
    }
    node = (*next)++;
    mNextNodeID.CheckIn();
    if (index > GetMaxNodes())
        LogLine(2, "Node %d takes index %d, above the session's limit of %d", node, index, GetMaxNodes());
    auto* entry = new WSNode(node, static_cast<uint8_t>(index), kind, local, remote);
    if (kind == NODE_KIND_CLIENT || kind == NODE_KIND_SERVER)
    {
        if (ownNode)
            mMyNode.Write(*entry);
        else
            AssociateNode(immediate, entry); // a link that cannot be made is logged there
    }
    tables.nodes->Append(entry, true);
    ReleaseTables(tables);
    return true;
}

void WinsockConnection::SendSystemGuaranteed(uint32_t type, const uint8_t* body, int32_t size, NODEID to, bool queued)
{
    Message* message = MakeSystemMessage(type, body, size);
    if (message == nullptr)
        return;
    if (SendList* list = message->GetSendList())
    {
        if (to == NODEID_UNKNOWN)
            list->SetToAll(true);
        else
            list->AddNode(to);
    }
    if (queued)
    {
        QueueOutgoing(message);
        return;
    }
    SendGuaranteed(message, nullptr);
    CheckInMessage(message);
}

bool WinsockConnection::RemoveNode(NODEID node)
{
    WSNode copy(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    if (!GetNodeByID(node, &copy))
        return false;
    // The leaving node hears it first, over its own connection.
    SendSystemGuaranteed(SYSMSG_CONNECTION_CLOSED, nullptr, 0, node);

    // The application hears of a node that still has its connection, before the node goes.
    char dotted[WSAddress::kDottedSize] = {};
    bool connected = false;
    Tables tables = HoldTables();
    if (tables.nodes != nullptr)
    {
        const WSNode* entry = FindLocked(*tables.nodes, node);
        connected = entry != nullptr && entry->mpAddress != nullptr;
        if (connected)
            entry->mpAddress->udpAddress.Dotted(dotted);
    }
    ReleaseTables(tables);
    if (connected)
        GetResponse().OnNodeRemove(dotted, node, 0);

    bool wasHost = false;
    bool removed = false;
    tables = HoldTables();
    if (tables.nodes != nullptr)
    {
        if (WSNode* entry = FindLocked(*tables.nodes, node))
        {
            wasHost = entry->GetKind() == NODE_KIND_SERVER;
            if (WSConnectionInfo* record = entry->mpAddress)
            {
                // The maintenance drops the connection.
                record->drop = true;
                record->node = nullptr;
            }
            tables.nodes->Remove(entry, true);
            removed = true;
            // The rest are numbered again and all go out at the next round.
            int32_t index = 0;
            tables.nodes->ForEach(
                [&index](WSNode& rest)
                {
                    rest.SetIndex(static_cast<uint8_t>(index++));
                    rest.SetTransmit(true);
                });
        }
    }
    ReleaseTables(tables);
    if (!removed)
        return false;

    if (GetConnectionStatus() == CON_STATUS_SERVER)
    {
        // The others hear of the removal on their streams behind what is queued for them: a
        // round of node updates queued before it still holds the removed node's record, which
        // arriving after the removal would put the node back in their tables for good.
        uint8_t body[4];
        PutInt(body, 0, node);
        SendSystemGuaranteed(SYSMSG_NODE_REMOVAL, body, sizeof body, NODEID_UNKNOWN, true);
    }
    // A client without its host has no session left.
    if (wasHost && GetConnectionStatus() == CON_STATUS_CLIENT)
        CloseSession();
    return true;
}

void WinsockConnection::PruneNodes()
{
    if (GetConnectionStatus() != CON_STATUS_SERVER)
        return;
    const Tables tables = HoldTables();
    if (tables.nodes != nullptr && tables.connections != nullptr)
    {
        NODEID linked[kMostConnections];
        int32_t count = 0;
        tables.connections->ForEach(
            [&](const WSConnectionInfo& record)
            {
                if (record.node != nullptr && count < kMostConnections)
                    linked[count++] = record.node->GetNodeID();
            });
        // The first entry is the server's own node; a node the application added has no
        // connection of its own.
        auto unlinked = [&](const WSNode& entry)
        {
            return &entry != tables.nodes->PeekAt(0) && entry.GetKind() != NODE_KIND_ADDED &&
                   std::find(linked, linked + count, entry.GetNodeID()) == linked + count;
        };
        while (const WSNode* entry = tables.nodes->Find(unlinked))
            RemoveNode(entry->GetNodeID());
    }
    ReleaseTables(tables);
}

void WinsockConnection::UpdateNodes(float elapsed)
{
    // The timer is kept under the tables' lock: the worker's rounds and the main thread's
    // forced ones take turns.
    LockNodes();
    mNodeUpdateTimer -= elapsed;
    if (mNodeUpdateTimer > 0.0f)
    {
        UnlockNodes();
        return;
    }
    mNodeUpdateTimer = kNodeUpdateInterval;
    const bool server = GetConnectionStatus() == CON_STATUS_SERVER;
    const int32_t count = GetNodeCount();
    for (int32_t i = 0; i < count && i < kNoNodeIndex; ++i)
    {
        Node copy(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
        if (GetNode(static_cast<uint8_t>(i), &copy) && (server || copy.GetKind() == NODE_KIND_SERVER))
            SendNodeUpdates(copy.GetNodeID(), false);
    }
    if (PtrList<WSNode>* nodes = mNodes.CheckOut())
    {
        nodes->ForEach([](WSNode& node) { node.SetTransmit(false); });
        mNodes.CheckIn();
    }
    UnlockNodes();
}

int32_t WinsockConnection::CloseSession()
{
    const int32_t status = GetConnectionStatus();
    if (status == CON_STATUS_NONE || status == CON_STATUS_JOINING)
        return status;
    SetConnectionStatus(CON_STATUS_NONE);
    Resume();
    // Every connection with a node hears it.
    SendSystemGuaranteed(SYSMSG_CONNECTION_CLOSED, nullptr, 0, NODEID_UNKNOWN);
    FlushOutgoing();
    FlushReceived();
    const Tables tables = HoldTables();
    if (tables.nodes != nullptr)
    {
        // With the status 0, the removals send no notices and close nothing again.
        while (const WSNode* head = tables.nodes->PeekAt(0))
        {
            if (!RemoveNode(head->GetNodeID()))
                break;
        }
    }
    if (tables.connections != nullptr)
    {
        while (WSConnectionInfo* head = tables.connections->PeekAt(0))
            DropConnection(head, "Leaving Current Session");
    }
    ReleaseTables(tables);
    Node* mine = mMyNode.CheckOut();
    if (mine == nullptr)
        return 0;
    *mine = Node(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    return mMyNode.CheckIn() ? 1 : 0;
}
