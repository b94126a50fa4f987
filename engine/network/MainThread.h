// The worker's routine: passes of the implementation's socket work, at most one each 1/128 s
// and three receive and three send operations in each, a periodic step once more than a third
// of a second has gathered, a statistics line every 2,500 passes and a banner at the end. The
// time step of each pass is the run timer's lap, held to 0..10 s, so a long stall feeds at most
// 10 s into the periodic step and the query interval.
#pragma once

#include "engine/util/HiResTimer.h"

#include <cstdint>

class ConnectionImpl;

class WorkerPasses
{
public:
    // A pass needs more than this many seconds since the last.
    static constexpr double kPassInterval = 0.0078125;
    // Each pass runs each kind of processing at most this often.
    static constexpr int32_t kMostOperations = 3;
    // The periodic step waits for more than this many seconds.
    static constexpr float kPeriodicInterval = 0.333f;
    static constexpr double kLongestStep = 10.0;
    // A statistics line every this many passes.
    static constexpr uint32_t kReportEvery = 2500;

    // Starts the pass and run timers on the implementation's counter.
    explicit WorkerPasses(ConnectionImpl& impl);

    // One turn of the loop: a pass once the pass interval has gone by, else one more skip.
    void Turn();
    void RunPass();
    // The exit banner with the counts and the rates over the run time.
    void LogExit();

    uint32_t GetPassCount() const { return mPasses; }
    uint32_t GetSkippedCount() const { return mSkipped; }

private:
    ConnectionImpl& mImpl;
    HiResTimer mPassTimer;
    HiResTimer mRunTimer;
    uint32_t mPasses = 0;
    uint32_t mSkipped = 0;
    float mPeriodic = 0.0f;
};

// Runs the passes until the worker is asked to stop (looked at before the first pass and after
// each sleep of 5 ms), then logs the banner: 0.
int32_t MainThread(ConnectionImpl& impl);
