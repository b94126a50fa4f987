#include "app/shell/StateMan.h"

#include "app/shell/Trace.h"

namespace qorv
{

StateMan gStateMan;

void StateMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered StateMan::Setup()");
}

void StateMan::Update()
{
}

bool StateMan::IsRestorePending() const
{
    return false;
}

} // namespace qorv
