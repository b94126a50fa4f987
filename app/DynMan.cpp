#include "app/DynMan.h"

#include "app/Trace.h"

namespace qorv
{

DynMan gDynMan;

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

} // namespace qorv
