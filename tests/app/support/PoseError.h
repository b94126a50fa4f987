// How far apart two poses of a car are: the distance of the positions and the angle of the
// rotation that takes one orientation to the other, for the tests that compare a replay's
// cars with the run it recorded.
#pragma once

#include "engine/util/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace test
{

// Radians, from the trace of a^T b (the sum of the elementwise products).
inline float AngleBetween(const Matrix3& a, const Matrix3& b)
{
    double trace = 0.0;
    for (int i = 0; i < 9; ++i)
        trace += static_cast<double>(a.m[i]) * static_cast<double>(b.m[i]);
    return static_cast<float>(std::acos(std::clamp((trace - 1.0) * 0.5, -1.0, 1.0)));
}

} // namespace test
