// A player's statistics on one track: laps driven and the best lap. The career keeps one per
// track file; the long-term statistics one per track file, car and difficulty group.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class TrackStat
{
public:
    // Sort order of the statistics list: Sim records first, then Pro, then Arcade, each by
    // track name (any case); on one track, a record with a best lap before one without, and
    // the faster before the slower.
    bool IsBefore(const TrackStat& other) const;

    // The scene's description.
    String Trackname;
    // The scene's path without extension.
    String TrackFile;
    String CarDescription;
    // The difficulty group: 0 Arcade, 1 Pro, 2 Sim.
    int32_t Mode = 3;
    int32_t TotalNumLaps = 0;
    // Seconds; 0 = no time.
    float BestLapTime = 0.0f;
};

} // namespace qorv
