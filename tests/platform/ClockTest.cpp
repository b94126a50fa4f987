/*
 * Checks that the performance counter and the millisecond ticks advance over a sleep, and that
 * ReadCycleCounter splits a 64-bit count into two halves and returns the low one. A constant at
 * namespace scope takes a reading before main, which a later test examines.
 */
#include "platform/Clock.h"
#include "platform/CycleCounter.h"

#include <gtest/gtest.h>

namespace
{

// Read by a static initialiser, before main and before any engine object exists.
uint64_t ReadCyclesAtStartup()
{
    uint32_t high = 0;
    uint32_t low = 0;
    platform::ReadCycleCounter(&high, &low);
    return (static_cast<uint64_t>(high) << 32) | low;
}

const uint64_t sStartupCycles = ReadCyclesAtStartup();

} // namespace

TEST(Clock, CounterAndTicksMoveForwardAcrossASleep)
{
    EXPECT_GT(platform::PerformanceFrequency(), 0u);
    const uint64_t counterBefore = platform::PerformanceCounter();
    const uint32_t ticksBefore = platform::TickCountMs();
    platform::SleepMs(3);
    const uint64_t counterAfter = platform::PerformanceCounter();
    const uint32_t ticksAfter = platform::TickCountMs();

    const double seconds = static_cast<double>(counterAfter - counterBefore) /
                           static_cast<double>(platform::PerformanceFrequency());
    EXPECT_GE(seconds, 0.003);
    // The unsigned 32-bit difference stays right even if the tick count wraps past zero during the
    // sleep.
    EXPECT_GE(static_cast<uint32_t>(ticksAfter - ticksBefore), 2u); // whole milliseconds may round down
    platform::SleepMs(0);
}

TEST(CycleCounter, ReadsBothHalvesAndWorksBeforeMain)
{
    EXPECT_NE(0u, sStartupCycles);
    uint32_t high = 0;
    uint32_t low = 0;
    const uint32_t result = platform::ReadCycleCounter(&high, &low);
    EXPECT_EQ(low, result);
    const uint64_t now = (static_cast<uint64_t>(high) << 32) | low;
    EXPECT_NE(0u, now);
}

TEST(CycleCounter, NullPointerReadsNothing)
{
    uint32_t value = 77;
    // With either pointer null the call answers 0 and leaves the other pointer's target alone, so
    // 77 survives both ways round.
    EXPECT_EQ(0u, platform::ReadCycleCounter(nullptr, &value));
    EXPECT_EQ(77u, value);
    EXPECT_EQ(0u, platform::ReadCycleCounter(&value, nullptr));
    EXPECT_EQ(77u, value);
}
