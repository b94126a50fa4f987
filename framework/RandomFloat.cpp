#include "framework/RandomFloat.h"

#include "framework/GameRand.h"

namespace qorv
{

float RandomFloat(float min, float max)
{
    // 1 / 32767 in single precision; the product with 32767 rounds to 1.
    constexpr float kScale = 3.0518509e-05f;
    return min + static_cast<float>(GameRand()) * kScale * (max - min);
}

} // namespace qorv
