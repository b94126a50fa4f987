// Race control's trigger polygons for tests: upright quads across a track, and the sample
// circuit's finish line, sector lines and pit-lane entry and exit lines laid over its AI file.
#pragma once

#include "engine/graphics/zelkScene.h"
#include "engine/util/Vector3.h"

namespace test
{

// A static instance named name: an upright quad from centre + across x from to centre +
// across x to, 2 m below and 4 m above centre. It faces across x (0, 1, 0): the cars it
// times drive along (0, 1, 0) x across.
zelkInstance* AddTriggerQuad(zelkScene& scene, const char* name, const Vector3& centre, const Vector3& across,
                             float from, float to);

// "XFINISH" across the main path at lap distance 0 and across the pit lane beside it,
// "XSECTOR1" and "XSECTOR2" at a third and two thirds of the lap, "XPITIN" and "XPITOUT"
// across the pit lane 40 m after its fork and 40 m before its end, over gAIDatabase; each
// faces the cars coming along its branch.
void AddSampleTimingLines(zelkScene& scene);

} // namespace test
