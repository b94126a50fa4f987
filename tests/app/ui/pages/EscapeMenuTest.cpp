// The escape menu's buttons: the quit caption by session and phase, the replay buttons without
// an instant replay, what each group closes and records, the kind that is no choice, and the
// restart and finish-race buttons in multiplayer and on a page without grids.
#include "app/ui/pages/EscapeMenu.h"

#include "app/support/RaceField.h"
#include "app/core/GameState.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "support/BoxProbe.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Finds the kind's row in the gizmo table and runs that row's maker with the same index, so a
// button is built from its name. The cast is unchecked: the caller must name the type that the row
// really makes. The caller owns the result.
template <typename Gizmo>
std::unique_ptr<Gizmo> Make(const char* kind)
{
    const int32_t index = FindAppGizmoType(kind);
    EXPECT_GE(index, 0) << kind;
    // EXPECT_GE does not end the test, so an unknown name still gets here; the check keeps a
    // negative index out of the table and gives null.
    return std::unique_ptr<Gizmo>(index >= 0 ? static_cast<Gizmo*>(kAppGizmoTypes[index].make(index)) : nullptr);
}

// The buttons read and change process-wide state. SetUp keeps the session, phase and replay mode
// that it finds and TearDown puts them back, so the tests can run in any order.
class EscapeMenuTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mSession = gGameState.mSession;
        mPhase = gGameState.mPhase;
        mReplayMode = gReplayMan.GetMode();
    }
    void TearDown() override
    {
        gGameState.mSession = mSession;
        gGameState.mPhase = mPhase;
        gReplayMan.SetMode(mReplayMode);
        // The net mode, screen mode and choice are not saved; they go to fixed idle values
        // whatever stood there before.
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gOnScreen.SetMode(ONSCREEN_NORMAL);
        gOnScreen.mEscapeMenuChoice = 0;
        GizmoFixture::TearDown();
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the values SetUp
    // saves are those in force once the field exists.
    test::RaceField mField{2};
    int32_t mSession = 0;
    int32_t mPhase = 0;
    int32_t mReplayMode = 0;
};

// The ESCMENU constants double as positions in the gizmo table, so a row added or moved without
// them would break the buttons. The last check shows that the index given to the maker ends up in
// mKind.
TEST_F(EscapeMenuTest, TheKindsSitAtTheirTypeIndices)
{
    EXPECT_EQ(FindAppGizmoType("APP_ESCMENU_CONTINUE"), ESCMENU_CONTINUE);
    EXPECT_EQ(FindAppGizmoType("APP_TT_ESCMENU_MIN"), ESCMENU_TT_MIN);
    EXPECT_EQ(FindAppGizmoType("APP_CC_ESCMENU_REPLAY"), ESCMENU_CC_REPLAY);
    auto button = Make<Options_EscapeMenuButton>("APP_DSA_ESCMENU_QUIT");
    EXPECT_EQ(button->mKind, ESCMENU_DSA_QUIT);
}

TEST_F(EscapeMenuTest, QuitCaptionBySessionAndPhase)
{
    struct Case
    {
        int32_t session;
        int32_t phase;
        const char* caption;
    };
    // In a race the phase decides between abandoning and going on to the results; practice under
    // green and qualifying under the checkered flag share one caption. One button serves all rows,
    // so OnUpdate has to work the caption out afresh.
    const Case cases[] = {
        {GSESS_RACE1, GPHASE_GREEN, "ABANDON RACE"},
        {GSESS_RACE2, GPHASE_CHECKERED, "CONTINUE TO RESULTS"},
        {GSESS_PRACTICE1, GPHASE_GREEN, "RETURN TO GARAGE"},
        {GSESS_QUALIFY, GPHASE_CHECKERED, "RETURN TO GARAGE"},
    };
    auto quit = Make<Options_EscapeMenuButton>("APP_ESCMENU_QUIT");
    for (const Case& c : cases)
    {
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        quit->OnUpdate();
        EXPECT_EQ(std::string(quit->GetCaptionText()), c.caption) << c.session << " " << c.phase;
    }
}

TEST_F(EscapeMenuTest, ReplayButtonsNeedAnInstantReplay)
{
    for (const char* kind : {"APP_ESCMENU_REPLAY", "APP_DST_ESCMENU_VIEWREPLAY", "APP_DSA_ESCMENU_VIEWREPLAY",
                             "APP_TT_ESCMENU_REPLAY", "APP_CC_ESCMENU_REPLAY"})
    {
        auto button = Make<Options_EscapeMenuButton>(kind);
        gReplayMan.SetMode(0);
        button->OnUpdate();
        EXPECT_TRUE(button->IsDisabled()) << kind;
        // The same button goes from disabled to enabled, so OnUpdate must clear the flag as well
        // as set it.
        gReplayMan.SetMode(kReplayRecording);
        button->OnUpdate();
        EXPECT_FALSE(button->IsDisabled()) << kind;
    }
}

TEST_F(EscapeMenuTest, ContinueAndQuitCloseTheMenuAndRecordTheChoice)
{
    for (const char* kind : {"APP_ESCMENU_CONTINUE", "APP_TT_ESCMENU_QUIT"})
    {
        // The menu is opened again for each kind because the press before closed it; otherwise the
        // second round would find the normal mode without the button having done anything.
        gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
        // Cleared first, so the 2 found afterwards can only come from the press.
        gHWInput.mKeyboard.mKeyModes[KEY_UP] = 0;
        auto button = Make<Options_EscapeMenuButton>(kind);
        EXPECT_EQ(button->PreRelease(), -1);
        EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_NORMAL) << kind;
        EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[KEY_UP], 2) << kind;
        EXPECT_EQ(gOnScreen.mEscapeMenuChoice, FindAppGizmoType(kind)) << kind;
    }
}

// This index has a name in the table but no action. The press raises a message box and still
// records the choice, yet leaves the menu open, unlike continue and quit.
TEST_F(EscapeMenuTest, TheTimeTrialsFirstIndexIsNoChoice)
{
    test::BoxProbe probe;
    Options_EscapeMenuButton button(ESCMENU_TT_MIN);
    gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
    button.PreRelease();
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("Weird Escape Menu option"), std::string::npos);
    EXPECT_EQ(gOnScreen.mEscapeMenuChoice, ESCMENU_TT_MIN);
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_ESCAPE_MENU);
}

TEST_F(EscapeMenuTest, MultiplayerHidesTheRestartAndFinishButtons)
{
    auto restart = Make<Options_RestartRaceButton>("App_RestartRaceConfirmButton");
    auto finish = Make<Options_FinishRaceButton>("App_FinishRace_Button");
    // TearDown does not restore the profile's settings type, so the test keeps it and sets it back
    // at its end.
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // The net mode and the settings type change together in both halves, so the test does not tell
    // which of them hides the buttons.
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    restart->OnUpdate();
    finish->OnUpdate();
    EXPECT_FALSE(restart->IsVisible());
    EXPECT_FALSE(finish->IsVisible());
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    restart->OnUpdate();
    finish->OnUpdate();
    EXPECT_TRUE(restart->IsVisible());
    EXPECT_TRUE(finish->IsVisible());
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

TEST_F(EscapeMenuTest, FinishRaceWithoutAGridDoesNothing)
{
    auto finish = Make<Options_FinishRaceButton>("App_FinishRace_Button");
    auto shows = Make<Options_FinishRaceButton>("App_RaceFinished_Button");
    // One class serves both kinds; mFinishes tells the button that ends the race from the one that
    // does not.
    EXPECT_EQ(finish->mFinishes, 1);
    EXPECT_EQ(shows->mFinishes, 0);
    Place(*finish, 10, 10, 100, 30);
    finish->OnPageEnter();
    EXPECT_EQ(finish->PreRelease(), 0);
    EXPECT_EQ(finish->mPressed, 0);
    EXPECT_FALSE(finish->IsDisabled());
}

} // namespace
} // namespace qorv
