// The generic factory and the generic gizmos: names in any case, the application's factory
// first; the button's press, release (waiting for its press animation, looping or not), the
// remembered name, PreRelease, disabling and widening; the toggle's value, inversion and null
// value; the check box's clicks; the multi-line text's lines, bands, auto-size, squeeze and cap.
#include "app/ui/Options_Button.h"

#include "app/input/HWInput.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Action.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_GizmoFactory.h"
#include "app/ui/Options_InputBox.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SliderBar.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_ToggleButton.h"
#include "platform/DataPath.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The sample font's glyphs are 7 wide and its texts 10 high.
// A button that counts its hooks and answers them as told.
class CountingButton : public Options_Button
{
public:
    int32_t PreClick() override
    {
        ++clicks;
        return clickAnswer;
    }
    int32_t PreRelease() override
    {
        ++releases;
        return releaseAnswer;
    }
    int32_t clicks = 0;
    int32_t releases = 0;
    int32_t clickAnswer = 0;
    int32_t releaseAnswer = 0;
};

class NullToggle : public Options_ToggleButton
{
public:
    int32_t* GetValuePointer() override { return nullptr; }
};

class CountingCheckBox : public Options_CheckBox
{
public:
    int32_t PreClick() override
    {
        ++clicks;
        return -1;
    }
    int32_t clicks = 0;
};

class OptionsButtonTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        CopyContent("UIData/FTSAMPLE.TGA");
        Write("UIData/Button.tga", ZelkWriteTGA(test::MakePlainImage(64, 64, 0xFF336699), false));
        OptionsScreens& menus = Scan();
        ASSERT_TRUE(menus.LoadFont("FTSAMPLE"));
        menus.SetFont("FTSAMPLE");
        mFrame = new Options_Frame(&menus);
        mFrame->SetName("SET");
        for (int32_t i = 0; i < 4; ++i)
            (mFrame->*(std::array{&Options_Frame::SetFont1, &Options_Frame::SetFont2,
                                  &Options_Frame::SetFont3, &Options_Frame::SetFont4}[i]))("FTSAMPLE");
        menus.GetFrames().Append(mFrame);
        mPage.SetName("PAGE");
        mPage.SetRect(0, 767, 0, 1023);
    }
    void TearDown() override
    {
        gHWInput.mMouse.mNormalisedX = 0.0f;
        gHWInput.mMouse.mNormalisedY = 0.0f;
        mPage.mFirstGizmo = nullptr;
        MenuResources::TearDown();
    }
    // The manager's mouse at menu position (x, y).
    void MouseAt(int32_t x, int32_t y)
    {
        gHWInput.mMouse.mNormalisedX = static_cast<float>(x) / 512.0f;
        gHWInput.mMouse.mNormalisedY = static_cast<float>(y) / 384.0f;
        mMenus->Update();
        int32_t atX = 0;
        int32_t atY = 0;
        mMenus->GetMousePos(&atX, &atY);
        ASSERT_NEAR(atX, x, 1);
        ASSERT_NEAR(atY, y, 1);
    }
    // The gizmo on the test's page (not shown by any layer) at left..right, top..bottom.
    template <typename Gizmo>
    Gizmo& Place(Gizmo& gizmo, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        gizmo.mParentOptionsScreens = mMenus.get();
        gizmo.mPage = &mPage;
        gizmo.SetRect(top, bottom, left, right);
        gizmo.SetName("B");
        return gizmo;
    }
    // The down state's picture with count pictures chained behind it, by the rule.
    void AnimateDownState(int32_t count, int32_t rule)
    {
        mFrame->AddSurfaceFrame(0, 10, 0, 10, "Button.tga", false, false, nullptr);
        Options_PictureFrames* down =
            mFrame->AddSurfaceFrame(0, 10, 0, 10, "Button.tga", false, false, nullptr);
        ASSERT_NE(down, nullptr);
        for (int32_t i = 0; i < count; ++i)
            mFrame->AddSurfaceFrame(0, 10, 0, 10, "Button.tga", false, false, down);
        down->mAnimRule = rule;
        ASSERT_EQ(mFrame->GetSubFrameCount(1), count);
    }
    // The top of each text drawn since the batches were cleared.
    std::vector<int32_t> LineTops()
    {
        std::vector<int32_t> tops;
        for (const std::vector<zelkScreenVertex>& batch : Device().drawnPrimitiveBatches)
        {
            if (batch.empty())
                continue;
            float top = batch[0].y;
            for (const zelkScreenVertex& v : batch)
                top = std::min(top, v.y);
            tops.push_back(static_cast<int32_t>(top + 0.5f));
        }
        return tops;
    }
    float DrawnWidth()
    {
        const std::vector<zelkScreenVertex>& vertices = Device().drawnPrimitives;
        if (vertices.empty())
            return 0.0f;
        float left = vertices[0].x;
        float right = vertices[0].x;
        for (const zelkScreenVertex& v : vertices)
        {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        return right - left;
    }
    Options_Frame* mFrame = nullptr;
    Options_Page mPage;
};

// An application factory that knows one generic name and a single-instance gizmo.
class AppMenus : public OptionsScreens
{
public:
    Options_Gizmo* CreateGizmo(const char* typeName) override
    {
        if (platform::EqualsNoCase(typeName, "Generic_Text_Box"))
            return new test::ProbeGizmo("APP");
        if (platform::EqualsNoCase(typeName, "Single"))
            return &single;
        return nullptr;
    }
    test::ProbeGizmo single{"SINGLE"};
    test::ProbeGizmo after{"AFTER"};
};

TEST_F(OptionsButtonTest, TheFactoryMatchesNamesInAnyCaseAfterTheApplications)
{
    struct Case
    {
        const char* name;
        const char* kind; // null: nothing made
    };
    const Case cases[] = {
        {"Generic_Button_Normal", "button"},
        {"GENERIC_BUTTON_NORMAL", "button"},
        {"generic_button_NORMAL", "button"},
        {"Generic_Button_Toggle", "toggle"},
        {"Generic_CheckBox", "checkbox"},
        {"Generic_Text_Align_Left", "1"},
        {"Generic_Text_Align_Center", "2"},
        {"Generic_Text_Align_Right", "3"},
        {"Generic_DropDownMenu", nullptr},
        {"Generic_Button", nullptr},
        {"", nullptr},
        {"Generic_Text_Box", "app"},
        {"generic_selectbox", "selectbox"},
        {"Generic_Text_InputBox", "inputbox"},
        {"GENERIC_SLIDER", "slider"},
    };
    AppMenus menus;
    for (const Case& c : cases)
    {
        std::unique_ptr<Options_Gizmo> gizmo(CreateGenericGizmo(&menus, c.name));
        std::string kind = "none";
        if (dynamic_cast<Options_ToggleButton*>(gizmo.get()) != nullptr)
            kind = "toggle";
        else if (dynamic_cast<Options_Button*>(gizmo.get()) != nullptr)
            kind = "button";
        else if (dynamic_cast<Options_CheckBox*>(gizmo.get()) != nullptr)
            kind = "checkbox";
        else if (auto* text = dynamic_cast<Options_Text*>(gizmo.get()))
            kind = std::to_string(text->mAlignment) + (text->mMaxLineWidth == -1 ? "" : "?");
        else if (dynamic_cast<test::ProbeGizmo*>(gizmo.get()) != nullptr)
            kind = "app";
        else if (dynamic_cast<Options_SelectBox*>(gizmo.get()) != nullptr)
            kind = "selectbox";
        else if (dynamic_cast<Options_InputBox*>(gizmo.get()) != nullptr)
            kind = "inputbox";
        else if (dynamic_cast<Options_SliderBar*>(gizmo.get()) != nullptr)
            kind = "slider";
        EXPECT_EQ(kind, c.kind != nullptr ? c.kind : "none") << c.name;
    }
    EXPECT_EQ(CreateGenericGizmo(&menus, nullptr), nullptr);
    // A single-instance gizmo already linked into a list is not made again.
    EXPECT_EQ(CreateGenericGizmo(&menus, "single"), &menus.single);
    menus.single.SetNextSibling(&menus.after);
    EXPECT_EQ(CreateGenericGizmo(&menus, "single"), nullptr);
    menus.single.SetNextSibling(nullptr);
}

TEST_F(OptionsButtonTest, ADisabledButtonIgnoresPressesAndEnablingKeepsTheFocusLook)
{
    CountingButton button;
    Place(button, 100, 100, 200, 130);
    MouseAt(150, 115);
    button.SetDisabled(true);
    EXPECT_EQ(button.GetState(), GIZMO_DISABLED_LOOK);
    EXPECT_EQ(button.OnClick(), -1);
    EXPECT_EQ(button.GetState(), GIZMO_DISABLED_LOOK);
    EXPECT_EQ(button.OnRelease(), -1) << "a disabled button's release never counts";
    EXPECT_EQ(button.clicks + button.releases, 0);
    button.SetDisabled(false);
    EXPECT_EQ(button.GetState(), GIZMO_NORMAL);
    EXPECT_EQ(button.OnFocus(), 0);
    EXPECT_EQ(button.GetState(), GIZMO_FOCUSED);
    EXPECT_STREQ(mPage.mRememberedGizmo.c_str(), "B");
    button.SetDisabled(false);
    EXPECT_EQ(button.GetState(), GIZMO_FOCUSED);
    // Press and release in the button, with the focus look.
    EXPECT_EQ(button.OnClick(), 0);
    EXPECT_EQ(button.GetState(), GIZMO_FOCUSED_DOWN);
    EXPECT_EQ(button.OnRelease(), 0);
    EXPECT_EQ(button.GetState(), GIZMO_FOCUSED);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(button.releases, 1);
    EXPECT_EQ(button.OnLostFocus(), 0);
    EXPECT_EQ(button.GetState(), GIZMO_NORMAL);
}

TEST_F(OptionsButtonTest, AReleaseCountsOnTheButtonOrByTheRememberedNameAndPreReleaseCanStopIt)
{
    Options_Layer* layer = test::AddMenuLayer(*mMenus, "LAYER");
    test::AddMenuPage(*layer, "HOME");
    test::AddMenuPage(*layer, "OTHER");
    struct Case
    {
        int32_t mouseX;
        const char* remembered;
        int32_t releaseAnswer;
        int32_t answer;
    };
    const Case cases[] = {
        {150, "", 0, 0},   {500, "", 0, -1},  {500, "b", 0, 0},
        {500, "C", 0, -1}, {150, "", -1, -1}, {500, "B", -1, -1},
    };
    for (const Case& c : cases)
    {
        CountingButton button;
        Place(button, 100, 100, 200, 130);
        button.AddReleaseAction(new Options_Action(ACTION_DO_PAGE, "OTHER", ""));
        button.releaseAnswer = c.releaseAnswer;
        mPage.mRememberedGizmo = c.remembered;
        mMenus->GoToPageByName("HOME", 0);
        MouseAt(c.mouseX, 115);
        EXPECT_EQ(button.OnRelease(), c.answer) << c.mouseX << " " << c.remembered;
        EXPECT_STREQ(mMenus->GetCurrentPageName(), c.answer == 0 ? "OTHER" : "HOME")
            << "the RELEASE actions ran only for a release that counts: " << c.mouseX << " " << c.remembered;
    }
}

TEST_F(OptionsButtonTest, AReleaseWaitsForThePressAnimationAndALoopingOneCompletesOnce)
{
    struct Case
    {
        int32_t rule;
        int32_t completesAt; // the sub-frame the release completes on
    };
    for (const Case& c : {Case{ANIM_RULE_STOP_AT_END, 3}, Case{ANIM_RULE_LOOP, 2}})
    {
        mFrame = new Options_Frame(mMenus.get());
        mMenus->GetFrames().Append(mFrame);
        AnimateDownState(3, c.rule);
        CountingButton button;
        Place(button, 100, 100, 200, 130);
        button.AttachFrame(mFrame);
        MouseAt(150, 115);
        ASSERT_EQ(button.OnClick(), 0);
        ASSERT_EQ(button.GetState(), GIZMO_DOWN);
        button.mSubFrame = 0;
        EXPECT_EQ(button.OnRelease(), 0) << "waits: the mouse was let go";
        EXPECT_TRUE(button.IsReleasePending());
        for (int32_t frame = 1; frame < 12; ++frame)
        {
            // The sub-frame the state's animation shows, stepped by its rule.
            button.mSubFrame = c.rule == ANIM_RULE_LOOP ? frame % 3 : std::min(frame, 3);
            button.Update();
            const bool done = frame >= c.completesAt;
            EXPECT_EQ(button.releases, done ? 1 : 0) << "rule " << c.rule << " frame " << frame;
            EXPECT_EQ(button.IsReleasePending(), !done) << "rule " << c.rule << " frame " << frame;
        }
        EXPECT_EQ(button.GetState(), GIZMO_NORMAL);
    }
}

TEST_F(OptionsButtonTest, AButtonWidensToItsCaptionKeepingItsAlignedEdge)
{
    struct Case
    {
        const char* caption2;
        const char* frameAlignment;
        int32_t glyphs;
        int32_t width; // mRight - mLeft afterwards
        int32_t left;
    };
    const Case cases[] = {
        {"", "", 17, 124, 88},     // centred by default: half of -24
        {"c", "", 18, 131, 85},    // half of -31, toward zero
        {"R", "", 17, 124, 76},    // right: by -24
        {"r", "C", 17, 124, 88},   // the frame's alignment overrides caption 2
        {"L", "", 17, 124, 100},   // left: the left edge stays
        {"", "", 13, 99, 100},     // 91 + 5 fits in 100
        {"right", "", 17, 124, 88} // a text that is not one letter leaves the alignment
    };
    for (const Case& c : cases)
    {
        mFrame->SetAlignment(c.frameAlignment);
        Options_Button button;
        Place(button, 100, 100, 199, 130);
        button.AttachFrame(mFrame);
        button.SetCaption2(c.caption2);
        button.SetCaptionIfChanged(std::string(c.glyphs, 'A').c_str());
        button.UpdateLayout();
        EXPECT_EQ(button.mRight - button.mLeft, c.width)
            << c.caption2 << "/" << c.frameAlignment << " " << c.glyphs;
        EXPECT_EQ(button.mLeft, c.left) << c.caption2 << "/" << c.frameAlignment << " " << c.glyphs;
        EXPECT_EQ(button.mBottom - button.mTop, 30) << "the height stays";
    }
}

TEST_F(OptionsButtonTest, AToggleShowsItsValueAndFlipsItOnAClick)
{
    struct Case
    {
        int32_t invert;
        int32_t value;
        int32_t shown; // the state after drawing
        int32_t afterClick;
    };
    for (const Case& c : {Case{0, 0, GIZMO_NORMAL, 1}, Case{0, 5, GIZMO_DOWN, 0}, Case{1, 0, GIZMO_DOWN, 1},
                          Case{1, 1, GIZMO_NORMAL, 0}})
    {
        Options_ToggleButton toggle(c.invert);
        Place(toggle, 100, 100, 200, 130);
        toggle.mOwnValue = c.value;
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        toggle.DrawContents(top, bottom, left, right);
        EXPECT_EQ(toggle.GetState(), c.shown) << c.invert << " " << c.value;
        EXPECT_EQ(toggle.OnClick(), 0);
        EXPECT_EQ(toggle.mOwnValue, c.afterClick);
        toggle.DrawContents(top, bottom, left, right);
        EXPECT_EQ(toggle.GetState() == GIZMO_DOWN, (c.afterClick != 0) != (c.invert != 0));
        // A release outside does not count; inside it does, and leaves the state to the value.
        MouseAt(500, 115);
        EXPECT_EQ(toggle.OnRelease(), -1);
        MouseAt(150, 115);
        const int32_t state = toggle.GetState();
        EXPECT_EQ(toggle.OnRelease(), 0);
        EXPECT_EQ(toggle.GetState(), state);
    }
    NullToggle unbound;
    Place(unbound, 100, 100, 200, 130);
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    unbound.DrawContents(top, bottom, left, right);
    EXPECT_TRUE(unbound.IsDisabled());
    EXPECT_EQ(unbound.OnClick(), -1);
}

TEST_F(OptionsButtonTest, ACheckBoxClickFlipsItsStateOnlyInsideTheBox)
{
    struct Case
    {
        int32_t before;
        int32_t mouseX;
        int32_t after;
    };
    // The box runs from 110 to 130.
    const Case cases[] = {
        {0, 120, 1}, {2, 120, 1}, {1, 120, 0}, {3, 120, 0}, {4, 120, 4},
        {5, 120, 5}, {7, 120, 1}, {3, 105, 3}, {0, 135, 0}, {1, 300, 1},
    };
    for (const Case& c : cases)
    {
        CountingCheckBox box;
        Place(box, 100, 100, 400, 140);
        box.AddPoint(10, 5);
        box.AddPoint(30, 25);
        box.mCheckState = c.before;
        MouseAt(c.mouseX, 115);
        EXPECT_EQ(box.OnClick(), 0);
        EXPECT_EQ(box.mCheckState, c.after) << c.before << " at " << c.mouseX;
        EXPECT_EQ(box.GetState(), c.after) << "the look is the check state";
        EXPECT_EQ(box.clicks, 1);
    }
    CountingCheckBox box;
    EXPECT_EQ(box.mCheckState, 1);
    box.OnFocus();
    EXPECT_EQ(box.mCheckState, 3);
    EXPECT_EQ(box.GetState(), GIZMO_NORMAL) << "the look follows at the next layout";
    box.UpdateLayout();
    EXPECT_EQ(box.GetState(), 3);
    box.OnLostFocus();
    EXPECT_EQ(box.mCheckState, 1);
}

TEST_F(OptionsButtonTest, ACheckBoxCaptionIsPlacedInItsAreaOrNotAtAll)
{
    struct Case
    {
        const char* caption2;
        int32_t placement;
        size_t vertices;
        int32_t left;
        int32_t right;
    };
    // The caption area from (200, 100) to (300, 120); the caption "ABC" 21 wide.
    for (const Case& c : {Case{"l", 0, 18, 100, 221}, Case{"C", 1, 18, 100, 300}, Case{"r", 2, 18, 100, 300},
                          Case{"x", 2, 18, 100, 300}})
    {
        Options_CheckBox box;
        Place(box, 100, 100, 400, 140);
        box.AttachFrame(mFrame);
        box.AddPoint(0, 0);
        box.AddPoint(20, 20);
        box.AddPoint(100, 0);
        box.AddPoint(200, 20);
        box.SetCaptionIfChanged("ABC");
        box.SetCaption2(c.caption2);
        box.UpdateLayout();
        EXPECT_EQ(box.mPlacement, c.placement);
        Device().drawnPrimitives.clear();
        int32_t top = 768, bottom = 0, left = 100, right = 0;
        EXPECT_EQ(box.DrawContents(top, bottom, left, right), 0);
        EXPECT_EQ(Device().drawnPrimitives.size(), c.vertices);
        EXPECT_EQ(right, c.right) << c.caption2;
        EXPECT_EQ(top, 100);
        EXPECT_EQ(bottom, 120);
    }
    Options_CheckBox box;
    Place(box, 100, 100, 400, 140);
    box.SetCaptionIfChanged("ABC");
    box.mPlacement = 3;
    Device().drawnPrimitives.clear();
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    EXPECT_EQ(box.DrawContents(top, bottom, left, right), 0);
    EXPECT_TRUE(Device().drawnPrimitives.empty()) << "placement 3 draws no caption";
}

TEST_F(OptionsButtonTest, TextLinesAreSplitBandedAndAligned)
{
    struct Case
    {
        const char* caption;
        int32_t top, bottom;
        std::vector<int32_t> tops;
    };
    const Case cases[] = {
        {"A||B|", 100, 120, {100, 110}},
        {"A|B|C", 100, 130, {100, 110, 120}},
        {"|||", 100, 130, {}},
        {"A", 100, 140, {115}}, // centred in a band taller than the line
    };
    for (const Case& c : cases)
    {
        Options_Text text(1, 500);
        Place(text, 100, c.top, 300, c.bottom);
        text.AttachFrame(mFrame);
        text.SetCaptionIfChanged(c.caption);
        Device().drawnPrimitiveBatches.clear();
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        EXPECT_EQ(text.DrawContents(top, bottom, left, right), 0);
        EXPECT_EQ(LineTops(), c.tops) << c.caption;
        if (c.tops.empty())
            EXPECT_EQ(top, 768) << "nothing drawn leaves the values";
        else
            EXPECT_EQ(bottom, c.bottom);
    }
    // Point 0's offset moves the bands.
    Options_Text offset(1, 500);
    Place(offset, 100, 100, 300, 130);
    offset.AddPoint(4, 3);
    offset.SetCaptionIfChanged("A|B|C");
    Device().drawnPrimitiveBatches.clear();
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    offset.DrawContents(top, bottom, left, right);
    EXPECT_EQ(LineTops(), (std::vector<int32_t>{103, 113, 123}));

    // More than 24 lines keep the first 24.
    std::string many;
    for (int32_t i = 0; i < 30; ++i)
        many += "A|";
    Options_Text capped(1, 500);
    Place(capped, 100, 0, 300, 767);
    capped.SetCaptionIfChanged(many.c_str());
    Device().drawnPrimitiveBatches.clear();
    capped.DrawContents(top, bottom, left, right);
    EXPECT_EQ(LineTops().size(), 24u);
}

TEST_F(OptionsButtonTest, AutoSizeFitsTheBoxAndAMaximumWidthSqueezesTheFont)
{
    struct Case
    {
        int32_t alignment;
        const char* caption2;
        int32_t left, right, top, bottom;
        const char* caption;
        int32_t newLeft, newRight, newTop, newBottom;
    };
    const std::string wide(21, 'A'); // 147 wide
    const Case cases[] = {
        // Centre: c = 200 - 50 = 150, left = 150 - 74.
        // The box flattens to the line too: 50 - 5 from its top.
        {2, "", 100, 200, 0, 100, wide.c_str(), 76, 223, 45, 55},
        // Tall enough but too narrow: four lines of 10 in 0..100 become 30..70.
        {1, "", 100, 110, 0, 100, "AAA|BBB|CCC|DDD", 100, 121, 30, 70},
        {3, "", 100, 200, 0, 100, wide.c_str(), 53, 200, 45, 55},
        // Caption 2 "right" right-aligns whatever the constructor said.
        {1, "right", 100, 200, 0, 100, wide.c_str(), 53, 200, 45, 55},
        // A box that fits keeps its rectangle.
        {2, "", 100, 300, 0, 100, wide.c_str(), 100, 300, 0, 100},
    };
    for (const Case& c : cases)
    {
        Options_Text text(c.alignment, -1);
        Place(text, c.left, c.top, c.right, c.bottom);
        text.SetCaptionIfChanged(c.caption);
        text.SetCaption2(c.caption2);
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        text.DrawContents(top, bottom, left, right);
        EXPECT_EQ(text.mLeft, c.newLeft) << c.alignment << c.caption2;
        EXPECT_EQ(text.mRight, c.newRight) << c.alignment << c.caption2;
        EXPECT_EQ(text.mTop, c.newTop) << c.alignment << c.caption2;
        EXPECT_EQ(text.mBottom, c.newBottom) << c.alignment << c.caption2;
        EXPECT_EQ(left, c.newLeft);
        EXPECT_EQ(bottom, c.newBottom);
    }

    // A line twice the maximum width halves the scale for the drawing, which is then restored.
    Options_Font* font = mMenus->FindFont("FTSAMPLE");
    ASSERT_NE(font, nullptr);
    Options_Text squeezed(1, 140);
    Place(squeezed, 100, 100, 300, 140);
    squeezed.SetCaptionIfChanged(std::string(40, 'A').c_str());
    Device().drawnPrimitives.clear();
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    squeezed.DrawContents(top, bottom, left, right);
    EXPECT_NEAR(DrawnWidth(), 140.0f, 2.0f);
    EXPECT_FLOAT_EQ(font->mScaleX, 1.0f);
    EXPECT_EQ(squeezed.mRight, 300) << "the rectangle stays";
}

} // namespace
} // namespace qorv
