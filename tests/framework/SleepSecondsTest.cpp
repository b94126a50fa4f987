/*
 * Checks the conversion of seconds to whole milliseconds, then the length of a real sleep.
 */
#include "framework/SleepSeconds.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SleepSeconds, SecondsBecomeWholeMillisecondsTowardZero)
{
    struct Case
    {
        float seconds;
        uint32_t milliseconds;
    };
    // Fractions are cut, so 0.0019 s gives 1; negative times and NaN give 0, and 1e12 s stops at
    // the 32-bit maximum.
    const Case cases[] = {
        {0.0009f, 0},        {0.0f, 0},    {0.001f, 1}, {0.0019f, 1},
        {0.25f, 250},        {1.5f, 1500}, {-0.5f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e12f, UINT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.milliseconds, qorv::secondsToSleepMilliseconds(c.seconds)) << c.seconds;
}

TEST(SleepSeconds, SleepsAtLeastTheWholeMilliseconds)
{
    const uint64_t before = platform::PerformanceCounter();
    qorv::sleepSeconds(0.002f);
    const uint64_t ticks = platform::PerformanceCounter() - before;
    // Only a lower bound, since a sleep may last longer than asked.
    EXPECT_GE(ticks, platform::PerformanceFrequency() * 2 / 1000);
    // A sub-millisecond time only yields.
    qorv::sleepSeconds(0.0009f);
}
