// The wet track's reflections: none in sunny weather outside the driving school, the strength
// and opacity by the wetness, the reflected track's categories, the mirror height over a gap in
// the road, a car's mirror plane through its wheels, and the two reflection views with their
// textures and callbacks, which missing reflection shaders switch off.
#include "app/render/Reflections.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/ReflectionStrips.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/support/TrackSceneOnDevice.h"
#include "app/support/TrackSurface.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkShaderConstants.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"
#include "support/SampleTrackOnGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
    for (const Case& c : {Case{0.0f, 0.45f}, Case{1.0f, 0.0f}, Case{0.5f, 0.225f}, Case{-1.0f, 0.45f},
                          Case{2.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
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
    for (const Case& c : {Case{0, 0xFF10u}, Case{1, 0xFF0Cu}, Case{2, 0xFF0Eu}, Case{3, 0xFF0Fu},
                          Case{4, 0xFF13u}, Case{-1, 0xFF13u}})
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

// Three waypoints 10 m apart along +z, the lateral vector +x, the road 5 m each side of the
// centre and the dry line 1 m towards +x.
class StraightLine
{
public:
    StraightLine()
    {
        gAIDatabase.mWaypoints = std::make_unique<Waypoint[]>(3);
        gAIDatabase.mNumWaypoints = 3;
        for (int32_t i = 0; i < 3; ++i)
        {
            Waypoint& w = gAIDatabase.mWaypoints[static_cast<size_t>(i)];
            w.mPos = {0.0f, 0.0f, 10.0f * static_cast<float>(i)};
            w.mPerp = {1.0f, 0.0f, 0.0f};
            w.mWidth[0] = w.mWidth[1] = 5.0f;
            w.mPathLatDry = 1.0f;
            w.mPathPoint = w.mPos + w.mPerp * w.mPathLatDry;
            w.mLapDist = 10.0f * static_cast<float>(i);
            w.mBranchID = BID_MAIN;
            w.next = i < 2 ? &gAIDatabase.mWaypoints[static_cast<size_t>(i + 1)] : nullptr;
            w.prev = i > 0 ? &gAIDatabase.mWaypoints[static_cast<size_t>(i - 1)] : nullptr;
        }
    }
    ~StraightLine()
    {
        gAIDatabase.mNumWaypoints = 0;
        gAIDatabase.mWaypoints.reset();
    }
};

// A section of two triangles over the road from the left edge to the right edge between 2 m
// and 8 m along, and a fifth vertex no triangle uses.
zelkMeshSection RoadQuad(int32_t stride)
{
    zelkMeshSection section;
    section.flags = (stride == ZELK_VERTEX_SIZE_88 ? ZELK_SECTION_STRIDE_88 : 0u) | ZELK_SECTION_HAS_INDICES;
    const float corners[5][3] = {{-4.0f, 0.0f, 2.0f},
                                 {6.0f, 0.0f, 2.0f},
                                 {6.0f, 0.0f, 8.0f},
                                 {-4.0f, 0.0f, 8.0f},
                                 {50.0f, 0.0f, 50.0f}};
    section.vertexCount = 5;
    section.vertices.assign(static_cast<size_t>(5 * stride), 0);
    for (int32_t v = 0; v < 5; ++v)
        std::memcpy(section.vertices.Edit() + v * stride, corners[v], sizeof(corners[v]));
    section.indices = {0, 1, 2, 0, 2, 3};
    section.indexCount = 6;
    section.primitiveType = ZELK_PRIMITIVE_LIST;
    return section;
}

StripPair PairOf(const zelkMeshSection& section, int32_t vertex, int32_t offset)
{
    StripPair pair;
    const uint8_t* at = section.vertices.data() + vertex * section.Stride() + offset;
    std::memcpy(&pair.u, at, 4);
    std::memcpy(&pair.v, at + 4, 4);
    return pair;
}

TEST(ReflectionsTest, EveryStripVertexIsReachedAlongAndAcrossTheRacingLine)
{
    struct Case
    {
        int32_t stride, offset;
    };
    for (const Case& c : {Case{ZELK_VERTEX_SIZE_64, 40}, Case{ZELK_VERTEX_SIZE_88, 64}})
    {
        StraightLine line;
        zelkMeshSection section = RoadQuad(c.stride);
        EXPECT_EQ(WriteStripCoordinates(section), 0) << c.stride;
        // u is the lap distance x 0.1; v is 0 on the dry line, -1 at the left edge (5 m
        // towards -x from the centre is 6 m from the line), 1 at the right edge.
        struct Expected
        {
            int32_t vertex;
            float u, v;
        };
        for (const Expected& e : {Expected{0, 0.2f, -5.0f / 6.0f}, Expected{1, 0.2f, 5.0f / 4.0f},
                                  Expected{2, 0.8f, 5.0f / 4.0f}, Expected{3, 0.8f, -5.0f / 6.0f}})
        {
            const StripPair pair = PairOf(section, e.vertex, c.offset);
            EXPECT_NEAR(pair.u, e.u, 1e-5f) << c.stride << " vertex " << e.vertex;
            EXPECT_NEAR(pair.v, e.v, 1e-5f) << c.stride << " vertex " << e.vertex;
        }
        // The vertex no triangle uses is left as it was; the first texture set too.
        EXPECT_EQ(PairOf(section, 4, c.offset).u, 0.0f);
        EXPECT_EQ(PairOf(section, 0, c.offset - 8).u, 0.0f);
        EXPECT_NEAR(StripPairAt(gAIDatabase.mWaypoints[0], 1.0f, 15.0f).v, 0.0f, 1e-6f);
    }
    // Without a racing line every triangle takes the planar pair.
    zelkMeshSection section = RoadQuad(ZELK_VERTEX_SIZE_64);
    EXPECT_EQ(WriteStripCoordinates(section), 0);
    EXPECT_NEAR(PairOf(section, 2, 40).u, 0.6f, 1e-6f);
    EXPECT_NEAR(PairOf(section, 2, 40).v, 0.8f, 1e-6f);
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
    for (const Case& c :
         {Case{1, 3, true, true}, Case{1, SETTING_DRIVINGSCHOOL, false, true}, Case{2, 3, false, false}})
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
        Device().CreateShaderSet("L2DiffuseT0Reflect", 2, "", "vs20_diffuseT0Reflect",
                                 "vs20_diffuseT0Reflect", "", true);
        Device().CreateShaderSet("L2DiffuseT0T1Reflect", 2, "", "vs20_diffuseT0T1Reflect",
                                 "vs20_diffuseT0T1Reflect", "", true);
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
    // The mirrored cars are wound the other way round: the car pass culls the other way.
    EXPECT_TRUE(Device().IsWindingReversed());
    Run(cars->GetPostRenderCallback(&data), data);
    EXPECT_EQ(gZELK->mRenderVisibilityMask, before);
    EXPECT_EQ(gZELK->mHideUngrouped, 0);
    EXPECT_FALSE(Device().IsWindingReversed());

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

// Stage 0 shows the reflected track, stage 1 the reflected cars sampled smoothly, and a fourth
// stage keeps its detail further along the road.
TEST_F(ReflectionsRenderTest, AReflectiveSurfaceSamplesTheTrackTheCarsAndASharperFourthStage)
{
    AddReflectionShaders();
    struct Case
    {
        const char* instance;
        int32_t stages;
    };
    const Case cases[] = {{"RREFLECT01", 1}, {"RREFLECT02", 2}, {"RREFLECT03", 4}};
    std::vector<std::unique_ptr<zelkMaterial>> materials;
    for (const Case& c : cases)
    {
        auto material = std::make_unique<zelkMaterial>(c.instance);
        ASSERT_EQ(material->AllocateStages(c.stages), 0);
        material->SetFirstStage(ZELK_CURRENT_LEVEL, 0);
        material->SetStageCount(ZELK_CURRENT_LEVEL, c.stages);
        auto mesh = std::make_unique<zelkMesh>();
        mesh->AddSection(material.get());
        Create(c.instance)->AddMesh(std::move(mesh));
        materials.push_back(std::move(material));
    }
    gReflections.Init();
    ASSERT_NE(gReflections.mRenderObject, nullptr);
    const ReflectionRenderObject& object = *gReflections.mRenderObject;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const zelkMaterial& material = *materials[i];
        EXPECT_EQ(material.GetTextureStage(0)->mTex, object.mTrackTexture->FirstFrame()) << c.instance;
        if (c.stages > 1)
        {
            EXPECT_EQ(material.GetTextureStage(1)->mTex, object.mCarTexture->FirstFrame()) << c.instance;
            EXPECT_EQ(material.GetTextureStage(1)->mSamplerSwitch[0], 1) << c.instance;
        }
        for (int32_t s = 0; s < c.stages; ++s)
            EXPECT_EQ(material.GetTextureStage(s)->mLodBias, s == 3 ? -1.5f : 0.0f) << c.instance << " " << s;
    }
    // The stages let go of the reflection textures before the engine that owns them goes.
    gReflections.DeleteRenderObject();
    for (const auto& material : materials)
        material->ReleaseStages();
}

TEST_F(ReflectionsRenderTest, EachCarIsMirroredInTheRoadUnderItsWheelsWhileTheCarViewDraws)
{
    AddReflectionShaders();
    test::TrackSurface::Slope().Build();
    gDynMan.SetNumVehicles(2);
    // Car 0 stands on the slope, car 1 far off the road.
    struct Car
    {
        float x;
        zelkInstance* root = nullptr;
    };
    Car cars[2] = {{0.0f}, {500.0f}};
    for (int32_t i = 0; i < 2; ++i)
    {
        VehGraphics& graphics = *gDynMan.GetVehGraphics(i);
        char name[16];
        std::snprintf(name, sizeof name, "SLOT%03d", i);
        cars[i].root = Create(name);
        cars[i].root->SetPosition(cars[i].x, 2.0f, 0.0f);
        graphics.mBody.ins = cars[i].root;
        const float wheels[4][2] = {{-0.8f, 1.3f}, {0.8f, 1.3f}, {-0.8f, -1.3f}, {0.8f, -1.3f}};
        for (int32_t w = 0; w < 4; ++w)
        {
            std::snprintf(name, sizeof name, "WHEEL%d%d", i, w);
            zelkInstance* wheel = Create(name);
            wheel->SetPosition(cars[i].x + wheels[w][0], 0.6f, wheels[w][1]);
            wheel->UpdateWorldTransform();
            graphics.mWheel[w].tire.ins = wheel;
        }
    }
    gReflections.Init();
    ASSERT_NE(gReflections.mRenderObject, nullptr);
    // The cars join the group the car view draws.
    EXPECT_NE(cars[0].root->GetVisGroups() & kReflectedGroup, 0u);
    zelkView* view = mScene->FindView("ReflectedCarView", nullptr);
    void* data = nullptr;
    const zelkViewCallback before = view->GetPreRenderCallback(&data);
    const zelkViewCallback after = view->GetPostRenderCallback(&data);
    Run(before, data);
    // Mirrored in the plane through the road points of wheels 0, 1 and 2: y = 0.05 x.
    Vector3 normal{-0.05f, 1.0f, 0.0f};
    normal = normal * (1.0f / std::sqrt(normal.LengthSquared()));
    const Vector3 up{0.0f, 2.0f, 0.0f};
    const float distance = normal.y * up.y;
    const Vector3 mirrored = up - normal * (2.0f * distance);
    EXPECT_TRUE(cars[0].root->UpdateWorldTransform());
    const zelkMatrix& world = cars[0].root->GetWorld().matrix;
    EXPECT_NEAR(world.m[3][0], mirrored.x, 1e-3f);
    EXPECT_NEAR(world.m[3][1], mirrored.y, 1e-3f);
    EXPECT_NEAR(world.m[1][1], 1.0f - 2.0f * normal.y * normal.y, 1e-4f);
    // The car off the road keeps its own placement.
    cars[1].root->UpdateWorldTransform();
    EXPECT_FLOAT_EQ(cars[1].root->GetWorld().matrix.m[3][1], 2.0f);
    Run(after, data);
    EXPECT_TRUE(cars[0].root->UpdateWorldTransform());
    EXPECT_FLOAT_EQ(cars[0].root->GetWorld().matrix.m[3][1], 2.0f);

    for (int32_t i = 0; i < 2; ++i)
    {
        VehGraphics& graphics = *gDynMan.GetVehGraphics(i);
        graphics.mBody.ins = nullptr;
        for (WheelGraphics& wheel : graphics.mWheel)
            wheel.tire.ins = nullptr;
    }
    gDynMan.SetNumVehicles(1);
    gHTree.Clear();
}

TEST_F(ReflectionsRenderTest, TheReflectedTrackViewLooksFromTheCameraMirroredInTheRoadPlane)
{
    AddReflectionShaders();
    gReflections.Init();
    ASSERT_NE(gReflections.mRenderObject, nullptr);
    zelkView main;
    main.SetFieldOfView(0.0f, 0.9f, 0);
    main.SetClipPlanes(0.5f, 2000.0f);
    // The camera's eye 3 m up at (10, 3, -4), held negated; the road plane 1 m up.
    main.SetPositionAndOrientation(-10.0f, -3.0f, 4.0f, 0.2f, 1.1f, 0.05f);
    gReflections.mRenderObject->PlaceViews(main, 1.0f);
    zelkView* track = mScene->FindView("ReflectedTrackView", nullptr);
    const Vector3 mirrored = track->GetEye();
    EXPECT_FLOAT_EQ(mirrored.x, 10.0f);
    EXPECT_FLOAT_EQ(mirrored.y, -1.0f);
    EXPECT_FLOAT_EQ(mirrored.z, -4.0f);
    float a, b, c;
    track->GetOrientation(&a, &b, &c);
    EXPECT_FLOAT_EQ(a, -0.2f);
    EXPECT_FLOAT_EQ(b, 1.1f);
    EXPECT_FLOAT_EQ(c, -0.05f);
    float nearClip, farClip;
    track->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(nearClip, 0.5f);
    EXPECT_FLOAT_EQ(farClip, 1000.0f);
    zelkView* cars = mScene->FindView("ReflectedCarView", nullptr);
    EXPECT_FLOAT_EQ(cars->GetEye().y, 3.0f);
    cars->GetOrientation(&a, &b, &c);
    EXPECT_FLOAT_EQ(a, 0.2f);
}

} // namespace

namespace
{

// The sample circuit's start and finish straight, soaked, on a real OpenGL driver (Mesa's
// software renderer): the two reflected views render into their textures before the main view
// and the reflective surface over the straight adds the mirrored world to the road. Compared with
// its golden image; a picture that differs is kept in the temporary folder for a look.
TEST(ReflectionsOnGl, TheWetSampleStraightMirrorsTheWorldAsTheGoldenImageShows)
{
    std::string reason;
    test::SampleTrackOnGl track;
    if (!track.Start(&reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    gVidMan.SetTrackScene(track.Scene());
    // 3 m up on the straight behind the line, looking down it past the pit wall.
    track.LookFrom({60.0f, 3.0f, -2.0f}, {140.0f, 0.0f, 4.0f});
    // Pouring rain on a soaked track, every category in the reflection.
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(4);
    gPlrFile.GAMEOPT_settings_type.Set(3);
    gPlrFile.GRAPHIC_reflection_effects.Set(3);
    gPlrFile.GRAPHIC_reflect_alpha_scale.Set(1.0f);
    gWeather.mLineDrying = 0.0f;
    gWeather.SetCurrentConditions({1.0f, 1.0f, 1.0f, 1.0f, 15.0f, 15.0f});
    gReflections.Init();
    EXPECT_FALSE(gReflections.mSwitchedOff);
    if (gReflections.mRenderObject != nullptr)
    {
        EXPECT_FALSE(gReflections.mRenderObject->mSurfaces.empty());
        gReflections.Update();
        gReflections.mRenderObject->PlaceViews(*track.MainView(), 0.0f);
        test::PngImage drawn;
        EXPECT_TRUE(track.Shot(&drawn));
        test::ExpectMatchesGolden(drawn, "app/render/WetStraight.png", "WetStraight-drawn.png");
    }
    else
        ADD_FAILURE() << "no reflections";
    gReflections.DeleteRenderObject();
    gVidMan.SetTrackScene(nullptr);
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
    gPlrFile.GRAPHIC_reflection_effects.Set(0);
}

} // namespace
