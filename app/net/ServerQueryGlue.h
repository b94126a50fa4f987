// The game's side of the server query: the keys a server answers with, a found server's
// answer read back into a session record for the server list, and the ports a search by
// address covers.
#pragma once

#include "app/net/NetSessionInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qorv
{

// In the order a server answers with them.
inline constexpr int32_t kServerQueryKeys[] = {1,  2,  3,  4,  5,  6,  8,  10, 36, 37, 11, 19,
                                               38, 32, 13, 14, 29, 27, 28, 26, 25, 33, 35};
// The game name a server of this game answers key 2 with.
inline constexpr const char* kServerGameName = "Chicane";

class ServerQuery;

// What a serving game answers besides its session record.
struct ServerAnswerState
{
    bool dedicated = false;       // this program is a dedicated server
    bool acceptingJoins = false;  // the transport takes new players
    bool passwordSet = false;
    std::string trackName;        // the scene's short name; "" when the scene is not listed
    int32_t raceMinutes = 0;      // the dedicated server's own or the session's
    int32_t raceLaps = 0;
};

// Appends the value of the query's current key to its reply. False for a key no server answers.
bool ProvideServerValue(ServerQuery& query, const NetSessionInfo& session, const ServerAnswerState& state);

// The round trip to an address text in milliseconds (0: none); the query's ping by default.
using ServerPinger = std::function<uint32_t(const std::string& address)>;

// Reads one stored answer into record. False when the answer is another game's (a key 2 that
// is not empty and not this game's name), a server still staging ("openstaging" in key 11), or
// it names no game. closed: key 11 is not "openplaying". The track name goes into trackName
// (trackNameSize bytes, cut) when one is given.
bool ReadServerResult(const std::string& answer, NetSessionInfo& record, char* trackName, size_t trackNameSize,
                      bool& closed, const ServerPinger& pinger);

// The host and ports of a search by address: "host:port" searches that one port, a host alone
// the range from first up to (not including) end. The text is cut at 63 characters.
void SearchAddressRange(const std::string& text, int32_t first, int32_t end, std::string& host,
                        int32_t& searchFirst, int32_t& searchEnd);

} // namespace qorv
