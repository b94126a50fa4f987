/*
 * Checks the timers, the numbered timer tables and the rate limit on load progress against a
 * counter that moves only when a test advances it. The fixture installs that counter for the whole
 * timer class, so all timers in a test see the same clock and the expected times can be exact.
 * Tests either drive a timer they create and destroy, use the tables between ZelkInitTimers and
 * ZelkReleaseTimers, or count the calls that reach a progress callback.
 */
#include "engine/graphics/zelkTimer.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "support/SteppedCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class zelkTimerTest : public testing::Test
{
protected:
    void SetUp() override { zelkTimer::SetCounter(&mCounter); }
    // The timer class holds a pointer to mCounter, which dies with the fixture, so the pointer has
    // to be taken back first.
    void TearDown() override { zelkTimer::SetCounter(nullptr); }

    test::SteppedCounter mCounter;
};

TEST_F(zelkTimerTest, WithoutASourceATimerReadsZeroAndIgnoresItsControls)
{
    zelkTimer* timer = ZelkCreateTimer(ZELK_TIMER_NONE);
    mCounter.AdvanceSeconds(2);
    timer->Stop();
    timer->Start();
    timer->Reset(true);
    timer->Restart();
    mCounter.AdvanceSeconds(2);
    EXPECT_EQ(timer->GetTime(), 0.0);
    EXPECT_EQ(timer->GetDelta(), 0.0);
    EXPECT_EQ(timer->GetSinceStart(), 0.0);
    EXPECT_EQ(ZelkDestroyTimer(timer), 0);
    EXPECT_EQ(ZelkDestroyTimer(nullptr), 0);
}

// GetTime leaves out the stopped 10 seconds: 1.5 + 0.25 = 1.75. GetSinceStart counts them: 1.5 +
// 10 + 0.25 = 11.75.
TEST_F(zelkTimerTest, GetTimeCountsRunningPeriodsOnly)
{
    // The counter starts at 0, so a timer started at tick 0 must still count as running.
    zelkTimer* timer = ZelkCreateTimer(ZELK_TIMER_COUNTER);
    mCounter.AdvanceSeconds(1.5);
    timer->Stop();
    mCounter.AdvanceSeconds(10);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.5);
    timer->Stop(); // stopping twice changes nothing
    timer->Start();
    mCounter.AdvanceSeconds(0.25);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.75);
    EXPECT_DOUBLE_EQ(timer->GetSinceStart(), 11.75);
    // The first GetDelta measures from the timer's creation, pauses included. Each later one
    // measures from the GetDelta before it, hence 0.5 next.
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 11.75);
    mCounter.AdvanceSeconds(0.5);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 0.5);
    timer->Restart();
    mCounter.AdvanceSeconds(0.125);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 0.125);
    // Reset(false) leaves the timer stopped at 0, so GetTime does not move in the following
    // second, while GetSinceStart begins anew and reads 1.
    timer->Reset(false);
    mCounter.AdvanceSeconds(1);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 0.0);
    EXPECT_DOUBLE_EQ(timer->GetSinceStart(), 1.0);
    ZelkDestroyTimer(timer);
}

// The counter runs at 1000000 ticks a second. It goes from 5000000 to 6000000, jumps back to
// 3000000 and then reaches 7000000. The jump gives a delta of 0, and the last delta is 7000000 -
// 6000000, one second, although the counter itself moved by four.
TEST_F(zelkTimerTest, TimeNeverRunsBack)
{
    mCounter.now = 5000000;
    zelkTimer* timer = ZelkCreateTimer(ZELK_TIMER_COUNTER);
    mCounter.AdvanceSeconds(1);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0);
    mCounter.now -= 3000000; // the counter jumps back
    EXPECT_EQ(timer->GetDelta(), 0.0);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.0);
    mCounter.AdvanceSeconds(4);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0); // from the last reading, not from the jump
    ZelkDestroyTimer(timer);
}

// Without tables, or with an index outside 0 to 2, the functions answer 0.0.
TEST_F(zelkTimerTest, TablesAnswerOnlyInsideTheirSize)
{
    EXPECT_EQ(ZelkTimerDelta(0), 0.0); // no tables yet
    ZelkInitTimers(nullptr);
    mCounter.AdvanceSeconds(2);
    EXPECT_DOUBLE_EQ(ZelkTimerDelta(2), 2.0);
    EXPECT_EQ(ZelkTimerDelta(3), 0.0);
    EXPECT_EQ(ZelkTimerDelta(-1), 0.0);
    EXPECT_DOUBLE_EQ(ZelkEngineTimerDelta(0), 2.0);
    ZelkTimerRestart(1);
    // Index 3 lies outside the table and the restart is ignored. Timer 0 was not restarted either,
    // so it reads 2 + 1 = 3 seconds below, while timer 1 reads 1.
    ZelkTimerRestart(3);
    mCounter.AdvanceSeconds(1);
    EXPECT_DOUBLE_EQ(ZelkTimerTime(1), 1.0);
    EXPECT_DOUBLE_EQ(ZelkTimerSinceStart(1), 1.0);
    EXPECT_DOUBLE_EQ(ZelkTimerTime(0), 3.0);
    ZelkReleaseTimers(nullptr);
    EXPECT_EQ(ZelkTimerTime(0), 0.0);
}

TEST_F(zelkTimerTest, ACycleTimerReadsZeroUntilTheClockIsMeasured)
{
    zelkTimer* timer = ZelkCreateTimer(ZELK_TIMER_CYCLES);
    uint32_t high = 0, low = 0;
    timer->ReadTicks(&high, &low, 0);
    EXPECT_EQ(timer->GetTime(), 0.0);
    EXPECT_EQ(timer->GetDelta(), 0.0);
    ZelkDestroyTimer(timer);
}

// The callback is a plain function without a user pointer, so its calls are collected in a
// variable of the file and cleared by the test that uses it.
std::vector<std::pair<float, uint8_t>> sProgress;

void RecordProgress(float progress, uint8_t forced)
{
    sProgress.emplace_back(progress, forced);
}

TEST_F(zelkTimerTest, LoadProgressReachesTheCallbackAtMostRateTimesASecond)
{
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NULL_DEVICE;
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    sProgress.clear();
    ZelkLoadProgress(1); // no callback: nothing
    ZelkSetLoadCallback(RecordProgress, 10.0f);
    for (int i = 0; i < 100; ++i)
    {
        mCounter.AdvanceSeconds(0.01);
        ZelkLoadProgress(0);
    }
    // 100 steps of 0.01 seconds make one second, and at a rate of 10 no more than 10 calls may
    // pass. The lower bound of 5 leaves room for rounding in the steps.
    const size_t unforced = sProgress.size();
    EXPECT_GE(unforced, 5u);
    EXPECT_LE(unforced, 10u);
    for (int i = 0; i < 3; ++i)
        ZelkLoadProgress(1); // forced calls always pass, however close together
    ASSERT_EQ(sProgress.size(), unforced + 3);
    EXPECT_EQ(sProgress.back().second, 1);
    // The value rises with every step and stays below 1.
    for (size_t i = 1; i < sProgress.size(); ++i)
        EXPECT_GT(sProgress[i].first, sProgress[i - 1].first);
    EXPECT_GT(sProgress.front().first, 0.0f);
    EXPECT_LT(sProgress.back().first, 1.0f);
    int32_t code = 0;
    ZelkGetLastError(nullptr, &code, nullptr);
    EXPECT_EQ(code, 0); // counting steps is no error

    // With the callback taken away even a forced call reaches nobody, so the list keeps its
    // length.
    ZelkSetLoadCallback(nullptr, 1.0f);
    ZelkLoadProgress(1);
    EXPECT_EQ(sProgress.size(), unforced + 3);
    ZelkDestroyEngine(&engine);
}

} // namespace
