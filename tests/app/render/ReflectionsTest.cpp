// The wet track's reflections: none in sunny weather outside the driving school, the strength
// and opacity by the wetness, the reflected track's categories, the mirror height over a gap in
// the road, a car's mirror plane through its wheels, and the two reflection views with their
// textures and callbacks, which missing reflection shaders switch off.
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/Reflections.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkShaderConstants.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

namespace
{

// A rainy session outside the driving school, with or without the reflection shaders.
class ReflectionsRenderTest : public ReflectionsSceneTest
{
protected:
    void SetUp() override
    {
        ReflectionsSceneTest::SetUp();
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(3);
        gPlrFile.GAMEOPT_settings_type.Set(3);
        gPlrFile.GRAPHIC_reflection_effects.Set(0);
        mGroups = gZELK->mRenderVisibilityMask;
    }
    void TearDown() override
    {
        gReflections.DeleteRenderObject();
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
        gZELK->mRenderVisibilityMask = mGroups;
        ReflectionsSceneTest::TearDown();
    }
    void AddReflectionShaders()
    {
        for (const char* name : {"vs20_diffuseT0Reflect", "vs20_diffuseT0T1Reflect"})
        {
            Device().AddVertexShader(new zelkVertexShader(name, "", 2, 0, 0));
            Device().AddPixelShader(new zelkPixelShader(name, "", 2, 0), 1);
        }
        Device().CreateShaderSet("L2DiffuseT0Reflect", 2, "", "vs20_diffuseT0Reflect", "vs20_diffuseT0Reflect", "", true);
        Device().CreateShaderSet("L2DiffuseT0T1Reflect", 2, "", "vs20_diffuseT0T1Reflect", "vs20_diffuseT0T1Reflect", "",
                                 true);
    }
    static void Run(zelkViewCallback callback, void* data) { callback(data); }
    float RoadAlpha() const
    {
        float alpha = 0.0f;
        mRoad.GetAlpha(ZELK_COLOR_DIFFUSE, &alpha);
        return alpha;
    }

    uint32_t mGroups = 0;
    // Outlives the scene whose reflective surface it draws.
    zelkMaterial mRoad{"WETROAD"};
};

TEST_F(ReflectionsRenderTest, MissingReflectionShadersSwitchTheReflectionsOffWithoutAReportEachFrame)
{
    test::BoxProbe boxes;
    gReflections.Init();
    EXPECT_TRUE(gReflections.mSwitchedOff);
    EXPECT_EQ(gReflections.mRenderObject, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        gReflections.Update();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(mScene->FindView("ReflectedTrackView", nullptr), nullptr);
}

TEST_F(ReflectionsRenderTest, TwoViewsRenderIntoTheirTexturesAndTheirCallbacksSetAndRestoreTheRenderGroups)
{
    AddReflectionShaders();
    zelkInstance* surface = Create("RREFLECT00");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddSection(&mRoad);
    surface->AddMesh(std::move(mesh));
    gWeather.SetCurrentConditions({1.0f, 1.0f, 0.5f, 0.5f, 20.0f, 20.0f});
    gPlrFile.GRAPHIC_reflect_alpha_scale.Set(1.0f);
    gReflections.Init();
    // The surfaces start at the wet line's opacity, then follow the wetness off the line.
    EXPECT_FLOAT_EQ(RoadAlpha(), 127.0f / 255.0f);
    gReflections.Update();
    EXPECT_FLOAT_EQ(RoadAlpha(), 63.0f / 255.0f);
    ASSERT_NE(gReflections.mRenderObject, nullptr);
    EXPECT_FALSE(gReflections.mSwitchedOff);
    zelkShader* set = Device().FindShader("L2DiffuseT0Reflect", 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->VertexShader(0, 0)->GetConstantFlags(), uint32_t{ZELK_VSC_USERDEFINED});
    EXPECT_EQ(set->VertexShader(0, 0)->GetCallback(), &Reflections::ApplyConstants);
    EXPECT_NE(surface->GetVisGroups() & kReflectiveSurfaceGroup, 0u);

    struct Case
    {
        const char* view;
        const char* texture;
        int32_t side;
    };
    // Texture names are kept upper-cased.
    for (const Case& c : {Case{"ReflectedTrackView", "REFLECTIONRENDERTOTEXTURETRACK", 128},
                          Case{"ReflectedCarView", "REFLECTIONRENDERTOTEXTURECARS", 512}})
    {
        zelkView* view = mScene->FindView(c.view, nullptr);
        ASSERT_NE(view, nullptr) << c.view;
        auto* target = static_cast<zelkTexture*>(view->GetRenderTarget());
        ASSERT_NE(target, nullptr) << c.view;
        EXPECT_STREQ(target->GetName(), c.texture);
        EXPECT_EQ(target->mWidth, c.side);
        EXPECT_EQ(target->mHeight, c.side);
    }
    // "Reflection Effects" 0: the reflected track shows category 0x10 only; the car view none.
    zelkView* track = mScene->FindView("ReflectedTrackView", nullptr);
    zelkView* cars = mScene->FindView("ReflectedCarView", nullptr);
    EXPECT_EQ(track->GetGroups() & kReflectionCategories, 0x10u);
    EXPECT_EQ(cars->GetGroups() & kReflectionCategories, 0u);

    // The track pass leaves out the surfaces and the cars; the car pass draws only the cars.
    const uint32_t before = gZELK->mRenderVisibilityMask;
    void* data = nullptr;
    Run(track->GetPreRenderCallback(&data), data);
    EXPECT_EQ(gZELK->mRenderVisibilityMask & (kReflectiveSurfaceGroup | kReflectedGroup), 0u);
    Run(track->GetPostRenderCallback(&data), data);
    EXPECT_EQ(gZELK->mRenderVisibilityMask, before);
    Run(cars->GetPreRenderCallback(&data), data);
    EXPECT_EQ(gZELK->mRenderVisibilityMask, kReflectedGroup);
    EXPECT_EQ(gZELK->mHideUngrouped, 1);
    Run(cars->GetPostRenderCallback(&data), data);
    EXPECT_EQ(gZELK->mRenderVisibilityMask, before);
    EXPECT_EQ(gZELK->mHideUngrouped, 0);

    // The constant routine writes the two texture projections and the strength, draws, and
    // leaves the shader with it.
    platform::RecordingGraphicsDriver driver;
    zelkDeviceStatistics statistics;
    zelkShaderConstants constants(&Device(), &driver, &statistics);
    constants.Start(2, 2);
    gReflections.mStrength = 0.3f;
    zelkVertexShader* vs = set->VertexShader(0, 0);
    EXPECT_EQ(Reflections::ApplyConstants(vs, cars, nullptr), 1);
    EXPECT_EQ(vs->GetCallback(), &Reflections::ApplyConstants);
    EXPECT_EQ(vs->GetConstantFlags(), uint32_t{ZELK_VSC_USERDEFINED});
    EXPECT_FLOAT_EQ(driver.vertexRegisters[11][3], 0.3f);
    for (const char* written : {"SetVertexShaderConstantF(16,1)", "SetVertexShaderConstantF(23,1)"})
    {
        const std::vector<std::string>& calls = driver.Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), written), calls.end()) << written;
    }

    // The weather's session end takes the views out of the scene.
    gWeather.Post();
    EXPECT_EQ(gReflections.mRenderObject, nullptr);
    EXPECT_EQ(mScene->FindView("ReflectedTrackView", nullptr), nullptr);
    EXPECT_EQ(mScene->FindView("ReflectedCarView", nullptr), nullptr);
}

TEST_F(ReflectionsRenderTest, TheReflectedTrackViewLooksFromTheCameraMirroredInTheRoadPlane)
{
    AddReflectionShaders();
    gReflections.Init();
    ASSERT_NE(gReflections.mRenderObject, nullptr);
    zelkView main;
    main.SetFieldOfView(0.0f, 0.9f, 0);
    main.SetClipPlanes(0.5f, 2000.0f);
    main.SetPositionAndOrientation(10.0f, 3.0f, -4.0f, 0.2f, 1.1f, 0.05f);
    gReflections.mRenderObject->PlaceViews(main, 1.0f);
    zelkView* track = mScene->FindView("ReflectedTrackView", nullptr);
    float x, y, z, a, b, c;
    track->GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    EXPECT_FLOAT_EQ(y, -1.0f);
    EXPECT_FLOAT_EQ(a, -0.2f);
    EXPECT_FLOAT_EQ(b, 1.1f);
    EXPECT_FLOAT_EQ(c, -0.05f);
    float nearClip, farClip;
    track->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(nearClip, 0.5f);
    EXPECT_FLOAT_EQ(farClip, 1000.0f);
    zelkView* cars = mScene->FindView("ReflectedCarView", nullptr);
    cars->GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    EXPECT_FLOAT_EQ(y, 3.0f);
    EXPECT_FLOAT_EQ(a, 0.2f);
}

} // namespace
