// The whole program's life cycle in the test's process, on the null device and a copy of the sample
// content, played by a script through the input layer: DRIVER DUEL chosen from the main menu, the
// sample circuit started, the record to beat read on the duel's monitor, a lap of the circuit
// driven by the player's car (its computer driver's decisions handed to the controls, every frame
// of it 1/40 s of the simulation whatever its real length) against the challenge's ghost, which
// beats the record; the won duel's page, back to the monitor and out to the main menu, whose exit
// ends the run. The winning lap and the duel's best are read back from the player's files. It costs
// some 110 s of simulated driving (the way out of the pits and one lap).
#include "app/support/SampleRace.h"
#include "app/support/ScriptedGameRun.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/CareerStats.h"
#include "app/player/DuelStat.h"
#include "app/player/PlayerFile.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/DriverDuelPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

class DriverDuelJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Mia/Mia.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                           "Difficulty=\"0\"\n");
    }
};

TEST_F(DriverDuelJourneyTest, ALapBeatsTheChallengesGhostAndTheWinIsKept)
{
    std::string holder;
    float ghostDriven = 0.0f;
    int32_t ghostControl = -1;
    Vector3 ghostAt;
    float bestLap = 0.0f;
    std::string message;
    mScript.SkipIntro()
        .Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("DRIVER DUEL")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .WaitFor("the driver duel", 2, [] { return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVERDUEL; })
        .Click("EASTMOOR")
        .Click("START")
        .WaitForPage("MONITOR_DRIVERDUEL", 3000)
        .WaitFor("the record to beat", 60,
                 [&holder] {
                     const auto* info = dynamic_cast<const Options_DriverDuelInfo*>(
                         gOptionsObjectPtr->FindGizmo("MONITOR_DRIVERDUEL RECORD"));
                     holder = info != nullptr ? info->GetValue(3) : "";
                     return !holder.empty();
                 })
        .Click("MONITOR_DRIVERDUEL DRIVE")
        .WaitFor("the car", 600, [] { return !gGameState.mMenuMode; })
        .Step("the duel's lap", 12000,
              [&](int32_t) {
                  test::PilotPlayerCar();
                  DriveInFixedFrames();
                  // The challenge drives its lap beside the player's from the line on.
                  const Slot& ghost = *gDynMan.PAbsoluteSlot(1);
                  if ((ghost.mSlotFlags & SLOTFLAG_ACTIVE) != 0)
                  {
                      // The way it drove, frame by frame (a jump back to the line at a new lap
                      // counts for nothing).
                      const float step = ghostControl < 0 ? 0.0f : (ghost.mVehicle.mPosition - ghostAt).Length();
                      ghostDriven += step < 50.0f ? step : 0.0f;
                      ghostAt = ghost.mVehicle.mPosition;
                      ghostControl = ghost.mVehicle.GetControl();
                  }
                  return gGameState.mMenuMode;
              })
        .Step("real time again", 2, [](int32_t) { return RealTimeAgain(), true; })
        .WaitForPage("DRIVERDUEL_WIN", 600)
        .Step("the message", 2,
              [&message, &bestLap](int32_t) {
                  const auto* win = dynamic_cast<const Options_DriverDuelWinMessage*>(
                      gOptionsObjectPtr->FindGizmo("DRIVERDUEL_WIN MESSAGE"));
                  message = win != nullptr ? win->mMessage.c_str() : "";
                  bestLap = gDynMan.PPlayerOrNull()->mScore.mBest[0];
                  return true;
              })
        .Click("DRIVERDUEL_WIN CONTINUE")
        .WaitForPage("MONITOR_DRIVERDUEL", 60)
        .Click("MONITOR_DRIVERDUEL LEAVE")
        .WaitForPage("MAIN MENU", 1200)
        .Click("EXIT");

    float savedLap = 0.0f;
    std::string recordFile;
    ASSERT_TRUE(RunGame([&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.Path()))
        {
            HotLapRecord record;
            if (entry.path().filename() == "DriverDuelRecord.ta" &&
                TimeTrial::ReadFileInfo(entry.path().string().c_str(), record))
            {
                recordFile = entry.path().string();
                savedLap = record.GetSectorTime(0);
            }
        }
    })) << "Config.ini";

    EXPECT_EQ(mScript.Failure(), "");
    ASSERT_TRUE(mScript.Finished());
    // The sample record's holder, whose ghost drove the lap.
    EXPECT_EQ(holder, "Lena Brandt");
    EXPECT_EQ(ghostControl, CONTROL_TIMETRIAL);
    EXPECT_GT(ghostDriven, 1500.0f);
    EXPECT_NE(message.find("Lena Brandt"), std::string::npos) << message;
    // The winning lap beat the record's 110 s and is kept in the time-attack folder.
    EXPECT_GT(bestLap, 30.0f);
    EXPECT_LT(bestLap, 110.0f);
    ASSERT_FALSE(recordFile.empty());
    EXPECT_NEAR(savedLap, bestLap, 0.01f);
    // The duel's best in the career statistics.
    CareerStats stats;
    stats.Load((mDir / "UserData/Mia/Career.blt").c_str());
    const DuelStat* duel = stats.FindDuelStat("2006_Eastmoor");
    ASSERT_NE(duel, nullptr);
    EXPECT_NEAR(duel->BestLapTime, bestLap, 0.01f);
}

} // namespace
} // namespace qorv
