/*
 * Exercises datagram sockets over the loopback interface, with real packets between sockets on
 * this machine. The address stored in a socket is the state that matters: write sends to it, and
 * read replaces it with the sender of the datagram, or clears it when nothing could be read. A
 * plain reply therefore has to follow the read it answers. Tests wait until a socket is readable
 * before they expect data, because a read that comes too early returns 0. Unsupported calls and
 * calls without an address raise assertion boxes, which a BoxProbe collects.
 */
#include "NetworkTestSupport.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nettest::Loopback;
using nettest::SocketManagerTest;
using nettest::WaitReadable;
using qorv::SafePointer;
using qorv::network::Address;
using qorv::network::Socket;
using qorv::network::Win32Socket;

namespace
{

std::string Text(const Address& address)
{
    platform::Ipv4Endpoint endpoint;
    if (!platform::DecodeIpv4SocketAddress(address.getData(), address.getLength(), endpoint))
        return "<not set>";
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i > 0 ? "." : "") + std::to_string(endpoint.address[i]);
    return text + ":" + std::to_string(endpoint.port);
}

// Keeps broadcasts on this machine: a datagram for the broadcast address is recorded and
// counted as sent instead of leaving; every other datagram goes out as usual.
class LoopbackOnlySocket : public Win32Socket
{
public:
    std::vector<std::string> destinations;

protected:
    int64_t sendDatagram(const void* source, size_t length, const Address& destination) override
    {
        // Recorded before the filter below, so the list shows both destinations in the order they
        // were tried.
        destinations.push_back(Text(destination));
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix whatever the port.
        if (Text(destination).rfind("255.255.255.255:", 0) == 0)
            return static_cast<int64_t>(length);
        return Win32Socket::sendDatagram(source, length, destination);
    }
};

} // namespace

TEST_F(SocketManagerTest, AReplyGoesBackToTheSenderOfTheLastRead)
{
    uint16_t serverPort = 0;
    uint16_t clientPort = 0;
    const SafePointer<Socket> server = LoopbackSocket(serverPort);
    const SafePointer<Socket> client = LoopbackSocket(clientPort);
    ASSERT_TRUE(server.isValid() && client.isValid());

    client->setAddress(Loopback(serverPort));
    EXPECT_EQ(4u, client->write(std::string("ping")));
    ASSERT_TRUE(WaitReadable(AsWin32(server)->getSocketHandle()));
    char buffer[255] = {};
    ASSERT_EQ(4u, server->read(buffer, sizeof(buffer)));
    EXPECT_EQ("ping", std::string(buffer, 4));
    EXPECT_EQ("127.0.0.1:" + std::to_string(clientPort), Text(server->getAddress()));

    // No address is set on the server here: the read above left the client's in place.
    EXPECT_EQ(4u, server->write(std::string("pong")));
    ASSERT_TRUE(WaitReadable(AsWin32(client)->getSocketHandle()));
    ASSERT_EQ(4u, client->read(buffer, sizeof(buffer)));
    EXPECT_EQ("pong", std::string(buffer, 4));
    EXPECT_EQ("127.0.0.1:" + std::to_string(serverPort), Text(client->getAddress()));

    // An empty datagram is a datagram: it reads as 0 bytes from its sender.
    EXPECT_EQ(0u, client->write(buffer, 0));
    ASSERT_TRUE(WaitReadable(AsWin32(server)->getSocketHandle()));
    EXPECT_EQ(0u, server->read(buffer, sizeof(buffer)));
    // A return of 0 also means that nothing was there, and the address tells the two apart: it is
    // set after an empty datagram and cleared after a read without one.
    EXPECT_EQ("127.0.0.1:" + std::to_string(clientPort), Text(server->getAddress()));
}

TEST_F(SocketManagerTest, AnEmptyReadClearsTheAddressSoAReplyIsRefused)
{
    uint16_t port = 0;
    const SafePointer<Socket> socket = LoopbackSocket(port);
    ASSERT_TRUE(socket.isValid());
    // The address is set first so that the read has something to clear.
    socket->setAddress(Loopback(port));
    char buffer[16];
    EXPECT_EQ(0u, socket->read(buffer, sizeof(buffer)));
    EXPECT_FALSE(socket->getAddress().isSet());

    test::BoxProbe probe;
    EXPECT_EQ(0u, socket->write(std::string("reply")));
    EXPECT_EQ(1u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("m_address.isSet()"), probe.LastText());
}

TEST_F(SocketManagerTest, ADatagramLargerThanTheReadFailsTheRead)
{
    uint16_t serverPort = 0;
    uint16_t clientPort = 0;
    const SafePointer<Socket> server = LoopbackSocket(serverPort);
    const SafePointer<Socket> client = LoopbackSocket(clientPort);
    client->setAddress(Loopback(serverPort));
    ASSERT_EQ(10u, client->write(std::string("0123456789")));
    ASSERT_TRUE(WaitReadable(AsWin32(server)->getSocketHandle()));
    char buffer[4];
    // Ten bytes do not fit into four. The read returns 0 and clears the address instead of handing
    // over the first four bytes as if they were the message.
    EXPECT_EQ(0u, server->read(buffer, sizeof(buffer)));
    EXPECT_FALSE(server->getAddress().isSet());
}

TEST_F(SocketManagerTest, ABroadcastAlsoReachesThisMachine)
{
    uint16_t listenerPort = 0;
    const SafePointer<Socket> listener = LoopbackSocket(listenerPort);
    ASSERT_TRUE(listener.isValid());

    LoopbackOnlySocket searcher;
    // Port 0 lets the system choose a free port.
    ASSERT_TRUE(searcher.openAndBind(false, Loopback(0)));
    ASSERT_TRUE(searcher.setBlocking(false));
    searcher.setBroadcast(listenerPort);
    const std::string port = std::to_string(listenerPort);
    EXPECT_EQ("255.255.255.255:" + port, Text(searcher.getAddress()));

    // Two datagrams go out, but the result is the length of the message, 6, not their sum.
    EXPECT_EQ(6u, searcher.write(std::string("search")));
    EXPECT_EQ((std::vector<std::string>{"127.0.0.1:" + port, "255.255.255.255:" + port}),
              searcher.destinations);
    // The copy for the broadcast address was swallowed by the override, so what arrives here is
    // the one sent to 127.0.0.1.
    ASSERT_TRUE(WaitReadable(AsWin32(listener)->getSocketHandle()));
    char buffer[16];
    ASSERT_EQ(6u, listener->read(buffer, sizeof(buffer)));
    EXPECT_EQ("search", std::string(buffer, 6));

    // Port 0 switches broadcasting off by clearing the address.
    searcher.setBroadcast(0);
    EXPECT_FALSE(searcher.getAddress().isSet());
}

TEST_F(SocketManagerTest, DatagramSocketsCannotSkipOrTellAPosition)
{
    uint16_t port = 0;
    const SafePointer<Socket> socket = LoopbackSocket(port);
    test::BoxProbe probe;
    EXPECT_FALSE(socket->skip(4));
    EXPECT_EQ(test::AssertBoxText("Sorry this not possible to support on Sockets!"), probe.LastText());
    EXPECT_FALSE(socket->isAtEnd());
    EXPECT_EQ(test::AssertBoxText("Sorry this not supported!"), probe.LastText());
    EXPECT_EQ(0u, socket->getPosition());
    // One box for each of the three calls. They still return a fixed answer: false, false and 0.
    EXPECT_EQ(3u, probe.Count());
    EXPECT_EQ("Break", probe.Boxes()[0].caption);
}

TEST_F(SocketManagerTest, AnEncipheredLengthIsReportedAndTheDataSentUnchanged)
{
    uint16_t serverPort = 0;
    uint16_t clientPort = 0;
    const SafePointer<Socket> server = LoopbackSocket(serverPort);
    const SafePointer<Socket> client = LoopbackSocket(clientPort);
    client->setAddress(Loopback(serverPort));
    {
        test::BoxProbe probe;
        // The third argument is the unencrypted length. A value other than 0 is reported, yet the
        // three bytes are sent as they are.
        EXPECT_EQ(3u, client->send("abc", 3, 3));
        EXPECT_EQ(test::AssertBoxText("unencryptedLength == 0"), probe.LastText());
    }
    ASSERT_TRUE(WaitReadable(AsWin32(server)->getSocketHandle()));
    char buffer[8];
    // Starts at 99 to show that receive writes the 0 itself.
    uint64_t unencryptedLength = 99;
    ASSERT_EQ(3u, server->receive(buffer, sizeof(buffer), &unencryptedLength));
    EXPECT_EQ("abc", std::string(buffer, 3));
    EXPECT_EQ(0u, unencryptedLength);
}
