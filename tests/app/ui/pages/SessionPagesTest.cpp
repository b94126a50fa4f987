// The sample menus' session pages: read by the game's manager, each page is there and every
// widget of the weekend's pages is made by its class at its kind's type index.
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Adds nothing to MenuResources, whose CopyContent and Scan put the menu file in place; the test
// then reads that file into its own AppOptionsScreens and checks first the pages and then the
// widgets found there.
class SessionPagesTest : public test::MenuResources
{
};

TEST_F(SessionPagesTest, EveryWidgetOfThePagesIsMadeAtItsKind)
{
    // The copy comes before the scan, and both before the read below, which asks for the same file
    // by its backslash path.
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // Zero is the reader's success. An assert is used because the checks that follow mean nothing
    // without a loaded menu.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    // A missing page is reported by name and the loop goes on, so one run shows the whole list of
    // missing pages.
    for (const char* page : {"LOADING PAGE", "MONITOR_SINGLE", "MONITOR_MPHOST", "MONITOR_MPCLIENT",
                             "MONITOR_TIMETRIAL", "MONITOR_DRIVERDUEL", "MONITOR_SCHOOL", "REPAIRPAGE", "ESC MENU",
                             "WEEKEND SESSIONS PAGE", "POST RACE MONITOR", "RACE_WIN", "RACE_PODIUM_2ND",
                             "RACE_PODIUM_3RD", "RACE_WEEKEND_RESULTS_SINGLE", "WEEKEND_WIN", "WEEKEND_PODIUM_2ND",
                             "WEEKEND_PODIUM_3RD"})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    // Pairs a widget's name in the menu file with the kind it must be made as. Several widgets may
    // share a kind: APP_Button_NextSession serves both the monitor's next session button and the
    // repair page's continue button.
    const test::MenuWidget widgets[] = {
        {"MONITOR_SINGLE NAVIGATOR", "APP_TEXTVALUE_SESSIONNAVIGATOR"},
        {"MONITOR_SINGLE SESSION", "APP_TextValue_CurrentSession"},
        {"MONITOR_SINGLE TIME", "APP_TextValue_CurrentSessionTime"},
        {"MONITOR_SINGLE RACE LENGTH", "APP_TextValue_TrackLaps"},
        {"MONITOR_SINGLE NEXT", "App_TextValue_NextSession"},
        {"MONITOR_SINGLE DRIVE", "APP_Button_ToRealtime"},
        {"MONITOR_SINGLE NEXT SESSION", "APP_Button_NextSession"},
        {"MONITOR_SINGLE FINISH SESSION", "APP_Button_FinishSession"},
        {"MONITOR_SINGLE SNAP TO PLAYER", "App_Button_SnapToPlayer"},
        {"MONITOR_SINGLE LEAVE", "App_ButtonLeaveTrack"},
        {"REPAIR CONTINUE", "APP_Button_NextSession"},
        {"ESC CONTINUE", "APP_ESCMENU_CONTINUE"},
        {"ESC QUIT", "APP_ESCMENU_QUIT"},
        {"ESC REPLAY", "APP_ESCMENU_REPLAY"},
        {"RUN PRACTICE 1", "APP_SpinBox_RunPractice1"},
        {"RUN WARMUP", "APP_SpinBox_RunWarmup"},
        {"RACE START", "APP_Text Race"},
        {"SECOND RACE START", "APP_Text SecondRace"},
        {"POST RACE MONITOR GRID", "APP_Unique_SelBox_PostRaceGrid"},
        {"POST RACE MONITOR SESSION", "APP_TextValue_CurrentSession"},
        {"POST RACE MONITOR CONTINUE", "APP_Button_PostRaceNavigation"},
        {"POST RACE MONITOR CHAMPIONSHIP", "App_CH_RaceContinue"},
        {"POST RACE MONITOR LEAVE", "App_ButtonLeaveTrack"},
        {"RACE_WIN PICTURE", "APP_PICTURE_PLAYERRACERESULTS"},
        {"RACE_PODIUM_2ND RESULTS", "APP_SELBOX_RACERESULTS"},
        {"RACE_PODIUM_3RD CONTINUE", "APP_Button_PostRaceNavigation"},
        {"RACE_WEEKEND_RESULTS_SINGLE RESULTS", "APP_SELBOX_WEEKENDRESULTS"},
        {"RACE_WEEKEND_RESULTS_SINGLE CONTINUE", "APP_Button_PostRaceNavigation"},
        {"WEEKEND_WIN PICTURE", "APP_PICTURE_PLAYERRACERESULTS"},
        {"WEEKEND_PODIUM_2ND RESULTS", "APP_SELBOX_WEEKENDRESULTS"},
        {"WEEKEND_PODIUM_3RD LEAVE", "App_ButtonLeaveTrack"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    // The menus are emptied inside the test body, while the fixture's resources still exist; the
    // fixture is torn down only after the body has ended.
    menus.FreeAll();
}

} // namespace
} // namespace qorv
