// A frame-to-frame timer on the high-resolution counter: each update measures the seconds
// since the previous one. One thread per timer.
#pragma once

#include <cstdint>

namespace qorv
{

class Timer
{
public:
    // Starts measuring now; the delta is 0 until the first update.
    Timer();
    virtual ~Timer() = default;

    // Takes the seconds since the previous update (or the construction) as the delta.
    void update();
    float getDeltaTime() const { return m_delta; }

private:
    int64_t m_lastCount = 0;
    float m_secondsPerCount;
    float m_delta = 0.0f;
};

} // namespace qorv
