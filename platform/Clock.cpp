/*
 * Takes the tick counter and the millisecond count from the same steady clock, which changes to
 * the system's date and time do not move, and suspends or yields the calling thread.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform
{

using Clock = std::chrono::steady_clock;

uint64_t PerformanceCounter()
{
    return static_cast<uint64_t>(Clock::now().time_since_epoch().count());
}

uint64_t PerformanceFrequency()
{
    // With a period of 1/den seconds, den is the number of ticks per second.
    static_assert(Clock::period::num == 1, "the counter must tick a whole number of times per second");
    return static_cast<uint64_t>(Clock::period::den);
}

uint32_t TickCountMs()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    // The cast keeps the low 32 bits, which makes the count wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

void SleepMs(uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
