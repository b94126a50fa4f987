// Expects two vectors equal within a tolerance on each axis.
#pragma once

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

} // namespace test
