/*
 * Configures, binds and closes the sockets of a connection, with each system call made through
 * mSockets. A socket for joining is opened only after the current session has been closed. Binding
 * walks a range of ports and returns the one it got, or -1. Closing takes the handle by reference
 * and invalidates it, so the caller's copy cannot be closed twice.
 */
#include "engine/network/WinsockConnection.h"

#include "framework/DialogAssert.h"
#include "platform/NetworkError.h"

#include <algorithm>

namespace
{

// A graceful close reads away at most this much of what already waits.
constexpr int32_t kDrainPieces = 64;
// In bytes: with 64 pieces a graceful close discards at most 64 * 256 = 16384 bytes, so a peer
// that keeps sending cannot hold it up.
constexpr int32_t kDrainPiece = 256;

} // namespace

bool WinsockConnection::SetupSocket(SocketHandle socket, bool isTcp)
{
    if (socket == kInvalidSocket)
    {
        DIALOG_ASSERT_TEXT(false, "( s != (SOCKET)(~0) ) && \"bad socket passed to "
                                  "WinsockConnection::SetupSocket(SOCKET*)\"");
        return true;
    }
    // A failed option costs nothing but the option.
    if (isTcp)
    {
        mSockets.SetOption(socket, SocketOption::NoDelay, true);
        mSockets.SetOption(socket, SocketOption::KeepAlive, true);
    }
    else
    {
        mSockets.SetOption(socket, SocketOption::Broadcast, true);
    }
    // Every send and read of the transport relies on never waiting.
    const bool nonBlocking = mSockets.SetOption(socket, SocketOption::NonBlocking, true);
    DIALOG_ASSERT_TEXT(nonBlocking, "( asyncRet == 0 ) && \"Could not set socket to trigger ASync event msgs\"");
    return true;
}

SocketHandle WinsockConnection::CreateJoinSocket()
{
    CloseSession();
    const SocketHandle socket = mSockets.Open(true);
    if (socket == kInvalidSocket)
        Log("Could not create socket to join with", 2);
    return socket;
}

int32_t WinsockConnection::BindToPort(SocketHandle socket, int32_t firstPort, int32_t endPort, int32_t step)
{
    const uint8_t* bindTo = GetCreationSettings().mBindAddress;
    // endPort itself is not tried: 1000, 1010 and step 5 give 1000 and 1005. A step below 1 tries
    // firstPort alone; max() only keeps the increment valid.
    for (int32_t port = firstPort; port < endPort && port >= 0 && port <= 0xFFFF; port += std::max(step, 1))
    {
        const WSAddress address(bindTo[0], bindTo[1], bindTo[2], bindTo[3], static_cast<uint16_t>(port));
        if (mSockets.Bind(socket, address))
        {
            bool noDelay = false;
            bool keepAlive = false;
            mSockets.GetOption(socket, SocketOption::NoDelay, noDelay);
            mSockets.GetOption(socket, SocketOption::KeepAlive, keepAlive);
            LogLine(0, "Bound Socket to port %d (%d requested), nodelay=%d, keepalive=%d", port, firstPort,
                    noDelay ? 1 : 0, keepAlive ? 1 : 0);
            return port;
        }
        // A socket that is already bound would be refused on every other port too, so the search
        // ends here; after other errors the next port is tried.
        if (platform::LastNetworkError() == platform::NET_INVALID_ARGUMENT)
        {
            Log("Could not bind socket:  Its already bound", 0);
            return -1;
        }
        if (step < 1)
            break;
    }
    return -1;
}

int32_t WinsockConnection::CloseSocket(SocketHandle& socket, bool graceful)
{
    if (socket == kInvalidSocket)
        return -1;
    // The sending side is shut first, then waiting input is read away, because closing a TCP
    // socket with unread data can reset the connection and lose what was sent last.
    if (graceful && mSockets.ShutdownSend(socket))
    {
        uint8_t discard[kDrainPiece];
        for (int32_t i = 0; i < kDrainPieces && mSockets.Receive(socket, discard, sizeof discard) > 0; ++i)
        {
        }
    }
    const bool closed = mSockets.Close(socket);
    // Cleared even when the close failed, so a second call returns -1 at once.
    socket = kInvalidSocket;
    return closed ? 0 : -1;
}
