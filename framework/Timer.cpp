#include "framework/Timer.h"

#include "platform/Clock.h"

namespace qorv
{

Timer::Timer()
    : m_secondsPerCount(static_cast<float>(1.0 / static_cast<double>(platform::PerformanceFrequency())))
{
    update();
    m_delta = 0.0f;
}

void Timer::update()
{
    const uint64_t now = platform::PerformanceCounter();
    // Unsigned, so a counter that went back gives a huge delta rather than a negative one.
    const uint64_t difference = now - static_cast<uint64_t>(m_lastCount);
    m_lastCount = static_cast<int64_t>(now);
    m_delta = static_cast<float>(difference) * m_secondsPerCount;
}

} // namespace qorv
