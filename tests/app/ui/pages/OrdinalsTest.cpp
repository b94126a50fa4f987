// Place numbers: the teens take "th", otherwise the last digit decides.
#include "app/ui/pages/Ordinals.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qorv
{
namespace
{

TEST(OrdinalsTest, TeensTakeThElseTheLastDigitDecides)
{
    // The last two digits are looked at first: 111 and 112 end in 11 and 12 and take "th", while
    // 101 takes "st". The sign plays no part.
    const struct
    {
        int32_t number;
        const char* text;
    } cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"}, {23, "23rd"},
        {71, "71st"},   {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"},
        {-1, "-1st"},   {-12, "-12th"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ordinal(c.number), c.text) << c.number;
    // The lowest int32_t has no positive counterpart, so its suffix cannot rest on negating it in
    // that type.
    EXPECT_STREQ(OrdinalSuffix(INT32_MIN), "th"); // ...648
}

} // namespace
} // namespace qorv
