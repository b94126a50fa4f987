// The weather's lighting of a scene built here: the sun's circle, the sky layers by the sun's
// height, the light's colour and direction, the shadows' lowest angle, the fog and the keys of
// the track's race entry.
#include "app/effects/Weather.h"
#include "app/effects/WeatherLighting.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace qorv;

// Builds a small scene with sky domes, sun, moon and one directional light, lets the weather light
// it at chosen times of day, and reads the results back from the scene, the light and the
// materials. InitLighting comes first and takes in the track's keys, so keys are put before it;
// UpdateLighting then works from the time, the rain, the flash and the player's settings. Helpers
// turn times into sun elevations and back, so that tests can ask for a sun at a given height. This
// constant is the radians in one degree.
constexpr float kDegrees = 0.017453292f;
// Each name serves for a scene instance and for a material, and the tests look up both by it.
const char* const kDomes[] = {"SUNRISE", "DAY", "SUNSET", "NIGHT", "SUNRISER", "DAYR", "SUNSETR", "NIGHTR"};

// Holds the scene's sun, moon and light for the tests. The Weather is a fresh member for each
// test, so InitLighting is left to the test, after any changes it makes to the scene or the keys.
class WeatherLightingTest : public test::TrackSceneOnDevice
{
protected:
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        for (const char* name : kDomes)
        {
            Create(name);
            gMaterialLibrary.GetMaterial(name);
        }
        mSun = Create("SUN");
        mMoon = Create("MOON");
        Create("SKYBOXI");
        ASSERT_EQ(mScene->CreateLight(&mLight, "SUNLIGHT", ZELK_LIGHT_DIRECTIONAL, 0), 0);
        // AddScene is handed a writable buffer, which a string literal could not provide. The name
        // without its ending is also the name of the race entry that Put fills.
        std::string track = "Eastmoor.trk";
        gSceneList.AddScene(track.data());
        gSceneList.SetCurrent(0);
    }

    // A key of the track's race entry.
    static void Put(const char* key, const char* value)
    {
        // Missing parents are created on first use and found again later, so several keys of one
        // test land in the same entry.
        DataNode* races = gGameDatabase.Find("SeasonRaces");
        if (races == nullptr)
            races = gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
        DataNode* track = races->FindChild("Eastmoor");
        if (track == nullptr)
            track = gGameDatabase.AddNode("Eastmoor", nullptr, nullptr, races);
        gGameDatabase.AddNode(key, value, nullptr, track);
    }

    // The sun's elevation in degrees at a time of day.
    float Elevation(float timeOfDay) const
    {
        // The factor is two pi over the 86400 seconds of a day, so noon becomes half a turn. Once
        // the vector has length 1, its y is the sine of the elevation.
        Vector3 s = mWeather.mSunPath.At(timeOfDay * 7.2722054e-5f);
        s.Normalize();
        return std::asin(s.y) / kDegrees;
    }
    // The morning or afternoon time at which the sun stands at degrees.
    float TimeAtElevation(float degrees, bool afternoon) const
    {
        // Bisection needs a height that runs one way, so the day is split at noon: the sun climbs
        // in the first half and sinks in the second.
        float low = afternoon ? 43200.0f : 0.0f;
        float high = afternoon ? 86400.0f : 43200.0f;
        for (int32_t i = 0; i < 60; ++i)
        {
            const float mid = 0.5f * (low + high);
            // In the morning a sun that is too low means a later time, so low moves up. In the
            // afternoon the same finding means an earlier time, and the comparison with the flag
            // turns the choice round.
            if ((Elevation(mid) < degrees) != afternoon)
                low = mid;
            else
                high = mid;
        }
        return 0.5f * (low + high);
    }
    bool Rendered(const char* name) const
    {
        // The instance has to exist in the scene, as the result is used without a check.
        const zelkInstance* instance = mScene->FindInstance(name, nullptr);
        return instance->IsVisible() && instance->IsRendered();
    }
    static float Opacity(const char* name)
    {
        float alpha = 0.0f;
        gMaterialLibrary.GetMaterial(name)->GetAlpha(ZELK_COLOR_DIFFUSE, &alpha);
        return alpha;
    }
    // The light stores its colours from 0 to 1; the expected values are written on the scale of
    // 255.
    Vector3 LightColour() const { return mLight->GetColorSet(ZELK_COLOR_DIFFUSE) * 255.0f; }

    Weather mWeather;
    zelkInstance* mSun = nullptr;
    zelkInstance* mMoon = nullptr;
    zelkLight* mLight = nullptr;
};

TEST_F(WeatherLightingTest, NoonShowsTheDayAndMidnightOnlyTheNightWithTheMoon)
{
    mWeather.InitLighting();
    EXPECT_NEAR(Elevation(43200.0f), 67.0f, 0.5f);
    mWeather.UpdateLighting(43200.0f, 0.016f, nullptr);
    EXPECT_TRUE(Rendered("DAY"));
    EXPECT_TRUE(Rendered("DAYR"));
    for (const char* hidden : {"SUNRISE", "SUNSET", "NIGHT", "NIGHTR"})
        EXPECT_FALSE(mScene->FindInstance(hidden, nullptr)->IsVisible()) << hidden;
    EXPECT_TRUE(Rendered("SUN"));
    EXPECT_FALSE(Rendered("MOON"));
    EXPECT_FLOAT_EQ(Opacity("DAY"), 1.0f);
    const Vector3 colour = LightColour();
    EXPECT_NEAR(colour.x, 245.0f, 0.01f);
    EXPECT_NEAR(colour.z, 255.0f, 0.01f);
    const Vector3 dayLight{245.0f, 250.0f, 255.0f};
    // The level is the length of the colour vector, not its brightest channel, so it can exceed 1:
    // here 433.1 / 255 is about 1.70.
    EXPECT_NEAR(mWeather.mLightLevel, dayLight.Length() / 255.0f, 1e-4f);
    Vector3 light;
    mLight->GetDirection(&light.x, &light.y, &light.z);
    // The light points from the sun down to the ground, so its y is negated to get the sun's
    // elevation.
    EXPECT_NEAR(std::asin(-light.y) / kDegrees, 67.0f, 0.5f);

    EXPECT_LT(Elevation(0.0f), -60.0f);
    mWeather.UpdateLighting(0.0f, 0.016f, nullptr);
    EXPECT_TRUE(Rendered("NIGHT"));
    for (const char* hidden : {"SUNRISE", "DAY", "SUNSET"})
        EXPECT_FALSE(mScene->FindInstance(hidden, nullptr)->IsVisible()) << hidden;
    EXPECT_TRUE(Rendered("MOON"));
    EXPECT_FALSE(Rendered("SUN"));
    EXPECT_NEAR(LightColour().x, 19.0f, 0.01f);
}

TEST_F(WeatherLightingTest, ATrackWithoutSkyDomesKeepsTheLightAndFogOfItsSceneFile)
{
    // Without the domes the lighting has to leave the scene's own values alone, so the values set
    // below differ from the ones the other tests expect.
    for (const char* name : kDomes)
        ZelkDestroyInstance(mScene->FindInstance(name, nullptr));
    mScene->SetFogStart(400.0f);
    mScene->SetFogEnd(3000.0f);
    mScene->SetAmbientColor(96, 100, 110);
    mLight->SetColor(ZELK_COLOR_DIFFUSE, 255, 246, 230);
    mWeather.InitLighting();
    mWeather.UpdateLighting(43200.0f, 0.016f, nullptr);
    EXPECT_EQ(mScene->GetFogStart(), 400.0f);
    EXPECT_EQ(mScene->GetFogEnd(), 3000.0f);
    EXPECT_NEAR(mScene->GetAmbient().x * 255.0f, 96.0f, 0.5f);
    EXPECT_NEAR(LightColour().y, 246.0f, 0.5f);
}

TEST_F(WeatherLightingTest, SunsetAndDayCrossFadeToAWhole)
{
    mWeather.InitLighting();
    // Between b2 (11.5 degrees) and b3 (25.5) in the afternoon.
    mWeather.UpdateLighting(TimeAtElevation(18.0f, true), 0.016f, nullptr);
    EXPECT_TRUE(Rendered("SUNSET"));
    EXPECT_TRUE(Rendered("DAY"));
    EXPECT_FALSE(mScene->FindInstance("SUNRISE", nullptr)->IsVisible());
    // The two layers share one whole. The slack of 1.5 / 255 leaves room for each opacity being
    // rounded to a byte.
    EXPECT_NEAR(Opacity("SUNSET") + Opacity("DAY"), 1.0f, 1.5f / 255.0f);
    EXPECT_GT(Opacity("SUNSET"), 0.2f);
    // This bit is set while a layer is partly transparent and is gone again once the layer stands
    // alone at full opacity.
    EXPECT_NE(gMaterialLibrary.GetMaterial("DAY")->GetLevelShader(0) & 0x800, 0);
    // Between b1 and b2 the sunset alone, fully.
    mWeather.UpdateLighting(TimeAtElevation(5.0f, true), 0.016f, nullptr);
    EXPECT_FALSE(mScene->FindInstance("DAY", nullptr)->IsVisible());
    EXPECT_FLOAT_EQ(Opacity("SUNSET"), 1.0f);
    EXPECT_EQ(gMaterialLibrary.GetMaterial("SUNSET")->GetLevelShader(0) & 0x800, 0);
}

TEST_F(WeatherLightingTest, HeavyRainTakesTheRainColoursAndShortensTheFog)
{
    mWeather.InitLighting();
    mWeather.mConditions.rain = 1.0f;
    mWeather.UpdateLighting(43200.0f, 0.016f, nullptr);
    EXPECT_NEAR(LightColour().x, 45.0f, 0.01f);
    float r = 0.0f, g = 0.0f, b = 0.0f;
    mScene->GetAmbientColor(&r, &g, &b);
    EXPECT_NEAR(r * 255.0f, 105.0f, 0.01f);
    EXPECT_EQ(mScene->GetFogEnd(), 2400.0f);

    // Night, heavy rain, the near draw distance: 850 m less 250.
    gPlrFile.GRAPHIC_track_draw_distance.Set(0);
    mWeather.UpdateLighting(0.0f, 0.016f, nullptr);
    EXPECT_EQ(mScene->GetFogEnd(), 600.0f);
    // The setting and the rain are picked up by the next update, without another InitLighting.
    gPlrFile.GRAPHIC_track_draw_distance.Set(3);
    mWeather.mConditions.rain = 0.0f;
    mWeather.UpdateLighting(0.0f, 0.016f, nullptr);
    EXPECT_EQ(mScene->GetFogEnd(), 2250.0f);
    EXPECT_EQ(mScene->GetFogStart(), 220.0f);
}

TEST_F(WeatherLightingTest, LowSunCastsShadowsFromTheMinimumAngleAtItsAzimuth)
{
    mWeather.InitLighting();
    mWeather.UpdateLighting(TimeAtElevation(3.0f, false), 0.016f, nullptr);
    Vector3 light;
    mLight->GetDirection(&light.x, &light.y, &light.z);
    EXPECT_NEAR(std::asin(-light.y) / kDegrees, 3.0f, 0.01f);
    const Vector3 shadow = mScene->GetShadowDirection();
    EXPECT_NEAR(shadow.Length(), 1.0f, 1e-4f);
    // The light itself stays at 3 degrees. Just the shadow direction is lifted to 10, keeping its
    // length of 1 and its compass direction, so shadows do not stretch without limit.
    EXPECT_NEAR(std::asin(-shadow.y) / kDegrees, 10.0f, 0.01f);
    EXPECT_NEAR(std::atan2(shadow.x, shadow.z), std::atan2(light.x, light.z), 1e-4f);
}

TEST_F(WeatherLightingTest, LightChangesReachTheShadowsEvery151stFrame)
{
    mWeather.InitLighting();
    int32_t refreshed = 0;
    // Frames 0, 151 and 302 fall within 303 frames, which gives the three refreshes. The time
    // moves on by a second each frame, so the sun's direction keeps changing in between.
    for (int32_t frame = 0; frame < 303; ++frame)
    {
        mWeather.UpdateLighting(43200.0f + static_cast<float>(frame), 0.016f, nullptr);
        if ((mLight->GetFlags() & ZELK_LIGHT_DIRECTION_SET) != 0)
        {
            EXPECT_EQ(frame % 151, 0) << frame;
            ++refreshed;
        }
    }
    EXPECT_EQ(refreshed, 3);
}

TEST_F(WeatherLightingTest, FlashBrightensTheLightOnceWithinItsRange)
{
    mWeather.InitLighting();
    mWeather.mFlash = 1.0f;
    mWeather.UpdateLighting(0.0f, 0.016f, nullptr);
    // At night the flash adds 18 to the 19 of the moonlit scene. One update uses it up, so it must
    // be set again for each case.
    EXPECT_NEAR(LightColour().x, 19.0f + 18.0f, 0.01f);
    EXPECT_EQ(mWeather.mFlash, 0.0f);
    mWeather.mFlash = 1.0f;
    mWeather.UpdateLighting(43200.0f, 0.016f, nullptr);
    // By day the light already stands at 245, so the flash is cut off at 255.
    EXPECT_NEAR(LightColour().x, 255.0f, 0.01f);
    gPlrFile.GRAPHIC_special_fx.Set(1);
    mWeather.mFlash = 1.0f;
    mWeather.UpdateLighting(43200.0f, 0.016f, nullptr);
    // With this setting the flash is not shown, yet it is still cleared and cannot appear later.
    EXPECT_NEAR(LightColour().x, 245.0f, 0.01f);
    EXPECT_EQ(mWeather.mFlash, 0.0f);
}

TEST_F(WeatherLightingTest, TrackKeysOverrideTheDefaults)
{
    // The day is added to the days before its month less a quarter: 25 + 333.75 is 358.75, and
    // over 365.25 that gives 0.982. Short and full month names work in either case. An unknown
    // month gives 0.22, and so does an overlong text.
    EXPECT_NEAR(WeatherLighting::DateFraction("dec 25"), (25.0f + 333.75f) / 365.25f, 1e-5f);
    EXPECT_NEAR(WeatherLighting::DateFraction("dec 25"), 0.982f, 0.001f);
    EXPECT_EQ(WeatherLighting::DateFraction("Foo 3"), 0.22f);
    EXPECT_NEAR(WeatherLighting::DateFraction("JULY 1"), 181.75f / 365.25f, 1e-5f);
    EXPECT_EQ(WeatherLighting::DateFraction(std::string(500, 'x').c_str()), 0.22f);

    Put("RaceDate", "Dec 25");
    Put("Latitude", "50");
    Put("DayDirectionalColour", "( 100 , 110 , 120 )");
    Put("RainLightScale", "0");
    Put("NightFogOut", "1000");
    mWeather.InitLighting();
    EXPECT_NEAR(mWeather.mSunPath.mDate, 0.982f, 0.001f);
    EXPECT_EQ(mWeather.mSunPath.mLatitude, 50.0f);
    // A scale of 0 in the key does not come through as zero; the result is 1 / 0.6, about 1.67.
    EXPECT_NEAR(mWeather.mLighting.mRainLightScale, 1.0f / 0.6f, 1e-5f);
    // Near midwinter at 50 degrees north the noon sun stands low.
    EXPECT_NEAR(Elevation(43200.0f), 90.0f - 50.0f - 23.4f, 0.5f);
    mWeather.UpdateLighting(43200.0f, 0.016f, nullptr);
    EXPECT_TRUE(Rendered("DAY"));
    // The noon sun at 16.6 degrees stands between the blend angles 11.5 and 25.5, nearer the lower
    // one, so the day layer is less than half opaque even at noon.
    EXPECT_LT(Opacity("DAY"), 0.5f);
    mWeather.UpdateLighting(0.0f, 0.016f, nullptr);
    EXPECT_EQ(mScene->GetFogEnd(), 1000.0f);
}

TEST_F(WeatherLightingTest, SkyBlendAnglesOutOfOrderKeepTheDefaults)
{
    WeatherLighting defaults;
    // The third angle, 2, lies below the second, 5, so the four do not rise in order.
    Put("SkyBlendSunAngles", "( -10 , 5 , 2 , 30 )");
    // The probe has to exist before InitLighting, which shows the box.
    test::BoxProbe probe;
    mWeather.InitLighting();
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("Could not read all four SkyBlendRange parameters"), std::string::npos);
    // All four sines must equal those of an untouched WeatherLighting, so the angles that were in
    // order are not taken over either.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(mWeather.mLighting.mBlendSines[i], defaults.mBlendSines[i]) << i;
}

} // namespace
