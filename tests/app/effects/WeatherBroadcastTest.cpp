// The weather's life cycle on the race-control machine and on a client: the forecast a restart
// sets, the per-second step with its conditions events, and the cloud as a client draws it.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/EventQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{

using namespace qorv;

// The conditions events queued since the queue was last emptied.
std::vector<Event> WeatherEvents()
{
    std::vector<Event> events;
    Event event;
    // Draining also drops the events of other kinds, so a later call sees just what was queued
    // after this one.
    while (gMainQueue.NextEvent(event) != 0)
        if (event.GetClass() == ECLASS_EFFECT && event.GetType() == ETYPE_WEATHER)
            events.push_back(event);
    return events;
}

// Frames of step seconds from the clock's time on.
void RunFrames(Weather& weather, int32_t frames, double step)
{
    for (int32_t i = 0; i < frames; ++i)
    {
        // The step is set before the update and the clock moves after it, so the first frame runs
        // at the clock's present time. The test of the quiet period relies on this when it expects
        // its first event at 0.
        gSimClock.mFrameStep = step;
        weather.Update();
        gSimClock.mTime += step;
    }
}

TEST(WeatherBroadcastTest, RestartSetsTheFixedForecastOfTheChoice)
{
    struct Case
    {
        int32_t choice, mode;
        float rainAmount, conditions;
    };
    // Modes 3 and 5 fit 0.7 + 0.3 * rain amount: 0.2 gives 0.76 and 1.0 gives 1.0. Mode 9 expects
    // 0.85 with an amount of 0.1, where that sum would give 0.73, so there the amount has no
    // effect.
    for (const Case& c : {Case{2, 4, 0.5f, 0.85f}, Case{2, 9, 0.1f, 0.85f}, Case{2, 3, 0.2f, 0.76f}, Case{2, 5, 1.0f, 1.0f},
                          Case{3, 3, 0.5f, 0.97f}, Case{1, 3, 0.5f, 0.2f}, Case{0, 3, 0.5f, 0.2f}})
    {
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(c.choice);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.RACECOND_rain_amount.Set(c.rainAmount);
        Weather weather;
        weather.Restart(0);
        ASSERT_EQ(weather.mNodes.size(), 1u) << c.choice;
        EXPECT_NEAR(weather.mNodes[0].conditions, c.conditions, 1e-5f) << c.choice << " " << c.mode;
        const WeatherConditions& now = weather.mConditions;
        // A fresh start has the road exactly as wet as the rain, on the line and off it.
        EXPECT_EQ(now.onPathWetness, now.rain);
        EXPECT_EQ(now.offPathWetness, now.rain);
        EXPECT_EQ(now.ambientTemp, 20.0f);
        EXPECT_EQ(now.trackTemp, 20.0f);
        EXPECT_EQ(weather.mTrackWasWet, now.rain > 0.0f ? 1 : 0);
        EXPECT_EQ(weather.mSkyEventPending, 1);
        EXPECT_LE(weather.mForecastBias, 0.05f);
        EXPECT_GE(weather.mForecastBias, -0.05f);
    }
}

TEST(WeatherBroadcastTest, RestartKeepsTheForecastWhenAskedAndClientsTakeNone)
{
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(3);
    std::snprintf(gSteward.mDayName, sizeof(gSteward.mDayName), "%s", "Friday");
    Weather weather;
    weather.Restart(0);
    EXPECT_STREQ(weather.mDayName, "Friday");
    weather.mNodes.push_back({600.0f, 25.0f, 0.2f});
    weather.mConditions.onPathWetness = 0.9f;
    weather.mConditions.offPathWetness = 0.95f;
    weather.mLineDrying = 0.5f;
    // With 1 the restart keeps the nodes and the wetness but still clears the drying of the line.
    weather.Restart(1);
    EXPECT_EQ(weather.mNodes.size(), 2u);
    EXPECT_EQ(weather.mConditions.onPathWetness, 0.9f);
    EXPECT_EQ(weather.mLineDrying, 0.0f);

    gGameState.mMode = 2;
    weather.mTrackWasWet = 1;
    weather.Restart(0);
    // In mode 2, the client's, even a restart that asks for a new forecast leaves none, and the
    // wet mark set just above is cleared.
    EXPECT_FALSE(weather.HasForecast());
    EXPECT_EQ(weather.mTrackWasWet, 0);
}

TEST(WeatherBroadcastTest, RaceControlSendsTheConditionsEveryTwoAndAHalfSecondsAndOnEveryChange)
{
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(1);
    gSimClock.mTime = 0.0;
    Weather weather;
    weather.Restart(0);
    // At its target the track's temperature stays, so the bytes stay the same.
    weather.mConditions.trackTemp = 27.6f;
    gMainQueue.Clear();
    // A hundred frames make ten seconds. The bounds below allow one frame of 0.1 s beyond the 2.5
    // s, so events fall at about 0, 2.6, 5.2 and 7.8 s, which gives the four asked for.
    RunFrames(weather, 100, 0.1);
    const std::vector<Event> quiet = WeatherEvents();
    ASSERT_GE(quiet.size(), 4u);
    EXPECT_EQ(quiet[0].mTime, 0.0f);
    for (size_t i = 0; i < quiet.size(); ++i)
    {
        EXPECT_EQ(quiet[i].GetSize(), Weather::kConditionsSize);
        EXPECT_EQ(quiet[i].GetOwner(), kNoEventOwner);
        if (i > 0)
        {
            EXPECT_GT(quiet[i].mTime - quiet[i - 1].mTime, 2.5f);
            EXPECT_LT(quiet[i].mTime - quiet[i - 1].mTime, 2.65f);
        }
    }

    // Rain from now on: the next step changes the bytes and sends them at once.
    gMainQueue.Clear();
    const float before = static_cast<float>(gSimClock.mTime);
    weather.mNodes[0].conditions = 0.85f;
    // Eleven frames are 1.1 s, just enough to be sure of one per-second step, and too short for
    // the 2.5 s repeat to account for the event by itself.
    RunFrames(weather, 11, 0.1);
    const std::vector<Event> wet = WeatherEvents();
    ASSERT_FALSE(wet.empty());
    EXPECT_LE(wet[0].mTime - before, 1.05f);
    const WeatherConditions sent = Weather::UnpackConditions(wet[0].mPayload);
    // Conditions of 0.85 mean rain of 0.5, and the wetness on the line is lifted to the rain in
    // the same step. The values have been through the payload bytes, hence the tolerance.
    EXPECT_NEAR(sent.rain, 0.5f, 1e-4f);
    EXPECT_NEAR(sent.onPathWetness, 0.5f, 1e-4f);
    EXPECT_EQ(weather.mTrackWasWet, 1);

    // A client never steps nor sends.
    gGameState.mMode = 2;
    gMainQueue.Clear();
    // On race control this would end the rain. Three seconds cover both the per-second step and
    // the repeat interval, so an unchanged rain and an empty queue show that neither ran.
    weather.mNodes[0].conditions = 0.2f;
    RunFrames(weather, 30, 0.1);
    EXPECT_TRUE(WeatherEvents().empty());
    EXPECT_NEAR(weather.GetRain(), 0.5f, 1e-4f);
    // The queue is global, so it is left empty for whatever runs next.
    gMainQueue.Clear();
}

TEST(WeatherBroadcastTest, ClientJumpsToLargeCloudChangesAndEasesSmallOnes)
{
    gGameState.mMode = 2;
    uint8_t bytes[Weather::kConditionsSize];
    Weather weather;
    Weather::PackConditions({1.0f, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f}, bytes);
    weather.ApplyConditionsEvent(bytes);
    RunFrames(weather, 1, 0.1);
    EXPECT_EQ(weather.mSmoothedCloud, 1.0f);

    Weather::PackConditions({0.6f, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f}, bytes);
    weather.ApplyConditionsEvent(bytes);
    RunFrames(weather, 1, 0.1);
    // The change of 0.4 is spread evenly over two seconds, which is 0.02 for a frame of 0.1 s.
    EXPECT_NEAR(weather.mSmoothedCloud, 1.0f - 0.4f * 0.05f, 1e-4f);
    RunFrames(weather, 17, 0.1);
    // After 18 frames the cloud stands near 1.0 - 18 * 0.02 = 0.64. The target is reached at frame
    // 20, and the 21st must not carry it below 0.6.
    EXPECT_GT(weather.mSmoothedCloud, 0.6f);
    RunFrames(weather, 3, 0.1);
    EXPECT_NEAR(weather.mSmoothedCloud, 0.6f, 1e-4f);
}

TEST(WeatherBroadcastTest, ReceivedConditionsArePutInOrder)
{
    gGameState.mMode = 2;
    uint8_t bytes[Weather::kConditionsSize];
    // Rain is 0.5 but the line has 0.2 and the rest of the road 0.1, which breaks rain <= on the
    // line <= off it. Both are raised to 0.5, so a distance between them reads 0.5 too.
    Weather::PackConditions({1.0f, 0.5f, 0.2f, 0.1f, 20.0f, 20.0f}, bytes);
    Weather weather;
    weather.ApplyConditionsEvent(bytes);
    EXPECT_NEAR(weather.GetOnPathWetness(), 0.5f, 1e-4f);
    EXPECT_NEAR(weather.GetOffPathWetness(), 0.5f, 1e-4f);
    EXPECT_NEAR(weather.GetWetnessByDistance(0.75f), 0.5f, 1e-4f);
}

} // namespace
