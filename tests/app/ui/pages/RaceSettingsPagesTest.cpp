// The sample menus' race settings pages: read by the game's manager, every widget of the race
// length, opponents, difficulty and driving aids pages is made by its class at its kind's type
// index.
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Reads the sample main menu file through the game's own menu reader and checks the widgets that
// come out of it against a table of names and kinds. The base class supplies the content handling.
// The order matters: the file is copied and scanned before the reader is asked for it, and the
// menus are freed only after the checks.
class RaceSettingsPagesTest : public test::MenuResources
{
};

TEST_F(RaceSettingsPagesTest, EveryWidgetOfThePagesIsMadeAtItsKind)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // 0 means the file was read. The test stops here otherwise, since every lookup below would
    // fail for the same reason.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    // A missing page is reported by name without ending the test, so one run shows all that are
    // absent.
    for (const char* page : {"RACE LENGTH PAGE", "OPPONENTS PAGE", "DIFFICULTY PAGE", "DRIVING AIDS PAGE"})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    // Each row pairs a widget's name in the menu file with the name of the kind it must be made
    // as. The length and opponents widgets have a separate kind for each type of event, so a row
    // mixed up with its neighbour would bind a widget to another event's kind.
    const test::MenuWidget widgets[] = {
        {"RACE LAPS", "APP_SPINBOX_RACELENGTH"},
        {"CHAMPIONSHIP LENGTH", "APP_SPINBOX_RACELENGTH_CHAMP"},
        {"ONLINE LENGTH", "APP_SPINBOX_RACELENGTH_MP"},
        {"QUICKRACE OPPONENTS", "APP_SPINBOX_OPPONENT_QR"},
        {"RACE WEEKEND OPPONENTS", "APP_SPINBOX_OPPONENT_GRANDPRIX"},
        {"CHAMPIONSHIP OPPONENTS", "APP_SPINBOX_OPPONENT_CHAMP"},
        {"ONLINE OPPONENTS", "APP_SPINBOX_OPPONENT_MP"},
        {"START POSITION", "APP_SpinBox_StartPos"},
        {"DIFFICULTY TYPE", "APP_SpinBox_GameOpt_Difficulty"},
        {"ARCADE", "App_Button_Arcade"},
        {"SIMULATION", "App_Button_Simulation"},
        {"PRO", "App_Button_Pro"},
        {"EASY", "App_Button_Easy"},
        {"MEDIUM", "App_Button_Med"},
        {"HARD", "App_Button_Hard"},
        {"ACE", "App_Button_Ace"},
        {"AI STRENGTH", "App_AIStrength_Spinbox"},
        {"AI STRENGTH PERCENT", "APP_SPINBOX_GAMEOPT_AIDRIVERSTRENGTH"},
        {"AI AGGRESSION", "App_AIAggression_Spinbox"},
        {"DAMAGE", "APP_SpinBox_DamageMultiplier"},
        {"ANTILOCK BRAKES", "APP_SpinBox_DrivingAid_AntilockBrakes"},
        {"THROTTLE CONTROL", "APP_SpinBox_DrivingAid_ThrottleControl"},
        {"STABILITY CONTROL", "APP_SpinBox_DrivingAid_DrivingAssist"},
        {"STEERING HELP", "APP_SpinBox_DrivingAid_SteeringHelp"},
        {"BRAKE HELP", "APP_SpinBox_DrivingAid_BrakingPoint"},
        {"SPIN RECOVERY", "APP_SpinBox_DrivingAid_SpinRecovery"},
        {"INVULNERABILITY", "APP_SpinBox_DrivingAid_Invulnerability"},
        {"AUTO CLUTCH", "APP_SpinBox_DrivingAid_AutoClutch"},
        {"AUTO REVERSE", "APP_SpinBox_DrivingAid_AutoReverse"},
        {"AUTO SHIFT", "APP_SpinBox_DrivingAid_ShiftMode"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    menus.FreeAll();
}

} // namespace
} // namespace qorv
