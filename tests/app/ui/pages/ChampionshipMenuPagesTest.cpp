// The sample menus' championship pages: every page the championship's navigation can name is
// there (the award pages the career results walk, the season's end after the last event, the
// pages the buttons and the return from a session go to), and each page's widgets are made at
// their kinds.
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/Options.h"
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/ChampionshipPages.h"
#include "app/ui/pages/Options_NavButtons.h"
#include "app/ui/pages/SessionNavigation.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

// Reads the sample main menu into a live set of pages and checks it against names that come from
// elsewhere: the career results, button constants, a gizmo caption and the return from a session.
// The tests steer those answers through two globals, gPlrFile for the mode, championship and
// career results and gOptions for menu mode and return page, so state must be set before a name is
// asked for. Two tests look names up, one presses a button and follows it, and the last compares
// gizmos with the kinds they should be built as.
constexpr const char* kCustom = "Championships\\Custom\\Club_Cup.gdb";
// The two databases lead to different season pages in championship mode: this one to
// RESUMEORNEW_CHAMP, the custom one to CUSTOM_CHAMP.
constexpr const char* kOfficial = "SIM_OFFICIAL.gdb";

class ChampionshipMenuPagesTest : public test::MenuResources
{
protected:
    // The menu file has to be copied in and the content scanned before ReadMenuFile can find it. A
    // result other than 0 is fatal here, so no test body runs against a half-read menu.
    void SetUp() override
    {
        MenuResources::SetUp();
        CopyContent("UIData/MainMenus.mnu");
        Scan();
        mPages.SetMenuFile("UIData\\MainMenus.mnu");
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&mPages, 0, 0, 1), 0);
        // The player file is global and outlives the fixture, so the movie option is kept here and
        // written back by TearDown.
        mPlayMovies = gPlrFile.GAMEOPT_play_movies.Get();
        gPlrFile.GAMEOPT_play_movies.Set(0);
    }
    void TearDown() override
    {
        // The pages go first, while the base fixture's resources still stand;
        // MenuResources::TearDown comes last for the same reason.
        mPages.FreeAll();
        CareerResults& results = gPlrFile.mCareerResults;
        // These values leave no award step pending: both shown flags are true and nothing is newly
        // opened. GetAwardPage then goes straight to the mode's own page, as the RESUMEORNEW_CHAMP
        // case below shows, and a later test does not start in the middle of an award.
        results.mResultCode = CHAMPIONSHIP_NOT_PLACED;
        results.mAwardShown = true;
        results.mUnlockShown = true;
        results.mNewTracks = false;
        results.mNewChampionships = false;
        gOptions.SetMenuMode(false);
        gPlrFile.GAMEOPT_play_movies.Set(mPlayMovies);
        gPlrFile.GAMEOPT_settings_type.Reset();
        gPlrFile.GAMEOPT_champgdb.Reset();
        MenuResources::TearDown();
    }

    AppOptionsScreens mPages;
    int32_t mPlayMovies = 0;
};

// Each case sets up one moment of the award walk, asks GetAwardPage for the name and then looks
// that name up in the loaded menu.
TEST_F(ChampionshipMenuPagesTest, EveryPageTheAwardStepsNameExists)
{
    struct Case
    {
        int32_t mode;
        // Goes to SetMenuMode: true puts the menu over a running session, which the two driving
        // school cases need to end at the lesson's monitor.
        bool overSession;
        const char* championship;
        // In these cases the result picks the page while awardShown is false. CHAMPIONSHIP_WON
        // gives CHALLENGE_AWARD then, but UNLOCK_TRACKS once awardShown is true and newTracks is
        // set.
        int32_t resultCode;
        // In the school case newChampionships still leads to UNLOCK_CHAMPIONSHIPS although
        // unlockShown is already true.
        bool awardShown, unlockShown, newTracks, newChampionships;
        const char* page;
    };
    const Case cases[] = {
        // A custom championship's result, the first step after it was recorded.
        {SETTING_CHAMPIONSHIP, false, kCustom, CHAMPIONSHIP_NOT_PLACED, false, false, false, false,
         "CHALLENGE_FAILED"},
        {SETTING_CHAMPIONSHIP, false, kCustom, CHAMPIONSHIP_WON, false, false, false, false, "CHALLENGE_AWARD"},
        {SETTING_CHAMPIONSHIP, false, kCustom, CHAMPIONSHIP_PLACED, false, false, false, false, "CHALLENGE_PASS"},
        // Then the tracks it opened, then the championship's own page.
        {SETTING_CHAMPIONSHIP, false, kCustom, CHAMPIONSHIP_WON, true, false, true, false, "UNLOCK_TRACKS"},
        {SETTING_CHAMPIONSHIP, false, kCustom, CHAMPIONSHIP_WON, true, true, false, false, "CUSTOM_CHAMP"},
        {SETTING_CHAMPIONSHIP, false, kOfficial, CHAMPIONSHIP_NOT_PLACED, true, true, false, false,
         "RESUMEORNEW_CHAMP"},
        // A school medal over the lesson: the championships it opened, then the lesson's monitor.
        {SETTING_DRIVINGSCHOOL, true, kOfficial, CHAMPIONSHIP_NOT_PLACED, true, true, false, true,
         "UNLOCK_CHAMPIONSHIPS"},
        {SETTING_DRIVINGSCHOOL, true, kOfficial, CHAMPIONSHIP_NOT_PLACED, true, true, false, false, "MONITOR_SCHOOL"},
    };
    // Outside a lesson the school's own standings page follows, which comes with the school's
    // pages.
    CareerResults& results = gPlrFile.mCareerResults;
    for (const Case& c : cases)
    {
        // Every field of the case is written on each pass, so nothing carries over from the case
        // before. A new field in Case needs its assignment here too.
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_champgdb.Set(c.championship);
        gOptions.SetMenuMode(c.overSession);
        results.mResultCode = c.resultCode;
        results.mAwardShown = c.awardShown;
        results.mUnlockShown = c.unlockShown;
        results.mNewTracks = c.newTracks;
        results.mNewChampionships = c.newChampionships;
        // Starts empty, so a call that writes nothing fails the comparison instead of reading an
        // uninitialised buffer.
        char page[64] = "";
        results.GetAwardPage(page, sizeof page);
        // The first check pins the name the code gives, the second that the menu file has such a
        // page; a rename on one side alone breaks one of them.
        EXPECT_STREQ(page, c.page);
        EXPECT_NE(mPages.FindPage(page), nullptr) << page;
    }
}

TEST_F(ChampionshipMenuPagesTest, EveryPageTheSeasonAndTheButtonsNameExists)
{
    // The names are copied into strings, so the list does not depend on how long the text behind
    // ReturnPageName or GetCaption stays valid.
    std::vector<std::string> pages = {Options_NextSessionButton::kSeasonStandingsPage,
                                      Options_NextSessionButton::kSeasonResultsPage,
                                      Options_MainPageNavButton::PageForMode(SETTING_CHAMPIONSHIP),
                                      APP_Button_AdvanceToRealTime::kChampionshipPage,
                                      Options_CustomChampStartButton::kTeamPage,
                                      Options_CustomChampStartButton::kSeasonPage};
    for (const char* podium : Options_NextSessionButton::kSeasonPodiumPages)
        pages.emplace_back(podium);
    // Back from a championship's session that named no page of its own.
    gOptions.SetReturnPage("");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    for (const char* championship : {kCustom, kOfficial})
    {
        // The championship is set before the name is asked for, so the return page is collected
        // once for a custom and once for an official championship.
        gPlrFile.GAMEOPT_champgdb.Set(championship);
        pages.push_back(gOptions.ReturnPageName());
    }
    // The question a new season asks over a season in progress.
    const Options_Gizmo* start = mPages.FindGizmo("RESUMEORNEW_CHAMP NEW SEASON");
    // Fatal, because the next line reads the caption through this pointer. Caption 3 of the start
    // button holds a page name, not text to show.
    ASSERT_NE(start, nullptr);
    pages.emplace_back(start->GetCaption(3).c_str());
    for (const std::string& page : pages)
        EXPECT_NE(mPages.FindPage(page.c_str()), nullptr) << page;
}

// Once the award pages are behind, CONTINUE leads on to the championship's own season page.
TEST_F(ChampionshipMenuPagesTest, TheFirstPagesContinueGoesToTheChampionshipsSeasonPage)
{
    // No award flags are set here: the test needs none pending, which is how TearDown leaves them,
    // or CONTINUE would stop at an award page first.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    // The cast gives null both for a missing gizmo and for one built as another class, so the one
    // assertion covers both.
    auto* next = dynamic_cast<Options_ChampNavButton*>(mPages.FindGizmo("CHAMPIONSHIP MAIN CONTINUE"));
    ASSERT_NE(next, nullptr);
    for (const auto& [championship, page] : {std::pair{kOfficial, "RESUMEORNEW_CHAMP"}, std::pair{kCustom, "CUSTOM_CHAMP"}})
    {
        gPlrFile.GAMEOPT_champgdb.Set(championship);
        // The press below leaves this page, so each pass goes back to it first; 0 means the page
        // could not be reached.
        ASSERT_NE(mPages.GoToPageByName("CHAMPIONSHIP MAIN", 0), 0);
        // Called directly, without a mouse press; the page has already changed when it returns.
        next->PreRelease();
        EXPECT_STREQ(mPages.GetCurrentPageName(), page) << championship;
    }
}

TEST_F(ChampionshipMenuPagesTest, ThePagesWidgetsAreMadeAtTheirKinds)
{
    // A gizmo is named by its page, a blank and its own name, and either part may hold blanks
    // itself, as in CHAMPIONSHIP MAIN NAME. The second string is the kind's name as the menu file
    // spells it, which can differ from the C++ class name.
    const test::MenuWidget widgets[] = {
        {"CHAMPIONSHIP MAIN NAME", "App_Text_ChampName"},
        {"CHAMPIONSHIP MAIN ICON", "App_ChampIcon"},
        {"CHAMPIONSHIP MAIN EVENT", "APP_TEXTVALUE_EVENTSTATS"},
        {"CHAMPIONSHIP MAIN CONTINUE", "App_ChampNavButton"},
        {"CHAMPIONSHIP MAIN LOCKED", "App_ChampLockedButton"},
        {"RESUMEORNEW_CHAMP SUMMARY", "APP_Selbox_ChampPlayerSeasonSummary"},
        {"RESUMEORNEW_CHAMP RESUME SEASON", "App_ChampOverDisabledButton"},
        {"RESUMEORNEW_CHAMP NEW SEASON", "App_CH_CustomStart"},
        {"NEWSEASON_CHAMP START", "App_CH_CustomStart"},
        {"CUSTOM_CHAMP START", "App_CH_CustomStart"},
        {"CUSTOM_CHAMP SEASON SUMMARY", "App_CH_CustomInvisible"},
        {"TEAM_SELECT_CUSTOMCHAMP LEAVE", "App_ChampOptionsNavButton"},
        {"SUMMARY_CHAMP SUMMARY", "APP_Selbox_ChampPlayerSeasonSummary"},
        {"SUMMARY_CHAMP START EVENT", "App_CH_StartEvent"},
        {"DRIVERSTANDING_CHAMP DRIVERS", "APP_Unique_Selbox_CH_PreraceDriverStandings"},
        {"DRIVERSTANDING_CHAMP TEAMS", "APP_Unique_Selbox_CH_PreraceConstructorStandings"},
        {"DRIVERSTANDING_CHAMP CATEGORY STANDINGS", "App_CH_CategoryList_Button"},
        {"DRIVERSTANDING_CHAMP OVERALL STANDINGS", "App_CH_TotalList_Button"},
        {"DRIVERSTANDING_CHAMP TEAM OR CAR", "App_Checkbox_TeamCar"},
        {"DRIVERSTANDING_CHAMP CONTINUE", "App_ChampNavButton"},
        {"DRIVERSTANDING_CHAMP LEAVE", "App_ChampOptionsNavButton"},
        {"DRIVERRESULTS_CHAMP POINTS", "App_Text_ChampPoints"},
        {"DRIVERRESULTS_CHAMP DRIVERS", "APP_Unique_Selbox_CH_DriverResults"},
        {"DRIVERRESULTS_CHAMP TEAMS", "APP_Unique_Selbox_CH_ConstructorResults"},
        {"DRIVERRESULTS_CHAMP LEAVE", "App_ButtonLeaveTrack"},
        {"CHAMP_WIN POINTS", "App_Text_ChampPoints"},
        {"CHAMP_PODIUM_3RD RESULTS", "APP_Click_Button"},
        {"CHALLENGE_AWARD POINTS", "App_Text_ChampPoints"},
        {"CHALLENGE_FAILED CONTINUE", "App_ChampNavButton"},
        {"UNLOCK_TRACKS LIST", "App_Text_UnlockedTracks"},
        {"UNLOCK_CHAMPIONSHIPS LIST", "App_Text_UnlockedChampionships"},
        {"UNLOCK_CHAMPIONSHIPS CONTINUE", "App_ChampNavButton"},
    };
    test::ExpectMenuWidgets(mPages, widgets);
    // Checks the C++ class behind the App_Text_ChampPoints kind as well, since a widget of another
    // class could carry the right name without showing the points.
    EXPECT_NE(dynamic_cast<const Options_ChampPointsText*>(mPages.FindGizmo("CHAMP_WIN POINTS")), nullptr);
}

} // namespace
} // namespace qorv
