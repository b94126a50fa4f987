// A marshal post beside the track: its lap distance and the local flag it shows. The posts
// register with the steward, which keeps them in lap-distance order.
#pragma once

#include <cstdint>

namespace qorv
{

struct FlagMarshal
{
    // Metres from the finish line.
    float mLapDistance = 0.0f;
    // The flag shown now: 0 none, 2 yellow, 3 red, 5 blue, 8 chequered.
    int32_t mFlag = 0;
};

} // namespace qorv
