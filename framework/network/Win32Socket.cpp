/*
 * Drives one system socket handle, from opening and binding through datagram traffic to closing.
 * The handle is opened once, by createHandle directly or through openAndBind, and must exist
 * before the other calls are of use. Sending and receiving share m_address: receive replaces it
 * with the sender or clears it on failure, so a caller with a fixed destination has to set it
 * again after reading. A would-block result means "nothing now" and stays out of the log.
 */
#include "framework/network/Win32Socket.h"

#include "framework/DialogAssert.h"
#include "framework/network/NetworkErrorReport.h"
#include "platform/NetworkError.h"

#include <cstdio>

namespace qorv
{
namespace network
{

namespace
{

constexpr int kSocketBufferBytes = 524288;
constexpr std::array<uint8_t, 4> kBroadcast = {255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kLoopback = {127, 0, 0, 1};

} // namespace

Win32Socket::~Win32Socket()
{
    // Also the state after a failed open, when there is nothing to close.
    if (m_socket == platform::kInvalidSocket)
        return;
    if (!platform::CloseSocket(m_socket))
        reportLastNetworkError();
    m_socket = platform::kInvalidSocket;
}

bool Win32Socket::createHandle(bool stream)
{
    DIALOG_ASSERT_TEXT(m_socket == platform::kInvalidSocket, "m_socket == INVALID_SOCKET");
    // Opening again would overwrite the handle and leak the first socket, so a second call fails
    // and keeps it.
    if (m_socket != platform::kInvalidSocket)
        return false;
    m_socket = platform::OpenSocket(stream);
    if (m_socket == platform::kInvalidSocket)
    {
        reportLastNetworkError();
        return false;
    }
    // A refused buffer size is printed but not fatal: the socket goes on with the size it has.
    if (!platform::SetSocketSendBufferSize(m_socket, kSocketBufferBytes))
        std::perror("Socket()- setsockopt: sndbuf");
    if (!platform::SetSocketReceiveBufferSize(m_socket, kSocketBufferBytes))
        std::perror("Socket()- setsockopt: rcvbuf");
    if (stream)
        platform::SetSocketNoDelay(m_socket, true);
    return true;
}

bool Win32Socket::openAndBind(bool stream, const Address& local)
{
    if (!createHandle(stream))
        return false;
    // A bound stream socket is a listener: like WinSock's, it may take its port back while
    // connections of a previous listener are still closing (a live listener keeps it).
    if (stream)
        platform::SetSocketReuseAddress(m_socket, true);
    return platform::BindSocket(m_socket, local.getData(), local.getLength());
}

void Win32Socket::setBroadcast(uint16_t port)
{
    if (port != 0)
        m_address = ipv4Address(kBroadcast, port);
    else
        m_address.clear();
    // The system refuses broadcast sends on a socket without this option, so it is switched
    // together with the address.
    if (!platform::SetSocketBroadcast(m_socket, port != 0))
        reportLastNetworkError();
}

uint64_t Win32Socket::send(const void* source, uint64_t length, uint64_t unencryptedLength)
{
    DIALOG_ASSERT(m_address.isSet());
    if (!m_address.isSet())
        return 0;
    DIALOG_ASSERT_TEXT(m_socket != platform::kInvalidSocket, "m_socket != INVALID_SOCKET");
    DIALOG_ASSERT(unencryptedLength == 0);

    platform::Ipv4Endpoint destination;
    if (platform::DecodeIpv4SocketAddress(m_address.getData(), m_address.getLength(), destination) &&
        destination.address == kBroadcast)
        sendDatagram(source, length, ipv4Address(kLoopback, destination.port));

    const int64_t sent = sendDatagram(source, length, m_address);
    if (sent < 0)
    {
        // Fetched right after the failed send, before another socket call can replace it.
        const int error = platform::LastNetworkError();
        if (error != platform::NET_WOULD_BLOCK)
            reportNetworkError(error);
        return 0;
    }
    DIALOG_ASSERT_TEXT(static_cast<uint64_t>(sent) == length, "err == (int)length");
    return static_cast<uint64_t>(sent);
}

uint64_t Win32Socket::receive(void* destination, uint64_t size, uint64_t* unencryptedLength)
{
    if (unencryptedLength != nullptr)
        *unencryptedLength = 0;
    platform::Ipv4SocketAddress from{};
    uint32_t fromLength = 0;
    const int64_t received = platform::ReceiveSocketFrom(m_socket, destination, size, from, fromLength);
    if (received < 0)
    {
        // A reply written after a failed read now stops at the isSet check in send instead of
        // going to an earlier sender.
        m_address.clear();
        const int error = platform::LastNetworkError();
        if (error != platform::NET_WOULD_BLOCK)
            reportNetworkError(error);
        return 0;
    }
    // An empty datagram also returns 0, but its sender is stored here, which tells it from a
    // failed read.
    m_address.set(from.data(), fromLength);
    return static_cast<uint64_t>(received);
}

bool Win32Socket::setBlocking(bool blocking)
{
    if (!platform::SetSocketNonBlocking(m_socket, !blocking))
    {
        reportLastNetworkError();
        return false;
    }
    return true;
}

// After a bind to port 0 the system picks the port, and this is the way to learn it.
uint16_t Win32Socket::getLocalPort()
{
    platform::Ipv4SocketAddress local{};
    platform::Ipv4Endpoint endpoint;
    if (!platform::GetSocketLocalAddress(m_socket, local) ||
        !platform::DecodeIpv4SocketAddress(local.data(), platform::kIpv4SocketAddressLength, endpoint))
        return 0;
    return endpoint.port;
}

int64_t Win32Socket::sendDatagram(const void* source, size_t length, const Address& destination)
{
    return platform::SendSocketTo(m_socket, source, length, destination.getData(), destination.getLength());
}

} // namespace network
} // namespace qorv
