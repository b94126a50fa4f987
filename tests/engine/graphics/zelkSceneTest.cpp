/*
 * Exercises the scene and the functions that create and destroy it, on a device that records its
 * calls, so both scene state and device traffic can be compared with fixed expectations. Most
 * tests work on mScene from the fixture. The light limit and fog tests make scenes of their own,
 * because the limit follows the device's capability code and each fog case needs untouched
 * defaults. Recorded calls accumulate in one shared list, so the restore tests clear it where
 * earlier calls would mix with the ones compared.
 */
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using test::RecordingDevice;

class zelkSceneTest : public test::EngineOnDevice
{
};

TEST_F(zelkSceneTest, StartsWithTheDefaultLight)
{
    // The reference is bound to the scene's own list. The count is asserted before PeekAt(0), so
    // the light pointer is not used when the list is empty.
    PtrList<zelkLight>& directional = *mScene->GetLights(ZELK_LIGHT_DIRECTIONAL);
    ASSERT_EQ(directional.Count(), 1);
    zelkLight* light = directional.PeekAt(0);
    EXPECT_STREQ(light->GetName(), "DefaultDirLight");
    EXPECT_NE(light->GetFlags() & ZELK_LIGHT_ACTIVE, 0u);
    EXPECT_EQ(mScene->GetActiveLightCount(ZELK_LIGHT_DIRECTIONAL), 1);
    float r = 0, x = 0, z = 0;
    light->GetColor(2, &r, nullptr, nullptr);
    light->GetDirection(&x, nullptr, &z);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(z, 0.0f);
    EXPECT_EQ(mScene->GetFlags(), uint32_t{ZELK_SCENE_CONSTRUCTED});
}

TEST_F(zelkSceneTest, CapabilityCodeSetsTheLightLimit)
{
    struct Case
    {
        int32_t code;
        int32_t limit;
    };
    for (const Case& c : {Case{257, 8}, Case{514, 8}, Case{1032, 12}, Case{1028, 6}, Case{0, 6}})
    {
        // The code has to be in place before ZelkCreateScene, since the limit is checked on the
        // scene created right after it. Code 0 gives 6, the same limit as 1028.
        Device().capabilityCode = c.code;
        zelkScene* scene = nullptr;
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
        EXPECT_EQ(scene->GetLightLimit(), c.limit) << c.code;
        EXPECT_EQ(ZelkDestroyScene(scene), 0);
    }
    EXPECT_EQ(ZelkDestroyScene(nullptr), -1);
}

TEST_F(zelkSceneTest, FogSetters)
{
    // The expected values are the whole fog state after one setter ran on a new scene. Whatever a
    // case leaves alone must still show the defaults: density 0, start 0, end 100000 and mode 8.
    struct Case
    {
        const char* what;
        void (*set)(zelkScene&);
        float density;
        float start;
        float end;
        int32_t mode;
        // Stays true unless a row says otherwise. A density outside 0 to 1 leaves both the value
        // and the change flag alone, while the refused mode 17 keeps mode 8 and still raises the
        // flag.
        bool flagged = true;
    };
    const Case cases[] = {
        {"density 0.5", [](zelkScene& s) { s.SetFogDensity(0.5f); }, 0.5f, 0.0f, 100000.0f, 8},
        {"density above 1", [](zelkScene& s) { s.SetFogDensity(1.5f); }, 0.0f, 0.0f, 100000.0f, 8, false},
        {"density below 0", [](zelkScene& s) { s.SetFogDensity(-0.1f); }, 0.0f, 0.0f, 100000.0f, 8, false},
        {"end below start",
         [](zelkScene& s)
         {
             s.SetFogStart(50.0f);
             // An end below the start is raised to the start: 20 with a start of 50 becomes 50,
             // whereas 80 is kept. The start must be set first for this to show.
             s.SetFogEnd(20.0f);
         },
         0.0f, 50.0f, 50.0f, 8},
        {"end above start",
         [](zelkScene& s)
         {
             s.SetFogStart(50.0f);
             s.SetFogEnd(80.0f);
         },
         0.0f, 50.0f, 80.0f, 8},
        {"mode 32", [](zelkScene& s) { s.SetFogMode(32); }, 0.0f, 0.0f, 100000.0f, 32},
        {"mode 17", [](zelkScene& s) { s.SetFogMode(17); }, 0.0f, 0.0f, 100000.0f, 8},
    };
    for (const Case& c : cases)
    {
        zelkScene scene;
        c.set(scene);
        EXPECT_EQ(scene.GetFogDensity(), c.density) << c.what;
        EXPECT_EQ(scene.GetFogStart(), c.start) << c.what;
        EXPECT_EQ(scene.GetFogEnd(), c.end) << c.what;
        EXPECT_EQ(scene.GetFogMode(), c.mode) << c.what;
        EXPECT_EQ((scene.GetFlags() & ZELK_SCENE_FOG_CHANGED) != 0, c.flagged) << c.what;
    }
    zelkScene scene;
    scene.SetFogColor(255, 128, 0);
    EXPECT_EQ(scene.GetFogColorPacked(), 0xFF8000u);
    // Components are given as 0 to 255 and read back as fractions, so 51 becomes 51 / 255 = 0.2.
    scene.SetAmbientColor(255, 0, 51);
    float r = 0, b = 0;
    scene.GetAmbientColor(&r, nullptr, &b);
    EXPECT_NEAR(r, 1.0f, 1e-6f);
    EXPECT_NEAR(b, 0.2f, 1e-6f);
}

TEST_F(zelkSceneTest, ReflectPlane)
{
    // The normal (0, 2, 0) is scaled to length 1, but d is stored as given. The plane is therefore
    // y + 3 = 0, not y + 1.5 = 0.
    mScene->SetReflectPlane(0.0f, 2.0f, 0.0f, 3.0f);
    EXPECT_NE(mScene->GetFlags() & ZELK_SCENE_REFLECT_PLANE, 0u);
    EXPECT_EQ(mScene->GetReflectPlane().b, 1.0f);
    EXPECT_EQ(mScene->GetReflectPlane().d, 3.0f);
    // The reflection in y = -3 sends a point at y = 0 to y = -6.
    Vector3 reflected;
    zelkMath::TransformPoint({1.0f, 0.0f, 0.0f}, reflected, mScene->GetReflectMatrix().matrix);
    EXPECT_NEAR(reflected.y, -6.0f, 1e-5f);
    // A zero normal describes no plane: it switches reflection off by clearing the flag, and the
    // stored normal is reset too.
    mScene->SetReflectPlane(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(mScene->GetFlags() & ZELK_SCENE_REFLECT_PLANE, 0u);
    EXPECT_EQ(mScene->GetReflectPlane().b, 0.0f);
}

TEST_F(zelkSceneTest, RestoringUploadsStaticMeshesAndMoveableOnesWhenTheDeviceDropsThem)
{
    // WALL and its child SIGN are made with flags of 0 and count as static; CAR takes the default
    // flags and counts as moveable.
    zelkInstance* wall = Create("WALL", 0);
    wall->AddMesh(std::make_unique<zelkMesh>());
    zelkInstance* sign = Create("SIGN", 0);
    wall->AttachChild(sign);
    sign->AddMesh(std::make_unique<zelkMesh>());
    zelkInstance* car = Create("CAR");
    car->AddMesh(std::make_unique<zelkMesh>());

    mScene->RestoreDeviceObjects(1, 0);
    EXPECT_EQ(RecordingDevice::Names(),
              (std::vector<std::string>{"UploadMesh", "UploadMesh", "UnlockStaticBuffers"}));
    RecordingDevice::Calls().clear();
    // With this at 0 the device does not hold on to moveable geometry, so CAR's mesh joins the two
    // static ones and three uploads are expected.
    Device().mKeepsMoveableGeometry = 0;
    mScene->RestoreDeviceObjects(1, 1);
    EXPECT_EQ(RecordingDevice::Names(),
              (std::vector<std::string>{"UploadMesh", "UploadMesh", "UploadMesh", "UnlockStaticBuffers"}));
    RecordingDevice::Calls().clear();
    mScene->RestoreDeviceObjects(0, 0);
    EXPECT_TRUE(RecordingDevice::Calls().empty());
}

TEST_F(zelkSceneTest, RestoringUpdatesOnlyTexturesWithASystemMemoryCopy)
{
    zelkTexture* kept = nullptr;
    zelkTexture* plain = nullptr;
    ASSERT_EQ(ZelkCreateTexture(this, &kept, "KEPT", 16, 16, 0, 1, ZELK_SURFACE_SYSTEM_TEXTURE, 0), 0);
    ASSERT_EQ(ZelkCreateTexture(this, &plain, "PLAIN", 16, 16, 0, 1, ZELK_SURFACE_VIDEO_TEXTURE, 0), 0);
    RecordingDevice::Calls().clear();
    // The first argument is 0, so no mesh work is recorded, and the single UpdateTexture belongs
    // to the texture created with ZELK_SURFACE_SYSTEM_TEXTURE.
    mScene->RestoreDeviceObjects(0, 1);
    EXPECT_EQ(RecordingDevice::Names(), (std::vector<std::string>{"UpdateTexture"}));
    ZelkReleaseTexture(this, kept);
    ZelkReleaseTexture(this, plain);
}

TEST_F(zelkSceneTest, ShadowDetailAndFocus)
{
    zelkInstance* car = Create("CAR");
    mScene->SetShadowDetail(18);
    mScene->SetShadowFocus(car);
    EXPECT_EQ(mScene->GetLightLimit(), 18);
    EXPECT_EQ(mScene->GetShadowFocus(), car);
    // Destroying the instance must also clear the scene's focus pointer, which would otherwise
    // refer to a destroyed object.
    ZelkDestroyInstance(car);
    EXPECT_EQ(mScene->GetShadowFocus(), nullptr);
}

TEST_F(zelkSceneTest, ScenesAreReleasedWithTheEngine)
{
    zelkScene* second = nullptr;
    ZelkCreateScene(&second);
    zelkInstance* car = nullptr;
    second->CreateInstance(&car, "CAR", ZELK_INSTANCE_MOVEABLE);
    // The second scene and its instance are still alive here, so the engine has to cope with
    // scenes nobody destroyed first. It takes the pointer's address and leaves it null.
    ZelkDestroyEngine(&mEngine);
    EXPECT_EQ(mEngine, nullptr);
}

} // namespace
