// The video manager's clocks: the session frame's clock step, the time scale keys, the pause
// toggle and its refusals, the escape menu's key, the game time with its stopwatch and video
// capture.
#include "app/support/AIWText.h"
#include "app/support/EffectReactions.h"
#include "app/support/TrackSurface.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkEngine.h"
#include "support/RecordingDevice.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

// Drives the global video manager together with the global clock, game state, input and screen
// objects it reads and changes. Since these outlive a test, Clean runs both before and after each
// one, and the helpers write key states and controls straight into the input object.
class VidManClockTest : public testing::Test
{
protected:
    void SetUp() override { Clean(); }
    void TearDown() override
    {
        // Clean does not stop a capture, so it is ended here. The check is needed because
        // ToggleCapture would otherwise start one.
        if (gVidMan.IsCapturing())
            gVidMan.ToggleCapture();
        Clean();
    }
    // Returns the shared objects to a single-player practice session that is unpaused, with no
    // menu, no keys and normal speed. The manager's own real time, frame count, fixed frame time
    // and capture state are not touched, so tests that use those must allow for it.
    static void Clean()
    {
        gSimClock = SimClock();
        gGameState.mPaused = 0;
        gGameState.mMenuMode = false;
        gGameState.mSession = GSESS_PRACTICE1;
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gReplayMan.SetMode(0);
        gOnScreen.SetMode(ONSCREEN_NORMAL);
        gOnScreen.mEscapeMenuItem = 0;
        gPlrFile.GAMEOPT_settings_type.Set(0);
        gDrivingSchool.mLessonKind = 0;
        gDrivingSchool.mLessonResult = 0;
        // The arrow keys start at 2, a value distinct from the 0 the escape menu sets, so both the
        // change and the restoring can be seen.
        gHWInput.mKeyboard.mKeyModes[KEY_UP] = 2;
        gHWInput.mKeyboard.mKeyModes[KEY_DOWN] = 2;
        ReleaseKeys();
        gMessageCenter.Clear();
    }
    // Calls the key handler directly instead of Update, so only the Escape handling runs and no
    // clock step is involved.
    static void Escape()
    {
        Press(KEY_ESCAPE);
        gVidMan.HandleEscapeKey();
        ReleaseKeys();
    }
    static void Press(int32_t key) { gHWInput.mKeyboard.mKeyState[key] = HWInput::kKeyFired; }
    // Clears the two controls as well as the keys, so one call ends whatever input a test has set.
    static void ReleaseKeys()
    {
        std::memset(gHWInput.mKeyboard.mKeyState, 0, sizeof(gHWInput.mKeyboard.mKeyState));
        gHWInput.mKeyboard.mPressedKeys.clear();
        gHWInput.SetControl(CF_TIME_ACCELERATION, 0);
        gHWInput.SetControl(CF_PAUSE, 0);
    }
    // Looks through every message slot for a live entry with exactly this text; a matching text in
    // an entry that is no longer live does not count.
    static bool Posted(const char* text)
    {
        for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
        {
            if (gMessageCenter.GetEntry(i).IsLive() && std::strcmp(gMessageCenter.GetEntry(i).mText, text) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(VidManClockTest, OneFrameOfTheClockByPauseScaleAndCapture)
{
    struct Case
    {
        const char* name;
        bool paused;
        double scale;
        bool capturing;
        // The measured frame time handed to StepClock; a capture or a fixed frame time replaces
        // it.
        double frame;
        double realFrame; // the frame time the clock takes
        double gameStep;  // the simulation step
        double gameTime;  // what the game clock gains
        double fixed = 0.0; // the fixed frame time set
    };
    constexpr double kCapture = VidMan::kCaptureFrameTime;
    // The simulation step is held to 0.5 s. At normal speed the game clock still gains the whole
    // 0.7 s, but at scale 30 it gains only the step: 0.1 * 30 = 3 is cut to 0.5 for both. With a
    // fixed time of 0.01 the measured 0.001 is ignored and the step is 0.01 * 30 = 0.3.
    const Case cases[] = {
        {"paused: real time runs, the game stands", true, 1.0, false, 0.1, 0.1, 0.0, 0.0},
        {"a slow frame at normal speed", false, 1.0, false, 0.7, 0.7, 0.5, 0.7},
        {"fast: thirty times the frame", false, 30.0, false, 0.01, 0.01, 0.3, 0.3},
        {"fast: at most half a second", false, 30.0, false, 0.1, 0.1, 0.5, 0.5},
        {"slow motion", false, static_cast<double>(0.12f), false, 0.5, 0.5, 0.5 * static_cast<double>(0.12f),
         0.5 * static_cast<double>(0.12f)},
        {"capture fixes the frame", false, 1.0, true, 0.3, kCapture, kCapture, kCapture},
        {"a fixed frame time, a long frame", false, 1.0, false, 0.3, 0.025, 0.025, 0.025, 0.025},
        {"a fixed frame time, a quick frame", false, 1.0, false, 0.001, 0.025, 0.025, 0.025, 0.025},
        {"a fixed frame time at a scale", false, 30.0, false, 0.001, 0.01, 0.3, 0.3, 0.01},
    };
    // Capturing makes its folder under the current one, so the test works inside a temporary
    // folder.
    test::TempDir dir;
    test::CurrentFolder current(dir.Path());
    for (const Case& c : cases)
    {
        Clean();
        gGameState.mPaused = c.paused ? 1 : 0;
        gSimClock.mTimeScale = c.scale;
        gSimClock.mTime = 10.0;
        // Set for every case, zero included, because Clean leaves the last fixed time in place.
        gVidMan.SetFixedFrameTime(c.fixed);
        // Toggled only when the state differs: the capture started for one case is still running
        // at the next, which switches it off here.
        if (c.capturing != gVidMan.IsCapturing())
            gVidMan.ToggleCapture();
        // Real time and frame count run on from case to case, so only their differences can be
        // compared.
        const double realBefore = gVidMan.GetRealTime();
        const int32_t framesBefore = gVidMan.GetFrameCount();
        gVidMan.StepClock(c.frame);
        EXPECT_DOUBLE_EQ(gVidMan.GetRealFrameTime(), c.realFrame) << c.name;
        // The total is a running sum, and subtracting the earlier one brings rounding, hence a
        // tolerance in place of an exact comparison.
        EXPECT_NEAR(gVidMan.GetRealTime() - realBefore, c.realFrame, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ(gSimClock.mFrameStep, c.gameStep) << c.name;
        EXPECT_NEAR(gSimClock.mTime - 10.0, c.gameTime, 1e-12) << c.name;
        EXPECT_EQ(gVidMan.GetFrameCount(), framesBefore + 1) << c.name;
    }
    // Zero turns the fixed frame time off again, so that later tests get their own frame times.
    gVidMan.SetFixedFrameTime(0.0);
}

TEST_F(VidManClockTest, TimeScaleModesAndKeys)
{
    // This is the float 0.12f widened to double. The comparisons below are exact, so the double
    // 0.12 would not match.
    const double slow = 0.11999999731779099;
    gVidMan.SetTimeScale(2);
    EXPECT_EQ(gSimClock.mTimeScale, slow);
    gVidMan.SetTimeScale(7);
    EXPECT_EQ(gSimClock.mTimeScale, slow);
    gVidMan.SetTimeScale(1);
    EXPECT_EQ(gSimClock.mTimeScale, 30.0);
    gVidMan.SetTimeScale(0);
    EXPECT_EQ(gSimClock.mTimeScale, 1.0);

    struct Case
    {
        const char* name;
        int32_t key;
        double before;
        double after;
    };
    // Each key leaves normal speed for its own scale, but from any other scale either key goes
    // back to 1. Ctrl+T in slow motion therefore gives 1.0, and a second press would be needed to
    // reach 30.
    const Case cases[] = {
        {"Ctrl+G slows real time", KEY_G, 1.0, slow},
        {"Ctrl+G again returns to real time", KEY_G, slow, 1.0},
        {"Ctrl+G from fast returns to real time", KEY_G, 30.0, 1.0},
        {"Ctrl+T speeds up", KEY_T, 1.0, 30.0},
        {"Ctrl+T from fast", KEY_T, 30.0, 1.0},
        {"Ctrl+T from slow returns to 1, not 30", KEY_T, slow, 1.0},
    };
    for (const Case& c : cases)
    {
        gSimClock.mTimeScale = c.before;
        Press(KEY_LCONTROL);
        Press(c.key);
        gVidMan.Update();
        ReleaseKeys();
        EXPECT_EQ(gSimClock.mTimeScale, c.after) << c.name;
    }
    // Neither key without Ctrl, nor in a network session or a replay's playback.
    gSimClock.mTimeScale = 1.0;
    Press(KEY_G);
    gVidMan.Update();
    ReleaseKeys();
    EXPECT_EQ(gSimClock.mTimeScale, 1.0);
    gNetComm.SetMode(NETCOMM_MODE_SERVER);
    // These two keys are not released until both refusals are checked, so the network session and
    // the playback each meet the full Ctrl+T.
    Press(KEY_LCONTROL);
    Press(KEY_T);
    gVidMan.Update();
    EXPECT_EQ(gSimClock.mTimeScale, 1.0);
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gReplayMan.SetMode(kReplayPlayback);
    gVidMan.Update();
    EXPECT_EQ(gSimClock.mTimeScale, 1.0);
    gReplayMan.SetMode(0);
    // The "Time Acceleration" control acts as Ctrl+T.
    ReleaseKeys();
    gHWInput.SetControl(CF_TIME_ACCELERATION, 1);
    gVidMan.Update();
    EXPECT_EQ(gSimClock.mTimeScale, 30.0);
}

TEST_F(VidManClockTest, TogglePauseAndItsRefusals)
{
    gVidMan.TogglePause();
    EXPECT_EQ(gGameState.mPaused, 1);
    gVidMan.TogglePause();
    EXPECT_EQ(gGameState.mPaused, 0);

    struct Case
    {
        const char* name;
        // A function without captures that sets up the refusing state. It is stored and run later,
        // since Clean would undo it if it ran while the table was built.
        void (*set)();
    };
    const Case refusals[] = {
        {"network session", [] { gNetComm.SetMode(NETCOMM_MODE_CLIENT); }},
        {"replay playback", [] { gReplayMan.SetMode(kReplayPlayback); }},
        {"race behind the menus",
         []
         {
             gGameState.mSession = GSESS_RACE2;
             gGameState.mMenuMode = true;
         }},
        {"text entry", [] { gOnScreen.SetMode(ONSCREEN_TEXT_ENTRY); }},
    };
    for (const Case& c : refusals)
    {
        // Both starting states are tried: a refusal must neither pause a running game nor resume a
        // paused one.
        for (uint8_t paused : {0, 1})
        {
            // Clean clears the pause flag and the refusing state, so it has to come before both
            // are set.
            Clean();
            gGameState.mPaused = paused;
            c.set();
            gVidMan.TogglePause();
            EXPECT_EQ(gGameState.mPaused, paused) << c.name;
        }
    }
    // Menus over a practice session do not refuse.
    Clean();
    // Menu mode is the same as in the refused race case; only the session differs, so it takes
    // both together to refuse.
    gGameState.mMenuMode = true;
    gVidMan.TogglePause();
    EXPECT_EQ(gGameState.mPaused, 1);
}

// The "Pause" control pauses and resumes every session kind of every single-player game mode
// while the car is driven; with the menus shown over the session it does nothing.
TEST_F(VidManClockTest, ThePauseControlPausesEverySessionWhileDriving)
{
    const int32_t sessions[] = {GSESS_TESTDAY, GSESS_PRACTICE1, GSESS_PRACTICE2, GSESS_QUALIFY, GSESS_QUALIFY2,
                                GSESS_WARMUP,  GSESS_RACE1,     GSESS_REPAIR,    GSESS_RACE2};
    const int32_t modes[] = {SETTING_TESTDAY, SETTING_QUICKRACE, SETTING_DRIVINGSCHOOL};
    for (const int32_t mode : modes)
    {
        for (const int32_t session : sessions)
        {
            // Three modes, nine sessions and two menu states give 54 combinations, each with two
            // presses of the control.
            for (const bool menus : {false, true})
            {
                Clean();
                gPlrFile.GAMEOPT_settings_type.Set(mode);
                gGameState.mSession = session;
                gGameState.mMenuMode = menus;
                // The first press must pause and the second resume. Clean stays outside this loop
                // so that the second press finds the state left by the first.
                for (const uint8_t after : {1, 0})
                {
                    // Set anew for each press, because ReleaseKeys clears the control after every
                    // update.
                    gHWInput.SetControl(CF_PAUSE, 1);
                    gVidMan.Update();
                    ReleaseKeys();
                    EXPECT_EQ(gGameState.mPaused, menus ? 0 : after)
                        << "mode " << mode << ", session " << session << (menus ? ", menus shown" : "");
                }
            }
        }
    }
}

TEST_F(VidManClockTest, EscapeOpensThePausedMenuAndASecondEscapeClosesIt)
{
    // Points into the live key modes, so every check below reads the current value.
    const uint8_t* modes = gHWInput.mKeyboard.mKeyModes;
    Escape();
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_ESCAPE_MENU);
    EXPECT_EQ(gOnScreen.mEscapeMenuItem, 2);
    EXPECT_EQ(gGameState.mPaused, 1);
    EXPECT_TRUE(gVidMan.IsEscapeMenuActive());
    // The arrow keys change mode while the menu is up and must get their old value, 2, back when
    // it closes.
    EXPECT_EQ(modes[KEY_UP], 0);
    EXPECT_EQ(modes[KEY_DOWN], 0);
    // The pause control waits while the menu is up.
    gHWInput.SetControl(CF_PAUSE, 1);
    gVidMan.Update();
    ReleaseKeys();
    EXPECT_EQ(gGameState.mPaused, 1);
    Escape();
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_NORMAL);
    EXPECT_EQ(gGameState.mPaused, 0);
    EXPECT_FALSE(gVidMan.IsEscapeMenuActive());
    EXPECT_EQ(modes[KEY_UP], 2);
    EXPECT_EQ(modes[KEY_DOWN], 2);

    // A menu another part opened: the first Escape takes it and pauses, the next closes it.
    gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
    // The screen shows the menu, but the manager has not opened it itself. It keeps its own record
    // apart from the screen's mode, and that record decides what the next Escape does.
    EXPECT_FALSE(gVidMan.IsEscapeMenuActive());
    Escape();
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_ESCAPE_MENU);
    EXPECT_EQ(gGameState.mPaused, 1);
    Escape();
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_NORMAL);
    EXPECT_EQ(gGameState.mPaused, 0);

    // Escape ends the chat's text entry and lets the game run.
    gOnScreen.SetMode(ONSCREEN_TEXT_ENTRY);
    gGameState.mPaused = 1;
    Escape();
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_NORMAL);
    EXPECT_EQ(gGameState.mPaused, 0);
}

TEST_F(VidManClockTest, EscapeMenuItemByGameModeAndTheSchoolsHeldMenu)
{
    struct Case
    {
        const char* name;
        int32_t settingsType;
        uint8_t lessonKind;
        uint8_t lessonResult;
        int32_t item;
        bool closes;
    };
    // Lesson kind and result matter only with settings type 9. The last row sets a result under
    // type 3 and still gets item 2 and a menu that closes, while the school's row with kind 2 and
    // result 2 keeps its menu through the second Escape.
    const Case cases[] = {
        {"practice", 0, 0, 0, 2, true},
        {"championship", 4, 0, 0, 2, true},
        {"time trial", 7, 0, 0, 402, true},
        {"driver duel", 8, 0, 0, 402, true},
        {"school observe lesson", 9, 0, 0, 101, true},
        {"school training lesson", 9, 1, 0, 202, true},
        {"school lesson over holds its menu", 9, 2, 2, 302, false},
        {"a result outside the school closes", 3, 0, 4, 2, true},
    };
    for (const Case& c : cases)
    {
        Clean();
        gPlrFile.GAMEOPT_settings_type.Set(c.settingsType);
        gDrivingSchool.mLessonKind = c.lessonKind;
        gDrivingSchool.mLessonResult = c.lessonResult;
        Escape();
        // The item is read before the second Escape, while the menu is certainly up.
        EXPECT_EQ(gOnScreen.mEscapeMenuItem, c.item) << c.name;
        Escape();
        EXPECT_EQ(gOnScreen.GetMode(), c.closes ? ONSCREEN_NORMAL : ONSCREEN_ESCAPE_MENU) << c.name;
        // A menu that is held also keeps the game paused.
        EXPECT_EQ(gGameState.mPaused, c.closes ? 0 : 1) << c.name;
    }
}

TEST_F(VidManClockTest, EscapeLeavesTheMenuShutInMultiplayerReplaysAndBehindTheMenus)
{
    struct Case
    {
        const char* name;
        void (*set)();
    };
    const Case refusals[] = {
        {"multiplayer", [] { gPlrFile.GAMEOPT_settings_type.Set(5); }},
        {"replay playback", [] { gReplayMan.SetMode(kReplayPlayback); }},
        {"menus over the session", [] { gGameState.mMenuMode = true; }},
    };
    for (const Case& c : refusals)
    {
        Clean();
        c.set();
        Escape();
        EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_NORMAL) << c.name;
        EXPECT_EQ(gGameState.mPaused, 0) << c.name;
        // An unchanged key mode shows that the refusal came before the menu took over the arrow
        // keys.
        EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[KEY_UP], 2) << c.name;
    }
}

TEST_F(VidManClockTest, GameTimeRunsOnFromItsLastStep)
{
    // Sets the game clock and starts real time again from zero. 125.5 has an exact float value, so
    // it can be compared exactly as a double.
    gVidMan.SetGameTime(125.5f);
    EXPECT_EQ(gSimClock.mTime, 125.5);
    EXPECT_EQ(gVidMan.GetRealTime(), 0.0);
    const double first = gVidMan.GetGameTime();
    EXPECT_GE(first, 125.5);
    // The stopwatch adds actual elapsed time, so only a range can be tested; the test allows one
    // second.
    EXPECT_LT(first, 126.5);
    EXPECT_GE(gVidMan.GetGameTime(), first);
    // A clock step at normal speed restarts the stopwatch: the time since is added again.
    gVidMan.StepClock(0.25);
    // 125.5 + 0.25 = 125.75 is the new base. The time the stopwatch had run before the step is not
    // added on top of it.
    EXPECT_GE(gVidMan.GetGameTime(), 125.75);
    EXPECT_LT(gVidMan.GetGameTime(), 126.75);
}

TEST_F(VidManClockTest, CtrlF12CapturesIntoADatedFolderAndCountsFrames)
{
    test::TempDir dir;
    test::CurrentFolder current(dir.Path());
    Press(KEY_LCONTROL);
    Press(KEY_F12);
    gVidMan.Update();
    ReleaseKeys();
    ASSERT_TRUE(gVidMan.IsCapturing());
    EXPECT_TRUE(Posted("VideoCapturing enabled"));
    // The update that starts the capture is not counted; the two further updates below bring the
    // count to 2.
    EXPECT_EQ(gVidMan.GetCaptureFrame(), 0);
    const std::string folder = gVidMan.GetCaptureFolder();
    // "VidCaps\YYYY-MM-DD_hh-mm-ss", the folder made with its parent.
    ASSERT_EQ(folder.size(), std::strlen("VidCaps\\2026-12-15_20-16-03"));
    // A prefix test: rfind from position 0 can only match at the start. The date itself varies, so
    // just the century and the total length are checked.
    EXPECT_EQ(folder.rfind("VidCaps\\20", 0), 0u);
    // The first 8 characters, "VidCaps" and its backslash, are dropped and the path is put
    // together again with slashes, so the check does not depend on the backslash being a
    // separator.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/VidCaps/" + folder.substr(8)));
    gVidMan.Update();
    gVidMan.Update();
    EXPECT_EQ(gVidMan.GetCaptureFrame(), 2);
    EXPECT_DOUBLE_EQ(gVidMan.GetRealFrameTime(), VidMan::kCaptureFrameTime);
    Press(KEY_LCONTROL);
    Press(KEY_F12);
    gVidMan.Update();
    EXPECT_FALSE(gVidMan.IsCapturing());
    EXPECT_TRUE(Posted("VideoCapturing disabled"));
    // Not in a network session.
    gNetComm.SetMode(NETCOMM_MODE_SERVER);
    // Ctrl and F12 are still pressed from the step before, so only the network session keeps this
    // update from starting a capture.
    gVidMan.Update();
    EXPECT_FALSE(gVidMan.IsCapturing());
}

// A device that was reset lost the marks' render state: the next update drops every mark and
// paints the race groove afresh, once.
TEST_F(VidManClockTest, AResetDeviceClearsTheMarksAndRepaintsTheGroove)
{
    test::LoadEffectReactions("REACTION=GROOVE MAX=64 PARTICLE=PLANE|DEFORMABLE\n"
                              "REACTION=WETGROOVE MAX=64 PARTICLE=PLANE|DEFORMABLE");
    test::TrackSurface::Flat(0.0f).Build();
    std::vector<test::AIWWaypoint> loop = test::CircleLoop(6, 15.0f);
    for (test::AIWWaypoint& w : loop)
        w.grooveAlpha = 0.5f;
    test::LoadAIW(test::WaypointBlocks(loop));
    gAIDatabase.PaintRaceGroove();
    const size_t painted = test::MarksOf(RT_GROOVE).size();
    // With no groove marks at all, the counts below could not tell a repaint from a plain
    // clearing.
    ASSERT_GT(painted, 0u);
    MarkPoint skid;
    // One mark that the groove painter did not make. The count is painted + 1 while it survives
    // and falls back to painted once the marks are dropped and the groove is laid again.
    gSpecialFX.AddReactionMark(RT_GROOVE, skid, skid);

    // The frame makes the frame-rate counter's font, whose picture goes to the current folder.
    test::TempDir dir;
    test::CurrentFolder current(dir.Path());
    // The factory has to be in place before the engine is created, so that the engine gets the
    // recording device.
    ZelkSetDeviceFactory(&test::RecordingDevice::Make);
    zelkEngine* engine = nullptr;
    zelkEngineParams params;
    params.Init();
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    // A frame whose device was not reset changes no mark.
    gVidMan.BeginFrame(false);
    gVidMan.Update();
    EXPECT_EQ(test::MarksOf(RT_GROOVE).size(), painted + 1);
    // Makes the next BeginFrame meet a device that was reset. The result goes back to 0 before
    // Update, so the clearing there rests on what BeginFrame noted.
    test::RecordingDevice::Last()->beginFrameResult = -2;
    gVidMan.BeginFrame(false);
    test::RecordingDevice::Last()->beginFrameResult = 0;
    gVidMan.Update();
    EXPECT_EQ(test::MarksOf(RT_GROOVE).size(), painted);
    // A new extra mark must survive the following update; if the reset were still pending, the
    // count would drop to painted again.
    gSpecialFX.AddReactionMark(RT_GROOVE, skid, skid);
    gVidMan.Update();
    EXPECT_EQ(test::MarksOf(RT_GROOVE).size(), painted + 1);

    // The engine goes first, then the factory and the registry entries. The reactions, track
    // database, tree and weather are global too and are emptied for the tests that follow.
    ZelkDestroyEngine(&engine);
    ZelkSetDeviceFactory(nullptr);
    for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
        ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), nullptr);
    test::RecordingDevice::Calls().clear();
    test::UnloadEffectReactions();
    gAIDatabase.Post();
    gHTree.Clear();
    gWeather.SetCurrentConditions({});
}

} // namespace
} // namespace qorv
