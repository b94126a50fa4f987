/*
 * Checks that setting the FPU precision and restoring the returned value leaves the whole
 * floating-point environment as it was, for one bracket and for nested ones.
 */
#include "engine/util/FPUPrecision.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

namespace
{

bool SameEnvironment(const std::fenv_t& a, const std::fenv_t& b)
{
    return std::memcmp(&a, &b, sizeof(std::fenv_t)) == 0;
}

} // namespace

TEST(FPUPrecision, BracketRestoresTheFloatingPointState)
{
    std::fenv_t before;
    ASSERT_EQ(0, std::fegetenv(&before));
    const uint16_t previous = SetFPUPrecision(kFPUPrecisionDouble);
    // The returned value holds only bits inside the precision mask.
    EXPECT_EQ(previous, previous & kFPUPrecisionMask);
    RestoreFPUPrecision(previous);
    std::fenv_t after;
    ASSERT_EQ(0, std::fegetenv(&after));
    EXPECT_TRUE(SameEnvironment(before, after));

    // Nested brackets unwind to the outer state.
    const uint16_t outer = SetFPUPrecision(kFPUPrecisionDouble);
    // The outer call has already set double precision, so the inner one returns that.
    const uint16_t inner = SetFPUPrecision(kFPUPrecisionDouble);
    EXPECT_EQ(kFPUPrecisionDouble, inner);
    RestoreFPUPrecision(inner);
    RestoreFPUPrecision(outer);
    ASSERT_EQ(0, std::fegetenv(&after));
    EXPECT_TRUE(SameEnvironment(before, after));
}
