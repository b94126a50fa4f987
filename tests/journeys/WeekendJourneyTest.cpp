// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer: a race weekend begun from the
// main menu runs every one of its sessions, the practice and qualifying finished by the
// computer, both races left at once for the others to finish, and each page shows what a player
// looks for there: the session marked in the row of the weekend's sessions, the session's times,
// the way back to the car, what makes each race's grid, and the results of both races and of
// the weekend as the score records hold them, each driver once.
#include "app/support/ScriptedGameRun.h"

#include "app/support/ListRows.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/Options_SessionNavigatorText.h"
#include "app/ui/pages/RaceGrids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

const Options_Gizmo* GizmoNamed(const char* name)
{
    return gOptionsObjectPtr != nullptr ? gOptionsObjectPtr->FindGizmo(name) : nullptr;
}

std::string CaptionOf(const char* gizmo)
{
    const Options_Gizmo* found = GizmoNamed(gizmo);
    return found != nullptr ? found->GetCaptionText() : "";
}

// The row of the weekend's sessions as laid out: the sessions in the current session's ink and in
// the others', and whether the two inks differ (the pictures on OpenGL show them drawn).
struct NavigatorSeen
{
    std::vector<std::string> current;
    std::vector<std::string> others;
    bool twoInks = false;
};

NavigatorSeen LookAtNavigator(const char* gizmo)
{
    NavigatorSeen seen;
    const auto* navigator = dynamic_cast<const Options_SessionNavigatorText*>(GizmoNamed(gizmo));
    if (navigator == nullptr || navigator->GetFrame() == nullptr)
        return seen;
    const Options_Frame& frame = *navigator->GetFrame();
    const std::string current = frame.GetFont(0);
    const std::string other = frame.GetFont(1);
    seen.twoInks = !current.empty() && !other.empty() && current != other;
    for (size_t i = 0; i < navigator->mTextList.size(); ++i)
        (navigator->mTextFont[i] == 1 ? seen.current : seen.others).push_back(navigator->mTextList[i]);
    return seen;
}

// A session's timing list as the player reads it, with the field it came from.
struct TimesSeen
{
    std::vector<std::string> rows;
    int32_t cars = 0;
    // Drivers of the computer's cars with a best lap, and without one.
    std::set<std::string> timed;
    std::set<std::string> untimed;
};

TimesSeen LookAtTimes(const char* list)
{
    TimesSeen seen;
    seen.rows = test::ListRows(list);
    seen.cars = gDynMan.NumVehicles();
    for (int32_t index = 0; index < seen.cars; ++index)
    {
        const Slot& slot = *gDynMan.PSlot(index);
        if (slot.IsPlayer())
            continue;
        (slot.mScore.GetSectorValue(0) > 0.0f ? seen.timed : seen.untimed).insert(slot.mDriverInfo[0].mName);
    }
    return seen;
}

// What the score records hold of one car, by driver.
struct Scored
{
    int32_t place = 0;
    int32_t finish = FINISH_RUNNING;
    int32_t points = 0;
};

std::map<std::string, Scored> ScoreRecords(int32_t pointsOfRace)
{
    std::map<std::string, Scored> scores;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Slot& slot = *gDynMan.PSlot(index);
        const Score& score = slot.mScore;
        const int32_t points =
            pointsOfRace < 0 ? static_cast<int32_t>(std::max(score.GetRacePoints(0), 0.0f) +
                                                    std::max(score.GetRacePoints(1), 0.0f))
                             : static_cast<int32_t>(std::max(score.GetRacePoints(pointsOfRace), 0.0f));
        scores[slot.mDriverInfo[slot.mCurrentDriver == 1 ? 1 : 0].mName] = {score.mPlace, score.mFinishStatus, points};
    }
    return scores;
}

struct ResultsSeen
{
    std::vector<std::string> rows;
    std::map<std::string, Scored> scores;
    int32_t cars = 0;
};

ResultsSeen LookAtResults(const char* list, int32_t pointsOfRace)
{
    return {test::ListRows(list), ScoreRecords(pointsOfRace), gDynMan.NumVehicles()};
}

class WeekendJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        // Seven opponents asked for: more than the cars of the player's class.
        mDir.Write("UserData/Weekend/Weekend.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                                   "Difficulty=\"0\"\n"
                                                   "FRACE Opponents=\"7\"\n"
                                                   "FRACE Race Laps=\"1\"\n"
                                                   "Race Distance in Laps=\"1\"\n");
    }
};

// A race's results against the score records: every car once, by its place, each classified in
// a race (the player's car too, retired as he left), with the weekend's points where the list has
// them.
constexpr size_t kNoPoints = SIZE_MAX;

void ExpectResults(const ResultsSeen& results, size_t pointsColumn, bool classified)
{
    ASSERT_GT(results.cars, 1);
    ASSERT_EQ(results.rows.size(), static_cast<size_t>(std::min(results.cars, 8)));
    std::set<std::string> drivers;
    for (size_t row = 0; row < results.rows.size(); ++row)
    {
        SCOPED_TRACE(results.rows[row]);
        const std::vector<std::string> columns = test::RowColumns(results.rows[row]);
        ASSERT_GT(columns.size(), pointsColumn == kNoPoints ? size_t{1} : pointsColumn);
        EXPECT_TRUE(drivers.insert(columns[1]).second) << "a driver listed twice";
        const auto scored = results.scores.find(columns[1]);
        ASSERT_NE(scored, results.scores.end());
        EXPECT_EQ(columns[0], std::to_string(scored->second.place));
        EXPECT_EQ(columns[0], std::to_string(row + 1));
        if (classified)
        {
            EXPECT_NE(scored->second.finish, FINISH_RUNNING);
        }
        if (pointsColumn != kNoPoints)
        {
            EXPECT_EQ(columns[pointsColumn], std::to_string(scored->second.points) + " pts");
        }
    }
}

TEST_F(WeekendJourneyTest, AWeekendRunsEverySessionAndEachPageShowsItsSessionAndResults)
{
    using test::MenuScript;
    NavigatorSeen practice1;
    std::string practice1Time;
    TimesSeen practice1Grid;
    TimesSeen practice2;
    bool finishDisabledAfter = false;
    std::string qualifyCaption;
    std::string qualifyDescription;
    NavigatorSeen qualifying;
    TimesSeen qualifyTimes;
    std::string race1Format;
    std::string race2Format;
    ResultsSeen race1;
    ResultsSeen race2;
    ResultsSeen weekend;
    mScript.SkipIntro()
        .Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("RACE WEEKEND")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("START")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .WaitFor("practice 1", 60, [] { return gGameState.mSession == GSESS_PRACTICE1; })
        .WaitFor("practice 1's page", 60,
                 [&] {
                     practice1 = LookAtNavigator("MONITOR_SINGLE NAVIGATOR");
                     practice1Grid = LookAtTimes("MONITOR_SINGLE GRID");
                     practice1Time = CaptionOf("MONITOR_SINGLE TIME");
                     return !practice1Grid.rows.empty();
                 })
        .Click("MONITOR_SINGLE NEXT SESSION")
        .WaitFor("practice 2", 3000, [] { return gGameState.mSession == GSESS_PRACTICE2; })
        .Click("MONITOR_SINGLE FINISH SESSION")
        .WaitFor("practice 2's times", 600,
                 [&] {
                     practice2 = LookAtTimes("MONITOR_SINGLE GRID");
                     const Options_Gizmo* finish = GizmoNamed("MONITOR_SINGLE FINISH SESSION");
                     finishDisabledAfter = finish != nullptr && finish->IsDisabled();
                     return practice2.untimed.empty() && finishDisabledAfter;
                 })
        .Click("MONITOR_SINGLE NEXT SESSION")
        .WaitFor("qualifying", 3000, [] { return gGameState.mSession == GSESS_QUALIFY; })
        .WaitFor("the qualifying page", 60,
                 [&] {
                     qualifyCaption = CaptionOf("MONITOR_SINGLE DRIVE");
                     const Options_Gizmo* drive = GizmoNamed("MONITOR_SINGLE DRIVE");
                     qualifyDescription = drive != nullptr ? drive->mCaption2.c_str() : "";
                     qualifying = LookAtNavigator("MONITOR_SINGLE NAVIGATOR");
                     return qualifyCaption != "DRIVE";
                 })
        .Click("MONITOR_SINGLE FINISH SESSION")
        .WaitFor("the qualifying times", 600,
                 [&] {
                     qualifyTimes = LookAtTimes("MONITOR_SINGLE GRID");
                     return qualifyTimes.untimed.empty();
                 })
        .Click("MONITOR_SINGLE NEXT SESSION")
        .WaitFor("warm-up", 3000, [] { return gGameState.mSession == GSESS_WARMUP; })
        .Click("MONITOR_SINGLE NEXT SESSION")
        .WaitFor("race 1", 3000, [] { return gGameState.mSession == GSESS_RACE1; })
        .WaitFor("race 1's page", 60, [&] { return !(race1Format = CaptionOf("MONITOR_SINGLE RACE FORMAT")).empty(); })
        .Click("MONITOR_SINGLE DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Tap(MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC QUIT")
        .WaitForPage("POST RACE MONITOR", 1200)
        .WaitFor("race 1's results", 60,
                 [&] {
                     race1 = LookAtResults("POST RACE MONITOR GRID", 0);
                     return race1.rows.size() == static_cast<size_t>(std::min(race1.cars, 8));
                 })
        .ContinueTo("REPAIRPAGE", 600)
        .ContinueTo("MONITOR_SINGLE", 600)
        .WaitFor("race 2", 3000, [] { return gGameState.mSession == GSESS_RACE2; })
        .WaitFor("race 2's page", 60, [&] { return !(race2Format = CaptionOf("MONITOR_SINGLE RACE FORMAT")).empty(); })
        .Click("MONITOR_SINGLE DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Tap(MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC QUIT")
        .WaitForPage("POST RACE MONITOR", 1200)
        .WaitFor("race 2's results", 60,
                 [&] {
                     race2 = LookAtResults("POST RACE MONITOR GRID", 1);
                     return race2.rows.size() == static_cast<size_t>(std::min(race2.cars, 8));
                 })
        .ContinueTo("RACE_WEEKEND_RESULTS_SINGLE", 1200)
        .WaitFor("the weekend's results", 120,
                 [&] {
                     weekend = LookAtResults("RACE_WEEKEND_RESULTS_SINGLE RESULTS", -1);
                     return weekend.rows.size() == static_cast<size_t>(std::min(weekend.cars, 8));
                 })
        .ContinueTo("MAIN MENU", 1200)
        .Click("EXIT");
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(mScript.Finished());

    // The row of sessions marks the one under way in an ink of its own, the second qualifying's
    // too.
    EXPECT_TRUE(practice1.twoInks);
    EXPECT_EQ(practice1.current, std::vector<std::string>{"Practice 1"});
    ASSERT_FALSE(practice1.others.empty());
    EXPECT_NE(practice1.others.front().find("Practice 2"), std::string::npos) << practice1.others.front();
    EXPECT_EQ(qualifying.current, std::vector<std::string>{"Qualify"});
    // The session page lists the field as it runs; the finished practice has every computer
    // car's time, and its finish button greys as its session is over.
    EXPECT_FALSE(practice1Time.empty());
    EXPECT_EQ(static_cast<int32_t>(practice1Grid.rows.size()), practice1Grid.cars);
    EXPECT_EQ(static_cast<int32_t>(practice2.rows.size()), practice2.cars);
    EXPECT_FALSE(practice2.timed.empty());
    EXPECT_TRUE(practice2.untimed.empty());
    EXPECT_TRUE(finishDisabledAfter);
    // Each car once: more opponents asked for than the class has cars gives the cars there are.
    std::set<std::string> names;
    for (const std::string& row : practice2.rows)
        EXPECT_TRUE(names.insert(test::RowColumns(row)[1]).second) << row;
    // Qualifying asks for a qualifying run, and shows its times once finished.
    EXPECT_EQ(qualifyCaption, "QUALIFY");
    EXPECT_EQ(qualifyDescription, "SET A QUALIFYING TIME ON THE TRACK");
    EXPECT_FALSE(qualifyTimes.timed.empty());
    // Each race says where its laps come from and what makes its grid; the sample's database
    // reverses race 1's first eight, or as many cars as run.
    EXPECT_NE(race1Format.find("SETS THE GRID OF RACE 2"), std::string::npos) << race1Format;
    EXPECT_NE(race1Format.find("THE LAPS ARE THE RACE LAPS OF THE RACE OPTIONS"), std::string::npos) << race1Format;
    EXPECT_NE(race2Format.find("THE FIRST " + std::to_string(std::min(race2.cars, 8)) + " OF RACE 1"),
              std::string::npos)
        << race2Format;
    // The results as the score records hold them, the weekend's with both races' points summed.
    {
        SCOPED_TRACE("race 1");
        ExpectResults(race1, kNoPoints, true);
    }
    {
        SCOPED_TRACE("race 2");
        ExpectResults(race2, kNoPoints, true);
    }
    {
        SCOPED_TRACE("the weekend");
        // The event's results are a session of their own, whose cars are not racing.
        ExpectResults(weekend, 2, false);
    }
}

} // namespace
} // namespace qorv
