// The auto-launch on an idle main menu, with a fake frame clock: idleness counted while the
// mouse rests on "MAIN MENU", a quick race of computer drivers launched, and the player's
// settings put back afterwards.
#include "app/support/RaceField.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "platform/AudioRecorder.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class AutoLaunchFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The menus' manager with the main menu and one other page.
        Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
        test::AddMenuPage(*layer, "MAIN MENU");
        test::AddMenuPage(*layer, "Main Options");
        gOptionsObjectPtr = &mMenus;
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_SETUP);
        // A test day: leaving it simulates nothing.
        gGameState.mSession = GSESS_TESTDAY;
        gOptions.GoToPage("MAIN MENU");
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
        gPlrFile.mNoPlayer = 0;
        gHWInput.mKeyboard.mEnabledKeyMask = 3;
        mControl.SetMode(ALM_QUICKRACE);
        mControl.SetLaunchTime(600);
    }
    void TearDown() override
    {
        gGameState.SetState(mStateBefore);
        gGameState.mSession = GSESS_PRACTICE1;
        gOptions.SetMenuMode(false);
        gOptions.GoToPage("MAIN MENU");
        gHWInput.mMouse.mX = 0;
        gHWInput.mMouse.mY = 0;
        gHWInput.mKeyboard.mEnabledKeyMask = 3;
        gPlrFile.mNoPlayer = 0;
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        gOptionsObjectPtr = nullptr;
        mMenus.FreeAll();
    }

    // Frames of seconds each until the idle time has grown by total seconds.
    void IdleFor(float total, float frame = 0.5f)
    {
        for (float t = 0.0f; t < total; t += frame)
            mControl.Update(frame);
    }

    test::RaceField mField{1};
    OptionsScreens mMenus;
    AutoLaunchControl mControl;
    int32_t mStateBefore = GSTATE_ENTER;
};

TEST_F(AutoLaunchFlowTest, SixHundredIdleSecondsOnTheMainMenuLaunchAComputerQuickRace)
{
    IdleFor(599.0f);
    EXPECT_FALSE(mControl.HasLaunched());
    // A frame of two seconds adds only half a second.
    mControl.Update(2.0f);
    EXPECT_FLOAT_EQ(mControl.GetIdleTime(), 599.5f);
    EXPECT_FALSE(mControl.HasLaunched());
    mControl.Update(0.5f);
    EXPECT_TRUE(mControl.HasLaunched());
    EXPECT_TRUE(mControl.IsLaunchActive());
    EXPECT_EQ(mControl.GetIdleTime(), 0.0f);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_QUICKRACE);
    EXPECT_EQ(gPlrFile.mNoPlayer, 1);
    EXPECT_EQ(gHWInput.mKeyboard.mEnabledKeyMask, 2u);
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_race_length[SETTING_CURRENT].Get(), 0.05f);

    // The race runs; at its end the player's settings come back.
    gGameState.SetState(GSTATE_DYN);
    mControl.Update(0.02f);
    mControl.EndLaunch();
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
    EXPECT_EQ(gPlrFile.mNoPlayer, 0);
    EXPECT_EQ(gHWInput.mKeyboard.mEnabledKeyMask, 3u);
    EXPECT_EQ(gOptions.GetRequestedPage(), "MAIN MENU");
    // The next visit to the menus starts afresh.
    mControl.Reset();
    EXPECT_FALSE(mControl.HasLaunched());
}

// A launched race whose session does not load brings the menus back without a first frame: the
// launch's settings went with the player's profile and the same failing load began again at
// every launch time, its errors each time.
TEST_F(AutoLaunchFlowTest, ALaunchWhoseRaceDoesNotLoadPutsTheSettingsBackAndLaunchesNoMore)
{
    IdleFor(600.0f);
    ASSERT_TRUE(mControl.HasLaunched());
    ASSERT_EQ(gPlrFile.mNoPlayer, 1);

    // The next visit to the menus, the session never having run.
    mControl.Reset();
    EXPECT_FALSE(mControl.HasLaunched());
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
    EXPECT_EQ(gPlrFile.mNoPlayer, 0);
    EXPECT_EQ(gHWInput.mKeyboard.mEnabledKeyMask, 3u);
    IdleFor(1800.0f);
    EXPECT_FALSE(mControl.HasLaunched());
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
}

// The launched session asks for its monitor page as it loads; its frames still start the
// launch, and after its end the next idle spell launches again. Taken for a launch that did
// not load, the demonstration ran once a run.
TEST_F(AutoLaunchFlowTest, ALaunchedRaceThatRanIsFollowedByTheNextLaunch)
{
    for (int32_t launch = 0; launch < 2; ++launch)
    {
        SCOPED_TRACE(launch);
        gGameState.SetState(GSTATE_SETUP);
        mControl.Reset();
        IdleFor(600.0f);
        ASSERT_TRUE(mControl.HasLaunched());
        gOptions.ShowMonitorPage();
        gGameState.SetState(GSTATE_DYN);
        mControl.Update(0.02f);
        mControl.EndLaunch();
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
    }
    gCamMan.SetAutoSwitch(false);
}

// A launched race quit before its end (Ctrl+C, the window's close) leaves through the
// session's end without the launch's end: the profile, saved there before the menus put the
// settings back, kept the quick race's settings. The session's end puts them back first, once.
TEST_F(AutoLaunchFlowTest, AQuitDuringTheLaunchedRaceLeavesThePlayersSettingsToBeSaved)
{
    AutoLaunchControl& control = gAutoLaunchControl;
    const int32_t mode = control.GetMode();
    const int32_t launchTime = control.GetLaunchTime();
    control.SetMode(ALM_QUICKRACE);
    control.SetLaunchTime(1);
    control.Reset();
    control.Update(0.5f);
    control.Update(0.5f);
    ASSERT_TRUE(control.HasLaunched());
    gGameState.SetState(GSTATE_DYN);
    control.Update(0.02f);
    ASSERT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_QUICKRACE);

    gGameState.SetState(GSTATE_POST);
    gOptions.Post();
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
    EXPECT_EQ(gPlrFile.mNoPlayer, 0);
    EXPECT_EQ(gHWInput.mKeyboard.mEnabledKeyMask, 3u);
    // Put back once: a key mask changed since stays.
    gHWInput.mKeyboard.mEnabledKeyMask = 1;
    control.PostLaunchRestore();
    EXPECT_EQ(gHWInput.mKeyboard.mEnabledKeyMask, 1u);

    gGameState.SetState(GSTATE_SETUP);
    control.Reset();
    control.SetMode(mode);
    control.SetLaunchTime(launchTime);
}

// Without the menus' manager, or with menus that show no page, no other page shows: the
// idleness counts.
TEST_F(AutoLaunchFlowTest, WithoutTheMenusTheIdlenessCounts)
{
    for (const bool withManager : {false, true})
    {
        SCOPED_TRACE(withManager ? "menus without a page" : "no menus");
        OptionsScreens pageless;
        gOptionsObjectPtr = withManager ? &pageless : nullptr;
        gOptions = Options{};
        AutoLaunchControl control;
        control.SetMode(ALM_QUICKRACE);
        control.SetLaunchTime(600);
        for (int32_t frame = 0; frame < 1200; ++frame)
            control.Update(0.5f);
        EXPECT_TRUE(control.HasLaunched());
        gOptionsObjectPtr = nullptr;
        control.EndLaunch();
    }
}

// A page the player reached by a click or a key is the page shown, whatever page was asked for
// last: the demonstration launched over the game-mode page, which no request had named.
TEST_F(AutoLaunchFlowTest, ThePageTheMenusShowCountsNotThePageLastAskedFor)
{
    IdleFor(400.0f);
    ASSERT_EQ(gOptions.GetRequestedPage(), "MAIN MENU");
    ASSERT_EQ(mMenus.GoToPageByName("Main Options", 0), 1);
    IdleFor(600.0f);
    EXPECT_EQ(mControl.GetIdleTime(), 0.0f);
    EXPECT_FALSE(mControl.HasLaunched());
    ASSERT_EQ(mMenus.GoToPageByName("MAIN MENU", 0), 1);
    IdleFor(600.0f);
    EXPECT_TRUE(mControl.HasLaunched());
}

TEST_F(AutoLaunchFlowTest, MovingTheMouseOrChangingThePageStartsTheCountAgain)
{
    IdleFor(400.0f);
    gHWInput.mMouse.mX = 12;
    mControl.Update(0.5f);
    EXPECT_EQ(mControl.GetIdleTime(), 0.0f);
    IdleFor(400.0f);
    gHWInput.mMouse.mButtons[1] = 1;
    mControl.Update(0.5f);
    EXPECT_EQ(mControl.GetIdleTime(), 0.0f);
    gHWInput.mMouse.mButtons[1] = 0;
    IdleFor(400.0f);
    gOptions.GoToPage("Main Options");
    mControl.Update(0.5f);
    EXPECT_EQ(mControl.GetIdleTime(), 0.0f);
    gOptions.GoToPage("main menu");
    IdleFor(300.0f);
    EXPECT_FALSE(mControl.HasLaunched());
    // Off launches nothing at all.
    mControl.SetMode(ALM_OFF);
    IdleFor(700.0f);
    EXPECT_FALSE(mControl.HasLaunched());
}

// The launched race plays music and switches cameras by itself unless the music is off; its
// end stops the music and ends a camera override.
TEST_F(AutoLaunchFlowTest, TheLaunchedRacePlaysMusicWhenItsVolumeIsUp)
{
    TonkSystem::Instance().SetStreamThread(false);
    TonkSystem::Instance().UseOutput(std::make_unique<AudioRecorder>());
    ASSERT_EQ(gSound.Enter(), 0);
    for (const float volume : {0.9f, 0.0f})
    {
        SCOPED_TRACE(volume);
        gPlrFile.SOUND_music_volume.Set(volume);
        gSound.StopMusic();
        gCamMan.SetAutoSwitch(false);
        gGameState.SetState(GSTATE_SETUP);
        mControl.Reset();
        IdleFor(600.0f);
        ASSERT_TRUE(mControl.HasLaunched());
        EXPECT_TRUE(gCamMan.IsAutoSwitchOn());
        gGameState.SetState(GSTATE_DYN);
        mControl.Update(0.02f);
        EXPECT_EQ(gSound.mMusicOn, volume > 0.0f ? 1 : 0);

        gCamMan.ForceCockpitCamera();
        mControl.EndLaunch();
        EXPECT_FALSE(gCamMan.IsTemporaryOverrideOn());
        // The front end's own music starts again after the launch's stopped.
        EXPECT_EQ(gSound.mMusicOn, volume > 0.0f ? 0 : 1);
    }
    gCamMan.SetAutoSwitch(false);
    gCamMan.SetLocked(false);
    gGameState.SetState(GSTATE_SETUP);
    gSound.Exit();
    TonkSystem::Instance().UseOutput(nullptr);
    TonkSystem::Instance().SetStreamThread(true);
}

TEST_F(AutoLaunchFlowTest, AModeThatLaunchesNothingLeavesTheNextSessionAlone)
{
    // "Replay" starts nothing: it neither counts as a launch nor takes the key mask, so a
    // session the player starts afterwards keeps its replay, overlays and Escape key.
    mControl.SetMode(ALM_REPLAY);
    IdleFor(600.0f);
    mControl.Update(0.5f);
    EXPECT_FALSE(mControl.HasLaunched());
    EXPECT_FALSE(mControl.IsLaunchActive());
    gHWInput.mKeyboard.mEnabledKeyMask = 3;
    gGameState.SetState(GSTATE_DYN);
    mControl.EndLaunch();
    EXPECT_EQ(gHWInput.mKeyboard.mEnabledKeyMask, 3u);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
}

} // namespace
} // namespace qorv
