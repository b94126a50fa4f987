// The weather's conditions model: cloud and rain from a conditions value, the step along the
// forecast with the wetting and drying of the track, the wetness across it and the icons.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace qorv;

TEST(WeatherModelTest, ConditionsValueGivesCloudAndRain)
{
    struct Case
    {
        float conditions, cloud, rain;
    };
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.6f, 0.0f, 0.0f}, Case{0.625f, 0.5f, 0.0f},
                          Case{0.65f, 1.0f, 0.0f}, Case{0.7f, 1.0f, 0.0f}, Case{0.85f, 1.0f, 0.5f},
                          Case{1.0f, 1.0f, 1.0f}, Case{1.5f, 1.0f, 1.0f}})
    {
        Weather weather;
        weather.SetConditions(c.conditions);
        EXPECT_NEAR(weather.mConditions.cloud, c.cloud, 1e-5f) << c.conditions;
        EXPECT_NEAR(weather.mConditions.rain, c.rain, 1e-5f) << c.conditions;
    }
}

// One step of dt weather seconds from a one-node forecast.
struct StepCase
{
    const char* name;
    float conditions;
    float on, off, trackTemp;
    int32_t cars;
    float dt;
    float wantOn, wantOff;
    bool lineDries;
};

TEST(WeatherModelTest, StepWetsWithTheRainAndDriesWithWarmthAndCars)
{
    // 20 cars at 20 degrees: 20 x 2.3148148e-5 + 20 x 1.1574074e-6 + 1.1574074e-5 on the line,
    // the last two off it.
    const float lineRate = 20.0f * 2.3148148e-5f + 20.0f * 1.1574074e-6f + 1.1574074e-5f;
    const float offRate = 20.0f * 1.1574074e-6f + 1.1574074e-5f;
    EXPECT_NEAR(lineRate, 0.000498f, 1e-6f);
    EXPECT_NEAR(offRate, 0.0000347f, 1e-7f);
    for (const StepCase& c : {
             StepCase{"rain lifts both", 0.85f, 0.2f, 0.2f, 20.0f, 20, 1.0f, 0.5f, 0.5f, false},
             StepCase{"dry stays dry", 0.2f, 0.0f, 0.0f, 20.0f, 20, 1.0f, 0.0f, 0.0f, false},
             StepCase{"cars dry the line", 0.2f, 0.5f, 0.5f, 20.0f, 20, 1.0f, 0.5f - lineRate, 0.5f - offRate, true},
             StepCase{"cold track dries by the sun", 0.2f, 0.5f, 0.5f, -5.0f, 0, 10.0f, 0.5f - 10.0f * 1.1574074e-5f,
                      0.5f - 10.0f * 1.1574074e-5f, false},
             StepCase{"not below the rain", 0.85f, 0.5005f, 0.6f, 20.0f, 20, 100.0f, 0.5f, 0.6f - 100.0f * offRate,
                      true},
         })
    {
        Weather weather;
        weather.mNodes.push_back({0.0f, 20.0f, c.conditions});
        weather.mConditions.onPathWetness = c.on;
        weather.mConditions.offPathWetness = c.off;
        weather.mConditions.trackTemp = c.trackTemp;
        weather.Advance(c.dt, 0.0f, c.cars);
        EXPECT_NEAR(weather.GetOnPathWetness(), c.wantOn, 2e-6f) << c.name;
        EXPECT_NEAR(weather.GetOffPathWetness(), c.wantOff, 2e-6f) << c.name;
        EXPECT_EQ(weather.mLineDrying > 0.0f, c.lineDries) << c.name;
        EXPECT_FLOAT_EQ(weather.GetWetnessByDistance(5.0f), weather.GetOffPathWetness()) << c.name;
    }
}

TEST(WeatherModelTest, TrackTemperatureEasesAndLongStepsJumpToTheTarget)
{
    // Dry, conditions 0.2, 20 degrees air, 20 cars: 2 + 0.8 x 7 + 2 + 20.
    const float target = 29.6f;
    Weather weather;
    weather.mNodes.push_back({0.0f, 20.0f, 0.2f});
    weather.mConditions.trackTemp = 20.0f;
    weather.Advance(10.0f, 0.0f, 20);
    EXPECT_NEAR(weather.mConditions.trackTemp, 20.0f + 10.0f * (target - 20.0f) * 0.002f, 1e-4f);
    for (const float dt : {500.0f, 5000.0f})
    {
        weather.mConditions.trackTemp = -10.0f;
        weather.Advance(dt, 0.0f, 20);
        EXPECT_NEAR(weather.mConditions.trackTemp, target, 1e-4f) << dt;
    }
}

TEST(WeatherModelTest, StepFollowsTheForecastAndTakesNodesAtOneTimeAsAStep)
{
    Weather weather;
    weather.mNodes = {{0.0f, 10.0f, 0.2f}};
    for (const float t : {0.0f, 3600.0f, 1e6f})
    {
        weather.Advance(1.0f, t, 0);
        EXPECT_EQ(weather.mConditions.ambientTemp, 10.0f) << "a single node holds at " << t;
        EXPECT_EQ(weather.mConditions.cloud, 0.0f);
    }

    weather.mNodes = {{0.0f, 10.0f, 0.6f}, {100.0f, 20.0f, 1.0f}, {200.0f, 30.0f, 0.2f}};
    weather.mCurrentNode = 0;
    weather.Advance(1.0f, 25.0f, 0);
    EXPECT_NEAR(weather.mConditions.ambientTemp, 12.5f, 1e-5f);
    EXPECT_NEAR(weather.mConditions.cloud, 1.0f, 1e-5f);
    weather.Advance(1.0f, 150.0f, 0);
    EXPECT_EQ(weather.mCurrentNode, 1u);
    EXPECT_NEAR(weather.mConditions.ambientTemp, 25.0f, 1e-5f);

    // A restored or hand-edited forecast whose next node shares the current one's time, with
    // the clock still before both: no division by zero, the later node's values.
    weather.mNodes = {{100.0f, 10.0f, 0.2f}, {100.0f, 30.0f, 1.0f}};
    weather.mCurrentNode = 0;
    weather.Advance(1.0f, 50.0f, 0);
    EXPECT_EQ(weather.mConditions.ambientTemp, 30.0f);
    EXPECT_EQ(weather.mConditions.rain, 1.0f);
    EXPECT_TRUE(std::isfinite(weather.mConditions.trackTemp));
}

TEST(WeatherModelTest, WetnessByDistanceTakesEitherSideAndStaysInTheTable)
{
    Weather weather;
    weather.SetCurrentConditions({0.0f, 0.0f, 0.2f, 1.0f, 20.0f, 20.0f});
    struct Case
    {
        float x, wetness;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{0.75f, 0.2f}, Case{-0.75f, 0.2f}, Case{5.0f, 1.0f}, Case{-5.0f, 1.0f},
                          Case{0.125f, 0.2f + 0.8f * 0.04f}, Case{3.7499f, 1.0f}, Case{nan, 0.2f + 0.8f * 0.05f},
                          Case{inf, 1.0f}, Case{-inf, 1.0f}, Case{1e30f, 1.0f}})
        EXPECT_NEAR(weather.GetWetnessByDistance(c.x), c.wetness, 1e-4f) << c.x;
}

TEST(WeatherModelTest, IconsReadTheForecastNowAndAhead)
{
    gSimClock.mTime = 0.0;
    struct Case
    {
        float conditions;
        int32_t icon;
    };
    for (const Case& c : {Case{0.6164f, 1}, Case{0.6165f, 2}, Case{0.9099f, 2}, Case{0.91f, 3}})
    {
        Weather weather;
        weather.mNodes = {{0.0f, 20.0f, c.conditions}};
        EXPECT_EQ(weather.GetCurrentIcon(), c.icon) << c.conditions;
    }

    // Without a forecast (a client) the icon comes from the conditions received.
    Weather client;
    EXPECT_EQ(client.GetCurrentIcon(), 1);
    client.SetCurrentConditions({1.0f, 0.5f, 0.5f, 0.5f, 20.0f, 20.0f});
    EXPECT_EQ(client.GetCurrentIcon(), 2);
    EXPECT_EQ(client.GetProjectedIcon(), 2);
    client.mConditions.rain = 0.6f;
    EXPECT_EQ(client.GetCurrentIcon(), 3);

    // Between nodes the current icon is interpolated at the clock.
    Weather weather;
    weather.mNodes = {{0.0f, 20.0f, 0.5f}, {100.0f, 20.0f, 1.0f}};
    gSimClock.mTime = 50.0;
    EXPECT_EQ(weather.GetCurrentIcon(), 2);
    gSimClock.mTime = 100.0;
    EXPECT_EQ(weather.GetCurrentIcon(), 3);

    // Ahead: the middle of the lowest and highest value up to the first node past the horizon,
    // 5400 s in a race and 3000 s otherwise, plus the bias.
    gSimClock.mTime = 0.0;
    weather.mNodes = {{0.0f, 20.0f, 0.5f}, {3500.0f, 20.0f, 0.5f}, {5000.0f, 20.0f, 0.5f}, {5500.0f, 20.0f, 1.0f}};
    struct Ahead
    {
        int32_t session;
        float bias;
        int32_t icon;
    };
    for (const Ahead& a : {Ahead{GSESS_PRACTICE1, 0.0f, 1}, Ahead{GSESS_RACE1, 0.0f, 2}, Ahead{GSESS_RACE2, 0.05f, 2},
                           Ahead{GSESS_PRACTICE1, 0.12f, 2}, Ahead{GSESS_PRACTICE1, -0.6f, 1},
                           Ahead{GSESS_RACE1, 0.3f, 3}})
    {
        gGameState.mSession = a.session;
        weather.mForecastBias = a.bias;
        EXPECT_EQ(weather.GetProjectedIcon(), a.icon) << a.session << " " << a.bias;
    }
}

} // namespace
