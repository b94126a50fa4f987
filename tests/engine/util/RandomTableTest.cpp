#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <set>

namespace
{

// Filled by a static initialiser: the tables and their cycle-counter seed need nothing
// started first.
RandomTable MakeTableAtStartup()
{
    RandomTable table;
    table.Init();
    return table;
}

const RandomTable sStartupTable = MakeTableAtStartup();

// Each table entry is a GameRand value times 1/32767 (uniform) or 2/32767 minus one (signed).
bool IsDrawnValue(float value, float scale, float offset)
{
    const float steps = (value - offset) / scale;
    return std::fabs(steps - std::round(steps)) < 0.02F && steps > -0.5F && steps < 32767.5F;
}

} // namespace

TEST(RandomTable, ValuesLieInTheirRanges)
{
    RandomTable table;
    table.Init();
    EXPECT_EQ(0, table.Index());
    std::set<float> distinct;
    for (int i = 0; i < RandomTable::kSize; ++i)
    {
        const float uniform = table.UniformAt(i);
        const float signedValue = table.SignedAt(i);
        EXPECT_TRUE(uniform >= 0.0F && uniform <= 1.0F) << uniform;
        EXPECT_TRUE(signedValue >= -1.0F && signedValue <= 1.0F) << signedValue;
        EXPECT_TRUE(IsDrawnValue(uniform, 1.0F / 32767.0F, 0.0F)) << uniform;
        EXPECT_TRUE(IsDrawnValue(signedValue, 2.0F / 32767.0F, -1.0F)) << signedValue;
        distinct.insert(uniform);
    }
    EXPECT_GT(distinct.size(), 200u);
}

TEST(RandomTable, WorksWhenFilledBeforeMain)
{
    float sum = 0.0F;
    for (int i = 0; i < RandomTable::kSize; ++i)
        sum += sStartupTable.UniformAt(i);
    EXPECT_GT(sum, 50.0F); // about 128 for a filled table, 0 for an empty one
}

TEST(RandomTable, ReadsWrapAtTheEndOfTheTable)
{
    RandomTable table;
    table.Init();
    for (int i = 0; i < RandomTable::kSize; ++i)
        ASSERT_EQ(table.UniformAt(i), table.NextUniform());
    EXPECT_EQ(table.UniformAt(0), table.NextUniform());
    EXPECT_EQ(257, table.Index());
}

TEST(RandomTable, BothTablesShareOneRunningIndex)
{
    RandomTable table;
    table.Init();
    table.SetIndex(41);
    EXPECT_EQ(table.UniformAt(41), table.NextUniform());
    EXPECT_EQ(table.SignedAt(42), table.NextSigned());
    table.NextInt();
    EXPECT_EQ(44, table.Index());
    table.NextBell();
    EXPECT_EQ(46, table.Index());
}

// A seeded fill repeats whatever was drawn or filled before it; another seed fills other tables.
TEST(RandomTable, TheSameSeedFillsTheSameTables)
{
    RandomTable first;
    first.Init(7);
    first.NextBell();
    RandomTable second;
    second.Init();
    second.NextUniform();
    second.Init(7);
    RandomTable other;
    other.Init(8);
    EXPECT_EQ(0, second.Index());
    int differing = 0;
    for (int i = 0; i < RandomTable::kSize; ++i)
    {
        ASSERT_EQ(first.UniformAt(i), second.UniformAt(i)) << i;
        ASSERT_EQ(first.SignedAt(i), second.SignedAt(i)) << i;
        differing += other.UniformAt(i) != first.UniformAt(i) ? 1 : 0;
    }
    EXPECT_GT(differing, 200);
}

TEST(RandomTable, IndexWrapsPastTheLargestInteger)
{
    RandomTable table;
    table.Init();
    table.SetIndex(INT_MAX);
    EXPECT_EQ(table.UniformAt(255), table.NextUniform());
    EXPECT_EQ(INT_MIN, table.Index());
    EXPECT_EQ(table.SignedAt(0), table.NextSigned());
}

TEST(RandomTable, BellValuesStayWithinTheirBoundsAndSpreadAboutOne)
{
    RandomTable table;
    table.Init();
    const float bound = 16.5F * 0.35355338F;
    const int draws = 20000;
    double sum = 0.0;
    double sumSquares = 0.0;
    for (int i = 0; i < draws; ++i)
    {
        const float value = table.NextBell();
        ASSERT_LE(std::fabs(value), bound);
        sum += value;
        sumSquares += value * value;
    }
    const double mean = sum / draws;
    const double deviation = std::sqrt(sumSquares / draws - mean * mean);
    EXPECT_NEAR(0.0, mean, 0.1);
    EXPECT_NEAR(1.0, deviation, 0.15);
}

// A seeded table's integers and bell values repeat with the seed, however much time passes
// between the draws: a race that is to repeat (a test's, a benchmark's) draws its cars'
// mechanical failure times from them.
TEST(RandomTable, SeededDrawsRepeatWithTheSeed)
{
    for (const uint32_t seed : {1u, 77u, 4000000000u})
    {
        RandomTable first;
        first.Init(seed);
        int32_t ints[8] = {};
        float bells[8] = {};
        for (int i = 0; i < 8; ++i)
        {
            ints[i] = first.NextInt();
            bells[i] = first.NextBell();
        }
        // Enough for the cycle counter and the millisecond tick to move on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        RandomTable second;
        second.Init(seed);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(ints[i], second.NextInt()) << seed << " " << i;
            EXPECT_EQ(bells[i], second.NextBell()) << seed << " " << i;
        }
    }
}
