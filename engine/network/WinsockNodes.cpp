/*
 * Keeps the session's node table and this machine's own node record, and answers questions about
 * them. A typical look-up checks mNodes out, searches by ID, index or address, copies what it
 * needs and checks the list in again; a list that cannot be checked out counts as nothing found.
 * The own node lives apart in mMyNode and is filled from the table on request. Changes to a node's
 * data mark it for transmission, and UpdateNodes sends the records and clears the marks in the
 * table.
 */
#include "engine/network/WinsockConnection.h"

#include "framework/DialogAssert.h"

// Makes a WSNode behind the Node pointer, so that GetNodeByID can also store the node's connection
// in it. The caller gives it back through DestroyNode.
Node* WinsockConnection::CreateNode()
{
    return new WSNode(0, 0, 0, 1, 0);
}

void WinsockConnection::DestroyNode(Node* node)
{
    delete node;
}

// The caller has to hold the list checked out for the search and for as long as it uses the entry.
// Null means that no node has the ID.
WSNode* WinsockConnection::FindLocked(PtrList<WSNode>& nodes, NODEID node)
{
    return nodes.Find([node](const WSNode& entry) { return entry.GetNodeID() == node; });
}

// Reads one value through a pointer to a Node getter. An unknown node asserts and gives 0, which
// looks the same as a stored 0.
int32_t WinsockConnection::ReadNodeField(NODEID node, int32_t (Node::*field)() const)
{
    int32_t value = 0;
    bool found = false;
    if (PtrList<WSNode>* nodes = mNodes.CheckOut())
    {
        if (const WSNode* entry = FindLocked(*nodes, node))
        {
            value = (entry->*field)();
            found = true;
        }
        mNodes.CheckIn();
    }
    // Asserted after the check-in, so that the list is not held while the assertion is reported.
    DIALOG_ASSERT_TEXT(found, "pSearch");
    return value;
}

int32_t WinsockConnection::GetNodeKind(NODEID node)
{
    return ReadNodeField(node, &Node::GetKind);
}

int32_t WinsockConnection::GetNodeLocal(NODEID node)
{
    return ReadNodeField(node, &Node::GetLocal);
}

// Copies the entry out and releases the list before it writes mMyNode, so the two are not held
// together. The copy is a plain Node and leaves the connection behind.
bool WinsockConnection::SetMyNodeFromTable(NODEID node)
{
    Node copy(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    bool found = false;
    if (PtrList<WSNode>* nodes = mNodes.CheckOut())
    {
        if (const WSNode* entry = FindLocked(*nodes, node))
        {
            copy = *entry;
            found = true;
        }
        mNodes.CheckIn();
    }
    if (!found)
    {
        DIALOG_ASSERT_TEXT(false, "!\"Unable to set local node desc from internal node list\"");
        return false;
    }
    mMyNode.Write(copy);
    return true;
}

bool WinsockConnection::SetMyNodeData(const uint8_t* data, int32_t size)
{
    Node* mine = mMyNode.CheckOut();
    if (mine == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "!\"Could not set own node information\"");
        return false;
    }
    mine->SetNodeData(data, size);
    mine->SetTransmit(true);
    // Given back before the forced update, so that the own node is not held while records are
    // sent.
    mMyNode.CheckIn();
    // The changed record goes out at once.
    UpdateNodes(kForcedNodeUpdate);
    return true;
}

// Keeps both the nodes' lock and the list through the forced update. UpdateNodes takes both again
// on the same thread, so they have to allow nested use.
bool WinsockConnection::SetNodeData(NODEID node, const uint8_t* data, int32_t size)
{
    LockNodes();
    PtrList<WSNode>* nodes = mNodes.CheckOut();
    WSNode* entry = nodes != nullptr ? FindLocked(*nodes, node) : nullptr;
    if (entry != nullptr)
    {
        entry->SetNodeData(data, size);
        entry->SetTransmit(true);
        UpdateNodes(kForcedNodeUpdate);
    }
    if (nodes != nullptr)
        mNodes.CheckIn();
    UnlockNodes();
    return entry != nullptr;
}

int32_t WinsockConnection::CountNodesOfKind(int32_t kind)
{
    int32_t count = 0;
    if (PtrList<WSNode>* nodes = mNodes.CheckOut())
    {
        nodes->ForEach([&count, kind](const WSNode& entry) { count += entry.GetKind() == kind ? 1 : 0; });
        mNodes.CheckIn();
    }
    return count;
}

int32_t WinsockConnection::GetNodeCount()
{
    return Count(mNodes);
}

Node* WinsockConnection::GetNodeAt(uint8_t index)
{
    PtrList<WSNode>* nodes = mNodes.CheckOut();
    if (nodes == nullptr)
        return nullptr;
    WSNode* entry = nodes->PeekAt(index);
    mNodes.CheckIn();
    return entry;
}

Node* WinsockConnection::FindNodeByID(NODEID node)
{
    PtrList<WSNode>* nodes = mNodes.CheckOut();
    if (nodes == nullptr)
        return nullptr;
    WSNode* entry = FindLocked(*nodes, node);
    mNodes.CheckIn();
    return entry;
}

// Copies the node at a position, not an ID. Positions shift when RemoveNode numbers the rest
// again, so an index should not be kept. On false the caller's record is unchanged.
bool WinsockConnection::GetNode(uint8_t index, Node* node)
{
    if (node == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( pNode != 0 ) && \"GetNode() - Cannot get node information to NULL node "
                                  "pointer\"");
        return false;
    }
    PtrList<WSNode>* nodes = mNodes.CheckOut();
    if (nodes == nullptr)
        return false;
    const WSNode* entry = nodes->PeekAt(index);
    // The node record only: a copy's own connection stays as it was.
    if (entry != nullptr)
        *node = *entry;
    mNodes.CheckIn();
    return entry != nullptr;
}

bool WinsockConnection::GetNodeByID(NODEID node, Node* record)
{
    if (record == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( pNode != 0 ) && \"GetNodeByID() - Cannot get node information to NULL node "
                                  "pointer\"");
        return false;
    }
    PtrList<WSNode>* nodes = mNodes.CheckOut();
    if (nodes == nullptr)
        return false;
    const WSNode* entry = FindLocked(*nodes, node);
    if (entry != nullptr)
    {
        *record = *entry;
        // A plain Node has no place for a connection and is skipped. A WSNode, such as RemoveNode
        // passes, gets the same pointer as the entry, not a connection of its own.
        if (auto* copy = dynamic_cast<WSNode*>(record))
            copy->mpAddress = entry->mpAddress;
    }
    mNodes.CheckIn();
    return entry != nullptr;
}

// Takes only the application data from the record; the entry's kind and index stay. A false
// transmit leaves an earlier mark standing.
bool WinsockConnection::StoreNodeData(NODEID node, const Node& record, bool transmit)
{
    PtrList<WSNode>* nodes = mNodes.CheckOut();
    if (nodes == nullptr)
        return false;
    WSNode* entry = FindLocked(*nodes, node);
    if (entry != nullptr)
    {
        const uint8_t* data = nullptr;
        int32_t size = 0;
        record.GetNodeData(data, size);
        entry->SetNodeData(data, size);
        if (transmit)
            entry->SetTransmit(true);
    }
    mNodes.CheckIn();
    return entry != nullptr;
}

// Applies a packed record to the table: a known ID is overwritten in place, an unknown one is
// appended. With associate set, a new server node is linked to the connection of the immediate
// address.
void WinsockConnection::SetNode(const uint8_t* packed, int32_t size, bool transmit, bool associate)
{
    if (packed == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( paramNodePackedData != 0 ) && \"SetNode() - NULL data ptr passed to method\"");
        return;
    }
    WSNode update(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    // A record that does not read changes nothing.
    if (!update.Unpack(packed, size))
        return;
    const WSAddress immediate = GetImmediateAddress();
    const Tables tables = HoldTables();
    if (tables.nodes == nullptr)
    {
        ReleaseTables(tables);
        return;
    }
    WSNode* entry = FindLocked(*tables.nodes, update.GetNodeID());
    if (entry != nullptr)
    {
        // The record in place, its transmit count cleared; its connection stays.
        static_cast<Node&>(*entry) = update;
    }
    else
    {
        entry = new WSNode(static_cast<const Node&>(update));
        tables.nodes->Append(entry, true);
        if (entry->GetKind() == NODE_KIND_SERVER && associate)
            AssociateNode(immediate, entry);
    }
    // Sets the mark either way, so unlike StoreNodeData a false here also clears an earlier one.
    entry->SetTransmit(transmit);
    // A client's server node is reached through the stream its updates came on. A peer's record
    // that cannot be linked is only logged (by the association).
    if (GetConnectionStatus() == CON_STATUS_CLIENT && entry->GetKind() == NODE_KIND_SERVER &&
        entry->mpAddress == nullptr)
        AssociateNode(immediate, entry);
    ReleaseTables(tables);
}

bool WinsockConnection::FindNodeByImmediateAddress(NODEID& node)
{
    return FindNodeByAddress(GetImmediateAddress(), node, platform::kWaitForever);
}

// Finds the node whose connection matches the address, waiting for the tables as waitMs allows.
// Nodes without a connection are passed over, and node is written only on a match.
bool WinsockConnection::FindNodeByAddress(const WSAddress& address, NODEID& node, uint32_t waitMs)
{
    const Tables tables = HoldTables(waitMs);
    if (tables.nodes == nullptr)
        return false;
    const WSNode* entry = tables.nodes->Find([&address](const WSNode& candidate)
                                             { return candidate.mpAddress != nullptr && candidate.mpAddress->Matches(address); });
    if (entry != nullptr)
        node = entry->GetNodeID();
    ReleaseTables(tables);
    return entry != nullptr;
}
