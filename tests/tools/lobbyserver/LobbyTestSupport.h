// What the lobby tests against our lobby server share: a server on 127.0.0.1 with a port of
// the system's choice, a client whose login polls every 2 ms, the settings file in a
// temporary folder, and the callbacks recorded as lines. The login counts 0.1 s per poll
// whatever the sleeper waits, so the default 10 s time-out is 100 polls here.
#pragma once

#include "app/lobby/LobbyClient.h"
#include "app/shell/ResourceFactories.h"
#include "platform/Clock.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tools/lobbyserver/LobbyServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lobbytest
{

// Every callback as one line: "disconnected:", "chat:text", "players cleared" ...
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

inline qorv::LobbyCallbacks RecordingCallbacks()
{
    qorv::LobbyCallbacks c;
    c.m_onDisconnected = [](const char* text) { Calls().push_back(std::string("disconnected:") + text); };
    c.m_onChatLine = [](const char* line) { Calls().push_back(std::string("chat:") + line); };
    c.m_onPrivateChatWaiting = [](int32_t id, const char* name) {
        Calls().push_back("waiting:" + std::to_string(id) + ":" + name);
    };
    c.m_onPrivateChatOpened = [](int32_t id, const char* name) {
        Calls().push_back("opened:" + std::to_string(id) + ":" + name);
    };
    c.m_onPlayersCleared = [] { Calls().push_back("players cleared"); };
    c.m_onPlayerAdded = [](int32_t id, const char* name) { Calls().push_back("added:" + std::to_string(id) + ":" + name); };
    c.m_onPlayerRemoved = [](int32_t id) { Calls().push_back("removed:" + std::to_string(id)); };
    c.m_onServersCleared = [] { Calls().push_back("servers cleared"); };
    c.m_onServerListBegin = [] { Calls().push_back("list begin"); };
    c.m_onServerEntry = [](int32_t id, const qorv::LobbyServerRecord* record, int32_t ping) {
        Calls().push_back("server:" + std::to_string(id) + ":" + record->mName + ":" + std::to_string(ping));
    };
    c.m_onServerListEnd = [] { Calls().push_back("list end"); };
    c.m_onChannelListRequested = [] { Calls().push_back("channels requested"); };
    c.m_onChannelEntry = [](int32_t id, const char* name, bool password, bool flag) {
        Calls().push_back("channel:" + std::to_string(id) + ":" + name + ":" + (password ? "1" : "0") + (flag ? "1" : "0"));
    };
    return c;
}

inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::SleepMs(2);
    }
    return true;
}

class LobbyServerTest : public ::testing::Test
{
protected:
    LobbyServerTest() : config("XDG_CONFIG_HOME", folder.Path().c_str())
    {
        qorv::RegisterResourceFactories();
        Calls().clear();
    }

    lobbyserver::LobbyServer& StartServer(lobbyserver::ServerOptions options = lobbyserver::ServerOptions())
    {
        options.port = 0;
        if (options.channels.empty())
            options.channels = {{"Main", "", true, 64}, {"Quiet", "", false, 1}, {"Closed", "secret", false, 64}};
        servers.push_back(std::make_unique<lobbyserver::LobbyServer>(options));
        EXPECT_TRUE(servers.back()->Start());
        return *servers.back();
    }

    std::unique_ptr<qorv::LobbyClient> MakeClient(const lobbyserver::LobbyServer& server, float timeout = 10.0f)
    {
        auto client = std::make_unique<qorv::LobbyClient>(callbacks);
        client->SetServerAddress(server.Address());
        client->SetLoginTimeout(timeout);
        client->SetSleeper([](uint32_t) { platform::SleepMs(2); });
        return client;
    }

    // The ids the server received, in order.
    static std::vector<uint32_t> Ids(const lobbyserver::LobbyServer& server)
    {
        std::vector<uint32_t> ids;
        for (const auto& r : server.Requests())
            ids.push_back(r.request.mId);
        return ids;
    }

    // Runs the client's frames until done or the wait ran out.
    static bool UpdateUntil(qorv::LobbyClient& client, const std::function<bool()>& done)
    {
        return WaitFor([&] {
            client.Update();
            return done();
        });
    }

    static bool Called(const std::string& line)
    {
        for (const std::string& call : Calls())
        {
            if (call == line)
                return true;
        }
        return false;
    }

    test::TempDir folder;
    test::ScopedEnv config;
    qorv::LobbyCallbacks callbacks = RecordingCallbacks();
    std::vector<std::unique_ptr<lobbyserver::LobbyServer>> servers;
};

} // namespace lobbytest
