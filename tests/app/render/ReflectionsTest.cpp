// The wet track's reflections: none in sunny weather outside the driving school, the strength
// and opacity by the wetness, the reflected track's categories, the mirror height over a gap in
// the road, and a car's mirror plane through its wheels.
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/Reflections.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace qorv;

TEST(ReflectionsTest, StrengthAndOpacityFollowTheWetness)
{
    struct Case
    {
        float drying, strength;
    };
    for (const Case& c : {Case{0.0f, 0.45f}, Case{1.0f, 0.0f}, Case{0.5f, 0.225f}, Case{-1.0f, 0.45f}, Case{2.0f, 0.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
        EXPECT_NEAR(Reflections::StrengthFor(c.drying), c.strength, 1e-6f) << c.drying;
    EXPECT_EQ(Reflections::WetAlphaFor(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(static_cast<int32_t>(Reflections::WetAlphaFor(0.5f, 1.0f) * 255.0f), 63);

    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(3);
    gWeather.mLineDrying = 0.25f;
    gWeather.SetCurrentConditions({1.0f, 0.5f, 0.5f, 0.5f, 20.0f, 20.0f});
    gPlrFile.GRAPHIC_reflect_alpha_scale.Set(1.0f);
    Reflections reflections;
    reflections.Update();
    EXPECT_NEAR(reflections.mStrength, 0.3375f, 1e-6f);
    EXPECT_NEAR(reflections.mWetAlpha, 0.25f, 1e-6f);
    EXPECT_EQ(reflections.mMirrorMatrix[5], -1.0f);
    EXPECT_EQ(reflections.mTrackTexMatrix[12], 0.5f);
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
}

TEST(ReflectionsTest, CategoriesOfTheReflectedTrackByReflectionEffects)
{
    struct Case
    {
        int32_t effects;
        uint32_t categories;
    };
    for (const Case& c : {Case{0, 0xFF10u}, Case{1, 0xFF0Cu}, Case{2, 0xFF0Eu}, Case{3, 0xFF0Fu}, Case{4, 0xFF13u},
                          Case{-1, 0xFF13u}})
        EXPECT_EQ(Reflections::TrackCategories(c.effects, 0xFF13u), c.categories) << c.effects;
}

TEST(ReflectionsTest, MirrorHeightIsKeptOverAGapInTheRoad)
{
    Reflections reflections;
    EXPECT_EQ(reflections.NextMirrorHeight(3.5f), 3.5f);
    EXPECT_EQ(reflections.NextMirrorHeight(Reflections::kNoRoad), 3.5f);
    EXPECT_EQ(reflections.NextMirrorHeight(-2.0f), -2.0f);
}

TEST(ReflectionsTest, CarMirrorPlaneRunsThroughThreeWheels)
{
    Vector3 normal;
    float d = 0.0f;
    // A road sloping up along z, one metre up: the plane's points satisfy n . p + d = 0.
    const Vector3 p0{-0.8f, 1.0f, 1.3f};
    const Vector3 p1{0.8f, 1.0f, 1.3f};
    const Vector3 p2{-0.8f, 1.26f, -1.3f};
    ASSERT_TRUE(Reflections::PlaneThrough(p0, p1, p2, normal, d));
    EXPECT_NEAR(std::sqrt(normal.LengthSquared()), 1.0f, 1e-6f);
    for (const Vector3& p : {p0, p1, p2})
        EXPECT_NEAR(normal.x * p.x + normal.y * p.y + normal.z * p.z + d, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(normal.y), 0.995f, 0.001f);
    EXPECT_FALSE(Reflections::PlaneThrough(p0, p1, Vector3{2.4f, 1.0f, 1.3f}, normal, d));
}

class ReflectionsSceneTest : public test::TrackSceneOnDevice
{
};

TEST_F(ReflectionsSceneTest, SunnyWeatherHidesTheReflectiveSurfacesOutsideTheDrivingSchool)
{
    zelkInstance* first = Create("RREFLECT00");
    zelkInstance* last = Create("RREFLECT98");
    struct Case
    {
        int32_t weather, mode;
        bool off, hidden;
    };
    for (const Case& c : {Case{1, 3, true, true}, Case{1, SETTING_DRIVINGSCHOOL, false, true}, Case{2, 3, false, false}})
    {
        first->SetFlagBits(ZELK_INSTANCE_HIDDEN, false);
        last->SetFlagBits(ZELK_INSTANCE_HIDDEN, false);
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(c.weather);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        EXPECT_EQ(Reflections::AreOff(), c.off) << c.weather << " " << c.mode;
        Reflections reflections;
        reflections.Restart();
        EXPECT_EQ(!first->IsVisible(), c.hidden) << c.weather << " " << c.mode;
        EXPECT_EQ(!last->IsVisible(), c.hidden) << c.weather << " " << c.mode;
        // Nothing changes in a frame without reflections.
        reflections.mStrength = -1.0f;
        reflections.Update();
        EXPECT_EQ(reflections.mStrength == -1.0f, c.off);
    }
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
}

} // namespace
