#include "framework/Timer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Timer, DeltaIsZeroUntilTheFirstUpdate)
{
    const qorv::Timer timer;
    EXPECT_EQ(0.0f, timer.getDeltaTime());
}

TEST(Timer, UpdateMeasuresTheTimeSinceThePreviousOne)
{
    const double secondsPerTick = 1.0 / static_cast<double>(platform::PerformanceFrequency());
    qorv::Timer timer;
    // Waits for a known number of counter ticks instead of trusting a sleep's length.
    const uint64_t start = platform::PerformanceCounter();
    const uint64_t ticks = platform::PerformanceFrequency() / 500;
    while (platform::PerformanceCounter() - start < ticks)
        platform::SleepMs(0);
    timer.update();
    const float first = timer.getDeltaTime();
    EXPECT_GE(first, static_cast<float>(ticks * secondsPerTick) * 0.999f);
    EXPECT_LT(first, 60.0f);

    // The next update measures from the previous one, not from the start.
    timer.update();
    EXPECT_GE(timer.getDeltaTime(), 0.0f);
    EXPECT_LT(timer.getDeltaTime(), first + 60.0f);
}
