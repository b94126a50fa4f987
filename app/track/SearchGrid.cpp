#include "app/track/SearchGrid.h"

#include "app/shell/Trace.h"

namespace qorv
{

SearchGrid gSearchGrid;

void SearchGrid::Build()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SearchGrid::Build()");
}

void SearchGrid::Clear()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SearchGrid::Clear()");
}

} // namespace qorv
