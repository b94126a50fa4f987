// One driver-duel record of the long-term statistics.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

// The driver-duel record of one track: the highest difficulty group in which the player has beaten the
// challenge on a track (plus 1; 0 = none) and the best lap there.
class DuelStat
{
public:
    // A scene file name with its extension cut off.
    String TrackFile;
    int32_t Difficulty = 0;
    // Seconds; 0 = none.
    float BestLapTime = 0.0f;
};

} // namespace qorv
