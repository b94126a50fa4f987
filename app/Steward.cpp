/*
 * Defines the single steward object; Setup, Init, Restart and Post only write a trace line, and
 * Update leaves all state as it was.
 */
#include "app/Steward.h"

#include "app/Trace.h"

namespace qorv
{

Steward gSteward;

void Steward::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Setup()");
}

void Steward::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Init()");
}

void Steward::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Restart()");
}

void Steward::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Post()");
}

void Steward::Update()
{
}

} // namespace qorv
