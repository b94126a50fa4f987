/*
 * Drives the timer with a counter moved by hand, so that each expected time is an exact number of
 * ticks divided by the frequency. Init comes before any measurement and sets the starting point;
 * after that, delta and elapsed time keep separate marks on the same counter. The last test alone
 * uses the system's counter and can therefore check only loose bounds.
 */
#include "engine/util/HiResTimer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// The timer sees later calls to Advance, so it refers to this object rather than a copy; declare
// the counter before the timer so that it outlives it.
class FakeCounter : public HiResCounter
{
public:
    explicit FakeCounter(uint64_t frequency, uint64_t now = 0) : mFrequency(frequency), mNow(now) {}
    uint64_t Frequency() override { return mFrequency; }
    uint64_t Read() override
    {
        ++mReads;
        return mNow;
    }
    // Unsigned addition wraps to zero past UINT64_MAX, which the wrap test relies on.
    void Advance(uint64_t ticks) { mNow += ticks; }

    uint64_t mFrequency;
    uint64_t mNow;
    int mReads = 0;
};

} // namespace

TEST(HiResTimer, DeltaAndElapsedAreIndependent)
{
    FakeCounter counter(1000, 5000);
    HiResTimer timer(counter);
    timer.Init(HiResTimer::kUseCounter);

    counter.Advance(250);
    EXPECT_DOUBLE_EQ(0.25, timer.GetDeltaSeconds());
    EXPECT_DOUBLE_EQ(0.25, timer.GetElapsedSeconds());
    counter.Advance(100);
    EXPECT_DOUBLE_EQ(0.35, timer.GetElapsedSeconds());
    EXPECT_DOUBLE_EQ(0.35, timer.GetTotalSeconds());
    // Only the 100 ticks since the previous delta count here, although elapsed time was read in
    // between.
    EXPECT_DOUBLE_EQ(0.1, timer.GetDeltaSeconds());
    EXPECT_DOUBLE_EQ(0.0, timer.GetDeltaSeconds());

    counter.Advance(500);
    // Reset returns the counter's reading: 5000 + 250 + 100 + 500.
    EXPECT_EQ(5850u, timer.Reset());
    EXPECT_DOUBLE_EQ(0.0, timer.GetElapsedSeconds());
    counter.Advance(20);
    EXPECT_DOUBLE_EQ(0.02, timer.GetDeltaSeconds())
        << "the first delta after a reset measures from the reset";
}

TEST(HiResTimer, ConversionsKeepTheWholeFrequency)
{
    // 10 GHz does not fit 32 bits; truncated it would read 1.41 GHz.
    const uint64_t frequency = 10'000'000'000ULL;
    FakeCounter counter(frequency);
    HiResTimer timer(counter);
    timer.Init(HiResTimer::kUseCounter);
    EXPECT_EQ(frequency, timer.Frequency());
    counter.Advance(frequency * 3);
    EXPECT_DOUBLE_EQ(3.0, timer.GetElapsedSeconds());

    // The low 32 bits of this tick count are all zero, so a conversion that dropped the high half
    // would give 0.
    EXPECT_DOUBLE_EQ(4294967296.0 / 1e10, timer.TicksToSeconds(1ULL << 32));
    EXPECT_DOUBLE_EQ((4294967296.0 + 7.0) / 1e10, timer.TicksToSeconds((1ULL << 32) + 7));
}

TEST(HiResTimer, CounterWrapStillSubtracts)
{
    FakeCounter counter(1000, UINT64_MAX - 99);
    HiResTimer timer(counter);
    timer.Init(HiResTimer::kUseCounter);
    // The start is 100 ticks short of the wrap, so the counter ends at 500; unsigned subtraction
    // still gives 600.
    counter.Advance(600); // wraps past zero
    EXPECT_DOUBLE_EQ(0.6, timer.GetDeltaSeconds());
}

TEST(HiResTimer, WithoutACounterNothingIsMeasured)
{
    FakeCounter none(0, 1234);
    HiResTimer timer(none);
    timer.Init(HiResTimer::kUseCounter);
    EXPECT_EQ(0u, timer.Frequency());
    // A frequency of zero stands for no counter, so Reset gives 0 and not the reading 1234.
    EXPECT_EQ(0u, timer.Reset());
    none.Advance(1000);
    EXPECT_EQ(0.0, timer.GetDeltaSeconds());
    EXPECT_EQ(0.0, timer.GetElapsedSeconds());

    FakeCounter present(1000);
    HiResTimer notCounting(present);
    // Without the flag a working counter is left unread, as mReads shows.
    notCounting.Init(0);
    EXPECT_EQ(0, present.mReads);
    EXPECT_EQ(0.0, notCounting.GetDeltaSeconds());
}

TEST(HiResTimer, SystemCounterMovesForward)
{
    HiResTimer timer;
    timer.Init(HiResTimer::kUseCounter);
    EXPECT_GT(timer.Frequency(), 0u);
    double elapsed = 0.0;
    // Two reads can fall within one tick, so this repeats until time has visibly passed.
    while (elapsed <= 0.0)
        elapsed = timer.GetElapsedSeconds();
    EXPECT_LT(elapsed, 60.0);
    EXPECT_GE(timer.GetDeltaSeconds(), 0.0);
}
