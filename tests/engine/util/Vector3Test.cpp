/*
 * Checks vector arithmetic, normalizing and the float clamp. Results that floats hold exactly are
 * compared exactly, rounded ones with a tolerance. The zero vector test depends on session state
 * outside the vector, so it resets that state before and after itself.
 */
#include "engine/util/Vector3.h"
#include "framework/RepeatedFailure.h"
#include "engine/util/ClampFloat.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Vector3, Arithmetic)
{
    const Vector3 a{1.0F, 2.0F, 3.0F};
    const Vector3 b{-4.0F, 0.5F, 2.0F};
    const Vector3 sum = a + b;
    const Vector3 difference = a - b;
    const Vector3 scaled = 2.0F * a;
    const Vector3 cross = Vector3::Cross(a, b);
    EXPECT_EQ(-3.0F, sum.x);
    EXPECT_EQ(2.5F, sum.y);
    EXPECT_EQ(5.0F, sum.z);
    EXPECT_EQ(5.0F, difference.x);
    EXPECT_EQ(6.0F, scaled.z);
    EXPECT_EQ(2.5F, cross.x);   // 2*2 - 3*0.5
    EXPECT_EQ(-14.0F, cross.y); // 3*-4 - 1*2
    EXPECT_EQ(8.5F, cross.z);   // 1*0.5 - 2*-4
    EXPECT_EQ(14.0F, a.LengthSquared());
    EXPECT_FLOAT_EQ(std::sqrt(14.0F), a.Length());
    EXPECT_TRUE(Vector3{}.IsZero());
    // Negative zero counts as zero, so 1e-30 decides. Its square underflows to 0 in a float, so a
    // check of the squared length would miss it.
    EXPECT_FALSE((Vector3{0.0F, -0.0F, 1e-30F}).IsZero());
}

TEST(Vector3, NormalizeGivesUnitLength)
{
    Vector3 v{3.0F, 0.0F, -4.0F};
    v.Normalize();
    EXPECT_FLOAT_EQ(0.6F, v.x);
    EXPECT_FLOAT_EQ(-0.8F, v.z);
}

// Normalizing runs on every step: a zero vector is reported once a session, not at each.
TEST(Vector3, NormalizingZeroIsReportedOnceASessionAndGivesNaN)
{
    // A report made earlier in this process would otherwise suppress the one expected here.
    qorv::RepeatedFailure::EndSession({});
    test::BoxProbe probe;
    Vector3 v;
    v.Normalize();
    // The report does not stop the call, which still leaves NaN in all three components.
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
    for (int step = 0; step < 100; ++step)
    {
        Vector3 zero;
        zero.Normalize();
    }
    // 101 calls, one box.
    EXPECT_EQ(1u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("len2 > 0.0F"), probe.LastText());
    qorv::RepeatedFailure::EndSession({});
}

TEST(ClampFloat, LimitsAndPassesNaN)
{
    float below = -2.0F, inside = 0.5F, above = 7.0F;
    float nan = std::numeric_limits<float>::quiet_NaN();
    ClampFloat(below, -1.0F, 1.0F);
    ClampFloat(inside, -1.0F, 1.0F);
    ClampFloat(above, -1.0F, 1.0F);
    // Comparisons with NaN are false, so neither limit takes hold.
    ClampFloat(nan, -1.0F, 1.0F);
    EXPECT_EQ(-1.0F, below);
    EXPECT_EQ(0.5F, inside);
    EXPECT_EQ(1.0F, above);
    EXPECT_TRUE(std::isnan(nan));
}
