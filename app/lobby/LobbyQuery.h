// The menus' door to the online lobby's server list: it keeps its own copy of a server filter
// and builds the server list request from it, the message id followed by the filter's wire
// form. The filter goes to the lobby and the request is sent (with no lobby connection, it
// goes nowhere); the query also keeps the last message it built and counts the requests.
#pragma once

#include "app/lobby/LobbyMessages.h"
#include "app/lobby/ServerFilter.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class LobbyService;

class LobbyQuery
{
public:
    // The whole record becomes the query's own.
    void SetFilter(const ServerFilter& filter) { mFilter = filter; }
    const ServerFilter& GetFilter() const { return mFilter; }
    // The server list request with the query's filter, padded to whole bytes. 0; -1 when it
    // does not fit a message (nothing is kept then).
    int32_t RequestServers();
    // The last request built; empty before the first.
    const std::vector<uint8_t>& GetLastMessage() const { return mLastMessage; }
    int32_t GetRequestCount() const { return mRequestCount; }
    // The empty filter, no message, no requests.
    void Reset();
    // The lobby that sends the requests; null (the default) is the multiplayer layer's.
    void SetLobby(LobbyService* lobby) { mLobby = lobby; }

private:
    LobbyService* mLobby = nullptr;
    ServerFilter mFilter;
    std::vector<uint8_t> mLastMessage;
    int32_t mRequestCount = 0;
};

// The program's one lobby query.
extern LobbyQuery gLobbyQuery;

} // namespace qorv
