// The driving line following the weather, a few waypoints a frame.
#include "app/support/AIWText.h"

#include "app/effects/Weather.h"
#include "app/track/AIDatabase.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

class AIDatabaseWeatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<test::AIWWaypoint> loop = test::CircleLoop(300, 500.0f);
        for (test::AIWWaypoint& w : loop)
        {
            w.pathDry = 2.0f;
            w.pathWet = -2.0f;
        }
        test::LoadAIW(test::WaypointBlocks(loop));
        gAIDatabase.Restart();
    }
    void TearDown() override
    {
        gAIDatabase.Post();
        gWeather.SetCurrentConditions({});
    }

    static void SetWetness(float wetness)
    {
        gWeather.SetCurrentConditions({0.0f, 0.0f, wetness, wetness, 20.0f, 20.0f});
    }

    // Frames until the update is idle again.
    static int32_t FramesOfCycle()
    {
        int32_t frames = 0;
        do
        {
            gAIDatabase.Update();
            ++frames;
        } while (gAIDatabase.mWeatherCursor != -1 && frames < 1000);
        return frames;
    }
};

TEST_F(AIDatabaseWeatherTest, ACycleStartsWhenTheDrynessMovesMoreThanFiveHundredths)
{
    SetWetness(0.03f);
    gAIDatabase.Update();
    EXPECT_EQ(gAIDatabase.mWeatherCursor, -1);
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(0)->mPathLat, 2.0f);

    SetWetness(0.06f);
    gAIDatabase.Update();
    EXPECT_EQ(gAIDatabase.mWeatherCursor, 20);
    EXPECT_EQ(gAIDatabase.mWeatherPhase, 0);
    EXPECT_FLOAT_EQ(gAIDatabase.mWeatherDryness, 0.94f);
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(19)->mPathLat, 0.94f * 2.0f - 0.06f * 2.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(20)->mPathLat, 2.0f);
    // Three passes of 15 frames each over 300 waypoints.
    EXPECT_EQ(FramesOfCycle() + 1, 45);
    EXPECT_EQ(gAIDatabase.mWeatherPhase, 0);
    // The geometry followed the new line; the next cycle waits for another move.
    const Waypoint& w = *gAIDatabase.GetWaypoint(100);
    EXPECT_FLOAT_EQ(w.mMarginNeg, 6.0f - 1.5f + w.mPathLat);
    gAIDatabase.Update();
    EXPECT_EQ(gAIDatabase.mWeatherCursor, -1);
}

TEST_F(AIDatabaseWeatherTest, EachFrameBlendsWithItsOwnDryness)
{
    SetWetness(0.5f);
    gAIDatabase.Update();
    SetWetness(1.0f);
    gAIDatabase.Update();
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(0)->mPathLat, 0.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(20)->mPathLat, -2.0f);
    // The cycle remembers the dryness it started at.
    EXPECT_FLOAT_EQ(gAIDatabase.mWeatherDryness, 0.5f);

    EXPECT_EQ(FramesOfCycle(), 43);

    // A bad phase is reported and nothing is touched.
    gAIDatabase.mWeatherCursor = 0;
    gAIDatabase.mWeatherPhase = 3;
    SetWetness(0.0f);
    test::BoxProbe probe;
    gAIDatabase.Update();
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"Bad weather changing state\""));
    EXPECT_EQ(gAIDatabase.mWeatherCursor, 0);
    EXPECT_FLOAT_EQ(gAIDatabase.GetWaypoint(0)->mPathLat, 0.0f);
}

} // namespace
} // namespace qorv
