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
        SecondsToMinSec(c.seconds, minutes, left);
        EXPECT_EQ(c.minutes, minutes) << c.seconds;
        EXPECT_FLOAT_EQ(c.left, left) << c.seconds;
    }
}

TEST(TimeSplit, HoursMinutesAndSeconds)
{
    int32_t hours = -1, minutes = -1;
    float left = -1.0F;
    SecondsToHourMinSec(3725.5F, hours, minutes, left);
    EXPECT_EQ(1, hours);
    EXPECT_EQ(2, minutes);
    EXPECT_FLOAT_EQ(5.5F, left);

    SecondsToHourMinSec(1799.0F, hours, minutes, left);
    EXPECT_EQ(0, hours);
    EXPECT_EQ(29, minutes);
    EXPECT_FLOAT_EQ(59.0F, left);
}
