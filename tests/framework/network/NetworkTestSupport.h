// What the socket tests share: a socket manager made through a resource manager of its
// own, loopback addresses, and bounded waits for data to arrive.
#pragma once

#include "framework/ResourceManager.h"
#include "framework/network/Win32Socket.h"
#include "framework/network/Win32SocketManager.h"
#include "framework/network/Win32SocketStream.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <chrono>

namespace nettest
{

using qorv::SafePointer;
using qorv::network::Address;
using qorv::network::Socket;
using qorv::network::SocketManager;
using qorv::network::SocketStream;
using qorv::network::SocketStreamListener;
using qorv::network::Win32Socket;
using qorv::network::Win32SocketStream;

// Long enough for a loaded machine; a passing test never waits for it.
constexpr uint32_t kWaitMs = 10000;

inline Address Loopback(uint16_t port)
{
    return qorv::network::ipv4Address({127, 0, 0, 1}, port);
}

inline bool WaitReadable(platform::SocketHandle socket)
{
    return platform::WaitForSocket(socket, platform::SocketWait::Readable, kWaitMs) == 1;
}

class SocketManagerTest : public ::testing::Test
{
protected:
    SocketManagerTest()
    {
        resources.registerClass("network::Win32SocketManager", &qorv::network::Win32SocketManager::create);
        sockets = resources.createResource<SocketManager>("network::Win32SocketManager", qorv::ResourceId());
    }

    // A datagram socket on 127.0.0.1 with a port of the system's choice.
    SafePointer<Socket> LoopbackSocket(uint16_t& port)
    {
        SafePointer<Socket> socket = sockets->createSocket(Loopback(0));
        EXPECT_TRUE(socket.isValid());
        port = socket.isValid() ? AsWin32(socket)->getLocalPort() : 0;
        return socket;
    }

    SafePointer<SocketStreamListener> LoopbackListener(uint16_t& port)
    {
        SafePointer<SocketStreamListener> listener = sockets->createSocketStreamListener(Loopback(0));
        EXPECT_TRUE(listener.isValid());
        port = listener.isValid() ? AsWin32(listener)->getLocalPort() : 0;
        return listener;
    }

    // A client stream connected to the listener, and the listener's side of it. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void Connect(const SafePointer<SocketStreamListener>& listener, uint16_t port,
                 SafePointer<SocketStream>& client, SafePointer<SocketStream>& server)
    {
        client = sockets->createSocketStream();
        ASSERT_TRUE(client.isValid());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!client->connect(Loopback(port)))
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "connecting";
            platform::WaitForSocket(AsWin32(client)->getSocketHandle(), platform::SocketWait::Writable, 100);
        }
        while (!(server = listener->accept()).isValid())
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "accepting";
            platform::WaitForSocket(AsWin32(listener)->getSocketHandle(), platform::SocketWait::Readable,
                                    100);
        }
    }

    static Win32Socket* AsWin32(const SafePointer<Socket>& socket)
    {
        return dynamic_cast<Win32Socket*>(socket.get());
    }
    static Win32SocketStream* AsWin32(const SafePointer<SocketStream>& stream)
    {
        return dynamic_cast<Win32SocketStream*>(stream.get());
    }
    static Win32SocketStream* AsWin32(const SafePointer<SocketStreamListener>& listener)
    {
        return dynamic_cast<Win32SocketStream*>(listener.get());
    }

    qorv::ResourceManager resources;
    qorv::ResourcePointer<SocketManager> sockets;
};

} // namespace nettest
