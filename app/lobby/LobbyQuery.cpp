/*
 * Encodes the menus' server list request to check that it fits and keep a copy, then has the lobby
 * send its own from the same filter.
 */
#include "app/lobby/LobbyQuery.h"

#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"

namespace qorv
{

LobbyQuery gLobbyQuery;

int32_t LobbyQuery::RequestServers()
{
    LobbyRequest request;
    request.mId = LOBBYREQ_SERVER_LIST;
    request.mFilter = mFilter;
    std::vector<uint8_t> message = EncodeLobbyRequest(request);
    // Tested before any member changes, so a failure leaves the previous message and count in
    // place.
    if (message.empty())
        return -1;
    mLastMessage = std::move(message);
    ++mRequestCount;
    LobbyService* lobby = mLobby != nullptr ? mLobby : gNetComm.GetLobby();
    if (lobby != nullptr)
    {
        // The filter must be handed over first, since RequestServers takes no argument.
        lobby->SetServerFilter(mFilter);
        lobby->RequestServers();
    }
    return 0;
}

// The lobby chosen with SetLobby stays.
void LobbyQuery::Reset()
{
    mFilter.Clear();
    mLastMessage.clear();
    mRequestCount = 0;
}

} // namespace qorv
