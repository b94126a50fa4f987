#include "app/Options.h"

#include "app/Game.h"
#include "app/Trace.h"

namespace qorv
{

Options gOptions;

void Options::ParseCommandLine(const CommandLine&)
{
    // "skipoptions" is read here once the menus exist.
}

int32_t Options::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Setup()");
    // Without menus the quit flag stands for the menus' quit answer.
    return mQuitRequested ? 1 : 0;
}

int32_t Options::Update()
{
    // The results of both requests are written, and a restart resets the places, the
    // sector times and the player's car, once race control and the slots exist.
    if (mEndSessionRequested)
    {
        mEndSessionRequested = false;
        return GSTATE_RESTART;
    }
    if (mLeaveRequested || mQuitRequested)
    {
        mLeaveRequested = false;
        return GSTATE_POST;
    }
    return gGame.GetState();
}

void Options::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Restart()");
}

void Options::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Post()");
}

int32_t Options::ShowMonitorPage()
{
    // The monitor pages come with the menu pages.
    return 0;
}

bool Options::IsMenuMode() const
{
    // The menus over a running session come with the menu pages; until then the view shows.
    return false;
}

} // namespace qorv
