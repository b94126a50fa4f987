// A time of at most +-5 s in 16-bit signed fixed point (1/4000 s), as the latency report
// carries it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qorv
{

struct ClockValue
{
    // 3999.9998 is the float just below 4000: +5 s stores 20000, never past it.
    static constexpr float kScale = 3999.9998f;
    static constexpr float kUnit = 0.00025f;
    static constexpr float kLimit = 5.0f;

    // Held within +-5 s and rounded half up towards zero's side as truncation gives; a value
    // that is not a number stores 0.
    void Set(float seconds)
    {
        const float held = std::isfinite(seconds) ? std::clamp(seconds, -kLimit, kLimit) : 0.0f;
        mValue = static_cast<int16_t>(std::trunc(held * kScale + 0.5f));
    }
    float Get() const { return static_cast<float>(mValue) * kUnit; }

    int16_t mValue = 0;
};

} // namespace qorv
