// A car's touch of a timing line: the line's plane (unit normal and a point on it) and the
// collision point of the car that touched it.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

struct CheckpointCrossing
{
    Vector3 mNormal;
    Vector3 mPoint;
    // The car's collision point, 0 .. kNumSourcePoints - 1.
    int32_t mSourceID = 0;
};

} // namespace qorv
