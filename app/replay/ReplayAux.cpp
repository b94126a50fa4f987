#include "app/replay/ReplayAux.h"

#include "app/core/Trace.h"

namespace qorv
{

ReplayAux gReplayAux;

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
