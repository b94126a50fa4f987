#include "app/replay/ReplayMan.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

ReplayMan gReplayMan;
GAME_GLOBAL(gReplayMan);

void ReplayMan::ClearMode()
{
    mMode = 0;
}

void ReplayMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Init()");
}

void ReplayMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Post()");
}

void ReplayMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Exit()");
}

void ReplayMan::UpdatePlayback()
{
}

void ReplayMan::RecordEvents(EventQueue&)
{
}

void ReplayMan::UpdateRecording()
{
}

void ReplayMan::RestartRecording()
{
}

} // namespace qorv
