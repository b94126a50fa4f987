#include "app/lobby/LobbyQuery.h"

#include "app/lobby/LobbyService.h"

namespace qorv
{

LobbyQuery gLobbyQuery;

int32_t LobbyQuery::RequestServers()
{
    LobbyRequest request;
    request.mId = LOBBYREQ_SERVER_LIST;
    request.mFilter = mFilter;
    std::vector<uint8_t> message = EncodeLobbyRequest(request);
    if (message.empty())
        return -1;
    mLastMessage = std::move(message);
    ++mRequestCount;
    if (mLobby != nullptr)
    {
        mLobby->SetServerFilter(mFilter);
        mLobby->RequestServers();
    }
    return 0;
}

void LobbyQuery::Reset()
{
    mFilter.Clear();
    mLastMessage.clear();
    mRequestCount = 0;
}

} // namespace qorv
