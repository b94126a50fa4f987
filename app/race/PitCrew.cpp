#include "app/race/PitCrew.h"

#include "app/shell/Trace.h"

namespace qorv
{

PitCrew gPitCrew;

void PitCrew::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PitCrew::Init()");
}

void PitCrew::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PitCrew::Restart()");
}

} // namespace qorv
