#include "app/render/Render.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

Render gRender;
GAME_GLOBAL(gRender);

void Render::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Render::Init()");
}

void Render::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Render::Restart()");
}

void Render::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Render::Post()");
}

void Render::Update()
{
}

} // namespace qorv
