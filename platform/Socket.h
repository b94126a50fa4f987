// IPv4 datagram (UDP) and stream (TCP) sockets. Addresses are 16-byte WinSock sockaddr_in
// images (platform/SocketAddress.h). A failing call returns false, -1 or kInvalidSocket and
// leaves WinSock's code for the failure in LastNetworkError (platform/NetworkError.h).
#pragma once

#include "platform/SocketAddress.h"

#include <cstddef>
#include <cstdint>

namespace platform
{

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

SocketHandle OpenSocket(bool stream);
bool CloseSocket(SocketHandle socket);
// Ends both directions of a connection.
bool ShutdownSocket(SocketHandle socket);
// Ends the sending direction only: the peer reads the end of the stream, and what it still
// sends can be read.
bool ShutdownSocketSend(SocketHandle socket);

bool SetSocketSendBufferSize(SocketHandle socket, int bytes);
bool SetSocketReceiveBufferSize(SocketHandle socket, int bytes);
bool SetSocketNoDelay(SocketHandle socket, bool on);
bool SetSocketBroadcast(SocketHandle socket, bool on);
// Lets a listener bind its port while old connections of it are still closing.
bool SetSocketReuseAddress(SocketHandle socket, bool on);
bool SetSocketNonBlocking(SocketHandle socket, bool on);
// Probes an idle connection now and then, so that a peer gone without a word is noticed.
bool SetSocketKeepAlive(SocketHandle socket, bool on);
// Whether the options are on now.
bool GetSocketNoDelay(SocketHandle socket, bool& on);
bool GetSocketKeepAlive(SocketHandle socket, bool& on);

bool BindSocket(SocketHandle socket, const void* address, uint32_t length);
bool ListenSocket(SocketHandle socket, int backlog);
// A connection still under way on a non-blocking socket fails with NET_WOULD_BLOCK (first
// call) or NET_ALREADY; once established, another call fails with NET_ALREADY_CONNECTED.
bool ConnectSocket(SocketHandle socket, const void* address, uint32_t length);
// One waiting connection, non-blocking like its listener, with the peer's address.
SocketHandle AcceptSocket(SocketHandle socket, Ipv4SocketAddress& peer, uint32_t& peerLength);

// The bytes taken (a datagram is taken whole or not at all); never raises a signal.
int64_t SendSocket(SocketHandle socket, const void* data, size_t size);
int64_t SendSocketTo(SocketHandle socket, const void* data, size_t size, const void* address,
                     uint32_t length);
// 0 from a stream with size > 0 means the peer closed it.
int64_t ReceiveSocket(SocketHandle socket, void* destination, size_t size);
// One datagram with its sender. A datagram longer than size fails with NET_MESSAGE_SIZE
// and is dropped.
int64_t ReceiveSocketFrom(SocketHandle socket, void* destination, size_t size, Ipv4SocketAddress& from,
                          uint32_t& fromLength);

enum class SocketWait
{
    Readable,
    Writable,
};
// 1 when the socket is ready (or has an error to report), 0 after the time-out, -1 on failure.
int WaitForSocket(SocketHandle socket, SocketWait what, uint32_t timeoutMs);
// Several sockets in one call: ready[i] tells whether sockets[i] is ready (or has an error to
// report, or is no open socket); a stream socket that was never connected or listening is not
// ready. The count of ready sockets, 0 when none was ready by the time-out, -1 on failure
// (ready then all false).
int WaitForSockets(const SocketHandle* sockets, size_t count, SocketWait what, uint32_t timeoutMs, bool* ready);

bool GetSocketLocalAddress(SocketHandle socket, Ipv4SocketAddress& address);
bool GetSocketPeerAddress(SocketHandle socket, Ipv4SocketAddress& address);

} // namespace platform
