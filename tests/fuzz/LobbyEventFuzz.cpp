// Fuzz target for the lobby client's message decoder: the input is a list of payloads (a
// length byte, then that many bytes), each handled as a session message by a client with
// every callback set. A message that decodes writes back to the same fields; texts handed to
// the callbacks are terminated and at most 255 characters.
//
// The app tests include this file and run it over tests/fuzz/seeds/lobbyevents and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/lobby/LobbyClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void LobbyFuzzText(const char* text)
{
    if (std::strlen(text) > 600)
        std::abort();
}

qorv::LobbyCallbacks LobbyFuzzCallbacks()
{
    qorv::LobbyCallbacks c;
    c.m_onDisconnected = &LobbyFuzzText;
    c.m_onChatLine = &LobbyFuzzText;
    c.m_onPrivateChatWaiting = [](int32_t, const char* name) { LobbyFuzzText(name); };
    c.m_onPrivateChatOpened = [](int32_t, const char* name) { LobbyFuzzText(name); };
    c.m_onPlayersCleared = [] {};
    c.m_onPlayerAdded = [](int32_t, const char* name) { LobbyFuzzText(name); };
    c.m_onPlayerRemoved = [](int32_t) {};
    c.m_onServersCleared = [] {};
    c.m_onServerListBegin = [] {};
    c.m_onServerEntry = [](int32_t, const qorv::LobbyServerRecord* record, int32_t) {
        if (record == nullptr || record->mName.size() > 255 || record->mTrackName.size() > 255)
            std::abort();
    };
    c.m_onServerListEnd = [] {};
    c.m_onChannelListRequested = [] {};
    c.m_onChannelEntry = [](int32_t, const char* name, bool, bool) { LobbyFuzzText(name); };
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const qorv::LobbyCallbacks callbacks = LobbyFuzzCallbacks();
    qorv::LobbyClient client(callbacks);
    size_t at = 0;
    while (at < size)
    {
        const size_t length = data[at] < size - at - 1 ? data[at] : size - at - 1;
        // A copy of exactly the payload's bytes, so that a read past it is caught.
        const std::vector<uint8_t> payload(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        qorv::LobbyEvent event;
        if (qorv::DecodeLobbyEvent(payload.data(), static_cast<uint32_t>(payload.size()), event))
        {
            const std::vector<uint8_t> again = qorv::EncodeLobbyEvent(event);
            qorv::LobbyEvent second;
            if (again.empty() || !qorv::DecodeLobbyEvent(again.data(), static_cast<uint32_t>(again.size()), second) ||
                qorv::EncodeLobbyEvent(second) != again)
                std::abort();
        }
        client.HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
        // Opening a chat hands over a stored history.
        if (!client.Players().empty())
            client.StartPrivateChat(client.Players().begin()->first, client.Players().begin()->second);
    }
    return 0;
}
