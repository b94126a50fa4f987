/*
 * Covers the splitting of a time in seconds into hours, minutes and remaining seconds, and the
 * texts made from it. The plain splits keep the fraction as it is. The shown split first rounds to
 * the decimals that will be displayed, and the formatter rounds to milliseconds, so that a value
 * just under a minute does not appear as 60 seconds. Outputs start at -1, which no row expects, so
 * one left unwritten fails.
 */
#include "engine/util/TimeSplit.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TimeSplit, MinutesAndSeconds)
{
    const struct
    {
        float seconds;
        int32_t minutes;
        float left;
    } cases[] = {
        {125.5F, 2, 5.5F}, {59.5F, 0, 59.5F}, {60.0F, 1, 0.0F}, {0.0F, 0, 0.0F}, {3599.25F, 59, 59.25F}};
    for (const auto& c : cases)
    {
        int32_t minutes = -1;
        float left = -1.0F;
        SplitMinutesSeconds(c.seconds, minutes, left);
        EXPECT_EQ(c.minutes, minutes) << c.seconds;
        EXPECT_FLOAT_EQ(c.left, left) << c.seconds;
    }
}

TEST(TimeSplit, HoursMinutesAndSeconds)
{
    int32_t hours = -1, minutes = -1;
    float left = -1.0F;
    // 3725.5 is 3600 + 2 * 60 + 5.5.
    SplitHoursMinutesSeconds(3725.5F, hours, minutes, left);
    EXPECT_EQ(1, hours);
    EXPECT_EQ(2, minutes);
    EXPECT_FLOAT_EQ(5.5F, left);

    // 1799 / 60 is 29.98: rounding to the nearest minute would give 30 and leave -1 second.
    SplitHoursMinutesSeconds(1799.0F, hours, minutes, left);
    EXPECT_EQ(0, hours);
    EXPECT_EQ(29, minutes);
    EXPECT_FLOAT_EQ(59.0F, left);
}

TEST(TimeSplit, JustUnderAMinuteStaysInTheMinuteBefore)
{
    // The whole seconds decide the minute: 59.99999 s times the constant just above 1/60
    // would otherwise round up to a whole minute and leave negative seconds.
    int32_t minutes = -1;
    float left = -1.0F;
    SplitMinutesSeconds(59.99999F, minutes, left);
    EXPECT_EQ(0, minutes);
    EXPECT_GT(left, 59.9F);
}

TEST(TimeSplit, ShownTimesAreRoundedBeforeTheMinutesAreSplit)
{
    // The decimals decide the minute: 59.96 to one decimal is 60.0 and carries, 59.94 is 59.9 and
    // does not. 70.26 leaves 10.3 with one decimal but 10.26 with three.
    const struct
    {
        float seconds;
        int32_t decimals;
        int32_t minutes;
        float left;
    } cases[] = {
        {59.96F, 1, 1, 0.0F},   {59.94F, 1, 0, 59.9F},    {70.26F, 1, 1, 10.3F},
        {70.26F, 3, 1, 10.26F}, {119.9996F, 3, 2, 0.0F}, {59.9996F, 2, 1, 0.0F},
    };
    for (const auto& c : cases)
    {
        int32_t minutes = -1;
        float left = -1.0F;
        SplitShownMinutesSeconds(c.seconds, c.decimals, minutes, left);
        EXPECT_EQ(c.minutes, minutes) << c.seconds << " to " << c.decimals;
        // The remainder comes from float arithmetic, so it is compared with a tolerance well below
        // the finest step shown, 0.001.
        EXPECT_NEAR(c.left, left, 1e-4F) << c.seconds << " to " << c.decimals;
    }
}

TEST(TimeSplit, MinutesSecondsTexts)
{
    const struct
    {
        float seconds;
        // Written before the time as it stands, and also before the dashes; null counts as empty.
        const char* prefix;
        // The least number of minute digits, filled with zeros. Longer minutes are not cut:
        // 1999999 s is 33333 minutes and 19 s.
        int32_t minuteDigits;
        const char* text;
    } cases[] = {
        {0.0F, "", 1, "0:00.000"},
        // Rounded to the millisecond before the split: never 60 seconds in a minute.
        {59.9995F, "", 1, "1:00.000"},
        {59.9994F, "", 1, "0:59.999"},
        {119.9996F, "", 2, "02:00.000"},
        {60.0F, "", 1, "1:00.000"},
        {83.4567F, "", 1, "1:23.457"},
        {83.4567F, "", 2, "01:23.457"},
        {83.4567F, "TIME: ", 1, "TIME: 1:23.457"},
        {83.4567F, nullptr, 1, "1:23.457"},
        // Gaps: the callers write the sign and pass the size; a negative time is its size after
        // one minus sign, and one that rounds to nothing has none.
        {5.25F, "+", 1, "+0:05.250"},
        {65.0F, "-", 1, "-1:05.000"},
        {-65.0F, "", 1, "-1:05.000"},
        {-5.0F, "", 2, "-00:05.000"},
        {-0.0001F, "", 1, "0:00.000"},
        {3599.25F, "", 1, "59:59.250"},
        {1999999.0F, "", 1, "33333:19.000"},
        {2.0e6F, "", 1, "--:--.---"},
        {1.0e12F, "+", 1, "+--:--.---"},
        {-1.0e12F, "", 1, "--:--.---"},
        {std::numeric_limits<float>::quiet_NaN(), "", 1, "--:--.---"},
        {std::numeric_limits<float>::infinity(), "", 1, "--:--.---"},
    };
    // NaN, infinities and sizes from 2000000 s up in the table give dashes, without a minus sign
    // even when the value is negative.
    for (const auto& c : cases)
    {
        char text[32];
        FormatMinutesSeconds(text, sizeof text, c.seconds, c.prefix, c.minuteDigits);
        EXPECT_STREQ(c.text, text) << c.seconds;
    }
}

TEST(TimeSplit, MinutesSecondsTextIsCutToItsBuffer)
{
    char text[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // Size 5 holds four characters of "1:23.457" and the terminator, so text[5] stays untouched.
    FormatMinutesSeconds(text, 5, 83.4567F);
    EXPECT_STREQ("1:23", text);
    EXPECT_EQ('x', text[5]);
    // With size 0 the text of the call before must survive.
    FormatMinutesSeconds(text, 0, 83.4567F);
    EXPECT_STREQ("1:23", text);
    FormatMinutesSeconds(nullptr, 16, 83.4567F);
}
