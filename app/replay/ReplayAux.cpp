/*
 * Defines the one global instance; Init and Post only trace their entry, while UpdatePlayback and
 * Update do nothing.
 */
#include "app/replay/ReplayAux.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

ReplayAux gReplayAux;
GAME_GLOBAL(gReplayAux);

void ReplayAux::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayAux::Init()");
}

void ReplayAux::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayAux::Post()");
}

void ReplayAux::UpdatePlayback()
{
}

void ReplayAux::Update()
{
}

} // namespace qorv
