// The scroll box: grids of elements in the content area (and the box of elements of no size,
// and the empty box), the held down arrow's repeat, the thumb drag stopping on whole rows in cell
// mode, a grid that fits ignoring arrows, thumb and wheel, and the hovered element's tool tip.
#include "app/ui/Options_ScrollBox.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_GizmoFactory.h"
#include "support/MenuMouse.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// A box at (100, 100): the up arrow 300..320 x 100..120, the down arrow 300..320 x 180..200, the
// track between them 300..320 x 120..180, and the content area 100..260 x 100..200 (or
// contentHeight high).
class OptionsScrollBoxTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Scan();
    }
    void TearDown() override
    {
        test::ResetMenuMouse();
        MenuResources::TearDown();
    }
    void MouseAt(int32_t x, int32_t y) { test::MenuMouseAt(*mMenus, x, y); }
    // count elements of width x height in the box, laid out.
    void Fill(Options_ScrollBox& box, int32_t count, int32_t width, int32_t height, int32_t contentWidth = 160,
              int32_t contentHeight = 100, const char* cellLayout = "")
    {
        box.mParentOptionsScreens = mMenus.get();
        box.SetRect(100, 200, 100, 320);
        for (const auto& [x, y] : {std::pair{200, 0}, {220, 20}, {200, 80}, {220, 100}, {0, 0},
                                   {contentWidth, contentHeight}, {200, 20}, {220, 80}})
            box.AddPoint(x, y);
        box.SetCaption2(cellLayout);
        for (int32_t i = 0; i < count; ++i)
        {
            auto* element = new Options_ScrollBoxElement();
            element->mWidth = width;
            element->mHeight = height;
            element->mToolTip = ("Element " + std::to_string(i)).c_str();
            box.AddElement(element, false);
        }
        box.UpdateLayout();
    }
};

TEST_F(OptionsScrollBoxTest, ElementsFillAGridOfTheLargestCell)
{
    struct Case
    {
        const char* what;
        int32_t count;
        int32_t width;
        int32_t height;
        int32_t contentHeight;
        const char* cellLayout;
        int32_t columns;
        int32_t rows;
        int32_t scrollMax;
        int32_t state;
        int32_t lastX;
    };
    const Case cases[] = {
        {"seven of 50 in 160 wide", 7, 50, 50, 160, "", 3, 3, 0, SCROLLBOX_FITS, 100},
        {"taller than the area", 7, 50, 50, 100, "", 3, 3, 50, SCROLLBOX_IDLE, 100},
        {"2.6 rows fit: rounded to 3", 12, 50, 50, 130, "", 3, 4, 50, SCROLLBOX_IDLE, 200},
        {"gaps and right-aligned", 7, 50, 50, 160, "10 5 R", 2, 4, 60, SCROLLBOX_IDLE, 150},
        {"centred", 2, 50, 50, 160, "0 0 c", 3, 1, 0, SCROLLBOX_FITS, 180},
        {"elements of no size", 5, 0, 0, 100, "", 1, 5, 0, SCROLLBOX_FITS, 100},
        {"no elements", 0, 0, 0, 100, "", 0, 0, 0, SCROLLBOX_FITS, 0},
    };
    for (const Case& c : cases)
    {
        Options_ScrollBox box;
        Fill(box, c.count, c.width, c.height, 160, c.contentHeight, c.cellLayout);
        EXPECT_EQ(box.mColumns, c.columns) << c.what;
        EXPECT_EQ(box.mRows, c.rows) << c.what;
        EXPECT_EQ(box.mScrollMax, c.scrollMax) << c.what;
        EXPECT_EQ(box.mScrollState, c.state) << c.what;
        if (c.count > 0)
        {
            EXPECT_EQ(box.GetElement(c.count - 1)->mX, c.lastX) << c.what;
        }
        // Arrows and the wheel never scroll past the range.
        box.OnWheelDown();
        box.OnWheelDown();
        box.OnWheelDown();
        EXPECT_EQ(box.mScrollPos, std::min(3 * Options_ScrollBox::kWheelPixels, c.scrollMax)) << c.what;
        box.OnWheelUp();
        box.OnWheelUp();
        box.OnWheelUp();
        EXPECT_EQ(box.mScrollPos, 0) << c.what;
    }
}

TEST_F(OptionsScrollBoxTest, AHeldDownArrowScrollsOnThePressAndEveryFrameAfterHalfASecond)
{
    Options_ScrollBox box;
    // Seven rows of three, two of them shown: 250 pixels to scroll.
    Fill(box, 20, 50, 50);
    ASSERT_EQ(box.mScrollMax, 250);
    MouseAt(310, 190);
    box.OnClick();
    EXPECT_EQ(box.mScrollState, SCROLLBOX_DOWN_HELD);
    EXPECT_EQ(box.mScrollPos, 30) << "the press scrolls once";
    const float frames[] = {0.3f, 0.19f, 0.02f, 0.02f};
    const int32_t after[] = {30, 30, 60, 90};
    for (size_t i = 0; i < 4; ++i)
    {
        box.Step(frames[i]);
        EXPECT_EQ(box.mScrollPos, after[i]) << "frame " << i;
    }
    EXPECT_FALSE(box.GetElement(0)->IsVisible()) << "the first row scrolled out";
    EXPECT_TRUE(box.GetElement(6)->IsVisible());
    box.OnRelease();
    EXPECT_EQ(box.mScrollState, SCROLLBOX_IDLE);
    box.Step(1.0f);
    EXPECT_EQ(box.mScrollPos, 90);

    // The up arrow the same way back.
    MouseAt(310, 110);
    box.OnClick();
    box.Step(0.6f);
    EXPECT_EQ(box.mScrollPos, 30);
    box.OnRelease();

    // A grid that fits: arrows, wheel and thumb leave it, and the state stays 4.
    Options_ScrollBox fits;
    Fill(fits, 3, 50, 50);
    for (const auto& [x, y] : {std::pair{310, 190}, {310, 110}, {310, 150}})
    {
        MouseAt(x, y);
        fits.OnClick();
        fits.Step(1.0f);
        EXPECT_EQ(fits.mScrollPos, 0);
        EXPECT_EQ(fits.mScrollState, SCROLLBOX_FITS);
        fits.OnRelease();
        EXPECT_EQ(fits.mScrollState, SCROLLBOX_FITS);
    }
}

TEST_F(OptionsScrollBoxTest, ACellModeThumbDragStopsOnWholeRows)
{
    Options_ScrollBox box;
    Fill(box, 20, 50, 50);
    box.mScrollMode = 1;
    MouseAt(310, 121);
    box.OnClick();
    ASSERT_EQ(box.mThumbHeld, 1);
    for (int32_t y = 118; y <= 185; y += 3)
    {
        MouseAt(310, y);
        box.Step(0.01f);
        EXPECT_EQ(box.mScrollPos % 50, 0) << y;
        EXPECT_GE(box.mScrollPos, 0) << y;
        EXPECT_LE(box.mScrollPos, 250) << y;
    }
    EXPECT_EQ(box.mScrollPos, 250) << "the track's end is the last row";
    MouseAt(310, 150);
    box.Step(0.01f);
    EXPECT_EQ(box.mScrollPos, 100) << "half the track: 125 rounded down to a row";
    box.OnRelease();
    // The arrows step by a row too.
    MouseAt(310, 190);
    box.OnClick();
    EXPECT_EQ(box.mScrollPos, 150);
    box.OnRelease();
}

TEST_F(OptionsScrollBoxTest, TheHoveredElementGivesItsToolTipAndAPressSelectsIt)
{
    Options_ScrollBox box;
    Fill(box, 7, 50, 50, 160, 160);
    MouseAt(175, 175);
    box.Step(0.01f);
    ASSERT_EQ(box.mHovering, 1);
    EXPECT_EQ(box.mHoverIndex, 4) << "the second row's middle";
    EXPECT_STREQ(box.GetToolTip().lines[0].c_str(), "Element 4");
    EXPECT_STREQ(box.mCaption3.c_str(), "Element 4");
    box.OnClick();
    EXPECT_EQ(box.GetSelectedElement(), box.GetElement(4));
    box.OnRelease();
    // Off every element nothing is hovered.
    MouseAt(120, 120);
    box.Step(0.01f);
    EXPECT_EQ(box.mHoverIndex, 0);
    MouseAt(255, 255);
    box.Step(0.01f);
    EXPECT_EQ(box.mHovering, 0);
    box.OnLostFocus();
    EXPECT_EQ(box.mHovering, 0);

    Options_Gizmo* made = CreateGenericGizmo(nullptr, "Generic_ScrollBox");
    EXPECT_NE(dynamic_cast<Options_ScrollBox*>(made), nullptr);
    delete made;
}

// A picture-and-text element standing for one with a picture of 100 x 40.
class PictureSizedElement : public Options_PictureTextElement
{
public:
    int32_t GetWidth() const override { return 100; }
    int32_t GetHeight() const override { return 40; }
};

TEST_F(OptionsScrollBoxTest, APictureElementsTextIsPlacedByItsAlignmentAndCutToFit)
{
    CopyContent("UIData/FTSAMPLE.TGA");
    Scan();
    ASSERT_TRUE(mMenus->LoadFont("FTSAMPLE"));
    Options_ScrollBox box;
    box.mParentOptionsScreens = mMenus.get();
    // Without a picture the element is its text's size (glyphs of 7, texts 10 high).
    auto* plain = new Options_PictureTextElement();
    plain->SetText("FTSAMPLE", "abcd");
    box.AddElement(plain, false);
    EXPECT_EQ(plain->GetWidth(), 28);
    EXPECT_EQ(plain->GetHeight(), 10);

    struct Case
    {
        const char* text;
        int32_t alignment;
        int32_t x;
        const char* shown;
    };
    const Case cases[] = {
        {"abcd", 0, 210, "abcd"},
        {"abcd", 1, 236, "abcd"},
        {"abcd", 2, 272, "abcd"},
        {"abcdefghijklmnop", 0, 210, "abcdefghijkl"},
        {"abcdefghijklmnop", 1, 200, "abcdefghijklmn"},
    };
    auto* element = new PictureSizedElement();
    box.AddElement(element, false);
    for (const Case& c : cases)
    {
        element->SetText("FTSAMPLE", c.text);
        element->mTextAlignment = c.alignment;
        int32_t x = 0;
        int32_t y = 0;
        std::string shown;
        ASSERT_TRUE(element->PlaceText(200, 300, &x, &y, &shown)) << c.text;
        EXPECT_EQ(x, c.x) << c.text << " " << c.alignment;
        EXPECT_EQ(y, 315) << "centred in the element's height";
        EXPECT_EQ(shown, c.shown) << c.text << " " << c.alignment;
    }
    element->SetText("FTSAMPLE", "");
    int32_t x = 0;
    int32_t y = 0;
    std::string shown;
    EXPECT_FALSE(element->PlaceText(200, 300, &x, &y, &shown)) << "no text, nothing drawn";
}

} // namespace
} // namespace qorv
