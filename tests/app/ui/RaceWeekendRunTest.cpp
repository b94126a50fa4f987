// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer: the intro skipped, a race
// weekend chosen from the main menu by its keys, a make, a car and the circuit clicked, race 1
// driven a little and left, the others finishing by simulation, the results of each race and
// of the weekend, and back to the main menu, whose exit ends the run.
#include "app/support/ScriptedGameRun.h"

#include "app/support/ListRows.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/dynamics/HDVehicle.h"
#include "engine/physics/RigidBody.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/StartMenus.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A race's results as the post-race monitor lists them, with the field they were taken from.
struct Results
{
    std::vector<std::string> rows;
    int32_t cars = 0;
    std::string player;
};

// The post-race grid's rows once the session is the race's and the grid has them.
bool KeepResults(Results& results, int32_t session)
{
    const auto* grid = gOptionsObjectPtr != nullptr
                           ? dynamic_cast<const Options_RaceGridList*>(gOptionsObjectPtr->FindGizmo("POST RACE MONITOR GRID"))
                           : nullptr;
    if (grid == nullptr || gGameState.mSession != session || grid->GetCount() == 0)
        return false;
    results.rows.clear();
    for (int32_t row = 0; row < grid->GetCount(); ++row)
        results.rows.push_back(grid->GetItemText(row));
    results.cars = gDynMan.NumVehicles();
    results.player = gDynMan.PSlot(0)->mDriverInfo[0].mName;
    return true;
}

// The throttle held this many frames after the green flag (two seconds at sixty frames a second).
constexpr int32_t kThrottleFrames = 120;

class RaceWeekendRunTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        // The profile: the sample circuit, one opponent, a race of one lap.
        mDir.Write("UserData/Weekend/Weekend.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                                   "Difficulty=\"0\"\n"
                                                   "FRACE Opponents=\"1\"\n"
                                                   "FRACE Race Laps=\"1\"\n"
                                                   "Race Distance in Laps=\"1\"\n");
    }
};

TEST_F(RaceWeekendRunTest, APlayerPicksARaceWeekendDrivesRaceOneAndSeesTheResultsBackToTheMainMenu)
{
    double topSpeed = 0.0;
    double moved = 0.0;
    Vector3d standing;
    Results race1;
    Results race2;
    using test::MenuScript;
    mScript
        // A key skips each intro movie; the menus start after them.
        .SkipIntro()
        // RACE, the first button: the race weekend is the third of the game modes.
        .Tap(MenuScript::kDown)
        .Tap(MenuScript::kEnter)
        .WaitForPage("GAME MODE", 60)
        .Tap(MenuScript::kDown)
        .Tap(MenuScript::kDown)
        .Tap(MenuScript::kDown)
        .Tap(MenuScript::kEnter)
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .WaitFor("the race weekend", 2, [] { return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_RACE; })
        .Click("CHOOSE CAR")
        .WaitForPage("SELECTCARPAGE", 60)
        .Click("MAKE BRENNA")
        .ClickButtonIn("MODELS", "Brenna T3 Classic")
        .Click("CAR DONE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("EASTMOOR")
        // The optional sessions off: each switch's arrow flips it.
        .Click("WEEKEND SESSIONS")
        .WaitForPage("WEEKEND SESSIONS PAGE", 60)
        .ClickRightEnd("RUN PRACTICE 1")
        .ClickRightEnd("RUN PRACTICE 2")
        .ClickRightEnd("RUN QUALIFY")
        .ClickRightEnd("RUN WARMUP")
        .WaitFor("the optional sessions off", 2,
                 [] {
                     return gPlrFile.RACECOND_run_practice1.Get() == 0 && gPlrFile.RACECOND_run_practice2.Get() == 0 &&
                            gPlrFile.RACECOND_run_qualify.Get() == 0 && gPlrFile.RACECOND_run_warmup.Get() == 0;
                 })
        .Click("WEEKEND SESSIONS BACK")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("START")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .WaitFor("race 1", 2, [] { return gGameState.mSession == GSESS_RACE1; })
        .Click("MONITOR_SINGLE DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .WaitFor("the green flag", 3600, [] { return gGameState.mPhase == GPHASE_GREEN; })
        .Step("note where the car stands", 2,
              [&standing](int32_t) {
                  standing = gHDVehicle.mBody->mPos;
                  return true;
              })
        .Hold(MenuScript::kUp, kThrottleFrames,
              [&topSpeed, &moved, &standing] {
                  topSpeed = std::max(topSpeed, gHDVehicle.GetSpeed());
                  moved = (gHDVehicle.mBody->mPos - standing).Length();
              })
        .Tap(MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC QUIT")
        .WaitForPage("POST RACE MONITOR", 1200)
        .WaitFor("race 1's results", 60, [&race1] { return KeepResults(race1, GSESS_RACE1); })
        .ContinueTo("REPAIRPAGE", 600)
        .ContinueTo("MONITOR_SINGLE", 600)
        .WaitFor("race 2", 3000, [] { return gGameState.mSession == GSESS_RACE2; })
        // Race 2 is left at once: the others finish it by simulation.
        .Click("MONITOR_SINGLE DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Tap(MenuScript::kEscape)
        .WaitForPage("ESC MENU", 60)
        .Click("ESC QUIT")
        .WaitForPage("POST RACE MONITOR", 1200)
        .WaitFor("race 2's results", 60, [&race2] { return KeepResults(race2, GSESS_RACE2); })
        .ContinueTo("MAIN MENU", 1200)
        .Click("EXIT");

    bool profileRead = false;
    std::string profileCar;
    std::string profileTrack;
    ASSERT_TRUE(RunGame([&] {
        // The profile the exit saved, read back into options set to something else.
        gPlrFile.DRIVER_vehicle_file.Set("");
        gPlrFile.SCENE_file.Set("");
        profileRead = gPlrFile.LoadCurrent() == 0;
        profileCar = gPlrFile.DRIVER_vehicle_file.Get().c_str();
        profileTrack = gPlrFile.SCENE_file.Get().c_str();
    }));

    EXPECT_EQ(mScript.Failure(), "");
    ASSERT_TRUE(mScript.Finished());
    EXPECT_GT(moved, 1.0) << "the throttle moved the car, at " << topSpeed << " m/s at most";
    // Back to the car (2), then out of the weekend to the main menu (3).
    const std::vector<int32_t>& words = mScript.FlowWords();
    const auto resume = std::find(words.begin(), words.end(), MENU_RESUME);
    EXPECT_NE(resume, words.end());
    EXPECT_NE(std::find(resume, words.end(), MENU_LEAVE_SESSION), words.end());
    // Each race's monitor lists every car by place, with its name and time, the player's row
    // among them.
    for (const Results* results : {&race1, &race2})
    {
        SCOPED_TRACE(results == &race1 ? "race 1" : "race 2");
        EXPECT_EQ(results->cars, 2);
        ASSERT_EQ(static_cast<int32_t>(results->rows.size()), results->cars);
        int32_t playerRows = 0;
        for (size_t row = 0; row < results->rows.size(); ++row)
        {
            const std::vector<std::string> columns = test::RowColumns(results->rows[row]);
            ASSERT_GE(columns.size(), 5u) << results->rows[row];
            EXPECT_EQ(columns[0], std::to_string(row + 1)) << results->rows[row];
            EXPECT_FALSE(columns[1].empty()) << results->rows[row];
            EXPECT_FALSE(columns[4].empty()) << results->rows[row];
            playerRows += columns[1] == results->player ? 1 : 0;
        }
        EXPECT_EQ(playerRows, 1);
    }
    // The last race run is kept whole.
    const std::string kept = test::TempDir::Read(mDir / "UserData/Log/Results/raceresults.txt");
    EXPECT_NE(kept.find("Driver=" + race2.player), std::string::npos) << kept;
    EXPECT_NE(kept.find("[END]"), std::string::npos) << kept;
    // The profile keeps the car and the circuit.
    EXPECT_TRUE(profileRead);
    EXPECT_NE(profileCar.find("BR_21.car"), std::string::npos) << profileCar;
    EXPECT_NE(profileTrack.find("2006_Eastmoor"), std::string::npos) << profileTrack;
}

} // namespace
} // namespace qorv
