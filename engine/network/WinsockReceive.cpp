#include "engine/network/WinsockConnection.h"

#include "engine/network/ConnectionResponse.h"
#include "engine/network/StreamPackets.h"
#include "engine/network/WinsockErrorText.h"
#include "platform/NetworkError.h"

#include <algorithm>

namespace
{

// What one call reads at most of the datagram socket, and of one stream, so that a flood on
// one socket leaves the others and the send pass their turn.
constexpr int32_t kMostDatagramsPerCall = 256;
constexpr int32_t kMostStreamReadsPerCall = 64;

} // namespace

bool WinsockConnection::ProcessReceive()
{
    // A join whose stream to the server is still being made.
    ContinueJoin();
    // Every socket is asked in one poll: the listen socket, the datagram socket, then each stream.
    SocketHandle sockets[kMostConnections + 2];
    bool readable[kMostConnections + 2] = {};
    size_t count = 0;
    sockets[count++] = mListenSocket;
    sockets[count++] = mUdpSocket;
    const size_t firstStream = count;
    if (PtrList<WSConnectionInfo>* connections = mConnections.CheckOut())
    {
        connections->ForEach(
            [&](const WSConnectionInfo& record)
            {
                if (record.tcpSocket != kInvalidSocket && count < std::size(sockets))
                    sockets[count++] = record.tcpSocket;
            });
        mConnections.CheckIn();
    }
    // A socket not made yet is left out of the poll by its invalid handle.
    if (mSockets.PollReadable(sockets, count, readable) < 0)
        WinsockErrorText(-1);

    bool result = false;
    if (mListenSocket != kInvalidSocket && readable[0])
        result = AcceptConnection() || result;
    result = ReadDatagrams(mUdpSocket != kInvalidSocket && readable[1]) || result;
    // The streams are read from the copy: a connection dropped meanwhile is not found again.
    for (size_t i = firstStream; i < count; ++i)
        result = ReadStream(sockets[i], readable[i]) || result;
    return result;
}

bool WinsockConnection::AcceptConnection()
{
    WSAddress peer;
    const SocketHandle accepted = mSockets.Accept(mListenSocket, peer);
    if (accepted == kInvalidSocket)
    {
        // A peer that gave up before it was accepted, or no descriptor left: nothing to report
        // to anyone but the log.
        const int code = platform::LastNetworkError();
        if (code != platform::NET_WOULD_BLOCK)
            LogLine(2, "accept() resulted in an invalid socket: %s", WinsockErrorText(code));
        return false;
    }
    if (CountWaitingFrom(peer) >= kMostWaitingPerAddress)
    {
        char dotted[WSAddress::kDottedSize];
        peer.Dotted(dotted);
        LogLine(2, "Refused a connection of %s: %d of its connections wait for their join already", dotted,
                kMostWaitingPerAddress);
        CountDrop(DropReason::RefusedConnection);
        SocketHandle closing = accepted;
        CloseSocket(closing, false);
        return false;
    }
    WSAddress local;
    mSockets.LocalAddress(accepted, local);
    LogLine(0, "Created new TCP Socket @ port %d", local.port);
    WSConnectionInfo* record = AcquireConnectionInfo();
    if (record == nullptr)
    {
        SocketHandle closing = accepted;
        CloseSocket(closing, false);
        return false;
    }
    record->tcpSocket = accepted;
    // Its datagram address stays all zero until the peer says which it is.
    record->tcpAddress = peer;
    record->incoming = true;
    record->accepted = GetTime();
    if (!AddConnection(record))
        return false;
    char dotted[WSAddress::kDottedSize];
    peer.Dotted(dotted);
    TrafficLine("TCP Connect: %s", dotted);
    mSockets.SetOption(accepted, SocketOption::NoDelay, true);
    return true;
}

const char* WinsockConnection::ReadErrorReason(int code, bool stream)
{
    using namespace platform;
    switch (code)
    {
    case NET_BAD_ADDRESS:
        return "Fault";
    case NET_INVALID_ARGUMENT:
        return "Invalid";
    case NET_NOT_A_SOCKET:
        return "Not Socket";
    case NET_OPERATION_NOT_SUPPORTED:
        return "Not Supported";
    case NET_NETWORK_DOWN:
        return "Network Down";
    case NET_NETWORK_RESET:
        return "Network Reset";
    case NET_CONNECTION_ABORTED:
        return "Aborted";
    case NET_CONNECTION_RESET:
        // On the datagram socket a reset is another host's port-unreachable answer.
        return stream ? "TCP connection reset" : nullptr;
    case NET_NOT_CONNECTED:
        return "Not Connected";
    case NET_SHUT_DOWN:
        return "Shutdown";
    case NET_TIMED_OUT:
        return "Timed Out";
    case NET_NOT_INITIALISED:
        return "Not Initialised";
    default:
        return nullptr;
    }
}

bool WinsockConnection::ReadDatagrams(bool readable)
{
    if (!readable)
        return false;
    bool result = false;
    for (int32_t i = 0; i < kMostDatagramsPerCall; ++i)
    {
        WSAddress source;
        const int64_t received = mSockets.ReceiveFrom(mUdpSocket, mReceiveBuffer, sizeof mReceiveBuffer, source);
        if (received < 0)
        {
            const int code = platform::LastNetworkError();
            // Larger than any packet: lost, and the next one is read.
            if (code == platform::NET_MESSAGE_SIZE)
            {
                CountDrop(DropReason::Oversized);
                continue;
            }
            if (const char* reason = ReadErrorReason(code, false))
                DropConnectionByAddress(GetImmediateAddress(), reason, false);
            break;
        }
        const auto length = static_cast<int32_t>(received);
        // The rest waits for the next call after a port-information datagram, or an empty one.
        if (HandleWinsockDatagram(mReceiveBuffer, length, source) || length == 0)
            break;
        SetImmediateAddress(source);
        result = TakePacket(mReceiveBuffer, length, false) || result;
    }
    return result;
}

bool WinsockConnection::ReadStream(SocketHandle socket, bool readable)
{
    bool result = false;
    bool reading = readable;
    bool closed = false;
    for (int32_t reads = 0;;)
    {
        auto ofSocket = [socket](const WSConnectionInfo& entry) { return entry.tcpSocket == socket; };
        int64_t received = 0;
        int code = platform::NET_OK;
        bool attempted = false;
        if (reading && !closed && reads < kMostStreamReadsPerCall)
        {
            uint32_t room = 0;
            PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
            if (connections == nullptr)
                return result;
            const WSConnectionInfo* record = connections->Find(ofSocket);
            room = record != nullptr ? record->in.Room() : 0;
            // The read happens under the table's hold, so a drop cannot close the socket (and
            // its number be reused) between the look-up and the read; the socket polled
            // readable and does not block.
            if (record != nullptr && room > 0)
            {
                received = mSockets.Receive(socket, mReceiveBuffer, std::min<size_t>(room, sizeof mReceiveBuffer));
                code = platform::LastNetworkError();
                attempted = true;
                ++reads;
            }
            mConnections.CheckIn();
            // A connection dropped since the poll is not read again.
            if (record == nullptr)
                return result;
        }

        StreamCut cut = StreamCut::Incomplete;
        int32_t length = 0;
        WSAddress peer;
        PtrList<WSConnectionInfo>* connections = mConnections.CheckOut();
        if (connections == nullptr)
            return result;
        WSConnectionInfo* record = connections->Find(ofSocket);
        if (record != nullptr)
        {
            peer = record->tcpAddress;
            if (received > 0)
                record->in.Store(mReceiveBuffer, static_cast<uint32_t>(received));
            cut = CutStreamPacket(record->in, mReceiveBuffer, length);
        }
        mConnections.CheckIn();
        // Bytes of a connection that has gone are dropped with it.
        if (record == nullptr)
            return result;
        SetImmediateAddress(peer);

        if (cut == StreamCut::BadHeader || cut == StreamCut::TooLong)
        {
            // No later packet of the stream can be found: it ends now, not at its silence.
            CountDrop(cut == StreamCut::TooLong ? DropReason::Oversized : DropReason::Malformed);
            DropConnectionByAddress(peer, "Malformed stream", true);
            return result;
        }
        if (cut == StreamCut::Packet)
            result = TakePacket(mReceiveBuffer, length, true) || result;

        if (attempted && received == 0)
        {
            // The peer closed its end: what it sent before still counts.
            closed = true;
        }
        else if (attempted && received < 0)
        {
            if (const char* reason = ReadErrorReason(code, true))
            {
                DropConnectionByAddress(peer, reason, true);
                return result;
            }
            reading = false;
        }
        if (cut != StreamCut::Packet)
        {
            if (closed)
            {
                DropConnectionByAddress(peer, "Closed Gracefully", true);
                return result;
            }
            // Nothing whole is left, and nothing new came.
            if (!attempted || received <= 0)
                return result;
        }
    }
}

bool WinsockConnection::TakePacket(const uint8_t* bytes, int32_t length, bool stream)
{
    WSPacket packet;
    if (!ExtractReceived(packet, bytes, length))
        return false;
    Message* message = CheckOutMessage();
    if (message == nullptr)
        return true;
    UnpackMessage(packet, *message);
    Deliver(message, GetImmediateAddress(), stream, length);
    return true;
}

void WinsockConnection::Deliver(Message* message, const WSAddress& from, bool stream, int32_t size)
{
    SetImmediateAddress(from);
    const float now = GetTime();
    Arrival arrival;
    arrival.stream = stream;
    arrival.size = size;
    NODEID sender = NODEID_UNKNOWN;
    const Tables tables = HoldTables();
    if (tables.connections != nullptr)
    {
        // A stream's packets come from its peer's end of it; a datagram from either address.
        if (WSConnectionInfo* record = tables.connections->Find([&from, stream](const WSConnectionInfo& entry)
                                                                { return entry.Carries(from, stream); }))
        {
            record->lastActivity = now;
            arrival.connected = true;
            arrival.fromServer = stream && record->server;
        }
    }
    if (tables.nodes != nullptr)
    {
        // A stream's packets are its own peer's, never those of another peer on the same host
        // whose datagram port has the stream's number.
        if (const WSNode* node = tables.nodes->Find(
                [&from, stream](const WSNode& entry)
                { return entry.mpAddress != nullptr && entry.mpAddress->Carries(from, stream); }))
            sender = node->GetNodeID();
    }
    ReleaseTables(tables);

    message->SetSender(sender);
    const bool application = message->GetMessageClass() == MSG_CLASS_APPLICATION;
    const bool pack = !application && message->GetType() == SYSMSG_ACCUMULATED_PACK;
    // Application data comes only from the nodes of the session; a node's address is the only
    // source its messages are taken from.
    if (sender == NODEID_UNKNOWN && (application || pack))
    {
        CountDrop(DropReason::UnknownSender);
        CheckInMessage(message);
        return;
    }
    if (!pack)
    {
        char dotted[WSAddress::kDottedSize];
        from.Dotted(dotted);
        TrafficLine("<IN%s > %s:%d %s (%d bytes)", stream ? "G" : " ", dotted, from.port,
                    GetMessageName(message->GetType(), application), message->GetBodySize());
    }
    SetArrival(arrival);
    DispatchIncoming(message);
}
