/*
 * Tests light projectors inside a real scene: creation from a texture file or as a render target,
 * lookup, shader choice, animated stages and visibility. A projector owns a position, a direction
 * and a view derived from them, and the scene keeps projectors and views in separate lists. The
 * tests create images or shader sets first, then the projector, then inspect its view, texture or
 * stage. Visibility is judged against a camera whose settings must be applied beforehand.
 */
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "platform/MovieDecoder.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

class zelkProjectorTest : public test::EngineWithScene
{
protected:
    void SetUp() override
    {
        EngineWithScene::SetUp();
        // Stored in upper case but requested as lamp.dds by default, so each such creation also
        // relies on file lookup ignoring case.
        AddDDS("LAMP.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    }

    zelkProjector* MakeTextureProjector(const char* name, const char* file = "lamp.dds", int32_t frames = 1,
                                        uint32_t flags = 0)
    {
        zelkProjector* projector = nullptr;
        EXPECT_EQ(mScene->CreateProjector(name, Vector3{0, 10, 0}, Vector3{0, -1, 0}, 1.0f, 100000.0f, file, frames,
                                          &projector, flags),
                  0)
            << LastError();
        return projector;
    }

    // A camera at the origin looking along +z.
    zelkView* MakeCamera()
    {
        zelkView* view = nullptr;
        mScene->CreateView(&view, "CAMERA", 0);
        // Viewport and clip planes are set before Apply, which works from them. The far plane of
        // 1000 lies well beyond the distances used in the visibility cases, so there the cull
        // radius decides and not the far plane.
        view->SetViewport(0, 0, 100, 100, 0);
        view->SetClipPlanes(0.5f, 1000.0f);
        view->Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION);
        return view;
    }
};

TEST_F(zelkProjectorTest, FindingByNameAndParent)
{
    zelkInstance* car = nullptr;
    mScene->CreateInstance(&car, "CAR", 0x10);
    zelkProjector* lamp = MakeTextureProjector("HeadLight");
    ASSERT_NE(lamp, nullptr);
    lamp->SetParent(car);
    struct Case
    {
        const char* name;
        zelkInstance* parent;
        bool secondList;
        bool found;
    };
    // The name matches in any case, but the parent and the list must match too. A null parent does
    // not act as a wildcard: the lamp hangs on the car, so searching without a parent misses it.
    const Case cases[] = {
        {"headlight", car, false, true},
        {"HEADLIGHT", car, false, true},
        {"headlight", nullptr, false, false},
        {"headlight", car, true, false},
        {"tail", car, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mScene->FindProjector(c.name, c.parent, c.secondList) == lamp, c.found) << c.name;
}

TEST_F(zelkProjectorTest, NamesAreCutAndOverlongFilesRefused)
{
    // Names are upper-cased and cut to 31 characters, so forty letters p become 31 letters P and
    // creation still succeeds.
    const std::string longName(40, 'p');
    zelkProjector* projector = MakeTextureProjector(longName.c_str());
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(std::string(projector->GetName()), std::string(31, 'P'));

    // A file name is refused rather than cut: 60 letters plus the extension make 64 characters.
    // Failure leaves the output pointer null and adds nothing to the list, whose single entry is
    // the projector created above.
    const std::string longFile = std::string(60, 'x') + ".dds";
    zelkProjector* refused = nullptr;
    EXPECT_EQ(mScene->CreateProjector("far", Vector3{}, Vector3{0, -1, 0}, 1.0f, 100.0f, longFile.c_str(), 1,
                                      &refused, 0),
              -1);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(LastError(), "Error creating projector FAR");
    EXPECT_EQ(mScene->GetProjectorCount(0), 1);
}

TEST_F(zelkProjectorTest, ViewClipPlanesListAndName)
{
    zelkProjector* first = MakeTextureProjector("ONE");
    zelkProjector* second = MakeTextureProjector("TWO", "lamp.dds", 1, ZELK_PROJECTOR_SECOND_LIST);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    float nearClip = 0.0f, farClip = 0.0f;
    // The near plane is the distance minus the size, the far plane the distance plus twice the
    // size. With size 1 and distance 100000 that gives 99999 and 100002.
    first->GetView()->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(nearClip, 99999.0f);
    EXPECT_FLOAT_EQ(farClip, 100002.0f);
    // The size is half the lit width at the given distance, so the angle to one edge is doubled
    // for the full field of view.
    EXPECT_FLOAT_EQ(first->GetFieldOfView(), 2.0f * std::atan2(1.0f, 100000.0f));
    // Each list numbers its own projectors; the views live in the scene's second view list.
    EXPECT_EQ(first->GetId(), 0);
    EXPECT_EQ(second->GetId(), 0);
    EXPECT_EQ(mScene->GetProjectorCount(1), 1);
    EXPECT_EQ(mScene->GetView(1, 0), first->GetView());
    EXPECT_STREQ(first->GetView()->GetName(), "PROJ000VIEW");
    EXPECT_EQ(mScene->GetViewCount(0), 0);
    EXPECT_NE(first->GetFlags() & (ZELK_PROJECTOR_INITIALISED | ZELK_PROJECTOR_ENABLED), 0u);
}

TEST_F(zelkProjectorTest, ShadersFollowTheCapabilityCode)
{
    // The sets must exist before any projector is made, so that the projector and FindShader have
    // real sets to choose from.
    for (const char* name : {"L0SHADOWPROJECT", "L0SHADOWPROJECTSTRIP", "L0SHADOWPROJECTBUMPSTRIP",
                             "L1SHADOWPROJECT", "L2SHADOWPROJECTSTRIP", "L2SHADOWPROJECTBUMPSTRIP"})
        ASSERT_NE(Device().CreateShaderSet(name, 1, "test", "default", "default", "", true), nullptr);
    struct Case
    {
        int32_t code;
        const char* plain;
        const char* bump;
    };
    // The code is matched exactly and not as a minimum: 514 selects the higher shaders, while
    // 0x202 + 1, which is 515, falls back to the L0 ones just as 257 does.
    const Case cases[] = {
        {514, "L1SHADOWPROJECT", "L2SHADOWPROJECTBUMPSTRIP"},
        {1028, "L1SHADOWPROJECT", "L2SHADOWPROJECTBUMPSTRIP"},
        {1032, "L1SHADOWPROJECT", "L2SHADOWPROJECTBUMPSTRIP"},
        {257, "L0SHADOWPROJECT", "L0SHADOWPROJECTBUMPSTRIP"},
        {0x202 + 1, "L0SHADOWPROJECT", "L0SHADOWPROJECTBUMPSTRIP"},
    };
    for (const Case& c : cases)
    {
        Device().capabilityCode = c.code;
        zelkProjector* projector = MakeTextureProjector(std::to_string(c.code).c_str());
        ASSERT_NE(projector, nullptr);
        // Slot 0 holds the plain shader and slot 2 the bump strip variant.
        EXPECT_EQ(projector->GetShader(0), Device().FindShader(c.plain, 0)) << c.code;
        EXPECT_EQ(projector->GetShader(2), Device().FindShader(c.bump, 0)) << c.code;
    }
}

TEST_F(zelkProjectorTest, VideoAndFrameSequenceStages)
{
    mDir.Write("BEAM.BIK", platform::PlaceholderMovieBytes(8, 4, 3));
    AddDDS("FLASH00.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    AddDDS("FLASH01.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    AddDDS("FLASH02.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    // The .bik file alone makes this a video stage; the call is otherwise the same as for a still
    // texture.
    zelkProjector* video = MakeTextureProjector("VIDEO", "beam.bik");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetStage()->mAnimType, ZELK_ANIM_VIDEO);
    EXPECT_NE(video->GetStage()->mVideo, nullptr);

    // No FLASH.DDS exists. With three frames requested, the name expands to FLASH00 to FLASH02,
    // and the stage plays them in the order 0, 1, 2.
    zelkProjector* flash = MakeTextureProjector("FLASH", "flash.dds", 3);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->GetStage()->mAnimType, 6);
    EXPECT_EQ(flash->GetStage()->mSequence, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(flash->GetStage()->mFramePeriod, 1.0f);

    // A missing texture makes creation fail, and the count stays at the two projectors above.
    zelkProjector* missing = nullptr;
    EXPECT_EQ(mScene->CreateProjector("GONE", Vector3{}, Vector3{0, -1, 0}, 1.0f, 100.0f, "none.dds", 1, &missing, 0),
              -1);
    EXPECT_EQ(mScene->GetProjectorCount(0), 2);
}

TEST_F(zelkProjectorTest, RenderTargetSizeAndBlackTarget)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        int32_t reduction;
        int32_t expected;
    };
    // A size of 0 picks the default of 64. Reduction 1 changes nothing, and each step beyond it
    // halves the size: 64 becomes 32 at 2, and 256 becomes 128 and then 64 at 3.
    const Case cases[] = {{0, 0, 0, 64}, {0, 0, 1, 64}, {0, 0, 2, 32}, {256, 256, 3, 64}};
    for (const Case& c : cases)
    {
        ZelkSetTextureDetailReduction(c.reduction);
        zelkProjector projector;
        ASSERT_EQ(projector.InitRenderTarget(mScene, Vector3{}, Vector3{0, -1, 0}, 2.0f, 5000.0f, c.width, c.height, 0),
                  0);
        EXPECT_EQ(projector.GetTargetWidth(), c.expected) << c.reduction;
        EXPECT_EQ(projector.GetTargetHeight(), c.expected) << c.reduction;
        ASSERT_NE(projector.GetTexture(), nullptr);
        EXPECT_EQ(std::string(projector.GetTexture()->GetName()).substr(0, 4), "PROJ");
    }
    // The reduction is a global setting. Left at 3, it would also apply to the 32 by 16 projector
    // below, whose exact size is checked.
    ZelkSetTextureDetailReduction(0);

    zelkProjector projector;
    ASSERT_EQ(projector.InitRenderTarget(mScene, Vector3{}, Vector3{0, -1, 0}, 2.0f, 5000.0f, 32, 16, 0), 0);
    test::RecordingDevice::Calls().clear();
    ASSERT_EQ(projector.CreateRenderTarget(), 0);
    EXPECT_EQ(projector.GetView()->GetRenderTarget(), projector.GetTexture());
    EXPECT_EQ(projector.GetTexture()->mWidth, 32);
    EXPECT_EQ(projector.GetTexture()->mHeight, 16);
    // Held by reference, so the last check in this test sees calls recorded after this point. Only
    // the black fill over the full 32 by 16 area is searched for; other calls may surround it.
    const auto& calls = test::RecordingDevice::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ColorFill(0,0,32,16,0x0)"), calls.end());
    // Releasing detaches the texture from the view, clears the attached flag and marks the
    // projector stale, and the cached texture is handed back last.
    projector.ReleaseTargetAndHide();
    EXPECT_EQ(projector.GetView()->GetRenderTarget(), nullptr);
    EXPECT_EQ(projector.GetFlags() & ZELK_PROJECTOR_TARGET_ATTACHED, 0u);
    EXPECT_NE(projector.GetFlags() & ZELK_PROJECTOR_STALE, 0u);
    EXPECT_EQ(calls.back(), "ReleaseCachedTexture(1)");
}

TEST_F(zelkProjectorTest, VisibilityByEnableDistanceAndFrustum)
{
    zelkView* camera = MakeCamera();
    struct Case
    {
        Vector3 position;
        bool enabled;
        float cullRadius;
        bool visible;
    };
    // The projector looks down from 10 m above the point it lights.
    const Case cases[] = {
        {{0, 0, 20}, true, 200.0f, true},
        {{0, 0, 20}, false, 200.0f, false},
        {{0, 0, -20}, true, 200.0f, false},
        {{0, 0, 300}, true, 200.0f, false},
        {{0, 0, 300}, true, 400.0f, true},
    };
    // The camera sits at the origin facing +z. A projector at z 20 is seen unless disabled, and
    // one at z -20 is behind the camera. At z 300 a cull radius of 200 hides it and 400 shows it.
    for (const Case& c : cases)
    {
        zelkProjector projector;
        ASSERT_EQ(projector.InitRenderTarget(mScene, c.position, Vector3{0, -1, 0}, 2.0f, 10.0f, 16, 16, 0), 0);
        projector.mCullRadius = c.cullRadius;
        if (!c.enabled)
            projector.Disable();
        EXPECT_EQ(projector.IsVisible(camera), c.visible) << c.position.z << " " << c.enabled;
    }
    // The cull radius keeps its initial value here; a LOD scale of 2 must stretch the reach far
    // enough for a projector 300 away.
    camera->SetLodScale(2.0f);
    zelkProjector scaled;
    ASSERT_EQ(scaled.InitRenderTarget(mScene, Vector3{0, 0, 300}, Vector3{0, -1, 0}, 2.0f, 10.0f, 16, 16, 0), 0);
    EXPECT_TRUE(scaled.IsVisible(camera));
}

TEST_F(zelkProjectorTest, AParentedProjectorFollowsItsParent)
{
    zelkView* camera = MakeCamera();
    zelkInstance* car = nullptr;
    mScene->CreateInstance(&car, "CAR", 0x10);
    zelkProjector projector;
    ASSERT_EQ(projector.InitRenderTarget(mScene, Vector3{}, Vector3{0, -1, 0}, 2.0f, 10.0f, 16, 16, 0), 0);
    projector.SetParent(car);
    // The position is an offset from the parent, so zero puts the lit point on the car itself.
    projector.SetPosition(0, 0, 0);
    car->SetPosition(0, 0, -50);
    // Moving the car does not by itself refresh its world transform, which the projector follows,
    // so the update comes before each visibility check.
    car->UpdateWorldTransform();
    EXPECT_FALSE(projector.IsVisible(camera));
    car->SetPosition(0, 0, 50);
    car->UpdateWorldTransform();
    EXPECT_TRUE(projector.IsVisible(camera));
    // The z value comes wholly from the car. For y, the view is at 10 looking down and the middle
    // of planes 8 and 14 is 11, which gives 10 - 11 = -1.
    EXPECT_NEAR(projector.GetFrustumCentre().z, 50.0f, 1e-3f);
    // The view sits 10 m above; the clip planes 8 and 14 put the centre 11 m along the direction.
    EXPECT_NEAR(projector.GetFrustumCentre().y, -1.0f, 1e-3f);
}

} // namespace
