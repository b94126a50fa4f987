// The sockets' own set-up: options, binding to a port of a range, closing.
#include "engine/network/WinsockConnection.h"

#include "platform/NetworkError.h"
#include "support/FaultySockets.h"
#include "support/RecordingResponse.h"
#include "support/SocketSession.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class WinsockSockets : public testing::Test
{
protected:
    WinsockSockets() : impl(test::SocketDescription(response, &sockets)) { EXPECT_EQ(impl.StartUp(), 0); }

    // A port of 127.0.0.1 whose next one is free as well.
    static uint16_t TwoFreePorts(bool stream)
    {
        for (int tries = 0; tries < 50; ++tries)
        {
            const uint16_t port = test::FreeLoopbackPort(stream);
            SocketLayer& system = SystemSocketLayer();
            SocketHandle probe = system.Open(stream);
            const bool nextFree = port != 0 && port < 0xFFFF && system.Bind(probe, WSAddress(127, 0, 0, 1, port + 1));
            system.Close(probe);
            if (nextFree)
                return port;
        }
        return 0;
    }

    bool Logged(const std::string& line)
    {
        return !response.LinesStartingWith(line).empty();
    }

    test::RecordingResponse response;
    test::FaultySockets sockets;
    test::WiredWinsock impl;
};

} // namespace

TEST_F(WinsockSockets, BindingTakesTheFirstFreePortOfTheRangeAndStopsAtABoundSocket)
{
    const uint16_t port = TwoFreePorts(false);
    ASSERT_NE(port, 0);
    SocketLayer& system = SystemSocketLayer();

    // An empty range binds nothing.
    EXPECT_EQ(impl.BindToPort(impl.GetUdpSocket(), port, port, 1), -1);
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::Bind), 0);

    // The first port taken: the next is bound and the line names both.
    SocketHandle taker = system.Open(false);
    ASSERT_TRUE(system.Bind(taker, WSAddress(127, 0, 0, 1, port)));
    EXPECT_EQ(impl.BindToPort(impl.GetUdpSocket(), port, port + 100, 1), port + 1);
    const std::string bound = "Bound Socket to port " + std::to_string(port + 1) + " (" + std::to_string(port) +
                              " requested), nodelay=0, keepalive=0";
    EXPECT_TRUE(Logged(bound)) << bound;
    EXPECT_EQ(impl.UdpAddress().port, port + 1);
    system.Close(taker);

    // A socket bound already: said once, -1, no other port tried.
    const int32_t bindsBefore = sockets.CountCalls(test::SocketCall::Bind);
    EXPECT_EQ(impl.BindToPort(impl.GetUdpSocket(), port + 2, port + 100, 1), -1);
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::Bind), bindsBefore + 1);
    EXPECT_EQ(response.LinesStartingWith("Could not bind socket:  Its already bound").size(), 1u);
}

TEST_F(WinsockSockets, TheLastFreePortIsBelowTheRangesEnd)
{
    const uint16_t port = TwoFreePorts(true);
    ASSERT_NE(port, 0);
    // With step 2 the range [port, port + 2) holds one port; taken, nothing is left.
    SocketLayer& system = SystemSocketLayer();
    SocketHandle taker = system.Open(true);
    ASSERT_TRUE(system.Bind(taker, WSAddress(127, 0, 0, 1, port)));
    EXPECT_EQ(impl.BindToPort(impl.GetListenSocket(), port, port + 2, 2), -1);
    EXPECT_EQ(sockets.CountCalls(test::SocketCall::Bind), 1);
    system.Close(taker);
    // A stream socket's line shows its options on.
    EXPECT_EQ(impl.BindToPort(impl.GetListenSocket(), port, port + 2, 2), port);
    EXPECT_TRUE(Logged("Bound Socket to port " + std::to_string(port) + " (" + std::to_string(port) +
                       " requested), nodelay=1, keepalive=1"));
}

TEST_F(WinsockSockets, SetUpSocketsNeverWaitAndASecondCloseIsRefused)
{
    // The start-up's sockets are set up: a read finds nothing and says so at once.
    ASSERT_GE(impl.BindLoopback(impl.GetUdpSocket(), false), 0);
    uint8_t byte = 0;
    WSAddress from;
    EXPECT_EQ(sockets.ReceiveFrom(impl.GetUdpSocket(), &byte, 1, from), -1);
    EXPECT_EQ(platform::LastNetworkError(), platform::NET_WOULD_BLOCK);
    bool broadcast = false;
    EXPECT_FALSE(sockets.GetOption(impl.GetUdpSocket(), SocketOption::Broadcast, broadcast));

    SocketHandle stream = sockets.Open(true);
    ASSERT_NE(stream, kInvalidSocket);
    EXPECT_TRUE(impl.SetupSocket(stream, true));
    bool noDelay = false;
    bool keepAlive = false;
    ASSERT_TRUE(sockets.GetOption(stream, SocketOption::NoDelay, noDelay));
    ASSERT_TRUE(sockets.GetOption(stream, SocketOption::KeepAlive, keepAlive));
    EXPECT_TRUE(noDelay);
    EXPECT_TRUE(keepAlive);

    EXPECT_EQ(impl.CloseSocket(stream, true), 0);
    EXPECT_EQ(stream, kInvalidSocket);
    EXPECT_EQ(impl.CloseSocket(stream, true), -1);
}
