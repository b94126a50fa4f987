#include "app/input/HWInput.h"

#include "app/shell/Trace.h"

namespace qorv
{

HWInput gHWInput;

int32_t HWInput::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Enter()");
    return 0;
}

void HWInput::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Setup()");
}

void HWInput::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Init()");
}

void HWInput::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Restart()");
}

void HWInput::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Post()");
}

void HWInput::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Exit()");
}

void HWInput::Update()
{
}

} // namespace qorv
