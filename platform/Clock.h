// The one home for time and sleep: a monotonic high-resolution counter with its
// frequency, a millisecond tick count, and suspending the calling thread.
#pragma once

#include <cstdint>

namespace platform
{

// Ticks of the monotonic counter since an arbitrary start; never goes back.
uint64_t PerformanceCounter();

// Ticks of PerformanceCounter per second; never 0.
uint64_t PerformanceFrequency();

// Milliseconds of the monotonic clock, wrapping at 2^32 (about every 49.7 days),
// so callers subtract two readings as unsigned values.
uint32_t TickCountMs();

// Suspends the calling thread for at least the given milliseconds; 0 yields.
void SleepMs(uint32_t milliseconds);

} // namespace platform
