// Fuzz target for what a peer can make the session's own handlers read: any body of any system
// type, handed to a server or to a client as coming from the server's stream, a client's stream,
// a joining peer's stream, a datagram address or an address no node has; and any bytes as a
// port-information datagram of joining. Nothing may crash, read past a body, leave a message
// out of its pool or show an assertion box.
//
// Input: byte 0 the type (mod 16), byte 1 the receiver (bit 0: the client) and the source (bits
// 1 and 2), the rest the body. The whole input is also tried as a port datagram on both sides.
//
// The engine's network tests include this file and run it over tests/fuzz/seeds/systemmessages
// and fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer
// (with the network, utility, framework and platform libraries).
#include "engine/network/TCPInfoDatagram.h"
#include "engine/network/WSPacket.h"
#include "engine/network/WinsockConnection.h"
#include "platform/NetworkError.h"
#include "support/QuietResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace
{

// Sockets that are never real: every send is taken whole, nothing is ever read.
class NoSockets : public SocketLayer
{
public:
    bool Startup() override { return true; }
    void Cleanup() override {}
    SocketHandle Open(bool) override { return mNext++; }
    bool Close(SocketHandle) override { return true; }
    bool ShutdownSend(SocketHandle) override { return true; }
    bool SetOption(SocketHandle, SocketOption, bool) override { return true; }
    bool GetOption(SocketHandle, SocketOption, bool& on) override
    {
        on = true;
        return true;
    }
    bool Bind(SocketHandle, const WSAddress&) override { return true; }
    bool Listen(SocketHandle, int) override { return true; }
    SocketHandle Accept(SocketHandle, WSAddress&) override { return Fail(kInvalidSocket); }
    bool Connect(SocketHandle, const WSAddress&) override { return Fail(false); }
    int64_t Send(SocketHandle, const void*, size_t size) override { return static_cast<int64_t>(size); }
    int64_t SendTo(SocketHandle, const void*, size_t size, const WSAddress&) override
    {
        return static_cast<int64_t>(size);
    }
    int64_t Receive(SocketHandle, void*, size_t) override { return Fail(int64_t{-1}); }
    int64_t ReceiveFrom(SocketHandle, void*, size_t, WSAddress&) override { return Fail(int64_t{-1}); }
    int PollReadable(const SocketHandle*, size_t count, bool* ready) override { return None(count, ready); }
    int PollWritable(const SocketHandle*, size_t count, bool* ready) override { return None(count, ready); }
    bool LocalAddress(SocketHandle, WSAddress& address) override
    {
        address = WSAddress(127, 0, 0, 1, 7000);
        return true;
    }
    bool PeerAddress(SocketHandle socket, WSAddress& address) override { return LocalAddress(socket, address); }

private:
    template <class T> static T Fail(T result)
    {
        platform::SetLastNetworkError(platform::NET_WOULD_BLOCK);
        return result;
    }
    static int None(size_t count, bool* ready)
    {
        for (size_t i = 0; i < count; ++i)
            ready[i] = false;
        return 0;
    }

    SocketHandle mNext = 1000;
};

// A response that answers sync requests and admits joins, and keeps nothing.
class SyncingResponse : public test::QuietResponse
{
public:
    bool OnGetSyncData(NODEID, double& time, uint8_t* data, int32_t& length) override
    {
        time = 1.0;
        std::memset(data, 7, kSyncDataCapacity);
        length = kSyncDataCapacity;
        return true;
    }
};

const WSAddress kClientStream(127, 0, 0, 2, 5001);
const WSAddress kClientDatagrams(127, 0, 0, 2, 5002);
const WSAddress kJoinerStream(127, 0, 0, 3, 5003);
const WSAddress kServerStream(127, 0, 0, 4, 6001);
const WSAddress kServerDatagrams(127, 0, 0, 4, 6002);
const WSAddress kUnknown(10, 1, 1, 1, 1);

class FuzzedWinsock : public WinsockConnection
{
public:
    using WinsockConnection::Deliver;
    using WinsockConnection::HandleWinsockDatagram;
    using WinsockConnection::WinsockConnection;

    void Connect(const WSAddress& tcp, const WSAddress& udp, bool server)
    {
        WSConnectionInfo* record = AcquireConnectionInfo();
        record->tcpSocket = 999;
        record->tcpAddress = tcp;
        record->udpAddress = udp;
        record->server = server;
        AddConnection(record);
    }

    // A server of two nodes (its own and a client's) with one more peer joining.
    void MakeServer()
    {
        SetApplicationIdentity(DefaultApplicationIdentity());
        SetConnectionStatus(CON_STATUS_SERVER);
        NODEID own = NODEID_UNKNOWN;
        AddNode(own, NODE_KIND_SERVER, 1, 0, true);
        SetMyNodeID(own);
        Connect(kClientStream, kClientDatagrams, false);
        Connect(kJoinerStream, WSAddress(), false);
        SetImmediateAddress(kClientStream);
        NODEID client = NODEID_UNKNOWN;
        AddNode(client, NODE_KIND_CLIENT, 0, 1, false);
        SetJoinPassword("pass");
    }

    // A client of that server, which knows both nodes.
    void MakeClient()
    {
        SetConnectionStatus(CON_STATUS_CLIENT);
        Connect(kServerStream, kServerDatagrams, true);
        SetImmediateAddress(kServerStream);
        for (const auto& [id, index, kind] : {std::tuple{1, 0, NODE_KIND_SERVER}, std::tuple{2, 1, NODE_KIND_CLIENT}})
        {
            Node node(id, static_cast<uint8_t>(index), kind, 0, 1);
            uint8_t packed[16];
            int32_t size = sizeof packed;
            node.Pack(packed, size);
            SetNode(packed, size, false, true);
        }
        SetMyNodeID(2);
        SetMyNodeFromTable(2);
    }

    // The message, by the way it would have come.
    void Receive(uint32_t type, const uint8_t* body, int32_t size, int32_t source)
    {
        const bool server = IsServer();
        const WSAddress* from = &kUnknown;
        bool stream = false;
        switch (source)
        {
        case 0:
            from = server ? &kClientStream : &kServerStream;
            stream = true;
            break;
        case 1:
            from = server ? &kClientDatagrams : &kServerDatagrams;
            break;
        case 2:
            from = server ? &kJoinerStream : &kUnknown;
            stream = true;
            break;
        default:
            break;
        }
        Message* message = CheckOutMessage();
        if (message == nullptr)
            return;
        // Any type a header can carry, numbered or not.
        message->SetHeader(MSG_CLASS_SYSTEM, type, type >= SYSMSG_JOIN_REQUEST && type <= SYSMSG_SESSION_UPDATE, 2,
                           kNoTimeValue);
        message->SetBody(body, size);
        Deliver(message, *from, stream, kPacketPrefixSize + kPacketHeaderSize + size);
    }

    void Check()
    {
        FlushOutgoing();
        FlushReceived();
        if (FreeMessages() != MessagesMade() || GetNodeCount() > 3)
            std::abort();
    }
};

void TryDatagram(const uint8_t* data, int32_t length)
{
    TCPInfoDatagram datagram;
    const TCPInfoDatagram::Kind kind = datagram.Read(data, length);
    if (std::strlen(datagram.GetText()) > static_cast<size_t>(TCPInfoDatagram::kTextLength) ||
        datagram.GetListenPort() < 0 || datagram.GetListenPort() > 0xFFFF ||
        (kind == TCPInfoDatagram::NOT_TCP_INFO && length > TCPInfoDatagram::kMarkerLength &&
         std::memcmp(data, TCPInfoDatagram::kMarker, TCPInfoDatagram::kMarkerLength) == 0))
        std::abort();
    if (kind == TCPInfoDatagram::DENIAL &&
        std::strlen(datagram.GetReasonText()) > static_cast<size_t>(TCPInfoDatagram::kTextLength))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto length = static_cast<int32_t>(size > 1600 ? 1600 : size);
    TryDatagram(data, length);
    if (length < 2)
        return 0;
    static NoSockets sSockets;
    SyncingResponse response;
    ConnectionDescription description;
    description.mResponse = &response;
    description.mSockets = &sSockets;
    std::memcpy(description.mAppID, "Chicane 0.100", 13);
    const bool atClient = (data[1] & 1) != 0;
    FuzzedWinsock impl(description);
    if (atClient)
        impl.MakeClient();
    else
        impl.MakeServer();
    // An exact copy of the body on the heap, so that a read past it shows under the sanitizer.
    const int32_t bodySize = length - 2;
    uint8_t* body = bodySize > 0 ? new uint8_t[static_cast<size_t>(bodySize)] : nullptr;
    if (bodySize > 0)
        std::memcpy(body, data + 2, static_cast<size_t>(bodySize));
    impl.Receive(data[0] % 16, body, bodySize, (data[1] >> 1) & 3);
    impl.Check();
    impl.HandleWinsockDatagram(data, length, atClient ? kServerDatagrams : kUnknown);
    impl.Check();
    delete[] body;
    return 0;
}
