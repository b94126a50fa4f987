// The moving average of recent values over the program-wide window.
#include "app/slots/MovingAverage.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(MovingAverageTest, AveragesTheNewestEntriesOfTheWindow)
{
    MovingAverage filter;
    SetSteeringAverageWindow(6);
    filter.Add(1.0f, false);
    EXPECT_FLOAT_EQ(filter.GetAverage(), 1.0f / 6.0f);
    for (int i = 0; i < 70; ++i)
        filter.Add(static_cast<float>(i), false);
    // The last six values 64..69 across the ring's wrap.
    EXPECT_FLOAT_EQ(filter.GetAverage(), (64.0f + 65 + 66 + 67 + 68 + 69) / 6.0f);
    filter.Add(2.0f, true);
    EXPECT_FLOAT_EQ(filter.GetAverage(), 2.0f);
    filter.mMode = MovingAverage::kModeNewest;
    filter.Add(5.0f, false);
    EXPECT_FLOAT_EQ(filter.GetAverage(), 5.0f);
}

TEST(MovingAverageTest, TheWindowIsClampedToTheRing)
{
    SetSteeringAverageWindow(100);
    EXPECT_EQ(GetSteeringAverageWindow(), 64);
    SetSteeringAverageWindow(-3);
    EXPECT_EQ(GetSteeringAverageWindow(), 0);
    MovingAverage filter;
    filter.Add(1.0f, false);
    EXPECT_FLOAT_EQ(filter.GetAverage(), 0.0f);
}

} // namespace
} // namespace qorv
