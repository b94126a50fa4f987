// Race control's track furniture for tests: upright quads across a track, and over the sample
// circuit's AI file its finish line, sector lines, pit-lane entry and exit lines, two corner
// polygons, the start and pit lights, and a dozen marshal posts.
#pragma once

#include "app/animation/FlagMarshal.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/Vector3.h"

#include <cstdint>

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

// "XCORNERL1" across the main path at a quarter of the lap and "XCORNERR1" at 0.6 of it,
// over gAIDatabase, each facing the cars.
void AddSampleCornerPolygons(zelkScene& scene);

// The three lights as small quads where they stand: the start lights "STLITE" and
// their glow "STGLOW" 10 m past the finish line, the pit-entry light "PTLIT02"/"PTGLOW02" at
// the pit lane's start and the pit-exit light "PTLIT01"/"PTGLOW01" at its end.
void AddSampleLights(zelkScene& scene);

// A dozen marshal posts round the lap of gAIDatabase, the first 15 m past the finish line,
// registered with the steward while this lives.
class SampleMarshalPosts
{
public:
    static constexpr int32_t kCount = 12;
    SampleMarshalPosts();
    ~SampleMarshalPosts();
    SampleMarshalPosts(const SampleMarshalPosts&) = delete;
    SampleMarshalPosts& operator=(const SampleMarshalPosts&) = delete;

    qorv::FlagMarshal mPosts[kCount];
};

} // namespace test
