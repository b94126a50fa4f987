// A gizmo's pictures on the recording device: the frame's background and surface pictures of
// its state, each drawn through the polygon of its surface at the gizmo's corner (the surface
// picture offset by its own corner) and no larger than its surface; the state's animation by
// the picture's time and rule, which runs while the gizmo is hidden too, and the focus sound at
// the countdown's end; the polygons made from the frame and their textures given back; and a
// page's background drawn under its gizmos.
#include "app/ui/Options_Gizmo.h"

#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkPolygon.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class OptionsGizmoPicturesTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Write("UIData/Up.tga", ZelkWriteTGA(test::MakePlainImage(120, 40, 0xFF0000FF), false));
        Write("UIData/Down.tga", ZelkWriteTGA(test::MakePlainImage(120, 40, 0xFFFF0000), false));
        Write("UIData/Glow.tga", ZelkWriteTGA(test::MakePlainImage(160, 60, 0xFF00FF00), false));
        Scan();
        mFrame = new Options_Frame(mMenus.get());
        mFrame->SetName("BUTTON");
        mMenus->GetFrames().Append(mFrame);
        // State 0: Up at (10, 5) in a 50 x 20 rectangle; state 1: Down, whole; the background
        // of state 0 Glow, whole.
        mUp = mFrame->AddSurfaceFrame(5, 25, 10, 60, "Up.tga", false, true, nullptr);
        mDown = mFrame->AddSurfaceFrame(0, 0, 0, 0, "Down.tga", true, true, nullptr);
        mGlow = mFrame->AddBackgroundFrame(0, 0, 0, 0, "Glow.tga", true, true, nullptr);
        ASSERT_NE(mUp, nullptr);
        ASSERT_NE(mDown, nullptr);
        ASSERT_NE(mGlow, nullptr);
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mGizmo = new test::ProbeGizmo("BUTTON", &mLog);
        mGizmo->SetRect(200, 240, 300, 420);
        mMenus->AddGizmoToPage(mGizmo, mLayer, mPage);
        mGizmo->AttachFrame(mFrame);
        mLog.clear();
    }
    // The corners of the polygon of a surface, in pixels (1024 x 768: menu units less half a pixel).
    static void Corners(const Options_Polygon* polygon, float* x0, float* y0, float* x2, float* y2)
    {
        polygon->GetEnginePolygon()->GetVertex(0, x0, y0, nullptr, nullptr, nullptr, nullptr);
        polygon->GetEnginePolygon()->GetVertex(2, x2, y2, nullptr, nullptr, nullptr, nullptr);
    }
    void Frame(float seconds)
    {
        gVidMan.SetRealFrameTime(seconds);
        mMenus->Update();
    }
    void TearDown() override
    {
        gVidMan.SetRealFrameTime(0.0);
        MenuResources::TearDown();
    }

    Options_Frame* mFrame = nullptr;
    Options_PictureFrames* mUp = nullptr;
    Options_PictureFrames* mDown = nullptr;
    Options_PictureFrames* mGlow = nullptr;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    test::ProbeGizmo* mGizmo = nullptr;
    std::vector<std::string> mLog;
};

TEST_F(OptionsGizmoPicturesTest, TheStatesPicturesAreDrawnThroughOnePolygonASurface)
{
    test::RecordingDevice::Calls().clear();
    mGizmo->Draw();
    // The background at the corner, then the surface picture at the corner plus (10, 5), each
    // polygon made for its surface at the first draw; then the contents.
    EXPECT_EQ(CallsNamed("DrawBuffers").size(), 2u);
    EXPECT_EQ(mGizmo->Calls(), std::vector<std::string>{"DrawContents"});
    ASSERT_EQ(mGizmo->GetPolygonCount(), 2);
    const Options_Polygon* glow = mGizmo->FindPolygon("glow.TGA");
    const Options_Polygon* up = mGizmo->FindPolygon("UP.tga");
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(up, nullptr);
    float x0 = 0, y0 = 0, x2 = 0, y2 = 0;
    Corners(glow, &x0, &y0, &x2, &y2);
    EXPECT_FLOAT_EQ(x0, 299.5f);
    EXPECT_FLOAT_EQ(y0, 199.5f);
    EXPECT_FLOAT_EQ(x2 - x0, 160.0f);
    Corners(up, &x0, &y0, &x2, &y2);
    EXPECT_FLOAT_EQ(x0, 309.5f);
    EXPECT_FLOAT_EQ(y0, 204.5f);
    EXPECT_FLOAT_EQ(x2 - x0, 50.0f) << "the picture's width, within its surface's";
    EXPECT_FLOAT_EQ(y2 - y0, 20.0f);
    EXPECT_NE(up->GetEnginePolygon()->GetTexture(), nullptr);

    // Pressed: the background list has no picture 1, the surface list its whole Down picture.
    mGizmo->SetVisualState(GIZMO_DOWN);
    test::RecordingDevice::Calls().clear();
    mGizmo->Draw();
    EXPECT_EQ(CallsNamed("DrawBuffers").size(), 1u);
    const Options_Polygon* down = mGizmo->FindPolygon("Down.tga");
    ASSERT_NE(down, nullptr);
    Corners(down, &x0, &y0, &x2, &y2);
    EXPECT_FLOAT_EQ(x0, 299.5f);
    EXPECT_FLOAT_EQ(x2 - x0, 120.0f);

    // Hidden, nothing is drawn; a gizmo without a frame draws only its contents.
    mGizmo->SetVisible(false);
    test::RecordingDevice::Calls().clear();
    mLog.clear();
    mGizmo->Draw();
    EXPECT_TRUE(CallsNamed("DrawBuffers").empty());
    EXPECT_TRUE(mLog.empty());

    // The textures go back, the polygons stay and bind again when drawn.
    mGizmo->SetVisible(true);
    mGizmo->ReleasePolygonTextures();
    EXPECT_EQ(mMenus->FindSurface("Down.tga")->mTexture, nullptr);
    EXPECT_EQ(down->GetEnginePolygon()->GetTexture(), nullptr);
    mGizmo->Draw();
    EXPECT_NE(down->GetEnginePolygon()->GetTexture(), nullptr);

    mGizmo->BuildPolygonsFromFrame();
    EXPECT_EQ(mGizmo->GetPolygonCount(), 2) << "one a surface picture";
    EXPECT_NE(mGizmo->FindPolygon("UP.TGA"), nullptr);
    EXPECT_EQ(mGizmo->FindPolygon("GLOW.TGA"), nullptr);
    EXPECT_FALSE(mGizmo->AddPolygonFromSurface(nullptr, true));
    EXPECT_FALSE(mGizmo->DrawPolygon(5, 0, 10, 0, 10));
    EXPECT_TRUE(mGizmo->DrawPolygon(0, 100, 110, 50, 90));
    int32_t width = 0;
    mGizmo->GetPolygon(0)->GetSize(&width, nullptr);
    EXPECT_EQ(width, 40);
}

// A gizmo read from a menu file makes its frame's polygons when first asked for them; until
// then a page left gives back the textures they would have named, and none is made for that.
TEST_F(OptionsGizmoPicturesTest, PolygonsPutOffUntilUsedReadAsThoughBuiltAtLoad)
{
    mGizmo->Draw();
    ASSERT_NE(mMenus->FindSurface("Up.tga")->mTexture, nullptr);
    auto* waiting = new test::ProbeGizmo("WAITING", &mLog);
    waiting->SetRect(300, 340, 300, 420);
    mMenus->AddGizmoToPage(waiting, mLayer, mPage);
    waiting->AttachFrame(mFrame);
    waiting->BuildPolygonsFromFrameWhenUsed();
    const int32_t made = ZelkPolygonCount();
    waiting->ReleasePolygonTextures();
    EXPECT_EQ(ZelkPolygonCount(), made);
    EXPECT_EQ(mMenus->FindSurface("Up.tga")->mTexture, nullptr) << "a picture of its frame";
    EXPECT_NE(mMenus->FindSurface("Glow.tga")->mTexture, nullptr) << "a background, which no built polygon names";

    EXPECT_EQ(waiting->GetPolygonCount(), 2) << "one a surface picture, in the frame's order";
    EXPECT_EQ(ZelkPolygonCount(), made + 2);
    EXPECT_TRUE(waiting->GetPolygon(0)->HasSurfaceName("UP.TGA"));
    EXPECT_TRUE(waiting->GetPolygon(1)->HasSurfaceName("DOWN.TGA"));
    EXPECT_EQ(waiting->GetPolygonCount(), 2);
    EXPECT_EQ(ZelkPolygonCount(), made + 2) << "made once";

    // Cleared before its first use, a gizmo makes none; one added to is built first.
    auto* cleared = new test::ProbeGizmo("CLEARED", &mLog);
    mMenus->AddGizmoToPage(cleared, mLayer, mPage);
    cleared->AttachFrame(mFrame);
    cleared->BuildPolygonsFromFrameWhenUsed();
    cleared->ClearPolygons();
    EXPECT_EQ(cleared->GetPolygonCount(), 0);
    cleared->BuildPolygonsFromFrameWhenUsed();
    EXPECT_TRUE(cleared->AddPolygon(10, 10, false));
    EXPECT_EQ(cleared->GetPolygonCount(), 3);
    EXPECT_TRUE(cleared->GetPolygon(0)->HasSurfaceName("UP.TGA")) << "the frame's polygons before the one added";
}

TEST_F(OptionsGizmoPicturesTest, TheStatesAnimationStepsByItsTimeAndRule)
{
    // Up gets three sub-pictures, shown 0.25 s each.
    mUp->mFrameTime = 0.25f;
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_NE(mFrame->AddSurfaceFrame(5, 25, 10, 60, "Down.tga", false, true, mUp), nullptr);
    ASSERT_EQ(mUp->mSubFrameCount, 3);
    struct Case
    {
        int32_t rule;
        int32_t frames[6];
    };
    // Rule 0 stops on the last picture (the count), rule 1 loops through 0 to count - 1, any
    // other rule stays.
    for (const Case& c : {Case{0, {1, 2, 3, 3, 3, 3}}, Case{1, {1, 2, 0, 1, 2, 0}}, Case{7, {0, 0, 0, 0, 0, 0}}})
    {
        mUp->mAnimRule = c.rule;
        mGizmo->mSubFrame = 0;
        mGizmo->mStateTime = 0.0f;
        for (int32_t step = 0; step < 6; ++step)
        {
            Frame(0.2f);
            EXPECT_FALSE(mGizmo->AdvanceStateAnimation()) << "0.2 s is not past 0.25 s";
            Frame(0.1f);
            mGizmo->AdvanceStateAnimation();
            EXPECT_EQ(mGizmo->mSubFrame, c.frames[step]) << "rule " << c.rule << " step " << step;
        }
    }
    // Drawn while hidden, it still steps.
    mUp->mAnimRule = 0;
    mGizmo->mSubFrame = 0;
    mGizmo->SetVisible(false);
    Frame(0.3f);
    mGizmo->Draw();
    EXPECT_EQ(mGizmo->mSubFrame, 1);
    // A state whose picture has no sub-pictures shows its first.
    mGizmo->SetVisualState(GIZMO_DOWN);
    EXPECT_FALSE(mGizmo->AdvanceStateAnimation());
    EXPECT_EQ(mGizmo->mSubFrame, 0);
    // The drawn picture follows the sub-frame along the chain.
    mGizmo->SetVisible(true);
    mGizmo->SetVisualState(GIZMO_NORMAL);
    mGizmo->mSubFrame = 2;
    mGizmo->mStateTime = 0.0f;
    Frame(0.0f);
    mGizmo->Draw();
    EXPECT_NE(mGizmo->FindPolygon("Down.tga"), nullptr);
    EXPECT_EQ(mGizmo->FindPolygon("Up.tga"), nullptr) << "the third sub-picture is cut from Down";
}

TEST_F(OptionsGizmoPicturesTest, APageDrawsItsBackgroundUnderItsGizmos)
{
    Options_SourceSurface* glow = mMenus->LoadSurface("Glow.tga", true, false, true, 0, 0, 0, 0);
    Options_Page* page = test::AddMenuPage(*mLayer, "BACKGROUND");
    page->SetBackground(glow, true);
    ASSERT_NE(page->mBGPoly, nullptr);
    EXPECT_STREQ(page->mBGPoly->GetSurfaceName(), "Glow.tga");
    EXPECT_EQ(page->mLeft, 512 - 80);
    mMenus->GoToPage(page, false, false);
    test::RecordingDevice::Calls().clear();
    mLayer->Draw();
    ASSERT_EQ(CallsNamed("DrawBuffers").size(), 1u);
    float x0 = 0, y0 = 0, x2 = 0, y2 = 0;
    Corners(page->mBGPoly, &x0, &y0, &x2, &y2);
    EXPECT_FLOAT_EQ(x0, 431.5f);
    EXPECT_FLOAT_EQ(x2 - x0, 160.0f);
    // Moved, it draws at its new corner; a gizmo that covers the background hides it.
    page->MoveTo(0, 0);
    mLayer->Draw();
    Corners(page->mBGPoly, &x0, &y0, &x2, &y2);
    EXPECT_FLOAT_EQ(x0, -0.5f);
    auto* cover = new test::ProbeGizmo("COVER", &mLog);
    cover->covers = true;
    mMenus->AddGizmoToPage(cover, mLayer, page);
    test::RecordingDevice::Calls().clear();
    mLayer->Draw();
    EXPECT_TRUE(CallsNamed("DrawBuffers").empty());
}

} // namespace
} // namespace qorv
