#include "app/vehicle/TorqueCurve.h"

#include <cmath>

namespace qorv
{

void TorqueCurve::Allocate(int32_t n)
{
    mTable.assign(n >= 2 ? static_cast<size_t>(n) : 0, TorquePoint{});
    mLastA = 0.0f;
    mLastB = 0.0f;
}

void TorqueCurve::Clear()
{
    mTable.clear();
    mLastA = 0.0f;
    mLastB = 0.0f;
}

void TorqueCurve::Interpolate(float w, float& a, float& b) const
{
    if (mTable.size() < 2)
    {
        a = 0.0f;
        b = 0.0f;
        return;
    }
    const float u = w / kSpacing;
    // The index is held inside the table: a speed beyond it follows the last segment, a
    // negative one the first, so no reading ever leaves the table.
    const float last = static_cast<float>(mTable.size() - 2);
    float i = std::floor(u);
    if (!(i >= 0.0f))
        i = 0.0f;
    else if (i > last)
        i = last;
    const float f = u - i;
    const TorquePoint& p0 = mTable[static_cast<size_t>(i)];
    const TorquePoint& p1 = mTable[static_cast<size_t>(i) + 1];
    a = p0.a + f * (p1.a - p0.a);
    b = p0.b + f * (p1.b - p0.b);
}

float TorqueCurve::Evaluate(float w, float t, bool store)
{
    float a = 0.0f;
    float b = 0.0f;
    Interpolate(w, a, b);
    if (store)
    {
        mLastA = a;
        mLastB = b;
    }
    return a + t * b;
}

float TorqueCurve::Evaluate(float w, float t) const
{
    float a = 0.0f;
    float b = 0.0f;
    Interpolate(w, a, b);
    return a + t * b;
}

} // namespace qorv
