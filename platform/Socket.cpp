/*
 * Puts Linux's socket calls behind WinSock's habits: addresses pass in and out as 16-byte images,
 * and a failure leaves its code in the last network error. ToNative turns a caller's address into
 * the kernel's form and FromNative turns the kernel's back, while Fail and Succeed record how a
 * call ended. A success resets the code too, so a caller has to read it before its next call here.
 * Both waits run through one poll loop in WaitForSockets.
 */
#include "platform/Socket.h"

#include "platform/NetworkError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// Reads errno, so it has to come straight after the failed call: another system call in between
// could replace the value. It returns false so that callers can return its result directly.
bool Fail()
{
    SetLastNetworkError(NetworkErrorFromErrno(errno));
    return false;
}

bool Succeed()
{
    SetLastNetworkError(NET_OK);
    return true;
}

// Decodes the image first, so a bad one never reaches the kernel. It sets the error itself, and
// callers then return without Fail, which would overwrite the code with an unrelated errno.
bool ToNative(const void* address, uint32_t length, sockaddr_in& native)
{
    Ipv4Endpoint endpoint;
    if (!DecodeIpv4SocketAddress(address, length, endpoint))
    {
        // A wrong length is told apart from a refusal at the right length, which is reported as a
        // family error.
        SetLastNetworkError(length != kIpv4SocketAddressLength ? NET_BAD_ADDRESS
                                                               : NET_ADDRESS_FAMILY_NOT_SUPPORTED);
        return false;
    }
    native = sockaddr_in{};
    native.sin_family = AF_INET;
    // The decoded port is in host order and is swapped back here; the address bytes are in network
    // order on both sides and are copied as they are.
    native.sin_port = htons(endpoint.port);
    std::memcpy(&native.sin_addr.s_addr, endpoint.address.data(), 4);
    return true;
}

// For anything but a complete IPv4 address it leaves address untouched and passes on the kernel's
// length, so a caller must look at length before it uses the address.
bool FromNative(const sockaddr_storage& native, socklen_t nativeLength, Ipv4SocketAddress& address,
                uint32_t& length)
{
    if (native.ss_family != AF_INET || nativeLength < sizeof(sockaddr_in))
    {
        length = static_cast<uint32_t>(nativeLength);
        return false;
    }
    const sockaddr_in& ipv4 = reinterpret_cast<const sockaddr_in&>(native);
    Ipv4Endpoint endpoint;
    endpoint.port = ntohs(ipv4.sin_port);
    std::memcpy(endpoint.address.data(), &ipv4.sin_addr.s_addr, 4);
    address = EncodeIpv4SocketAddress(endpoint);
    length = kIpv4SocketAddressLength;
    return true;
}

bool SetIntOption(SocketHandle socket, int level, int option, int value)
{
    if (setsockopt(socket, level, option, &value, sizeof(value)) != 0)
        return Fail();
    return Succeed();
}

// Any non-zero value counts as on. When the query fails, on keeps its old value.
bool GetIntOption(SocketHandle socket, int level, int option, bool& on)
{
    int value = 0;
    socklen_t length = sizeof(value);
    if (getsockopt(socket, level, option, &value, &length) != 0)
        return Fail();
    on = value != 0;
    return Succeed();
}

// Serves both getsockname and getpeername, which share one signature. FromNative sets no error
// code, so a foreign family is reported here.
bool ReadAddress(int (*query)(int, sockaddr*, socklen_t*), SocketHandle socket, Ipv4SocketAddress& address)
{
    sockaddr_storage native{};
    socklen_t nativeLength = sizeof(native);
    if (query(socket, reinterpret_cast<sockaddr*>(&native), &nativeLength) != 0)
        return Fail();
    uint32_t length = 0;
    if (!FromNative(native, nativeLength, address, length))
    {
        SetLastNetworkError(NET_ADDRESS_FAMILY_NOT_SUPPORTED);
        return false;
    }
    return Succeed();
}

} // namespace

SocketHandle OpenSocket(bool stream)
{
    // SOCK_CLOEXEC keeps the descriptor from passing to a program this process starts with exec.
    const int type = (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
    const SocketHandle socket = ::socket(AF_INET, type, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (socket < 0)
    {
        Fail();
        return kInvalidSocket;
    }
    Succeed();
    return socket;
}

bool CloseSocket(SocketHandle socket)
{
    // Linux releases the descriptor even when close reports an error, so it is not retried.
    if (::close(socket) != 0)
        return Fail();
    return Succeed();
}

bool ShutdownSocket(SocketHandle socket)
{
    if (::shutdown(socket, SHUT_RDWR) != 0)
        return Fail();
    return Succeed();
}

bool ShutdownSocketSend(SocketHandle socket)
{
    if (::shutdown(socket, SHUT_WR) != 0)
        return Fail();
    return Succeed();
}

bool SetSocketSendBufferSize(SocketHandle socket, int bytes)
{
    return SetIntOption(socket, SOL_SOCKET, SO_SNDBUF, bytes);
}

bool SetSocketReceiveBufferSize(SocketHandle socket, int bytes)
{
    return SetIntOption(socket, SOL_SOCKET, SO_RCVBUF, bytes);
}

bool SetSocketNoDelay(SocketHandle socket, bool on)
{
    // The option belongs to TCP, so a datagram socket refuses it.
    return SetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

bool SetSocketBroadcast(SocketHandle socket, bool on)
{
    return SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

bool SetSocketReuseAddress(SocketHandle socket, bool on)
{
    return SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

bool SetSocketNonBlocking(SocketHandle socket, bool on)
{
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return Fail();
    if (::fcntl(socket, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0)
        return Fail();
    return Succeed();
}

bool SetSocketKeepAlive(SocketHandle socket, bool on)
{
    return SetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0);
}

bool GetSocketNoDelay(SocketHandle socket, bool& on)
{
    return GetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, on);
}

bool GetSocketKeepAlive(SocketHandle socket, bool& on)
{
    return GetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, on);
}

bool BindSocket(SocketHandle socket, const void* address, uint32_t length)
{
    sockaddr_in native;
    if (!ToNative(address, length, native))
        return false;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&native), sizeof(native)) != 0)
        return Fail();
    return Succeed();
}

bool ListenSocket(SocketHandle socket, int backlog)
{
    if (::listen(socket, backlog) != 0)
        return Fail();
    return Succeed();
}

bool ConnectSocket(SocketHandle socket, const void* address, uint32_t length)
{
    sockaddr_in native;
    if (!ToNative(address, length, native))
        return false;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&native), sizeof(native)) == 0)
        return Succeed();
    // WinSock answers the first call of a non-blocking connect with "would block".
    if (errno == EINPROGRESS)
    {
        // Only the first pending answer is translated here; the errors of repeated calls go
        // through Fail. The connection goes on in the background, and the socket turns writable
        // once the attempt has ended, whether it succeeded or not.
        SetLastNetworkError(NET_WOULD_BLOCK);
        return false;
    }
    return Fail();
}

SocketHandle AcceptSocket(SocketHandle socket, Ipv4SocketAddress& peer, uint32_t& peerLength)
{
    sockaddr_storage native{};
    socklen_t nativeLength = sizeof(native);
    // WinSock's accepted sockets inherit the listener's non-blocking mode; Linux's do not.
    const int flags = SOCK_CLOEXEC | ((::fcntl(socket, F_GETFL, 0) & O_NONBLOCK) != 0 ? SOCK_NONBLOCK : 0);
    const SocketHandle accepted =
        ::accept4(socket, reinterpret_cast<sockaddr*>(&native), &nativeLength, flags);
    if (accepted < 0)
    {
        Fail();
        return kInvalidSocket;
    }
    // The result is not checked: the connection is already accepted, and its handle is returned
    // whatever became of the address.
    FromNative(native, nativeLength, peer, peerLength);
    Succeed();
    return accepted;
}

int64_t SendSocket(SocketHandle socket, const void* data, size_t size)
{
    // Without MSG_NOSIGNAL, sending on a stream whose peer has gone would raise SIGPIPE, which by
    // default ends the process. A stream may take fewer bytes than offered, so the caller must
    // compare the result with size and send the rest.
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0)
    {
        Fail();
        return -1;
    }
    Succeed();
    return sent;
}

int64_t SendSocketTo(SocketHandle socket, const void* data, size_t size, const void* address, uint32_t length)
{
    sockaddr_in native;
    if (!ToNative(address, length, native))
        return -1;
    const ssize_t sent = ::sendto(socket, data, size, MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&native), sizeof(native));
    if (sent < 0)
    {
        Fail();
        return -1;
    }
    Succeed();
    return sent;
}

int64_t ReceiveSocket(SocketHandle socket, void* destination, size_t size)
{
    const ssize_t received = ::recv(socket, destination, size, 0);
    if (received < 0)
    {
        Fail();
        return -1;
    }
    Succeed();
    return received;
}

int64_t ReceiveSocketFrom(SocketHandle socket, void* destination, size_t size, Ipv4SocketAddress& from,
                          uint32_t& fromLength)
{
    sockaddr_storage native{};
    iovec part{destination, size};
    msghdr message{};
    message.msg_name = &native;
    message.msg_namelen = sizeof(native);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // recvmsg is used because it reports in msg_flags that a datagram was cut. A 600-byte datagram
    // read into 512 bytes returns 512 with MSG_TRUNC set, which becomes -1 below; the sender's
    // address is then not filled in.
    const ssize_t received = ::recvmsg(socket, &message, 0);
    if (received < 0)
    {
        Fail();
        return -1;
    }
    // WinSock fails a datagram that does not fit instead of cutting it short.
    if ((message.msg_flags & MSG_TRUNC) != 0)
    {
        SetLastNetworkError(NET_MESSAGE_SIZE);
        return -1;
    }
    FromNative(native, message.msg_namelen, from, fromLength);
    Succeed();
    return received;
}

int WaitForSocket(SocketHandle socket, SocketWait what, uint32_t timeoutMs)
{
    bool ready = false;
    // The flag is dropped, since with one socket the returned count already says the same.
    return WaitForSockets(&socket, 1, what, timeoutMs, &ready);
}

// Polls until a socket is ready, the deadline passes or poll fails. ready must have room for count
// flags, and they are cleared before the first poll, so a failure leaves them all false.
int WaitForSockets(const SocketHandle* sockets, size_t count, SocketWait what, uint32_t timeoutMs, bool* ready)
{
    // The entries of each thread's calls are kept, so that its waits allocate only while they grow.
    thread_local std::vector<pollfd> entries;
    entries.resize(count);
    const short events = static_cast<short>(what == SocketWait::Readable ? POLLIN : POLLOUT);
    for (size_t i = 0; i < count; ++i)
    {
        entries[i] = pollfd{sockets[i], events, 0};
        ready[i] = false;
    }
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps interruptions from stretching the wait: with 100 ms asked for and a
    // signal after 30, the next poll gets at most 70.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The lower bound of 0 matters once the deadline has passed, because poll takes a negative
        // time-out as waiting without end.
        const int result = ::poll(entries.data(), static_cast<nfds_t>(count),
                                  static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT32_MAX)));
        if (result >= 0)
        {
            // A hang-up alone is no readiness: a stream socket never connected (or never
            // listening) reports it, and a peer's end of stream also reads as readable.
            int readyCount = 0;
            for (size_t i = 0; i < count; ++i)
            {
                // poll reports POLLERR and POLLNVAL without being asked. Counting them as ready
                // ends the wait, so that the caller's next call on the socket can fetch the error.
                ready[i] = (entries[i].revents & (events | POLLERR | POLLNVAL)) != 0;
                readyCount += ready[i] ? 1 : 0;
                // A socket that only hung up is left out of the rest of the wait.
                if (entries[i].revents != 0 && !ready[i])
                    entries[i].fd = -1;
            }
            if (readyCount > 0 || result == 0 || Clock::now() >= deadline)
            {
                Succeed();
                return readyCount;
            }
            continue;
        }
        // An interrupted poll is no failure; the loop goes round again with the time that is left.
        if (errno != EINTR)
        {
            Fail();
            return -1;
        }
    }
}

bool GetSocketLocalAddress(SocketHandle socket, Ipv4SocketAddress& address)
{
    return ReadAddress(&::getsockname, socket, address);
}

bool GetSocketPeerAddress(SocketHandle socket, Ipv4SocketAddress& address)
{
    return ReadAddress(&::getpeername, socket, address);
}

} // namespace platform
