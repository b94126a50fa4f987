#include "app/render/Reflections.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

Reflections gReflections;
GAME_GLOBAL(gReflections);

void Reflections::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Reflections::Init()");
}

void Reflections::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Reflections::Restart()");
}

void Reflections::Update()
{
}

} // namespace qorv
