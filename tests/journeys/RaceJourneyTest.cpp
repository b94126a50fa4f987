// A quick race started from the main menu and driven: what the keys of the race view do.
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/slots/DynMan.h"
#include "app/ui/StartMenus.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class RaceJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        StartAsQuickRacePlayer("QUICK Opponents=\"1\"\n");
    }

    // The main menu's way to a quick race on the sample circuit, driven.
    void StartTheRace()
    {
        mScript.Click("RACE")
            .WaitForPage("GAME MODE", 60)
            .Click("QUICKRACE")
            .WaitForPage("SELECTCIRCUITPAGE", 60)
            .Click("EASTMOOR")
            .Click("START")
            .WaitForPage("MONITOR_SINGLE", 3000)
            .Click("MONITOR_SINGLE DRIVE")
            .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; });
    }
};

// Escape in the race opens the escape menu over it and pauses it; CONTINUE drives on in the
// same race; leaving is the menu's own choice, ABANDON RACE, which shows the race's results.
TEST_F(RaceJourneyTest, EscapeOpensTheEscapeMenuAndTheRaceGoesOn)
{
    bool menuOpen = false;
    bool pausedInMenu = false;
    bool sameRace = false;
    bool drivingAgain = false;
    bool resultsUnpaused = false;
    StartTheRace();
    mScript.Press(test::MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Idle(30)
        .Do("note the race under the menu",
            [&] {
                menuOpen = gOnScreen.GetMode() == ONSCREEN_ESCAPE_MENU && gTvOverlayMan.mEscapeMenuShown;
                pausedInMenu = gGameState.mPaused != 0;
                sameRace = gGameState.GetState() == GSTATE_DYN && gGameState.mSession == GSESS_RACE1;
            })
        .Click("ESC CONTINUE")
        .WaitFor("the car again", 60, [] { return gOnScreen.GetMode() != ONSCREEN_ESCAPE_MENU; })
        .Idle(30)
        .Do("note the race",
            [&] {
                drivingAgain = gGameState.GetState() == GSTATE_DYN && gGameState.mSession == GSESS_RACE1 &&
                               gGameState.mPaused == 0 && !gGameState.mMenuMode;
            })
        .Press(test::MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC QUIT")
        .WaitForPage("POST RACE MONITOR", 1200)
        .Do("note the results", [&] { resultsUnpaused = gGameState.mPaused == 0 && gGameState.mMenuMode; })
        .ContinueTo("MONITOR_SINGLE", 1200)
        .Click("MONITOR_SINGLE LEAVE")
        .WaitForPage("MAIN MENU", 1200)
        .Click("EXIT");
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(mScript.Finished());
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(pausedInMenu);
    EXPECT_TRUE(sameRace) << "the race runs on under the menu";
    EXPECT_TRUE(drivingAgain);
    EXPECT_TRUE(resultsUnpaused) << "the race's results, over the session, which runs on";
}

// P pauses the race, and the picture says so until P again drives on (the text itself is drawn
// only where the fonts load: TvOverlayManTest draws it).
TEST_F(RaceJourneyTest, PausedByPTheRaceSaysSo)
{
    bool pausedShown = false;
    bool paused = false;
    bool shownAfter = true;
    bool runningAfter = false;
    StartTheRace();
    mScript.Idle(30)
        .Press(test::MenuScript::kP)
        .WaitFor("the pause", 30, [] { return gGameState.mPaused != 0; })
        .Idle(10)
        .Do("note the picture",
            [&] {
                pausedShown = gOnScreen.IsPauseTextShown();
                paused = gGameState.mPaused != 0 && gOnScreen.GetMode() != ONSCREEN_ESCAPE_MENU;
            })
        .Press(test::MenuScript::kP)
        .WaitFor("the race again", 30, [] { return gGameState.mPaused == 0; })
        .Idle(10)
        .Do("note the picture again",
            [&] {
                shownAfter = gOnScreen.IsPauseTextShown();
                runningAfter = gGameState.GetState() == GSTATE_DYN && !gGameState.mMenuMode;
            })
        .CloseWindow();
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(mScript.Finished());
    EXPECT_TRUE(paused);
    EXPECT_TRUE(pausedShown) << "the picture says the race is paused";
    EXPECT_FALSE(shownAfter);
    EXPECT_TRUE(runningAfter);
}

} // namespace
} // namespace qorv
