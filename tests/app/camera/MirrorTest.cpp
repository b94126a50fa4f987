#include "app/camera/OnboardCameraManager.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/input/HWInput.h"
#include "app/support/CameraFixture.h"
#include "app/support/LifeCycleTrace.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The camera fixture's scene with a "REARVIEW" view beside "MAINVIEW" on a 1000 x 500 back
// buffer; the mirror options the tests change are put back.
class MirrorTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        Device().mBackBufferWidth = 1000;
        Device().mBackBufferHeight = 500;
        ASSERT_EQ(0, mScene->CreateView(&mMirror, "REARVIEW", 0));
        mOnboard = gCamMan.GetOnboard();
        ASSERT_NE(mOnboard, nullptr);
        mOnboard->ReleaseMirror();
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_virtual_mirrors.Set(mVirtual);
        gPlrFile.GAMEOPT_arcade_mode.Set(mArcade);
        gPlrFile.GRAPHIC_letterbox_mode.Set(mLetterbox);
        gPlrFile.GRAPHIC_track_draw_distance.mValue = mDrawDistance;
        gPlrFile.GRAPHIC_rearview_front_clip.Set(mFrontClip);
        gPlrFile.GRAPHIC_rearview.Set(mRearview);
        gPlrFile.GRAPHIC_shadows.Set(mShadows);
        gPlrFile.GRAPHIC_self_in_cockpit_rearview.Set(mSelfCockpit);
        gGameState.mMenuMode = false;
        gGameState.SetState(mState);
        CameraFixture::TearDown();
    }
    void VirtualMirrors(bool on)
    {
        gPlrFile.GAMEOPT_virtual_mirrors.Set(on ? 1 : 0);
        gPlrFile.GAMEOPT_arcade_mode.Set(0);
    }
    static void RunPreRender(const zelkView* view)
    {
        void* data = nullptr;
        const zelkViewCallback callback = view->GetPreRenderCallback(&data);
        ASSERT_NE(callback, nullptr);
        callback(data);
    }
    bool MirrorActive() const { return (mMirror->GetFlags() & ZELK_VIEW_ACTIVE) != 0; }

    zelkView* mMirror = nullptr;
    OnboardCameraManager* mOnboard = nullptr;
    int32_t mVirtual = gPlrFile.GAMEOPT_virtual_mirrors.Get();
    int32_t mArcade = gPlrFile.GAMEOPT_arcade_mode.Get();
    int32_t mLetterbox = gPlrFile.GRAPHIC_letterbox_mode.Get();
    int32_t mDrawDistance = gPlrFile.GRAPHIC_track_draw_distance.Get();
    float mFrontClip = gPlrFile.GRAPHIC_rearview_front_clip.Get();
    int32_t mRearview = gPlrFile.GRAPHIC_rearview.Get();
    int32_t mShadows = gPlrFile.GRAPHIC_shadows.Get();
    int32_t mSelfCockpit = gPlrFile.GRAPHIC_self_in_cockpit_rearview.Get();
    int32_t mState = gGameState.GetState();
};

// The mirror's reach by "Track Draw Distance" (any value outside 0..3 reaches as 1), and a
// "Rearview Front Clip" of 0 keeps the near clip 0.5.
TEST_F(MirrorTest, TheDrawDistanceAndFrontClipSetTheMirrorsReach)
{
    struct Case
    {
        int32_t drawDistance;
        float frontClip;
        float nearClip;
        float farClip;
        float lodScale;
    };
    const Case cases[] = {
        {0, 0.0f, 0.5f, 250.0f, 0.3f},  {1, 0.0f, 0.5f, 500.0f, 0.4f},  {2, 0.0f, 0.5f, 750.0f, 0.5f},
        {3, 0.0f, 0.5f, 1000.0f, 0.6f}, {7, 0.0f, 0.5f, 500.0f, 0.4f},  {3, 2.5f, 2.5f, 1000.0f, 0.6f},
    };
    VirtualMirrors(true);
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_track_draw_distance.mValue = c.drawDistance;
        gPlrFile.GRAPHIC_rearview_front_clip.Set(c.frontClip);
        mOnboard->ReleaseMirror();
        EXPECT_EQ(0, mOnboard->CreateMirrors());
        ASSERT_EQ(mOnboard->GetMirrorView(), mMirror);
        float nearClip = 0.0f;
        float farClip = 0.0f;
        mMirror->GetClipPlanes(&nearClip, &farClip);
        EXPECT_FLOAT_EQ(nearClip, c.nearClip) << c.drawDistance;
        EXPECT_FLOAT_EQ(farClip, c.farClip) << c.drawDistance;
        EXPECT_FLOAT_EQ(mMirror->GetLodScale(), c.lodScale) << c.drawDistance;
    }
}

// The virtual mirror sits at the top middle of the picture, lower under the letterbox bars,
// drawn flipped and off until shown.
TEST_F(MirrorTest, TheVirtualMirrorsViewportFollowsTheLetterbox)
{
    VirtualMirrors(true);
    for (int32_t letterbox : {0, 1})
    {
        gPlrFile.GRAPHIC_letterbox_mode.Set(letterbox);
        mOnboard->ReleaseMirror();
        mOnboard->CreateMirrors();
        int32_t x = 0, y = 0, w = 0, h = 0;
        mMirror->GetViewport(&x, &y, &w, &h, 0);
        EXPECT_EQ(x, 350);
        EXPECT_EQ(w, 300);
        EXPECT_EQ(y, letterbox == 1 ? 92 : 10);
        EXPECT_EQ(h, letterbox == 1 ? 50 : 60);
        EXPECT_NE(mMirror->GetFlags() & ZELK_VIEW_MIRRORED, 0u);
        EXPECT_FALSE(MirrorActive());
    }
}

// With virtual mirrors a menu over the session keeps the mirror off; off is off either way.
TEST_F(MirrorTest, AMenuOverTheSessionKeepsTheVirtualMirrorOff)
{
    VirtualMirrors(true);
    mOnboard->ShowMirror(1); // makes the mirror first
    ASSERT_EQ(mOnboard->GetMirrorView(), mMirror);
    EXPECT_TRUE(MirrorActive());
    gGameState.mMenuMode = true;
    mOnboard->ShowMirror(1);
    EXPECT_FALSE(MirrorActive());
    gGameState.mMenuMode = false;
    mOnboard->ShowMirror(1);
    EXPECT_TRUE(MirrorActive());
    mOnboard->ShowMirror(0);
    EXPECT_FALSE(MirrorActive());
    gCamMan.ReleaseMirror();
    EXPECT_EQ(mOnboard->GetMirrorView(), nullptr);
}

// "Toggle Mirror" (key 1): in the cockpit it switches "Rearview" and the mirror with it; in the
// nose and bonnet views, which show no mirror of the car's, only the virtual mirror on the
// screen, so there the key switches the mirror only while virtual mirrors are on.
TEST_F(MirrorTest, TheMirrorKeySwitchesTheMirrorOfTheViewShown)
{
    // The car's mirror meshes show the texture the mirror draws into.
    zelkTexture* carMirror = nullptr;
    ASSERT_EQ(0, ZelkCreateRenderTexture(&carMirror, 64, 32, "MIRROR.BMP"));
    struct Case
    {
        int32_t mode;
        bool virtualMirrors;
        bool switches;
    };
    for (const Case c : {Case{ONBOARD_COCKPIT, false, true}, Case{ONBOARD_COCKPIT, true, true},
                         Case{ONBOARD_TVCOCKPIT, false, false}, Case{ONBOARD_TVCOCKPIT, true, true},
                         Case{ONBOARD_NOSECAM, false, false}, Case{ONBOARD_NOSECAM, true, true}})
    {
        VirtualMirrors(c.virtualMirrors);
        mOnboard->ReleaseMirror();
        gPlrFile.GRAPHIC_rearview.Set(1);
        mOnboard->CreateMirrors();
        mOnboard->SelectMode(c.mode, 0, 1);
        ASSERT_EQ(mOnboard->GetMirrorView(), mMirror) << c.mode;
        const bool shownBefore = MirrorActive();
        gHWInput.SetControl(CF_TOGGLE_MIRROR, 1);
        mOnboard->HandleControls();
        gHWInput.SetControl(CF_TOGGLE_MIRROR, 0);
        EXPECT_EQ(gPlrFile.GRAPHIC_rearview.Get(), c.switches ? 0 : 1) << c.mode << " " << c.virtualMirrors;
        if (c.switches)
        {
            EXPECT_TRUE(shownBefore) << c.mode << " " << c.virtualMirrors;
            EXPECT_FALSE(MirrorActive()) << c.mode << " " << c.virtualMirrors;
        }
        else
            EXPECT_FALSE(shownBefore) << "no mirror in view " << c.mode;
    }
    mOnboard->ReleaseMirror();
    ZelkReleaseTexture(nullptr, carMirror);
}

// The car's own render texture carries the mirror; a plain "MIRROR.BMP" gives none and says so
// once in the trace outside a session, and nothing while a session runs.
TEST_F(MirrorTest, OnlyARenderTextureCarriesTheTextureMirror)
{
    VirtualMirrors(false);
    zelkTexture* target = nullptr;
    ASSERT_EQ(0, ZelkCreateRenderTexture(&target, 64, 32, "MIRROR.BMP"));
    mOnboard->CreateMirrors();
    EXPECT_EQ(mOnboard->GetMirrorView(), mMirror);
    EXPECT_EQ(mOnboard->GetMirrorSurface(), target);
    EXPECT_EQ(mMirror->GetRenderTarget(), target);
    test::RecordingDevice::Calls().clear();
    mOnboard->ShowMirror(0);
    const std::vector<std::string>& calls = test::RecordingDevice::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ColorFill(0,0,64,32,0xff333333)"), calls.end());
    mOnboard->ReleaseMirror();
    ZelkReleaseTexture(nullptr, target);

    zelkTexture* plain = nullptr;
    ASSERT_EQ(0, ZelkCreateTexture(nullptr, &plain, "MIRROR.BMP", 64, 32, ZELK_FORMAT_A8R8G8B8, 1, 0, 0));
    const bool tracing = test::TraceCapture::Start();
    test::TraceCapture::Take();
    gGameState.SetState(GSTATE_RESTART);
    mOnboard->CreateMirrors();
    EXPECT_EQ(mOnboard->GetMirrorView(), nullptr);
    gGameState.SetState(GSTATE_DYN);
    mOnboard->CreateMirrors();
    if (tracing)
    {
        const std::string text = test::TraceCapture::Take();
        const std::string line = "Error: INVALID MIRROR DETECTED";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos);
        EXPECT_EQ(text.find(line, first + 1), std::string::npos);
    }
    ZelkReleaseTexture(nullptr, plain);
}

// Before each view renders, the scene's shadow flags follow "Shadows" for the main view and are
// cleared for the mirror; from the cockpit, "Self In Cockpit Rearview" 4 puts only the cockpit
// in the mirror; a virtual mirror gets its two black frame outlines.
TEST_F(MirrorTest, ThePreRenderStepsSwitchShadowsOwnCarAndFrame)
{
    VirtualMirrors(true);
    VehGraphics& graphics = gSlots[0].mVehicle.mGraphics;
    zelkInstance* body = Create("SLOT000");
    zelkInstance* suspension = Create("SUSPENSION");
    zelkInstance* cockpit = Create("COCKPIT");
    graphics.mBody.ins = body;
    graphics.mSuspension = suspension;
    graphics.mCockpit = cockpit;
    graphics.mViewMode = 1;
    mOnboard->CreateMirrors();
    zelkView* main = mScene->FindView("MAINVIEW", nullptr);

    struct ShadowCase
    {
        int32_t shadows;
        uint32_t before;
        uint32_t after;
    };
    const ShadowCase shadowCases[] = {{0, 0xF0000, 0x00000}, {1, 0x10000, 0x20000}, {2, 0x30000, 0x20000},
                                      {3, 0x00000, 0x30000}, {4, 0x00000, 0xF0000}};
    for (const ShadowCase& c : shadowCases)
    {
        gPlrFile.GRAPHIC_shadows.Set(c.shadows);
        mScene->SetFlags((mScene->GetFlags() & ~0xF0000u) | c.before);
        RunPreRender(main);
        EXPECT_EQ(mScene->GetFlags() & 0xF0000u, c.after) << c.shadows;
    }
    EXPECT_FALSE(body->IsRendered());
    EXPECT_TRUE(cockpit->IsRendered());
    EXPECT_TRUE(body->IsVisible());

    gPlrFile.GRAPHIC_self_in_cockpit_rearview.Set(4);
    mOnboard->ShowMirror(1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    mMirror->GetViewport(&x, &y, &w, &h, 0);
    zelkSurfaceData* screen = Device().GetScreenMode();
    screen->mWidth = 1000;
    screen->mHeight = 500;
    test::RecordingDevice::Calls().clear();
    RunPreRender(mMirror);
    EXPECT_EQ(mScene->GetFlags() & 0xF0000u, 0u);
    EXPECT_FALSE(body->IsRendered());
    EXPECT_FALSE(suspension->IsRendered());
    EXPECT_TRUE(cockpit->IsRendered());
    const std::vector<std::string> frame = {
        "ColorFill(" + std::to_string(x - 1) + "," + std::to_string(y - 1) + "," + std::to_string(w + 2) + "," +
            std::to_string(h + 2) + ",0xff000000)",
        "ColorFill(" + std::to_string(x - 2) + "," + std::to_string(y - 2) + "," + std::to_string(w + 4) + "," +
            std::to_string(h + 4) + ",0xff000000)"};
    EXPECT_EQ(test::RecordingDevice::Calls(), frame);

    gPlrFile.GRAPHIC_self_in_cockpit_rearview.Set(2);
    RunPreRender(mMirror);
    EXPECT_TRUE(body->IsRendered());
    EXPECT_TRUE(suspension->IsRendered());
    EXPECT_FALSE(cockpit->IsRendered());
    graphics.mBody.ins = nullptr;
    graphics.mSuspension = nullptr;
    graphics.mCockpit = nullptr;
    graphics.mViewMode = 0;
}

// Looking back from the cockpit views leaves the viewed car's body node undrawn and its cockpit
// as it was; letting go applies the view mode again. From the swingman the car stays drawn.
TEST_F(MirrorTest, TheLookBackLeavesTheBodyNodeUndrawnFromTheCockpitViews)
{
    VehGraphics& graphics = gSlots[0].mVehicle.mGraphics;
    zelkInstance* body = Create("SLOT000");
    zelkInstance* cockpit = Create("COCKPIT");
    graphics.mBody.ins = body;
    graphics.mCockpit = cockpit;
    struct Case
    {
        int32_t type;
        int32_t viewMode;
        bool undrawn;
    };
    const Case cases[] = {{VCAM_COCKPIT, 1, true},
                          {VCAM_TVCOCKPIT, 2, true},
                          {VCAM_TVCOCKPIT, 0, true},
                          {VCAM_SWINGMAN, 0, false}};
    for (const Case& c : cases)
    {
        gHWInput.SetControl(CF_LOOK_BEHIND, 0);
        gCamMan.SelectCamera(c.type, 0);
        gCamMan.Update();
        graphics.SetViewMode(c.viewMode, true);
        body->SetVisible(1, 1, 0);
        gHWInput.SetControl(CF_LOOK_BEHIND, 1);
        gCamMan.Update();
        ASSERT_TRUE(gCamMan.IsRearLookActive()) << c.type;
        EXPECT_EQ(c.undrawn, !body->IsRendered()) << c.type << " " << c.viewMode;
        EXPECT_TRUE(body->IsVisible());
        EXPECT_EQ(c.viewMode != 0, cockpit->IsRendered()) << c.type << " " << c.viewMode;
        gHWInput.SetControl(CF_LOOK_BEHIND, 0);
        gCamMan.Update();
        EXPECT_EQ(c.viewMode == 0, body->IsRendered()) << c.type << " " << c.viewMode;
        EXPECT_EQ(c.viewMode != 0, cockpit->IsRendered()) << c.type << " " << c.viewMode;
    }
    graphics.mBody.ins = nullptr;
    graphics.mCockpit = nullptr;
    graphics.mViewMode = 0;
}

// The mirror, placed under the main view, looks back along the car: what lies behind a turned
// and pitched car is in front of the mirror and what lies ahead is behind it, while the main
// view from the cockpit sees it the other way round.
TEST_F(MirrorTest, TheMirrorLooksBackAlongTheCar)
{
    zelkView* main = mScene->FindView("MAINVIEW", nullptr);
    main->AddChildView(mMirror);
    ASSERT_EQ(main->GetChild(0), mMirror);
    gVidMan.SetRealFrameTime(1.0 / 60.0);
    const Vector3 position{100.0f, 2.0f, -40.0f};
    const Vector3 angles{0.05f, 0.6f, 0.02f};
    const Matrix3 rotation = EulerToMatrix(angles);
    gSlots[0].mVehicle.mGraphics.SetTransform(position, angles, rotation);
    gCamMan.SelectCamera(VCAM_COCKPIT, 0);
    gCamMan.Update();

    // The car's front is its -z side.
    const Vector3 ahead = Matrix3Transform(rotation, Vector3{0.0f, 1.0f, -30.0f}) + position;
    const Vector3 behind = Matrix3Transform(rotation, Vector3{0.0f, 1.0f, 30.0f}) + position;
    const auto depth = [](const zelkView& view, const Vector3& point)
    {
        Vector3 seen;
        zelkMath::TransformPoint(point, seen, view.GetTransform().mMatrix);
        return seen.z;
    };
    EXPECT_GT(depth(*main, ahead), 25.0f);
    EXPECT_LT(depth(*main, behind), -25.0f);
    EXPECT_GT(depth(*mMirror, behind), 25.0f);
    EXPECT_LT(depth(*mMirror, ahead), -25.0f);
}

} // namespace
} // namespace qorv
