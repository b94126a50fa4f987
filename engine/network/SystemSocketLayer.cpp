/*
 * Carries out the socket interface by passing each call to the platform's functions. Addresses are
 * turned from WSAddress into the system's IPv4 form on the way in and back on the way out. The
 * object has no fields, so the socket handle is all that links one call to the next.
 */
#include "engine/network/SocketLayer.h"

#include "platform/NetworkError.h"

namespace
{

class SystemSockets : public SocketLayer
{
public:
    bool Startup() override { return true; }
    void Cleanup() override {}

    SocketHandle Open(bool stream) override { return platform::OpenSocket(stream); }
    bool Close(SocketHandle socket) override { return platform::CloseSocket(socket); }
    bool ShutdownSend(SocketHandle socket) override { return platform::ShutdownSocketSend(socket); }

    bool SetOption(SocketHandle socket, SocketOption option, bool on) override
    {
        switch (option)
        {
        case SocketOption::NoDelay:
            return platform::SetSocketNoDelay(socket, on);
        case SocketOption::KeepAlive:
            return platform::SetSocketKeepAlive(socket, on);
        case SocketOption::Broadcast:
            return platform::SetSocketBroadcast(socket, on);
        case SocketOption::NonBlocking:
            return platform::SetSocketNonBlocking(socket, on);
        }
        // Reached only for a value outside the enumerators; no platform call has been made then.
        return false;
    }

    bool GetOption(SocketHandle socket, SocketOption option, bool& on) override
    {
        switch (option)
        {
        case SocketOption::NoDelay:
            return platform::GetSocketNoDelay(socket, on);
        case SocketOption::KeepAlive:
            return platform::GetSocketKeepAlive(socket, on);
        case SocketOption::Broadcast:
        case SocketOption::NonBlocking:
            break;
        }
        // These two options can be set but not read back here. No platform call has run to leave
        // an error code, so it is set by hand, and on stays as it was.
        platform::SetLastNetworkError(platform::NET_BAD_OPTION);
        return false;
    }

    bool Bind(SocketHandle socket, const WSAddress& address) override
    {
        // The local keeps the converted bytes alive while the call reads them through data().
        const platform::Ipv4SocketAddress system = address.ToSockAddr();
        return platform::BindSocket(socket, system.data(), platform::kIpv4SocketAddressLength);
    }

    bool Listen(SocketHandle socket, int backlog) override { return platform::ListenSocket(socket, backlog); }

    SocketHandle Accept(SocketHandle socket, WSAddress& peer) override
    {
        platform::Ipv4SocketAddress system{};
        uint32_t length = 0;
        const SocketHandle accepted = platform::AcceptSocket(socket, system, length);
        // peer is written only for an accepted connection; otherwise it keeps what the caller had
        // in it. length is there for the call and is not used afterwards.
        if (accepted != kInvalidSocket)
            peer.FromSockAddr(system);
        return accepted;
    }

    bool Connect(SocketHandle socket, const WSAddress& address) override
    {
        const platform::Ipv4SocketAddress system = address.ToSockAddr();
        // On a non-blocking socket false can also mean that the connection is still being made;
        // the error code tells the two apart, and PollWritable shows when it has ended.
        return platform::ConnectSocket(socket, system.data(), platform::kIpv4SocketAddressLength);
    }

    int64_t Send(SocketHandle socket, const void* data, size_t size) override
    {
        // A stream may take fewer bytes than size, so the caller has to compare the count and send
        // the rest later.
        return platform::SendSocket(socket, data, size);
    }

    int64_t SendTo(SocketHandle socket, const void* data, size_t size, const WSAddress& to) override
    {
        const platform::Ipv4SocketAddress system = to.ToSockAddr();
        return platform::SendSocketTo(socket, data, size, system.data(), platform::kIpv4SocketAddressLength);
    }

    int64_t Receive(SocketHandle socket, void* destination, size_t size) override
    {
        return platform::ReceiveSocket(socket, destination, size);
    }

    int64_t ReceiveFrom(SocketHandle socket, void* destination, size_t size, WSAddress& from) override
    {
        platform::Ipv4SocketAddress system{};
        uint32_t length = 0;
        const int64_t received = platform::ReceiveSocketFrom(socket, destination, size, system, length);
        // Zero counts as success here: an empty datagram still has a sender, unlike a stream's 0,
        // which means the peer closed it.
        if (received >= 0)
            from.FromSockAddr(system);
        return received;
    }

    int PollReadable(const SocketHandle* sockets, size_t count, bool* readable) override
    {
        // The 0 is the time to wait, so the call returns at once with what is ready.
        return platform::WaitForSockets(sockets, count, platform::SocketWait::Readable, 0, readable);
    }

    int PollWritable(const SocketHandle* sockets, size_t count, bool* writable) override
    {
        return platform::WaitForSockets(sockets, count, platform::SocketWait::Writable, 0, writable);
    }

    bool LocalAddress(SocketHandle socket, WSAddress& address) override
    {
        platform::Ipv4SocketAddress system{};
        // The address is converted only after the system has filled it in; a failure of either
        // step gives false.
        return platform::GetSocketLocalAddress(socket, system) && address.FromSockAddr(system);
    }

    bool PeerAddress(SocketHandle socket, WSAddress& address) override
    {
        platform::Ipv4SocketAddress system{};
        return platform::GetSocketPeerAddress(socket, system) && address.FromSockAddr(system);
    }
};

} // namespace

SocketLayer& SystemSocketLayer()
{
    // Built on the first call and shared by every caller, so the reference stays valid between
    // calls and nobody has to free it.
    static SystemSockets sSockets;
    return sSockets;
}
