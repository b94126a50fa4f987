// The replay manager: the mode each session's options give, the effects and views it answers
// for, the instant replay's hint, and the names replays are saved under.
#include "app/replay/ReplayMan.h"
#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplayFileNames.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/support/ReplayRecording.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class ReplayManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gConfig.SetFolder(CONFIG_REPLAYDIR, (dir / "ReplayData").c_str());
        gReplayMan.SetLocalClock(test::ReplayNamingTime);
        gReplayMan.SetWait([](uint32_t) {});
        gMessageCenter.Clear();
    }
    void TearDown() override
    {
        gReplayMan.mFile.Impl().SaveReplay(false, nullptr);
        gReplayMan.Exit();
        gReplayMan.ClearMode();
        gReplayMan.mActivationShown = 0;
        gReplayMan.mFile.Impl().mPlaybackState = playbackState;
        gReplayMan.mFile.Impl().mRecordedMode = SETTING_TESTDAY;
        gReplayMan.SetLocalClock(&platform::LocalNow);
        gReplayMan.SetWait(&platform::SleepMs);
        gConfig.SetFolder(CONFIG_REPLAYDIR, oldFolder.c_str());
        gMessageCenter.Clear();
    }

    // An auto-launched quick race, launched from an idle main menu as the menus launch it.
    static void Launch()
    {
        gGameState.SetState(GSTATE_SETUP);
        gOptions.GoToPage("MAIN MENU");
        gAutoLaunchControl.SetMode(ALM_QUICKRACE);
        gAutoLaunchControl.SetLaunchTime(1);
        for (int32_t frame = 0; frame < 4 && !gAutoLaunchControl.IsLaunchActive(); ++frame)
            gAutoLaunchControl.Update(0.5f);
    }
    // The launched race runs a frame and ends.
    static void EndLaunch()
    {
        gGameState.SetState(GSTATE_DYN);
        gAutoLaunchControl.Update(0.02f);
        gAutoLaunchControl.EndLaunch();
        gAutoLaunchControl.SetMode(ALM_OFF);
        gCamMan.SetAutoSwitch(false);
        gOptions = Options{};
        gGameState.SetState(GSTATE_ENTER);
    }

    // The text of the message centre's live entry; "" without one.
    static std::string ShownMessage()
    {
        for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
        {
            if (gMessageCenter.GetEntry(i).IsLive())
                return gMessageCenter.GetEntry(i).mText;
        }
        return "";
    }

    test::TempDir dir;
    test::RaceField field{2};
    const std::string oldFolder = gConfig.GetFolder(CONFIG_REPLAYDIR);
    const int32_t playbackState = gReplayMan.mFile.GetPlaybackState();
};

// A dedicated server's sessions have no end and nobody watches them: it records no replay,
// whatever its profile says, so its memory and disk hold flat.
TEST_F(ReplayManTest, ADedicatedServerRecordsNoReplay)
{
    gPlrFile.GAMEOPT_record_replays.Set(1);
    gPlrFile.GAMEOPT_record_hotlaps.Set(1);
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    gReplayMan.ClearMode();
    gReplayMan.Init();
    gReplayMan.RestartRecording();
    EXPECT_EQ(gReplayMan.GetMode(), 0);
    EXPECT_EQ(gReplayMan.mFile.Impl().mRecordingState, RECSTATE_IDLE);
    gReplayMan.Post();
    gNetComm.SetMode(NETCOMM_MODE_NONE);
}

TEST_F(ReplayManTest, TheOptionsTheNetworkAndAnAutoLaunchGiveEachSessionsMode)
{
    struct Row
    {
        bool replays;
        bool hotLaps;
        bool network;
        bool launch;
        int32_t afterInit;
        int32_t afterRestart;
    };
    // Offline the choice of Init stands; in a network session each restart reads the options
    // again (an auto-launch never runs one, but the rule holds).
    const Row rows[] = {
        {false, false, false, false, 0, 0}, {true, false, false, false, 1, 1},
        {false, true, false, false, 1, 1},  {true, true, false, false, 1, 1},
        {false, false, true, false, 0, 0},  {true, false, true, false, 1, 1},
        {false, true, true, false, 1, 1},   {true, true, true, false, 1, 1},
        {false, false, false, true, 0, 0},  {true, false, false, true, 0, 0},
        {false, true, false, true, 0, 0},   {true, true, false, true, 0, 0},
        {false, false, true, true, 0, 0},   {true, false, true, true, 0, 1},
        {false, true, true, true, 0, 1},    {true, true, true, true, 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "replays " << row.replays << ", hot laps " << row.hotLaps
                                        << ", network " << row.network << ", auto-launch " << row.launch);
        if (row.launch)
        {
            Launch();
            ASSERT_TRUE(gAutoLaunchControl.IsLaunchActive());
        }
        gPlrFile.GAMEOPT_record_replays.Set(row.replays ? 1 : 0);
        gPlrFile.GAMEOPT_record_hotlaps.Set(row.hotLaps ? 1 : 0);
        gNetComm.SetMode(row.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        gReplayMan.ClearMode();
        gReplayMan.mShowOverlay = 0;
        gReplayMan.Init();
        EXPECT_EQ(gReplayMan.GetMode(), row.afterInit);
        EXPECT_EQ(gReplayMan.mShowOverlay, 1);
        gReplayMan.mShowOverlay = 0;
        gReplayMan.RestartRecording();
        EXPECT_EQ(gReplayMan.GetMode(), row.afterRestart);
        EXPECT_EQ(gReplayMan.mShowOverlay, 1);
        // A recording runs into its temporary file exactly in mode 1.
        EXPECT_EQ(gReplayMan.mFile.Impl().mRecordingState == RECSTATE_RECORDING, row.afterRestart == 1);
        gReplayMan.Post();
        EXPECT_EQ(gReplayMan.GetMode(), row.afterRestart);
        EXPECT_EQ(gReplayMan.mFile.Impl().mRecordingState, RECSTATE_IDLE);
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        if (row.launch)
            EndLaunch();
    }
}

TEST_F(ReplayManTest, EffectsAreMadeUnlessAPlaybackStandsOrRunsBackwards)
{
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    for (int32_t mode : {0, kReplayRecording})
    {
        gReplayMan.SetMode(mode);
        impl.mPlaybackState = PLAYBACK_REWIND;
        EXPECT_TRUE(gReplayMan.EffectsShouldBeGenerated()) << mode;
    }
    gReplayMan.SetMode(kReplayPlayback);
    for (int32_t state = PLAYBACK_GO_TO_START; state <= PLAYBACK_PLAY_FASTER; ++state)
    {
        impl.mPlaybackState = state;
        EXPECT_EQ(gReplayMan.EffectsShouldBeGenerated(), state >= PLAYBACK_PLAY) << state;
        EXPECT_EQ(gReplayMan.IsPlaybackPaused(), state == PLAYBACK_PAUSED) << state;
    }
}

TEST_F(ReplayManTest, TheViewKindsFollowTheGameModeAndThePlayedFilesMode)
{
    struct Row
    {
        int32_t gameMode;
        int32_t recordedMode;
        bool hotLapView;
        bool schoolView;
    };
    const Row rows[] = {
        {SETTING_QUICKRACE, SETTING_TIMETRIAL, false, false},
        {SETTING_TIMETRIAL, SETTING_QUICKRACE, true, false},
        {SETTING_DRIVERDUEL, SETTING_QUICKRACE, true, false},
        {SETTING_DRIVINGSCHOOL, SETTING_QUICKRACE, false, true},
        {SETTING_REPLAY_PLAYBACK, SETTING_TIMETRIAL, true, false},
        {SETTING_REPLAY_PLAYBACK, SETTING_DRIVERDUEL, false, false},
        {SETTING_REPLAY_PLAYBACK, SETTING_DRIVINGSCHOOL, false, true},
        {SETTING_REPLAY_PLAYBACK, SETTING_RACE, false, false},
    };
    Slot& ghost = *gDynMan.PSlot(1);
    ghost.mVehicle.SetControl(CONTROL_TIMETRIAL, false);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message()
                     << "game mode " << row.gameMode << ", recorded in " << row.recordedMode);
        gPlrFile.GAMEOPT_settings_type.Set(row.gameMode);
        gReplayMan.mFile.Impl().mRecordedMode = row.recordedMode;
        EXPECT_EQ(gReplayMan.IsHotLapView(), row.hotLapView);
        EXPECT_EQ(gReplayMan.IsSchoolView(), row.schoolView);
        // The ghost counts as one while it is not active; the player's car never does.
        ghost.mSlotFlags &= ~SLOTFLAG_ACTIVE;
        EXPECT_EQ(gReplayMan.IsGhostVehicle(1), row.hotLapView);
        ghost.mSlotFlags |= SLOTFLAG_ACTIVE;
        EXPECT_FALSE(gReplayMan.IsGhostVehicle(1));
        EXPECT_FALSE(gReplayMan.IsGhostVehicle(0));
    }
}

TEST_F(ReplayManTest, TheActivationHintNamesTheInstantReplaysKeyOnceASession)
{
    PFDataControl& binding = gPlrFile.CONTROL_binding[CF_INSTANT_REPLAY];
    binding.mDevice = 0;
    binding.mKey = 19;
    EXPECT_EQ(gReplayMan.ActivationHint(), "Replay Activation R");

    // Not while idle or in a network session.
    gReplayMan.ShowActivationMessage();
    gReplayMan.SetMode(kReplayRecording);
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    gReplayMan.ShowActivationMessage();
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 0);

    gReplayMan.ShowActivationMessage();
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 1);
    EXPECT_EQ(ShownMessage(), "Replay Activation R");
    gMessageCenter.Clear();
    gReplayMan.ShowActivationMessage();
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 0) << "once a session";
    gReplayMan.Post();
    gReplayMan.ShowActivationMessage();
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 1) << "and again in the next";

    // An unbound control has no key to name.
    gMessageCenter.Clear();
    gReplayMan.mActivationShown = 0;
    binding.mKey = PFDataControl::kUnboundKey;
    EXPECT_EQ(gReplayMan.ActivationHint(), "");
    gReplayMan.ShowActivationMessage();
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 0);
    EXPECT_EQ(gReplayMan.mActivationShown, 0);
    binding.Reset();
}

TEST_F(ReplayManTest, ReplaysAreNamedAfterTheTrackTheDateAndTheTime)
{
    const std::string folder = dir.Path() + "/";
    const platform::LocalDateTime time = test::ReplayNamingTime();
    struct Row
    {
        const char* track;
        bool dated;
        const char* name;
    };
    const Row rows[] = {
        {"Eastmoor Park", true, "Eastmoor Park_061022_1530.Vcr"},
        {"Eastmoor Park", false, "Eastmoor Park.Vcr"},
        {"Eastmoor Park, Short Circuit", true, "Eastmoor Park_061022_1530.Vcr"},
        {",Eastmoor", true, ",Eastmoor_061022_1530.Vcr"},
        {"", true, "VCR_061022_1530.Vcr"},
        {",", false, ",.Vcr"},
        {"../../Elsewhere/Track", false, "______Elsewhere_Track.Vcr"},
        {"C:\\Windows\x01", false, "C__Windows.Vcr"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReplayFileName(folder, row.track, row.dated, time), folder + row.name) << row.track;
    EXPECT_EQ(ReplayFileName(folder, std::string(200, 'n'), false, time),
              folder + std::string(127, 'n') + ".Vcr");

    // A name that exists (a session begun in the same minute, or its hot lap; undated, any
    // session on the track) takes the next number: no replay replaces another.
    dir.Write("Eastmoor Park_061022_1530.Vcr", "first");
    EXPECT_EQ(ReplayFileName(folder, "Eastmoor Park", true, time),
              folder + "Eastmoor Park_061022_1530_2.Vcr");
    dir.Write("Eastmoor Park_061022_1530_2 HOT LAP.Vcr", "second's hot lap");
    EXPECT_EQ(ReplayFileName(folder, "Eastmoor Park", true, time),
              folder + "Eastmoor Park_061022_1530_3.Vcr");
    dir.Write("Eastmoor Park.Vcr", "old");
    EXPECT_EQ(ReplayFileName(folder, "Eastmoor Park", false, time), folder + "Eastmoor Park_2.Vcr");

    // A claim makes the name's file at once, so that the next claim (another game's on the same
    // folder) takes the next number; a claim let go while still empty leaves nothing.
    const std::string claimed = ClaimReplayFileName(folder + "Eastmoor Park_061022_1530.Vcr");
    EXPECT_EQ(claimed, folder + "Eastmoor Park_061022_1530_3.Vcr");
    EXPECT_TRUE(std::filesystem::exists(dir / "Eastmoor Park_061022_1530_3.Vcr"));
    EXPECT_EQ(ClaimReplayFileName(folder + "Eastmoor Park_061022_1530.Vcr"),
              folder + "Eastmoor Park_061022_1530_4.Vcr");
    ReleaseReplayFileName(claimed);
    EXPECT_FALSE(std::filesystem::exists(dir / "Eastmoor Park_061022_1530_3.Vcr"));
    ReleaseReplayFileName(folder + "Eastmoor Park_061022_1530.Vcr");
    EXPECT_EQ(test::TempDir::Read(dir / "Eastmoor Park_061022_1530.Vcr"), "first") << "a replay is never let go";

    // A scene without a track name: "VCR", in the replay folder, which is made.
    gGameDatabase.Clear();
    EXPECT_EQ(gReplayMan.MakeReplayFileName(),
              std::string(gConfig.GetFolder(CONFIG_REPLAYDIR)) + "VCR_061022_1530.Vcr");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ReplayData"));
}

// A weekend's sessions follow one another by restarts: the move to the next session saves the
// one left as its end would (race 1's replay is kept when race 2 begins), the repair pause
// between them records no replay of its few frames, a restart of the same session lets its run
// go, and the last session is saved at its end.
TEST_F(ReplayManTest, TheMoveToTheNextSessionSavesTheOneLeftAndTheRepairPauseLeavesNone)
{
    test::ReplayRecording recording{dir / "ReplayData", REPLAY_KIND_REPLAY, &gReplayMan.mFile.Impl()};
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    gPlrFile.GAMEOPT_record_replays.Set(1);
    gPlrFile.GAMEOPT_record_hotlaps.Set(0);
    gGameDatabase.Clear();
    const auto replays = [this]
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "ReplayData"))
            if (entry.path().extension() == ".Vcr")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Each session begins as the game begins it: its restart, then its frames.
    const auto session = [&](int32_t type, float seconds)
    {
        gGameState.mSession = type;
        gGameState.SetState(GSTATE_RESTART);
        gReplayMan.RestartRecording();
        gGameState.SetState(GSTATE_DYN);
        recording.Run(seconds);
    };
    gReplayMan.ClearMode();
    gReplayMan.Init();
    ASSERT_EQ(gReplayMan.GetMode(), kReplayRecording);
    session(GSESS_RACE1, 2.0f);
    EXPECT_TRUE(replays().empty());
    session(GSESS_REPAIR, 0.5f);
    EXPECT_EQ(replays(), std::vector<std::string>{"VCR_061022_1530.Vcr"}) << "race 1's";
    session(GSESS_RACE2, 1.0f);
    EXPECT_EQ(replays(), std::vector<std::string>{"VCR_061022_1530.Vcr"}) << "none of the repair pause";
    // Race 2 begun again: the run so far is given up.
    session(GSESS_RACE2, 3.0f);
    EXPECT_EQ(replays().size(), 1u);
    gGameState.SetState(GSTATE_POST);
    gReplayMan.Post();
    EXPECT_EQ(replays(), (std::vector<std::string>{"VCR_061022_1530.Vcr", "VCR_061022_1530_2.Vcr"}));
    ReplayFileImpl race2;
    ASSERT_TRUE(race2.Open((dir / "ReplayData/VCR_061022_1530_2.Vcr").c_str(), false));
    EXPECT_NEAR(race2.mETWindowEnd - race2.mETWindowStart, 2.9f, 0.11f) << "the run begun again";
    EXPECT_EQ(impl.mRecordingState, RECSTATE_IDLE);
    gGameState.SetState(GSTATE_ENTER);
    gGameState.mSession = GSESS_PRACTICE1;
}

TEST_F(ReplayManTest, TimeAttackFoldersAreTitleCasedSceneNamesInsideTheirFolder)
{
    struct Row
    {
        const char* text;
        const char* titled;
    };
    const Row rows[] = {
        {"GRAND prix", "Grand Prix"},
        {"eastmoor PARK 2006", "Eastmoor Park 2006"},
        {"2006_eastmoor", "2006_Eastmoor"},
        {"", ""},
    };
    for (const Row& row : rows)
    {
        char text[64];
        std::strcpy(text, row.text);
        TitleCaseInPlace(text);
        EXPECT_STREQ(text, row.titled);
    }
    const std::string old = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
    gConfig.SetFolder(CONFIG_TIMEATTACKDIR, "TimeAttack");
    EXPECT_EQ(TimeAttackFolder("eastmoor"), "TimeAttack\\Eastmoor\\");
    EXPECT_EQ(TimeAttackFolder("../../root"), "TimeAttack\\______Root\\");
    gConfig.SetFolder(CONFIG_TIMEATTACKDIR, old.c_str());
}

} // namespace
} // namespace qorv
