/*
 * Hosts and finds sessions, keeps the session description, handles the transport's own system
 * messages and records latency per IPv4 address. HostSession binds the sockets and adds the host's
 * node; QuerySessions queues a request, and AddFoundSession collects the answers for
 * GetFoundSession to copy out. Shared tables are reached by CheckOut, which may give null, and are
 * released by CheckIn before messages are built or queued. Several methods work on the immediate
 * address, so they have to run while the packet concerned is being handled.
 */
#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace
{

// The most connections waiting for a host to take them.
constexpr int kListenBacklog = 128;

// The latency entry of an IPv4 address (port aside), or null.
LatencyInfo* FindLatency(const PtrList<LatencyInfo>& table, const uint8_t (&address)[4])
{
    // The parameter is a reference to an array, so sizeof gives 4 here; for a plain pointer it
    // would give the pointer's size. The entry found may be used only while the caller holds the
    // table.
    return table.Find([&address](const LatencyInfo& entry)
                      { return std::memcmp(entry.address, address, sizeof address) == 0; });
}

} // namespace

// Returns 0 once the server status and the own node are set, or kStartUpFailed when either socket
// could not be bound. port receives the datagram socket's result even then, so it can be negative.
int32_t WinsockConnection::HostSession(const char* name, uint8_t maxNodes, int32_t& port)
{
    port = 0;
    // A socket that cannot be made shows as a failed bind below.
    StartUp();
    Resume();
    const ConnectionDescription& creation = GetCreationSettings();
    const int32_t first = creation.mFirstPort;
    const int32_t last = creation.mLastPort;
    // The two ranges are shifted by one: with ports 6000 to 6009 the datagram socket is given 6000
    // to 6008 and the listen socket 6001 to 6009.
    const int32_t udpPort = BindToPort(mUdpSocket, first, last - 1, 2);
    port = udpPort;
    LogLine(0, "Bound UDP Comm socket to port %d", udpPort);
    bool bound = udpPort >= 0;
    // The listen socket is tried only after the datagram socket has its port.
    if (bound)
    {
        const int32_t listenPort = BindToPort(mListenSocket, first + 1, last, 2);
        LogLine(0, "Bound TCP Listen socket to port %d", listenPort);
        bound = listenPort >= 0;
    }
    if (WSSessionDescription* session = mSession.CheckOut())
    {
        session->SetSessionName(name);
        session->SetStatus(1);
        session->SetExtra(1, 1);
        session->SetMaxNodes(maxNodes);
        mSession.CheckIn();
    }
    // By now the session description has been written, but the status and the nodes are untouched.
    if (!bound)
        return kStartUpFailed;
    if (!mSockets.Listen(mListenSocket, kListenBacklog))
        Log("Could not activate listen() on TCP socket", 2);
    SetConnectionStatus(CON_STATUS_SERVER);
    NODEID own = NODEID_UNKNOWN;
    AddNode(own, NODE_KIND_SERVER, 1, 0, true);
    // CollectNodeAddresses compares with this id to keep the host from sending to itself.
    SetMyNodeID(own);
    return 0;
}

// Returns 0 after handing the request to the queue, 1 when there is no message or the address is
// unusable, and 5 when the last query is too recent. A null or empty address asks by broadcast.
int32_t WinsockConnection::QuerySessions(const ApplicationIdentity& identity, const char* address,
                                         uint32_t minimumIntervalMs)
{
    Resume();
    // Milliseconds against seconds: a minimum of 2000 refuses the query while the interval is
    // below 2.0. This comes before the clearing, so a refused call leaves the earlier results in
    // place.
    if (minimumIntervalMs * 0.001 > GetQueryInterval())
        return 5;
    ClearFoundSessions();
    // The interval restarts here, so a call that fails further down also counts as the last query.
    SetQueryInterval(0.0);
    Message* message = CheckOutMessage();
    if (message == nullptr)
        return 1;
    message->SetSystemHeader(SYSMSG_ENUM_REQUEST);
    // Zeroed first, so that bytes not written below go out as 0.
    uint8_t body[kEnumRequestBody] = {};
    std::memcpy(body, identity.bytes.data(), ApplicationIdentity::kSize);
    PutFloat(body, ApplicationIdentity::kSize, GetTime());
    message->SetBody(body, sizeof body);
    SendList* list = message->GetSendList();
    if (address != nullptr && address[0] != '\0')
    {
        uint8_t server[4] = {};
        // An address that does not parse is an error and does not fall back to a broadcast. The
        // message was checked out above and must go back on this path too.
        if (!ParseDottedAddress(address, server) || list == nullptr)
        {
            CheckInMessage(message);
            return 1;
        }
        list->AddAddress(WSAddress(server[0], server[1], server[2], server[3], GetCreationSettings().mFirstPort));
    }
    else if (list != nullptr)
    {
        // Without a session the send pass makes this a broadcast to the base port.
        list->SetToAll(true);
    }
    // A message the queue refuses is still held here and has to be checked in.
    if (!AppendOutgoing(message))
        CheckInMessage(message);
    return 0;
}

// Takes over the session in every case: it ends up in the list or is checked in again, and the
// caller must not use it afterwards. The result is always true.
bool WinsockConnection::AddFoundSession(WSSessionDescription* session)
{
    if (session == nullptr)
        return true;
    const WSAddress from = GetImmediateAddress();
    platform::Ipv4Endpoint server = session->GetAddress();
    // The address is the one the answer came from, whatever the description says; its port is kept
    // as described.
    std::memcpy(server.address.data(), from.address, sizeof from.address);
    session->SetAddress(server);
    PtrList<WSSessionDescription>* found = mFoundSessions.CheckOut();
    if (found == nullptr)
    {
        CheckInSessionDescription(session);
        return true;
    }
    // One entry per server: a later answer replaces the earlier one.
    WSSessionDescription* earlier = found->Find(
        [&server](const WSSessionDescription& entry)
        {
            const platform::Ipv4Endpoint other = entry.GetAddress();
            return other.address == server.address && other.port == server.port;
        });
    // The contents are copied into the entry already listed, so the new object is not needed and
    // goes back below, after the list is released.
    if (earlier != nullptr)
        *earlier = *session;
    else
        found->Append(session, false);
    mFoundSessions.CheckIn();
    if (earlier != nullptr)
        CheckInSessionDescription(session);
    return true;
}

// Copies the entry out, so the caller keeps nothing that points into the list. An index out of
// range returns false and leaves session unchanged.
bool WinsockConnection::GetFoundSession(int32_t index, SessionDescription& session)
{
    PtrList<WSSessionDescription>* found = mFoundSessions.CheckOut();
    if (found == nullptr)
        return false;
    // The range is checked under the hold, because the list may have changed since the caller
    // asked for the count.
    const WSSessionDescription* entry = index >= 0 && index < found->Count() ? found->PeekAt(index) : nullptr;
    if (entry != nullptr)
    {
        // A transport description gets the whole entry; a plain one gets only the base part.
        if (auto* transport = dynamic_cast<WSSessionDescription*>(&session))
            *transport = *entry;
        else
            session = *entry;
    }
    mFoundSessions.CheckIn();
    return entry != nullptr;
}

// Takes one entry per hold and returns it after the list is released, until the list is empty.
void WinsockConnection::ClearFoundSessions()
{
    for (;;)
    {
        PtrList<WSSessionDescription>* found = mFoundSessions.CheckOut();
        if (found == nullptr)
            return;
        WSSessionDescription* session = found->TakeHead();
        mFoundSessions.CheckIn();
        if (session == nullptr)
            return;
        CheckInSessionDescription(session);
    }
}

int32_t WinsockConnection::GetFoundSessionCount()
{
    return Count(mFoundSessions);
}

// Replaces the description, then applies its node limit and, on a server, sends the new state to
// all.
void WinsockConnection::SetSessionDescription(const SessionDescription* session)
{
    if (session == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( pDesc != 0 ) && \"Cannot set session description with NULL pointer.\"");
        return;
    }
    WSSessionDescription* current = mSession.CheckOut();
    if (current == nullptr)
        return;
    // A plain description overwrites the base part only, so the transport's own fields keep their
    // values.
    if (const auto* transport = dynamic_cast<const WSSessionDescription*>(session))
        *current = *transport;
    else
        static_cast<SessionDescription&>(*current) = *session;
    // Read while the session is held, for use after the release. SendSessionUpdate checks the
    // session out itself, so it must run after the CheckIn.
    const int32_t maxNodes = current->GetMaxNodes();
    mSession.CheckIn();
    SetMaxNodes(maxNodes);
    if (IsServer())
        SendSessionUpdate(NODEID_UNKNOWN);
}

// The port is refreshed in the stored description as well as in the copy handed out; without a
// bound socket the stored one stays.
bool WinsockConnection::GetSessionDescription(SessionDescription* session)
{
    if (session == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( pDesc != 0 ) && \"Cannot get session description to NULL pointer.\"");
        return false;
    }
    // The port is the one the datagram socket is bound to now.
    WSAddress local;
    const bool bound = mUdpSocket != kInvalidSocket && mSockets.LocalAddress(mUdpSocket, local);
    WSSessionDescription* current = mSession.CheckOut();
    if (current == nullptr)
        return false;
    if (bound)
    {
        platform::Ipv4Endpoint endpoint = current->GetAddress();
        endpoint.port = local.port;
        current->SetAddress(endpoint);
    }
    if (auto* transport = dynamic_cast<WSSessionDescription*>(session))
        *transport = *current;
    else
        *session = *current;
    mSession.CheckIn();
    return true;
}

// NODEID_UNKNOWN stands for every node. The description is packed into a local buffer under the
// hold, and the message is made from that after the release.
void WinsockConnection::SendSessionUpdate(NODEID node)
{
    uint8_t packed[kSessionDescriptionMaxBody];
    int32_t size = 0;
    WSSessionDescription* current = mSession.CheckOut();
    if (current == nullptr)
        return;
    const bool packs = current->Pack(packed, sizeof packed, size);
    mSession.CheckIn();
    if (!packs)
        return;
    Message* message = MakeSystemMessage(SYSMSG_SESSION_UPDATE, packed, size);
    if (message == nullptr)
        return;
    if (SendList* list = message->GetSendList())
    {
        if (node == NODEID_UNKNOWN)
            list->SetToAll(true);
        else
            list->AddNode(node);
    }
    QueueOutgoing(message);
}

// False means that the message is null or of a system type not handled here. True covers
// application messages, which pass untouched, and malformed or refused ones, which are only
// counted.
bool WinsockConnection::ProcessImplMessage(Message* message)
{
    if (message == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( m != 0 ) && \"Implementation Message Processor received NULL message pointer.\"");
        return false;
    }
    if (message->GetMessageClass() == MSG_CLASS_APPLICATION)
        return true;
    switch (message->GetType())
    {
    case SYSMSG_JOIN_REFUSED:
        // Its reason is readable before the status falls to 0 (the sender checks hold its two
        // bytes).
        StoreJoinResult(GetU16(message->GetBodyData(), 0), nullptr);
        CloseSession();
        return true;
    case SYSMSG_IMPL_DATA:
    {
        WSAddress udp(0, 0, 0, 0, 0);
        // Unpacked before any table is held; a body that does not parse changes no record.
        if (!udp.Unpack(message->GetBodyData(), message->GetBodySize()))
        {
            CountDrop(DropReason::Malformed);
            return true;
        }
        const WSAddress from = GetImmediateAddress();
        PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
        if (connections == nullptr)
            return true;
        WSConnectionInfo* record = FindStreamRecord(*connections, from);
        // A peer names only a datagram address of its own host: no other may be sent to on its word.
        const bool ownHost =
            record != nullptr && std::memcmp(record->tcpAddress.address, udp.address, sizeof udp.address) == 0;
        // Only the address bytes are compared, as the datagram port differs from the stream's.
        // From here on CollectNodeAddresses hands out this address for the peer's node.
        if (ownHost)
            record->udpAddress = udp;
        mConnections.CheckIn();
        // This also covers a sender with no stream record, whose address cannot be checked.
        if (!ownHost)
        {
            CountDrop(DropReason::WrongRoleOrChannel);
            return true;
        }
        TrafficLine("Received Updated UDP Address for another node (%d.%d.%d.%d:%d)", udp.address[0], udp.address[1],
                    udp.address[2], udp.address[3], udp.port);
        return true;
    }
    case SYSMSG_PING:
    {
        const WSAddress from = GetImmediateAddress();
        const float now = GetTime();
        if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
        {
            // A ping from an unknown address changes nothing and still counts as handled.
            if (WSConnectionInfo* record =
                    connections->Find([&from](const WSConnectionInfo& entry) { return entry.Matches(from); }))
                record->lastPing = now;
            mConnections.CheckIn();
        }
        return true;
    }
    default:
        return false;
    }
}

bool WinsockConnection::PeriodicUpdate(float seconds)
{
    // Connections come first, so the node pass sees them as the maintenance left them.
    MaintainConnections(seconds);
    UpdateNodes(seconds);
    return true;
}

// Adds a reading for the immediate address. The port plays no part, so peers on one host share an
// entry.
bool WinsockConnection::AddLatencyReading(int32_t milliseconds)
{
    const WSAddress from = GetImmediateAddress();
    PtrList<LatencyInfo>* table = mLatencyInfo.CheckOut();
    if (table == nullptr)
        return false;
    LatencyInfo* info = FindLatency(*table, from.address);
    if (info == nullptr)
    {
        info = new LatencyInfo;
        std::memcpy(info->address, from.address, sizeof from.address);
        table->Append(info, true);
    }
    // After a reset, readings of 40 and 60 leave last at 60, total at 100 and count at 2.
    info->last = milliseconds;
    info->total += milliseconds;
    ++info->count;
    mLatencyInfo.CheckIn();
    return true;
}

// Copies the entry out under the hold; without one it returns false and info stays as it was.
bool WinsockConnection::GetLatencyInfo(const uint8_t (&address)[4], LatencyInfo& info)
{
    PtrList<LatencyInfo>* table = mLatencyInfo.CheckOut();
    if (table == nullptr)
        return false;
    const LatencyInfo* entry = FindLatency(*table, address);
    if (entry != nullptr)
        info = *entry;
    mLatencyInfo.CheckIn();
    return entry != nullptr;
}

bool WinsockConnection::GetImmediateLatency(int32_t& milliseconds)
{
    LatencyInfo info;
    if (!GetLatencyInfo(GetImmediateAddress().address, info))
        return false;
    // The latest reading, not an average.
    milliseconds = info.last;
    return true;
}

// index is a position in the node table, not a node id. False means that it is out of range, that
// the node has no connection, or that its address has no entry.
bool WinsockConnection::GetNodeLatency(int32_t index, int32_t& milliseconds)
{
    uint8_t address[4] = {};
    bool connected = false;
    // The tables and the latency table one after the other, never both.
    const Tables tables = HoldTables();
    if (tables.nodes != nullptr && index >= 0 && index < tables.nodes->Count())
    {
        const WSNode* node = tables.nodes->PeekAt(index);
        connected = node->mpAddress != nullptr;
        // Copied, because the node and its connection may go once the tables are released.
        if (connected)
            std::memcpy(address, node->mpAddress->udpAddress.address, sizeof address);
    }
    ReleaseTables(tables);
    LatencyInfo info;
    if (!connected || !GetLatencyInfo(address, info))
        return false;
    milliseconds = info.last;
    return true;
}

// Zeroes the entry but keeps it, so a later look-up still succeeds with a count of 0; an average
// taken from it has to allow for that.
void WinsockConnection::ResetImmediateLatency()
{
    const WSAddress from = GetImmediateAddress();
    PtrList<LatencyInfo>* table = mLatencyInfo.CheckOut();
    if (table == nullptr)
        return;
    if (LatencyInfo* info = FindLatency(*table, from.address))
    {
        info->last = 0;
        info->total = 0;
        info->count = 0;
    }
    mLatencyInfo.CheckIn();
}

// Unlike the reset, this removes the entries, so look-ups fail until new readings arrive.
void WinsockConnection::ClearLatency()
{
    if (PtrList<LatencyInfo>* table = mLatencyInfo.CheckOut())
    {
        table->Clear();
        mLatencyInfo.CheckIn();
    }
}
