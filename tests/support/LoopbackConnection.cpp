/*
 * Carries messages between two connections in one process by putting packed bytes straight into
 * the other side's inbox. ProcessSend takes queued messages, packs them and calls the peer's
 * Accept; the peer's ProcessReceive later unpacks them into pooled messages and dispatches them.
 * Link must set up the tables, identities and peer pointers before packets can flow. Three locks
 * divide the state: one for the message and send list pools, one for the inbox and packet count,
 * and the checkout of the node table.
 */
#include "support/LoopbackConnection.h"

#include "engine/network/Message.h"
#include "engine/network/WSPacket.h"

#include <algorithm>
#include <cstring>

namespace test
{

ConnectionDescription LoopbackDescription(ConnectionResponse& response, HiResCounter* counter)
{
    ConnectionDescription description;
    description.mType = 0;
    description.mResponse = &response;
    description.mCounter = counter;
    const char appID[] = "Chicane 0.100";
    // The copy includes the terminating zero, 14 bytes in all, so mAppID needs at least that much
    // room.
    std::memcpy(description.mAppID, appID, sizeof appID);
    return description;
}

LoopbackConnection::LoopbackConnection(const ConnectionDescription& description) : ConnectionImpl(description)
{
}

LoopbackConnection::~LoopbackConnection()
{
    // The worker uses this class's members and overrides, so it has to end before they are
    // destroyed; the base destructor would be too late.
    StopThread();
}

std::unique_ptr<ConnectionImpl> LoopbackConnection::Make(const ConnectionDescription& description)
{
    return std::make_unique<LoopbackConnection>(description);
}

void LoopbackConnection::Link(LoopbackConnection& server, NODEID serverNode, LoopbackConnection& client,
                              NODEID clientNode)
{
    // Both tables are filled in the same order, so on empty tables the server has index 0 and the
    // client index 1 on either side.
    for (LoopbackConnection* side : {&server, &client})
    {
        side->PutNode(serverNode, NODE_KIND_SERVER);
        side->PutNode(clientNode, NODE_KIND_CLIENT);
    }
    server.SetMyNodeID(serverNode);
    client.SetMyNodeID(clientNode);
    server.SetConnectionStatus(CON_STATUS_SERVER);
    client.SetConnectionStatus(CON_STATUS_CLIENT);
    // The peers are plain pointers that own nothing: neither side may send once the other is
    // destroyed. They are written without a lock, so linking belongs before StartUp.
    server.mPeer = &client;
    server.mPeerNode = clientNode;
    client.mPeer = &server;
    client.mPeerNode = serverNode;
}

void LoopbackConnection::PutNode(NODEID node, int32_t kind)
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    // The index is the count before the append: the third node put in gets 2.
    const auto index = static_cast<uint8_t>(nodes->Count());
    nodes->Append(new Node(node, index, kind, 0, 1), true);
    mNodes.CheckIn();
}

void LoopbackConnection::Deliver(const uint8_t* bytes, int32_t size)
{
    Accept(std::vector<uint8_t>(bytes, bytes + size));
}

// Called by the peer's send processing as well as by Deliver, possibly while this side's worker is
// receiving, hence the lock.
void LoopbackConnection::Accept(std::vector<uint8_t> packet)
{
    std::lock_guard<std::mutex> lock(mInboxMutex);
    mInbox.push_back(std::move(packet));
}

int32_t LoopbackConnection::MessagesMade()
{
    std::lock_guard<std::mutex> lock(mPoolMutex);
    return static_cast<int32_t>(mPool.size());
}

int32_t LoopbackConnection::FreeMessages()
{
    std::lock_guard<std::mutex> lock(mPoolMutex);
    return static_cast<int32_t>(mFree.size());
}

int32_t LoopbackConnection::PacketsSent()
{
    std::lock_guard<std::mutex> lock(mInboxMutex);
    return mPacketsSent;
}

bool LoopbackConnection::SendImmediate(Message*)
{
    return false;
}

bool LoopbackConnection::GetImmediateAddressText(char*, int32_t)
{
    return false;
}

bool LoopbackConnection::FindNodeByImmediateAddress(NODEID&)
{
    return false;
}

bool LoopbackConnection::PeriodicUpdate(float)
{
    return true;
}

bool LoopbackConnection::GetImmediateLatency(int32_t&)
{
    return false;
}

bool LoopbackConnection::AddLatencyReading(int32_t)
{
    return false;
}

bool LoopbackConnection::GetNodeLatency(int32_t, int32_t&)
{
    return false;
}

Node* LoopbackConnection::CreateNode()
{
    return new Node(0, 0, 0, 1, 0);
}

void LoopbackConnection::DestroyNode(Node* node)
{
    delete node;
}

bool LoopbackConnection::ProcessImplMessage(Message*)
{
    return false;
}

void LoopbackConnection::ClearFoundSessions()
{
}

bool LoopbackConnection::AddFoundSession(WSSessionDescription*)
{
    return true;
}

void LoopbackConnection::NotifyOutgoing()
{
}

void LoopbackConnection::NotifyReceiving()
{
}

int32_t LoopbackConnection::StartUp()
{
    StartThread();
    return 0;
}

int32_t LoopbackConnection::Shutdown()
{
    // The worker stops first, so that it cannot add to or take from the queues while they are
    // flushed.
    StopThread();
    FlushOutgoing();
    FlushReceived();
    return 0;
}

// Drains the outgoing queue. The result says that messages were taken, not that a packet left: one
// addressed to other nodes, or one that fails to pack, is returned to the pool and still counts.
bool LoopbackConnection::ProcessSend()
{
    bool sent = false;
    Message* message = nullptr;
    while (TakeNextOutgoing(message))
    {
        const SendList* destinations = message->GetSendList();
        // No send list means every node, so the peer is included.
        const bool toPeer = mPeer != nullptr && (destinations == nullptr || destinations->ContainsNode(mPeerNode));
        WSPacket packet;
        if (toPeer && PackMessage(*message, packet))
        {
            mPeer->Accept(std::vector<uint8_t>(packet.GetBytes(), packet.GetBytes() + packet.GetSendSize()));
            // Accept has released the peer's inbox lock by now. The two inbox locks are never held
            // together, so two sides sending to each other cannot deadlock.
            std::lock_guard<std::mutex> lock(mInboxMutex);
            ++mPacketsSent;
        }
        CheckInMessage(message);
        sent = true;
    }
    return sent;
}

bool LoopbackConnection::ProcessReceive()
{
    {
        std::lock_guard<std::mutex> lock(mInboxMutex);
        if (mInbox.empty())
            return false;
        // The swap keeps the lock short: the peer can go on adding packets while these are
        // unpacked and dispatched, and a handler may call Deliver without blocking on itself.
        mReceiving.swap(mInbox);
    }
    for (const std::vector<uint8_t>& bytes : mReceiving)
    {
        WSPacket packet;
        // A packet that cannot be extracted is dropped alone; the ones after it are still handled.
        if (!ExtractReceived(packet, bytes.data(), static_cast<int32_t>(bytes.size())))
            continue;
        Message* message = CheckOutMessage();
        if (message == nullptr)
            continue;
        UnpackMessage(packet, *message);
        // The sender is set after unpacking and comes from the link, so bytes given to Deliver
        // also count as the peer's.
        message->SetSender(mPeerNode);
        // The message is not checked in here; dispatching takes it over.
        DispatchIncoming(message);
    }
    // The next swap moves what is left here into the inbox, so without the clear the same packets
    // would be received again.
    mReceiving.clear();
    return true;
}

// mPool owns the messages for the connection's life and mFree only points at those not in use. The
// pointers survive growth of mPool because each message is allocated on its own.
Message* LoopbackConnection::CheckOutMessage()
{
    std::lock_guard<std::mutex> lock(mPoolMutex);
    if (mFree.empty())
    {
        PooledMessage made{std::make_unique<Message>(), std::make_unique<SendList>()};
        made.message->SetSendList(made.sendList.get());
        // Room for any packet's body: a warm pool takes every message without allocating.
        made.message->ReserveBody(PACKET_BUFFER_SIZE - kPacketPrefixSize - kPacketHeaderSize);
        mPool.push_back(std::move(made));
        // Check-ins never grow the free list past what the pool made.
        mFree.reserve(mPool.size());
        return mPool.back().message.get();
    }
    Message* message = mFree.back();
    mFree.pop_back();
    return message;
}

// Takes back a message of this pool, which has its send list attached. The list is fetched before
// the message is reset and attached again afterwards, so the pair made in CheckOutMessage stays
// together.
bool LoopbackConnection::CheckInMessage(Message* message)
{
    SendList* sendList = message->GetSendList();
    sendList->Reset();
    message->Reset();
    message->SetSendList(sendList);
    std::lock_guard<std::mutex> lock(mPoolMutex);
    mFree.push_back(message);
    return true;
}

// These lists are separate from the ones paired with pooled messages, but are kept the same way:
// owned in one vector, with the free ones listed in another.
SendList* LoopbackConnection::CheckOutSendList()
{
    std::lock_guard<std::mutex> lock(mPoolMutex);
    if (mFreeSendLists.empty())
    {
        mSendLists.push_back(std::make_unique<SendList>());
        mFreeSendLists.reserve(mSendLists.size());
        return mSendLists.back().get();
    }
    SendList* list = mFreeSendLists.back();
    mFreeSendLists.pop_back();
    return list;
}

bool LoopbackConnection::CheckInSendList(SendList* list)
{
    if (list == nullptr)
        return false;
    list->Reset();
    std::lock_guard<std::mutex> lock(mPoolMutex);
    mFreeSendLists.push_back(list);
    return true;
}

// Name and node limit are stored even when the set result is a failure; only a result of 0 changes
// the connection status.
int32_t LoopbackConnection::HostSession(const char* name, uint8_t maxNodes, int32_t& port)
{
    mSession.SetSessionName(name);
    mSession.SetMaxNodes(maxNodes);
    port = mHostResult == 0 ? 48942 : -1;
    if (mHostResult == 0)
        SetConnectionStatus(CON_STATUS_SERVER);
    return mHostResult;
}

int32_t LoopbackConnection::JoinSession(const char* address, const char* password)
{
    // A null part is recorded as empty but the space stays: address "host" with no password gives
    // "host ".
    joinsAsked.push_back(std::string(address != nullptr ? address : "") + " " + (password != nullptr ? password : ""));
    return joinAnswer;
}

// Returns the status held before closing. The node table and the link to the peer are left as they
// are.
int32_t LoopbackConnection::CloseSession()
{
    const int32_t status = GetConnectionStatus();
    SetConnectionStatus(CON_STATUS_NONE);
    return status;
}

bool LoopbackConnection::CheckOutSessionDescription(SessionDescription*& session, int32_t& size)
{
    session = new WSSessionDescription;
    size = static_cast<int32_t>(sizeof(WSSessionDescription));
    return true;
}

bool LoopbackConnection::CheckInSessionDescription(SessionDescription* session)
{
    delete session;
    return true;
}

int32_t LoopbackConnection::QuerySessions(const ApplicationIdentity&, const char*, uint32_t)
{
    return 1;
}

int32_t LoopbackConnection::GetFoundSessionCount()
{
    return 0;
}

bool LoopbackConnection::GetFoundSession(int32_t, SessionDescription&)
{
    return false;
}

void LoopbackConnection::SendSessionUpdate(NODEID)
{
}

bool LoopbackConnection::AddNode(NODEID& node, int32_t kind, int32_t, int32_t, bool)
{
    // Identities are handed out as 1, 2, 3 and so on, without regard to those a test put in
    // itself.
    node = mNextNodeID++;
    PutNode(node, kind);
    return true;
}

bool LoopbackConnection::RemoveNode(NODEID node)
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    // Search and removal share one checkout, so the node found cannot vanish in between.
    Node* found = FindLocked(node);
    const bool removed = found != nullptr && nodes->Remove(found, true);
    mNodes.CheckIn();
    return removed;
}

int32_t LoopbackConnection::GetNodeKind(NODEID node)
{
    Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    return GetNodeByID(node, &record) ? record.GetKind() : 0;
}

int32_t LoopbackConnection::GetNodeLocal(NODEID node)
{
    Node record(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    return GetNodeByID(node, &record) ? record.GetLocal() : 0;
}

bool LoopbackConnection::SetMyNodeFromTable(NODEID node)
{
    // The entry is copied out first, so the table and the own node are not checked out at the same
    // time.
    Node copy(NODEID_UNKNOWN, kNoNodeIndex, 0, 1, 0);
    if (!GetNodeByID(node, &copy))
        return false;
    Node* mine = mMyNode.CheckOut();
    *mine = copy;
    mMyNode.CheckIn();
    return true;
}

bool LoopbackConnection::SetMyNodeData(const uint8_t* data, int32_t size)
{
    Node* mine = mMyNode.CheckOut();
    mine->SetNodeData(data, size);
    mMyNode.CheckIn();
    // The own node of the table publishes the same, as the sockets' table does.
    SetNodeData(GetMyNodeID(), data, size);
    return true;
}

bool LoopbackConnection::SetNodeData(NODEID node, const uint8_t* data, int32_t size)
{
    mNodes.CheckOut();
    Node* found = FindLocked(node);
    if (found != nullptr)
        found->SetNodeData(data, size);
    mNodes.CheckIn();
    return found != nullptr;
}

int32_t LoopbackConnection::CountNodesOfKind(int32_t kind)
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    int32_t count = 0;
    for (int32_t i = 0; i < nodes->Count(); ++i)
        count += nodes->PeekAt(i)->GetKind() == kind ? 1 : 0;
    mNodes.CheckIn();
    return count;
}

int32_t LoopbackConnection::GetNodeCount()
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    const int32_t count = nodes->Count();
    mNodes.CheckIn();
    return count;
}

void LoopbackConnection::PruneNodes()
{
}

// The pointer is returned after the check-in, so it holds only while the node stays in the table;
// LockNodes around the use keeps it there. GetNode copies the node instead.
Node* LoopbackConnection::GetNodeAt(uint8_t index)
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    Node* node = nodes->PeekAt(index);
    mNodes.CheckIn();
    return node;
}

Node* LoopbackConnection::FindNodeByID(NODEID node)
{
    mNodes.CheckOut();
    Node* found = FindLocked(node);
    mNodes.CheckIn();
    return found;
}

bool LoopbackConnection::GetNode(uint8_t index, Node* node)
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    const Node* found = nodes->PeekAt(index);
    if (found != nullptr)
        *node = *found;
    mNodes.CheckIn();
    return found != nullptr;
}

void LoopbackConnection::SetNode(const uint8_t*, int32_t, bool, bool)
{
}

bool LoopbackConnection::StoreNodeData(NODEID node, const Node& record, bool)
{
    const uint8_t* data = nullptr;
    int32_t size = 0;
    record.GetNodeData(data, size);
    return SetNodeData(node, data, size);
}

void LoopbackConnection::ClearLatency()
{
}

void LoopbackConnection::ResetImmediateLatency()
{
}

void LoopbackConnection::SetSessionDescription(const SessionDescription* session)
{
    // The cast assigns only the base part, leaving the fields WSSessionDescription adds as they
    // were.
    static_cast<SessionDescription&>(mSession) = *session;
    SetMaxNodes(session->GetMaxNodes());
}

bool LoopbackConnection::GetSessionDescription(SessionDescription* session)
{
    *session = mSession;
    return true;
}

void LoopbackConnection::LockNodes()
{
    mNodes.CheckOut();
}

void LoopbackConnection::UnlockNodes()
{
    mNodes.CheckIn();
}

// When the node is not in the table, record keeps what the caller put there; GetNodeKind and
// GetNodeLocal then answer 0.
bool LoopbackConnection::GetNodeByID(NODEID node, Node* record)
{
    mNodes.CheckOut();
    const Node* found = FindLocked(node);
    if (found != nullptr)
        *record = *found;
    mNodes.CheckIn();
    return found != nullptr;
}

// Callers already hold the table, and this checkout nests inside theirs just to reach the list.
// The result is good only while the caller's own checkout lasts.
Node* LoopbackConnection::FindLocked(NODEID node)
{
    PtrList<Node>* nodes = mNodes.CheckOut();
    Node* found = nodes->Find([node](const Node& entry) { return entry.GetNodeID() == node; });
    mNodes.CheckIn();
    return found;
}

} // namespace test
