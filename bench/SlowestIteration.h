// The slowest iteration of a benchmark whose every iteration is one menu frame, reported as the
// counter "max_ms" beside the median, since a frame's budget (16.7 ms) is about its worst case.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

class SlowestIteration
{
public:
    template <typename Work>
    void Time(Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        mSlowest = std::max(mSlowest, took.count());
    }

    void Report(benchmark::State& state) const { state.counters["max_ms"] = mSlowest; }

private:
    double mSlowest = 0.0;
};
