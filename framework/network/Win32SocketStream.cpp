/*
 * Moves bytes over the inherited socket handle, with a different contract for each direction.
 * Sending loops until the whole message is out and waits when the system has no room, while
 * receiving makes one system call and hands back what that call gave. A closed or failed transfer
 * ends in disconnect, which sets a flag that isAtEnd reports, so a caller that got 0 bytes asks
 * isAtEnd whether to try again. Connecting can be repeated on a non-blocking socket until it
 * succeeds, and accept builds new streams around the handles it receives.
 */
#include "framework/network/Win32SocketStream.h"

#include "framework/DialogAssert.h"
#include "framework/network/NetworkErrorReport.h"
#include "platform/NetworkError.h"

#include <algorithm>

namespace qorv
{
namespace network
{

namespace
{

// The most a single system call is asked to move.
constexpr uint64_t kMaxTransfer = 1u << 30;

} // namespace

uint64_t Win32SocketStream::read(void* destination, uint64_t count)
{
    // This signature cannot pass an unencrypted length on to the caller, so the assertion checks
    // that there is none; receive stores 0 here.
    uint64_t unencryptedLength = 0;
    const uint64_t received = receive(destination, count, &unencryptedLength);
    DIALOG_ASSERT(unencryptedLength == 0);
    return received;
}

bool Win32SocketStream::skip(uint64_t count)
{
    uint8_t scratch[512];
    while (count > 0)
    {
        // A skip of 1000 bytes reads 512 and then 488. Bytes read before a false return are
        // consumed, and their number is not reported.
        const uint64_t wanted = std::min<uint64_t>(count, sizeof(scratch));
        if (read(scratch, wanted) < wanted)
            return false;
        count -= wanted;
    }
    return true;
}

uint64_t Win32SocketStream::getPosition()
{
    DIALOG_BREAK("Sorry, not supported!");
    return 0;
}

uint64_t Win32SocketStream::send(const void* source, uint64_t length, uint64_t unencryptedLength)
{
    DIALOG_ASSERT_TEXT(m_socket != platform::kInvalidSocket, "m_socket != INVALID_SOCKET");
    DIALOG_ASSERT(unencryptedLength == 0);
    if (m_socket == platform::kInvalidSocket)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint64_t sent = 0;
    while (sent < length)
    {
        // Each call is capped at 1073741824 bytes, which still fits a signed 32-bit length; the
        // loop sends the rest from where the last call stopped.
        const int64_t result =
            platform::SendSocket(m_socket, bytes + sent, std::min(length - sent, kMaxTransfer));
        if (result > 0)
        {
            sent += static_cast<uint64_t>(result);
            continue;
        }
        // A result of 0 is treated as a full buffer, so it leads to the wait below instead of a
        // busy loop.
        int error = result == 0 ? platform::NET_WOULD_BLOCK : platform::LastNetworkError();
        if (error == platform::NET_INTERRUPTED)
            continue;
        if (error == platform::NET_WOULD_BLOCK)
        {
            // The time-out starts afresh with each wait, so it limits how long the peer may take
            // nothing, not how long the whole message may take.
            const int ready =
                platform::WaitForSocket(m_socket, platform::SocketWait::Writable, m_sendTimeoutMs);
            if (ready > 0)
                continue;
            error = ready == 0 ? platform::NET_TIMED_OUT : platform::LastNetworkError();
        }
        // A message cut short cannot be taken back: the connection is no longer usable.
        disconnect();
        // The code was saved before disconnect, whose shutdown call could replace the last error.
        reportNetworkError(error);
        break;
    }
    return sent;
}

uint64_t Win32SocketStream::receive(void* destination, uint64_t size, uint64_t* unencryptedLength)
{
    if (unencryptedLength != nullptr)
        *unencryptedLength = 0;
    const int64_t received = platform::ReceiveSocket(m_socket, destination, std::min(size, kMaxTransfer));
    if (received > 0)
        return static_cast<uint64_t>(received);
    // A request for 0 bytes also gives 0, and that must not count as a close.
    if (received == 0)
    {
        // Nothing from a request for something: the peer closed the connection.
        if (size > 0)
            disconnect();
        return 0;
    }
    const int error = platform::LastNetworkError();
    // Neither case harms the connection, so isAtEnd stays false and the caller may simply ask
    // again later.
    if (error == platform::NET_WOULD_BLOCK || error == platform::NET_INTERRUPTED)
        return 0;
    disconnect();
    reportNetworkError(error);
    return 0;
}

bool Win32SocketStream::connect(const Address& address)
{
    if (platform::ConnectSocket(m_socket, address.getData(), address.getLength()))
        return true;
    const int error = platform::LastNetworkError();
    // When a pending connect is polled by calling again, this is how its completion shows.
    if (error == platform::NET_ALREADY_CONNECTED)
        return true;
    // An attempt still under way returns false without a report; other errors are reported.
    if (error != platform::NET_WOULD_BLOCK && error != platform::NET_ALREADY)
        reportNetworkError(error);
    return false;
}

uint32_t Win32SocketStream::getRemoteAddressValue()
{
    platform::Ipv4Endpoint peer;
    if (!platform::DecodeIpv4SocketAddress(m_address.getData(), m_address.getLength(), peer))
    {
        platform::Ipv4SocketAddress connected{};
        if (!platform::GetSocketPeerAddress(m_socket, connected) ||
            !platform::DecodeIpv4SocketAddress(connected.data(), platform::kIpv4SocketAddressLength, peer))
            return 0;
    }
    // The first byte lands in the top bits whatever the machine's byte order: bytes 1, 2, 3, 4
    // give 0x01020304. Widening before the shift keeps a first byte of 128 or more out of a signed
    // int's sign bit.
    return (uint32_t{peer.address[0]} << 24) | (uint32_t{peer.address[1]} << 16) |
           (uint32_t{peer.address[2]} << 8) | peer.address[3];
}

SafePointer<SocketStream> Win32SocketStream::accept()
{
    platform::Ipv4SocketAddress peer{};
    uint32_t len = 0;
    const platform::SocketHandle accepted = platform::AcceptSocket(m_socket, peer, len);
    if (accepted == platform::kInvalidSocket)
        return SafePointer<SocketStream>();
    DIALOG_ASSERT_TEXT(len == platform::kIpv4SocketAddressLength, "len == sizeof(sockaddr_in)");
    Win32SocketStream* stream = new Win32SocketStream;
    stream->m_socket = accepted;
    // A length other than the IPv4 one stores an empty address, not a partly filled one.
    stream->m_address.set(peer.data(), len == platform::kIpv4SocketAddressLength ? len : 0);
    return SafePointer<SocketStream>(static_cast<SocketStream*>(stream));
}

bool Win32SocketStream::listen(int backlog)
{
    if (!platform::ListenSocket(m_socket, backlog))
    {
        reportLastNetworkError();
        return false;
    }
    return true;
}

void Win32SocketStream::disconnect()
{
    // The flag makes the shutdown happen once, however many transfers fail afterwards. The handle
    // stays in m_socket; only the traffic ends here.
    if (m_disconnected)
        return;
    m_disconnected = true;
    platform::ShutdownSocket(m_socket);
}

} // namespace network
} // namespace qorv
