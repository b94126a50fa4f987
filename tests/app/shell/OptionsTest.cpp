#include "app/support/MainMenuInCode.h"
#include "app/support/PitRadio.h"
#include "app/support/RaceField.h"
#include "app/support/TvTestPages.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/camera/CamMan.h"
#include "app/camera/ScreenFade.h"
#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/StartMenus.h"
#include "engine/util/BlowFishFile.h"
#include "platform/AudioRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

using test::RaceField;

// A flow object of its own over a running session of three cars; the player drives slot 0.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_DYN);
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        gGameState.SetState(mStateBefore);
        gMenuFlowState = MENU_STAY;
        gHWInput.mKeyboard.mPressedKeys.clear();
        gSteward.mPhaseStart = FLT_MAX;
        gSimClock.mTime = 0.0;
        gHWInput.ShowMouseCursor();
        Player().mPhase = 0;
    }

    Score& Player() { return gSlots[0].mScore; }

    RaceField mField{3};
    Options mOptions;
    const test::MainMenuInCode mMainMenu;
    int32_t mStateBefore = GSTATE_ENTER;
};

TEST_F(OptionsTest, SkipOptionsRunsExactlyOneSession)
{
    gGameState.SetState(GSTATE_SETUP);
    mOptions.ParseCommandLine(CommandLine("trace=2 skipoptions"));
    // The menus would answer quit: they are never asked.
    gMenuFlowState = MENU_QUIT;
    EXPECT_EQ(mOptions.Setup(), 0);
    EXPECT_EQ(mOptions.GetMenuFrame(), 0);
    EXPECT_EQ(mOptions.Setup(), 1);
    EXPECT_EQ(mOptions.Setup(), 1);

    // Only the whole word counts.
    Options other;
    other.ParseCommandLine(CommandLine("+name \"skipoptions\""));
    gMenuFlowState = MENU_START_SESSION;
    EXPECT_EQ(other.Setup(), 0);
    EXPECT_EQ(other.GetMenuFrame(), 1);
}

TEST_F(OptionsTest, SkipOptionsSaysOnceWhatRunsInPlaceOfAModeItCannotStart)
{
    struct Case
    {
        int32_t mode;
        const char* words; // nullptr: the mode runs as itself and nothing is said
    };
    const Case cases[] = {
        {SETTING_TESTDAY, nullptr},       {SETTING_QUICKRACE, nullptr},
        {SETTING_RACE, nullptr},          {SETTING_CHAMPIONSHIP, "not the season's field"},
        {SETTING_MULTIPLAYER, "no cars"}, {SETTING_REPLAY_PLAYBACK, "replay studio is not built"},
        {SETTING_TIMETRIAL, nullptr},     {SETTING_DRIVERDUEL, nullptr},
        {SETTING_DRIVINGSCHOOL, nullptr},
    };
    const int32_t modeBefore = gPlrFile.GAMEOPT_settings_type.Get();
    const bool slotsBefore = gDynMan.mSlotDataReady;
    gGameState.SetState(GSTATE_SETUP);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        Options options;
        options.ParseCommandLine(CommandLine("skipoptions"));
        testing::internal::CaptureStderr();
        gDynMan.mSlotDataReady = false;
        EXPECT_EQ(options.Setup(), 0);
        EXPECT_EQ(options.Setup(), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the network fills a multiplayer session's slots; the others are drawn.
        EXPECT_EQ(gDynMan.mSlotDataReady, c.mode == SETTING_MULTIPLAYER);
        if (c.words == nullptr)
        {
            EXPECT_EQ(said, "");
            EXPECT_EQ(Options::SkipSessionStandIn(c.mode), nullptr);
            continue;
        }
        EXPECT_NE(said.find(c.words), std::string::npos) << said;
        // Once, for the one session.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    gPlrFile.GAMEOPT_settings_type.Set(modeBefore);
    gDynMan.mSlotDataReady = slotsBefore;
}

TEST_F(OptionsTest, MenuResultsInSetup)
{
    gGameState.SetState(GSTATE_SETUP);
    gMenuFlowState = MENU_START_SESSION;
    EXPECT_EQ(mOptions.Setup(), 0);
    gMenuFlowState = MENU_QUIT;
    EXPECT_EQ(mOptions.Setup(), 1);
    // A start request beats whatever the menus said.
    gMenuFlowState = MENU_STAY;
    mOptions.RequestStart();
    EXPECT_EQ(mOptions.Setup(), 0);
    // A session switch starts the next session without menus, keeping the field.
    gDynMan.mSlotDataReady = false;
    mOptions.RequestSessionSwitch();
    EXPECT_EQ(mOptions.Setup(), 0);
    EXPECT_TRUE(gDynMan.mSlotDataReady);
    gDynMan.mSlotDataReady = false;
}

// Each menu frame reads the input devices, so the keyboard's clock runs on by the frames'
// real time.
TEST_F(OptionsTest, MenuFramesReadTheInputDevices)
{
    gGameState.SetState(GSTATE_SETUP);
    mOptions.RequestStart();
    ASSERT_EQ(mOptions.Setup(), 0);
    const double before = gHWInput.mKeyboard.mRunClock;
    mOptions.RequestStart();
    ASSERT_EQ(mOptions.Setup(), 0);
    EXPECT_GT(gHWInput.mKeyboard.mRunClock, before);
}

// Each menu frame waits for the display's refresh as a session frame does: seven frames
// take at least six refresh periods, so a menu loop with nothing to draw does not spin.
TEST_F(OptionsTest, MenuFramesArePacedLikeSessionFrames)
{
    gGameState.SetState(GSTATE_SETUP);
    gMenuFlowState = MENU_STAY;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 7; ++frame)
    {
        mOptions.RequestStart();
        ASSERT_EQ(mOptions.Setup(), 0);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 6 * std::chrono::microseconds(1000000 / 60));
    EXPECT_EQ(mOptions.GetMenuFrame(), 7);
}

TEST_F(OptionsTest, MenuResultsInUpdateWhileTheMenusShow)
{
    struct Case
    {
        int32_t menuResult;
        int32_t update;
    };
    const Case cases[] = {
        {MENU_QUIT, GSTATE_POST},       {MENU_STAY, GSTATE_DYN},           {MENU_START_SESSION, GSTATE_DYN},
        {MENU_RESUME, GSTATE_DYN},      {MENU_LEAVE_SESSION, GSTATE_POST}, {MENU_RESTART, GSTATE_RESTART},
        {MENU_STARTING_UP, GSTATE_DYN},
    };
    for (const Case& c : cases)
    {
        Options options;
        options.SetMenuMode(true);
        gMenuFlowState = c.menuResult;
        EXPECT_EQ(options.Update(), c.update) << c.menuResult;
        // Driving, the menus are not asked.
        options.SetMenuMode(false);
        EXPECT_EQ(options.Update(), GSTATE_DYN) << c.menuResult;
    }
}

TEST_F(OptionsTest, AStartedSessionHandsFrameZeroToTheMenusOnItsFirstUpdate)
{
    gGameState.SetState(GSTATE_SETUP);
    gMenuFlowState = MENU_START_SESSION;
    ASSERT_EQ(mOptions.Setup(), 0);
    // The menus start the session: it loads with the menus shown.
    EXPECT_EQ(mOptions.PrepareSession(), 0);
    EXPECT_TRUE(gGameState.IsMenuMode());
    EXPECT_EQ(mOptions.GetMenuFrame(), 0);
    gGameState.SetState(GSTATE_DYN);
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(mOptions.Update(), GSTATE_DYN);
    EXPECT_EQ(mOptions.GetMenuFrame(), 1);
}

TEST_F(OptionsTest, TheMenusOverASessionProbeEveryCarsSkin)
{
    for (int32_t k = 0; k < 3; ++k)
        gSlots[k].mVehicle.mGraphics.mSkinReady = 0;
    mOptions.EnterSessionMenus();
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(gSlots[k].mVehicle.mGraphics.mSkinReady, 1) << k;
        gSlots[k].mVehicle.mGraphics.mSkinReady = 0;
    }
    EXPECT_EQ(gSlots[3].mVehicle.mGraphics.mSkinReady, 0);
}

TEST_F(OptionsTest, LeaveCodeTwoLeavesOneFrameLaterThanOne)
{
    mOptions.SetLeaveCode(1);
    mOptions.Update();
    EXPECT_TRUE(gGameState.IsMenuMode());
    EXPECT_EQ(mOptions.GetLeaveCode(), 0);

    // A fresh game object over a fresh state: the menus are down.
    gGameState.mMenuMode = false;
    Options later;
    later.SetLeaveCode(2);
    later.Update();
    EXPECT_FALSE(gGameState.IsMenuMode());
    later.Update();
    EXPECT_TRUE(gGameState.IsMenuMode());
}

TEST_F(OptionsTest, EscapeIsActedOnInTheFrameAfterThePress)
{
    // The flow's own Escape owner, which an auto-launched race sets.
    gHWInput.mKeyboard.mEnabledKeyMask = 2;
    gHWInput.mKeyboard.mPressedKeys = {1};
    mOptions.Update();
    EXPECT_FALSE(gGameState.IsMenuMode());
    EXPECT_EQ(mOptions.GetLeaveCode(), 1);
    gHWInput.mKeyboard.mPressedKeys.clear();
    mOptions.Update();
    EXPECT_TRUE(gGameState.IsMenuMode());

    // With the driving keys' owner alone, as the keyboard starts, Escape leaves nothing
    // outside multiplayer: the escape menu takes it.
    gGameState.mMenuMode = false;
    Options other;
    gHWInput.mKeyboard.mEnabledKeyMask = 1;
    gHWInput.mKeyboard.mPressedKeys = {1};
    other.Update();
    EXPECT_EQ(other.GetLeaveCode(), 0);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    other.Update();
    EXPECT_EQ(other.GetLeaveCode(), 1);
}

TEST_F(OptionsTest, ALeaveRequestedInTheMenusWaitsUntilDriving)
{
    mOptions.SetMenuMode(true);
    mOptions.SetLeaveCode(1);
    mOptions.Update();
    EXPECT_EQ(mOptions.GetLeaveCode(), 1);
    mOptions.EnterRace();
    EXPECT_FALSE(gGameState.IsMenuMode());
    mOptions.Update();
    EXPECT_TRUE(gGameState.IsMenuMode());
}

TEST_F(OptionsTest, EndingARaceSessionRestoresPlacesAndRestarts)
{
    gGameState.mSession = GSESS_RACE1;
    for (int32_t index = 0; index < 3; ++index)
    {
        RaceField::At(index).mStartPlace = 3 - index;
        RaceField::At(index).mBest[0] = 80.0f;
        gDynMan.PSlot(index)->mPitTiming = 7;
    }
    gSlots[0].mVehicle.SetControl(CONTROL_AI, false);
    EXPECT_TRUE(mOptions.RequestSessionEndWithResults());
    EXPECT_EQ(mOptions.Update(), GSTATE_RESTART);
    EXPECT_EQ(RaceField::Places(), (std::vector<int32_t>{3, 2, 1}));
    for (int32_t index = 0; index < 3; ++index)
    {
        // Leaving the race restarts the player's car, which takes its stored condition at once.
        EXPECT_EQ(gDynMan.PSlot(index)->mRestoreStoredCondition, index != 0);
        EXPECT_EQ(gDynMan.PSlot(index)->mPitTiming, 0);
        EXPECT_EQ(RaceField::At(index).mBest[0], -1.0f);
    }
    // The menus come on over the race without a retirement for the player.
    EXPECT_TRUE(gGameState.IsMenuMode());
    EXPECT_EQ(gSlots[0].mVehicle.GetControl(), CONTROL_PLAYER);
    // Acted on once.
    EXPECT_EQ(mOptions.Update(), GSTATE_DYN);
}

TEST_F(OptionsTest, EndingAPracticeKeepsPlacesAndTheResultsFlag)
{
    gGameState.mSession = GSESS_PRACTICE1;
    RaceField::At(0).mStartPlace = 3;
    mOptions.RequestSessionEndWithResults();
    EXPECT_EQ(mOptions.Update(), GSTATE_RESTART);
    EXPECT_EQ(RaceField::At(0).mPlace, 1);
    EXPECT_FALSE(gGameState.IsMenuMode());

    // In time trial only the player's times are reset.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TIMETRIAL);
    RaceField::At(1).mBest[0] = 70.0f;
    mOptions.RequestSessionEnd();
    EXPECT_EQ(mOptions.Update(), GSTATE_RESTART);
    EXPECT_EQ(RaceField::At(1).mBest[0], 70.0f);
}

TEST_F(OptionsTest, LeaveAndQuitRequests)
{
    mOptions.RequestLeave();
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
    EXPECT_EQ(mOptions.Update(), GSTATE_DYN);

    // Both at once: the restart comes first, the leave in the next frame.
    mOptions.RequestSessionEnd();
    mOptions.RequestLeave();
    EXPECT_EQ(mOptions.Update(), GSTATE_RESTART);
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);

    // A quit leaves from the driving view and from the menus, and ends the menus.
    mOptions.RequestQuit();
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
    mOptions.SetMenuMode(true);
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
    gGameState.SetState(GSTATE_SETUP);
    EXPECT_EQ(mOptions.Setup(), 1);
    EXPECT_EQ(gMenuFlowState, MENU_QUIT);
}

TEST_F(OptionsTest, TheFinishedPlayerReturnsToTheMenusFiveSecondsLater)
{
    Player().mFinishStatus = FINISH_FINISHED;
    gSimClock.mFrameStep = 2.0;
    EXPECT_EQ(mOptions.Update(), GSTATE_DYN);
    EXPECT_TRUE(mOptions.IsLeaveCountdownActive());
    EXPECT_EQ(mOptions.GetLeaveCountdown(), Options::kLeaveCountdownSeconds);
    mOptions.Update();
    mOptions.Update();
    EXPECT_FALSE(gGameState.IsMenuMode());
    EXPECT_FLOAT_EQ(mOptions.GetLeaveCountdown(), 1.0f);
    mOptions.Update();
    EXPECT_TRUE(gGameState.IsMenuMode());
    EXPECT_FALSE(mOptions.IsLeaveCountdownActive());
    EXPECT_EQ(mOptions.GetLeaveCountdown(), 0.0f);
    EXPECT_EQ(mOptions.GetLeaveCode(), 0);
}

TEST_F(OptionsTest, NoAIControlKeepsTheFinishedPlayerOnTrack)
{
    gPlrFile.DRIVEAIDS_no_ai_control.Set(1);
    Player().mFinishStatus = FINISH_FINISHED;
    mOptions.Update();
    EXPECT_FALSE(mOptions.IsLeaveCountdownActive());

    // Disqualified in a network session, the player leaves all the same.
    Player().mFinishStatus = FINISH_DQ;
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    mOptions.Update();
    EXPECT_TRUE(mOptions.IsLeaveCountdownActive());
}

TEST_F(OptionsTest, ABeatenPlayerLeavesWhenTheLeaderFinishedLongAgo)
{
    gGameState.mSession = GSESS_RACE1;
    // Slot 1 won: it finished 300 s after a start at 10 s.
    gSlots[0].mScore.mPlace = 2;
    gSlots[1].mScore.mPlace = 1;
    gSlots[1].mScore.mFinishStatus = FINISH_FINISHED;
    gSlots[1].mScore.mRaceTime = 300.0f;
    gSteward.mPlaces[0] = 1;
    gSteward.mPhaseStart = 10.0f;

    gSimClock.mTime = 350.0;
    mOptions.OnSlotFinished(gSlots[0]);
    EXPECT_EQ(gSlots[0].mVehicle.GetControl(), CONTROL_AI);
    EXPECT_FALSE(mOptions.IsLeaveCountdownActive());

    gSimClock.mTime = 371.0;
    mOptions.OnSlotFinished(gSlots[0]);
    EXPECT_TRUE(mOptions.IsLeaveCountdownActive());
}

// The race classification shows on the TV as the leader completes a lap (with the full HUD)
// or finishes; the finished player watches from the tracking camera and, while a TV page
// shows, stays on track until it has gone.
TEST_F(OptionsTest, TheLeadersClassificationShowsAndHoldsTheFinishedPlayerOnTrack)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gGameState.mSession = GSESS_RACE1;
    // The overlays are made and released outside the running session, as the game does.
    gGameState.SetState(GSTATE_RESTART);
    gTvOverlayMan.SetOverlayMaker(&test::MakeEveryTvTestOverlay);
    gTvOverlayMan.CreateOverlays();
    gGameState.SetState(GSTATE_DYN);
    struct Case
    {
        int32_t place;
        int32_t hud;
        int32_t shown;
    };
    for (const Case c : {Case{1, 1, 19}, Case{1, 0, kTvNoPage}, Case{2, 1, kTvNoPage}})
    {
        SCOPED_TRACE(std::to_string(c.place) + " " + std::to_string(c.hud));
        gTvOverlayMan.ShowPage(kTvNoPage, 0);
        gPlrFile.GRAPHIC_hud.Set(c.hud);
        gSlots[1].mScore.mPlace = c.place;
        mOptions.OnRaceLap(gSlots[1]);
        EXPECT_EQ(gTvOverlayMan.GetShownPage(), c.shown);
    }

    gTvOverlayMan.ShowPage(kTvNoPage, 0);
    Player().mPlace = 1;
    Player().mFinishStatus = FINISH_FINISHED;
    mOptions.OnSlotFinished(gSlots[0]);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), 19);
    EXPECT_EQ(gCamMan.GetActiveType(), VCAM_TRACKING);
    mOptions.Update();
    EXPECT_FALSE(mOptions.IsLeaveCountdownActive());
    gTvOverlayMan.ShowPage(kTvNoPage, 0);
    mOptions.Update();
    EXPECT_TRUE(mOptions.IsLeaveCountdownActive());

    gGameState.SetState(GSTATE_RESTART);
    gTvOverlayMan.Release();
    gTvOverlayMan.SetOverlayMaker(&CreateTvOverlay);
    gPlrFile.GRAPHIC_hud.Set(1);
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gSlots[0].mVehicle.SetControl(CONTROL_PLAYER, false);
}

// The winner hears it on the pit radio; leaving the race for the post-race monitor silences
// the radio and drops what it still had to say.
TEST_F(OptionsTest, TheWinnerHearsItAndTheMonitorSilencesTheRadio)
{
    const test::PitRadio radio;
    gGameState.mSession = GSESS_RACE1;
    gSlots[0].mScore.mPlace = 2;
    mOptions.OnSlotFinished(gSlots[0]);
    EXPECT_EQ(test::PitRadio::TakeOne(), -1);
    gSlots[0].mScore.mPlace = 1;
    mOptions.OnSlotFinished(gSlots[0]);
    EXPECT_EQ(test::PitRadio::Playing(), std::vector<int32_t>{PIT_SOUND_RACE_WINNER});

    gPitSounds.ReportDamage(4);
    mOptions.LeaveRace(false);
    EXPECT_TRUE(test::PitRadio::Playing().empty());
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
}

TEST_F(OptionsTest, MonitorPages)
{
    EXPECT_STREQ(Options::MonitorPageName(SETTING_RACE, GSESS_RACE1, false), "MONITOR_SINGLE");
    EXPECT_STREQ(Options::MonitorPageName(SETTING_CHAMPIONSHIP, GSESS_REPAIR, false), "REPAIRPAGE");
    EXPECT_STREQ(Options::MonitorPageName(SETTING_MULTIPLAYER, GSESS_RACE1, true), "MONITOR_MPHOST");
    EXPECT_STREQ(Options::MonitorPageName(SETTING_MULTIPLAYER, GSESS_RACE1, false), "MONITOR_MPCLIENT");
    EXPECT_STREQ(Options::MonitorPageName(SETTING_REPLAY_PLAYBACK, 0, false), "REPLAY STUDIO PAGE");
    EXPECT_STREQ(Options::MonitorPageName(SETTING_DRIVINGSCHOOL, 0, false), "MONITOR_SCHOOL");
    EXPECT_STREQ(Options::MonitorPageName(SETTING_CURRENT, 0, false), "");
}

TEST_F(OptionsTest, ThePageOnReturnToTheMenus)
{
    // The global profile this test changes is put back afterwards; the championship return
    // saves it, into a profile of this test's own.
    struct Restore
    {
        std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        std::string champ = gPlrFile.GAMEOPT_champgdb.Get().c_str();
        int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
        ~Restore()
        {
            gConfig.SetFolder(CONFIG_SAVEDIR, saveFolder.c_str());
            gPlrFile.GAMEOPT_champgdb.Set(champ.c_str());
            gPlrFile.GAMEOPT_settings_type.Set(mode);
            BlowFishFile::DestroyCipher();
        }
    } restore;
    test::TempDir dir;
    BlowFishFile::CreateCipher();
    gConfig.SetFolder(CONFIG_SAVEDIR, (dir.Path() + "/UserData").c_str());
    gPlrFile.GAMEOPT_champgdb.Set("");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
    ASSERT_EQ(0, gPlrFile.Create("Tester"));

    EXPECT_EQ(mOptions.ReturnPageName(), "MAIN MENU");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    EXPECT_EQ(mOptions.ReturnPageName(), "RESUMEORNEW_CHAMP");
    gPlrFile.GAMEOPT_champgdb.Set("My Custom.gdb");
    EXPECT_EQ(mOptions.ReturnPageName(), "CUSTOM_CHAMP");
    gPlrFile.GAMEOPT_champgdb.Set("my custom.gdb");
    EXPECT_EQ(mOptions.ReturnPageName(), "RESUMEORNEW_CHAMP");
    mOptions.SetReturnPage("CAREER PAGE");
    EXPECT_EQ(mOptions.ReturnPageName(), "CAREER PAGE");
    EXPECT_EQ(mOptions.ReturnToMenus(), 0);
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
    EXPECT_EQ(mOptions.ReturnPageName(), "RESUMEORNEW_CHAMP");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    EXPECT_EQ(mOptions.ReturnPageName(), "DRIVERSTANDING_SCHOOL");

    // The replay studio goes back to its own page as test day, keeping the return page.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_REPLAY_PLAYBACK);
    mOptions.SetReturnPage("CAREER PAGE");
    EXPECT_EQ(mOptions.ReturnPageName(), "REPLAY_STUDIO_SIMMAIN");
    mOptions.ReturnToMenus();
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_TESTDAY);
    EXPECT_EQ(mOptions.ReturnPageName(), "CAREER PAGE");
}

TEST_F(OptionsTest, NextSessionOfTheWeekend)
{
    struct Case
    {
        int32_t current;
        int32_t racesInEvent;
        int32_t netMode;
        int32_t result;
        int32_t next;
        uint8_t advance;
    };
    const Case cases[] = {
        {GSESS_PRACTICE1, 2, NETCOMM_MODE_NONE, 0, GSESS_PRACTICE2, 0},
        {GSESS_WARMUP, 2, NETCOMM_MODE_NONE, 0, GSESS_RACE1, 0},
        {GSESS_RACE1, 2, NETCOMM_MODE_NONE, 0, GSESS_REPAIR, 0},
        {GSESS_REPAIR, 2, NETCOMM_MODE_NONE, 0, GSESS_RACE2, 0},
        {GSESS_RACE2, 2, NETCOMM_MODE_NONE, 0, GSESS_OVERALLRESULT, 0},
        {GSESS_RACE1, 1, NETCOMM_MODE_NONE, 0, GSESS_PRACTICE1, 0},
        {GSESS_RACE1, 1, NETCOMM_MODE_SERVER, 0, GSESS_PRACTICE1, 1},
        {GSESS_OVERALLRESULT, 2, NETCOMM_MODE_SERVER, 0, GSESS_PRACTICE1, 1},
        {GSESS_OVERALLRESULT, 2, NETCOMM_MODE_CLIENT, 1, GSESS_OVERALLRESULT, 0},
        {GSESS_OVERALLRESULT, 2, NETCOMM_MODE_DEDICATED, 1, GSESS_OVERALLRESULT, 0},
        {GSESS_TESTDAY, 2, NETCOMM_MODE_NONE, 1, GSESS_TESTDAY, 0},
    };
    for (const Case& c : cases)
    {
        gGameState.mSession = c.current;
        gGameState.mSessionAdvance = 0;
        gPlrFile.RACECOND_races_in_event.Set(c.racesInEvent);
        gNetComm.SetMode(c.netMode);
        EXPECT_EQ(mOptions.NextSession(-1), c.result) << c.current << " " << c.netMode;
        EXPECT_EQ(gGameState.mSession, c.next) << c.current << " " << c.netMode;
        EXPECT_EQ(gGameState.mSessionAdvance, c.advance) << c.current << " " << c.netMode;
    }
}

TEST_F(OptionsTest, AnExplicitSessionIsASessionTypeOrNothing)
{
    gGameState.mSession = GSESS_RACE1;
    gNetComm.SetMode(NETCOMM_MODE_SERVER);
    for (int32_t wrong : {-2, 10, 11, 1000, INT32_MIN})
    {
        EXPECT_EQ(mOptions.NextSession(wrong), 1) << wrong;
        EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
        EXPECT_EQ(gGameState.mSessionAdvance, 0);
    }
    EXPECT_EQ(mOptions.NextSession(GSESS_TESTDAY), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_TESTDAY);
    EXPECT_EQ(gGameState.mSessionAdvance, 1);
    EXPECT_EQ(mOptions.NextSession(GSESS_OVERALLRESULT), 0);
    EXPECT_EQ(gGameState.mSession, GSESS_OVERALLRESULT);
}

TEST_F(OptionsTest, EnteringARaceByModeAndSession)
{
    struct Case
    {
        int32_t mode;
        int32_t session;
        int32_t playMovies;
        int32_t control; // the player's car before
        int32_t expectedControl;
        const char* movie;
    };
    const Case cases[] = {
        {SETTING_CHAMPIONSHIP, GSESS_RACE1, 1, CONTROL_AI, CONTROL_PLAYER, "PreRace.bik"},
        {SETTING_CHAMPIONSHIP, GSESS_RACE2, 1, CONTROL_PLAYER, CONTROL_PLAYER, "PreRace.bik"},
        {SETTING_CHAMPIONSHIP, GSESS_RACE1, 0, CONTROL_AI, CONTROL_PLAYER, ""},
        {SETTING_CHAMPIONSHIP, GSESS_QUALIFY, 1, CONTROL_AI, CONTROL_PLAYER, ""},
        {SETTING_RACE, GSESS_RACE1, 1, CONTROL_AI, CONTROL_PLAYER, ""},
        // The replay studio does not hand the car to the player, nor does a car out of the
        // session take part.
        {SETTING_REPLAY_PLAYBACK, GSESS_RACE1, 1, CONTROL_PLAYBACK, CONTROL_PLAYBACK, ""},
        {SETTING_TESTDAY, GSESS_PRACTICE1, 1, CONTROL_NONE, CONTROL_NONE, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.session) + " " +
                     std::to_string(c.playMovies));
        Options options;
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_play_movies.Set(c.playMovies);
        gGameState.mSession = c.session;
        gGameState.mPaused = 1;
        gDynMan.SetCurrentIndex(2);
        gSlots[0].mVehicle.SetControl(c.control, false);
        gHWInput.ShowMouseCursor();
        options.SetMenuMode(true);

        // Without a graphics engine the pre-race movie cannot be opened (1).
        EXPECT_EQ(options.EnterRace(), c.movie[0] != '\0' ? 1 : 0);
        EXPECT_FALSE(gHWInput.IsMouseCursorVisible());
        EXPECT_FALSE(gGameState.IsMenuMode());
        EXPECT_EQ(options.GetMenuFrame(), 0);
        EXPECT_EQ(gGameState.mPaused, 0);
        EXPECT_EQ(gDynMan.GetCurrentIndex(), gDynMan.GetPlayerIndex());
        EXPECT_EQ(gSlots[0].mVehicle.GetControl(), c.expectedControl);
        EXPECT_EQ(options.GetLastMovie(), c.movie[0] != '\0'
                                              ? std::string(gConfig.GetFolder(CONFIG_MOVIEDIR)) + c.movie
                                              : std::string());
    }
}

// Into the driving view the bars fade up with "Letterbox Mode" and go at once without it,
// and the message centre starts empty; back to the menus the bars go.
TEST_F(OptionsTest, EnteringAndLeavingTheDrivingViewSetTheBarsAndTheMessages)
{
    const uint8_t letterbox = gPlrFile.GRAPHIC_letterbox_mode.Get();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);

    gPlrFile.GRAPHIC_letterbox_mode.Set(0);
    gScreenFade.FadeUp(0.0f);
    gScreenFade.Step(0.0f);
    ASSERT_EQ(gScreenFade.GetLevel(), 1.0f);
    ASSERT_TRUE(gMessageCenter.PostMessage("Earlier message", 1, MSG_DEFAULT_COLOUR, 5.0f));
    mOptions.SetMenuMode(true);
    mOptions.EnterRace();
    EXPECT_EQ(gScreenFade.GetLevel(), 0.0f);
    EXPECT_EQ(gScreenFade.GetTarget(), 0.0f);
    for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
        EXPECT_FALSE(gMessageCenter.GetEntry(i).IsLive()) << i;

    gPlrFile.GRAPHIC_letterbox_mode.Set(1);
    mOptions.SetMenuMode(true);
    mOptions.EnterRace();
    EXPECT_EQ(gScreenFade.GetTarget(), 1.0f);
    // With the bars kept by the option, leaving keeps them too.
    mOptions.LeaveRace(false);
    EXPECT_EQ(gScreenFade.GetTarget(), 1.0f);

    gPlrFile.GRAPHIC_letterbox_mode.Set(0);
    gScreenFade.FadeUp(0.0f);
    gScreenFade.Step(0.0f);
    mOptions.LeaveRace(false);
    EXPECT_EQ(gScreenFade.GetLevel(), 0.0f);

    gScreenFade.Reset();
    gPlrFile.GRAPHIC_letterbox_mode.Set(letterbox);
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// A session the menus start takes the difficulty's aid restrictions and AI minimums, except
// in the replay studio and outside the game modes.
TEST_F(OptionsTest, PreparingASessionAppliesTheAidsAndTheAIMinimums)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t strength = gPlrFile.GAMEOPT_ai_driver_strength.Get();
    const int32_t throttle = gPlrFile.DRIVEAIDS_throttle_control.Get();
    const int32_t difficultyType = gPlrFile.GAMEOPT_difficulty_type.Get();
    gGameDatabase.Clear();
    test::TempDir dir;
    ASSERT_TRUE(gGameDatabase.Load(dir.Write("minimum.gdb", "AIStrength = 95\n").c_str(), nullptr));

    struct Case
    {
        int32_t mode;
        bool applied;
    };
    for (const Case c : {Case{SETTING_RACE, true}, Case{SETTING_DRIVINGSCHOOL, true},
                         Case{SETTING_REPLAY_PLAYBACK, false}, Case{0, false}})
    {
        SCOPED_TRACE(c.mode);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_ai_driver_strength.Set(85);
        gPlrFile.DRIVEAIDS_throttle_control.Set(2);
        gPlrFile.ApplyAidRestrictions(false);
        gPlrFile.DRIVEAIDS_throttle_control.Set(1);
        EXPECT_EQ(mOptions.PrepareSession(), 0);
        EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), c.applied ? 95 : 85);
        EXPECT_EQ(gPlrFile.GetAidLevel(0, nullptr, true), c.applied ? 1 : 2);
    }

    gGameDatabase.Clear();
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.GAMEOPT_ai_driver_strength.Set(strength);
    gPlrFile.DRIVEAIDS_throttle_control.Set(throttle);
    gPlrFile.GAMEOPT_difficulty_type.Set(difficultyType);
    gPlrFile.ApplyAidRestrictions(false);
}

TEST_F(OptionsTest, LeavingARaceByModeSessionAndResults)
{
    struct Case
    {
        int32_t mode;
        int32_t session;
        bool showResults;
        const char* page;
    };
    const Case cases[] = {
        {SETTING_RACE, GSESS_RACE1, true, "POST RACE MONITOR"},
        {SETTING_CHAMPIONSHIP, GSESS_RACE2, true, "POST RACE MONITOR"},
        // Multiplayer keeps its grid widgets but shows the page all the same.
        {SETTING_MULTIPLAYER, GSESS_RACE1, true, "POST RACE MONITOR"},
        {SETTING_RACE, GSESS_RACE1, false, ""},
        {SETTING_REPLAY_PLAYBACK, GSESS_RACE1, true, ""},
        {SETTING_RACE, GSESS_QUALIFY, true, ""},
        {SETTING_TESTDAY, GSESS_TESTDAY, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.session) + " " +
                     std::to_string(c.showResults));
        Options options;
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = c.session;
        gGameState.mPaused = 1;
        gHWInput.HideMouseCursor();
        Player().mPhase = 10;

        options.LeaveRace(c.showResults);
        EXPECT_TRUE(gHWInput.IsMouseCursorVisible());
        EXPECT_TRUE(gGameState.IsMenuMode());
        EXPECT_EQ(options.GetMenuFrame(), 0);
        EXPECT_EQ(gGameState.mPaused, 0);
        EXPECT_EQ(Player().mPhase, 0);
        EXPECT_EQ(options.GetRequestedPage(), c.page);
    }

    // Without a local player the player's score is left alone.
    gDynMan.mLocalPlayer = false;
    Player().mPhase = 10;
    mOptions.LeaveRace(true);
    EXPECT_EQ(Player().mPhase, 10);
    EXPECT_TRUE(gGameState.IsMenuMode());
}

// Into the driving view the clock runs at its normal rate, the driving keys take their
// modes and a temporary camera override ends; back in the menus every car sounds as heard
// from outside.
TEST_F(OptionsTest, EnteringAndLeavingTheDrivingViewResetTheClockKeysCamerasAndCarSounds)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gSimClock.mTimeScale = 30.0;
    // Left Ctrl is a driving key held down; a menu frame had set it to a tap.
    gHWInput.mKeyboard.mKeyModes[29] = 0;
    gCamMan.ForceCockpitCamera();
    ASSERT_TRUE(gCamMan.IsTemporaryOverrideOn());
    mOptions.SetMenuMode(true);
    mOptions.EnterRace();
    EXPECT_EQ(gSimClock.mTimeScale, 1.0);
    EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[29], 2);
    EXPECT_FALSE(gCamMan.IsTemporaryOverrideOn());
    EXPECT_FALSE(gCamMan.IsLocked());

    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mVehicle.mSound.SetInside();
    mOptions.LeaveRace(false);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        EXPECT_EQ(gDynMan.PSlot(index)->mVehicle.mSound.mInsideFlag, 0) << index;
    EXPECT_TRUE(gGameState.IsMenuMode());
    gPlrFile.GAMEOPT_settings_type.Set(mode);
}

// The sound manager on a recording output, so that the music's switch can be read.
class OptionsMusicTest : public OptionsTest
{
protected:
    // The sound manager starts and stops outside a running session, where it may trace.
    void SetUp() override
    {
        mMusicVolume = gPlrFile.SOUND_music_volume.Get();
        gPlrFile.SOUND_music_volume.Set(0.9f);
        TonkSystem::Instance().SetStreamThread(false);
        TonkSystem::Instance().UseOutput(std::make_unique<AudioRecorder>());
        ASSERT_EQ(gSound.Enter(), 0);
        ASSERT_NE(gSound.mTonk, nullptr);
        OptionsTest::SetUp();
    }
    void TearDown() override
    {
        OptionsTest::TearDown();
        gSound.Exit();
        TonkSystem::Instance().UseOutput(nullptr);
        TonkSystem::Instance().SetStreamThread(true);
        gPlrFile.SOUND_music_volume.Set(mMusicVolume);
        gPlrFile.SOUND_music_on_track_arcade.Set(0);
        gPlrFile.SOUND_music_on_track_sim.Set(0);
        gPlrFile.GAMEOPT_arcade_mode.Set(0);
    }
    float mMusicVolume = 0.0f;
};

TEST_F(OptionsMusicTest, TheFrontEndPlaysMusicAndTheTrackFollowsItsOption)
{
    mOptions.EnterFrontEnd();
    EXPECT_EQ(gSound.mMusicOn, 1);

    struct Case
    {
        uint8_t simOption;
        uint8_t onTrack; // the music while driving
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}})
    {
        SCOPED_TRACE(c.simOption);
        gPlrFile.SOUND_music_on_track_sim.Set(c.simOption);
        // The arcade option speaks only for the arcade mode.
        gPlrFile.SOUND_music_on_track_arcade.Set(1 - c.simOption);
        gSound.StopMusic();
        mOptions.SetMenuMode(true);
        mOptions.EnterRace();
        EXPECT_EQ(gSound.mMusicOn, c.onTrack);
        // Leaving stops only the music it started.
        mOptions.EnterFrontEnd();
        mOptions.LeaveRace(false);
        EXPECT_EQ(gSound.mMusicOn, 1 - c.onTrack);
    }
}

TEST_F(OptionsTest, TheMouseCursorShowsInTheFrontEndAndHidesForASessionSwitch)
{
    gHWInput.HideMouseCursor();
    mOptions.EnterFrontEnd();
    EXPECT_TRUE(gHWInput.IsMouseCursorVisible());
    mOptions.RequestSessionSwitch();
    EXPECT_FALSE(gHWInput.IsMouseCursorVisible());
}

TEST_F(OptionsTest, FinishingASeasonEventLeavesTheSession)
{
    gMenuFlowState = MENU_STAY;
    mOptions.FinishSeasonEvent();
    EXPECT_EQ(gMenuFlowState, MENU_LEAVE_SESSION);
}

} // namespace
} // namespace qorv
