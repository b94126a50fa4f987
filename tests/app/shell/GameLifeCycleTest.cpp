#include "app/support/LifeCycleTrace.h"
#include "app/support/MainMenuInCode.h"
#include "app/support/SampleContent.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/ResourceFactories.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/ui/StartMenus.h"
#include "app/vehicle/TireManager.h"
#include "engine/util/BlowFishFile.h"
#include "platform/InterruptSignal.h"
#include "platform/ProcessPriority.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

using Steps = std::vector<std::string>;

// The sample track's ground, as the game ships it.
constexpr const char* kGround = "UserData/Log/HAT/2006_Eastmoor.hat";

// Runs the game object on a season folder of its own, with the trace log read back after
// each step, and leaves it outside a running session whatever the test did.
class GameLifeCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::TraceCapture::Start())
            GTEST_SKIP() << "the trace log was opened elsewhere by an earlier test of this process";
        // A served session starts the LAN responder, which asks for the program's socket manager.
        RegisterResourceFactories();
        // The start-up needs a scene and the built-in vehicles, which are named from the
        // working folder: the sample circuit and team are copied in and the test runs there.
        for (const char* folder : {"Locations", "Teams", "shared"})
            CopySample(mDir, folder);
        test::CopySampleDifficultyDatabase(mDir / "GameData");
        mOldWorkingFolder = std::filesystem::current_path();
        std::filesystem::current_path(mDir.Path());
        mOldSeasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
        mOldSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        mOldConfigFile = gConfig.GetFileName();
        gConfig.SetFolder(CONFIG_SEASONDIR, (mDir / "GameData").c_str());
        // The player's profile is made, saved and read there as well; steps that run
        // without Game::Enter find it loaded.
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir / "UserData").c_str());
        BlowFishFile::CreateCipher();
        ASSERT_EQ(gPlrFile.LoadFirstProfile(), 0);
        gConfig.SetFileName((mDir / "Config.ini").c_str());
        gPlrFile.GAMEOPT_gdb.Set("SIM_OFFICIAL.gdb");
        // Steps that run without Game::Enter have no scene list: the profile names the track.
        gPlrFile.SCENE_ai_database_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.AIW");
        // Without Game::Enter no track scene loads: the track's ground is its shipped cache.
        gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
        mOldLogFolder = gConfig.GetFolder(CONFIG_LOGDIR);
        gConfig.SetFolder(CONFIG_LOGDIR, (mDir / "UserData/Log/").c_str());
        std::filesystem::create_directories(mDir / "UserData/Log/HAT");
        std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/" + kGround, mDir / kGround);
        gGameDatabase.Clear();
        // ... and no vehicle list or game database: the session's field comes from the
        // sample team through the sample season's filter.
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        // ... with the tyre brands the start-up reads, which the cars are set up with.
        gTireMan.LoadBrands();
        gGameDatabase.AddNode("Game Filter", "TOURING", nullptr, nullptr);
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        // The menus answer "start a session" on their first frame.
        gMenuFlowState = MENU_START_SESSION;
        test::TraceCapture::Take();
    }

    void TearDown() override
    {
        if (gGameState.GetState() == GSTATE_DYN)
            gGame.Post();
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gMenuFlowState = MENU_STAY;
        gGameDatabase.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gTireMan.Clear();
        gConfig.SetFolder(CONFIG_SEASONDIR, mOldSeasonFolder.c_str());
        gConfig.SetFolder(CONFIG_SAVEDIR, mOldSaveFolder.c_str());
        gConfig.SetFolder(CONFIG_LOGDIR, mOldLogFolder.c_str());
        gConfig.SetFileName(mOldConfigFile.c_str());
        BlowFishFile::DestroyCipher();
        std::filesystem::current_path(mOldWorkingFolder);
    }

    // Copies a folder of the sample content's game data into dir's game data.
    static void CopySample(const test::TempDir& dir, const std::string& folder)
    {
        std::filesystem::create_directories(dir / "GameData");
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/" + folder,
                              dir / ("GameData/" + folder), std::filesystem::copy_options::recursive);
    }

    void WriteDatabase(const std::string& name, const std::string& gameName)
    {
        mDir.Write("GameData/" + name, "Game Name = " + gameName + "\n");
    }

    // Loads a session and runs its first frame.
    void StartSession()
    {
        ASSERT_EQ(gGame.Setup(), 0);
        ASSERT_EQ(gGame.StartInit(false), 0);
        ASSERT_EQ(gGame.Update(), 0);
        ASSERT_EQ(gGameState.GetState(), GSTATE_DYN);
        test::TraceCapture::Take();
    }

    static Steps Written() { return test::EnteredSteps(test::TraceCapture::Take()); }

    test::TempDir mDir;
    // The season folder holds no menu files.
    const test::MainMenuInCode mMainMenu;
    std::filesystem::path mOldWorkingFolder;
    std::string mOldSeasonFolder;
    std::string mOldSaveFolder;
    std::string mOldLogFolder;
    std::string mOldConfigFile;
};

TEST_F(GameLifeCycleTest, EachStepCallsTheManagersInItsOrder)
{
    WriteDatabase("SIM_OFFICIAL.gdb", "Official");

    EXPECT_EQ(gGame.Enter(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_ENTER);
    EXPECT_EQ(Written(), test::kEnterSteps);

    EXPECT_EQ(gGame.Setup(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_SETUP);
    EXPECT_EQ(Written(), test::kSetupSteps);

    // The menus have chosen the sample circuit, whose track scene the session loads; its main
    // view takes the onboard cameras of the save folder.
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
    gPlrFile.SCENE_desc.Set("2006_Eastmoor");
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/UserData/defviews.cam",
                               mDir / "UserData/defviews.cam");
    EXPECT_EQ(gGame.StartInit(false), 0);
    EXPECT_NE(gVidMan.GetTrackScene(), nullptr);
    EXPECT_EQ(gGameState.GetState(), GSTATE_RESTART);
    EXPECT_EQ(Written(), test::kInitSteps);

    gGame.Post();
    EXPECT_EQ(gGameState.GetState(), GSTATE_POST);
    EXPECT_EQ(Written(), test::kPostSteps);

    gGame.Exit();
    EXPECT_EQ(gGameState.GetState(), GSTATE_EXIT);
    EXPECT_EQ(Written(), test::kExitSteps);
}

TEST_F(GameLifeCycleTest, TheFirstFrameRestartsTheSessionAndRunsIt)
{
    ASSERT_EQ(gGame.Setup(), 0);
    ASSERT_EQ(gGame.StartInit(false), 0);
    test::TraceCapture::Take();

    EXPECT_EQ(gGame.Update(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_DYN);
    EXPECT_EQ(Written(), test::kRestartSteps);

    // Later frames run without restarting.
    EXPECT_EQ(gGame.Update(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_DYN);
    EXPECT_EQ(Written(), Steps());
}

TEST_F(GameLifeCycleTest, ARestartRequestEndsTheFrameAndTheNextFrameRestarts)
{
    StartSession();
    gOptions.RequestSessionEnd();

    EXPECT_EQ(gGame.Update(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_RESTART);
    EXPECT_EQ(Written(), Steps());

    EXPECT_EQ(gGame.Update(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_DYN);
    EXPECT_EQ(Written(), test::kRestartSteps);
}

TEST_F(GameLifeCycleTest, ALeaveRequestLeavesTheSessionWithoutRunningIt)
{
    StartSession();
    gOptions.RequestLeave();

    EXPECT_EQ(gGame.Update(), 1);
    // The state stays until the entry routine's Post.
    EXPECT_EQ(gGameState.GetState(), GSTATE_DYN);
    gGame.Post();
    EXPECT_EQ(Written(), test::kPostSteps);
}

// The auto-launched race has no player: the computer car in the player's slot stands in for
// him. Its race over (across the line after the flag, or retired), the session is left for
// the main menu with the player's settings back, and the next idle spell launches again.
// With no player to follow, the launched race ran on after the finish until the program was
// ended.
TEST_F(GameLifeCycleTest, ALaunchedRaceEndsWithTheRaceOfTheCarInThePlayersSlotAndLaunchesAgain)
{
    const int32_t settingsType = gPlrFile.GAMEOPT_settings_type.Get();
    // The menus stay on the main menu and the auto-launch starts at once.
    gMenuFlowState = MENU_STAY;
    gAutoLaunchControl.SetMode(ALM_QUICKRACE);
    gAutoLaunchControl.SetLaunchTime(0);
    for (const bool retires : {false, true})
    {
        SCOPED_TRACE(retires ? "retired" : "finished");
        ASSERT_EQ(gGame.Setup(), 0);
        ASSERT_TRUE(gAutoLaunchControl.IsLaunchActive());
        ASSERT_EQ(gGame.StartInit(false), 0);
        ASSERT_EQ(gGame.Update(), 0);
        ASSERT_EQ(gGameState.GetState(), GSTATE_DYN);
        ASSERT_TRUE(gGameState.IsRaceSession());
        ASSERT_EQ(gDynMan.PPlayerOrNull(), nullptr);
        Score& standIn = gDynMan.PPlayer()->mScore;
        ASSERT_EQ(gDynMan.PPlayer()->mVehicle.GetControl(), CONTROL_AI);
        // The race goes on while that car runs, whoever else has finished.
        gDynMan.PSlot(1)->mScore.mFinishStatus = FINISH_FINISHED;
        EXPECT_EQ(gGame.Update(), 0);
        test::TraceCapture::Take();

        if (retires)
        {
            standIn.PostDnfEvent(true);
        }
        else
        {
            // The chequered flag is out; the car completes its lap across the line.
            gGame.SetPhase(GPHASE_CHECKERED);
            standIn.mTimingState = 2;
            standIn.ProcessCrossing(60.0f, static_cast<float>(gSimClock.mTime), XID_FINISH, standIn.mLaps);
            EXPECT_EQ(standIn.mFinishStatus, FINISH_FINISHED);
        }
        // The frame that sees the car's race over leaves the session (a retirement is applied
        // in the frame after it was posted).
        int32_t frames = 0;
        while (gGame.Update() == 0 && ++frames < 3)
        {
        }
        ASSERT_LT(frames, 3);
        EXPECT_EQ(gOptions.GetRequestedPage(), "MAIN MENU");
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), settingsType);
        EXPECT_EQ(gPlrFile.mNoPlayer, 0);
        EXPECT_FALSE(gGameState.IsMenuMode());
        gGame.Post();
        // Leaving the driving view set the track-side figures back before the session's end.
        EXPECT_EQ(Written(), test::Joined({{"AnimationLoader::Restart"}, test::kPostSteps}));
        const std::string results = test::TempDir::Read(mDir / "UserData/Log/Results/raceresults.txt");
        EXPECT_NE(results.find("[Slot000]"), std::string::npos);
        EXPECT_NE(results.find("[END]"), std::string::npos);
    }
    // A third launch waits for the menus, as the launches before it did.
    ASSERT_EQ(gGame.Setup(), 0);
    EXPECT_TRUE(gAutoLaunchControl.IsLaunchActive());
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_QUICKRACE);
    gAutoLaunchControl.PostLaunchRestore();
    gAutoLaunchControl.SetMode(ALM_OFF);
}

TEST_F(GameLifeCycleTest, ADedicatedServerHasNoFlowCheck)
{
    StartSession();
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    gOptions.RequestLeave();

    // The request waits: the dedicated server never asks the flow object.
    EXPECT_EQ(gGame.Update(), 0);
    EXPECT_EQ(gGame.Update(), 0);
    EXPECT_EQ(gGameState.GetState(), GSTATE_DYN);

    gNetComm.SetMode(NETCOMM_MODE_NONE);
    EXPECT_EQ(gGame.Update(), 1);
}

TEST_F(GameLifeCycleTest, ARestartMayKeepTheWeather)
{
    // The session's one car has its start place and the track its waypoints, as after loading.
    gSlots[0].mScore.SetQualifyingPlace(1);
    gAIDatabase.ParseAIW(nullptr);
    test::TraceCapture::Take();
    gGame.Restart(0, true);
    Steps expected = test::kRestartSteps;
    std::erase(expected, "Weather::Restart");
    EXPECT_EQ(Written(), expected);

    gGame.Restart(0, false);
    EXPECT_EQ(Written(), test::kRestartSteps);
    gAIDatabase.Post();
}

TEST_F(GameLifeCycleTest, ANetworkClientsModeBitsLastUntilPost)
{
    struct Case
    {
        int32_t netMode;
        int32_t gameMode;
    };
    const Case cases[] = {
        {NETCOMM_MODE_NONE, 3},   {NETCOMM_MODE_DEDICATED, 3}, {NETCOMM_MODE_SERVER, 3},
        {NETCOMM_MODE_CLIENT, 2}, {NETCOMM_MODE_JOINING, 2},
    };
    for (const Case& c : cases)
    {
        // The menus host or join; the mode is set once they have run.
        ASSERT_EQ(gGame.Setup(), 0);
        gNetComm.SetMode(c.netMode);
        ASSERT_EQ(gGame.StartInit(false), 0);
        EXPECT_EQ(gGameState.GetMode(), c.gameMode) << c.netMode;
        gGame.Post();
        EXPECT_EQ(gGameState.GetMode(), 3) << c.netMode;
    }
}

// Without a track scene and without a usable height-tree cache the track has no ground and
// every car would fall: the session does not start (the entry routine goes back to the
// menus), the log says why once, and the mode bits are set all the same.
TEST_F(GameLifeCycleTest, WithoutTheTracksGroundTheSessionDoesNotStart)
{
    const std::string damaged = test::TempDir::Read(mDir / kGround).substr(0, 100);
    const struct
    {
        const char* name;
        const char* cache; // null: no cache file
        int32_t netMode;
        int32_t gameMode;
    } cases[] = {
        {"missing", nullptr, NETCOMM_MODE_NONE, 3},
        {"damaged", damaged.c_str(), NETCOMM_MODE_NONE, 3},
        {"missing on a client", nullptr, NETCOMM_MODE_CLIENT, 2},
        {"missing on the dedicated server", nullptr, NETCOMM_MODE_DEDICATED, 3},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(mDir / kGround);
        if (c.cache != nullptr)
            mDir.Write(kGround, c.cache);
        ASSERT_EQ(gGame.Setup(), 0) << c.name;
        gNetComm.SetMode(c.netMode);
        test::TraceCapture::Take();
        EXPECT_EQ(gGame.StartInit(false), -1) << c.name;
        EXPECT_NE(gGameState.GetState(), GSTATE_RESTART) << c.name;
        EXPECT_EQ(gGameState.GetMode(), c.gameMode) << c.name;
        const std::string log = test::TraceCapture::Take();
        size_t said = 0;
        for (size_t at = log.find("The track's surface cannot be loaded"); at != std::string::npos;
             at = log.find("The track's surface cannot be loaded", at + 1))
            ++said;
        EXPECT_EQ(said, 1u) << c.name;
        gGame.Post();
    }
}

// A termination asked for while the track scene loads ends the load after the scene, where a
// scene that cannot be raced on ends it, but as no failure: the program launched into its
// session closes with status 0, and the request is left for the main loop to take.
TEST_F(GameLifeCycleTest, ATerminationDuringTheLoadEndsItAfterTheTrackScene)
{
    gOptions.ParseCommandLine(CommandLine("skipoptions"));
    ASSERT_EQ(gGame.Setup(), 0);
    test::TraceCapture::Take();
    platform::InstallInterruptHandler();
    std::raise(SIGTERM);
    EXPECT_EQ(gGame.StartInit(false), -1);
    const Steps steps = Written();
    const Steps throughTheScene(test::kInitSteps.begin(),
                                std::find(test::kInitSteps.begin(), test::kInitSteps.end(), "VidMan::Init") +
                                    1);
    EXPECT_EQ(steps, throughTheScene);
    EXPECT_NE(gGameState.GetState(), GSTATE_RESTART);
    EXPECT_TRUE(platform::TakeInterruptRequest());
    gGame.Post();
    EXPECT_EQ(gGame.GetExitStatus(), 0);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(GameLifeCycleTest, WithoutHighProcessPriorityThePriorityStays)
{
    WriteDatabase("SIM_OFFICIAL.gdb", "Official");
    gPlrFile.GAMEOPT_high_process_priority.Set(0);
    const int niceness = platform::ProcessNiceness();
    ASSERT_EQ(gGame.Enter(), 0);
    EXPECT_EQ(platform::ProcessNiceness(), niceness);
    gGame.Exit();
}

TEST_F(GameLifeCycleTest, LoadingSwitchesTheShadowsInTheTvCockpitOff)
{
    gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Set(1);
    ASSERT_EQ(gGame.Setup(), 0);
    ASSERT_EQ(gGame.StartInit(false), 0);
    EXPECT_EQ(gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Get(), 0);
    gGame.Post();
}

TEST_F(GameLifeCycleTest, PausingStoresTheFlag)
{
    gGame.SetPaused(true);
    EXPECT_EQ(gGameState.mPaused, 1);
    gGame.SetPaused(false);
    EXPECT_EQ(gGameState.mPaused, 0);
}

// The game database: the player's, else "SIM_OFFICIAL.gdb", else the first "*.gdb" of the
// season folder; "GDB" names the one that loaded.
TEST_F(GameLifeCycleTest, EnterLoadsThePlayersGameDatabaseOrAFallback)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> databases;
        std::string playerChoice;
        std::string loaded; // "Game Name" of the loaded database
        std::string gdbAfter;
        // What the player is told; "" for nothing at all.
        std::string said;
    };
    const std::string cannotRead = "The game database \"Gone.gdb\" that the profile names could not be read";
    const std::string notInFolder = "that the profile names is not a file name of the season folder; "
                                    "\"SIM_OFFICIAL.gdb\" is loaded instead.";
    const Case cases[] = {
        {"the player's", {"Mine.gdb", "SIM_OFFICIAL.gdb"}, "Mine.gdb", "Mine.gdb", "Mine.gdb", ""},
        {"the player's without regard to case", {"MINE.GDB"}, "mine.gdb", "MINE.GDB", "mine.gdb", ""},
        {"the default",
         {"SIM_OFFICIAL.gdb", "Alpha.gdb"},
         "Gone.gdb",
         "SIM_OFFICIAL.gdb",
         "SIM_OFFICIAL.gdb",
         cannotRead},
        {"the first listed",
         {"Beta.gdb", "alpha.gdb"},
         "Gone.gdb",
         "alpha.gdb",
         "alpha.gdb",
         ", nor could \"SIM_OFFICIAL.gdb\"; \"alpha.gdb\", the first game database there, is loaded "
         "instead."},
        // Only a file name of the season folder itself is taken from the profile.
        {"not outside the season folder",
         {"SIM_OFFICIAL.gdb"},
         "..\\Outside.gdb",
         "SIM_OFFICIAL.gdb",
         "SIM_OFFICIAL.gdb",
         notInFolder},
        {"not in a folder below it",
         {"SIM_OFFICIAL.gdb"},
         "Sub\\Deeper.gdb",
         "SIM_OFFICIAL.gdb",
         "SIM_OFFICIAL.gdb",
         notInFolder},
        {"not by a slash either",
         {"SIM_OFFICIAL.gdb"},
         "Sub/Deeper.gdb",
         "SIM_OFFICIAL.gdb",
         "SIM_OFFICIAL.gdb",
         notInFolder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The start-up reads the tyre brands below the season folder's vehicles folder.
        for (const char* folder : {"Locations", "shared", "Teams"})
            CopySample(dir, folder);
        test::CopySampleDifficultyDatabase(dir / "GameData");
        gConfig.SetFolder(CONFIG_SEASONDIR, (dir / "GameData").c_str());
        // A new profile each time, made with the choice below.
        gConfig.SetFolder(CONFIG_SAVEDIR, (dir / "UserData").c_str());
        for (const std::string& database : c.databases)
            dir.Write("GameData/" + database, "Game Name = " + database + "\n");
        dir.Write("GameData/Sub/Deeper.gdb", "Game Name = Deeper.gdb\n");
        dir.Write("Outside.gdb", "Game Name = Outside.gdb\n");
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_gdb.Set(c.playerChoice.c_str());

        testing::internal::CaptureStderr();
        const int32_t entered = gGame.Enter();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(entered, 0);
        ASSERT_NE(gGameDatabase.GetValue("Game Name"), nullptr);
        EXPECT_EQ(std::string(gGameDatabase.GetValue("Game Name")), c.loaded);
        EXPECT_STREQ(gPlrFile.GAMEOPT_gdb.Get().c_str(), c.gdbAfter.c_str());
        if (c.said.empty())
            EXPECT_EQ(said.find("game database"), std::string::npos) << said;
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        gGame.Exit();
    }
}

TEST_F(GameLifeCycleTest, WithoutALoadableGameDatabaseEnterReportsItAndGoesOn)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> databases;
        std::string message;
        std::string gdbAfter;
    };
    const Case cases[] = {
        {"none at all",
         {},
         "Unable to load GDB specified in the plr file, and unable to load the default GDB. The game "
         "database \"Gone.gdb\" that the profile names could not be read",
         "SIM_OFFICIAL.gdb"},
        // An empty file reads nothing, so it does not load.
        {"an empty first one",
         {"Empty.gdb"},
         "Unable to load the first GDB file found. The game database \"Gone.gdb\"",
         "Empty.gdb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The start-up reads the tyre brands below the season folder's vehicles folder.
        for (const char* folder : {"Locations", "shared", "Teams"})
            CopySample(dir, folder);
        test::CopySampleDifficultyDatabase(dir / "GameData");
        gConfig.SetFolder(CONFIG_SEASONDIR, (dir / "GameData").c_str());
        // A new profile each time, made with the choice below.
        gConfig.SetFolder(CONFIG_SAVEDIR, (dir / "UserData").c_str());
        for (const std::string& database : c.databases)
            dir.Write("GameData/" + database, "");
        dir.Write("GameData/Drivers/One.rcd", "Driver One\n{\n  Crash = 1\n}\n");
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_gdb.Set("Gone.gdb");

        // Said in plain words, without an assertion box (the test main fails on any box).
        testing::internal::CaptureStderr();
        EXPECT_EQ(gGame.Enter(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_NE(said.find("the game goes on without a game database."), std::string::npos) << said;
        EXPECT_STREQ(gPlrFile.GAMEOPT_gdb.Get().c_str(), c.gdbAfter.c_str());
        EXPECT_EQ(gGameDatabase.GetValue("Game Name"), nullptr);
        // The driver files still join.
        EXPECT_NE(gGameDatabase.Find("Driver One"), nullptr);
        gGame.Exit();
    }
}

TEST_F(GameLifeCycleTest, DriverAndPitFilesAnywhereUnderTheSeasonFolderJoinTheDatabase)
{
    WriteDatabase("SIM_OFFICIAL.gdb", "Official");
    mDir.Write("GameData/Top.rcd", "Top Driver\n{\n  RaceAbility = 1.0\n}\n");
    mDir.Write("GameData/Talent/Works/Deep.RCD", "Deep Driver\n{\n  RaceAbility = 1.1\n}\n");
    mDir.Write("GameData/Pits/Touring.pit", "PitStopStrategies\n{\n  OneStop = 1\n}\n");
    mDir.Write("GameData/Talent/Notes.txt", "Not A Driver\n");

    ASSERT_EQ(gGame.Enter(), 0);
    EXPECT_STREQ(gGameDatabase.GetValue("Game Name"), "Official");
    const DataNode* top = gGameDatabase.Find("top driver");
    const DataNode* deep = gGameDatabase.Find("Deep Driver");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(deep->FindChild("RaceAbility"), nullptr);
    EXPECT_NE(gGameDatabase.Find("PitStopStrategies"), nullptr);
    EXPECT_EQ(gGameDatabase.Find("Not A Driver"), nullptr);
    gGame.Exit();
}

} // namespace
} // namespace qorv
