// The gizmos that show pictures on the recording device: the static picture drawn at the
// gizmo's corner at its own size (the gizmo taking that size) or the near-black fill without
// one, the animation that stays in state 0, and the bevelled border's rectangles and refusals.
#include "app/ui/Options_Animation.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_GizmoFactory.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_StaticPicture.h"
#include "app/ui/Options_ThreeColoredBorder.h"
#include "engine/graphics/zelkPolygon.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Each test gets one frame holding one 200 x 100 picture and a page to put gizmos on. A test sets
// a gizmo's rectangle, puts it on the page and usually calls DrawContents directly, then reads the
// device calls recorded as text. That list is shared by all draws, so tests clear it just before
// the draw they check. Rectangles are passed as top, bottom, left, right throughout, while the
// recorded fills read left, top, width, height, colour.
class OptionsPictureGizmosTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the inherited menus and file helpers are used from
        // here on. Wide.tga is written before the scan and before the frame asks for it by name.
        MenuResources::SetUp();
        Write("UIData/Wide.tga", ZelkWriteTGA(test::MakePlainImage(256, 128, 0xFF0000FF), false));
        Scan();
        mFrame = new Options_Frame(mMenus.get());
        mFrame->SetName("PICTURE");
        mMenus->GetFrames().Append(mFrame);
        // 200 x 100 from (10, 20) of the image.
        mPicture = mFrame->AddSurfaceFrame(20, 120, 10, 210, "Wide.tga", false, true, nullptr);
        // A failed assertion here ends only SetUp's remaining steps, so mLayer and mPage would
        // stay null.
        ASSERT_NE(mPicture, nullptr);
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
    }
    // Returns the gizmo as its concrete type, so a test can build it in place and still reach that
    // type's own members.
    template <typename Gizmo> Gizmo* Add(Gizmo* gizmo, int32_t top, int32_t bottom, int32_t left, int32_t right)
    {
        gizmo->SetRect(top, bottom, left, right);
        mMenus->AddGizmoToPage(gizmo, mLayer, mPage);
        return gizmo;
    }

    Options_Frame* mFrame = nullptr;
    Options_PictureFrames* mPicture = nullptr;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
};

TEST_F(OptionsPictureGizmosTest, AStaticPictureDrawsAtItsCornerAndTakesThePicturesSize)
{
    // The menu rectangle is 40 x 40, unlike the 200 x 100 picture, so the checks below can tell
    // which of the two sizes won.
    auto* gizmo = Add(new Options_StaticPicture, 300, 340, 100, 140);
    gizmo->AttachFrame(mFrame);
    EXPECT_EQ(gizmo->GetState(), -1);
    gizmo->Update();
    EXPECT_FALSE(gizmo->HasNoPicture());
    test::RecordingDevice::Calls().clear();
    // The bounds start inside out on a 1024 x 768 screen: widening them to take in a gizmo gives
    // exactly its rectangle, and a draw that covers nothing leaves them recognisably unchanged.
    // Here they become 300 to 400 down and 100 to 300 across.
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    EXPECT_EQ(gizmo->DrawContents(top, bottom, left, right), 0);
    EXPECT_EQ(CallsNamed("DrawBuffers").size(), 1u);
    EXPECT_EQ(CallsNamed("ColorFill").size(), 0u);
    EXPECT_EQ((std::vector<int32_t>{top, bottom, left, right}), (std::vector<int32_t>{300, 400, 100, 300}));
    EXPECT_EQ((std::vector<int32_t>{gizmo->mTop, gizmo->mBottom, gizmo->mLeft, gizmo->mRight}),
              (std::vector<int32_t>{300, 400, 100, 300}))
        << "the gizmo takes the picture's size whatever its menu size";
    const Options_Polygon* polygon = gizmo->FindPolygon("Wide.tga");
    ASSERT_NE(polygon, nullptr);
    // Vertices 0 and 2 are opposite corners, so their difference is the drawn size. Positions lie
    // half a pixel before the whole coordinate: left 100 gives 99.5 and top 300 gives 299.5.
    float x0 = 0, y0 = 0, x2 = 0, y2 = 0;
    polygon->GetEnginePolygon()->GetVertex(0, &x0, &y0, nullptr, nullptr, nullptr, nullptr);
    polygon->GetEnginePolygon()->GetVertex(2, &x2, &y2, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(x0, 99.5f) << "at the gizmo's corner, not at the picture's source position";
    EXPECT_FLOAT_EQ(y0, 299.5f);
    EXPECT_FLOAT_EQ(x2 - x0, 200.0f);
    EXPECT_FLOAT_EQ(y2 - y0, 100.0f);
}

TEST_F(OptionsPictureGizmosTest, AStaticPictureWithoutAPictureFillsARectangleThatHasASize)
{
    struct Case
    {
        int32_t top, bottom, left, right;
        std::vector<std::string> fills;
    };
    // The first rectangle is 80 wide and 40 high, the second has no height and the third no width.
    // The empty ones must neither fill nor widen the bounds, yet still answer 0.
    const Case cases[] = {
        {300, 340, 100, 180, {"ColorFill(100,300,80,40,0x10101)"}},
        {300, 300, 100, 180, {}},
        {300, 340, 100, 100, {}},
    };
    for (const Case& c : cases)
    {
        auto* gizmo = Add(new Options_StaticPicture, c.top, c.bottom, c.left, c.right);
        gizmo->Update();
        EXPECT_TRUE(gizmo->HasNoPicture());
        test::RecordingDevice::Calls().clear();
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        EXPECT_EQ(gizmo->DrawContents(top, bottom, left, right), 0);
        EXPECT_EQ(CallsNamed("ColorFill"), c.fills) << c.bottom - c.top << " high, " << c.right - c.left << " wide";
        EXPECT_EQ(CallsNamed("DrawBuffers").size(), 0u);
        if (!c.fills.empty())
            EXPECT_EQ((std::vector<int32_t>{top, bottom, left, right}),
                      (std::vector<int32_t>{c.top, c.bottom, c.left, c.right}));
        else
            EXPECT_EQ((std::vector<int32_t>{top, bottom, left, right}), (std::vector<int32_t>{768, 0, 1024, 0}));
    }
}

TEST_F(OptionsPictureGizmosTest, AnAnimationStaysInStateZeroAndOnlyRestartsItsTimer)
{
    // The second surface is added with mPicture as its last argument, and the sub-frame count is
    // then set by hand, because OnFocus answers differently with and without sub-frames.
    mFrame->AddSurfaceFrame(0, 0, 0, 0, "Wide.tga", true, true, mPicture);
    mPicture->mSubFrameCount = 1;
    auto* gizmo = Add(new Options_Animation, 300, 340, 100, 140);
    gizmo->AttachFrame(mFrame);
    EXPECT_FALSE(gizmo->CanFocus());
    // A timer that is not zero makes a restart visible; it is set again before each later check
    // for the same reason.
    gizmo->mStateTime = 0.05f;
    // Hovered: the focus look is asked for and state 0 stays; with sub-frames the focus sound
    // waits for the animation's end.
    EXPECT_EQ(gizmo->OnFocus(), -1);
    EXPECT_EQ(gizmo->GetState(), GIZMO_NORMAL);
    EXPECT_EQ(gizmo->mStateTime, 0.0f);
    // Focusing starts the countdown at 2, and losing the focus must clear it rather than let it
    // run out.
    EXPECT_EQ(gizmo->mFocusCountdown, 2);
    EXPECT_EQ(gizmo->OnLostFocus(), 0);
    EXPECT_EQ(gizmo->mFocusCountdown, 0);
    for (const int32_t state : {GIZMO_DOWN, GIZMO_FOCUSED_DOWN, GIZMO_DISABLED_LOOK})
    {
        gizmo->mStateTime = 0.05f;
        gizmo->SetVisualState(state);
        EXPECT_EQ(gizmo->GetState(), GIZMO_NORMAL) << state;
        EXPECT_EQ(gizmo->mStateTime, 0.0f) << state;
    }
    gizmo->mStateTime = 0.05f;
    gizmo->SetVisualState(GIZMO_NORMAL);
    EXPECT_EQ(gizmo->mStateTime, 0.05f) << "the same state keeps the timer";
    EXPECT_EQ(gizmo->OnClick(), -1);
    EXPECT_EQ(gizmo->OnRelease(), -1);

    // Without sub-frames the focus sound plays at once.
    mPicture->mSubFrameCount = 0;
    EXPECT_EQ(gizmo->OnFocus(), 0);
}

TEST_F(OptionsPictureGizmosTest, TheFactorysBorderHasTheThreeGreys)
{
    // The gizmos made here join no page, so the test owns them through unique_ptr. The cast gives
    // null for a missing gizmo as well as for one of another type.
    std::unique_ptr<Options_Gizmo> made(CreateGenericGizmo(nullptr, "generic_threecoloredborder"));
    auto* border = dynamic_cast<Options_ThreeColoredBorder*>(made.get());
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->mColour1, 0x7C7C7Cu);
    EXPECT_EQ(border->mColour2, 0x323232u);
    EXPECT_EQ(border->mColour3, 0x0C0C0Cu);
    std::unique_ptr<Options_Gizmo> picture(CreateGenericGizmo(nullptr, "Generic_Static_Picture"));
    EXPECT_NE(dynamic_cast<Options_StaticPicture*>(picture.get()), nullptr);
    std::unique_ptr<Options_Gizmo> animation(CreateGenericGizmo(nullptr, "Generic_Animation"));
    EXPECT_NE(dynamic_cast<Options_Animation*>(animation.get()), nullptr);
}

TEST_F(OptionsPictureGizmosTest, ABorderIsABevelWithATitleGapOrNothing)
{
    struct Case
    {
        const char* what;
        int32_t bottom;
        int32_t right;
        bool points;
        int32_t answer;
    };
    // Top and left are 100, so 109 gives a side of 9 and 110 a side of 10, the smallest accepted.
    // The two small cases have points, so their -2 comes from the size alone; the -1 case is large
    // enough and lacks only the points.
    const Case cases[] = {
        {"9 units high", 109, 160, true, -2},
        {"9 units wide", 140, 109, true, -2},
        {"no points", 140, 160, false, -1},
        {"10 x 10", 110, 110, true, 0},
    };
    for (const Case& c : cases)
    {
        auto* border = Add(new Options_ThreeColoredBorder(0x111111, 0x222222, 0x333333), 100, c.bottom, 100, c.right);
        if (c.points)
        {
            border->AddPoint(2, 1);
            border->AddPoint(5, 3);
        }
        test::RecordingDevice::Calls().clear();
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        EXPECT_EQ(border->DrawContents(top, bottom, left, right), c.answer) << c.what;
        // The bounds are widened even when the border refuses to draw.
        EXPECT_EQ((std::vector<int32_t>{top, bottom, left, right}), (std::vector<int32_t>{100, c.bottom, 100, c.right}))
            << c.what;
        if (c.answer != 0)
        {
            EXPECT_TRUE(CallsNamed("ColorFill").empty()) << c.what;
        }
    }

    // 60 x 30 at (100, 100), the title between (110, 104) and (130, 106): the outer ring dark
    // right of the gap, light left of it and below.
    auto* border = Add(new Options_ThreeColoredBorder(0x111111, 0x222222, 0x333333), 100, 130, 100, 160);
    // Points are relative to the border's corner: (10, 4) becomes (110, 104) on the screen and
    // (30, 6) becomes (130, 106).
    border->AddPoint(10, 4);
    border->AddPoint(30, 6);
    test::RecordingDevice::Calls().clear();
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    ASSERT_EQ(border->DrawContents(top, bottom, left, right), 0);
    // Three rings of five fills, from the outside in: top right of the gap, right side, bottom,
    // left side, top left of the gap. Both ends count, so the first strip is 160 - 130 + 1 = 31
    // wide and 106 - 100 + 1 = 7 high. Each ring starts one pixel further in and paints over the
    // thick top strips of the ring before, leaving one row of them visible, so the order matters.
    // The inner ring swaps the outer ring's two colours, which makes the bevel.
    const std::vector<std::string> expected = {
        "ColorFill(130,100,31,7,0x333333)", "ColorFill(160,100,1,31,0x333333)", "ColorFill(100,130,60,1,0x111111)",
        "ColorFill(100,104,1,27,0x111111)", "ColorFill(100,100,11,5,0x111111)", "ColorFill(130,101,30,7,0x222222)",
        "ColorFill(159,101,1,29,0x222222)", "ColorFill(101,129,58,1,0x222222)", "ColorFill(101,105,1,25,0x222222)",
        "ColorFill(101,101,10,5,0x222222)", "ColorFill(130,102,29,7,0x111111)", "ColorFill(158,102,1,27,0x111111)",
        "ColorFill(102,128,56,1,0x333333)", "ColorFill(102,106,1,23,0x333333)", "ColorFill(102,102,9,5,0x333333)",
    };
    EXPECT_EQ(CallsNamed("ColorFill"), expected);
}

} // namespace
} // namespace qorv
