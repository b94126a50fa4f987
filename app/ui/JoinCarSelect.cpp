/*
 * Counts each request in a global and writes it to the trace as an error, changing nothing else.
 */
#include "app/ui/JoinCarSelect.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

int32_t gJoinCarSelectRequests = 0;
GAME_GLOBAL(gJoinCarSelectRequests);

void ShowJoinCarSelectPage()
{
    ++gJoinCarSelectRequests;
    TRACE_LINE(TRACE_ERROR, "The car selection of a joined session comes with the multiplayer pages");
}

int32_t CountJoinCarSelectRequests()
{
    return gJoinCarSelectRequests;
}

} // namespace qorv
