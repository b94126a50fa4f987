// The sockets the transport reaches, through one small interface: the system's over
// platform/Socket.h, and in tests a layer that injects faults between the transport and the
// system's. Every failing call leaves WinSock's code for the failure in the calling thread's
// platform::LastNetworkError.
#pragma once

#include "engine/network/WSAddress.h"
#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>

// The platform's own names, so that a file that also uses the platform's namespace sees one.
using platform::kInvalidSocket;
using platform::SocketHandle;

enum class SocketOption
{
    // A stream's small writes leave at once.
    NoDelay,
    // A stream's idle peer is probed now and then.
    KeepAlive,
    // A datagram socket may send to a broadcast address.
    Broadcast,
    // Calls that would wait fail with "would block" instead.
    NonBlocking,
};

class SocketLayer
{
public:
    virtual ~SocketLayer() = default;

    // The socket library's start and end, once per transport: nothing needs doing on this
    // system, so the system's start always succeeds.
    virtual bool Startup() = 0;
    virtual void Cleanup() = 0;

    virtual SocketHandle Open(bool stream) = 0;
    virtual bool Close(SocketHandle socket) = 0;
    // Ends the sending direction of a stream.
    virtual bool ShutdownSend(SocketHandle socket) = 0;
    virtual bool SetOption(SocketHandle socket, SocketOption option, bool on) = 0;
    virtual bool GetOption(SocketHandle socket, SocketOption option, bool& on) = 0;

    virtual bool Bind(SocketHandle socket, const WSAddress& address) = 0;
    virtual bool Listen(SocketHandle socket, int backlog) = 0;
    // One waiting connection with its peer's address; kInvalidSocket when none waits.
    virtual SocketHandle Accept(SocketHandle socket, WSAddress& peer) = 0;
    virtual bool Connect(SocketHandle socket, const WSAddress& address) = 0;

    // The bytes taken, or -1.
    virtual int64_t Send(SocketHandle socket, const void* data, size_t size) = 0;
    virtual int64_t SendTo(SocketHandle socket, const void* data, size_t size, const WSAddress& to) = 0;
    // The bytes read, 0 when the peer closed the stream, or -1.
    virtual int64_t Receive(SocketHandle socket, void* destination, size_t size) = 0;
    // One datagram and its sender, or -1; a datagram longer than size fails with WinSock's
    // 10040 and is lost.
    virtual int64_t ReceiveFrom(SocketHandle socket, void* destination, size_t size, WSAddress& from) = 0;

    // Which of count sockets can be read (or have an error to report) now, without waiting:
    // the count of those, or -1 with all false.
    virtual int PollReadable(const SocketHandle* sockets, size_t count, bool* readable) = 0;
    // The same for sending: a stream whose connection has been made, or has failed, is ready.
    virtual int PollWritable(const SocketHandle* sockets, size_t count, bool* writable) = 0;

    virtual bool LocalAddress(SocketHandle socket, WSAddress& address) = 0;
    virtual bool PeerAddress(SocketHandle socket, WSAddress& address) = 0;
};

// The system's sockets; one for the program.
SocketLayer& SystemSocketLayer();
