// The flow object's championship steps: the session step of the season, the end of an event
// and of a season, the return to the menus and the event's track movie.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/shell/Options.h"
#include "app/slots/Slot.h"
#include "app/support/ProfileFixture.h"
#include "app/support/RaceField.h"
#include "app/support/VehicleFixture.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/SessionNavigation.h"
#include "support/MenusInCode.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// A championship of two events (Alpha, Beta) of two races each over the scenes Alpha and
// Beta, the career's current season at its first race, movies on, and a running session of
// three cars with the player in slot 0 at place 2.
class SeasonFlowTest : public test::VehicleFixture
{
protected:
    void SetUp() override
    {
        VehicleFixture::SetUp();
        // The movie folder and the game state are global. Both are remembered here for TearDown,
        // and the fixed folder gives the movie names checked below a known beginning.
        mMovieFolder = gConfig.GetFolder(CONFIG_MOVIEDIR);
        gConfig.SetFolder(CONFIG_MOVIEDIR, "Movies\\");
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_DYN);
        gMenuFlowState = MENU_STAY;
        gSceneList.Clear();
        for (const char* name : {"Alpha", "Beta"})
        {
            Write(std::string("Locations/") + name + "/" + name + ".gdb", std::string(name) + "\n{\n}\n");
            std::string path = Write(std::string("Locations/") + name + "/" + name + ".trk", "");
            gSceneList.AddScene(path.data());
        }
        // With two races per event, races 0 and 1 belong to Alpha and races 2 and 3 to Beta.
        DataNode* order = gGameDatabase.AddNode("SceneOrder", nullptr, nullptr, nullptr);
        gGameDatabase.AddNode("Alpha", nullptr, nullptr, order);
        gGameDatabase.AddNode("Beta", nullptr, nullptr, order);

        StartSeason();
        // An official championship, whatever an earlier test left.
        mChampionship = gPlrFile.GAMEOPT_champgdb.Get().c_str();
        gPlrFile.GAMEOPT_champgdb.Set("SIM_OFFICIAL.gdb");
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
        gPlrFile.GAMEOPT_play_movies.Set(1);
        gPlrFile.RACECOND_races_in_event.Set(2);
        // Place 2 keeps the winner's movie out unless a test puts the player first. The four laps
        // serve as a counter: the career's TotalLaps grows by 4 each time a session is taken into
        // it.
        gSlots[0].mScore.mPlace = 2;
        gSlots[0].mScore.mLaps = 4;
    }
    void TearDown() override
    {
        // The slots, the steward and the player file are global, so the laps, the half-time mark,
        // the career and its results are cleared for the next test.
        gSlots[0].mScore.mLaps = 0;
        gSteward.mHalfTime = 0;
        gPlrFile.mCareer.Reset();
        gPlrFile.mCareerResults.Clear();
        gSceneList.Clear();
        gGameState.SetState(mStateBefore);
        gMenuFlowState = MENU_STAY;
        gConfig.SetFolder(CONFIG_MOVIEDIR, mMovieFolder.c_str());
        gPlrFile.GAMEOPT_champgdb.Set(mChampionship.c_str());
        VehicleFixture::TearDown();
    }

    // A career of one season, at its first race.
    void StartSeason()
    {
        // The season is kept in the career and mSeason only points to it. After the career is
        // reset the old pointer must not be used, so the reset and the new season belong together.
        gPlrFile.mCareer.Reset();
        mSeason = new qorv::Season;
        mSeason->CurrentRace = 0;
        gPlrFile.mCareer.mSeasons.Append(mSeason, true);
    }

    // The season at the last race of its last event, that race over.
    void AtTheLastRace()
    {
        // Race 3 is the second race of event 1: 3 / 2 = 1 with one left over, so no event follows.
        mSeason->CurrentRace = 3;
        mSeason->RaceSession = GSESS_RACE2;
        // RaceOver says that the race has already been counted, so the steps that follow do not
        // count it a second time.
        mSeason->RaceOver = true;
        // The game and the season each keep their own session. They have to agree, because a step
        // that finds them apart raises an assertion box.
        gGameState.mSession = GSESS_RACE2;
    }
    SeasonDriver& Me() { return *mSeason->GetPlayerEntry(); }

    test::RaceField mField{3};
    Options mOptions;
    qorv::Season* mSeason = nullptr;
    std::string mMovieFolder;
    std::string mChampionship;
    int32_t mStateBefore = GSTATE_ENTER;
};

// Passing -1 to NextSession asks for the session that follows the current one. The table covers
// the steps on which the season's race number could move.
TEST_F(SeasonFlowTest, NextSessionStepsTheSeasonWithTheGame)
{
    struct Case
    {
        int32_t session;
        bool raceOver;
        int32_t next;
        int32_t currentRace; // afterwards
    };
    const Case cases[] = {
        {GSESS_PRACTICE1, false, GSESS_PRACTICE2, 0},
        {GSESS_WARMUP, false, GSESS_RACE1, 0},
        // A finished race is counted once, whether or not its results were taken before.
        {GSESS_RACE1, false, GSESS_REPAIR, 1},
        {GSESS_REPAIR, false, GSESS_RACE2, 0},
        {GSESS_RACE2, true, GSESS_OVERALLRESULT, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.session);
        // Each step changes the season and the game, so every case sets all of these fields again
        // instead of relying on the row before.
        mSeason->CurrentRace = 0;
        mSeason->RaceSession = c.session;
        mSeason->RaceOver = c.raceOver;
        gGameState.mSession = c.session;
        EXPECT_EQ(mOptions.NextSession(-1), 0);
        EXPECT_EQ(gGameState.mSession, c.next);
        EXPECT_EQ(mSeason->RaceSession, c.next);
        EXPECT_EQ(mSeason->CurrentRace, c.currentRace);
        // The mark is down after each step, also after the second race, which went in with it set.
        // The next race can then be counted.
        EXPECT_FALSE(mSeason->RaceOver);
    }
    // The overall result starts the next event's weekend.
    mSeason->RaceSession = GSESS_OVERALLRESULT;
    gGameState.mSession = GSESS_OVERALLRESULT;
    // Here the session is named instead of -1, which starts the new weekend at the first practice.
    EXPECT_EQ(mOptions.NextSession(GSESS_PRACTICE1), 0);
    EXPECT_EQ(mSeason->RaceSession, GSESS_PRACTICE1);
    // Each step took the player's session into the career.
    EXPECT_EQ(gPlrFile.mCareer.TotalLaps, 6 * 4);
}

TEST_F(SeasonFlowTest, ASeasonOutOfStepWithTheGameIsReportedAndTheGameMovesOn)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // The two sides start apart, and each steps from its own session: the game from the first
    // practice to the second, the season from the first qualifying to the second. Neither is
    // pulled over to the other.
    mSeason->RaceSession = GSESS_QUALIFY;
    gGameState.mSession = GSESS_PRACTICE1;
    EXPECT_EQ(mOptions.NextSession(-1), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_PRACTICE2);
    EXPECT_EQ(mSeason->RaceSession, GSESS_QUALIFY2);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("nextSession == season->GetSession()"));

    // Other modes leave the season alone.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    EXPECT_EQ(mOptions.NextSession(-1), 0);
    EXPECT_EQ(mSeason->RaceSession, GSESS_QUALIFY2);
    EXPECT_EQ(probe.Count(), 1u);
}

TEST_F(SeasonFlowTest, AnEventThatIsNotTheLastPreparesTheNext)
{
    // The second race of the first event went past half distance, so the championship step
    // takes its results first.
    mSeason->CurrentRace = 1;
    mSeason->RaceSession = GSESS_RACE2;
    gGameState.mSession = GSESS_RACE2;
    // RaceOver is not set in this test, so the half-time mark is what lets the race be counted.
    // That moves the season from race 1 to race 2, the first race of Beta.
    gSteward.mHalfTime = 1;
    gSlots[0].mScore.mPlace = 1;
    mOptions.FinishSeasonEvent();
    EXPECT_EQ(mOptions.GetLastMovie(), "Movies\\winRace.bik");
    EXPECT_EQ(mSeason->CurrentRace, 2);
    EXPECT_EQ(mSeason->RaceSession, GSESS_OVERALLRESULT);
    EXPECT_EQ(mSeason->SeasonStatus, 0);
    // The session went into the career.
    EXPECT_EQ(gPlrFile.mCareer.TotalLaps, 4);
    EXPECT_EQ(gPlrFile.mCareer.TotalWins, 1);
    // Winning the race counts as a win, but a title needs the end of the season.
    EXPECT_EQ(gPlrFile.mCareer.TotalChampionships, 0);
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
}

TEST_F(SeasonFlowTest, TheSeasonsEndMovieFollowsThePlayersStandings)
{
    // Two categories are listed, so the indices 1 and 2 name one and 0 stands for none. Index 3
    // lies past the end and makes its case fall back to the overall position.
    DataNode* categories = gGameDatabase.AddNode("CATEGORY", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("GT", "GT", nullptr, categories);
    gGameDatabase.AddNode("Touring", "T", nullptr, categories);
    struct Case
    {
        // Both positions count from 0. Fourth overall with first in the category, {3, 1, 0},
        // brings the category's victory movie and a title. In {1, 1, 1} the category place is
        // equal, not better, so the overall movie stays.
        int32_t position;
        int32_t categoryIndex;
        int32_t categoryPosition;
        const char* movie;
        int32_t titles;
    };
    const Case cases[] = {
        {0, 0, 0, "ChampVictory.bik", 1},
        {1, 0, 0, "ChampSecond.bik", 0},
        {2, 0, 0, "ChampThird.bik", 0},
        {7, 0, 0, "EndSeason.bik", 0},
        // A better place in the category brings the category's movie.
        {3, 1, 0, "ChampCategoryVictory.bik", 1},
        {3, 2, 1, "ChampCategorySecond.bik", 0},
        {5, 2, 2, "ChampCategoryThird.bik", 0},
        {6, 1, 4, "EndSeason.bik", 0},
        {1, 1, 1, "ChampSecond.bik", 0},
        // A category beyond the database's lists does not count.
        {4, 3, 0, "EndSeason.bik", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.movie) + " " + std::to_string(c.position) + " " +
                     std::to_string(c.categoryIndex) + " " + std::to_string(c.categoryPosition));
        // FinishSeasonEvent marks the season as over, so each case puts it back to its last race
        // with status 0. The title counter is cleared as well, which makes the expected number
        // that of one case.
        AtTheLastRace();
        mSeason->SeasonStatus = 0;
        Me().PointsPosition = c.position;
        Me().CategoryIndex = c.categoryIndex;
        Me().CategoryPointsPosition = c.categoryPosition;
        gPlrFile.mCareer.TotalChampionships = 0;
        mOptions.FinishSeasonEvent();
        EXPECT_EQ(mSeason->SeasonStatus, Season::kStatusOver);
        EXPECT_EQ(mOptions.GetLastMovie(), std::string("Movies\\") + c.movie);
        EXPECT_EQ(gPlrFile.mCareer.TotalChampionships, c.titles);
        // A season that is over prepares nothing and takes nothing into the career.
        EXPECT_EQ(gPlrFile.mCareer.TotalLaps, 0);
        EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
    }
}

TEST_F(SeasonFlowTest, CategoryListsMayBeNamedByTheDatabase)
{
    // Index 3 has no list in the test before and is ignored there. With the number of lists given
    // as 3 it counts, although no CATEGORY node is added here.
    gGameDatabase.AddNode("CategoryLists", "3", nullptr, nullptr);
    AtTheLastRace();
    Me().PointsPosition = 4;
    Me().CategoryIndex = 3;
    Me().CategoryPointsPosition = 0;
    mOptions.FinishSeasonEvent();
    EXPECT_EQ(mOptions.GetLastMovie(), "Movies\\ChampCategoryVictory.bik");
}

TEST_F(SeasonFlowTest, WithoutMoviesTheTitleStillCounts)
{
    // The player wins both the race and the season, so either could bring a movie. The empty name
    // shows that the option silences both while the title is still counted.
    gPlrFile.GAMEOPT_play_movies.Set(0);
    AtTheLastRace();
    gSlots[0].mScore.mPlace = 1;
    Me().PointsPosition = 0;
    mOptions.FinishSeasonEvent();
    EXPECT_EQ(mOptions.GetLastMovie(), "");
    EXPECT_EQ(mSeason->SeasonStatus, Season::kStatusOver);
    EXPECT_EQ(gPlrFile.mCareer.TotalChampionships, 1);
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
}

TEST_F(SeasonFlowTest, TheChampionshipResultIsRecordedWithOrWithoutMovies)
{
    // The result is recorded for a custom championship, so the official name from SetUp is
    // replaced.
    gPlrFile.GAMEOPT_champgdb.Set("My Custom.gdb");
    gGameDatabase.AddNode("MinPlacement", "3", nullptr, nullptr);
    for (int32_t playMovies : {0, 1})
    {
        SCOPED_TRACE(playMovies);
        // Without this the second pass could succeed on the record that the first one left.
        gPlrFile.mCareerResults.Clear();
        gPlrFile.GAMEOPT_play_movies.Set(playMovies);
        AtTheLastRace();
        mSeason->SeasonStatus = 0;
        Me().SeasonPoints = 57.8f;
        Me().PointsPosition = 1;
        mOptions.FinishSeasonEvent();
        // The points go in truncated.
        EXPECT_FLOAT_EQ(gPlrFile.mCareerResults.GetChampionshipBestPoints(nullptr), 57.0f);
        // The position is recorded as the season holds it, counted from 0, so 1 means second.
        EXPECT_EQ(gPlrFile.mCareerResults.GetChampionshipBestPos(nullptr), 1);
        EXPECT_EQ(gPlrFile.mCareerResults.mResultCode, 2);
    }
    // A season that goes on records nothing.
    gPlrFile.mCareerResults.Clear();
    // Race 0 is not in the last event, so the season goes on and no championship entry may appear.
    mSeason->CurrentRace = 0;
    mSeason->SeasonStatus = 0;
    mOptions.FinishSeasonEvent();
    EXPECT_EQ(gPlrFile.mCareerResults.FindChampionship(nullptr), nullptr);
}

TEST_F(SeasonFlowTest, WithoutASeasonOnlyTheWinnersMovieAndTheLeaveRemain)
{
    // From here on mSeason no longer points to a season of the career, and the rest of the test
    // leaves it alone.
    gPlrFile.mCareer.ClearSeasons();
    gSlots[0].mScore.mPlace = 1;
    mOptions.FinishSeasonEvent();
    EXPECT_EQ(mOptions.GetLastMovie(), "Movies\\winRace.bik");
    // The slot still shows 4 laps. They stay out of the career because there is no season to take
    // them in for.
    EXPECT_EQ(gPlrFile.mCareer.TotalLaps, 0);
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
}

TEST_F(SeasonFlowTest, ReturningToTheMenusSavesTheChampionshipAndRestoresTheProfilesCar)
{
    const std::string car = WriteCar("Swift.car", "Number=17\nDriver1=\"Ann Example\"\n");
    const char* paths[] = {car.c_str()};
    // Lists and profiles are made before the session runs.
    gGameState.SetState(GSTATE_SETUP);
    // The fixture gives the player file a new profile, which replaces the career made in SetUp.
    // StartSeason therefore has to run again after it, or mSeason would not be the career's
    // season.
    test::ProfileFixture profile(mDir.Path(), gPlrFile);
    // The new profile starts without a career; its season begins now.
    StartSeason();
    ASSERT_EQ(1, gVehMan.LoadVehicles(paths, 1));
    gGameState.SetState(GSTATE_DYN);
    std::string profileFile = gPlrFile.GetFileName();
    // The player file gives its name with backslashes; they become slashes for the standard file
    // functions.
    for (char& c : profileFile)
        c = c == '\\' ? '/' : c;
    ASSERT_TRUE(std::filesystem::exists(profileFile));
    // The file is removed so that finding it again after ReturnToMenus proves that the profile was
    // written.
    std::filesystem::remove(profileFile);

    gPlrFile.DRIVER_profile_vehicle_file.Set(car.c_str());
    // The two options differ before the call, so the restored car is visible. The driver's name
    // then comes from the car file's Driver1 line.
    gPlrFile.DRIVER_vehicle_file.Set("Other.car");
    mSeason->SeasonStatus = 2;
    EXPECT_EQ(mOptions.ReturnToMenus(), 0);
    EXPECT_TRUE(mSeason->LoadState);
    EXPECT_TRUE(std::filesystem::exists(profileFile));
    EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), car.c_str());
    EXPECT_STREQ(gPlrFile.DRIVER_name.Get().c_str(), "Ann Example");
    EXPECT_EQ(mOptions.GetRequestedPage(), "RESUMEORNEW_CHAMP");
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);

    // A season that runs is not one to resume; an unknown car changes nothing.
    mSeason->SeasonStatus = 0;
    // Both halves of the second call must leave something alone: status 0 takes LoadState back to
    // false, and a profile car missing from the vehicle list does not replace "Other.car".
    gPlrFile.DRIVER_profile_vehicle_file.Set("Gone.car");
    gPlrFile.DRIVER_vehicle_file.Set("Other.car");
    mOptions.ReturnToMenus();
    EXPECT_FALSE(mSeason->LoadState);
    EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), "Other.car");
    // The state goes back to setup before the vehicle list is emptied, the same order as for
    // loading it above.
    gGameState.SetState(GSTATE_SETUP);
    gVehMan.LoadVehicles(nullptr, 0);
}

TEST_F(SeasonFlowTest, TheLastEventsNextSessionButtonLandsOnThePageOfTheFinalPlace)
{
    gGameState.SetState(GSTATE_SETUP);
    test::ProfileFixture profile(mDir.Path(), gPlrFile);
    StartSeason();
    gGameState.SetState(GSTATE_DYN);
    gPlrFile.GAMEOPT_play_movies.Set(0);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    OptionsScreens menus;
    Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
    Options_Page* start = test::AddMenuPage(*layer, "START");
    // These are the pages the button may land on. They are made in code, because it can only go to
    // a page the menus hold.
    for (const char* name : {"DRIVERRESULTS_CHAMP", "CHAMP_WIN", "CHAMP_PODIUM_2ND", "CHAMP_PODIUM_3RD",
                             "DRIVERSTANDING_CHAMP"})
        test::AddMenuPage(*layer, name);
    OptionsScreens* const oldManager = gOptionsObjectPtr;
    // The button reaches the menus through this global pointer. The local menus take its place for
    // the test, and the old value has to return before they are freed.
    gOptionsObjectPtr = &menus;
    struct Case
    {
        int32_t currentRace;
        int32_t finalPlace; // 0-based
        const char* page;
    };
    const Case cases[] = {
        {3, 0, "CHAMP_WIN"},
        {3, 1, "CHAMP_PODIUM_2ND"},
        {3, 2, "CHAMP_PODIUM_3RD"},
        {3, 3, "DRIVERRESULTS_CHAMP"},
        // An event that is not the season's last: the standings.
        {1, 0, "DRIVERSTANDING_CHAMP"},
    };
    Options_NextSessionButton button;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        // The button moves the season on and clears LoadState, so each case sets the whole season
        // again.
        mSeason->SeasonStatus = 2;
        mSeason->CurrentRace = c.currentRace;
        mSeason->RaceSession = GSESS_RACE2;
        mSeason->RaceOver = true;
        mSeason->LoadState = true;
        // In the last row the player is first, yet race 1 ends only the first event, so the
        // standings appear and not the winner's page.
        Me().PointsPosition = c.finalPlace;
        gGameState.mSession = GSESS_OVERALLRESULT;
        // Starting from a page that is no expected result shows that the button itself made the
        // change.
        menus.GoToPage(start, false, false);
        EXPECT_EQ(button.Advance(), 0);
        const char* page = menus.GetCurrentPageName();
        // A missing page name becomes an empty string, so the check fails with a readable text
        // instead of comparing a null pointer.
        EXPECT_STREQ(page != nullptr ? page : "", c.page);
        EXPECT_FALSE(mSeason->LoadState);
    }
    gOptionsObjectPtr = oldManager;
    menus.FreeAll();
    gGameState.SetState(GSTATE_SETUP);
}

// The championship's way on from a race's results: after the first of two races the repair, after
// an event's last race (the second, or the only one of a single-race event) the overall result
// and the season's standings, with the season at its next event.
TEST_F(SeasonFlowTest, TheRaceContinueButtonGoesToTheRepairOrToTheStandingsOfTheSeasonMovedOn)
{
    gGameState.SetState(GSTATE_SETUP);
    test::ProfileFixture profile(mDir.Path(), gPlrFile);
    gGameState.SetState(GSTATE_DYN);
    gPlrFile.GAMEOPT_play_movies.Set(0);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    OptionsScreens menus;
    Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
    Options_Page* results = test::AddMenuPage(*layer, "POST RACE MONITOR");
    for (const char* name : {"REPAIRPAGE", "DRIVERSTANDING_CHAMP"})
        test::AddMenuPage(*layer, name);
    OptionsScreens* const oldManager = gOptionsObjectPtr;
    gOptionsObjectPtr = &menus;
    struct Case
    {
        int32_t racesInEvent;
        int32_t session;
        int32_t sessionAfter;
        const char* page;
        int32_t flowWord;
        int32_t seasonRace;
        int32_t seasonSession;
    };
    const Case cases[] = {
        {2, GSESS_RACE1, GSESS_REPAIR, "REPAIRPAGE", MENU_RESTART, 1, GSESS_REPAIR},
        {2, GSESS_RACE2, GSESS_OVERALLRESULT, "DRIVERSTANDING_CHAMP", MENU_LEAVE_SESSION, 2, GSESS_PRACTICE1},
        {1, GSESS_RACE1, GSESS_OVERALLRESULT, "DRIVERSTANDING_CHAMP", MENU_LEAVE_SESSION, 1, GSESS_PRACTICE1},
    };
    Options_ChampRaceContinueButton button;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.racesInEvent) + " races, session " + std::to_string(c.session));
        // A new season for each row keeps the race number and session of the previous row out of
        // it.
        StartSeason();
        // The second race of the event is race 1 of the season. Finishing it leads to race 2,
        // while the only race of a single-race event leads from 0 to 1.
        mSeason->CurrentRace = c.session == GSESS_RACE2 ? 1 : 0;
        mSeason->RaceSession = c.session;
        mSeason->RaceOver = true;
        // This option decides whether the first race leads to the repair or ends the event: rows
        // one and three differ in nothing else on the way in.
        gPlrFile.RACECOND_races_in_event.Set(c.racesInEvent);
        gGameState.mSession = c.session;
        gMenuFlowState = MENU_STAY;
        menus.GoToPage(results, false, false);
        EXPECT_EQ(button.PreRelease(), -1);
        EXPECT_EQ(gGameState.mSession, c.sessionAfter);
        const char* page = menus.GetCurrentPageName();
        EXPECT_STREQ(page != nullptr ? page : "", c.page);
        EXPECT_EQ(gMenuFlowState, c.flowWord);
        EXPECT_EQ(mSeason->CurrentRace, c.seasonRace);
        // After an event's last race the two sides differ on purpose. The game shows the overall
        // result while the season already stands at the first practice of its next event.
        EXPECT_EQ(mSeason->RaceSession, c.seasonSession);
    }
    // TearDown does not restore this option, so it gets back the value from SetUp here.
    gPlrFile.RACECOND_races_in_event.Set(2);
    gOptionsObjectPtr = oldManager;
    menus.FreeAll();
    gGameState.SetState(GSTATE_SETUP);
}

TEST_F(SeasonFlowTest, TheSeasonTrackMovieIsTheCurrentEventsScene)
{
    // Race 2 belongs to event 2 / 2 = 1, so Beta becomes the current scene and gives the movie its
    // name.
    mSeason->CurrentRace = 2;
    EXPECT_EQ(mOptions.PlaySeasonTrackMovie(), 0);
    EXPECT_STREQ(gSceneList.GetCurrentEntry()->mDescription, "Beta");
    EXPECT_EQ(mOptions.GetLastMovie(), "Movies\\Beta.bik");

    // With movies off the scene still becomes current.
    Options quiet;
    gPlrFile.GAMEOPT_play_movies.Set(0);
    mSeason->CurrentRace = 0;
    EXPECT_EQ(quiet.PlaySeasonTrackMovie(), 0);
    EXPECT_STREQ(gSceneList.GetCurrentEntry()->mDescription, "Alpha");
    EXPECT_EQ(quiet.GetLastMovie(), "");
    // PlayTrackMovie returns 1 when it plays nothing. The season's call above returned 0 with
    // movies off, since it still found its scene.
    EXPECT_EQ(quiet.PlayTrackMovie(), 1);

    gPlrFile.mCareer.ClearSeasons();
    // Without a season there is no event to choose a scene from, which gives 1.
    EXPECT_EQ(quiet.PlaySeasonTrackMovie(), 1);
    gPlrFile.GAMEOPT_play_movies.Set(1);
    // Movies are on again, so the 1 that follows comes from the missing scene and not from the
    // option.
    gSceneList.Clear();
    EXPECT_EQ(quiet.PlayTrackMovie(), 1);
    EXPECT_EQ(quiet.GetLastMovie(), "");
}

} // namespace
} // namespace qorv
