// Moving a race weekend on from the monitor pages: the navigator's caption by the weekend's
// sessions, the next-session button's skipping, caption and server grace, the continue button
// of the podium and results pages, and the quick start of a weekend.
#include "app/ui/pages/SessionNavigation.h"

#include "app/support/RaceField.h"
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/shell/Options.h"
#include "app/slots/Slot.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/Options_SessionNavigatorText.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>

namespace qorv
{
namespace
{

// Drives the weekend's navigation controls without a running game: the tests set the mode, the
// session, the run switches and the cars' finish states, call a control's update or press, and
// read back the session, the page and the menu flow state. SetUp builds a menu with the pages that
// the buttons may go to and makes it the global manager. The controls act through globals, so
// TearDown restores the manager, the session and the flow state. Slot 0 is the player in a field
// of three cars.
class SessionNavigationTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mStart = test::AddMenuPage(*mLayer, "START");
        // The post-race test compares the current page by name, so each target it expects has to
        // exist here.
        for (const char* name : {"RACE_WIN", "RACE_PODIUM_2ND", "RACE_PODIUM_3RD", "REPAIRPAGE", "MONITOR_SINGLE",
                                 "RACE_WEEKEND_RESULTS_SINGLE", "WEEKEND_WIN", "WEEKEND_PODIUM_2ND",
                                 "WEEKEND_PODIUM_3RD", "MAIN MENU"})
            test::AddMenuPage(*mLayer, name);
        mMenus->GoToPage(mStart, false, false);
        mOldManager = gOptionsObjectPtr;
        // The fixture's menus stand in as the global manager, and the previous pointer is kept for
        // TearDown.
        gOptionsObjectPtr = mMenus.get();
        mSession = gGameState.mSession;
        // Several tests expect MENU_STAY as the sign that nothing was asked for, so no value may
        // be left from an earlier test.
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        // Put back before the base's teardown, so the global does not keep pointing at menus that
        // are gone.
        gOptionsObjectPtr = mOldManager;
        gGameState.mSession = mSession;
        gMenuFlowState = MENU_STAY;
        GizmoFixture::TearDown();
    }
    // Sets the profile's switches for a single weekend. It leaves the second qualifying's switch
    // alone.
    static void RunSwitches(bool practice1, bool practice2, bool qualify, bool warmup)
    {
        gPlrFile.RACECOND_run_practice1.Set(practice1);
        gPlrFile.RACECOND_run_practice2.Set(practice2);
        gPlrFile.RACECOND_run_qualify.Set(qualify);
        gPlrFile.RACECOND_run_warmup.Set(warmup);
    }
    std::string CurrentPage() const
    {
        // The name may be null, and a std::string must not be built from null.
        const char* name = mMenus->GetCurrentPageName();
        return name != nullptr ? name : "";
    }

    // Built before SetUp runs and alive for the whole test; the loops over three cars below rely
    // on this size.
    test::RaceField mField{3};
    Options_Layer* mLayer = nullptr;
    Options_Page* mStart = nullptr;
    OptionsScreens* mOldManager = nullptr;
    int32_t mSession = 0;
};

TEST_F(SessionNavigationTest, NavigatorListsTheWeekendsSessionsWithTheCurrentOneMarked)
{
    struct Case
    {
        int32_t mode;
        bool practice1, practice2, qualify, warmup;
        const char* skipKey; // a championship's skip key in the game database
        int32_t current;
        const char* caption;
    };
    // Each stretch of the caption is followed by its number, 1 for the current session and 2 for
    // the others. A current session in the middle therefore splits the text in three, while one at
    // the start or the end leaves two stretches, as "Race 1|1| > Repair > Race 2 > Event
    // Results|2" shows.
    const Case cases[] = {
        {SETTING_RACE, true, true, true, true, nullptr, GSESS_QUALIFY,
         "Practice 1 > Practice 2 > |2|Qualify|1| > Warmup > Race 1 > Repair > Race 2 > Event Results|2"},
        {SETTING_RACE, false, false, false, false, nullptr, GSESS_RACE1,
         "Race 1|1| > Repair > Race 2 > Event Results|2"},
        {SETTING_RACE, false, false, false, false, nullptr, GSESS_OVERALLRESULT,
         "Race 1 > Repair > Race 2 > |2|Event Results|1"},
        {SETTING_QUICKRACE, true, true, true, true, nullptr, GSESS_REPAIR,
         "Race 1 > |2|Repair|1| > Race 2 > Event Results|2"},
        // A championship goes by the database's keys, not the switches.
        {SETTING_CHAMPIONSHIP, false, false, false, false, "SkipPractice2", GSESS_PRACTICE1,
         "Practice 1|1| > Qualify > Warmup > Race 1 > Repair > Race 2 > Event Results|2"},
        // The second qualifying, run as part of the first, marks the qualifying (it marked
        // nothing: a championship's second qualifying showed no current session).
        {SETTING_CHAMPIONSHIP, false, false, false, false, nullptr, GSESS_QUALIFY2,
         "Practice 1 > Practice 2 > |2|Qualify|1| > Warmup > Race 1 > Repair > Race 2 > Event Results|2"},
    };
    // One navigator goes through all cases, so each Update has to replace the caption left by the
    // case before.
    Options_SessionNavigatorText navigator;
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        RunSwitches(c.practice1, c.practice2, c.qualify, c.warmup);
        // Drops the skip key of the previous case, which would otherwise hide a session from the
        // next championship.
        gGameDatabase.Clear();
        if (c.skipKey != nullptr)
            gGameDatabase.AddNode(c.skipKey, "1", "", nullptr);
        gGameState.mSession = c.current;
        navigator.Update();
        EXPECT_EQ(std::string(navigator.GetCaptionText()), c.caption) << c.mode << " " << c.current;
    }
    // Practice has no weekend to show (the mode is read when the page lays out).
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
    // Update alone is not enough at this point, as the mode is taken over by the layout.
    navigator.UpdateLayout();
    EXPECT_EQ(std::string(navigator.GetCaptionText()), "");
    EXPECT_TRUE(navigator.mTextList.empty());

    // A weekend begun on the session the page last saw in another mode still shows its sessions.
    gGameState.mSession = GSESS_PRACTICE1;
    // Makes the navigator see the first practice while the mode still has no weekend, which sets
    // up the next step.
    navigator.Update();
    EXPECT_TRUE(navigator.mTextList.empty());
    // Only the mode changes now, the session stays the same. An update that looked at the session
    // alone would keep the list empty.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    RunSwitches(true, true, true, true);
    gGameDatabase.Clear();
    navigator.Update();
    EXPECT_EQ(std::string(navigator.GetCaptionText()),
              "Practice 1|1| > Practice 2 > Qualify > Warmup > Race 1 > Repair > Race 2 > Event Results|2");
    EXPECT_FALSE(navigator.mTextList.empty());
}

TEST_F(SessionNavigationTest, NextSessionSkipsWhatTheWeekendDoesNotRunAndNamesItsGoal)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    // With every switch off, a single update has to pass from the first practice over the sessions
    // in between and stop at the first race.
    RunSwitches(false, false, false, false);
    gGameState.mSession = GSESS_PRACTICE1;
    Options_NextSessionButton button;
    Place(button, 10, 10, 200, 40);
    button.OnUpdate();
    EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
    // Skipping changes the session, so the flow state must ask for a restart too.
    EXPECT_EQ(gMenuFlowState, MENU_RESTART);
    EXPECT_EQ(std::string(button.mCaption1.GetText()), "CONTINUE");

    struct Case
    {
        int32_t mode;
        int32_t session;
        const char* caption;
    };
    const Case cases[] = {
        {SETTING_RACE, GSESS_RACE2, "CONTINUE"},
        {SETTING_RACE, GSESS_REPAIR, "CONTINUE"},
        {SETTING_RACE, GSESS_OVERALLRESULT, "MAIN MENU"},
        {SETTING_CHAMPIONSHIP, GSESS_OVERALLRESULT, "CONTINUE"},
    };
    // CaptionKey is static and reads only the globals, so no button is updated here. The overall
    // result leads to the main menu in a single race weekend, but a championship goes on.
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = c.session;
        EXPECT_STREQ(Options_NextSessionButton::CaptionKey(), c.caption) << c.mode << " " << c.session;
    }
}

// A championship whose database skips no session runs its second qualifying: the page showed
// no way on from it (only leaving the championship was left).
TEST_F(SessionNavigationTest, TheNextSessionButtonShowsInEverySessionThatIsNotARace)
{
    struct Case
    {
        int32_t mode;
        int32_t session;
        bool shown;
    };
    const Case cases[] = {
        {SETTING_CHAMPIONSHIP, GSESS_QUALIFY, true}, {SETTING_CHAMPIONSHIP, GSESS_QUALIFY2, true},
        {SETTING_CHAMPIONSHIP, GSESS_WARMUP, true},  {SETTING_CHAMPIONSHIP, GSESS_RACE1, false},
        {SETTING_RACE, GSESS_PRACTICE2, true},       {SETTING_RACE, GSESS_RACE2, false},
        {SETTING_TESTDAY, GSESS_TESTDAY, false},
    };
    // Without skip keys a championship runs all its sessions, and the switches below do the same
    // for a race weekend, so the update has nothing to skip.
    gGameDatabase.Clear();
    RunSwitches(true, true, true, true);
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = c.session;
        // A new button for each case, so visibility cannot carry over from the one before.
        Options_NextSessionButton button;
        Place(button, 10, 10, 200, 40);
        button.OnUpdate();
        EXPECT_EQ(button.IsVisible(), c.shown) << c.mode << " " << c.session;
        // A hidden button must be disabled as well, not merely left undrawn.
        EXPECT_EQ(button.IsDisabled(), !c.shown) << c.mode << " " << c.session;
        // The update may move the session on by itself, so this shows that the visibility belongs
        // to the session of the case.
        EXPECT_EQ(gGameState.mSession, c.session) << "nothing skipped";
    }
}

TEST_F(SessionNavigationTest, ARunQualifyingIsCompletedBeforeTheNextSession)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    RunSwitches(false, false, true, true);
    gGameState.mSession = GSESS_QUALIFY;
    // All cars are still out, which is what makes the button finish the session first.
    for (int32_t i = 0; i < 3; ++i)
        test::RaceField::At(i).mFinishStatus = FINISH_RUNNING;
    // A session of one second: the simulation has little to run.
    gSteward.mPhaseStart = 0.0f;
    gSteward.mPhaseEnd = 1.0f;
    Options_NextSessionButton button;
    // Calls the step itself and not the update, so exactly one session is advanced and no skipping
    // follows.
    EXPECT_EQ(button.Advance(), 0);
    // The steward is global, so the one-second session is taken off it before the checks.
    gSteward.mPhaseStart = FLT_MAX;
    gSteward.mPhaseEnd = FLT_MAX;
    // The second qualifying follows; the skipping loop passes it over on the page's next frame.
    EXPECT_EQ(gGameState.mSession, GSESS_QUALIFY2);
    EXPECT_EQ(gMenuFlowState, MENU_RESTART);
    // The player's car is no longer running, which shows that the qualifying was completed and not
    // just left.
    EXPECT_NE(test::RaceField::At(0).mFinishStatus, FINISH_RUNNING);
}

TEST_F(SessionNavigationTest, AServerAdvancesOnlyOnceItsGraceIsWhollyPast)
{
    // The arguments are the time now, the start and the grace in seconds. The elapsed time must
    // pass the grace by a whole second: 10.0 and 10.9 are not enough for a grace of 10, but 11.0
    // is. A clock behind the start, 90 against 100, does not count as passed even with no grace.
    EXPECT_FALSE(Options_NextSessionButton::ServerTimeoutPassed(110.0, 100.0f, 10));
    EXPECT_FALSE(Options_NextSessionButton::ServerTimeoutPassed(110.9, 100.0f, 10));
    EXPECT_TRUE(Options_NextSessionButton::ServerTimeoutPassed(111.0, 100.0f, 10));
    EXPECT_FALSE(Options_NextSessionButton::ServerTimeoutPassed(90.0, 100.0f, 0));
}

TEST_F(SessionNavigationTest, PostRaceNavigationByRaceAndPlace)
{
    struct Case
    {
        int32_t session;
        int32_t place;
        const char* from;
        const char* page;
        int32_t flow;
        int32_t sessionAfter;
    };
    // The page the player comes from decides as much as his place. Second in the first race goes
    // from START to his podium page and the session stays; pressed again on that page, it moves on
    // to the repair session. Fifth has no podium and goes there at once. After the second race the
    // same step leads to the weekend's podium pages, or to the results from fourth place down.
    const Case cases[] = {
        {GSESS_RACE1, 1, "START", "RACE_WIN", MENU_STAY, GSESS_RACE1},
        {GSESS_RACE1, 2, "START", "RACE_PODIUM_2ND", MENU_STAY, GSESS_RACE1},
        {GSESS_RACE1, 3, "START", "RACE_PODIUM_3RD", MENU_STAY, GSESS_RACE1},
        {GSESS_RACE1, 2, "RACE_PODIUM_2ND", "REPAIRPAGE", MENU_RESTART, GSESS_REPAIR},
        {GSESS_RACE1, 5, "START", "REPAIRPAGE", MENU_RESTART, GSESS_REPAIR},
        {GSESS_REPAIR, 5, "START", "MONITOR_SINGLE", MENU_RESTART, GSESS_RACE2},
        {GSESS_RACE2, 1, "RACE_WIN", "WEEKEND_WIN", MENU_RESTART, GSESS_OVERALLRESULT},
        {GSESS_RACE2, 2, "RACE_PODIUM_2ND", "WEEKEND_PODIUM_2ND", MENU_RESTART, GSESS_OVERALLRESULT},
        {GSESS_RACE2, 3, "RACE_PODIUM_3RD", "WEEKEND_PODIUM_3RD", MENU_RESTART, GSESS_OVERALLRESULT},
        {GSESS_RACE2, 4, "START", "RACE_WEEKEND_RESULTS_SINGLE", MENU_RESTART, GSESS_OVERALLRESULT},
        {GSESS_OVERALLRESULT, 1, "START", "MAIN MENU", MENU_LEAVE_SESSION, GSESS_OVERALLRESULT},
    };
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    // With two races in the event, the first leads to the repair session and the second to the
    // overall result.
    gPlrFile.RACECOND_races_in_event.Set(2);
    Options_PostRaceNavigationButton button;
    for (const Case& c : cases)
    {
        gGameState.mSession = c.session;
        // Reset for each case, so that an expected MENU_STAY is not hidden by the restart of an
        // earlier one.
        gMenuFlowState = MENU_STAY;
        gSlots[0].mScore.mPlace = c.place;
        // Goes to the starting page before the press, because the button looks at the current
        // page.
        mMenus->GoToPageByName(c.from, 0);
        EXPECT_EQ(button.PreRelease(), -1);
        EXPECT_EQ(CurrentPage(), c.page) << c.session << " " << c.place;
        EXPECT_EQ(gMenuFlowState, c.flow) << c.session << " " << c.place;
        EXPECT_EQ(gGameState.mSession, c.sessionAfter) << c.session << " " << c.place;
    }
    // A championship's pages move on by themselves.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    gGameState.mSession = GSESS_RACE1;
    mMenus->GoToPageByName("START", 0);
    // In a championship the press does nothing, so the page set just before must still be there.
    button.PreRelease();
    EXPECT_EQ(CurrentPage(), "START");
}

// The continue button waits for a race's last car; in the overall result, whose session starts
// its cars running and races none, it never waited in vain.
TEST_F(SessionNavigationTest, PostRaceNavigationWaitsForTheRacesLastCar)
{
    struct Case
    {
        int32_t mode;
        int32_t session;
        bool allFinished;
        bool disabled;
    };
    // The first two cases differ only in whether the cars have finished. Multiplayer does not wait
    // for them in a race, and the overall result does not wait although its cars count as running.
    const Case cases[] = {
        {SETTING_RACE, GSESS_RACE1, false, true},          {SETTING_RACE, GSESS_RACE1, true, false},
        {SETTING_RACE, GSESS_RACE2, false, true},          {SETTING_RACE, GSESS_OVERALLRESULT, false, false},
        {SETTING_MULTIPLAYER, GSESS_RACE1, false, false},  {SETTING_QUICKRACE, GSESS_RACE1, false, true},
    };
    // The same button serves all cases, so it must also become usable again: the first case
    // disables it and the second has to enable it.
    Options_PostRaceNavigationButton button;
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = c.session;
        for (int32_t i = 0; i < 3; ++i)
            test::RaceField::At(i).mFinishStatus = c.allFinished ? FINISH_FINISHED : FINISH_RUNNING;
        button.OnUpdate();
        EXPECT_EQ(button.IsDisabled(), c.disabled) << c.mode << " " << c.session << " " << c.allFinished;
        EXPECT_TRUE(button.IsVisible());
    }
    // A championship's results go on by the season's own button: this one, which does nothing
    // there, is not shown beside it.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    // A race session on purpose: it is the championship mode that hides the button, not the
    // session.
    gGameState.mSession = GSESS_RACE1;
    button.OnUpdate();
    EXPECT_FALSE(button.IsVisible());
}

TEST_F(SessionNavigationTest, LeaveTrackNamesTheEventAndTheReturnPage)
{
    struct Case
    {
        int32_t mode;
        const char* caption;
    };
    // The time trial has no caption of its own here, so the text set beforehand must survive the
    // page's entry.
    const Case cases[] = {{SETTING_TESTDAY, "LEAVE TRACK"},       {SETTING_DRIVINGSCHOOL, "LEAVE TRACK"},
                          {SETTING_CHAMPIONSHIP, "LEAVE CHAMPIONSHIP"}, {SETTING_RACE, "LEAVE EVENT"},
                          {SETTING_TIMETRIAL, "AS IN THE FILE"}};
    Options_LeaveTrackButton button;
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // Set again for each case, so that a caption from the previous mode cannot pass for the
        // right one.
        button.SetCaption1("AS IN THE FILE");
        button.OnPageEnter();
        EXPECT_EQ(std::string(button.GetCaptionText()), c.caption) << c.mode;
    }
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    // The third caption carries the name of the page to return to, and the press hands it to
    // gOptions.
    button.SetCaption3("GAME MODE");
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(button.PreRelease(), 0);
    EXPECT_EQ(gOptions.ReturnPageName(), "GAME MODE");
    // The return page is set in either case, but the flow state changes only when a session is
    // there to be left.
    EXPECT_EQ(gMenuFlowState, MENU_STAY) << "no session to leave";
    // Over a running session it leaves the session.
    const int32_t state = gGameState.GetState();
    // GSTATE_DYN makes the same press count as one over a running session.
    gGameState.SetState(GSTATE_DYN);
    EXPECT_EQ(button.PreRelease(), 0);
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
    // TearDown does not restore the game state or the return page, so both are put back here.
    gGameState.SetState(state);
    gMenuFlowState = MENU_STAY;
    gOptions.SetReturnPage("");
}

TEST_F(SessionNavigationTest, BackToTheCarIsBarredWhereThePlayerCannotDrive)
{
    struct Case
    {
        int32_t session;
        int32_t finish;
        bool allFinished;
        bool blocked;
    };
    // Two causes lie with the cars, the player's disqualification and a race that all cars have
    // finished. The other two lie with the session: nobody drives in the repair session or in the
    // overall result, even with the cars counted as running.
    const Case cases[] = {
        {GSESS_PRACTICE1, FINISH_RUNNING, false, false},
        {GSESS_RACE1, FINISH_RUNNING, false, false},
        {GSESS_PRACTICE1, FINISH_DQ, false, true},
        {GSESS_RACE2, FINISH_RUNNING, true, true},
        {GSESS_REPAIR, FINISH_RUNNING, false, true},
        {GSESS_OVERALLRESULT, FINISH_RUNNING, false, true},
    };
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    for (const Case& c : cases)
    {
        gGameState.mSession = c.session;
        for (int32_t i = 0; i < 3; ++i)
            test::RaceField::At(i).mFinishStatus = c.allFinished ? FINISH_FINISHED : FINISH_RUNNING;
        // Must follow the loop, which writes the player's state too. When all cars have finished,
        // the case's own finish value is not used.
        test::RaceField::At(0).mFinishStatus = c.allFinished ? FINISH_FINISHED : c.finish;
        EXPECT_EQ(Options_ToRealtimeButton::IsBlocked(), c.blocked) << c.session << " " << c.finish;
    }
    // The disqualified and finished states are cleared from the shared field once the cases are
    // done.
    for (int32_t i = 0; i < 3; ++i)
        test::RaceField::At(i).mFinishStatus = FINISH_RUNNING;
}

// The drive button says what the player goes out to do: a qualifying run is no practice run
// (the qualifying page asked for one), and a time trial runs no race.
TEST_F(SessionNavigationTest, TheDriveButtonSaysWhatTheSessionIsFor)
{
    struct Case
    {
        int32_t mode;
        int32_t session;
        const char* caption;
        const char* description;
    };
    // The mode can outweigh the session: the race weekend, the duel and the time trial all stand
    // in the first practice here, yet each gets its own description. Both qualifyings share one
    // text.
    const Case cases[] = {
        {SETTING_RACE, GSESS_PRACTICE1, "DRIVE", "DO A PRACTICE RUN ON THE TRACK"},
        {SETTING_RACE, GSESS_QUALIFY, "QUALIFY", "SET A QUALIFYING TIME ON THE TRACK"},
        {SETTING_CHAMPIONSHIP, GSESS_QUALIFY2, "QUALIFY", "SET A QUALIFYING TIME ON THE TRACK"},
        {SETTING_RACE, GSESS_WARMUP, "DRIVE", "DO A PRACTICE RUN ON THE TRACK"},
        {SETTING_RACE, GSESS_RACE1, "RACE", "START THE RACE"},
        {SETTING_DRIVERDUEL, GSESS_PRACTICE1, "START DUEL", "HIT THE TRACK AND START THE DUEL"},
        {SETTING_TIMETRIAL, GSESS_PRACTICE1, "DRIVE", "DRIVE TIMED LAPS AGAINST THE CLOCK"},
    };
    Options_ToRealtimeButton button;
    Place(button, 10, 10, 200, 40);
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = c.session;
        // One button takes all cases in turn, so each update has to rewrite both captions.
        button.OnUpdate();
        EXPECT_EQ(std::string(button.mCaption1.GetText()), c.caption) << c.mode << " " << c.session;
        EXPECT_EQ(std::string(button.mCaption2.GetText()), c.description) << c.mode << " " << c.session;
    }
    gGameState.mSession = GSESS_PRACTICE1;
}

TEST_F(SessionNavigationTest, JustRaceSetsAShortWeekendAgainstADrawnField)
{
    const int32_t index = FindAppGizmoType("App_JustRace_Button");
    ASSERT_GE(index, 0);
    // A plain pointer from the type table's make function; the test owns it and deletes it at the
    // end.
    auto* button = static_cast<Options_JustRaceButton*>(kAppGizmoTypes[index].make(index));
    for (uint32_t seed : {1u, 7u, 12345u})
    {
        // Everything that the button should switch off is switched on first, or the zero checks
        // below would prove nothing.
        RunSwitches(true, true, true, true);
        gPlrFile.GAMEOPT_display_track_stats.Set(1);
        // Seeds the button's own generator, which makes its draw predictable for the copy below.
        Options_JustRaceButton::Random().seed(seed);
        // The same engine with the same seed repeats the button's numbers, as long as both draw in
        // the same order: the opponents first, then the starting place.
        std::minstd_rand expected(seed);
        // Gives 8 to 13 opponents. Seed 1 draws 48271 first, which leaves 1 when divided by 6, so
        // there are 9.
        const int32_t opponents = 8 + static_cast<int32_t>(expected() % 6);
        // Lies in the back half of the field. With 9 opponents the half is 4, and the second draw
        // for seed 1, 182605794, leaves 2 when divided by 4, so the start is 6. The half is at
        // least 4, so the division is never by zero.
        const int32_t start = opponents / 2 + static_cast<int32_t>(expected() % static_cast<uint32_t>(opponents / 2));
        EXPECT_EQ(button->PreRelease(), -1);
        EXPECT_EQ(gMenuFlowState, MENU_START_SESSION);
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_RACE);
        EXPECT_EQ(gPlrFile.GAMEOPT_display_track_stats.Get(), 0);
        // Includes the second qualifying, which RunSwitches does not touch; the button has to
        // clear it as well.
        for (const PFDataBool* run : {&gPlrFile.RACECOND_run_practice1, &gPlrFile.RACECOND_run_practice2,
                                      &gPlrFile.RACECOND_run_qualify, &gPlrFile.RACECOND_run_qualify2,
                                      &gPlrFile.RACECOND_run_warmup})
            EXPECT_EQ(run->Get(), 0) << run->GetName();
        // Weather, race length and opponents are kept per mode, so the race mode's entries are the
        // ones to read.
        EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 1);
        EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_race_length[SETTING_RACE].Get(), 0.1f);
        EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get(), opponents) << seed;
        EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), start) << seed;
        EXPECT_GE(start, opponents / 2);
        EXPECT_LT(start, opponents);
    }
    delete button;
}

} // namespace
} // namespace qorv
