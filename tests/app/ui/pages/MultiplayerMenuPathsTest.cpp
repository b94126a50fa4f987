// The sample menus' ways into a multiplayer game: the multiplayer page leads to the browser,
// the hosting page and the online lobby; the browser searches and joins; the hosting page goes
// on to the circuit, whose start in multiplayer opens the rules page that hosts; the car page
// after a join goes on to the session; the client's monitor lists the cars, whose click chooses
// the weekend tools' kick target. Each widget is made by its class at its kind.
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "app/ui/pages/MPSessionButtons.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/WeekendTools.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class MultiplayerMenuPathsTest : public test::MenuResources
{
};

TEST_F(MultiplayerMenuPathsTest, TheMultiplayerPagesLeadToTheSearchTheJoinTheHostAndTheLobby)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    const test::MenuWidget widgets[] = {
        {"ONLINE LOBBY", "App_Button_MP_OnLine"},
        {"SEARCH LAN", "APP_Button_Multiplayer_RefreshGameList"},
        {"JOIN", "APP_Button_Multiplayer_Join"},
        {"JOIN RACE", "APP_Button_Multiplayer_SettingsOKButton"},
        {"MPRULESSETTINGS MAX PLAYERS", "APP_SpinBox_MP_Opponents"},
        {"MPRULESSETTINGS HOST", "APP_Button_Multiplayer_Host"},
        {"MONITOR_MPCLIENT GRID", "APP_Unique_SelBox_ClientRaceGrid"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    EXPECT_NE(dynamic_cast<const Options_RefreshGameListButton*>(menus.FindGizmo("SEARCH LAN")), nullptr);
    EXPECT_NE(dynamic_cast<const Options_JoinGameButton*>(menus.FindGizmo("JOIN")), nullptr);
    EXPECT_NE(dynamic_cast<const Options_JoinedSessionStartButton*>(menus.FindGizmo("JOIN RACE")), nullptr);
    EXPECT_NE(dynamic_cast<const Options_HostGameButton*>(menus.FindGizmo("MPRULESSETTINGS HOST")), nullptr);
    const auto* lobby = dynamic_cast<const Options_MPConnectionRouteButton*>(menus.FindGizmo("ONLINE LOBBY"));
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->mRoute, 1) << "the online route";
    // The client's grid is the single-instance one whose click chooses the kick target, and the
    // kick button it finds is the weekend tools' one.
    EXPECT_EQ(menus.GetUniqueGizmo(UNIQUE_CLIENT_RACE_GRID), menus.FindGizmo("MONITOR_MPCLIENT GRID"));
    EXPECT_NE(dynamic_cast<const Options_RaceGridList*>(menus.FindGizmo("MONITOR_MPCLIENT GRID")), nullptr);
    EXPECT_EQ(menus.GetUniqueGizmo(Options_KickPlayerButton::kTypeIndex), menus.FindGizmo("MPCLIENTCHAT KICK"));
    // The page a multiplayer start of the circuit page opens is the rules page that hosts.
    ASSERT_NE(menus.FindPage(APP_Button_AdvanceToRealTime::kOnlinePage), nullptr);

    const test::MenuRoute routes[] = {
        {"FIND GAMES", "SUMMARY_MPLIST"},
        {"HOST GAME", "MULTIPLAYER_CREATEGAME"},
        {"ONLINE LOBBY", "ONLINE_LOBBY"},
        {"HOST GAME NEXT", "SELECTCIRCUITPAGE"},
        {"MPRULESSETTINGS BACK", "SELECTCIRCUITPAGE"},
    };
    test::ExpectMenuRoutes(menus, routes);
    menus.FreeAll();
}

} // namespace
} // namespace qorv
