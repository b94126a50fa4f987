// The four wheels of a car, in the order every per-wheel array of the game keeps them.
#pragma once

#include <cstdint>

namespace qorv
{

enum WheelIndex : int32_t
{
    W_FL = 0, // front left
    W_FR = 1, // front right
    W_RL = 2, // rear left
    W_RR = 3, // rear right
    W_MAX = 4,
};

} // namespace qorv
