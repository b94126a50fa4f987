/*
 * Defines the single video manager object; its life-cycle steps only write trace lines, while
 * adapter selection and the scene and frame calls do nothing.
 */
#include "app/VidMan.h"

#include "app/Trace.h"

namespace qorv
{

VidMan gVidMan;

int32_t VidMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Enter()");
    return 0;
}

void VidMan::SelectAdapter(int32_t)
{
}

void VidMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Setup()");
}

int32_t VidMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Init()");
    // Like Enter, this has no failing path, so the result is 0 on each call.
    return 0;
}

void VidMan::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Restart()");
}

void VidMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Post()");
}

void VidMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Exit()");
}

void VidMan::BeginScene()
{
}

void VidMan::EndScene()
{
}

void VidMan::BeginFrame(bool)
{
}

void VidMan::Update()
{
}

} // namespace qorv
