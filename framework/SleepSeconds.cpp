/*
 * Turns seconds into clamped whole milliseconds and sleeps that long.
 */
#include "framework/SleepSeconds.h"

#include "platform/Clock.h"

namespace qorv
{

uint32_t secondsToSleepMilliseconds(float seconds)
{
    const float milliseconds = seconds * 1000.0f;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(milliseconds > 0.0f))
        return 0;
    // As a float the limit is 2^32, too large for the cast below.
    if (milliseconds >= 4294967295.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(milliseconds);
}

void sleepSeconds(float seconds)
{
    platform::SleepMs(secondsToSleepMilliseconds(seconds));
}

} // namespace qorv
