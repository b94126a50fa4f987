/*
 * Holds the dynamics manager object and the vehicle count; apart from SetNumVehicles the steps
 * write a trace line or do nothing.
 */
#include "app/DynMan.h"

#include "app/Trace.h"
#include "framework/DialogAssert.h"

namespace qorv
{

DynMan gDynMan;
int32_t gNumVehicles = 0;
int32_t gGenerateTelemetry = 0;

void DynMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Enter()");
}

void DynMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Setup()");
}

void DynMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Init()");
}

void DynMan::Restart(int32_t)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Restart()");
}

void DynMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Post()");
}

void DynMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DynMan::Exit()");
}

void DynMan::Update()
{
}

void DynMan::SetNumVehicles(int32_t num)
{
    DIALOG_ASSERT(num <= (104));
    // Clamps to 0 through kMaxRaceVehicles: 120 becomes 104 and -3 becomes 0. Only the upper bound
    // is asserted, so a negative count turns into 0 silently.
    gNumVehicles = num > kMaxRaceVehicles ? kMaxRaceVehicles : (num < 0 ? 0 : num);
}

} // namespace qorv
