// Element-wise comparisons of vectors and matrices within a tolerance: the game's vectors and the
// solver's vectors and matrices.
#pragma once

#include "engine/physics/Matrix3d.h"
#include "engine/physics/Vector3d.h"
#include "engine/util/Vector3.h"

#include <gtest/gtest.h>

namespace test
{

inline void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

inline void ExpectNear(const Vector3d& expected, const Vector3d& actual, double tolerance = 1e-12)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

inline void ExpectNear(const Matrix3d& expected, const Matrix3d& actual, double tolerance = 1e-12)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
}

} // namespace test
