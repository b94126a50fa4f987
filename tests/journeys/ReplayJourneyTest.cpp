// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a script through the input layer: a race begun from the main menu
// (the quick race, and a race weekend with its optional sessions off), each of its two races
// driven to the flag by the player's car (its computer driver's decisions handed to the
// controls, every frame of it 1/40 s of the simulation whatever its real length) among computer
// cars, every car's pose kept each half second of the session's clock from its first frame;
// each race left from its post-race page, which saves its replay; then every race's replay
// opened from REPLAYS in the replay studio, and every car shown where the race had it at every
// kept time, from the grid to the flag, the studio's controls hidden to its transport and back
// (by its button and by Escape) on the way.
#include "app/support/ReplayedRace.h"
#include "app/support/SampleRace.h"
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/ReplayFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The run's poses are kept this often, s of the session's clock.
constexpr double kPoseInterval = 0.5;
// How far a played car may stand from the run's at fidelity 4, m and rad: the recorder
// benchmark's bounds (tests/app/replay/ReplayRaceTest.cpp).
constexpr float kPositionBound = 0.1f;
constexpr float kAngleBound = 0.03f;
constexpr int32_t kOpponents = 2;
// A race's poses are far fewer than this (five minutes of its clock).
constexpr int32_t kMostPoses = 600;

// One race as the journey drove it.
struct RacedSession
{
    std::vector<test::FieldPose> poses;
    // The clock when the player's car took the flag; -1 before.
    double flag = -1.0;
    // The replay's row in the replay browser ("" until its file is there).
    std::string replay;
    // What the studio showed of it.
    test::PoseErrors errors;
    int32_t shownCars = -1;
    float windowStart = -1.0f;
    float windowEnd = -1.0f;
    std::string lengthShown;
    bool playedMinimised = false;
};

// The replay files of the folder, by the names the browser lists them under; hot laps left out.
std::set<std::string> ReplayRows(const std::filesystem::path& folder)
{
    std::set<std::string> rows;
    std::error_code failed;
    for (std::filesystem::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed))
    {
        const std::filesystem::path& path = it->path();
        const std::string name = path.stem().string();
        if (path.extension() == ".Vcr" && name.find(" HOT LAP") == std::string::npos)
            rows.insert(name);
    }
    return rows;
}

class ReplayJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        // The profile: the sample circuit, two opponents, races of one lap, replays recorded
        // at the full fidelity.
        mDir.Write("UserData/Mia/Mia.PLR", "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                                           "Difficulty=\"0\"\n"
                                           "QUICK Opponents=\"2\"\n"
                                           "QUICK Race Laps=\"1\"\n"
                                           "FRACE Opponents=\"2\"\n"
                                           "FRACE Race Laps=\"1\"\n"
                                           "Race Distance in Laps=\"1\"\n"
                                           "Record Replays=\"1\"\n"
                                           "Replay Fidelity=\"4\"\n");
        mScript.SkipIntro().Click("RACE").WaitForPage("GAME MODE", 60);
    }
    // From the game modes' page: the mode's button, the car and the circuit, START, to the
    // first race's monitor.
    void BeginFromTheMenus(const char* mode)
    {
        mScript.Click(mode)
            .WaitForPage("SELECTCIRCUITPAGE", 60)
            .Click("CHOOSE CAR")
            .WaitForPage("SELECTCARPAGE", 60)
            .Click("MAKE BRENNA")
            .ClickButtonIn("MODELS", "Brenna T3 Classic")
            .Click("CAR DONE")
            .WaitForPage("SELECTCIRCUITPAGE", 60)
            .Click("EASTMOOR");
    }

    // From the race's monitor: DRIVE, the race driven until the player's car has the flag,
    // every car's pose kept; Escape and the escape menu's way out to the post-race page.
    void DriveToTheFlag(RacedSession& race, int32_t session)
    {
        using test::MenuScript;
        auto nextPose = std::make_shared<double>(0.0);
        mScript.WaitFor("the race's session", 3000, [session] { return gGameState.mSession == session; })
            .Step("frames of the pilot's step", 1, [](int32_t) { return DriveInFixedFrames(), true; })
            .Click("MONITOR_SINGLE DRIVE")
            .WaitFor("the car", 600, [] { return gMenuFlowState == MENU_RESUME && !gGameState.mMenuMode; })
            .Step("race to the flag", 12000,
                  [&race, nextPose](int32_t) {
                      // The cars stand as the last frame's step left them, a step behind the
                      // clock this frame's step has already moved on.
                      const double stood = gSimClock.mTime - gSimClock.mFrameStep;
                      if (stood >= *nextPose)
                      {
                          race.poses.push_back(test::FieldPoseNow(stood, gDynMan.NumVehicles(), false));
                          *nextPose = stood + kPoseInterval;
                      }
                      test::PilotPlayerCar();
                      const Slot* player = gDynMan.PPlayerOrNull();
                      if (player == nullptr || player->mScore.mFinishStatus == FINISH_RUNNING)
                          return false;
                      race.flag = gSimClock.mTime;
                      return true;
                  })
            .Step("real time again", 2, [](int32_t) { return RealTimeAgain(), true; })
            .Tap(MenuScript::kEscape)
            .WaitForPage("ESC MENU", 60)
            .Click("ESC QUIT")
            .WaitForPage("POST RACE MONITOR", 1200);
    }

    // The replay that appeared in the replay folder since the last look, as the race's.
    void NoteNewReplay(RacedSession& race, std::set<std::string>& known)
    {
        mScript.WaitFor("the race's replay saved", 600, [this, &race, &known] {
            for (const std::string& row : ReplayRows(mDir / "REPLAYDATA"))
            {
                if (known.insert(row).second)
                    race.replay = row;
            }
            return !race.replay.empty();
        });
    }

    // From the main menu: REPLAYS, each race's replay selected and played in the studio, every
    // kept pose reached by a jump and compared with what the studio shows, LEAVE back to the
    // browser; then BACK to the main menu.
    void PlayEveryReplay(std::vector<RacedSession*> races)
    {
        mScript.Click("REPLAYS").WaitForPage("REPLAY_STUDIO_SIMMAIN", 60);
        for (RacedSession* race : races)
        {
            // The row selected as a press on it selects it: the rows take their height when the
            // list is drawn, which the null device does not do.
            mScript
                .WaitFor("the replay listed", 300,
                         [race] {
                             Options_ReplayFileList* list = FindReplayFileList();
                             return list != nullptr && list->SelectItemByText(race->replay.c_str(), false) == 0;
                         })
                .Click("PLAY REPLAY")
                .WaitForPage("REPLAY STUDIO PAGE", 3000)
                .Step("note the replay", 2,
                      [race](int32_t) {
                          const ReplayFile& file = gReplayMan.mFile;
                          race->shownCars = gDynMan.NumVehicles();
                          race->windowStart = file.GetWindowStart();
                          race->windowEnd = file.GetWindowEnd();
                          race->lengthShown = test::MenuScript::CaptionOf("LENGTH");
                          return true;
                      });
            // The controls hidden to the transport along the bottom, the replay played from there,
            // and the controls back.
            mScript.Click("MINIMIZE")
                .WaitForPage("REPLAY STUDIO MINI PAGE", 60)
                .Click("MINI PLAY")
                .WaitFor("the replay playing", 600,
                         [race] {
                             race->playedMinimised = gReplayMan.mFile.GetPlaybackState() == PLAYBACK_PLAY;
                             return race->playedMinimised;
                         })
                .Click("MINI STOP")
                .Click("MINI CONTROLS")
                .WaitForPage("REPLAY STUDIO PAGE", 60)
                .Click("MINIMIZE")
                .WaitForPage("REPLAY STUDIO MINI PAGE", 60)
                .Tap(test::MenuScript::kEscape)
                .WaitForPage("REPLAY STUDIO PAGE", 60);
            // A jump, a frame that applies it and moves the cars, then the comparison.
            auto pose = std::make_shared<size_t>(0);
            mScript
                .Step("every car where the race had it", kMostPoses * 3,
                      [race, pose](int32_t frame) {
                          if (*pose >= race->poses.size())
                              return true;
                          const test::FieldPose& kept = race->poses[*pose];
                          ReplayFile& file = gReplayMan.mFile;
                          const auto time = static_cast<float>(kept.time);
                          const bool played = time >= file.GetWindowStart() && time <= file.GetWindowEnd();
                          if (!played)
                          {
                              ++*pose;
                              return false;
                          }
                          if (frame % 3 == 0)
                              file.JumpTo(time);
                          else if (frame % 3 == 2)
                          {
                              test::CompareWithShown(kept, race->errors);
                              ++*pose;
                          }
                          return false;
                      })
                .Click("LEAVE")
                .WaitForPage("REPLAY_STUDIO_SIMMAIN", 1200);
        }
        mScript.Click("BACK").WaitForPage("MAIN MENU", 60).Click("EXIT");
    }

    // Each race's replay: from the session's first frame to the flag, every car where the race
    // had it.
    void ExpectEveryRaceReplayed(const std::vector<const RacedSession*>& races)
    {
        EXPECT_EQ(mScript.Failure(), "");
        ASSERT_TRUE(mScript.Finished());
        std::set<std::string> names;
        for (size_t i = 0; i < races.size(); ++i)
        {
            const RacedSession& race = *races[i];
            SCOPED_TRACE("race " + std::to_string(i + 1) + ", replay \"" + race.replay + "\"");
            ASSERT_FALSE(race.poses.empty());
            EXPECT_GT(race.flag, 60.0) << "a lap driven";
            EXPECT_TRUE(names.insert(race.replay).second) << "a replay of its own";
            EXPECT_EQ(race.shownCars, kOpponents + 1);
            EXPECT_TRUE(race.playedMinimised);
            // The whole session: from its first frame, the cars on their grid, past the flag.
            EXPECT_LE(race.windowStart, race.poses.front().time + kPoseInterval);
            EXPECT_GE(race.windowEnd, race.flag - kPoseInterval);
            EXPECT_GE(std::atof(race.lengthShown.c_str()), race.flag - race.poses.front().time - 1.0)
                << race.lengthShown;
            const test::PoseErrors& e = race.errors;
            EXPECT_GE(e.compared, static_cast<int32_t>((race.poses.size() - 2) * (kOpponents + 1)));
            EXPECT_LT(e.position, kPositionBound) << "car " << e.positionCar << " at " << e.positionTime;
            EXPECT_LT(e.angle, kAngleBound) << "car " << e.angleCar << " at " << e.angleTime;
        }
    }

    // From race 1's monitor: both races driven to the flag, each left for the next page, back to
    // the main menu; their replays played from REPLAYS; the run and what it showed.
    void RaceBothAndPlayTheirReplays()
    {
        DriveToTheFlag(mRace1, GSESS_RACE1);
        mScript.ContinueTo("MONITOR_SINGLE", 1200);
        DriveToTheFlag(mRace2, GSESS_RACE2);
        NoteNewReplay(mRace1, mKnownReplays);
        mScript.ContinueTo("MAIN MENU", 1200);
        NoteNewReplay(mRace2, mKnownReplays);
        PlayEveryReplay({&mRace1, &mRace2});
        ASSERT_TRUE(RunGame());
        ExpectEveryRaceReplayed({&mRace1, &mRace2});
    }

    RacedSession mRace1;
    RacedSession mRace2;
    std::set<std::string> mKnownReplays;
};

TEST_F(ReplayJourneyTest, BothRacesOfAQuickRaceArePlayedBackFromTheirGridToTheFlag)
{
    BeginFromTheMenus("QUICKRACE");
    mScript.WaitFor("the quick race", 2, [] { return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_QUICKRACE; })
        .Click("START")
        .WaitForPage("MONITOR_SINGLE", 3000);
    RaceBothAndPlayTheirReplays();
}

TEST_F(ReplayJourneyTest, BothRacesOfARaceWeekendArePlayedBackFromTheirGridToTheFlag)
{
    BeginFromTheMenus("RACE WEEKEND");
    // The optional sessions off: each switch's arrow flips it.
    mScript.WaitFor("the race weekend", 2, [] { return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_RACE; })
        .Click("WEEKEND SESSIONS")
        .WaitForPage("WEEKEND SESSIONS PAGE", 60)
        .ClickRightEnd("RUN PRACTICE 1")
        .ClickRightEnd("RUN PRACTICE 2")
        .ClickRightEnd("RUN QUALIFY")
        .ClickRightEnd("RUN WARMUP")
        .Click("WEEKEND SESSIONS BACK")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("START")
        .WaitForPage("MONITOR_SINGLE", 3000);
    RaceBothAndPlayTheirReplays();
}

} // namespace
} // namespace qorv
