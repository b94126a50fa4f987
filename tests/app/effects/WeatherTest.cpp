// The weather's wetness across the track and spray share, and its conditions as a weather
// event carries them.
#include "app/effects/Weather.h"

#include "app/core/GameState.h"
#include "app/replay/ReplayMan.h"

#include <gtest/gtest.h>

namespace
{

using namespace qorv;

// Checks how Weather spreads wetness from the driven line outwards, how it packs its conditions
// into bytes and back, and when it accepts such bytes from an event. Wet supplies conditions with
// the two wetness values set, which go in through SetCurrentConditions or, packed, through
// ApplyConditionsEvent. The last test also depends on the global game and replay modes and puts
// them back afterwards.
WeatherConditions Wet(float on, float off)
{
    WeatherConditions conditions;
    conditions.onPathWetness = on;
    conditions.offPathWetness = off;
    return conditions;
}

TEST(WeatherTest, WetnessIsLeastWhereTheWheelsRunAndFullFarFromTheLine)
{
    Weather weather;
    weather.SetCurrentConditions(Wet(0.2f, 1.0f));
    EXPECT_FLOAT_EQ(weather.GetWetnessByDistance(0.75f), 0.2f);
    EXPECT_FLOAT_EQ(weather.GetWetnessByDistance(3.75f), 1.0f);
    EXPECT_FLOAT_EQ(weather.GetWetnessByDistance(5.0f), 1.0f);
    // Halfway between the first two entries (0.05 and 0.03 of the way to off the line).
    EXPECT_NEAR(weather.GetWetnessByDistance(0.125f), 0.2f + 0.8f * 0.04f, 1e-6f);
    // 2.25 is midway between 0.75 and 3.75, where the two values hold in full, so the result is
    // 0.2 + 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(weather.GetWetnessByDistance(2.25f), 0.2f + 0.8f * 0.5f, 1e-6f);

    struct Case
    {
        float d;
        float factor;
    };
    // Each step belongs to the upper band: 2.49 still gives 0.6, 2.5 already 0.8.
    for (const Case& c :
         {Case{0.0f, 0.6f}, Case{2.49f, 0.6f}, Case{2.5f, 0.8f}, Case{4.99f, 0.8f}, Case{5.0f, 1.0f}})
        EXPECT_EQ(Weather::GetSprayFactor(c.d), c.factor) << c.d;
}

TEST(WeatherTest, ConditionsTravelInTwelveBytes)
{
    WeatherConditions conditions = Wet(0.25f, 1.0f);
    conditions.cloud = 1.0f;
    conditions.rain = 0.5f;
    conditions.ambientTemp = 20.5f;
    conditions.trackTemp = -3.25f;
    uint8_t bytes[Weather::kConditionsSize];
    Weather::PackConditions(conditions, bytes);
    const uint8_t golden[Weather::kConditionsSize] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x3F,
                                                      0xFF, 0xFF, 0x40, 0x0A, 0x60, 0xFE};
    for (int32_t i = 0; i < Weather::kConditionsSize; ++i)
        EXPECT_EQ(bytes[i], golden[i]) << i;
    const WeatherConditions back = Weather::UnpackConditions(bytes);
    // Six floats squeezed into 12 bytes lose precision, so these shares are compared with a
    // tolerance.
    EXPECT_NEAR(back.rain, 0.5f, 1e-4f);
    EXPECT_NEAR(back.onPathWetness, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(back.offPathWetness, 1.0f);
    EXPECT_FLOAT_EQ(back.ambientTemp, 20.5f);
    EXPECT_FLOAT_EQ(back.trackTemp, -3.25f);
}

TEST(WeatherTest, OnlyClientsAndPlaybackTakeTheConditionsOfAnEvent)
{
    const int32_t mode = gGameState.mMode;
    uint8_t bytes[Weather::kConditionsSize];
    Weather::PackConditions(Wet(0.5f, 0.5f), bytes);
    struct Case
    {
        int32_t mode;
        int32_t replay;
        bool applied;
    };
    for (const Case& c :
         {Case{0, 0, true}, Case{GMODE_SERVER, 0, false}, Case{GMODE_SERVER, kReplayPlayback, true}})
    {
        // A new object for each row, so wetness applied in one cannot show in the row that must
        // refuse it.
        Weather weather;
        gGameState.mMode = c.mode;
        gReplayMan.SetMode(c.replay);
        weather.ApplyConditionsEvent(bytes);
        EXPECT_EQ(weather.GetOnPathWetness() > 0.0f, c.applied) << c.mode << " " << c.replay;
        EXPECT_EQ(weather.mTrackWasWet, c.applied ? 1 : 0);
        // 4.0 lies beyond 3.75, so the off-path wetness is read unmixed.
        EXPECT_NEAR(weather.GetWetnessByDistance(4.0f), c.applied ? 0.5f : 0.0f, 1e-4f);
    }
    gGameState.mMode = mode;
    gReplayMan.SetMode(0);
}

} // namespace
