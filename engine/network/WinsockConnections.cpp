/*
 * Keeps the list of peer connection records and the links between those records and the nodes. A
 * record enters through AddConnection, is tied to its node by AssociateNode, and leaves through
 * DropConnection, which also undoes the link, tells the application and removes the node.
 * MaintainConnections works on the same list by elapsed time, queueing pings for quiet peers and
 * dropping dead, flagged or unfinished ones. AddConnection and MaintainConnections call
 * DropConnection while they hold mConnections, so its lock has to admit the thread that already
 * has it.
 */
#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <cstring>

bool WinsockConnection::AddConnection(WSConnectionInfo* record)
{
    if (record == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( c != 0 ) && \"Cannot Add Null WSConnectionInfo\"");
        return false;
    }
    // Both stamps start at the present, so a new record has the whole drop time-out ahead of it.
    // An older value would count as silence at the next maintenance pass and could end the
    // connection at once.
    const float now = GetTime();
    record->lastPing = now;
    record->lastActivity = now;
    DIALOG_ASSERT_TEXT(record->tcpSocket != kInvalidSocket, "tcpSocket != (SOCKET)(~0)");
    SetupSocket(record->tcpSocket, true);

    PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
    if (connections == nullptr)
        return false;
    // A peer that connects again from the same address and port replaces its old connection.
    // Only a stream's own end counts: on one host (loopback), another peer's datagram port may
    // have the same number as this stream's, and that peer stays.
    const WSAddress& tcp = record->tcpAddress;
    while (WSConnectionInfo* older = connections->Find([&tcp](const WSConnectionInfo& entry)
                                                       { return entry.tcpAddress.SameEndpoint(tcp); }))
    {
        // A reference into the old record, so the line is logged before the drop hands that record
        // back to its pool.
        const WSAddress& gone = older->tcpAddress;
        LogLine(0, "Found duplicate of connection being added!  Dropping -> (%d.%d.%d.%d:%d)", gone.address[0],
                gone.address[1], gone.address[2], gone.address[3], gone.port);
        DropConnection(older, "Duplicate connection");
    }
    // Counted after the duplicates are gone: with 256 records of which one is this peer's old
    // connection, the drop leaves 255 and the new stream still fits.
    const bool room = connections->Count() < kMostConnections;
    if (room)
        connections->Append(record, false);
    mConnections.CheckIn();
    if (!room)
    {
        // The text is made and logged first because tcp refers into the record, which goes back to
        // the pool below.
        char dotted[WSAddress::kDottedSize];
        tcp.Dotted(dotted);
        LogLine(2, "Refused the connection of %s:%d: %d connections already", dotted, tcp.port, kMostConnections);
        CountDrop(DropReason::RefusedConnection);
        CloseSocket(record->tcpSocket, false);
        ReleaseConnectionInfo(record);
    }
    return room;
}

// The result is false even after a successful drop, so it cannot be used to tell whether the
// record was there. The record must not be touched after the call.
bool WinsockConnection::DropConnection(WSConnectionInfo* record, const char* reason)
{
    if (record == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( c != 0 ) && \"Cannot Drop NULL connection\"");
        return false;
    }
    const Tables tables = HoldTables();
    if (tables.connections == nullptr || !tables.connections->Remove(record, false))
    {
        Log("ERROR DROPPING CONNECTION! DOES NOT EXIST IN CONNECTION LIST", 2);
        ReleaseTables(tables);
        return false;
    }
    // A copy, not a reference: the notice below needs the address when the record is already back
    // in its pool.
    const WSAddress tcp = record->tcpAddress;
    NODEID removed = NODEID_UNKNOWN;
    if (tables.nodes != nullptr)
    {
        // Only the identity is kept, since the node is removed later, after the table has been
        // given back. A record without a node leaves NODEID_UNKNOWN here, and the drop then ends
        // with the notice.
        if (record->node != nullptr)
            removed = record->node->GetNodeID();
        // A failed stream send unlinks only the record's side: every node still pointing here
        // lets go, so that none reaches the record once the pool hands it to another peer.
        tables.nodes->ForEach(
            [record](WSNode& node)
            {
                if (node.mpAddress == record)
                    node.mpAddress = nullptr;
            });
        // Given back in the reverse order of taking: the node table here, the records once this
        // one is in its pool.
        mNodes.CheckIn();
    }
    CloseSocket(record->tcpSocket, true);
    ReleaseConnectionInfo(record);
    mConnections.CheckIn();

    // This call's own holds have ended by now, but a caller such as MaintainConnections may still
    // have the records. Both texts can lie on the stack, so they last only for the notice.
    char dotted[WSAddress::kDottedSize];
    tcp.Dotted(dotted);
    GetResponse().OnConnectionClosed(dotted, reason != nullptr ? reason : "Unknown Reason");
    if (removed != NODEID_UNKNOWN)
    {
        if (RemoveNode(removed))
            LogLine(0, "Removed node (%d) successfully", removed);
        else
            LogLine(2, "COULD NOT REMOVE ASSOCIATED NODE (%d) !!!", removed);
    }
    return false;
}

bool WinsockConnection::DropConnectionByAddress(const WSAddress& address, const char* reason, bool stream)
{
    WSConnectionInfo* record = nullptr;
    if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
    {
        record = connections->Find([&address, stream](const WSConnectionInfo& entry)
                                   { return entry.Carries(address, stream); });
        mConnections.CheckIn();
    }
    if (record == nullptr)
    {
        char dotted[WSAddress::kDottedSize];
        address.Dotted(dotted);
        LogLine(2, "*****>> ERROR - could not drop connection addressed (%s) - no associated conInfo", dotted);
        return false;
    }
    // The list was given back after the search. A record that has left it by now fails the Remove
    // in DropConnection.
    return DropConnection(record, reason);
}

// Two passes, not one with Matches: if peer A's datagram port and peer B's stream port are both
// 5000 on one host, a single pass could stop at A's record for a message from B.
WSConnectionInfo* WinsockConnection::FindStreamRecord(PtrList<WSConnectionInfo>& connections, const WSAddress& from)
{
    if (WSConnectionInfo* record =
            connections.Find([&from](const WSConnectionInfo& entry) { return entry.tcpAddress.SameEndpoint(from); }))
        return record;
    return connections.Find([&from](const WSConnectionInfo& entry) { return entry.Matches(from); });
}

// Sets both directions under the records' lock: DropConnection reads the record's side for the
// identity to remove and clears the node's side. With a null node nothing is linked and the result
// is false, even if a record matches.
bool WinsockConnection::AssociateNode(const WSAddress& address, WSNode* node)
{
    WSConnectionInfo* record = nullptr;
    if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
    {
        record = FindStreamRecord(*connections, address);
        if (record != nullptr && node != nullptr)
        {
            record->node = node;
            node->mpAddress = record;
        }
        mConnections.CheckIn();
    }
    if (record == nullptr)
    {
        char dotted[WSAddress::kDottedSize];
        address.Dotted(dotted);
        LogLine(2, "****>> ERROR - Couldn't associated node with address \"%s\"", dotted);
    }
    return record != nullptr && node != nullptr;
}

// Unlike DropConnection, this leaves the nodes' mpAddress as it is.
void WinsockConnection::ReleaseAllConnections()
{
    PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
    if (connections == nullptr)
        return;
    while (WSConnectionInfo* record = connections->TakeHead())
    {
        // No socket library clean-up follows here to close what is left open.
        if (record->tcpSocket != kInvalidSocket)
            CloseSocket(record->tcpSocket, false);
        ReleaseConnectionInfo(record);
    }
    mConnections.CheckIn();
}

void WinsockConnection::MaintainConnections(float elapsed)
{
    mMaintenanceTimer -= elapsed;
    if (mMaintenanceTimer > 0.0f)
        return;
    // Set afresh, not added to, so a long frame of 0.2 s brings one pass, not four.
    mMaintenanceTimer = 0.05f;

    const float now = GetTime();
    const float timeout = mDropTimeout;
    PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
    if (connections == nullptr)
        return;
    connections->ForEach(
        [&](WSConnectionInfo& record)
        {
            const float silence = now - record.lastActivity;
            // With a time-out of 10 s, a silent peer is pinged just after 5 s, then a little over
            // 2 s apart, so near 7 and 9, and is dropped once past 10.
            if (silence <= timeout && !record.drop && silence > kPingSilence * timeout &&
                now - record.lastPing > kPingInterval * timeout)
            {
                QueuePing(record.udpAddress);
                record.lastPing = now;
            }
        });
    // Applies only to accepted streams that have no node: AssociateNode ends the wait by linking
    // one.
    const auto joinLate = [now](const WSConnectionInfo& entry)
    { return entry.incoming && entry.node == nullptr && now - entry.accepted > kJoinFinishSeconds; };
    // Each drop changes the list: the next one is looked for from the head again.
    while (WSConnectionInfo* record = connections->Find(
               [now, timeout, &joinLate](const WSConnectionInfo& entry)
               { return now - entry.lastActivity > timeout || entry.drop || joinLate(entry); }))
    {
        const float silence = now - record->lastActivity;
        // The flag is tested because a record that lost its node through a failed send also looks
        // like an unfinished join. It should be reported under its own reason and not counted as
        // refused.
        if (joinLate(*record) && !record->drop)
        {
            CountDrop(DropReason::RefusedConnection);
            DropConnection(record, "Join not finished in time");
        }
        else if (silence > timeout)
        {
            char reason[128];
            std::snprintf(reason, sizeof reason, "Maint Drop - conET=(%8.4f) lastActivity=(%8.4f) dt=(%8.4f)", now,
                          record->lastActivity, silence);
            DropConnection(record, reason);
        }
        else
        {
            DropConnection(record, "Drop Flag Set");
        }
    }
    mConnections.CheckIn();
}

void WinsockConnection::QueuePing(const WSAddress& address)
{
    Message* message = CheckOutMessage();
    if (message == nullptr)
        return;
    message->SetSystemHeader(SYSMSG_PING);
    uint8_t body[4];
    // The body is this node's clock, as a four-byte float.
    PutFloat(body, 0, GetTime());
    message->SetBody(body, sizeof body);
    if (message->GetSendList() != nullptr)
        message->GetSendList()->AddAddress(address);
    // A message that was not queued still belongs to this method, so it goes back to the pool.
    if (!AppendOutgoing(message))
        CheckInMessage(message);
    LogLine(0, "Queued ping to %d.%d.%d.%d:%d", address.address[0], address.address[1], address.address[2],
            address.address[3], address.port);
}

int32_t WinsockConnection::CountWaitingFrom(const WSAddress& peer)
{
    int32_t waiting = 0;
    if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
    {
        connections->ForEach(
            [&](const WSConnectionInfo& record)
            {
                // The same condition as the late join in MaintainConnections, without the age: a
                // stream stops counting when it gets a node or is dropped.
                if (record.incoming && record.node == nullptr &&
                    std::memcmp(record.tcpAddress.address, peer.address, sizeof peer.address) == 0)
                    ++waiting;
            });
        mConnections.CheckIn();
    }
    return waiting;
}

int32_t WinsockConnection::GetConnectionCount()
{
    return Count(mConnections);
}

void WinsockConnection::LockConnections()
{
    mConnections.CheckOut();
}

void WinsockConnection::UnlockConnections()
{
    mConnections.CheckIn();
}

// The hold taken here ends before the return, so only the caller's own LockConnections keeps the
// record from being dropped while it is read.
WSConnectionInfo* WinsockConnection::GetConnectionAt(int32_t index)
{
    PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
    if (connections == nullptr)
        return nullptr;
    WSConnectionInfo* record = connections->PeekAt(index);
    mConnections.CheckIn();
    return record;
}
