#include "app/lobby/LobbyQuery.h"

#include "framework/MemoryOutBitBuffer.h"

namespace qorv
{

LobbyQuery gLobbyQuery;

int32_t LobbyQuery::RequestServers()
{
    MemoryOutBitBuffer out;
    out.setCapacity(kMessageCapacityBits);
    out.writeBits(LOBBYREQ_SERVER_LIST, kMessageIdBits);
    if (!WriteServerFilter(mFilter, out))
        return -1;
    out.flush();
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.getData());
    mLastMessage.assign(bytes, bytes + out.getPosition());
    ++mRequestCount;
    return 0;
}

void LobbyQuery::Reset()
{
    mFilter.Clear();
    mLastMessage.clear();
    mRequestCount = 0;
}

} // namespace qorv
