// The engine's timers, over the high-resolution counter (source 1) or the processor's cycle
// counter scaled by the processor clock (source 2); source 0 has no clock and reads 0. Tick
// arithmetic is 64-bit and readings are doubles. A timer runs from its initialisation; Stop
// and Start bracket the periods that GetTime counts. Readings never run back: a counter value
// below the last one read is taken as the last one.
#pragma once

#include "engine/util/HiResTimer.h"

#include <cstdint>

enum zelkTimerSource : int32_t
{
    ZELK_TIMER_NONE = 0,
    ZELK_TIMER_COUNTER = 1,
    ZELK_TIMER_CYCLES = 2,
};

class zelkTimer
{
public:
    // Everything zero (no source); clears the engine's last error.
    zelkTimer();

    // Source 1 timers read the counter given here when they initialise; null restores the
    // system counter. Tests hand in a counter they step by hand.
    static void SetCounter(HiResCounter* counter);

    void Init(int32_t source);
    // The ticks of source (or of the timer's own when 0) as two 32-bit halves.
    void ReadTicks(uint32_t* high, uint32_t* low, int32_t source);
    // Seconds since the previous delta reading.
    double GetDelta();
    // Seconds of running time plus the base.
    double GetTime();
    // Seconds since the start tick.
    double GetSinceStart();
    // Running from zero, base kept.
    void Restart();
    void Start();
    void Stop();
    void Reset(bool run);

    bool IsRunning() const { return mRunning; }
    int32_t GetSource() const { return mSource; }

private:
    uint64_t Now(int32_t source = 0);
    double ToSeconds(uint64_t ticks) const;

    HiResCounter* mCounter = nullptr;
    int32_t mSource = ZELK_TIMER_NONE;
    double mSecondsPerTick = 0.0;
    double mSecondsPerHighWord = 0.0;
    double mBase = 0.0;
    uint64_t mStart = 0;
    uint64_t mLast = 0;
    uint64_t mAccumulated = 0;
    // The tick count when the current running period began.
    uint64_t mMark = 0;
    // Kept apart from the mark, which may be 0 on a counter that starts at 0.
    bool mRunning = false;
    uint64_t mLastCounter = 0;
};

class zelkEngine;

zelkTimer* ZelkCreateTimer(int32_t source);
// Null is ignored; 0.
int32_t ZelkDestroyTimer(zelkTimer* timer);

// The engine's two tables of three timers: table A for the scene renderer, table B for the
// video manager and the user interface. An index outside a table gives 0 or does nothing.
void ZelkInitTimers(zelkEngine* engine);
void ZelkReleaseTimers(zelkEngine* engine);
double ZelkTimerDelta(int32_t index);
double ZelkTimerTime(int32_t index);
double ZelkTimerSinceStart(int32_t index);
void ZelkTimerRestart(int32_t index);
double ZelkEngineTimerDelta(int32_t index);
