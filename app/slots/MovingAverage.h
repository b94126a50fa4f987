// A moving-average filter of the last 64 values: a ring with a running index, answering the
// mean of the newest N entries, N being one program-wide window (SetSteeringAverageWindow).
#pragma once

#include <cstdint>

namespace qorv
{

class MovingAverage
{
public:
    static constexpr int32_t kSize = 64;
    // Mode 1 averages; mode 0 answers the newest value.
    static constexpr int32_t kModeNewest = 0;
    static constexpr int32_t kModeAverage = 1;

    // Advances the index and stores value there, or in every entry with fillAll.
    void Add(float value, bool fillAll);
    // The mean of the newest window entries, walking back from the index with wraparound; a
    // window of 0 answers 0.
    float GetAverage() const;

    int32_t mMode = kModeAverage;
    int32_t mIndex = 0;
    float mValue[kSize] = {};
};

// The program-wide averaging window in samples, clamped to 0..64.
void SetSteeringAverageWindow(int32_t samples);
int32_t GetSteeringAverageWindow();

} // namespace qorv
