#include "app/effects/LensFlare.h"

#include "app/core/Trace.h"
#include "framework/GameGlobal.h"

namespace qorv
{

LensFlare gLensFlare;
GAME_GLOBAL(gLensFlare);

void LensFlare::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered LensFlare::Init()");
}

void LensFlare::Release()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered LensFlare::Release()");
}

} // namespace qorv
