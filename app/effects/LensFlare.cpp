#include "app/effects/LensFlare.h"

#include "app/core/Trace.h"
#include "engine/util/FileLine.h"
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
    mElementLines.clear();
}

void LensFlare::SetSunDirection(const Vector3&)
{
    // The flare's sprites come with its own drawing; until then the sun's place is not kept.
}

void LensFlare::SetSunStrength(float)
{
    // As the direction: nothing draws the flare yet.
}

void LensFlare::ReadElement(const FileLine& line)
{
    mElementLines.emplace_back(line.mLine);
}

} // namespace qorv
