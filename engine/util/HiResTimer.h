// A stopwatch on the high-resolution counter: seconds since the start or the last reset,
// and seconds between successive readings. Each user embeds its own; one thread per timer.
#pragma once

#include <cstdint>

// Where a timer reads its ticks; the system's monotonic counter unless a test injects one.
class HiResCounter
{
public:
    virtual ~HiResCounter() = default;
    // Ticks per second; 0 when there is no counter.
    virtual uint64_t Frequency() = 0;
    virtual uint64_t Read() = 0;
};

HiResCounter& SystemHiResCounter();

class HiResTimer
{
public:
    static constexpr int32_t kUseCounter = 1;

    explicit HiResTimer(HiResCounter& counter = SystemHiResCounter()) : mpCounter(&counter) {}

    // Mode kUseCounter starts the watch on the counter. Called once before anything else.
    void Init(int32_t mode);
    // Restarts the watch; returns the low 32 bits of the new start, 0 without a counter.
    uint32_t Reset();
    // Seconds since the previous delta reading (or the start); the next delta measures from now.
    double GetDeltaSeconds();
    // Seconds since the start; changes nothing, so it does not disturb the delta readings.
    double GetElapsedSeconds();
    // The same reading as GetElapsedSeconds.
    double GetTotalSeconds() { return GetElapsedSeconds(); }

    uint64_t Frequency() const { return mFrequency; }
    // Seconds for a tick difference, taken as unsigned so a wrapped counter still subtracts.
    double TicksToSeconds(uint64_t ticks) const;

private:
    bool CountsTicks() const { return mFrequency != 0 && (mUseCounter & kUseCounter) != 0; }

    HiResCounter* mpCounter;
    // Kept whole: a counter may tick more than 2^32 times per second.
    uint64_t mFrequency = 0;
    // 2^32 / frequency: the seconds one unit of a difference's upper 32 bits stands for.
    double mHighWordFactor = 0.0;
    uint64_t mStart = 0;
    uint64_t mLast = 0;
    int32_t mUseCounter = 0;
};
