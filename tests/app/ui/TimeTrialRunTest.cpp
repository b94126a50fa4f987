// The whole program's life cycle in the test's process, on the null device and a copy of the sample
// content, played by a script through the input layer: TIME ATTACK chosen from the main menu, a car
// and the sample circuit clicked, one lap of the circuit driven by the player's car (its computer
// driver's decisions handed to the controls, every frame of the drive 1/40 s of the simulation
// whatever its real length), the next lap begun with the first one's ghost driving beside it, the
// lap saved on the saved-laps page, listed there and read back from its file, the event left (its
// confirmation) to the main menu, and the session's replay, which the leave saved, played from the
// replay browser in the replay studio and left back to the main menu, whose exit ends the run. It
// costs some 130 s of simulated driving (the way out of the pits, one lap and the start of the
// next).
#include "app/support/SampleRace.h"
#include "app/support/ScriptedGameRun.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/ReplayFiles.h"
#include "app/ui/pages/TimeTrialFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class TimeTrialRunTest : public test::ScriptedGameRun
{
protected:
    // The profile: the sample circuit, replays recorded.
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Mia/Mia.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                           "Difficulty=\"0\"\n"
                                           "Record Replays=\"1\"\n");
    }
};

// The saved-laps list's rows.
std::vector<std::string> LapRows()
{
    std::vector<std::string> rows;
    const auto* list =
        gOptionsObjectPtr != nullptr
            ? dynamic_cast<const Options_TimeTrialFileList*>(gOptionsObjectPtr->FindGizmo("TIMETRIAL FILE LIST"))
            : nullptr;
    for (int32_t row = 0; list != nullptr && row < list->GetCount(); ++row)
        rows.emplace_back(list->GetItemText(row));
    return rows;
}

TEST_F(TimeTrialRunTest, ALapDrivenInTheTimeTrialIsSavedListedAndItsReplayPlaysFromTheBrowser)
{
    std::vector<std::string> laps;
    Vector3 ghostFrom;
    float ghostDriven = 0.0f;
    int32_t ghostControl = -1;
    int32_t statsBottom = 0;
    int32_t saveTop = 0;
    std::string replayRow;
    double replayedFrom = -1.0;
    using test::MenuScript;
    mScript
        .SkipIntro()
        .Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("TIME ATTACK")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .WaitFor("the time trial", 2, [] { return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_TIMETRIAL; })
        .Click("CHOOSE CAR")
        .WaitForPage("SELECTCARPAGE", 60)
        .Click("MAKE BRENNA")
        .ClickButtonIn("MODELS", "Brenna T3 Classic")
        .Click("CAR DONE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("EASTMOOR")
        .Click("START")
        .WaitForPage("MONITOR_TIMETRIAL", 3000)
        .Click("MONITOR_TIMETRIAL DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Step("drive a lap", 12000,
              [this](int32_t) {
                  test::PilotPlayerCar();
                  DriveInFixedFrames();
                  return gReplayAux.HasAttemptFile() && gReplayAux.mMode == 2;
              })
        // The next lap, with the first one's ghost: a car of its own that starts with the lap
        // and drives the recorded line.
        .Step("the ghost's lap", 2400,
              [this, &ghostFrom, &ghostDriven, &ghostControl](int32_t frame) {
                  test::PilotPlayerCar();
                  DriveInFixedFrames();
                  const Slot& ghost = *gDynMan.PAbsoluteSlot(1);
                  if (frame == 0)
                      ghostFrom = ghost.mVehicle.mPosition;
                  ghostControl = ghost.mVehicle.GetControl();
                  ghostDriven = (ghost.mVehicle.mPosition - ghostFrom).Length();
                  return (ghost.mSlotFlags & SLOTFLAG_ACTIVE) != 0 && ghostDriven > 300.0f;
              })
        .Step("real time again", 2, [](int32_t) { return RealTimeAgain(), true; })
        .Tap(MenuScript::kEscape)
        .WaitForPage("TTESC MENU", 60)
        .Click("TTESC QUIT")
        .WaitForPage("MONITOR_TIMETRIAL", 600)
        .Click("MONITOR_TIMETRIAL LAPS")
        .WaitForPage("TIMETRIAL FILES", 60)
        .Step("the page's layout", 2,
              [&statsBottom, &saveTop](int32_t) {
                  const auto* stats =
                      dynamic_cast<const Options_SelectBox*>(gOptionsObjectPtr->FindGizmo("TIMETRIAL STATS"));
                  const Options_Gizmo* save = gOptionsObjectPtr->FindGizmo("SAVE LAP");
                  if (stats == nullptr || save == nullptr)
                      return false;
                  // The lowest row the statistics can take.
                  const int32_t y2 = stats->GetPointY(2);
                  statsBottom = (y2 > 0 ? y2 : stats->mTop) + stats->mRowsTop + stats->mVisibleRows * stats->GetPitch();
                  saveTop = save->mTop;
                  return true;
              })
        .Click("SAVE LAP")
        .WaitFor("the lap listed", 600, [&laps] { return !(laps = LapRows()).empty(); })
        .Click("BACK")
        .WaitForPage("MONITOR_TIMETRIAL", 60)
        .Click("MONITOR_TIMETRIAL LEAVE")
        .WaitForPage("MAIN MENU", 1200)
        .Click("REPLAYS")
        .WaitForPage("REPLAY_STUDIO_SIMMAIN", 60)
        .WaitFor("the session's replay listed", 300,
                 [] {
                     const Options_ReplayFileList* list = FindReplayFileList();
                     return list != nullptr && list->GetCount() >= 1;
                 })
        // The session's replay (the hot lap's follows it), selected as a press on its row
        // selects it: the rows take their height when the list is drawn, which the null device
        // does not do.
        .Step("select the session's replay", 2,
              [&replayRow](int32_t) {
                  Options_ReplayFileList* list = FindReplayFileList();
                  if (list == nullptr || list->SelectItem(1, false) != 0 || list->GetSelectedText() == nullptr)
                      return false;
                  replayRow = list->GetSelectedText();
                  return true;
              })
        .Click("PLAY REPLAY")
        .WaitForPage("REPLAY STUDIO PAGE", 3000)
        .Click("PLAY")
        .Step("note where the replay stands", 2,
              [&replayedFrom](int32_t) {
                  replayedFrom = gReplayMan.mFile.GetET();
                  return true;
              })
        .WaitFor("the replay playing", 600, [&replayedFrom] { return gReplayMan.mFile.GetET() > replayedFrom + 0.5; })
        .Click("LEAVE")
        .WaitForPage("REPLAY_STUDIO_SIMMAIN", 1200)
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60)
        .Click("EXIT");

    std::string lapFolder;
    float savedLap = 0.0f;
    ASSERT_TRUE(RunGame([&] {
        lapFolder = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
        // The saved lap read back from its file as the lists read it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.Path()))
        {
            HotLapRecord record;
            if (entry.path().extension() == ".ta" && TimeTrial::ReadFileInfo(entry.path().string().c_str(), record))
                savedLap = record.GetSectorTime(0);
        }
    })) << "Config.ini";

    EXPECT_EQ(mScript.Failure(), "");
    ASSERT_TRUE(mScript.Finished());
    // The first lap's ghost drove the second, placed from its recording.
    EXPECT_EQ(ghostControl, CONTROL_TIMETRIAL);
    EXPECT_GT(ghostDriven, 300.0f);
    // SAVE LAP stands clear of the statistics' rows.
    EXPECT_LE(statsBottom, saveTop);
    // The lap under the profile's name, its file named after the profile and the lap's time.
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_EQ(laps[0].rfind("Mia\t", 0), 0u) << laps[0];
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.Path()))
    {
        if (entry.path().extension() == ".ta")
            files.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(files.size(), 1u) << lapFolder;
    EXPECT_EQ(files[0].rfind("Mia - ", 0), 0u) << files[0];
    // The file holds the lap its name gives.
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t thousandths = 0;
    ASSERT_EQ(std::sscanf(files[0].c_str(), "Mia - %d_%d_%d", &minutes, &seconds, &thousandths), 3) << files[0];
    EXPECT_NEAR(savedLap, minutes * 60.0f + seconds + thousandths / 1000.0f, 0.0015f);
    EXPECT_GT(savedLap, 30.0f);
    // The session's replay, named after the circuit and the time it was recorded.
    EXPECT_EQ(replayRow.rfind("Eastmoor Park_", 0), 0u) << replayRow;
    // The studio was left for the browser, then the main menu.
    const std::vector<std::string>& pages = mScript.PagesShown();
    EXPECT_NE(std::find(pages.begin(), pages.end(), "REPLAY STUDIO PAGE"), pages.end());
}

} // namespace
} // namespace qorv
