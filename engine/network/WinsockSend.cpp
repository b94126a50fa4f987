/*
 * Moves queued messages to the network, guaranteed ones over a connection's stream and the rest as
 * datagrams. ProcessSend first flushes the bytes left in the streams' out-buffers, then takes
 * messages until the queue is empty or one was not delivered. Bytes a stream does not take wait in
 * record.out, ahead of later ones. Stream sends run under the table's hold and only mark a failing
 * record for dropping; a failing datagram may drop its connection at once, so ProcessSend calls
 * SendUDP with no table held.
 */
#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/network/WinsockErrorText.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/NetworkError.h"

#include <algorithm>

namespace
{

// An out-buffer leaves in pieces of this size at most.
constexpr int32_t kFlushPiece = 256;

// Whether a datagram's failure to an address ends the connection there.
bool SendErrorDrops(int code)
{
    using namespace platform;
    switch (code)
    {
    case NET_NOT_A_SOCKET:
    case NET_ADDRESS_FAMILY_NOT_SUPPORTED:
    case NET_ADDRESS_NOT_AVAILABLE:
    case NET_NETWORK_DOWN:
    case NET_CONNECTION_ABORTED:
    case NET_CONNECTION_RESET:
    case NET_SHUT_DOWN:
    case NET_TIMED_OUT:
        return true;
    // Other codes, a would-block or a lack of buffers among them, cost this one datagram and leave
    // the connection alone.
    default:
        return false;
    }
}

const char* MessageName(const Message& message)
{
    return GetMessageName(message.GetType(), message.GetMessageClass() == MSG_CLASS_APPLICATION);
}

} // namespace

// Makes one send call, which may take fewer bytes than len. 0 can stand for a socket that is full
// for now, -1 for any other error.
int32_t WinsockConnection::SendRaw(WSConnectionInfo& record, const uint8_t* data, int32_t len)
{
    const int64_t sent = mSockets.Send(record.tcpSocket, data, static_cast<size_t>(len));
    if (sent >= 0)
        return static_cast<int32_t>(sent);
    // Read at once, since a later socket call may replace the code.
    const int code = platform::LastNetworkError();
    const WSAddress& to = record.tcpAddress;
    LogLine(2, "Error (%s) sending to %d.%d.%d.%d:%d", WinsockErrorText(code), to.address[0], to.address[1],
            to.address[2], to.address[3], to.port);
    return code == platform::NET_WOULD_BLOCK ? 0 : -1;
}

// Returns how many bytes of data were sent or stored, so a full count can also mean that they only
// wait in the out-buffer. With null data it just flushes and returns the number of older bytes
// sent. Both callers hold the connection table.
int32_t WinsockConnection::SendTCP(WSConnectionInfo& record, const uint8_t* data, int32_t len)
{
    if (record.tcpSocket == kInvalidSocket)
    {
        DIALOG_ASSERT_TEXT(false, "cInfo->GetTCPSocket() != (SOCKET)(~0)");
        return 0;
    }
    // Older bytes go first, so that the stream keeps its order.
    int32_t remaining = static_cast<int32_t>(record.out.Count());
    int32_t sent = 0;
    int32_t last = 0;
    while (remaining > 0)
    {
        // 600 waiting bytes leave as 256, 256 and 88.
        const int32_t piece = std::min(kFlushPiece, remaining);
        uint8_t block[kFlushPiece];
        // Look leaves the bytes in the buffer; Skip removes only those the socket took, so a short
        // send loses nothing.
        if (!record.out.Look(block, static_cast<uint32_t>(piece)))
        {
            DIALOG_ASSERT_TEXT(false, "!\"TCPOut buffer look failure\"");
            break;
        }
        last = SendRaw(record, block, piece);
        if (last < 1)
            break;
        remaining -= last;
        record.out.Skip(static_cast<uint32_t>(last));
        sent += last;
        // A short send means the socket is full, and the rest waits for a later call.
        if (last < piece)
            break;
    }
    if (data == nullptr)
        return sent;

    int32_t result = 0;
    bool failed = last == -1;
    // New bytes go straight out only when no older ones wait. Otherwise they would overtake them,
    // and the peer could no longer cut the stream into packets.
    if (!failed && remaining == 0)
    {
        result = SendRaw(record, data, len);
        if (result == -1)
        {
            failed = true;
            // Back to 0, so that the offset and length below cover the whole of data.
            result = 0;
        }
    }
    if (result < len)
    {
        // Of 100 bytes with 40 taken, the 60 from data + 40 are stored and 100 is returned.
        if (!record.out.Store(data + result, static_cast<uint32_t>(len - result)))
        {
            const WSAddress& to = record.tcpAddress;
            LogLine(2, "Out of outgoing buffer room for %d.%d.%d.%d:%d", to.address[0], to.address[1],
                    to.address[2], to.address[3], to.port);
            // A packet with its tail missing would leave the peer unable to find the next one, so
            // the connection has to end. The count returned stays below len, which SendGuaranteed
            // logs as a failure.
            record.drop = true;
            record.node = nullptr;
            return result;
        }
        result = len;
    }
    if (failed)
    {
        // The maintenance drops the connection; without a record pointing to it, a server's
        // node goes at its next pass.
        record.drop = true;
        record.node = nullptr;
    }
    return result;
}

// True means that the socket took the datagram, not that it arrived. The message stays the
// caller's, which may send it to further addresses.
bool WinsockConnection::SendUDP(Message* message, const WSAddress& address)
{
    if (message == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( m != 0 ) && \"Cannot send NULL message implementation to specified address.\"");
        return false;
    }
    WSPacket packet;
    if (!PackMessage(*message, packet))
        return false;
    const int64_t sent =
        mSockets.SendTo(mUdpSocket, packet.GetBytes(), static_cast<size_t>(packet.GetSendSize()), address);
    if (sent < 0)
    {
        const int code = platform::LastNetworkError();
        LogLine(2, "Failure to send UDP data to %d %d %d %d:%d \"%s\"", address.address[0], address.address[1],
                address.address[2], address.address[3], address.port, WinsockErrorText(code));
        if (SendErrorDrops(code))
        {
            DropConnectionByAddress(address, WinsockErrorName(code), false);
        }
        else if (code == platform::NET_NO_BUFFERS)
        {
            NODEID node = NODEID_UNKNOWN;
            // Full buffers keep the connection; the response is told which node is concerned, if
            // one is found for the address.
            if (FindNodeByAddress(address, node, 1))
                GetResponse().OnBufferFull(node);
        }
    }
    // Accumulated packs stay out of the traffic log, as they do on arrival. For other messages the
    // line is written even after a failed send.
    if (message->GetType() != SYSMSG_ACCUMULATED_PACK || message->GetMessageClass() != MSG_CLASS_SYSTEM)
    {
        char dotted[WSAddress::kDottedSize];
        address.Dotted(dotted);
        TrafficLine("<OUT > %s:%d %s", dotted, address.port, MessageName(*message));
    }
    return sent >= 0;
}

// Returns true on every path, so the result says nothing about success. The packet is built once
// and goes either to the connection matching address or, when that is null, to those the message's
// send list chooses.
bool WinsockConnection::SendGuaranteed(Message* message, const WSAddress* address)
{
    if (message == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( m != 0 ) && \"Cannot ::SendGuaranteed() NULL message implementation.\"");
        return true;
    }
    WSPacket packet;
    if (!PackMessage(*message, packet))
        return true;
    const int32_t length = packet.GetSendSize();
    const SendList* list = message->GetSendList();
    if (address == nullptr && list == nullptr)
    {
        DIALOG_ASSERT_TEXT(false, "( m->mpSendList != 0 ) && \"NULL send list for guaranteed send\"");
        return true;
    }
    // Both tables: a record's node is read while no other thread can take it away.
    const Tables tables = HoldTables();
    // Whatever HoldTables did get still has to be released.
    if (tables.connections == nullptr)
    {
        ReleaseTables(tables);
        return true;
    }
    auto send = [&](WSConnectionInfo& record, bool logSuccess)
    {
        char dotted[WSAddress::kDottedSize];
        record.tcpAddress.Dotted(dotted);
        if (SendTCP(record, packet.GetBytes(), length) == length)
        {
            if (logSuccess)
                TrafficLine("<OUTG> %s %s (%d bytes)", dotted, MessageName(*message), length);
        }
        else
        {
            LogLine(2, "<OUTG> *** SEND FAILURE ***  %s %s", dotted, MessageName(*message));
        }
    };
    if (address != nullptr)
    {
        // Without a matching connection nothing is sent.
        if (WSConnectionInfo* record = tables.connections->Find(
                [address](const WSConnectionInfo& entry) { return entry.Matches(*address); }))
            send(*record, false);
    }
    else
    {
        tables.connections->ForEach(
            [&](WSConnectionInfo& record)
            {
                // One flag serves both tests, so a record named by its address and by its node
                // gets the packet once.
                bool chosen = false;
                for (int32_t i = 0; i < list->AddressCount() && !chosen; ++i)
                    chosen = record.Matches(*list->AddressAt(i));
                if (!chosen && record.node != nullptr)
                    chosen = list->ContainsNode(record.node->GetNodeID());
                // SendTCP asserts on a record without a stream, so such records are passed over
                // here.
                if (chosen && record.tcpSocket != kInvalidSocket)
                    send(record, true);
            });
    }
    ReleaseTables(tables);
    return true;
}

// Answers the immediate address, which the receive path sets to the source of the packet it is
// handling. A null message falls through to SendUDP, which asserts and returns false.
bool WinsockConnection::SendImmediate(Message* message)
{
    const WSAddress to = GetImmediateAddress();
    if (message != nullptr && message->IsGuaranteed())
        return SendGuaranteed(message, &to);
    return SendUDP(message, to);
}

bool WinsockConnection::GetImmediateAddressText(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
    {
        DIALOG_ASSERT_TEXT(buffer != nullptr, "( buf != 0 ) && \"Cannot extract immediate send address to NULL "
                                              "buffer.\"");
        DIALOG_ASSERT_TEXT(size > 0, "( bufSize > 0 ) && \"Cannot extract immediate send address to undersized "
                                     "buffer.\"");
        return false;
    }
    char dotted[WSAddress::kDottedSize];
    GetImmediateAddress().Dotted(dotted);
    SafeStrCopy(buffer, dotted, static_cast<size_t>(size - 1));
    return true;
}

// Copies the addresses out so that the caller can send after the tables are released. A null only
// selects all nodes; the own node and those without a connection are skipped in either case, and
// nodes beyond capacity are left out.
int32_t WinsockConnection::CollectNodeAddresses(const SendList* only, WSAddress* addresses, int32_t capacity)
{
    const NODEID own = GetMyNodeID();
    int32_t count = 0;
    const Tables tables = HoldTables();
    if (tables.nodes != nullptr && tables.connections != nullptr)
    {
        tables.nodes->ForEach(
            [&](const WSNode& node)
            {
                const NODEID id = node.GetNodeID();
                if (id == own || node.mpAddress == nullptr || count == capacity)
                    return;
                if (only == nullptr || only->ContainsNode(id))
                    addresses[count++] = node.mpAddress->udpAddress;
            });
    }
    ReleaseTables(tables);
    return count;
}

// Returns whether at least one message was finished in this pass.
bool WinsockConnection::ProcessSend()
{
    if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
    {
        // SendTCP marks records but removes none, so it can run inside ForEach.
        connections->ForEach(
            [this](WSConnectionInfo& record)
            {
                if (record.tcpSocket != kInvalidSocket && record.out.Count() > 0)
                    SendTCP(record, nullptr, 0);
            });
        mConnections.CheckIn();
    }
    bool sent = false;
    Message* message = nullptr;
    while (TakeNextOutgoing(message))
    {
        SendList* list = message->GetSendList();
        const bool toAll = list == nullptr || list->IsToAll();
        bool delivered = true;
        if (message->IsGuaranteed())
        {
            // Counts as delivered whatever the outcome, since unsent bytes wait in the stream's
            // out-buffer and not in the queue.
            SendGuaranteed(message, nullptr);
        }
        else if (toAll && GetConnectionStatus() == CON_STATUS_NONE)
        {
            const uint8_t* to = GetCreationSettings().mBroadcastAddress;
            SendUDP(message, WSAddress(to[0], to[1], to[2], to[3], GetCreationSettings().mFirstPort));
        }
        else
        {
            // The datagrams go out with no table held, so that a failure may drop a connection.
            const int32_t count = CollectNodeAddresses(toAll ? nullptr : list, mNodeAddresses, kMostConnections);
            if (!toAll)
            {
                // Each address served leaves the list; those from the first failure on stay for
                // the next attempt.
                for (int32_t i = 0; i < list->AddressCount();)
                {
                    // With addresses A, B and C and a failure at B, A leaves the list while B and
                    // C stay; C is tried now and again at the next attempt. The index moves only
                    // past kept entries, as a removal brings the next one to i.
                    const bool reached = SendUDP(message, *list->AddressAt(i));
                    if (delivered && reached)
                    {
                        list->RemoveAddressAt(i);
                        continue;
                    }
                    delivered = false;
                    ++i;
                }
            }
            // Failures here do not hold the message back; only the listed addresses decide that.
            for (int32_t i = 0; i < count; ++i)
                SendUDP(message, mNodeAddresses[i]);
        }
        if (delivered)
        {
            CheckInMessage(message);
            sent = true;
            continue;
        }
        // While attempts remain, the message is put off by mRetryDelay. If the delayed queue
        // refuses it, it is still held here and has to be checked in.
        if (message->CountSendAttempt())
        {
            message->SetDelay(mRetryDelay);
            if (!AppendDelayed(message))
                CheckInMessage(message);
        }
        else
        {
            // The response reads the body out of the message, so this comes before the check-in.
            GetResponse().OnSendFailure(message->GetType(), message->GetBodySize(), message->GetBodyData());
            CheckInMessage(message);
        }
        // The pass stops at the first message not delivered; those still queued wait for the next
        // call.
        return sent;
    }
    return sent;
}
