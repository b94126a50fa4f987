// The sample menus' garage pages: read by the game's manager, the monitor's garage button leads
// to them, each page is there and their widgets are made by their classes at their kinds.
#include "app/ui/Options_Action.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/GarageFiles.h"
#include "app/ui/pages/GarageNotepad.h"
#include "app/ui/pages/GarageSettingBoxes.h"
#include "app/ui/pages/GarageTexts.h"
#include "app/ui/APP_Text_RepairReport.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SpinBox.h"
#include "support/MenuResources.h"
#include "support/SpinBoxArrows.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Reads the sample main menu file through the real menu reader into a fresh AppOptionsScreens and
// inspects the tree of pages and gizmos that results. One test finds pages and widgets by name and
// compares each listed widget's class and type index with what its kind calls for; the other walks
// the gizmos of three pages and checks the arrows of the spin boxes among them. Both need the same
// order: content copied, resources scanned, menu file set, file read, then the checks, and the
// tree freed last. No gizmo is clicked or drawn here.
class GaragePagesTest : public test::MenuResources
{
};

TEST_F(GaragePagesTest, TheGaragePagesAreReachedFromTheMonitorAndMadeOfTheirWidgets)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // Zero is the reader's success result. The check is an ASSERT because the lookups below mean
    // nothing without a tree.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    for (const char* page : {"GARAGE", "GARAGE CHASSIS", "GARAGE DRIVETRAIN", "GARAGE FILES", "GARAGE NOTES",
                             "GARAGE TELEMETRY", "GARAGE REPAIR", kGarageOverwritePage, "GARAGE DELETE CONFIRMATION"})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    const Options_Gizmo* enter = menus.FindGizmo("MONITOR_SINGLE GARAGE");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->mTypeIndex, FindAppGizmoType("APP_Button_Garage_Enter"));
    // A button read without release actions would have nothing to run when let go, so their
    // presence is what ties it to the garage here; their target is not looked at.
    ASSERT_NE(enter->GetReleaseActions(), nullptr);

    struct Widget
    {
        const char* name;
        const char* kind;
        bool made;
    };
    // The sample is a null pointer that carries just its type: decltype turns it into the cast's
    // target, so one generic lambda serves all the classes. A name that is not found gives a null
    // gizmo, whose cast is null too, so the result is false rather than a crash.
    auto is = [&](const char* name, auto* sample) { return dynamic_cast<decltype(sample)>(menus.FindGizmo(name)) != nullptr; };
    // The casts run while this array is being built, before the loop has checked that the gizmos
    // exist, which is why the lambda has to cope with a missing one.
    const Widget widgets[] = {
        {"GARAGE RIDE", "App_Basic_Ride", is("GARAGE RIDE", static_cast<Options_GarageBasicSpinBox*>(nullptr))},
        {"GARAGE SYMMETRIC", "APP_SpinBox_Garage_Symmetric",
         is("GARAGE SYMMETRIC", static_cast<Options_GarageSymmetricSpinBox*>(nullptr))},
        {"GARAGE TOPSPEED", "APP_TextValue_GarageTopSpeed",
         is("GARAGE TOPSPEED", static_cast<Options_GarageStatisticText*>(nullptr))},
        {"GARAGE CHASSIS RR SPRING", "APP_SpinBox_Garage_RRSpring",
         is("GARAGE CHASSIS RR SPRING", static_cast<Options_GarageSettingSpinBox*>(nullptr))},
        {"GARAGE DRIVETRAIN FRONT WING", "APP_SpinBox_Garage_FrontWing",
         is("GARAGE DRIVETRAIN FRONT WING", static_cast<Options_GarageSettingSpinBox*>(nullptr))},
        {"GARAGE DRIVETRAIN GEAR CHART", "APP_Picture_GearRatios",
         is("GARAGE DRIVETRAIN GEAR CHART", static_cast<Options_GearRatioPicture*>(nullptr))},
        {"GARAGE FILES LIST", "APP_Unique_Selbox_GarageFileList",
         is("GARAGE FILES LIST", static_cast<Options_GarageFileList*>(nullptr))},
        {"GARAGE FILES SAVE NAME", "TextInput_Garage_SaveFile",
         is("GARAGE FILES SAVE NAME", static_cast<Options_GarageSaveFileInput*>(nullptr))},
        {"GARAGE FILES SAVE", "APP_Button_Garage_SaveSetup",
         is("GARAGE FILES SAVE", static_cast<Options_GarageSaveSetupButton*>(nullptr))},
        {"GARAGE_SAVE_FILE_OVERWRITE_CONFIRMATION YES", "APP_Button_Garage_SaveSetupConfirmation",
         is("GARAGE_SAVE_FILE_OVERWRITE_CONFIRMATION YES", static_cast<Options_GarageSaveConfirmButton*>(nullptr))},
        {"GARAGE DELETE CONFIRMATION YES", "APP_Button_Garage_DeleteSetup",
         is("GARAGE DELETE CONFIRMATION YES", static_cast<Options_GarageDeleteSetupButton*>(nullptr))},
        {"GARAGE NOTES NOTEPAD", "APP_Unique_Garage_Notepad",
         is("GARAGE NOTES NOTEPAD", static_cast<Options_GarageNotepad*>(nullptr))},
        {"GARAGE TELEMETRY FR TYRE TEMPS", "APP_TextValue_GarageFRTireTemps",
         is("GARAGE TELEMETRY FR TYRE TEMPS", static_cast<Options_GarageTelemetryText*>(nullptr))},
        {"GARAGE REPAIR CLUTCH", "APP_TEXT_REPAIR_REPORT_CLUTCH",
         is("GARAGE REPAIR CLUTCH", static_cast<APP_Text_RepairReport*>(nullptr))},
        {"GARAGE REPAIR EXIT", "APP_Button_Garage_Exit",
         is("GARAGE REPAIR EXIT", static_cast<Options_GarageExitButton*>(nullptr))},
    };
    // Class and type index are checked apart because kinds share classes: the RR spring and the
    // front wing are both Options_GarageSettingSpinBox, so the cast alone could not tell a swapped
    // kind.
    for (const Widget& widget : widgets)
    {
        const Options_Gizmo* gizmo = menus.FindGizmo(widget.name);
        ASSERT_NE(gizmo, nullptr) << widget.name;
        EXPECT_EQ(gizmo->mTypeIndex, FindAppGizmoType(widget.kind)) << widget.name;
        EXPECT_TRUE(widget.made) << widget.name;
    }
    menus.FreeAll();
}

TEST_F(GaragePagesTest, EverySpinBoxOfTheGaragePagesHasBothArrowsInsideItsBox)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    int32_t boxes = 0;
    for (const char* name : {"GARAGE", "GARAGE CHASSIS", "GARAGE DRIVETRAIN"})
    {
        Options_Page* page = menus.FindPage(name);
        ASSERT_NE(page, nullptr) << name;
        // The walk starts at the first gizmo of the page that Resolve returns and follows the
        // sibling links until null.
        for (Options_Gizmo* gizmo = page->Resolve()->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        {
            // Derived spin boxes pass this cast as well, so the setting boxes count along with
            // plain ones; gizmos of other classes are skipped.
            const auto* box = dynamic_cast<const Options_SpinBox*>(gizmo);
            if (box == nullptr)
                continue;
            ++boxes;
            const std::string where = std::string(name) + ": " + box->GetName();
            EXPECT_EQ(test::ArrowFaults(*box), "") << where;
        }
    }
    // The total of 91 keeps the loop honest: with pages that hold no spin boxes it would check
    // nothing and still pass. Adding or removing a box in the menu file means changing its page's
    // number here.
    EXPECT_EQ(boxes, 23 + 49 + 19) << "the setup page's basic five, differential, engine, brake and fuel rows, the "
                                      "chassis page's corners, axles and switch, the drivetrain's";
    menus.FreeAll();
}

} // namespace
} // namespace qorv
