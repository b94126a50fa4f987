// What the lobby tests against our lobby server share: a server on 127.0.0.1 with a port of
// the system's choice, a client whose login polls every 2 ms, the settings file in a
// temporary folder, and the callbacks recorded as lines. The login counts 0.1 s per poll
// whatever the sleeper waits, so the default 10 s time-out is 100 polls here.
#pragma once

#include "app/lobby/LobbyClient.h"
#include "app/shell/ResourceFactories.h"
#include "platform/Clock.h"
#include "support/LobbyRecording.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tools/lobbyserver/LobbyServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lobbytest
{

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
