/*
 * Carries ICMP messages over one IPv4 socket whose kind is settled at opening and kept in its raw
 * flag. A caller opens, sends, waits, receives and closes; the wait bounds the time, since the
 * socket blocks and a receive with nothing queued would not return.
 */
#include "platform/IcmpSocket.h"

#include "platform/NetworkError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

bool OpenIcmpSocket(IcmpSocket& socket, std::string& reason)
{
    socket.handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    socket.raw = false;
    if (socket.handle >= 0)
        return true;
    // Kept now, because the second attempt overwrites errno and the reason names both failures.
    const int datagramError = errno;
    socket.handle = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    socket.raw = true;
    if (socket.handle >= 0)
        return true;
    const int rawError = errno;
    reason = std::string("no ICMP datagram socket (") + std::strerror(datagramError) +
             "; see net.ipv4.ping_group_range) and no raw socket (" + std::strerror(rawError) + ")";
    SetLastNetworkError(NetworkErrorFromErrno(rawError));
    return false;
}

void CloseIcmpSocket(IcmpSocket& socket)
{
    // The handle is -1 after a failed open or an earlier close, so closing again does nothing.
    if (socket.handle >= 0)
        ::close(socket.handle);
    socket.handle = -1;
}

uint16_t IcmpIdentifier(const IcmpSocket& socket)
{
    if (socket.raw)
        return static_cast<uint16_t>(::getpid() & 0xFFFF);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // The kernel gives a datagram socket its identifier at the first send or bind; before that the
    // port reads 0, the same answer as a failure here.
    if (::getsockname(socket.handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int64_t SendIcmp(const IcmpSocket& socket, const void* data, size_t size, const uint8_t (&address)[4])
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    std::memcpy(&target.sin_addr, address, 4);
    const ssize_t sent = ::sendto(socket.handle, data, size, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0)
        SetLastNetworkError(NetworkErrorFromErrno(errno));
    return sent;
}

int WaitIcmp(const IcmpSocket& socket, uint32_t timeoutMs)
{
    pollfd entry{socket.handle, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(timeoutMs));
    if (ready < 0)
        SetLastNetworkError(NetworkErrorFromErrno(errno));
    // An error on the socket also counts as ready, so the receive that follows reports it.
    return ready < 0 ? -1 : (ready > 0 ? 1 : 0);
}

int64_t ReceiveIcmp(const IcmpSocket& socket, void* data, size_t size, uint8_t (&source)[4])
{
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // Takes one datagram a call; what exceeds size is cut off and lost.
    const ssize_t got = ::recvfrom(socket.handle, data, size, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0)
    {
        SetLastNetworkError(NetworkErrorFromErrno(errno));
        return -1;
    }
    std::memcpy(source, &from.sin_addr, 4);
    return got;
}

} // namespace platform
