// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer: TIME ATTACK chosen from the main
// menu, the sample circuit started with the profile's own controls and aids, and a lap of the
// circuit driven with the arrow keys alone, as a player at the keyboard drives it: each key held
// and let go at a player's pace for the course the car's computer driver would take, the wheel
// steered by how far the keys have turned it (KeyboardPilot); every frame of the drive 1/40 s of
// the simulation whatever its real length. The lap stays on the track and is timed, the next lap
// is begun at the keyboard with the first one's ghost driving beside it, the lap is saved on the
// saved-laps page and read back from its file, and the event is left to the main menu, whose
// exit ends the run. It costs some 120 s of simulated driving (the rolling start, one lap and
// the start of the next).
#include "app/support/KeyboardPilot.h"
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/StartMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qorv
{
namespace
{

class KeyboardLapJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        // A new player's profile: the circuit chosen, every control and aid as the game gives them.
        mDir.Write("UserData/Mia/Mia.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n");
    }
    // The player's saved laps, each read back as the saved-laps list reads it; the last one's
    // time into lap.
    int32_t SavedLaps(float* lap = nullptr) const
    {
        int32_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.Path()))
        {
            HotLapRecord record;
            if (entry.path().extension() == ".ta" && TimeTrial::ReadFileInfo(entry.path().string().c_str(), record))
            {
                ++count;
                if (lap != nullptr)
                    *lap = record.GetSectorTime(0);
            }
        }
        return count;
    }
};

TEST_F(KeyboardLapJourneyTest, ALapDrivenWithTheArrowKeysIsTimedSavedAndItsGhostDrivesTheNext)
{
    using test::MenuScript;
    test::KeyboardPilot pilot(mDevices);
    float widestExcess = 0.0f;
    float lap = 0.0f;
    int32_t lapsDriven = 0;
    int32_t leftPresses = 0;
    int32_t rightPresses = 0;
    int32_t upPresses = 0;
    Vector3 ghostFrom;
    float ghostDriven = 0.0f;
    int32_t ghostControl = -1;
    float ghostApartAtStart = -1.0f;
    mScript.SkipIntro()
        .Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("TIME ATTACK")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .WaitFor("the time trial", 2, [] { return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_TIMETRIAL; })
        .Click("EASTMOOR")
        .Click("START")
        .WaitForPage("MONITOR_TIMETRIAL", 3000)
        .Click("MONITOR_TIMETRIAL DRIVE")
        .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
        .Step("a lap at the keyboard", 12000,
              [&](int32_t) {
                  pilot.Frame();
                  DriveInFixedFrames();
                  const Slot& player = *gDynMan.PPlayer();
                  // How far the car went past the track's edges, once the player has it.
                  if (player.mVehicle.GetControl() == CONTROL_PLAYER)
                      widestExcess = std::max(widestExcess, player.mVehicle.GetEdgeExcess());
                  lapsDriven = player.mScore.mLaps;
                  lap = player.mScore.mBest[0];
                  // The lap is the time trial's: timed, and the ghost of the next.
                  return gReplayAux.HasAttemptFile() && gReplayAux.mMode == 2;
              })
        .Step("the counts of the first lap's presses", 1,
              [&](int32_t) {
                  leftPresses = pilot.Presses(MenuScript::kLeft);
                  rightPresses = pilot.Presses(MenuScript::kRight);
                  upPresses = pilot.Presses(MenuScript::kUp);
                  return true;
              })
        // The next lap, still at the keyboard, with the first one's ghost: a car of its own
        // that starts with the lap beside the player and drives the recorded line.
        .Step("the ghost's lap", 2400,
              [&](int32_t frame) {
                  pilot.Frame();
                  DriveInFixedFrames();
                  const Slot& player = *gDynMan.PPlayer();
                  if (player.mVehicle.GetControl() == CONTROL_PLAYER)
                      widestExcess = std::max(widestExcess, player.mVehicle.GetEdgeExcess());
                  const Slot& ghost = *gDynMan.PAbsoluteSlot(1);
                  if (frame == 0)
                  {
                      ghostFrom = ghost.mVehicle.mPosition;
                      ghostApartAtStart = (ghost.mVehicle.mPosition - player.mVehicle.mPosition).Length();
                  }
                  ghostControl = ghost.mVehicle.GetControl();
                  ghostDriven = (ghost.mVehicle.mPosition - ghostFrom).Length();
                  return (ghost.mSlotFlags & SLOTFLAG_ACTIVE) != 0 && ghostDriven > 300.0f;
              })
        .Step("the hands off the keys", 2,
              [&pilot](int32_t) {
                  pilot.LetGo();
                  RealTimeAgain();
                  return true;
              })
        .Tap(MenuScript::kEscape)
        .WaitForPage("TTESC MENU", 60)
        .Click("TTESC QUIT")
        .WaitForPage("MONITOR_TIMETRIAL", 600)
        .Click("MONITOR_TIMETRIAL LAPS")
        .WaitForPage("TIMETRIAL FILES", 60)
        .Click("SAVE LAP")
        .WaitFor("the lap saved", 600, [this] { return SavedLaps() == 1; })
        .Click("BACK")
        .WaitForPage("MONITOR_TIMETRIAL", 60)
        .Click("MONITOR_TIMETRIAL LEAVE")
        .WaitForPage("MAIN MENU", 1200)
        .Click("EXIT");

    int32_t savedFiles = 0;
    float savedLap = 0.0f;
    ASSERT_TRUE(RunGame([&] { savedFiles = SavedLaps(&savedLap); })) << "Config.ini";
    EXPECT_EQ(mScript.Failure(), "");
    ASSERT_TRUE(mScript.Finished());
    // Driven by the keys: the wheel turned both ways and the pedals pressed, press after press.
    EXPECT_GT(leftPresses, 10);
    EXPECT_GT(rightPresses, 10);
    EXPECT_GT(upPresses, 2);
    // On the track all the way round, the lap timed at a driver's pace.
    EXPECT_LT(widestExcess, 1.0f);
    EXPECT_GE(lapsDriven, 1);
    EXPECT_GT(lap, 60.0f);
    EXPECT_LT(lap, 130.0f);
    // The first lap's ghost drove the second from beside the player at the line.
    EXPECT_EQ(ghostControl, CONTROL_TIMETRIAL);
    EXPECT_GT(ghostDriven, 300.0f);
    EXPECT_GE(ghostApartAtStart, 0.0f);
    EXPECT_LT(ghostApartAtStart, 30.0f);
    // The keyboard's lap is the one saved.
    ASSERT_EQ(savedFiles, 1);
    EXPECT_NEAR(savedLap, lap, 0.002f);
}

} // namespace
} // namespace qorv
