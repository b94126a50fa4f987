// The sample menus' multiplayer weekend pages: the session settings and their texts, the host's and the client's
// chat pages and the qualifying order are there, each widget made by its class at its kind, and
// the monitor pages' buttons lead to them.
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/MultiplayerSessionSettings.h"
#include "app/ui/pages/WeekendTools.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Reads the sample menu file with the real menu reader and compares the loaded widgets and page
// links with two tables. The fixture adds nothing of its own to test::MenuResources, which
// supplies CopyContent and Scan to put the file in place before SetMenuFile names it. Everything
// after the read looks widgets up by their names in the file, so the read has to succeed first.
class MultiplayerWeekendPagesTest : public test::MenuResources
{
};

TEST_F(MultiplayerWeekendPagesTest, ThePagesHoldTheirToolsAndTheMonitorPagesLeadToThem)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // A failed read ends the test here, because every lookup below would then fail for the same
    // reason.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    const test::MenuWidget widgets[] = {
        {"MP RULES MAX PLAYERS", "APP_SpinBox_MP_Opponents"},
        {"MP RULES CIRCUIT", "APP_SpinBox_MP_Track"},
        {"MP RULES PRACTICE 2", "APP_SpinBox_MP_Practice2"},
        {"MP RULES AID AUTO PIT LANE", "APP_SpinBox_MultiAllowedAid_AutoPit"},
        {"MP CLIENT RULES FUEL USAGE", "APP_TextValue_MPSetting_FuelUsage"},
        {"MP CLIENT RULES RACE LENGTH", "APP_TextValue_MPSetting_RaceLength"},
        {"MPHOSTCHAT OUTPUT", "APP_Unique_Selbox_Multiplayer_ChatOutput_Host"},
        {"MPHOSTCHAT QUALIFYING ORDER", "APP_Button_GotoMultiplayerEnactQualPositions"},
        {"MPCLIENTCHAT OUTPUT", "APP_Unique_Selbox_Multiplayer_ChatOutput_Client"},
        {"MPCLIENTCHAT KICK", "APP_Button_Multiplayer_KickPlayer"},
        {"MPCLIENTCHAT CHANGE DRIVER", "App_ChangeDriver_Button"},
        {"MULTIPLAYER_QUALORDER POOL", "APP_Selbox_Multiplayer_QualOrder_LeftPane"},
        {"MULTIPLAYER_QUALORDER ORDER", "APP_Selbox_Multiplayer_QualOrder_RightPane"},
        {"MULTIPLAYER_QUALORDER ENACT", "APP_Button_MultiplayerEnactQualPositions"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    // A dynamic_cast of a null pointer gives null, so this line fails both for a missing widget
    // and for one made by another class.
    EXPECT_NE(dynamic_cast<const Options_MPTrackSpinBox*>(menus.FindGizmo("MP RULES CIRCUIT")), nullptr);
    const auto* pool = dynamic_cast<const Options_QualOrderPane*>(menus.FindGizmo("MULTIPLAYER_QUALORDER POOL"));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->mList, 1) << "the left pane is the pool";
    const auto* kick = dynamic_cast<const Options_KickPlayerButton*>(menus.FindGizmo("MPCLIENTCHAT KICK"));
    ASSERT_NE(kick, nullptr);
    EXPECT_STREQ(kick->GetCaption(3).c_str(), "/callvote kickplayer ");
    // Comparing pointers shows that the unique slot holds the very widget placed on the host's
    // chat page and not a second instance.
    EXPECT_EQ(menus.GetUniqueGizmo(Options_ChatOutputBox::kHostTypeIndex), menus.FindGizmo("MPHOSTCHAT OUTPUT"));

    const test::MenuRoute routes[] = {
        {"MONITOR_MPHOST RULES", "MULTIPLAYER_RULES"},
        {"MONITOR_MPHOST WEEKEND TOOLS", "MPHOSTCHAT"},
        {"MONITOR_MPCLIENT RULES", "MULTIPLAYER_CLIENT_RULES"},
        {"MONITOR_MPCLIENT WEEKEND TOOLS", "MPCLIENTCHAT"},
    };
    test::ExpectMenuRoutes(menus, routes);
    // The pointers pool and kick refer to widgets of these menus, so nothing may use them after
    // this call.
    menus.FreeAll();
}

} // namespace
} // namespace qorv
