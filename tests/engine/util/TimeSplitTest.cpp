#include "engine/util/TimeSplit.h"

#include <gtest/gtest.h>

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
    SplitHoursMinutesSeconds(3725.5F, hours, minutes, left);
    EXPECT_EQ(1, hours);
    EXPECT_EQ(2, minutes);
    EXPECT_FLOAT_EQ(5.5F, left);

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
        EXPECT_NEAR(c.left, left, 1e-4F) << c.seconds << " to " << c.decimals;
    }
}
