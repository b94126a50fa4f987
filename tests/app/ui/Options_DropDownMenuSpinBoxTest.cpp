// The drop-down menu spin box: the arrows cycle its texts both ways and a held one repeats, a
// right press opens and closes its menu, a row chosen in the open menu becomes the value, and
// the menu's arrows scroll it no further than its last item; the press, release and right-press
// transitions as tables; the value drawn at point 0 and the open menu's rows at theirs.
#include "app/ui/Options_DropDownMenuSpinBox.h"

#include "app/ui/Options_GizmoFactory.h"
#include "support/GizmoFixture.h"

#include "app/render/VidMan.h"
#include "app/ui/Options_Canvas.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class OptionsDropDownMenuSpinBoxTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // 0..1 the value, 4..5 left arrow, 6..7 right arrow, 8..9 menu up, 10..11 menu down,
        // and three menu rows 20 apart.
        const int32_t points[][2] = {{40, 5},  {160, 25}, {0, 0},    {0, 0},   {0, 0},
                                     {30, 30}, {170, 0},  {200, 30}, {0, 40},  {30, 60},
                                     {0, 120}, {30, 140}, {40, 40},  {40, 60}, {40, 80}};
        for (const auto& point : points)
            ASSERT_TRUE(mFrame->AppendPoint(point[0], point[1]));
        Place(mBox, 100, 100, 300, 130);
        for (const char* item : {"Red", "Green", "Blue", "Black", "White"})
            mBox.AddItem(item);
        mBox.UpdateLayout();
    }
    // Absolute menu positions of the parts.
    void OnLeftArrow() { MouseAt(115, 115); }
    void OnRightArrow() { MouseAt(285, 115); }
    void OnNothing() { MouseAt(200, 115); }
    void OnMenuUp() { MouseAt(115, 150); }
    void OnMenuDown() { MouseAt(115, 230); }
    void OnRow(int32_t row) { MouseAt(145, 145 + 20 * row); }

    class CountingBox : public Options_DropDownMenuSpinBox
    {
    public:
        void OnItemChanged(bool next) override
        {
            ++changes;
            lastNext = next;
        }
        int32_t changes = 0;
        bool lastNext = false;
    };
    CountingBox mBox;
};

TEST_F(OptionsDropDownMenuSpinBoxTest, ArrowsCycleBothWaysAndAHeldArrowRepeats)
{
    EXPECT_EQ(mBox.GetCurrentItem(), 0);
    EXPECT_STREQ(mBox.GetText(), "Red");

    OnLeftArrow();
    mBox.Update();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_LEFT);
    mBox.OnClick();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_PRESS_LEFT);
    EXPECT_STREQ(mBox.GetText(), "White") << "back from the first is the last";
    EXPECT_EQ(mBox.changes, 1);
    EXPECT_FALSE(mBox.lastNext);
    mBox.OnRelease();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_LEFT);

    OnRightArrow();
    mBox.Update();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_RIGHT);
    mBox.OnClick();
    EXPECT_STREQ(mBox.GetText(), "Red") << "on from the last is the first";
    EXPECT_TRUE(mBox.lastNext);
    // Held: nothing more before 0.85 s, then a step.
    Frame(0.5f, false);
    mBox.OnHold();
    EXPECT_EQ(mBox.GetCurrentItem(), 0);
    Frame(0.4f, false);
    mBox.OnHold();
    EXPECT_EQ(mBox.GetCurrentItem(), 1);
    mBox.OnRelease();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_RIGHT);

    // The closed box's menu arrows are not arrows, and a press off the arrows steps nothing.
    OnMenuDown();
    mBox.Update();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_CLOSED);
    mBox.OnClick();
    EXPECT_EQ(mBox.GetCurrentItem(), 1);

    mBox.ClearItems();
    mBox.Step(true);
    EXPECT_EQ(mBox.GetCurrentItem(), -1);
    EXPECT_STREQ(mBox.GetText(), "");
}

TEST_F(OptionsDropDownMenuSpinBoxTest, TheMenuOpensAndItsChoiceBecomesTheValue)
{
    OnNothing();
    mBox.OnRightClick();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_OPEN);
    // The spin arrows do nothing while the menu is open.
    OnLeftArrow();
    mBox.Update();
    mBox.OnClick();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_OPEN);
    EXPECT_EQ(mBox.GetCurrentItem(), 0);

    OnRow(1);
    mBox.Update();
    EXPECT_EQ(mBox.mHighlighted, 1);
    mBox.OnClick();
    EXPECT_EQ(mBox.GetCurrentItem(), 1);
    EXPECT_STREQ(mBox.GetText(), "Green");
    EXPECT_EQ(mBox.changes, 1);
    EXPECT_EQ(mBox.GetState(), MENUSPIN_CLOSED) << "a choice closes the menu";

    // Scrolled down a row on the press and one a frame while held, never past the last item.
    OnNothing();
    mBox.OnRightClick();
    OnMenuDown();
    mBox.Update();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_MENU_DOWN);
    mBox.OnClick();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_PRESS_MENU_DOWN);
    EXPECT_EQ(mBox.mFirstShown, 1);
    for (int32_t frame = 0; frame < 5; ++frame)
        mBox.Update();
    EXPECT_EQ(mBox.mFirstShown, 2) << "five items in three rows";
    mBox.OnRelease();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_MENU_DOWN);
    OnRow(2);
    mBox.Update();
    mBox.OnClick();
    EXPECT_STREQ(mBox.GetText(), "White") << "the third row of the scrolled menu";

    OnNothing();
    mBox.OnRightClick();
    OnMenuUp();
    mBox.Update();
    mBox.OnClick();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_PRESS_MENU_UP);
    EXPECT_EQ(mBox.mFirstShown, 1);
    for (int32_t frame = 0; frame < 5; ++frame)
        mBox.Update();
    EXPECT_EQ(mBox.mFirstShown, 0);
    mBox.OnRelease();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_HOVER_MENU_UP);
    // Between the rows' texts and off the menu: no row.
    MouseAt(300, 145);
    mBox.Update();
    EXPECT_EQ(mBox.mHighlighted, -1);
    mBox.OnClick();
    EXPECT_EQ(mBox.GetCurrentItem(), 4);
    EXPECT_EQ(mBox.GetState(), MENUSPIN_OPEN);
    // The page showing again finds it closed, its value kept.
    mBox.OnPageEnter();
    EXPECT_EQ(mBox.GetState(), MENUSPIN_CLOSED);
    EXPECT_EQ(mBox.GetCurrentItem(), 4);

    Options_Gizmo* made = CreateGenericGizmo(nullptr, "Generic_DropDownMenuSpinBox");
    EXPECT_NE(dynamic_cast<Options_DropDownMenuSpinBox*>(made), nullptr);
    delete made;
}

TEST_F(OptionsDropDownMenuSpinBoxTest, RightPressAndReleaseTransitions)
{
    struct Case
    {
        int32_t from;
        bool right;
        int32_t to;
    };
    const Case cases[] = {
        {MENUSPIN_CLOSED, true, MENUSPIN_OPEN},
        {MENUSPIN_HOVER_LEFT, true, MENUSPIN_OPEN},
        {MENUSPIN_HOVER_RIGHT, true, MENUSPIN_OPEN},
        {MENUSPIN_OPEN, true, MENUSPIN_CLOSED},
        {MENUSPIN_HOVER_MENU_UP, true, MENUSPIN_CLOSED},
        {MENUSPIN_HOVER_MENU_DOWN, true, MENUSPIN_CLOSED},
        {MENUSPIN_PRESS_LEFT, false, MENUSPIN_HOVER_LEFT},
        {MENUSPIN_PRESS_RIGHT, false, MENUSPIN_HOVER_RIGHT},
        {MENUSPIN_PRESS_MENU_UP, false, MENUSPIN_HOVER_MENU_UP},
        {MENUSPIN_PRESS_MENU_DOWN, false, MENUSPIN_HOVER_MENU_DOWN},
        {MENUSPIN_OPEN, false, MENUSPIN_OPEN},
        {MENUSPIN_CLOSED, false, MENUSPIN_CLOSED},
    };
    OnNothing();
    for (const Case& c : cases)
    {
        mBox.SetVisualState(c.from);
        if (c.right)
            mBox.OnRightClick();
        else
            mBox.OnRelease();
        EXPECT_EQ(mBox.GetState(), c.to) << c.from << (c.right ? " right press" : " release");
    }
    EXPECT_EQ(mBox.GetCurrentItem(), 0) << "no transition changes the value";
}

TEST_F(OptionsDropDownMenuSpinBoxTest, TheValueDrawsAtItsPointAndTheOpenMenuItsRowsFromTheFirstShown)
{
    const int32_t oldWidth = gVidMan.GetScreenWidth();
    const int32_t oldHeight = gVidMan.GetScreenHeight();
    gVidMan.SetScreenSize(1024, 768);
    float sx = 0.0f;
    float sy = 0.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    ASSERT_GT(sx, 0.0f);
    // The top left corner, in menu units, of each text one DrawContents draws.
    const auto drawnCorners = [&]
    {
        Device().drawnPrimitiveBatches.clear();
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        mBox.DrawContents(top, bottom, left, right);
        std::vector<std::pair<int32_t, int32_t>> corners;
        for (const auto& batch : Device().drawnPrimitiveBatches)
        {
            float x = 1e9f;
            float y = 1e9f;
            for (const zelkScreenVertex& v : batch)
            {
                x = std::min(x, v.x);
                y = std::min(y, v.y);
            }
            corners.emplace_back(static_cast<int32_t>(x / sx + 0.5f), static_cast<int32_t>(y / sy + 0.5f));
        }
        return corners;
    };
    mBox.SetCurrentItem(3);
    const auto closed = drawnCorners();
    ASSERT_EQ(closed.size(), 1u) << "the value alone";
    EXPECT_NEAR(closed[0].first, 140, 1);
    EXPECT_NEAR(closed[0].second, 105, 10);

    OnNothing();
    mBox.OnRightClick();
    mBox.mFirstShown = 1;
    const auto open = drawnCorners();
    ASSERT_EQ(open.size(), 4u) << "the value and three rows";
    for (size_t row = 0; row < 3; ++row)
    {
        EXPECT_NEAR(open[row + 1].first, 140, 1) << row;
        EXPECT_NEAR(open[row + 1].second, 140 + 20 * static_cast<int32_t>(row), 10) << row;
    }
    // Scrolled to the last item, only the rows with items draw.
    mBox.mFirstShown = 4;
    EXPECT_EQ(drawnCorners().size(), 2u);
    mBox.ClearItems();
    EXPECT_TRUE(drawnCorners().empty()) << "nothing without items";
    gVidMan.SetScreenSize(oldWidth, oldHeight);
}

} // namespace
} // namespace qorv
