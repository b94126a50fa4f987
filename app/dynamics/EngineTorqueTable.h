// The engine's torque over engine speed, one entry every 32 rad/s from 0: the torque at
// closed throttle and the extra torque at full throttle.
#pragma once

#include <cstdint>
#include <memory>

namespace qorv
{

class EngineTorqueTable
{
public:
    static constexpr double kStep = 32.0; // rad/s between entries
    // An engine turning past 32,000 rad/s is no engine.
    static constexpr int32_t kMaxEntries = 1000;

    // count entries, all zero. False, leaving the table empty, when count is outside 2..kMaxEntries
    // or the entries cannot be had.
    bool Allocate(int32_t count);
    void Clear();
    void Set(int32_t i, double closed, double extra);
    // Full throttle adds nothing any more: the engine is blown.
    void ClearExtra();
    // Entry i's full-throttle extra; 0 outside the table.
    double Extra(int32_t i) const { return i >= 0 && i < mCount ? mEntry[i].extra : 0.0; }

    int32_t Count() const { return mCount; }
    // The highest speed a lookup may ask for: entry i + 1 exists for every speed below it.
    double MaxSpeed() const { return mCount >= 2 ? (mCount - 2) * kStep : 0.0; }
    // Closed-throttle torque plus throttle times the full-throttle extra at speed (0..MaxSpeed,
    // held to it), interpolated; the two interpolated values are kept.
    double Lookup(double speed, double throttle);

    float mClosed = 0.0f; // last interpolated closed-throttle torque
    float mExtra = 0.0f;  // last interpolated full-throttle extra

private:
    struct Entry
    {
        float closed = 0.0f;
        float extra = 0.0f;
    };
    std::unique_ptr<Entry[]> mEntry;
    int32_t mCount = 0;
};

} // namespace qorv
