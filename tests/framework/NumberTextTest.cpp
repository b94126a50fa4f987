#include "framework/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

using qorv::NumberStatus;

namespace
{

struct IntegerCase
{
    const char* text;
    int32_t minimum;
    int32_t maximum;
    int32_t value;
    NumberStatus status;
};

struct FloatCase
{
    const char* text;
    float minimum;
    float maximum;
    float value;
    NumberStatus status;
};

constexpr NumberStatus kExact = NumberStatus::Exact;
constexpr NumberStatus kTrailing = NumberStatus::Trailing;
constexpr NumberStatus kNoNumber = NumberStatus::NoNumber;
constexpr NumberStatus kClamped = NumberStatus::Clamped;
constexpr NumberStatus kFraction = NumberStatus::Fraction;

} // namespace

TEST(NumberTextTest, IntegersAreTheWholePartOfTheNumberHeldToTheirRange)
{
    const IntegerCase cases[] = {
        {"42", INT32_MIN, INT32_MAX, 42, kExact},
        {"  -7 \r\n", INT32_MIN, INT32_MAX, -7, kExact},
        {"+3", INT32_MIN, INT32_MAX, 3, kExact},
        {"2147483647", INT32_MIN, INT32_MAX, INT32_MAX, kExact},
        {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN, kExact},
        // The same number as a float read gives.
        {"1e3", INT32_MIN, INT32_MAX, 1000, kExact},
        {"12.7", INT32_MIN, INT32_MAX, 12, kFraction},
        {"-0.5", INT32_MIN, INT32_MAX, 0, kFraction},
        {"7abc", INT32_MIN, INT32_MAX, 7, kTrailing},
        {"1e30", INT32_MIN, INT32_MAX, INT32_MAX, kClamped},
        {"0x10", INT32_MIN, INT32_MAX, 0, kTrailing},
        {"", INT32_MIN, INT32_MAX, 0, kNoNumber},
        {"abc", INT32_MIN, INT32_MAX, 0, kNoNumber},
        {"-", INT32_MIN, INT32_MAX, 0, kNoNumber},
        {"nan", INT32_MIN, INT32_MAX, 0, kNoNumber},
        // Out of the 32-bit range: saturated, never wrapped.
        {"4294967301", INT32_MIN, INT32_MAX, INT32_MAX, kClamped},
        {"4294967296", INT32_MIN, INT32_MAX, INT32_MAX, kClamped},
        {"2147483648", INT32_MIN, INT32_MAX, INT32_MAX, kClamped},
        {"-99999999999999999999999999", INT32_MIN, INT32_MAX, INT32_MIN, kClamped},
        {"99999999999999999999999999x", INT32_MIN, INT32_MAX, INT32_MAX, kClamped},
        // Held to the caller's range.
        {"0", 1, 104, 1, kClamped},
        {"1000", 1, 104, 104, kClamped},
        {"2147483647", 0, 100, 100, kClamped},
        {"-4294967296", 0, 100, 0, kClamped},
        {"x", 1, 104, 1, kNoNumber},
        {"50", 1, 104, 50, kExact},
    };
    for (const IntegerCase& c : cases)
    {
        const qorv::NumberRead<int32_t> read = qorv::ReadInteger(c.text, c.minimum, c.maximum);
        EXPECT_EQ(c.value, read.value) << '"' << c.text << '"';
        EXPECT_EQ(c.status, read.status) << '"' << c.text << '"';
    }
    EXPECT_EQ(kNoNumber, qorv::ReadInteger(nullptr).status);
}

TEST(NumberTextTest, FloatsAreFiniteAndHeldToTheirRange)
{
    const FloatCase cases[] = {
        {"1e3", -FLT_MAX, FLT_MAX, 1000.0f, kExact},     {" -2.5 ", -FLT_MAX, FLT_MAX, -2.5f, kExact},
        {".5", -FLT_MAX, FLT_MAX, 0.5f, kExact},         {"5.", -FLT_MAX, FLT_MAX, 5.0f, kExact},
        {"1E+2", -FLT_MAX, FLT_MAX, 100.0f, kExact},     {"1.5x", -FLT_MAX, FLT_MAX, 1.5f, kTrailing},
        {"1e", -FLT_MAX, FLT_MAX, 1.0f, kTrailing},      {"0x1p3", -FLT_MAX, FLT_MAX, 0.0f, kTrailing},
        {"1e-400", -FLT_MAX, FLT_MAX, 0.0f, kExact},     {"nan", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},
        {"-inf", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},    {"infinity", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},
        {".", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},       {"e5", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},
        {"", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},        {"1e30", -FLT_MAX, FLT_MAX, 1e30f, kExact},
        {"1e39", -FLT_MAX, FLT_MAX, FLT_MAX, kClamped},  {"-1e39", -FLT_MAX, FLT_MAX, -FLT_MAX, kClamped},
        {"1e400", -FLT_MAX, FLT_MAX, FLT_MAX, kClamped}, {"1e30", 80.0f, 120.0f, 120.0f, kClamped},
        {"-1e400", 80.0f, 120.0f, 80.0f, kClamped},      {"nan", 80.0f, 120.0f, 80.0f, kNoNumber},
        {"100.5", 80.0f, 120.0f, 100.5f, kExact},
    };
    for (const FloatCase& c : cases)
    {
        const qorv::NumberRead<float> read = qorv::ReadFloat(c.text, c.minimum, c.maximum);
        EXPECT_TRUE(std::isfinite(read.value)) << '"' << c.text << '"';
        EXPECT_EQ(c.value, read.value) << '"' << c.text << '"';
        EXPECT_EQ(c.status, read.status) << '"' << c.text << '"';
    }
}

TEST(NumberTextTest, DoublesKeepTheirWiderRange)
{
    EXPECT_EQ(1e300, qorv::ReadDouble("1e300").value);
    EXPECT_EQ(kExact, qorv::ReadDouble("1e300").status);
    EXPECT_EQ(-DBL_MAX, qorv::ReadDouble("-1e400").value);
    EXPECT_EQ(kClamped, qorv::ReadDouble("-1e400").status);
    EXPECT_EQ(0.1, qorv::ReadDouble("0.1").value);
}

TEST(NumberTextTest, StatusTextsNameTheProblem)
{
    EXPECT_STREQ("", qorv::NumberStatusText(kExact));
    EXPECT_STREQ("is out of range", qorv::NumberStatusText(kClamped));
    EXPECT_STREQ("is no number", qorv::NumberStatusText(kNoNumber));
    EXPECT_STREQ("has characters after the number", qorv::NumberStatusText(kTrailing));
    EXPECT_STREQ("has a fraction, which was dropped", qorv::NumberStatusText(kFraction));
}
