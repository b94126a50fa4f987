/*
 * Turns raw tick counts into seconds for single timers and keeps two fixed tables of them, both
 * filled with source 1 timers. Init picks the clock and works out the seconds per tick; a scale of
 * 0 marks a timer without a usable clock, and the timing and running-state methods test for it
 * before they touch any tick. Tick readings go through Now, which keeps those of one timer in
 * order. The index functions give 0 or do nothing until ZelkInitTimers has run and again after
 * ZelkReleaseTimers.
 */
#include "engine/graphics/zelkTimer.h"

#include "engine/device/zelkLastError.h"
#include "engine/device/zelkSystemInfo.h"
#include "engine/graphics/zelkEngine.h"
#include "platform/CycleCounter.h"

namespace
{

constexpr double kTwoToThe32 = 4294967296.0;
constexpr int32_t kTableSize = 3;

HiResCounter* sCounter = nullptr;

struct TimerTable
{
    zelkTimer* timers[kTableSize] = {};
    int32_t size = 0;

    zelkTimer* At(int32_t index) const { return index >= 0 && index < size ? timers[index] : nullptr; }
};

TimerTable sTableA;
TimerTable sTableB;

void FillTable(TimerTable& table)
{
    for (zelkTimer*& timer : table.timers)
        timer = ZelkCreateTimer(ZELK_TIMER_COUNTER);
    table.size = kTableSize;
}

void EmptyTable(TimerTable& table)
{
    for (zelkTimer*& timer : table.timers)
    {
        ZelkDestroyTimer(timer);
        timer = nullptr;
    }
    table.size = 0;
}

} // namespace

zelkTimer::zelkTimer()
{
    ZelkClearLastError(this);
}

void zelkTimer::SetCounter(HiResCounter* counter)
{
    // Takes effect at the next Init, which copies the pointer into mCounter. The counter is not
    // owned here, so it must outlive the timers that use it.
    sCounter = counter;
}

void zelkTimer::Init(int32_t source)
{
    mSource = source;
    mCounter = sCounter != nullptr ? sCounter : &SystemHiResCounter();
    mSecondsPerTick = 0.0;
    if (source == ZELK_TIMER_COUNTER)
    {
        const uint64_t frequency = mCounter->Frequency();
        mSecondsPerTick = frequency != 0 ? 1.0 / static_cast<double>(frequency) : 0.0;
    }
    else if (source == ZELK_TIMER_CYCLES)
    {
        zelkSystemInfo* info = gZELK->mSystemInfo;
        if (info != nullptr)
            info->MeasureClock();
        // A clock of 3000 MHz gives 1 / (3000 * 1e6), about 3.33e-10 seconds per tick; without
        // system info or a positive clock the scale is 0.
        const double megahertz = info != nullptr ? static_cast<double>(info->mCpuMHz) : 0.0;
        mSecondsPerTick = megahertz > 0.0 ? 1.0 / (megahertz * 1e6) : 0.0;
    }
    // Cleared before the first reading, or Now would hold a timer initialised again to the last
    // value of its former clock.
    mLastCounter = 0;
    const uint64_t now = source == ZELK_TIMER_NONE ? 0 : Now();
    mStart = mLast = mMark = mLastCounter = now;
    mRunning = true;
    mSecondsPerHighWord = mSecondsPerTick * kTwoToThe32;
    mBase = 0.0;
    mAccumulated = 0;
}

uint64_t zelkTimer::Now(int32_t source)
{
    const int32_t used = source != 0 ? source : mSource;
    uint64_t value = 0;
    if (used % 2 == 0)
    {
        uint32_t high = 0;
        uint32_t low = 0;
        platform::ReadCycleCounter(&high, &low);
        value = (static_cast<uint64_t>(high) << 32) | low;
    }
    else if (mCounter != nullptr)
    {
        value = mCounter->Read();
    }
    // A reading of 900 after 1000 is returned as 1000, so the unsigned differences from mLast,
    // mStart and mMark cannot wrap to huge values.
    if (value < mLastCounter)
        value = mLastCounter;
    mLastCounter = value;
    return value;
}

void zelkTimer::ReadTicks(uint32_t* high, uint32_t* low, int32_t source)
{
    const uint64_t ticks = Now(source);
    if (high != nullptr)
        *high = static_cast<uint32_t>(ticks >> 32);
    if (low != nullptr)
        *low = static_cast<uint32_t>(ticks);
}

double zelkTimer::ToSeconds(uint64_t ticks) const
{
    return mSecondsPerHighWord * static_cast<double>(static_cast<uint32_t>(ticks >> 32)) +
           mSecondsPerTick * static_cast<double>(static_cast<uint32_t>(ticks));
}

double zelkTimer::GetDelta()
{
    if (mSecondsPerTick == 0.0)
        return 0.0;
    const uint64_t now = Now();
    const uint64_t ticks = now - mLast;
    // Moves on whether or not the timer is running, so Stop does not hold deltas back.
    mLast = now;
    return ToSeconds(ticks);
}

double zelkTimer::GetTime()
{
    if (mSecondsPerTick == 0.0)
        return mBase;
    // With 300 ticks accumulated, a mark of 1000 and a reading of 1500, a running timer counts
    // 1500 + 300 - 1000 = 800 ticks.
    const uint64_t ticks = mRunning ? Now() + mAccumulated - mMark : mAccumulated;
    return mBase + ToSeconds(ticks);
}

double zelkTimer::GetSinceStart()
{
    if (mSecondsPerTick == 0.0)
        return 0.0;
    return ToSeconds(Now() - mStart);
}

void zelkTimer::Restart()
{
    if (mSecondsPerTick == 0.0)
        return;
    // mStart and mLast are left alone, so GetSinceStart and GetDelta carry on as before; Reset
    // moves those too.
    mAccumulated = 0;
    mMark = Now();
    mRunning = true;
}

void zelkTimer::Start()
{
    if (mSecondsPerTick == 0.0 || mRunning)
        return;
    mMark = Now();
    mRunning = true;
}

void zelkTimer::Stop()
{
    if (mSecondsPerTick == 0.0 || !mRunning)
        return;
    mAccumulated += Now() - mMark;
    mMark = 0;
    mRunning = false;
}

void zelkTimer::Reset(bool run)
{
    if (mSecondsPerTick == 0.0)
        return;
    mStart = mLast = Now();
    mBase = 0.0;
    mAccumulated = 0;
    mMark = run ? mStart : 0;
    mRunning = run;
}

zelkTimer* ZelkCreateTimer(int32_t source)
{
    auto* timer = new zelkTimer();
    timer->Init(source);
    return timer;
}

int32_t ZelkDestroyTimer(zelkTimer* timer)
{
    delete timer;
    return 0;
}

void ZelkInitTimers(zelkEngine*)
{
    // Emptying first makes a second call free the earlier timers instead of losing them.
    EmptyTable(sTableA);
    EmptyTable(sTableB);
    FillTable(sTableA);
    FillTable(sTableB);
}

void ZelkReleaseTimers(zelkEngine*)
{
    EmptyTable(sTableA);
    EmptyTable(sTableB);
}

double ZelkTimerDelta(int32_t index)
{
    zelkTimer* timer = sTableB.At(index);
    return timer != nullptr ? timer->GetDelta() : 0.0;
}

double ZelkTimerTime(int32_t index)
{
    zelkTimer* timer = sTableB.At(index);
    return timer != nullptr ? timer->GetTime() : 0.0;
}

double ZelkTimerSinceStart(int32_t index)
{
    zelkTimer* timer = sTableB.At(index);
    return timer != nullptr ? timer->GetSinceStart() : 0.0;
}

void ZelkTimerRestart(int32_t index)
{
    // Reset rather than Restart: the base, the start tick and the last delta reading all begin
    // again.
    if (zelkTimer* timer = sTableB.At(index))
        timer->Reset(true);
}

double ZelkEngineTimerDelta(int32_t index)
{
    zelkTimer* timer = sTableA.At(index);
    return timer != nullptr ? timer->GetDelta() : 0.0;
}
