// The game's gizmo factory: the table's kinds and their indexes, names in any case, the rows
// that make nothing, the single-instance kinds made once per manager and fetched by index,
// and the menu reader's report of a name that makes nothing.
#include "app/ui/pages/AppGizmoFactory.h"

#include "app/support/LifeCycleTrace.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/APP_MPGameInfo.h"
#include "app/ui/APP_MakeDisplay.h"
#include "app/ui/APP_ServerFilterApply.h"
#include "app/ui/APP_Text_RepairReport.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/Options_SessionNavigatorText.h"
#include "app/ui/pages/Options_TextInputBox.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

TEST(AppGizmoFactoryTest, NamesFindTheirIndexInAnyCaseAndTheFirstOfATwiceListedName)
{
    struct Case
    {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"APP_Click_Button", 0},
        {"app_click_button", 0},
        {"aPp_ClIcK_bUtToN", 0},
        {"APP_MPGameInfo", 127},
        {"APP_Button_Multiline", 863},
        // Listed at 842 and at 1015: the lookup stops at the first.
        {"APP_Button_TimeTrialRenameConfirm", 842},
        {"APP_ServerFilterNameInput", 1020},
        // Our own kinds follow the game's.
        {"App_CH_StartEvent", 1021},
        {"App_CH_RaceContinue", 1022},
        {"APP_Text Practice1", 778},
        // The makers' names are the game's own at the same index.
        {"APP_Button_LocaleOnly", 88},
        {"App_FFBPreset1_Button", 669},
        {"App_FFBPreset4_Button", 672},
        {"App_Checkbox_DataDash", 711},
        {"App_SpinBox_DataDash", 891},
        {"APP_SPINBOX_COCKPIT_HIGHRES", 911},
        {"Generic_Button_Normal", -1},
        {"APP_Click_Butto", -1},
        {"APP_Click_Buttons", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAppGizmoType(c.name), c.index) << (c.name != nullptr ? c.name : "(null)");
    EXPECT_STREQ(kAppGizmoTypes[511].name, "");
    EXPECT_STREQ(kAppGizmoTypes[742].name, "");
}

TEST(AppGizmoFactoryTest, TheTableHoldsItsKindsAtTheirIndexes)
{
    int32_t unique = 0;
    int32_t nothing = 0;
    int32_t reserved = 0;
    for (const AppGizmoType& type : kAppGizmoTypes)
    {
        unique += type.kind == APP_GIZMO_UNIQUE;
        nothing += type.kind == APP_GIZMO_NOTHING;
        reserved += type.kind == APP_GIZMO_RESERVED;
        // Only a new row has a maker: a single-instance kind is the manager's to make.
        if (type.kind != APP_GIZMO_NEW)
        {
            EXPECT_EQ(type.make, nullptr) << type.name;
        }
    }
    EXPECT_EQ(unique, 62);
    // The online registration form's three inputs are made, and the multiplayer host, join,
    // search, search by address, search stop and joined-session start buttons.
    EXPECT_EQ(nothing, 56);
    EXPECT_EQ(reserved, 2);
    for (int32_t index : {2, 5, 7, 15, 16, 17, 19, 23, 41, 43, 46, 48, 57, 67, 70, 71, 126, 491, 760, 849, 934})
        EXPECT_EQ(kAppGizmoTypes[index].kind, APP_GIZMO_UNIQUE) << index;
    for (int32_t index : {6, 18, 35, 68, 74, 93, 125, 274, 278, 293, 425, 498, 510, 516, 737, 1015, 1020})
        EXPECT_EQ(kAppGizmoTypes[index].kind, APP_GIZMO_NOTHING) << index;
    EXPECT_EQ(kAppGizmoTypes[842].kind, APP_GIZMO_NEW);
    EXPECT_EQ(kAppGizmoTypes[0].kind, APP_GIZMO_NEW);
}

TEST(AppGizmoFactoryTest, AKnownNameMakesItsGizmoWithItsTypeIndex)
{
    AppOptionsScreens menus;
    struct Case
    {
        const char* name;
        int32_t index;
    };
    const Case made[] = {
        {"app_click_button", 0},
        {"APP_SpinBox_GraphOpt_Shadows", FindAppGizmoType("APP_SpinBox_GraphOpt_Shadows")},
        {"APP_SpinBox_GameOpt_BasicDisplay", 296},
        {"APP_Slider_Garage_BasicRide", FindAppGizmoType("APP_Slider_Garage_BasicRide")},
        {"APP_PICTURE_PLAYERRACERESULTS", 943},
        {"APP_PICTURE_MODEL_DISPLAY", 1012},
        {"APP_BINK_CURRENT_TRACK", 1005},
        {"App_CH_RaceContinue", 1022},
    };
    for (const Case& c : made)
    {
        std::unique_ptr<Options_Gizmo> gizmo(CreateAppGizmo(menus, c.name));
        ASSERT_NE(gizmo, nullptr) << c.name;
        EXPECT_EQ(gizmo->mTypeIndex, c.index) << c.name;
    }
    std::unique_ptr<Options_Gizmo> button(menus.CreateGizmo("APP_CLICK_BUTTON"));
    EXPECT_NE(dynamic_cast<Options_Button*>(button.get()), nullptr) << "the manager's CreateGizmo is the factory";

    // The game's last row, every "nothing" row, an unknown, an empty and a null name make nothing.
    EXPECT_EQ(CreateAppGizmo(menus, "APP_ServerFilterNameInput"), nullptr);
    for (int32_t index = 0; index < kAppGizmoTypeCount; ++index)
    {
        // A name an earlier row holds too reaches that row.
        if (kAppGizmoTypes[index].kind == APP_GIZMO_NOTHING &&
            FindAppGizmoType(kAppGizmoTypes[index].name) == index)
        {
            EXPECT_EQ(CreateAppGizmo(menus, kAppGizmoTypes[index].name), nullptr) << index;
        }
    }
    std::unique_ptr<Options_Gizmo> rename(CreateAppGizmo(menus, "APP_Button_TimeTrialRenameConfirm"));
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->mTypeIndex, 842) << "the first row of the name; its later row is never reached";
    EXPECT_EQ(CreateAppGizmo(menus, "Generic_Button_Normal"), nullptr);
    EXPECT_EQ(CreateAppGizmo(menus, ""), nullptr);
    EXPECT_EQ(CreateAppGizmo(menus, nullptr), nullptr);
}

// The application gizmos built with the framework and the pages' bases are made by their names,
// each of its class and with its row's index; the kinds a class tells apart reach it.
TEST(AppGizmoFactoryTest, TheApplicationGizmosAreMadeOfTheirClassesAtTheirIndexes)
{
    AppOptionsScreens menus;
    struct Case
    {
        const char* name;
        int32_t index;
        bool (*isOfClass)(Options_Gizmo*);
    };
    const Case cases[] = {
        {"APP_Button_Multiline", 863, [](Options_Gizmo* g) { return dynamic_cast<APP_Button_Multiline*>(g) != nullptr; }},
        {"APP_MakeDisplay", 870, [](Options_Gizmo* g) { return dynamic_cast<APP_MakeDisplay*>(g) != nullptr; }},
        {"APP_TEXTVALUE_SESSIONNAVIGATOR", 890,
         [](Options_Gizmo* g) { return dynamic_cast<Options_SessionNavigatorText*>(g) != nullptr; }},
        {"APP_TEXTVALUE_TEXTLIST", 889,
         [](Options_Gizmo* g)
         { return dynamic_cast<Options_TextList*>(g) != nullptr && dynamic_cast<Options_SessionNavigatorText*>(g) == nullptr; }},
        {"APP_ServerFilterApply", 1019, [](Options_Gizmo* g) { return dynamic_cast<APP_ServerFilterApply*>(g) != nullptr; }},
        {"APP_MPGameInfo", 127, [](Options_Gizmo* g) { return dynamic_cast<APP_MPGameInfo*>(g) != nullptr; }},
        {"TextInput_Multi_ChatInput", 490, [](Options_Gizmo* g) { return dynamic_cast<Options_TextInputBox*>(g) != nullptr; }},
        {"TextInput_TimeTrial_File_Rename", 497,
         [](Options_Gizmo* g) { return dynamic_cast<Options_TextInputBox*>(g) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Options_Gizmo> gizmo(CreateAppGizmo(menus, c.name));
        ASSERT_NE(gizmo, nullptr) << c.name;
        EXPECT_EQ(gizmo->mTypeIndex, c.index) << c.name;
        EXPECT_TRUE(c.isOfClass(gizmo.get())) << c.name;
    }
    // The repair report's twenty rows are one class, each for its damage part in row order.
    std::unique_ptr<Options_Gizmo> first(CreateAppGizmo(menus, kAppGizmoTypes[951].name));
    std::unique_ptr<Options_Gizmo> last(CreateAppGizmo(menus, kAppGizmoTypes[970].name));
    auto* firstReport = dynamic_cast<APP_Text_RepairReport*>(first.get());
    auto* lastReport = dynamic_cast<APP_Text_RepairReport*>(last.get());
    ASSERT_NE(firstReport, nullptr);
    ASSERT_NE(lastReport, nullptr);
    EXPECT_EQ(firstReport->mDamagePart, 0);
    EXPECT_EQ(lastReport->mDamagePart, 19);
}

TEST(AppGizmoFactoryTest, ASingleInstanceKindIsMadeOncePerManagerAndFetchedByItsIndex)
{
    AppOptionsScreens menus;
    std::unique_ptr<Options_Gizmo> first(CreateAppGizmo(menus, "APP_Unique_Button_TeamSelectNav"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mTypeIndex, 64);
    EXPECT_EQ(menus.GetUniqueGizmo(64), first.get());
    EXPECT_EQ(CreateAppGizmo(menus, "app_unique_button_teamselectnav"), nullptr) << "a second one makes nothing";
    EXPECT_EQ(menus.GetUniqueGizmo(64), first.get());
    EXPECT_EQ(menus.CreateUniqueGizmo(64), nullptr);

    // A single-instance kind whose class is not built (while one is left) makes nothing and
    // leaves its entry empty.
    for (int32_t index = AppOptionsScreens::kFirstUniqueIndex; index < kAppGizmoTypeCount; ++index)
    {
        if (kAppGizmoTypes[index].kind != APP_GIZMO_UNIQUE)
            continue;
        AppOptionsScreens probe;
        const std::unique_ptr<Options_Gizmo> made(CreateAppGizmo(probe, kAppGizmoTypes[index].name));
        if (made != nullptr)
            continue;
        EXPECT_EQ(CreateAppGizmo(probe, kAppGizmoTypes[index].name), nullptr) << index;
        EXPECT_EQ(probe.GetUniqueGizmo(index), nullptr) << index;
        break;
    }
    for (int32_t index : {-1, 0, 1, 6, 1021, 1 << 30})
    {
        EXPECT_EQ(menus.GetUniqueGizmo(index), nullptr) << index;
        EXPECT_EQ(menus.CreateUniqueGizmo(index), nullptr) << index;
    }

    // Another manager keeps a table of its own.
    AppOptionsScreens second;
    EXPECT_EQ(second.GetUniqueGizmo(64), nullptr);
    std::unique_ptr<Options_Gizmo> again(CreateAppGizmo(second, "APP_Unique_Button_TeamSelectNav"));
    EXPECT_NE(again, nullptr);
}

class AppGizmoFactoryReaderTest : public test::MenuResources
{
};

TEST_F(AppGizmoFactoryReaderTest, TheReaderPlacesTheFactorysGizmosAndSaysWhichNamesMakeNothing)
{
    Scan();
    mFolder.Write("UIData/Kinds.mnu", "GIZMO=App_Click_Button\n{\nNAME=First\n}\n"
                                      "GIZMO=APP_Unique_Button_TeamSelectNav\n{\nNAME=Nav\n}\n"
                                      "GIZMO=APP_Unique_Button_TeamSelectNav\n{\nNAME=NavAgain\n}\n"
                                      "GIZMO=APP_ServerFilterNameInput\n{\nNAME=Last\n}\n"
                                      "GIZMO=App_Online_Button_Join\n{\nNAME=Nothing\n}\n"
                                      "GIZMO=Generic_Button_Normal\n{\nNAME=Generic\n}\n");
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\Kinds.mnu");
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    const std::string trace = test::TraceCapture::Take();
    std::string names;
    for (Options_Gizmo* gizmo = menus.GetFloatingGizmos(); gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        names += std::string(gizmo->GetName()) + " ";
    EXPECT_EQ(names, "FIRST NAV GENERIC ");
    EXPECT_EQ(menus.GetUniqueGizmo(64), menus.FindGizmo("NAV"));
    for (const char* name : {"APP_UNIQUE_BUTTON_TEAMSELECTNAV", "APP_SERVERFILTERNAMEINPUT", "APP_ONLINE_BUTTON_JOIN"})
        EXPECT_NE(trace.find(std::string("undefined gizmo type ") + name), std::string::npos) << trace;
    EXPECT_EQ(trace.find("undefined gizmo type GENERIC"), std::string::npos);
    menus.FreeAll();
}

} // namespace
} // namespace qorv
