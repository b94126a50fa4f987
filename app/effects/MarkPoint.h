// One end of a mark segment laid on the track (a skid, the groove, the race line).
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

struct MarkPoint
{
    // Metres.
    Vector3 mPosition;
    // Half the mark's width, from its centre line to one edge.
    Vector3 mSide;
    // The vertex colour word of this end (ARGB; for wet skids the top byte is an opacity
    // 0..254).
    uint32_t mAlpha = 0;
};

} // namespace qorv
