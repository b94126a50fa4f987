// The cars' sample sounds under content/GameData/Sounds/Cars: engine loops for coast, power
// and free running at two natural speeds (harmonics of the firing frequency), transmission
// whine, brake squeal, wind, rain and road noises (filtered noise), skids, scrub and scrape,
// shifts, backfires and splutter, hits, starter, horn, rev limiter and stone chips.
#pragma once

#include "tools/soundgen/SampleSounds.h"

#include <vector>

namespace soundgen
{

// The engine loops' natural speeds, rpm: four cylinders fire twice a revolution, so
// 3000 rpm is 100 Hz and 7000 rpm 233.3 Hz, each a whole number of cycles in a 0.15 s loop.
constexpr double kLowEngineRPM = 3000.0;
constexpr double kHighEngineRPM = 7000.0;

void AddCarSounds(std::vector<SampleSound>& out);

} // namespace soundgen
