#include "app/hud/OnScreen.h"

#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "framework/GameGlobal.h"

namespace qorv
{

OnScreen gOnScreen;
GAME_GLOBAL(gOnScreen);
uint32_t gHudTextColour = 0xFFFFFFFF;
GAME_GLOBAL(gHudTextColour);

void OnScreen::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Enter()");
}

void OnScreen::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Setup()");
}

void OnScreen::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Init()");
}

void OnScreen::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Restart()");
    gMessageCenter.Clear();
}

void OnScreen::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Post()");
}

void OnScreen::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OnScreen::Exit()");
}

void OnScreen::Update()
{
}

} // namespace qorv
