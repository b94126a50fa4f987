// The sample escape menu as the HUD reads it in a session: the game's overlays read
// "UIData\EscMenu.mnu" through the game's manager, enter the page of the game mode, and its
// buttons are the escape menu's, which act when pressed.
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayPageEscMenu.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/DrivingSchool.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/EscapeMenu.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qorv
{
namespace
{

// Loads the menu file through the same overlay factory the HUD uses and checks the page it enters
// for the current settings. The settings type, the championship file and the lesson kind are
// global and are read when the overlay is created, so a test sets them first. The buttons are then
// found by walking the page's gizmos, and pressing one acts on gOnScreen. TearDown resets these
// globals before the base class cleans up.
class EscapeMenuFileTest : public test::MenuResources
{
protected:
    void TearDown() override
    {
        gPlrFile.GAMEOPT_settings_type.Reset();
        gPlrFile.GAMEOPT_champgdb.Reset();
        gDrivingSchool.mLessonKind = 0;
        gOnScreen.SetMode(ONSCREEN_NORMAL);
        gOnScreen.mEscapeMenuChoice = 0;
        MenuResources::TearDown();
    }
};

TEST_F(EscapeMenuFileTest, EachModesPageHoldsItsEscapeMenuButtons)
{
    // The menu file has to be in place before Scan, so that the scan can find it.
    CopyContent("UIData/EscMenu.mnu");
    Scan();
    struct Case
    {
        int32_t mode;
        const char* championship;
        uint8_t lessonKind;
        const char* page;
        std::vector<const char*> kinds;
    };
    // The settings type alone picks the page for most rows, and the driver duel shares the race's
    // page. In the driving school the lesson kind decides as well: 0, 1 and 2 lead to the DSO, DST
    // and DSA pages.
    const Case cases[] = {
        {SETTING_RACE, "SIM_OFFICIAL.gdb", 0, "ESC MENU",
         {"APP_ESCMENU_CONTINUE", "APP_ESCMENU_RESTART", "APP_ESCMENU_QUIT", "APP_ESCMENU_REPLAY"}},
        {SETTING_TIMETRIAL, "SIM_OFFICIAL.gdb", 0, "TTESC MENU",
         {"APP_TT_ESCMENU_CONTINUE", "APP_TT_ESCMENU_RESTART", "APP_TT_ESCMENU_QUIT", "APP_TT_ESCMENU_REPLAY"}},
        {SETTING_DRIVERDUEL, "SIM_OFFICIAL.gdb", 0, "ESC MENU",
         {"APP_ESCMENU_CONTINUE", "APP_ESCMENU_RESTART", "APP_ESCMENU_QUIT", "APP_ESCMENU_REPLAY"}},
        {SETTING_CHAMPIONSHIP, "Championships\\Custom\\Club_Cup.gdb", 0, "CCESC MENU",
         {"APP_CC_ESCMENU_CONTINUE", "APP_CC_ESCMENU_RESTART", "APP_CC_ESCMENU_QUIT", "APP_CC_ESCMENU_REPLAY"}},
        {SETTING_DRIVINGSCHOOL, "SIM_OFFICIAL.gdb", 0, "DSO MENU",
         {"APP_DSO_ESCMENU_CONTINUE", "APP_DSO_ESCMENU_VIEWAGAIN", "APP_DSO_ESCMENU_QUIT"}},
        {SETTING_DRIVINGSCHOOL, "SIM_OFFICIAL.gdb", 1, "DST MENU",
         {"APP_DST_ESCMENU_CONTINUE", "APP_DST_ESCMENU_TRYAGAIN", "APP_DST_ESCMENU_VIEWREPLAY",
          "APP_DST_ESCMENU_QUIT"}},
        {SETTING_DRIVINGSCHOOL, "SIM_OFFICIAL.gdb", 2, "DSA MENU",
         {"APP_DSA_ESCMENU_CONTINUE", "APP_DSA_ESCMENU_TRYAGAIN", "APP_DSA_ESCMENU_VIEWREPLAY",
          "APP_DSA_ESCMENU_QUIT"}},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_champgdb.Set(c.championship);
        gDrivingSchool.mLessonKind = c.lessonKind;
        // A new overlay is made for each case, after its settings, because the page is chosen on
        // creation and not followed afterwards.
        std::unique_ptr<TvOverlayPage> overlay = CreateGameTvOverlay(TV_OVERLAY_ESCAPE_MENU);
        auto* menu = dynamic_cast<TvOverlayPageEscMenu*>(overlay.get());
        ASSERT_NE(menu, nullptr);
        // The name is checked for null first, since a menu that entered no page has none to
        // compare.
        ASSERT_NE(menu->GetMenu().GetCurrentPageName(), nullptr) << c.page;
        EXPECT_STREQ(menu->GetMenu().GetCurrentPageName(), c.page);
        const Options_Page* page = menu->GetMenu().FindPage(c.page);
        ASSERT_NE(page, nullptr) << c.page;
        std::vector<int32_t> kinds;
        // Only escape menu buttons are collected; other gizmos on the page are passed over.
        // Sibling order is kept, so the comparison below also checks the order of the buttons.
        for (const Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        {
            if (dynamic_cast<const Options_EscapeMenuButton*>(gizmo) != nullptr)
                kinds.push_back(gizmo->mTypeIndex);
        }
        std::vector<int32_t> expected;
        // The kind names are turned into type indices by the factory's own lookup, the same
        // numbers the gizmos carry in mTypeIndex.
        for (const char* kind : c.kinds)
            expected.push_back(FindAppGizmoType(kind));
        EXPECT_EQ(kinds, expected) << c.page;
    }
}

// The plain page's continue closes the menu and records its kind, as in a session.
TEST_F(EscapeMenuFileTest, ThePagesContinueClosesTheMenu)
{
    CopyContent("UIData/EscMenu.mnu");
    Scan();
    // The quick race is not among the cases above, and it too gets the plain "ESC MENU" page.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    std::unique_ptr<TvOverlayPage> overlay = CreateGameTvOverlay(TV_OVERLAY_ESCAPE_MENU);
    auto* menu = dynamic_cast<TvOverlayPageEscMenu*>(overlay.get());
    ASSERT_NE(menu, nullptr);
    const Options_Page* page = menu->GetMenu().FindPage("ESC MENU");
    ASSERT_NE(page, nullptr);
    Options_EscapeMenuButton* button = nullptr;
    // The loop stops at the first escape menu button. The check of mKind below makes sure that
    // this is the continue button before it is pressed.
    for (Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr && button == nullptr;
         gizmo = gizmo->GetNextSibling())
        button = dynamic_cast<Options_EscapeMenuButton*>(gizmo);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->mKind, ESCMENU_CONTINUE);
    // The screen is put into the escape menu mode first. Otherwise it could already be normal, and
    // the press would prove nothing.
    gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
    button->PreRelease();
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_NORMAL);
    EXPECT_EQ(gOnScreen.mEscapeMenuChoice, ESCMENU_CONTINUE);
    // Every other overlay is the HUD's own.
    EXPECT_EQ(dynamic_cast<TvOverlayPageEscMenu*>(CreateGameTvOverlay(TV_OVERLAY_PIT_BOARD).get()), nullptr);
}

} // namespace
} // namespace qorv
