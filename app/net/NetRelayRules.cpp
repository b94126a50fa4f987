/*
 * Decides whether a received event fits the role of the machine that sent it, by looking up its
 * class and type in fixed tables. One table lists what a server accepts from a client, and
 * whatever matches no row is refused. Two shorter lists name the system messages that belong to
 * one role alone. These checks keep no state of their own.
 */
#include "app/net/NetRelayRules.h"

#include <numeric>

namespace qorv
{

namespace
{

// One row: the types first..last of a class that a client may send.
struct ClientRow
{
    int32_t eventClass;
    int32_t firstType;
    int32_t lastType;
};

// Closes the rows that have no named last type, yet it is still a limit: in such a row type 63
// matches and type 64 does not.
constexpr int32_t kAnyType = 63;

// Both ends of a row are included, and a class may have several rows. Effect types lying between
// ETYPE_TERRAIN and ETYPE_BODY_HIT match neither effect row and are refused.
constexpr ClientRow kFromClient[] = {
    {ECLASS_LOC, 0, kAnyType},
    {ECLASS_EFFECT, ETYPE_BACKFIRE, ETYPE_TERRAIN},
    {ECLASS_EFFECT, ETYPE_BODY_HIT, kAnyType},
    {ECLASS_SOUND, ETYPE_VEHSOUND, ETYPE_VEHSOUND},
    {ECLASS_SOUND, ETYPE_SOUND_TIME + 1, kAnyType},
    {ECLASS_PIT, 0, kAnyType},
    {ECLASS_SYS, ETYPE_SYNC_REQUEST, ETYPE_SYNC_REQUEST},
    {ECLASS_SYS, ETYPE_PLAYER_READY, ETYPE_PLAYER_READY},
    {ECLASS_SYS, ETYPE_CHAT, ETYPE_CHAT},
    {ECLASS_SYS, ETYPE_CHECKPOINT, ETYPE_CHECKPOINT},
    {ECLASS_SYS, ETYPE_STOPGO_SERVED, ETYPE_DNF},
    {ECLASS_SYS, ETYPE_FILE_AGREEMENT, ETYPE_FILE_AGREEMENT},
    {ECLASS_SYS, ETYPE_DRIVER_CHANGE, ETYPE_DRIVER_CHANGE},
    {ECLASS_SYS, ETYPE_BESTTIMESYNC, ETYPE_BESTTIMESYNC},
    {ECLASS_SYS, ETYPE_PLAYER_READY_RETRY, ETYPE_PLAYER_READY_RETRY},
};

constexpr int32_t kServerOnly[] = {ETYPE_SYNC_NOTIFY,    ETYPE_PLAYER_VERIFY, ETYPE_NEXT_TRACK,
                                   ETYPE_KICK,           ETYPE_CHECKSUM_SEEDS, ETYPE_LATENCY_REPORT,
                                   ETYPE_PENALTY_SYNC,   ETYPE_BEST_TIMES,    ETYPE_SERVER_NOT_READY};
constexpr int32_t kClientOnly[] = {ETYPE_PLAYER_READY, ETYPE_BESTTIMESYNC, ETYPE_PLAYER_READY_RETRY};

// The array length is deduced, so a type added to either list is searched without a change here.
template <size_t N> bool IsSysTypeOf(const Event& event, const int32_t (&types)[N])
{
    if (event.GetClass() != ECLASS_SYS)
        return false;
    for (const int32_t type : types)
        if (type == event.GetType())
            return true;
    return false;
}

} // namespace

uint32_t NetDropCounts::Total() const
{
    return std::accumulate(mCounts.begin(), mCounts.end(), 0u);
}

bool IsServerOnlyMessage(const Event& event)
{
    return IsSysTypeOf(event, kServerOnly);
}

bool IsClientOnlyMessage(const Event& event)
{
    return IsSysTypeOf(event, kClientOnly);
}

bool IsAllowedFromClient(const Event& event)
{
    const int32_t eventClass = event.GetClass();
    const int32_t type = event.GetType();
    for (const ClientRow& row : kFromClient)
        if (row.eventClass == eventClass && type >= row.firstType && type <= row.lastType)
            return true;
    return false;
}

} // namespace qorv
