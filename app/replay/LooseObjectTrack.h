// One loose object (a tyre, post, sign, shard, wheel or wing) that a playback places around the
// played time: the two recorded location events around it, which object, and when the track was
// made or last placed the object. A seek keeps the tracks of the objects it found; one that has
// not both events and lies 2.5 s from the played time goes back to the free tracks.
#pragma once

#include "app/slots/xPolator.h"

#include <cstdint>

namespace qorv
{

struct LooseObjectTrack
{
    xPolator mBracket;
    // The location event type 1..6.
    int32_t mType = 0;
    // The object's number, the first 16 bits of its events' payload.
    uint16_t mObject = 0;
    // When the track was made, then the time of its last placement, s.
    float mTime = 0.0f;
};

} // namespace qorv
