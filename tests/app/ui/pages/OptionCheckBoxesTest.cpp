// The option check boxes: the factory makes every kind of the table and only those (the
// data-logger and high-resolution kinds under their own names), a click toggles the kind's
// option (the message centre between 0 and 3) and a game flag, the kinds locked during a
// session are disabled only over one, the time-of-day scaling box ignores clicks and keeps its
// look, and the best-times box switches the post-race grid's results mode. The summary rows are
// tested with the summary boxes.
#include "app/ui/pages/OptionCheckBoxes.h"

#include "app/audio/Sound.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/RaceGrids.h"
#include "support/MenuMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace qorv
{
namespace
{

// Makes check boxes straight from the factory's kind table, by name, and compares what they show
// with the option or flag they write. A box shows check state 0 when its option is on, 1 when it
// is off and 5 when it is locked, so the states run opposite to the option values. The options
// live in the global player file and a few flags in the game state, network and sound objects; the
// fixture resets these around each test. This helper casts without checking, so it may only be
// given kinds that exist and make an Options_OptionCheckBox.
std::unique_ptr<Options_OptionCheckBox> MakeOptionCheckBox(const char* kind)
{
    const int32_t index = FindAppGizmoType(kind);
    return std::unique_ptr<Options_OptionCheckBox>(
        static_cast<Options_OptionCheckBox*>(kAppGizmoTypes[index].make(index)));
}

class OptionCheckBoxesTest : public ::testing::Test
{
protected:
    // The game state is saved before Reset, which overwrites it. TearDown has to restore it after
    // its own Reset for the same reason.
    void SetUp() override
    {
        mSavedState = gGameState.GetState();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        gGameState.SetState(mSavedState);
        test::ResetMenuMouse();
    }
    // Puts back everything the boxes under test can change: the player file options, the session
    // state that locks boxes, and the two flags that are not player options.
    static void Reset()
    {
        gPlrFile.mMasterList.ResetAll();
        gGameState.SetState(GSTATE_SETUP);
        gNetComm.mSpectate = false;
        gSound.mMonitorRealtime = 0;
    }

    int32_t mSavedState = 0;
};

TEST_F(OptionCheckBoxesTest, TheFactoryMakesEveryKindOfTheTableAndOnlyThose)
{
    std::set<int32_t> made;
    for (int32_t index = 0; index < kAppGizmoTypeCount; ++index)
    {
        // The table stores a plain function pointer for each kind, so comparing it with Create
        // finds the rows of this class without making a widget.
        if (kAppGizmoTypes[index].make == &Options_OptionCheckBox::Create)
            made.insert(index);
    }
    std::set<int32_t> listed;
    for (const OptionCheckKind& row : OptionCheckKinds())
        listed.insert(row.kind);
    // The time-of-day scaling box has no option.
    listed.insert(FindAppGizmoType("App_Checkbox_ScaleTOD"));
    EXPECT_EQ(made, listed);

    struct Named
    {
        const char* kind;
        PFDataBool* option;
    };
    const Named named[] = {
        {"App_Checkbox_Cockpit_HighRes", &gPlrFile.GRAPHIC_cockpit_ultrarez},
        {"App_CheckBox_HighRes", &gPlrFile.GRAPHIC_livery_ultrarez},
        {"App_Checkbox_DataDash", &gPlrFile.GRAPHIC_show_lcd_in_cockpit},
    };
    for (const Named& n : named)
        EXPECT_EQ(MakeOptionCheckBox(n.kind)->mTarget.byteOption, n.option) << n.kind;
}

TEST_F(OptionCheckBoxesTest, AClickTogglesTheOptionOrFlagOfTheKind)
{
    auto messages = MakeOptionCheckBox("App_SpinBox_GameOpt_MessageCenterDetail");
    // Starts from 2, a value the box never writes itself. Any value but 0 counts as on, so the
    // clicks give 0, then 3, then 0 again, and the 2 does not come back.
    gPlrFile.GAMEOPT_message_center_detail.Set(2);
    messages->OnPageEnter();
    EXPECT_EQ(messages->mCheckState, 0);
    const int32_t expected[] = {0, 3, 0};
    for (int32_t value : expected)
    {
        messages->PreClick();
        EXPECT_EQ(gPlrFile.GAMEOPT_message_center_detail.Get(), value);
        EXPECT_EQ(messages->mCheckState, value != 0 ? 0 : 1);
    }

    // These two boxes write to gNetComm and gSound instead of the player file, and are clicked
    // without entering a page first.
    auto spectate = MakeOptionCheckBox("APP_SpinBox_MultiGameSpectate");
    spectate->PreClick();
    EXPECT_TRUE(gNetComm.mSpectate);
    auto monitor = MakeOptionCheckBox("App_Checkbox_MonitorSounds");
    monitor->PreClick();
    EXPECT_EQ(gSound.mMonitorRealtime, 1);
    monitor->PreClick();
    EXPECT_EQ(gSound.mMonitorRealtime, 0);
}

TEST_F(OptionCheckBoxesTest, LockedKindsAreDisabledOnlyOverARunningSession)
{
    auto cockpit = MakeOptionCheckBox("App_Checkbox_Cockpit_HighRes");
    auto letterbox = MakeOptionCheckBox("App_Checkbox_Letterbox");
    // The state is set before the boxes enter the page, and the page is entered again after the
    // state changes below, so that the lock is worked out anew.
    gGameState.SetState(GSTATE_DYN);
    cockpit->OnPageEnter();
    letterbox->OnPageEnter();
    EXPECT_TRUE(cockpit->IsDisabled());
    EXPECT_EQ(cockpit->mCheckState, 5);
    // A click on a locked box must leave both the option and the locked look as they were.
    cockpit->PreClick();
    EXPECT_EQ(gPlrFile.GRAPHIC_cockpit_ultrarez.Get(), 0);
    EXPECT_EQ(cockpit->mCheckState, 5);
    EXPECT_FALSE(letterbox->IsDisabled());
    letterbox->PreClick();
    EXPECT_EQ(gPlrFile.GRAPHIC_letterbox_mode.Get(), 1);

    gGameState.SetState(GSTATE_SETUP);
    cockpit->OnPageEnter();
    EXPECT_FALSE(cockpit->IsDisabled());
    cockpit->PreClick();
    EXPECT_EQ(gPlrFile.GRAPHIC_cockpit_ultrarez.Get(), 1);
    EXPECT_EQ(cockpit->mCheckState, 0);
}

TEST_F(OptionCheckBoxesTest, TheHighDetailWheelsBoxTurnsItsOptionOnAndOff)
{
    auto wheels = MakeOptionCheckBox("App_Checkbox_HDWheels");
    wheels->OnPageEnter();
    EXPECT_EQ(wheels->mCheckState, 1);
    wheels->PreClick();
    EXPECT_EQ(gPlrFile.GRAPHIC_high_detail_wheels.Get(), 1);
    EXPECT_EQ(wheels->mCheckState, 0);
    wheels->PreClick();
    EXPECT_EQ(gPlrFile.GRAPHIC_high_detail_wheels.Get(), 0);
    EXPECT_EQ(wheels->mCheckState, 1);
}

TEST_F(OptionCheckBoxesTest, TheTimeOfDayScalingBoxIgnoresClicks)
{
    AppOptionsScreens menus;
    struct Case
    {
        const char* kind;
        bool ignores;
    };
    // The letterbox box is the control: it is clicked at the same place and does change, which
    // shows that the mouse position really hits and that the scaling box ignores the click by
    // itself.
    for (const Case& c : {Case{"App_Checkbox_ScaleTOD", true}, Case{"App_Checkbox_Letterbox", false}})
    {
        const char* kind = c.kind;
        auto box = MakeOptionCheckBox(kind);
        box->mParentOptionsScreens = &menus;
        // The two points span 10 to 30 on both axes, so the mouse at 20, 20 lies inside the box.
        box->AddPoint(10, 10);
        box->AddPoint(30, 30);
        box->OnPageEnter();
        const int32_t before = box->GetState();
        test::MenuMouseAt(menus, 20, 20);
        box->OnClick();
        EXPECT_EQ(box->GetState() == before, c.ignores) << kind;
        // After the second click both kinds are back at the first state: the letterbox box has
        // toggled twice and the scaling box not at all.
        box->OnClick();
        EXPECT_EQ(box->GetState(), before) << kind;
    }
}

TEST_F(OptionCheckBoxesTest, TheBestTimesBoxSwitchesThePostRaceGridOfTheEvent)
{
    AppOptionsScreens menus;
    std::unique_ptr<Options_Gizmo> owned[2];
    Options_RaceGridList* grids[2] = {};
    const char* names[2] = {"APP_Unique_SelBox_PostRaceGrid", "APP_Unique_SelBox_PostEnduranceGrid"};
    for (int32_t i = 0; i < 2; ++i)
    {
        const int32_t index = FindAppGizmoType(names[i]);
        ASSERT_NE(menus.CreateUniqueGizmo(index), nullptr);
        grids[i] = dynamic_cast<Options_RaceGridList*>(menus.GetUniqueGizmo(index));
        // The test takes ownership of the grid, while the raw pointer in grids is used for the
        // checks. The array is declared after the menus, so the grids are freed first.
        owned[i].reset(menus.GetUniqueGizmo(index));
        ASSERT_NE(grids[i], nullptr);
    }
    const int32_t index = FindAppGizmoType("App_CheckBox_RaceBestTimes");
    std::unique_ptr<Options_Gizmo> box(kAppGizmoTypes[index].make(index));
    box->mParentOptionsScreens = &menus;
    box->OnPageEnter();
    // State 1 is the off look, matching a results mode of 0. The two move in opposite directions
    // with each click.
    EXPECT_EQ(box->GetState(), 1);
    box->PreClick();
    EXPECT_EQ(grids[0]->mResultsMode, 1);
    EXPECT_EQ(box->GetState(), 0);
    box->PreClick();
    EXPECT_EQ(grids[0]->mResultsMode, 0);
    EXPECT_EQ(box->GetState(), 1);
    // From here the endurance grid is the one switched. The first grid was put back to 0 above, so
    // its staying at 0 shows that the click left it alone. The option is cleared by TearDown.
    gPlrFile.GAMEOPT_endurance_event.Set(1);
    box->PreClick();
    EXPECT_EQ(grids[1]->mResultsMode, 1);
    EXPECT_EQ(grids[0]->mResultsMode, 0);
}

} // namespace
} // namespace qorv
