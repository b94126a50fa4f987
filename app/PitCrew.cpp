/*
 * Defines the single pit crew object, whose two steps only write trace lines.
 */
#include "app/PitCrew.h"

#include "app/Trace.h"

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
