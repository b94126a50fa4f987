#include "framework/RandomFloat.h"
#include "framework/GameRand.h"

#include <gtest/gtest.h>

namespace
{

// The seed whose first GameRand value is r: the generator's state after one step is
// seed * 1103515245 + 12345, and r is its bits 16 to 30.
uint32_t SeedGiving(int r)
{
    constexpr uint32_t multiplier = 1103515245u;
    uint32_t inverse = multiplier; // Newton's iteration for the inverse modulo 2^32.
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - multiplier * inverse;
    const uint32_t state = static_cast<uint32_t>(r) << 16;
    return (state - 12345u) * inverse;
}

} // namespace

TEST(RandomFloat, TheGeneratorsEndsGiveTheRangesEnds)
{
    struct Case
    {
        int r;
        float min;
        float max;
        float expected;
    };
    const Case cases[] = {
        {0, 2.0f, 5.0f, 2.0f},
        {qorv::kGameRandMax, 2.0f, 5.0f, 5.0f},
        {qorv::kGameRandMax, -1.0f, 1.0f, 1.0f},
        {0, 10.0f, -10.0f, 10.0f},
        {qorv::kGameRandMax, 10.0f, -10.0f, -10.0f},
        {16384, 0.0f, 1.0f, 16384.0f / 32767.0f},
    };
    for (const Case& c : cases)
    {
        qorv::GameSrand(SeedGiving(c.r));
        EXPECT_NEAR(c.expected, qorv::RandomFloat(c.min, c.max), 1e-5f) << "r " << c.r;
    }
}

TEST(RandomFloat, EqualEndsGiveThatValueAndDrawsStayInRange)
{
    qorv::GameSrand(42);
    EXPECT_EQ(3.5f, qorv::RandomFloat(3.5f, 3.5f));
    for (int i = 0; i < 10000; ++i)
    {
        const float value = qorv::RandomFloat(-0.25f, 0.75f);
        ASSERT_GE(value, -0.25f);
        ASSERT_LE(value, 0.75f + 1e-6f);
    }
}
