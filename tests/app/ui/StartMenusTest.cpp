// The menu step with the UI manager: its first step builds the manager, every step runs the
// manager's input, the callers' drawing runs the pages and draws, and a quit frees the manager.
#include "app/ui/StartMenus.h"

#include "app/input/HWInput.h"
#include "app/ui/OptionsScreens.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(StartMenusTest, TheMenuStepRunsTheManagersInputAndAQuitFreesIt)
{
    ASSERT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    ASSERT_NE(gOptionsObjectPtr, nullptr);
    EXPECT_EQ(gOptionsObjectPtr->GetPhase(), 2);
    OptionsScreens* menus = gOptionsObjectPtr;
    Options_Layer* layer = test::AddMenuLayer(*menus, "MAIN");
    Options_Page* page = test::AddMenuPage(*layer, "MAIN MENU");
    auto* probe = new test::ProbeGizmo();
    menus->AddGizmoToPage(probe, layer, page);
    menus->GoToPage(page, false, false);
    // The Escape key clicks the page's ESCTARGET in the step.
    page->mEscTarget = "PROBE";
    gHWInput.mKeyboard.mPressedKeys = {1};
    EXPECT_EQ(StartMenus(1, false), MENU_STAY);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_EQ(probe->Count("OnClick"), 1);
    EXPECT_EQ(probe->Count("Update"), 0);
    DrawMenus();
    EXPECT_EQ(probe->Count("Update"), 1);
    EXPECT_EQ(StartMenus(2, true), MENU_QUIT);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
    DrawMenus();
}

} // namespace
} // namespace qorv
