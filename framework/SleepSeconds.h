// Suspending the calling thread for a time given in seconds.
#pragma once

#include <cstdint>

namespace qorv
{

// Whole milliseconds, truncated toward zero (0.0009 s is 0 ms); a negative or NaN time is 0
// and a time beyond the counter's range is its largest value.
uint32_t secondsToSleepMilliseconds(float seconds);

// Sleeps for secondsToSleepMilliseconds(seconds); 0 gives up the rest of the time slice.
void sleepSeconds(float seconds);

} // namespace qorv
