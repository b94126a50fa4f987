// The lobby's callbacks recorded as lines ("chat:text", "players cleared" ...), for the tests
// of the lobby client and of our lobby server.
#pragma once

#include "app/lobby/LobbyCallbacks.h"
#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lobbytest
{

// Every callback as one line: "disconnected:", "chat:text", "players cleared" ...
inline std::vector<std::string>& Calls()
{
    // One list serves the whole binary, as the function is inline. Nothing here empties it, so a
    // test clears it before counting on its contents.
    static std::vector<std::string> calls;
    return calls;
}

// The lambdas capture nothing and reach the list through Calls(), so the returned record can be
// copied and outlive this call.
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
    // Only the name is taken from the record, as a copy, so the pointer need not stay valid after
    // the call.
    c.m_onServerEntry = [](int32_t id, const qorv::LobbyServerRecord* record, int32_t ping) {
        Calls().push_back("server:" + std::to_string(id) + ":" + record->mName + ":" + std::to_string(ping));
    };
    c.m_onServerListEnd = [] { Calls().push_back("list end"); };
    c.m_onChannelListRequested = [] { Calls().push_back("channels requested"); };
    c.m_onChannelEntry = [](int32_t id, const char* name, bool password, bool flag) {
        // The two booleans are joined without a separator: id 3, name Main, password set and flag
        // clear give "channel:3:Main:10".
        Calls().push_back("channel:" + std::to_string(id) + ":" + name + ":" + (password ? "1" : "0") + (flag ? "1" : "0"));
    };
    return c;
}

// Polls done on the calling thread, so done may itself drive the client or server being waited
// for.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        // The time is looked at only after done has failed, so done runs at least once, even with
        // 0 milliseconds, and once more after the last sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::SleepMs(2);
    }
    return true;
}

} // namespace lobbytest
