#include "app/effects/SpecialFX.h"

#include "app/shell/Trace.h"

namespace qorv
{

SpecialFX gSpecialFX;

void SpecialFX::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Enter()");
}

void SpecialFX::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Setup()");
}

void SpecialFX::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Init()");
}

void SpecialFX::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Restart()");
}

void SpecialFX::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Post()");
}

void SpecialFX::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Exit()");
}

void SpecialFX::Update()
{
}

void SpecialFX::SetAnimationPaused(bool)
{
}

} // namespace qorv
