/*
 * Packs position and normal deltas into 16-bit and 8-bit steps and back, rounding to the nearest
 * step and clamping at the ends.
 */
#include "engine/animation/FacialChunkFields.h"

#include <cmath>

uint16_t QuantiseDelta(float value, float minimum, float maximum)
{
    const float range = maximum - minimum;
    if (!(range > 0.0f) || !std::isfinite(range))
        return 0;
    const float scaled = std::round((value - minimum) / range * 65535.0f);
    // The negated test also catches NaN, which must not reach the cast.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(scaled);
}

float DequantiseDelta(int32_t quantised, float minimum, float maximum)
{
    return minimum + static_cast<float>(quantised) * (maximum - minimum) / 65535.0f;
}

uint8_t QuantiseNormalDelta(float value)
{
    // No step is exactly 0: 0 becomes 128, which reads back as about 0.004.
    const float scaled = std::round((value + 1.0f) * 127.5f);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

float DequantiseNormalDelta(int32_t quantised)
{
    return static_cast<float>(quantised) * 2.0f / 255.0f - 1.0f;
}
