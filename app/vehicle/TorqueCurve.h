// The simple engine's torque table: points 32 rad/s apart from 0, each the torque at closed
// throttle (a, engine braking) and the torque full throttle adds (b), in N m.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorv
{

struct TorquePoint
{
    float a = 0.0f;
    float b = 0.0f;
};

class TorqueCurve
{
public:
    static constexpr float kSpacing = 32.0f;

    // n points, all zero; a count below 2 empties the table.
    void Allocate(int32_t n);
    void Clear();
    int32_t Size() const { return static_cast<int32_t>(mTable.size()); }
    TorquePoint& Point(int32_t i) { return mTable[static_cast<size_t>(i)]; }
    const TorquePoint& Point(int32_t i) const { return mTable[static_cast<size_t>(i)]; }
    const std::vector<TorquePoint>& Points() const { return mTable; }

    // a(w) + t b(w), interpolated between the points around w. Speeds below 0 or beyond the
    // table hold its first or last segment's line. With store, a(w) and b(w) are kept as the
    // last evaluation. An empty table gives 0.
    float Evaluate(float w, float t, bool store);
    float Evaluate(float w, float t) const;

    // Of the last stored evaluation.
    float mLastA = 0.0f;
    float mLastB = 0.0f;

private:
    void Interpolate(float w, float& a, float& b) const;

    std::vector<TorquePoint> mTable;
};

} // namespace qorv
