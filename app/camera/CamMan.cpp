#include "app/camera/CamMan.h"

#include "app/camera/ScreenFade.h"
#include "app/shell/Trace.h"

namespace qorv
{

CamMan gCamMan;

void CamMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Init()");
}

void CamMan::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Restart()");
    gScreenFade.Reset();
}

void CamMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Post()");
    gScreenFade.Reset();
}

void CamMan::Update()
{
}

} // namespace qorv
