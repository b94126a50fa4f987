// Fuzz target for our lobby server's request decoder: the input is a list of payloads (a
// length byte, then that many bytes), each handled as a request of one connection without a
// socket; a request that decodes writes back to the same fields.
//
// The tools tests include this file and run it over tests/fuzz/seeds/lobbyrequests and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer and the
// tools' and the game's libraries.
#include "tools/lobbyserver/LobbyServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lobbyserver::ServerOptions options;
    options.channels = {{"Main", "", false, 64}, {"Closed", "pw", false, 64}};
    lobbyserver::LobbyServer server(options);
    size_t at = 0;
    while (at < size)
    {
        const size_t length = data[at] < size - at - 1 ? data[at] : size - at - 1;
        const std::vector<uint8_t> payload(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        qorv::LobbyRequest request;
        if (qorv::DecodeLobbyRequest(payload.data(), static_cast<uint32_t>(payload.size()), request))
        {
            const std::vector<uint8_t> again = qorv::EncodeLobbyRequest(request);
            qorv::LobbyRequest second;
            // A decoded chat may be longer than the client's writer takes; it need not write.
            if (!again.empty() &&
                (!qorv::DecodeLobbyRequest(again.data(), static_cast<uint32_t>(again.size()), second) ||
                 qorv::EncodeLobbyRequest(second) != again))
                std::abort();
        }
        server.HandleOffline(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    return 0;
}
