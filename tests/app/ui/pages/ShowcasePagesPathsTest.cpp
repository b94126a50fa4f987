// The sample menus' ways to the pages of the vehicle classes, the monitor's weather, the online
// game list's filters and rules and the lobby's login: each page is reached from the page a
// player is on, holds the kinds it shows, and leads back.
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class ShowcasePagesPathsTest : public test::MenuResources
{
};

TEST_F(ShowcasePagesPathsTest, TheClassWeatherOnlineFilterAndRulesPagesAreReachedAndLeadBack)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    const test::MenuWidget widgets[] = {
        {"CLASS SUPER", "APP_BUTTON_SELECT_CLASS"},
        {"CLASS LIST", "App_Sexbox_FieldSelect"},
        {"CLASS CARS", "App_FilteredVehicles"},
        {"CLASS CARS PAGE", "APP_BUTTON_GOTO_PAGE_BY_CLASS"},
        {"WEATHER FORECAST NOW ICON", "App_Icon_WeatherCurrent"},
        {"WEATHER FORECAST LATER", "APP_TextValue_WeatherProjected"},
        {"WEATHER FORECAST TRACK TEMP", "APP_TextValue_WeatherTrackTemp"},
        {"WEATHER FORECAST RANDOM CAMERA", "App_Checkbox_RandomCamera"},
        {"ONLINE_GAMELIST SORT PING", "App_Button_OnlineSortByPing"},
        {"ONLINE FILTERS PING LIMIT", "APP_ServerFilter"},
        {"ONLINE FILTERS APPLY", "APP_ServerFilterApply"},
        {"ONLINE RULES TRACTION CONTROL", "APP_TextValue_Online_Rules_ThrottleAssist"},
        {"ONLINE_LOBBY LOG IN", "App_Online_Button_MP"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    const test::MenuRoute routes[] = {
        {"CAR CLASSES", "SELECTCLASSPAGE"},
        {"CLASS DONE", "SELECTCARPAGE"},
        {"MONITOR_SINGLE WEATHER", "WEATHER FORECAST"},
        {"WEATHER FORECAST BACK", "MONITOR_SINGLE"},
        {"ONLINE_GAMELIST FILTERS", "ONLINE FILTERS"},
        {"ONLINE FILTERS BACK", "ONLINE_GAMELIST"},
        {"ONLINE_GAMELIST RULES", "ONLINE RULES"},
        {"ONLINE RULES BACK", "ONLINE_GAMELIST"},
    };
    test::ExpectMenuRoutes(menus, routes);
    menus.FreeAll();
}

// The circuit's race of the year before is a page of its own from the circuit's information
// page; the season's page shows the saved game the season resumes from.
TEST_F(ShowcasePagesPathsTest, TheLastYearPageAndTheSavedGameTextsAreReached)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    const test::MenuWidget widgets[] = {
        {"LAST YEAR GRID", "APP_TextValue_LastYearGridPos"},
        {"LAST YEAR RESULTS", "APP_TextValue_LastYearResults"},
        {"RESUMEORNEW_CHAMP SAVED GAME", "APP_TextValue_State_Game"},
        {"RESUMEORNEW_CHAMP SAVED TRACK", "APP_TextValue_State_Track"},
        {"RESUMEORNEW_CHAMP SAVED CAR", "APP_TextValue_State_Vehicle"},
        {"RESUMEORNEW_CHAMP SAVED SESSION", "APP_TextValue_State_Session"},
        {"RESUMEORNEW_CHAMP SAVED POSITION", "APP_TextValue_State_Position"},
        {"RESUMEORNEW_CHAMP SAVED TIME LEFT", "APP_TextValue_State_Time"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    const test::MenuRoute routes[] = {
        {"CIRCUIT LAST YEAR", "LAST YEAR PAGE"},
    };
    test::ExpectMenuRoutes(menus, routes);
    menus.FreeAll();
}

} // namespace
} // namespace qorv
