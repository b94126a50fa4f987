/*
 * Turns readings of a tick counter into seconds. Init fixes the frequency and the start, and later
 * readings measure from the start or from the last delta reading; while the frequency is 0 they
 * give 0.
 */
#include "engine/util/HiResTimer.h"

#include "platform/Clock.h"

namespace
{

class PlatformCounter : public HiResCounter
{
public:
    uint64_t Frequency() override { return platform::PerformanceFrequency(); }
    uint64_t Read() override { return platform::PerformanceCounter(); }
};

constexpr double kTwoToThe32 = 4294967296.0;

} // namespace

HiResCounter& SystemHiResCounter()
{
    static PlatformCounter sCounter;
    return sCounter;
}

void HiResTimer::Init(int32_t mode)
{
    if (mode == kUseCounter)
    {
        const uint64_t frequency = mpCounter->Frequency();
        if (frequency != 0)
        {
            mStart = mpCounter->Read();
            mFrequency = frequency;
        }
    }
    mLast = mStart;
    mUseCounter = mode;
    mHighWordFactor = mFrequency != 0 ? kTwoToThe32 / static_cast<double>(mFrequency) : 0.0;
}

uint32_t HiResTimer::Reset()
{
    if (mFrequency == 0)
        return 0;
    if (CountsTicks())
        mStart = mpCounter->Read();
    mLast = mStart;
    return static_cast<uint32_t>(mStart);
}

double HiResTimer::GetDeltaSeconds()
{
    if (!CountsTicks())
        return 0.0;
    // One reading serves both the difference and the new mark, so no ticks are lost between
    // successive deltas.
    const uint64_t now = mpCounter->Read();
    const double seconds = TicksToSeconds(now - mLast);
    mLast = now;
    return seconds;
}

double HiResTimer::GetElapsedSeconds()
{
    if (!CountsTicks())
        return 0.0;
    return TicksToSeconds(mpCounter->Read() - mStart);
}

double HiResTimer::TicksToSeconds(uint64_t ticks) const
{
    if (mFrequency == 0)
        return 0.0;
    // The halves are converted apart: at 10,000,000 ticks a second, 2^32 + 10,000,000 ticks have
    // high 1 and low 10,000,000, giving 429.4967296 + 1 seconds.
    const auto low = static_cast<uint32_t>(ticks);
    const auto high = static_cast<uint32_t>(ticks >> 32);
    return static_cast<double>(low) / static_cast<double>(mFrequency) +
           static_cast<double>(high) * mHighWordFactor;
}
