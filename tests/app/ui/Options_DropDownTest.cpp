// The drop-down: its press, release, focus and page transitions as a table, its gizmo
// elements shown only while it is open, and the mouse going on to an element keeping it open.
#include "app/ui/Options_DropDown.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_GizmoFactory.h"
#include "support/MenuMouse.h"
#include "support/MenuResources.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Drives an Options_DropDown through its event handlers directly, with a single probe gizmo hung
// on it as an element. The mouse position matters only to losing focus, so each test parks it
// before that event. The state, the element's visibility and the gizmo's visibility are read back
// after the events, since all three must agree.
class OptionsDropDownTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Scan();
        mDropDown.mParentOptionsScreens = mMenus.get();
        // The arguments run top, bottom, left, right. The drop-down ends at y 120 and the item
        // starts at y 130, so a point on the item is not on the drop-down.
        mDropDown.SetRect(100, 120, 100, 200);
        mItem.SetRect(130, 150, 100, 200);
        auto* element = new Options_GizmoElement();
        element->SetGizmo(&mItem);
        // The element placed where its gizmo stands.
        element->mX = 100;
        element->mY = 130;
        mDropDown.AddElement(element);
    }
    void TearDown() override
    {
        test::ResetMenuMouse();
        MenuResources::TearDown();
    }
    void MouseAt(int32_t x, int32_t y) { test::MenuMouseAt(*mMenus, x, y); }

    Options_DropDown mDropDown;
    test::ProbeGizmo mItem{"ITEM"};
};

TEST_F(OptionsDropDownTest, TransitionsOfEveryStateShowTheElementsWhileOpen)
{
    enum Event
    {
        PRESS,
        RELEASE,
        FOCUS,
        LOST_FOCUS,
        PAGE_ENTER,
    };
    struct Case
    {
        int32_t from;
        Event event;
        int32_t to;
    };
    // States 0 to 2 are the closed half and 3 to 5 the open half. Release is what switches halves
    // (2 to 4, 5 to 1), while press, focus and lost focus stay within theirs: 4 losing focus gives
    // 3, still open.
    const Case cases[] = {
        {0, PRESS, 2},      {1, PRESS, 2},      {2, PRESS, 2},      {3, PRESS, 5},      {4, PRESS, 5},
        {5, PRESS, 5},      {0, RELEASE, 4},    {2, RELEASE, 4},    {3, RELEASE, 1},    {5, RELEASE, 1},
        {0, FOCUS, 1},      {2, FOCUS, 1},      {3, FOCUS, 4},      {5, FOCUS, 4},      {1, LOST_FOCUS, 0},
        {2, LOST_FOCUS, 0}, {0, LOST_FOCUS, 0}, {4, LOST_FOCUS, 3}, {5, LOST_FOCUS, 3}, {3, LOST_FOCUS, 3},
        {4, PAGE_ENTER, 0}, {1, PAGE_ENTER, 0},
    };
    // Far from both rectangles, because over the element the row {4, LOST_FOCUS, 3} would keep
    // state 4.
    MouseAt(500, 500);
    for (const Case& c : cases)
    {
        // Sets the starting state directly, so no row depends on the one before it.
        mDropDown.SetVisualState(c.from);
        switch (c.event)
        {
        case PRESS:
            mDropDown.OnClick();
            break;
        case RELEASE:
            mDropDown.OnRelease();
            break;
        case FOCUS:
            mDropDown.OnFocus();
            break;
        case LOST_FOCUS:
            mDropDown.OnLostFocus();
            break;
        case PAGE_ENTER:
            mDropDown.OnPageEnter();
            break;
        }
        const std::string what = std::to_string(c.from) + " by event " + std::to_string(c.event);
        EXPECT_EQ(mDropDown.GetState(), c.to) << what;
        // Relies on the open states being numbered from DROPDOWN_OPEN upwards.
        const bool open = c.to >= DROPDOWN_OPEN;
        EXPECT_EQ(mDropDown.GetElement(0)->IsVisible(), open) << what;
        EXPECT_EQ(mItem.IsVisible(), open) << what << ": the element's gizmo follows it";
    }
}

TEST_F(OptionsDropDownTest, APressAndReleaseOpenItAndTheMouseOnAnElementKeepsItHovered)
{
    // Follows the table's path 0 to 1 to 2 to 4.
    mDropDown.OnFocus();
    mDropDown.OnClick();
    mDropDown.OnRelease();
    EXPECT_EQ(mDropDown.GetState(), DROPDOWN_OPEN_HOVER);
    EXPECT_TRUE(mItem.IsVisible());

    // From the drop-down on to its element, edges included: still hovered and open.
    MouseAt(200, 150);
    mDropDown.OnLostFocus();
    EXPECT_EQ(mDropDown.GetState(), DROPDOWN_OPEN_HOVER);
    // Off both: open, not hovered.
    mDropDown.SetVisualState(DROPDOWN_OPEN_HOVER);
    MouseAt(300, 300);
    mDropDown.OnLostFocus();
    EXPECT_EQ(mDropDown.GetState(), DROPDOWN_OPEN);
    EXPECT_TRUE(mItem.IsVisible());

    // Leaving the page and showing it again closes it.
    mDropDown.OnPageLeave();
    mDropDown.OnPageEnter();
    EXPECT_EQ(mDropDown.GetState(), DROPDOWN_CLOSED);
    EXPECT_FALSE(mItem.IsVisible());

    // The name is matched whatever its case, and the caller deletes the gizmo. A null result would
    // fail the cast check too.
    Options_Gizmo* made = CreateGenericGizmo(nullptr, "generic_dropdown");
    EXPECT_NE(dynamic_cast<Options_DropDown*>(made), nullptr);
    delete made;
}

} // namespace
} // namespace qorv
