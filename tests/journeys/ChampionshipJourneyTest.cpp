// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer: the official championship's
// season page begins a new season and resumes the one the profile saved, a new season over
// a season in progress asks first, and the season's summary starts its next event, whose
// weekend ends on the season's standings with the season moved on.
#include "app/support/ScriptedGameRun.h"

#include "app/support/ListRows.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/StartMenus.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/ChampionshipPages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr const char* kCareerFile = "UserData/Season/SIM_OFFICIAL.bch";
constexpr const char* kDatabaseFile = "GameData/SIM_OFFICIAL.gdb";

// The shown gizmo of that name is there and visible.
bool Shows(const char* gizmo)
{
    const Options_Gizmo* found = gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->FindGizmo(gizmo) : nullptr;
    return found != nullptr && found->IsVisible();
}

// The first row of the season summary of the page: the player's place and points.
std::string SummaryRow(const char* gizmo)
{
    const auto* list = gOptionsObjectPtr != nullptr
                           ? dynamic_cast<const Options_PlayerSeasonSummaryList*>(gOptionsObjectPtr->FindGizmo(gizmo))
                           : nullptr;
    return list != nullptr && list->GetCount() > 0 ? list->GetItemText(0) : "";
}

struct SeasonSeen
{
    int32_t race = -2;
    float points = -1.0f;
    int32_t opponents = -1;
    int32_t aborted = -1;
};

// The career's current season as it stands.
SeasonSeen Look()
{
    SeasonSeen seen;
    seen.aborted = gPlrFile.mCareer.AbortedSeasons;
    if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
    {
        seen.race = season->CurrentRace;
        seen.points = season->GetPlayerEntry()->SeasonPoints;
        seen.opponents = season->CountActive();
    }
    return seen;
}

class ChampionshipSeasonRunTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override { Begin("", "RESUMEORNEW_CHAMP"); }

    // The profile with the lines given, the championship chosen from the game modes, and its
    // season page awaited.
    void Begin(const std::string& profile, const char* seasonPage)
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Season/Season.PLR",
                   "Driver Name=\"Ada Lindqvist\"\n"
                   "Vehicle File=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
                   "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n" +
                       profile);
        mScript.SkipIntro()
            .Click("RACE")
            .WaitForPage("GAME MODE", 60)
            .Click("CHAMPIONSHIP")
            .WaitForPage("CHAMPIONSHIP MAIN", 60);
        if (seasonPage != nullptr)
            mScript.ContinueTo(seasonPage, 600);
    }

    // The script's last step leaves the program as a close of its window does; the run, and
    // the career as the saved file gives it back.
    SeasonSeen Run()
    {
        mScript.Step("leave the program", 2, [](int32_t) {
            gOptions.RequestQuit();
            return true;
        });
        SeasonSeen saved;
        EXPECT_TRUE(RunGame([&saved] {
            gPlrFile.mCareer.ClearSeasons();
            gPlrFile.LoadCareer();
            saved = Look();
        }));
        EXPECT_EQ(mScript.Failure(), "");
        EXPECT_TRUE(mScript.Finished());
        return saved;
    }
};

TEST_F(ChampionshipSeasonRunTest, ANewSeasonStartsAtItsFirstEventIsSavedAtOnceAndIsThereToResume)
{
    bool resumeShownBefore = true;
    SeasonSeen started;
    std::string summary;
    mScript
        .Step("the page without a season",
              2,
              [&](int32_t) {
                  resumeShownBefore = Shows("RESUMEORNEW_CHAMP RESUME SEASON");
                  return true;
              })
        // Nothing to lose: no question.
        .Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .WaitFor("the summary", 60, [&] {
            summary = SummaryRow("SUMMARY_CHAMP SUMMARY");
            started = Look();
            return summary.find("points") != std::string::npos;
        })
        .Click("SUMMARY_CHAMP BACK")
        .WaitForPage("RESUMEORNEW_CHAMP", 60)
        .Click("RESUMEORNEW_CHAMP RESUME SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60);
    const SeasonSeen saved = Run();

    EXPECT_FALSE(resumeShownBefore) << "no season to resume yet";
    EXPECT_EQ(started.race, 0);
    EXPECT_EQ(started.points, 0.0f);
    // Every other car of the sample's touring classes has its driver in the season.
    EXPECT_GT(started.opponents, 5);
    EXPECT_EQ(started.aborted, 0);
    // No race run: no place yet (it read "1 / 0 points", first before any race).
    EXPECT_NE(summary.find("- / 0 points"), std::string::npos) << summary;
    EXPECT_EQ(saved.race, 0);
    EXPECT_EQ(saved.opponents, started.opponents);
    const std::string career = test::TempDir::Read(mDir / kCareerFile);
    EXPECT_NE(career.find("[CAREERSEASON]"), std::string::npos) << career;
    EXPECT_NE(career.find("Name=\"Ada Lindqvist\""), std::string::npos) << career;
}

// The profile's season after its first race: resumed with its race and points, and a new season
// over it asks first, keeps it when cancelled and replaces it, counted as aborted, when confirmed.
TEST_F(ChampionshipSeasonRunTest, TheSavedSeasonResumesWithItsRaceAndPointsAndANewOneAsksFirst)
{
    mDir.Write(kCareerFile, "[CAREER]\n"
                            "AbortedSeasons=0\n"
                            "[CAREERSEASON]\n"
                            "SeasonStatus=0\n"
                            "RaceSession=6\n"
                            "CurrentRace=1\n"
                            "[PLAYER]\n"
                            "Name=\"Ada Lindqvist\"\n"
                            "VehFile=\"GAMEDATA\\Teams\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car\"\n"
                            "FinishPosition00=1\n"
                            "FinishPoints00=20.000000\n"
                            "SeasonPoints=20.000000\n"
                            "PointsPosition=0\n"
                            "Active=1\n"
                            "\n"
                            "[OPPONENT00]\n"
                            "Name=\"Tomas Ferreira\"\n"
                            "VehFile=\"GAMEDATA\\Teams\\KVLS_2006\\Aurel\\Aurel_Works\\AW_7.car\"\n"
                            "FinishPosition00=2\n"
                            "FinishPoints00=15.000000\n"
                            "SeasonPoints=15.000000\n"
                            "PointsPosition=1\n"
                            "Active=1\n"
                            "\n"
                            "\n");
    bool resumeShown = false;
    std::string resumed;
    SeasonSeen kept;
    SeasonSeen replaced;
    mScript
        .WaitFor("the season to resume", 60, [&] { return resumeShown = Shows("RESUMEORNEW_CHAMP RESUME SEASON"); })
        .Click("RESUMEORNEW_CHAMP RESUME SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .WaitFor("the summary", 60, [&] {
            resumed = SummaryRow("SUMMARY_CHAMP SUMMARY");
            return resumed.find("points") != std::string::npos;
        })
        .Click("SUMMARY_CHAMP BACK")
        .WaitForPage("RESUMEORNEW_CHAMP", 60)
        .Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("NEWSEASON_CHAMP", 60)
        .Click("NEWSEASON_CHAMP CANCEL")
        .WaitForPage("RESUMEORNEW_CHAMP", 60)
        .Step("the season kept", 2,
              [&](int32_t) {
                  kept = Look();
                  return true;
              })
        .Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("NEWSEASON_CHAMP", 60)
        .Click("NEWSEASON_CHAMP START")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .Step("the new season", 2, [&](int32_t) {
            replaced = Look();
            return true;
        });
    const SeasonSeen saved = Run();

    EXPECT_TRUE(resumeShown);
    EXPECT_NE(resumed.find("1 / 20"), std::string::npos) << resumed;
    EXPECT_EQ(kept.race, 1);
    EXPECT_EQ(kept.points, 20.0f);
    EXPECT_EQ(kept.opponents, 1);
    EXPECT_EQ(kept.aborted, 0);
    EXPECT_EQ(replaced.race, 0);
    EXPECT_EQ(replaced.points, 0.0f);
    EXPECT_GT(replaced.opponents, 1);
    EXPECT_EQ(replaced.aborted, 1);
    EXPECT_EQ(saved.race, 0);
    EXPECT_EQ(saved.points, 0.0f);
    EXPECT_EQ(saved.aborted, 1);
}

// The event as its weekend starts: the game mode, the track, and the field by slot.
struct EventSeen
{
    int32_t mode = -1;
    std::string track;
    int32_t cars = 0;
    std::multiset<std::string> slotCars;
    std::multiset<std::string> seasonCars;
    std::string playerCar;
    std::string seasonPlayerCar;
};

EventSeen LookAtEvent()
{
    EventSeen seen;
    seen.mode = gPlrFile.GAMEOPT_settings_type.Get();
    seen.track = gPlrFile.SCENE_file.Get().c_str();
    seen.cars = gDynMan.NumVehicles();
    for (int32_t index = 0; index < seen.cars; ++index)
        seen.slotCars.insert(gDynMan.PSlot(index)->mVehicleFile);
    if (const Slot* player = gDynMan.PPlayerOrNull())
        seen.playerCar = player->mVehicleFile;
    if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
    {
        for (int32_t index = 0; index < Season::kMaxOpponents; ++index)
        {
            const SeasonDriver* driver = season->GetEntry(index);
            if (driver != nullptr && driver->ControlType >= 0)
                seen.seasonCars.insert(driver->VehFile.c_str());
        }
        seen.seasonPlayerCar = season->GetPlayerEntry()->VehFile.c_str();
        seen.seasonCars.insert(seen.seasonPlayerCar);
    }
    return seen;
}

// The most points any driver of the season holds.
float LeadersPoints()
{
    float most = 0.0f;
    if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
    {
        most = season->GetPlayerEntry()->SeasonPoints;
        for (int32_t index = 0; index < Season::kMaxOpponents; ++index)
            if (const SeasonDriver* driver = season->GetEntry(index))
                most = std::max(most, driver->SeasonPoints);
    }
    return most;
}

// The race left as soon as the player drives (the others finish it by simulation), then the
// championship's way on from its results to the page.
test::MenuScript& LeaveTheRaceAndGoOn(test::MenuScript& script, const char* page)
{
    return script.Click("MONITOR_SINGLE DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Tap(test::MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC QUIT")
        .WaitForPage("POST RACE MONITOR", 1200)
        .Click("POST RACE MONITOR CHAMPIONSHIP", 1200)
        .WaitForPage(page, 1200);
}

std::string Caption(const char* gizmo)
{
    const Options_Gizmo* found = gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->FindGizmo(gizmo) : nullptr;
    return found != nullptr ? found->GetCaptionText() : "";
}

// A season of two events at the sample circuit whose weekends are their races alone: the
// summary's start runs the first as a championship weekend, both races left at once for the
// others to finish by simulation, and the weekend ends on the standings of a season at its
// second event, with the first event's points.
TEST_F(ChampionshipSeasonRunTest, TheSummaryStartsTheNextEventWhoseRacesMoveTheSeasonOn)
{
    std::string database = test::TempDir::Read(mDir / kDatabaseFile);
    const std::string order = "SceneOrder\n{\n";
    const size_t at = database.find(order);
    ASSERT_NE(at, std::string::npos);
    database.insert(at + order.size(), "  2006_Eastmoor\n  {\n  }\n");
    database += "SkipPractice1 = 1\nSkipPractice2 = 1\nSkipQualifying1 = 1\nSkipQualifying2 = 1\nSkipWarmup = 1\n";
    mDir.Write(kDatabaseFile, database);

    EventSeen event;
    bool startShownWithSeason = false;
    std::string eventText;
    std::string summary;
    int32_t standingsRace = -1;
    float standingsPoints = 0.0f;
    bool leftSession = false;
    mScript.Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .WaitFor("the start", 60, [&] { return startShownWithSeason = Shows("SUMMARY_CHAMP START EVENT"); })
        .Click("SUMMARY_CHAMP START EVENT")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .WaitFor("race 1", 60,
                 [&] {
                     event = LookAtEvent();
                     return gGameState.mSession == GSESS_RACE1;
                 });
    LeaveTheRaceAndGoOn(mScript, "REPAIRPAGE")
        .ContinueTo("MONITOR_SINGLE", 600)
        .WaitFor("race 2", 3000, [] { return gGameState.mSession == GSESS_RACE2; });
    LeaveTheRaceAndGoOn(mScript, "DRIVERSTANDING_CHAMP")
        .Step("the standings", 2,
              [&](int32_t) {
                  const SeasonSeen seen = Look();
                  standingsRace = seen.race;
                  standingsPoints = LeadersPoints();
                  eventText = Caption("DRIVERSTANDING_CHAMP EVENT");
                  const std::vector<int32_t>& words = mScript.FlowWords();
                  leftSession = std::find(words.begin(), words.end(), MENU_LEAVE_SESSION) != words.end();
                  return true;
              })
        .ContinueTo("RESUMEORNEW_CHAMP", 1200)
        .Click("RESUMEORNEW_CHAMP RESUME SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .WaitFor("the summary", 60, [&] {
            summary = SummaryRow("SUMMARY_CHAMP SUMMARY");
            return summary.find("points") != std::string::npos;
        });
    const SeasonSeen saved = Run();

    EXPECT_TRUE(startShownWithSeason);
    EXPECT_EQ(event.mode, SETTING_CHAMPIONSHIP);
    EXPECT_NE(event.track.find("2006_Eastmoor"), std::string::npos) << event.track;
    // The weekend's cars are the season's field, the player's car his.
    EXPECT_GT(event.cars, 5);
    EXPECT_EQ(static_cast<int32_t>(event.seasonCars.size()), event.cars);
    EXPECT_EQ(event.slotCars, event.seasonCars);
    EXPECT_NE(event.playerCar.find("BR_21.car"), std::string::npos) << event.playerCar;
    EXPECT_EQ(event.playerCar, event.seasonPlayerCar);
    // Two races an event: the season stands at the second event, with the first one's points.
    EXPECT_EQ(standingsRace, 2);
    EXPECT_GE(standingsPoints, 20.0f);
    EXPECT_NE(eventText.find("2/2"), std::string::npos) << eventText;
    EXPECT_TRUE(leftSession);
    EXPECT_NE(summary.find("points"), std::string::npos) << summary;
    EXPECT_EQ(saved.race, 2);
}

// The session's page shown and its session the one awaited.
test::MenuScript& OnToSession(test::MenuScript& script, int32_t session, const char* what)
{
    return script.Click("MONITOR_SINGLE NEXT SESSION", 600)
        .WaitFor(what, 3000, [session] { return gGameState.mSession == session; })
        .WaitForPage("MONITOR_SINGLE", 600);
}

std::vector<std::string> TableRows(const char* gizmo)
{
    std::vector<std::string> rows;
    const auto* list =
        gOptionsObjectPtr != nullptr ? dynamic_cast<const Options_SelectBox*>(gOptionsObjectPtr->FindGizmo(gizmo)) : nullptr;
    if (list != nullptr)
        for (int32_t row = 0; row < list->GetCount(); ++row)
            rows.push_back(list->GetItemText(row));
    return rows;
}

// A season of two events whose database skips no session: the first event runs its practices,
// both qualifyings (the second had no way on) and its warm-up, each finished by the computer,
// and both races; the season's points move on after each race, the standings page shows the
// drivers' and teams' tables by the season's points, and the season's summary starts the next
// event at its first practice.
TEST_F(ChampionshipSeasonRunTest, AnEventRunsEverySessionToItsStandingsAndTheNextEvent)
{
    std::string database = test::TempDir::Read(mDir / kDatabaseFile);
    const std::string order = "SceneOrder\n{\n";
    const size_t at = database.find(order);
    ASSERT_NE(at, std::string::npos);
    database.insert(at + order.size(), "  2006_Eastmoor\n  {\n  }\n");
    mDir.Write(kDatabaseFile, database);

    std::vector<int32_t> sessions;
    float pointsAfterRace1 = -1.0f;
    float pointsAfterRace2 = -1.0f;
    std::vector<std::string> drivers;
    std::vector<std::string> teams;
    std::vector<float> seasonPoints;
    int32_t participants = 0;
    int32_t nextEventSession = -1;
    int32_t nextEventRace = -1;
    auto note = [&sessions] {
        if (sessions.empty() || sessions.back() != gGameState.mSession)
            sessions.push_back(gGameState.mSession);
        return true;
    };
    mScript.Click("RESUMEORNEW_CHAMP NEW SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .Click("SUMMARY_CHAMP START EVENT")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .WaitFor("practice 1", 60, [&] { return gGameState.mSession == GSESS_PRACTICE1 && note(); });
    OnToSession(mScript, GSESS_PRACTICE2, "practice 2").WaitFor("noted", 2, note);
    OnToSession(mScript, GSESS_QUALIFY, "qualifying").WaitFor("noted", 2, note);
    OnToSession(mScript, GSESS_QUALIFY2, "the second qualifying")
        .WaitFor("noted", 2, note)
        .Click("MONITOR_SINGLE FINISH SESSION")
        .WaitFor("the second qualifying finished", 600, [] {
            const Options_Gizmo* finish = gOptionsObjectPtr->FindGizmo("MONITOR_SINGLE FINISH SESSION");
            return finish != nullptr && finish->IsDisabled();
        });
    OnToSession(mScript, GSESS_WARMUP, "warm-up").WaitFor("noted", 2, note);
    OnToSession(mScript, GSESS_RACE1, "race 1").WaitFor("noted", 2, note);
    LeaveTheRaceAndGoOn(mScript, "REPAIRPAGE")
        .Step("the points after race 1", 2,
              [&](int32_t) {
                  pointsAfterRace1 = LeadersPoints();
                  return true;
              })
        .ContinueTo("MONITOR_SINGLE", 600)
        .WaitFor("race 2", 3000, [&] { return gGameState.mSession == GSESS_RACE2 && note(); });
    LeaveTheRaceAndGoOn(mScript, "DRIVERSTANDING_CHAMP")
        .WaitFor("the standings' tables", 60,
                 [&] {
                     drivers = TableRows("DRIVERSTANDING_CHAMP DRIVERS");
                     teams = TableRows("DRIVERSTANDING_CHAMP TEAMS");
                     return !drivers.empty() && !teams.empty();
                 })
        .Step("the season's points", 2,
              [&](int32_t) {
                  pointsAfterRace2 = LeadersPoints();
                  if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
                  {
                      participants = static_cast<int32_t>(season->Participants().size());
                      for (const SeasonDriver* driver : season->Participants())
                          seasonPoints.push_back(driver->SeasonPoints);
                  }
                  return true;
              })
        // Escape goes on from the standings as their continue button does.
        .Tap(test::MenuScript::kEscape)
        .WaitForPage("RESUMEORNEW_CHAMP", 600)
        .Click("RESUMEORNEW_CHAMP RESUME SEASON")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .Click("SUMMARY_CHAMP START EVENT")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .WaitFor("the next event", 60, [&] {
            nextEventSession = gGameState.mSession;
            if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
                nextEventRace = season->CurrentRace;
            return nextEventSession == GSESS_PRACTICE1;
        });
    const SeasonSeen saved = Run();

    EXPECT_EQ(sessions, (std::vector<int32_t>{GSESS_PRACTICE1, GSESS_PRACTICE2, GSESS_QUALIFY, GSESS_QUALIFY2,
                                              GSESS_WARMUP, GSESS_RACE1, GSESS_RACE2}));
    // The season's points move on after each race.
    EXPECT_GT(pointsAfterRace1, 0.0f);
    EXPECT_GT(pointsAfterRace2, pointsAfterRace1);
    // One row a driver of the season, by his points; the teams' table sums them.
    ASSERT_EQ(static_cast<int32_t>(drivers.size()), participants);
    std::sort(seasonPoints.begin(), seasonPoints.end(), std::greater<float>());
    for (size_t row = 0; row < drivers.size(); ++row)
    {
        const std::vector<std::string> columns = test::RowColumns(drivers[row]);
        ASSERT_EQ(columns.size(), 4u) << drivers[row];
        EXPECT_EQ(columns[3], std::to_string(static_cast<int32_t>(seasonPoints[row]))) << drivers[row];
    }
    EXPECT_EQ(test::RowColumns(drivers.front())[0], "1");
    EXPECT_GE(teams.size(), 2u);
    // The next event begins at its first practice, the season at its third race.
    EXPECT_EQ(nextEventSession, GSESS_PRACTICE1);
    EXPECT_EQ(nextEventRace, 2);
    EXPECT_EQ(saved.race, 2);
}

class CustomChampionshipSeasonRunTest : public ChampionshipSeasonRunTest
{
protected:
    // The sample's custom championship chosen from the championship page's list of custom
    // championships (it was in no list: a profile had to name it), and its season page. The row
    // is chosen as its click chooses it: the null device measures no text, so its lists place
    // no row under the pointer.
    void SetUp() override
    {
        Begin("", nullptr);
        mScript
            .WaitFor("the custom championships", 60,
                     [this] { return (mCustomRows = TableRows("CHAMPIONSHIP MAIN CUSTOM")).size() == 1; })
            .Do("choose the club cup",
                [] {
                    auto* list = dynamic_cast<Options_SelectBox*>(gOptionsObjectPtr->FindGizmo("CHAMPIONSHIP MAIN CUSTOM"));
                    list->SelectItemByText("Chicane Club Cup", false);
                })
            .Do("the database chosen", [this] { mChampionship = gPlrFile.GAMEOPT_champgdb.Get().c_str(); })
            .ContinueTo("CUSTOM_CHAMP", 600);
    }
    void TearDown() override
    {
        EXPECT_EQ(mCustomRows, std::vector<std::string>{"Chicane Club Cup"});
        EXPECT_EQ(mChampionship, "Championships\\Custom\\Club_Cup.gdb");
        ChampionshipSeasonRunTest::TearDown();
    }
    std::vector<std::string> mCustomRows;
    std::string mChampionship;
};

// A custom championship's start begins its season as the official one does, at full length, on
// the team page; the car chosen there before the first event is the one the event gives him.
TEST_F(CustomChampionshipSeasonRunTest, TheStartBeginsTheSeasonAndItsFirstEventTakesTheCarChosenSince)
{
    constexpr const char* kChosenCar = "GAMEDATA\\Teams\\KVLS_2006\\Aurel\\Aurel_Works\\AW_34.car";
    SeasonSeen started;
    float length = 0.0f;
    EventSeen event;
    mScript.Click("CUSTOM_CHAMP START")
        .WaitForPage("TEAM_SELECT_CUSTOMCHAMP", 60)
        .Step("the car page's choice", 2,
              [&](int32_t) {
                  started = Look();
                  length = gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Get();
                  gPlrFile.DRIVER_vehicle_file.Set(kChosenCar);
                  return true;
              })
        .Click("TEAM_SELECT_CUSTOMCHAMP SEASON SUMMARY")
        .WaitForPage("SUMMARY_CHAMP", 60)
        .Click("SUMMARY_CHAMP START EVENT")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .Step("the event", 2, [&](int32_t) {
            event = LookAtEvent();
            return true;
        });
    const SeasonSeen saved = Run();

    EXPECT_EQ(started.race, 0);
    EXPECT_GT(started.opponents, 5);
    EXPECT_EQ(started.aborted, 0);
    // At full length, as far as the option allows.
    EXPECT_FLOAT_EQ(length, gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].mMax);
    EXPECT_EQ(event.mode, SETTING_CHAMPIONSHIP);
    // The vehicle list names the car in its own letter case.
    EXPECT_NE(event.playerCar.find("AW_34.car"), std::string::npos) << event.playerCar;
    EXPECT_EQ(event.seasonPlayerCar, event.playerCar);
    EXPECT_EQ(event.slotCars, event.seasonCars);
    EXPECT_EQ(saved.race, 0);
    EXPECT_EQ(saved.opponents, started.opponents);
}

} // namespace
} // namespace qorv
