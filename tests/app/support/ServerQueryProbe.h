// The server query's tests on 127.0.0.1: a plain datagram socket that sends to and hears from
// a port, runs of free ports, the query settings of sockets on 127.0.0.1, and a full-size
// search datagram.
#pragma once

#include "app/net/ServerQuery.h"
#include "app/shell/ResourceFactories.h"
#include "framework/ResourceManager.h"
#include "framework/network/Win32Socket.h"
#include "platform/SocketAddress.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace test
{

// A plain socket on 127.0.0.1 (port 0: the system's choice).
struct Probe
{
    Probe(uint16_t port = 0)
        : sockets((qorv::RegisterResourceFactories(),
                   qorv::ResourceManager::getInstance().createResource<qorv::network::SocketManager>(
                       "network::Win32SocketManager", qorv::ResourceId())))
    {
        socket = sockets->createSocket(qorv::network::ipv4Address({127, 0, 0, 1}, port));
    }
    uint16_t Port()
    {
        return socket.isValid() ? dynamic_cast<qorv::network::Win32Socket*>(socket.get())->getLocalPort() : 0;
    }
    // The next datagram within waitMs; "" when none came.
    std::string Receive(uint32_t waitMs = 5000)
    {
        auto* system = dynamic_cast<qorv::network::Win32Socket*>(socket.get());
        if (platform::WaitForSocket(system->getSocketHandle(), platform::SocketWait::Readable, waitMs) != 1)
            return "";
        char buffer[1024];
        const uint64_t got = socket->receive(buffer, sizeof buffer, nullptr);
        return std::string(buffer, static_cast<size_t>(got));
    }
    void SendTo(uint16_t port, const std::string& bytes)
    {
        socket->setAddress(qorv::network::ipv4Address({127, 0, 0, 1}, port));
        socket->send(bytes.data(), bytes.size(), 0);
    }
    qorv::ResourcePointer<qorv::network::SocketManager> sockets;
    qorv::SafePointer<qorv::network::Socket> socket;
};

// A port of the system's choice whose next count ports were free a moment ago.
inline uint16_t FreePortRun(int count)
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        Probe first;
        const uint16_t base = first.Port();
        if (base == 0 || base > 65535 - count)
            continue;
        bool free = true;
        for (int i = 1; i < count && free; ++i)
            free = Probe(static_cast<uint16_t>(base + i)).socket.isValid();
        if (free)
            return base;
    }
    return 0;
}

// The query's sockets on 127.0.0.1, the searcher's on searchPort.
inline qorv::ServerQuerySettings LoopbackQuerySettings(uint16_t searchPort)
{
    qorv::ServerQuerySettings settings;
    settings.bindAddress[0] = 127;
    settings.bindAddress[3] = 1;
    settings.searchPort = searchPort;
    return settings;
}

// The search text padded to the largest reply, as the searcher sends it.
inline std::string SearchRequest()
{
    std::string request(qorv::kServerAnswerSize, '\0');
    std::memcpy(request.data(), qorv::kServerSearchText, std::strlen(qorv::kServerSearchText));
    return request;
}

// Polls done for up to 2 s; its last answer.
template <class Done> bool WaitFor(Done done)
{
    for (int i = 0; i < 200 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

} // namespace test
