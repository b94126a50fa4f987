/*
 * Pins down how the number readers turn text into a value and a status, for 32-bit integers,
 * floats and doubles. Tables of spellings with their expected results cover signs, spaces,
 * fractions, trailing characters and ranges; a seeded generator then adds 20000 decimals whose
 * bits are compared with strtod. The last test holds the readers that take an end pointer to the
 * results of those that take a terminated string. The tests share only the row types and status
 * names at the top, so they can run in any order.
 */
#include "framework/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using qorv::NumberStatus;

namespace
{

// One row of the integer table: the text and the range go into ReadInteger, the value and the
// status must come out. It is an aggregate, so the order of the fields is the order inside the
// table's braces.
struct IntegerCase
{
    const char* text;
    int32_t minimum;
    int32_t maximum;
    // Checked for failed reads too: a text without a number gives 0 held to the range, so "x" in
    // 1..104 gives 1.
    int32_t value;
    NumberStatus status;
};

// The float counterpart of IntegerCase. The value is compared with ==, without a tolerance, so
// each literal in the table is the exact float wanted.
struct FloatCase
{
    const char* text;
    float minimum;
    float maximum;
    float value;
    NumberStatus status;
};

// A read carries one status, so where two would fit, one has to win: a number that is both too
// large and followed by "x" is Clamped, not Trailing.
constexpr NumberStatus kExact = NumberStatus::Exact;
constexpr NumberStatus kTrailing = NumberStatus::Trailing;
constexpr NumberStatus kNoNumber = NumberStatus::NoNumber;
constexpr NumberStatus kClamped = NumberStatus::Clamped;
constexpr NumberStatus kFraction = NumberStatus::Fraction;

} // namespace

TEST(NumberTextTest, IntegersAreTheWholePartOfTheNumberHeldToTheirRange)
{
    // Spaces and line ends around the number don't count as trailing characters. Fractions are cut
    // toward zero, so 12.7 gives 12 and -0.5 gives 0. "0x10" stops at the x and reads as 0,
    // because hexadecimal is not understood. 4294967301 is 2^32 + 5, so a reader that kept only
    // the low 32 bits would return 5 instead of the maximum.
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
    // A null pointer is accepted and counts as a text without a number.
    EXPECT_EQ(kNoNumber, qorv::ReadInteger(nullptr).status);
}

TEST(NumberTextTest, FloatsAreFiniteAndHeldToTheirRange)
{
    // An exponent counts only with digits after it: "1e" and "2.5e+" give the number before the e
    // and leave the rest as trailing. A point needs a digit on at least one side, so "5." and ".5"
    // are numbers and "." is not. Words such as nan and infinity are no numbers. 1e-400 is too
    // small for a float and becomes 0 with status Exact, while 1e39 lies above FLT_MAX (about
    // 3.4e38) and is clamped.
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
        {"100.5", 80.0f, 120.0f, 100.5f, kExact},        {"1.2.3", -FLT_MAX, FLT_MAX, 1.2f, kTrailing},
        {"-.", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},      {"2.5e+", -FLT_MAX, FLT_MAX, 2.5f, kTrailing},
        {"..5", -FLT_MAX, FLT_MAX, 0.0f, kNoNumber},     {"3.-1", -FLT_MAX, FLT_MAX, 3.0f, kTrailing},
    };
    for (const FloatCase& c : cases)
    {
        const qorv::NumberRead<float> read = qorv::ReadFloat(c.text, c.minimum, c.maximum);
        // Callers may calculate with the value without looking at the status, so it has to be
        // finite even for "nan" and "-inf".
        EXPECT_TRUE(std::isfinite(read.value)) << '"' << c.text << '"';
        EXPECT_EQ(c.value, read.value) << '"' << c.text << '"';
        EXPECT_EQ(c.status, read.status) << '"' << c.text << '"';
    }
}

TEST(NumberTextTest, DoublesKeepTheirWiderRange)
{
    // 1e300 is far beyond a float but fits a double, so this would fail if doubles were read by
    // way of the float range.
    EXPECT_EQ(1e300, qorv::ReadDouble("1e300").value);
    EXPECT_EQ(kExact, qorv::ReadDouble("1e300").status);
    EXPECT_EQ(-DBL_MAX, qorv::ReadDouble("-1e400").value);
    EXPECT_EQ(kClamped, qorv::ReadDouble("-1e400").status);
    EXPECT_EQ(0.1, qorv::ReadDouble("0.1").value);
    // Out of range whatever the exponent's sign says: too large saturates, too small is 0.
    const std::string large = "1" + std::string(400, '0') + "e-1";
    // The digits and the exponent pull in opposite directions here. The large text is 10^400 *
    // 10^-1 = 10^399, still above DBL_MAX; the small one is 10^-401 * 10^5 = 10^-396, still below
    // the smallest double. Judging by the exponent's sign alone would get both wrong.
    const std::string small = "0." + std::string(400, '0') + "1e5";
    EXPECT_EQ(DBL_MAX, qorv::ReadDouble(large.c_str()).value);
    EXPECT_EQ(kClamped, qorv::ReadDouble(large.c_str()).status);
    EXPECT_EQ(0.0, qorv::ReadDouble(small.c_str()).value);
    EXPECT_EQ(kExact, qorv::ReadDouble(small.c_str()).status);
}

// Short decimals take a quicker way than long ones, and the commonest spellings (at most 15
// digits in all, no exponent) a quicker one still: each gives the correctly rounded value, the
// same bits strtod gives, at the edges of the quick ways (15 and 16 digits, leading zeros,
// powers of ten up to 22 and past) and over many generated numbers of a data file's kind.
TEST(NumberTextTest, EveryDecimalReadsToTheCorrectlyRoundedValue)
{
    // Spellings at the edges, where a quick way could go wrong. 9007199254740993 is 2^53 + 1,
    // which a double can't hold, so it has to round to the even neighbour 9007199254740992. 1e22
    // is the largest power of ten that is exact in a double; 1e23 is not. "-0" has to keep its
    // sign, and 5e-324 is the smallest double above 0.
    std::vector<std::string> texts = {
        "0.1",
        "1.262",
        "-1.571",
        "84",
        "-0",
        "0.000",
        "123456789012345",
        "1234567890123456",
        "999999999999999",
        "9999999999999999",
        "9007199254740993",
        "0.30000000000000004",
        "1e22",
        "1e23",
        "1.5e-22",
        "1.5e-23",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "123456.789e-5",
        "4.35e+3",
        "7.",
        ".000125",
        "00000000000000000000012.5",
        "3.4028235e38",
        "1.17549435e-38",
        "2.2250738585072014e-308",
        "1e-320",
        "5e-324",
        "8.589973e9",
        "0.1e1",
        "100000000000000000000000",
        "-2.5E-3",
        "1.000000000000000000001",
        "5.e3",
        "0.",
        "00.00",
        "+7.25",
        "-.5",
        "000000000000000012.5",
        "123456789012345.0",
        "0.12345678901234",
        "0.123456789012345",
        "12345678901234.5",
    };
    // Generated: up to 17 digits with the point anywhere, and exponents around the quick
    // way's limits.
    uint64_t seed = 12345;
    // A linear congruential generator with a fixed start, so each run makes the same texts and a
    // failure can be repeated.
    const auto next = [&seed]()
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The multiplication wraps modulo 2^64, which leaves the low bits with short periods. The
        // shift keeps the upper 31 bits, so the small remainders taken below still vary well.
        return seed >> 33;
    };
    for (int i = 0; i < 20000; ++i)
    {
        const int digits = 1 + static_cast<int>(next() % 17);
        std::string text = next() % 4 == 0 ? "-" : "";
        // Ranges from 0 to digits inclusive. With three digits, 0 gives ".123", 1 gives "1.23",
        // and 3 is never reached by the loop below, which leaves "123" without a point.
        const int point = static_cast<int>(next() % static_cast<uint64_t>(digits + 1));
        for (int d = 0; d < digits; ++d)
        {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + next() % 10);
        }
        // About one text in three gets an exponent from -30 to 30, which crosses the limit of 22
        // on both sides.
        if (next() % 3 == 0)
            text += "e" + std::to_string(static_cast<int>(next() % 61) - 30);
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        const double expected = std::strtod(text.c_str(), nullptr);
        const qorv::NumberRead<double> read = qorv::ReadDouble(text.c_str());
        // Bits are compared because == would accept 0 for -0.
        EXPECT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(read.value))
            << '"' << text << '"';
        // Rounding is not reported: Exact means that the whole text was read and lay in range, not
        // that the double equals the decimal.
        EXPECT_EQ(kExact, read.status) << '"' << text << '"';
        const float single = qorv::ReadFloat(text.c_str()).value;
        // A number beyond the float range is clamped by ReadFloat, and casting it to float would
        // be undefined, so there is nothing to compare. The generator reaches such values with 17
        // digits and an exponent of 30. In the list, 3.4028235e38 lies just above FLT_MAX and is
        // skipped as well.
        if (std::fabs(expected) <= FLT_MAX)
        {
            EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(expected)), std::bit_cast<uint32_t>(single))
                << '"' << text << '"';
        }
    }
}

TEST(NumberTextTest, StatusTextsNameTheProblem)
{
    // The texts begin with a verb, so they read on from whatever a message names first. Exact has
    // nothing to report and gives an empty text.
    EXPECT_STREQ("", qorv::NumberStatusText(kExact));
    EXPECT_STREQ("is out of range", qorv::NumberStatusText(kClamped));
    EXPECT_STREQ("is no number", qorv::NumberStatusText(kNoNumber));
    EXPECT_STREQ("has characters after the number", qorv::NumberStatusText(kTrailing));
    EXPECT_STREQ("has a fraction, which was dropped", qorv::NumberStatusText(kFraction));
}

TEST(NumberTextTest, AnElementReadWhereItLiesReadsAsItsCopy)
{
    // Each text's element runs from its start to its first "," or ")" (or its end).
    const char* const texts[] = {
        "12,3",     "-0.5)",       " 7 ,",         "7 8,",       ",",          ")",
        "",         "-,",          "+)",           "1e,",        "1e-)",       "2.5e3,",
        "1e400,",   "-1e400)",     "1e-400,",      "12.7,",      "3abc,",      "0x10)",
        "  ,",      "4.",          "1234567890123456789,", "2147483648,", "-2147483649)", ".5,",
    };
    for (const char* text : texts)
    {
        // Finds the end of the element, which is not part of it. For "," the end equals the start,
        // an empty element; "4." has no delimiter and ends at the terminator.
        const char* stop = text;
        while (*stop != '\0' && *stop != ',' && *stop != ')')
            ++stop;
        const std::string copy(text, stop);
        SCOPED_TRACE(text);
        // The characters after stop are still there in the original but not in the copy, so a
        // reader that looked past stop could give a different result: "12,3" must not see the
        // comma, and "1e," must not look for exponent digits beyond it.
        const auto integer = qorv::ReadIntegerBefore(text, stop);
        const auto integerCopy = qorv::ReadInteger(copy.c_str());
        EXPECT_EQ(integerCopy.value, integer.value);
        EXPECT_EQ(integerCopy.status, integer.status);
        const auto single = qorv::ReadFloatBefore(text, stop);
        const auto singleCopy = qorv::ReadFloat(copy.c_str());
        // Compared by bits, so that a lost minus sign on a zero such as "-1e-400" would not pass
        // as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(singleCopy.value), std::bit_cast<uint32_t>(single.value));
        EXPECT_EQ(singleCopy.status, single.status);
        const auto wide = qorv::ReadDoubleBefore(text, stop);
        const auto wideCopy = qorv::ReadDouble(copy.c_str());
        EXPECT_EQ(std::bit_cast<uint64_t>(wideCopy.value), std::bit_cast<uint64_t>(wide.value));
        EXPECT_EQ(wideCopy.status, wide.status);
    }
}
