/*
 * Runs the socket calls against real sockets on the loopback address, all in one thread. Ports are
 * chosen by the system and read back before anything is sent or connected. One test polls several
 * datagram and stream sockets together; the other sets options on a connected pair and then closes
 * it down one direction at a time.
 */
#include "platform/Socket.h"

#include "platform/NetworkError.h"

#include <gtest/gtest.h>

namespace
{

// Port 0 asks the system for a free port when binding, so tests never compete for a fixed one.
platform::Ipv4SocketAddress Loopback(uint16_t port)
{
    return platform::EncodeIpv4SocketAddress({{127, 0, 0, 1}, port});
}

// Reads back the port the system chose, so the socket must already be bound.
uint16_t PortOf(platform::SocketHandle socket)
{
    platform::Ipv4SocketAddress address{};
    platform::Ipv4Endpoint endpoint;
    EXPECT_TRUE(platform::GetSocketLocalAddress(socket, address));
    EXPECT_TRUE(platform::DecodeIpv4SocketAddress(address.data(), 16, endpoint));
    return endpoint.port;
}

// A stream connected to a listener on 127.0.0.1, and the listener's side of it.
void Connected(platform::SocketHandle& client, platform::SocketHandle& server)
{
    const platform::SocketHandle listener = platform::OpenSocket(true);
    const platform::Ipv4SocketAddress any = Loopback(0);
    ASSERT_TRUE(platform::BindSocket(listener, any.data(), 16));
    ASSERT_TRUE(platform::ListenSocket(listener, 4));
    client = platform::OpenSocket(true);
    const platform::Ipv4SocketAddress to = Loopback(PortOf(listener));
    // The system completes the connection in the listener's queue, so this returns before
    // AcceptSocket is called and no second thread is needed.
    ASSERT_TRUE(platform::ConnectSocket(client, to.data(), 16));
    platform::Ipv4SocketAddress peer{};
    uint32_t length = 0;
    server = platform::AcceptSocket(listener, peer, length);
    ASSERT_NE(server, platform::kInvalidSocket);
    // The accepted socket is separate from the listener and lives on without it.
    platform::CloseSocket(listener);
}

} // namespace

TEST(Socket, SeveralSocketsAreAskedInOnePollAndANeverConnectedStreamIsNotReady)
{
    const platform::SocketHandle quiet = platform::OpenSocket(false);
    const platform::SocketHandle busy = platform::OpenSocket(false);
    const platform::SocketHandle unconnected = platform::OpenSocket(true);
    const platform::Ipv4SocketAddress any = Loopback(0);
    ASSERT_TRUE(platform::BindSocket(quiet, any.data(), 16));
    ASSERT_TRUE(platform::BindSocket(busy, any.data(), 16));
    const platform::Ipv4SocketAddress to = Loopback(PortOf(busy));
    const char byte = 'x';
    // The datagram waiting at "busy" is what makes it the one readable socket.
    ASSERT_EQ(platform::SendSocketTo(quiet, &byte, 1, to.data(), 16), 1);

    const platform::SocketHandle sockets[] = {quiet, busy, unconnected, platform::kInvalidSocket};
    // Each flag starts as the opposite of what is expected, so the wait has to write all four.
    bool ready[4] = {true, false, true, true};
    // Linux's poll reports a hang-up on a stream that was never connected, which must not count as
    // readable. The invalid handle is passed over without failing the whole call.
    EXPECT_EQ(platform::WaitForSockets(sockets, 4, platform::SocketWait::Readable, 2000, ready), 1);
    EXPECT_FALSE(ready[0]);
    EXPECT_TRUE(ready[1]);
    EXPECT_FALSE(ready[2]);
    EXPECT_FALSE(ready[3]);
    // With nothing ready, the wait takes its time-out and says 0.
    const platform::SocketHandle idle[] = {quiet, unconnected};
    EXPECT_EQ(platform::WaitForSockets(idle, 2, platform::SocketWait::Readable, 20, ready), 0);
    // A time-out of 0 only looks and returns at once.
    EXPECT_EQ(platform::WaitForSocket(unconnected, platform::SocketWait::Readable, 0), 0);
    for (const platform::SocketHandle socket : {quiet, busy, unconnected})
        platform::CloseSocket(socket);
}

TEST(Socket, AStreamKeepsItsOptionsAndAnEndedSendingSideStillReads)
{
    platform::SocketHandle client = platform::kInvalidSocket;
    platform::SocketHandle server = platform::kInvalidSocket;
    // A fatal assertion leaves only the helper it is in, so this check is needed to stop the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(Connected(client, server));
    // Starts true to show that the call really writes the false.
    bool on = true;
    ASSERT_TRUE(platform::GetSocketKeepAlive(client, on));
    EXPECT_FALSE(on);
    ASSERT_TRUE(platform::SetSocketKeepAlive(client, true));
    ASSERT_TRUE(platform::SetSocketNoDelay(client, true));
    ASSERT_TRUE(platform::GetSocketKeepAlive(client, on));
    EXPECT_TRUE(on);
    ASSERT_TRUE(platform::GetSocketNoDelay(client, on));
    EXPECT_TRUE(on);

    // The client ends its sending side: the server reads the end, and may still answer.
    ASSERT_TRUE(platform::ShutdownSocketSend(client));
    char byte = 0;
    EXPECT_EQ(platform::WaitForSocket(server, platform::SocketWait::Readable, 2000), 1);
    // 0 means the other side has finished sending; a failure would be -1.
    EXPECT_EQ(platform::ReceiveSocket(server, &byte, 1), 0);
    const char answer = 'a';
    ASSERT_EQ(platform::SendSocket(server, &answer, 1), 1);
    EXPECT_EQ(platform::WaitForSocket(client, platform::SocketWait::Readable, 2000), 1);
    EXPECT_EQ(platform::ReceiveSocket(client, &byte, 1), 1);
    EXPECT_EQ(byte, 'a');
    // On POSIX systems such a send can raise SIGPIPE, which ends the process by default, so it
    // must come back as a plain -1 with an error code.
    EXPECT_EQ(platform::SendSocket(client, &answer, 1), -1);
    EXPECT_EQ(platform::LastNetworkError(), platform::NET_SHUT_DOWN);
    platform::CloseSocket(client);
    platform::CloseSocket(server);
}
