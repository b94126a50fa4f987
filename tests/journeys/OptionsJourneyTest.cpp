// The options pages' values as a player changes them, with the mouse on the arrows and with the
// keys (Down lights a row, Right and Left step it), kept in the profile when the game starts
// again.
#include "app/support/ScriptedGameRun.h"

#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SpinBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

const Options_SpinBox* Box(const char* name)
{
    return dynamic_cast<const Options_SpinBox*>(gOptionsObjectPtr->FindGizmo(name));
}

std::string ValueOf(const char* name)
{
    const Options_SpinBox* box = Box(name);
    return box != nullptr ? box->GetText() : "";
}

class OptionsJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        StartAsQuickRacePlayer();
    }
};

// The graphics page: the first Down lights the display preset, the next the player's detail,
// which Right steps up (the "Full" preset's "Low" to "Medium") and makes the preset "Custom"; a
// click on the shadows' left arrow steps them down ("Full" to "High"). The next start of the
// game shows both.
TEST_F(OptionsJourneyTest, GraphicsValuesChangeByKeysAndArrowsAndAreKept)
{
    std::string firstLit, secondLit, detail, preset, shadows;
    mScript.Click("OPTIONS")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("GRAPHICS")
        .WaitForPage("GRAPHICS OPTIONS", 60)
        .ClickAt(1000, 760)
        .Press(test::MenuScript::kDown)
        .Do("note the lit row", [&] { firstLit = test::MenuScript::LitGizmo(); })
        .Press(test::MenuScript::kDown)
        .Do("note the lit row", [&] { secondLit = test::MenuScript::LitGizmo(); })
        .Press(test::MenuScript::kRight)
        .Idle(2)
        .Click("SHADOWS LESS")
        .Idle(2)
        .Do("note the values",
            [&] {
                detail = ValueOf("PLAYER DETAIL");
                preset = ValueOf("DISPLAY PRESET");
                shadows = ValueOf("SHADOWS");
            })
        .Click("BACK")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60)
        .Click("EXIT");
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(firstLit, "DISPLAY PRESET");
    EXPECT_EQ(secondLit, "PLAYER DETAIL");
    EXPECT_EQ(detail, "Medium");
    EXPECT_EQ(preset, "Custom");
    EXPECT_EQ(shadows, "High");

    NextRun();
    std::string keptDetail, keptShadows;
    mScript.SkipIntro()
        .Click("OPTIONS")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("GRAPHICS")
        .WaitForPage("GRAPHICS OPTIONS", 60)
        .Idle(2)
        .Do("note the values",
            [&] {
                keptDetail = ValueOf("PLAYER DETAIL");
                keptShadows = ValueOf("SHADOWS");
            })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(keptDetail, "Medium");
    EXPECT_EQ(keptShadows, "High");
}

// The names of the shown page's gizmos lit now (by the pointer or the keys), in page order.
std::vector<std::string> LitGizmos()
{
    std::vector<std::string> lit;
    Options_Page* page = gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName());
    for (Options_Gizmo* gizmo = page != nullptr ? page->mFirstGizmo : nullptr; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        if (gizmo->CanFocus() && !gizmo->IsDisabled() && gizmo->GetState() >= GIZMO_FOCUSED)
            lit.push_back(gizmo->GetName());
    }
    return lit;
}

// A player clicks the shadows' left arrow and, the pointer resting there, presses Down: the
// next row (the shadow map) is the one lit, not the row under the pointer as well, and Left
// steps the lit row, not the one the pointer rests on. The pointer moved onto the smoke's
// increase arrow has the lead back: that row alone is lit.
TEST_F(OptionsJourneyTest, TheKeysLeadTheFocusWhileThePointerRests)
{
    std::string shadows, map, shadowsAfter, mapAfter;
    std::vector<std::string> litByKeys, litByPointer;
    mScript.Click("OPTIONS")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("GRAPHICS")
        .WaitForPage("GRAPHICS OPTIONS", 60)
        .Click("SHADOWS LESS")
        .Idle(2)
        .Do("note the values",
            [&] {
                shadows = ValueOf("SHADOWS");
                map = ValueOf("SHADOW MAP");
            })
        .Press(test::MenuScript::kDown)
        .Idle(2)
        .Do("note the lit rows", [&] { litByKeys = LitGizmos(); })
        .Press(test::MenuScript::kLeft)
        .Idle(2)
        .Do("note the values",
            [&] {
                shadowsAfter = ValueOf("SHADOWS");
                mapAfter = ValueOf("SHADOW MAP");
            })
        .PointAt("SMOKE MORE")
        .Idle(2)
        .Do("note the lit rows", [&] { litByPointer = LitGizmos(); })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(litByKeys, std::vector<std::string>{"SHADOW MAP"});
    EXPECT_EQ(shadowsAfter, shadows) << "the row under the resting pointer";
    EXPECT_NE(mapAfter, map) << "the row the keys lit";
    EXPECT_EQ(litByPointer, std::vector<std::string>{"SMOKE"});
}

// The driving aids page: the keys light the antilock brakes and step them down, the pointer on
// the stability control's right arrow switches it; both are kept.
TEST_F(OptionsJourneyTest, DrivingAidsChangeByKeysAndArrowsAndAreKept)
{
    std::string lit, antilock, stability;
    mScript.Click("OPTIONS")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("DRIVING AIDS")
        .WaitForPage("DRIVING AIDS PAGE", 60)
        .ClickAt(1000, 760)
        .Press(test::MenuScript::kDown)
        .Do("note the lit row", [&] { lit = test::MenuScript::LitGizmo(); })
        .Press(test::MenuScript::kLeft)
        .Click("STABILITY CONTROL MORE")
        .Idle(2)
        .Do("note the values",
            [&] {
                antilock = ValueOf("ANTILOCK BRAKES");
                stability = ValueOf("STABILITY CONTROL");
            })
        .Click("BACK")
        .WaitForPage("GAME OPTIONS", 60)
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60)
        .Click("EXIT");
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(lit, "ANTILOCK BRAKES");
    EXPECT_EQ(antilock, "Low");
    EXPECT_EQ(stability, "OFF");

    NextRun();
    int32_t keptAntilock = -1;
    int32_t keptStability = -1;
    mScript.SkipIntro().Do("read the profile", [&] {
        keptAntilock = gPlrFile.DRIVEAIDS_antilock_brakes.Get();
        keptStability = gPlrFile.DRIVEAIDS_stability_control.Get();
    });
    mScript.CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(keptAntilock, 1);
    EXPECT_EQ(keptStability, 0);
}

} // namespace
} // namespace qorv
