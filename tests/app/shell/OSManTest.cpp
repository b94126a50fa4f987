/*
 * Checks the window layer against a headless desktop. The tests create windows, then send messages
 * either straight to WindowProc, where the answer can be read, or through the desktop's queue and
 * PumpMessages. Results are read back from the desktop's window records and from the game's global
 * state. The installed window system and those globals are shared by the whole process, so the
 * fixture sets them before a test and resets them after it.
 */
#include "app/shell/OSMan.h"
#include "app/audio/Sound.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/input/HWMouse.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Options.h"
#include "app/support/MainMenuInCode.h"
#include "app/ui/StartMenus.h"
#include "platform/InterruptSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace platform;
using qorv::OSMan;

namespace
{

// A fresh desktop for each test, and the game values the window procedure reads.
class OSManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The call hands back the window system it displaces. TearDown has to reinstall that one,
        // because mDesktop dies with the fixture and the global would be left pointing at it.
        mPrevious = SetWindowSystem(&mDesktop);
        qorv::gConfig.mWindowedMode = false;
        // Deactivation does not pause the game in this state, so a test that is about pausing
        // picks GSTATE_DYN itself.
        qorv::gGameState.SetState(qorv::GSTATE_SETUP);
        qorv::gGameState.mPaused = 0;
        qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_NONE);
        qorv::gReplayMan.SetMode(0);
    }
    void TearDown() override
    {
        SetWindowSystem(mPrevious);
        qorv::gGameState.SetState(qorv::GSTATE_ENTER);
        qorv::gGameState.mPaused = 0;
        qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_NONE);
        qorv::gReplayMan.SetMode(0);
        qorv::gConfig.mWindowedMode = false;
    }

    // Only queues the message; nothing reaches the window procedure until PumpMessages runs. The
    // frame window is looked up at the call, so the window has to be created first. The value
    // comes before the position here, unlike in WindowMessage, so that most callers can leave the
    // position out.
    void Post(WindowMessageType type, int32_t value = 0, int32_t x = 0, int32_t y = 0)
    {
        mDesktop.PostMessage({type, mOS.GetFrameWindow(), x, y, value});
    }
    // The window must still exist, since the result of Find is dereferenced directly.
    WindowShow Shown(WindowId window) const { return mDesktop.Find(window)->shown; }

    // Declared before mOS so that it is destroyed after it.
    HeadlessWindowSystem mDesktop;
    WindowSystem* mPrevious = nullptr;
    OSMan mOS;
};

TEST_F(OSManTest, FullScreenIsOneTopmostWindowWithTheCursorKeptInside)
{
    ASSERT_EQ(0, mOS.CreateMainWindow(1024, 768, 32));
    const WindowId render = mOS.GetRenderWindow();
    // In full screen one window plays both parts, so both getters give the same id.
    EXPECT_EQ(render, mOS.GetFrameWindow());
    const HeadlessWindowSystem::Record* record = mDesktop.Find(render);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(qorv::kRenderWindowClass, record->desc.className);
    EXPECT_EQ("Tavrik", record->desc.title);
    EXPECT_TRUE(record->desc.topmost);
    EXPECT_EQ(WINDOW_SHOW, record->shown);
    EXPECT_TRUE(mOS.IsActive());
    // The window starts at the desktop's origin, so its bottom edge equals the height asked for,
    // and the cursor clip's right edge below equals the width.
    EXPECT_EQ(768, mOS.GetWindowRect().bottom);
    ASSERT_TRUE(mDesktop.IsCursorClipped());
    EXPECT_EQ(1024, mDesktop.CursorClip().right);

    // The class is taken while the window lives.
    OSMan second;
    EXPECT_EQ(1, second.CreateMainWindow(640, 480, 0));
    // The refused creation leaves nothing behind: the one window counted is still the first
    // object's.
    EXPECT_EQ(1u, mDesktop.WindowCount());

    mOS.DestroyWindows();
    EXPECT_EQ(0u, mDesktop.WindowCount());
    // Giving the class back is what lets a later OSMan create its window, as the activation test
    // does once per row.
    EXPECT_FALSE(mDesktop.IsClassRegistered(qorv::kRenderWindowClass));
    EXPECT_FALSE(mDesktop.IsCursorClipped());
    EXPECT_EQ(0, mOS.GetRenderWindow());
    // The destroyed window posts the quit message, which ends the pump.
    EXPECT_EQ(-1, mOS.PumpMessages());
}

TEST_F(OSManTest, WindowedModeCentresAFrameAroundTheRenderWindow)
{
    qorv::gConfig.mWindowedMode = true;
    ASSERT_EQ(0, mOS.CreateMainWindow(800, 600, 0));
    const HeadlessWindowSystem::Record* frame = mDesktop.Find(mOS.GetFrameWindow());
    const HeadlessWindowSystem::Record* render = mDesktop.Find(mOS.GetRenderWindow());
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, render);
    EXPECT_NE(mOS.GetFrameWindow(), mOS.GetRenderWindow());
    EXPECT_EQ(qorv::kFrameWindowClass, frame->desc.className);
    EXPECT_EQ("Tavrik", frame->desc.title);
    // The margins are equal for an 800 by 600 area on a 1920 by 1080 desktop: (1920 - 800) / 2 =
    // 560 and (1080 - 600) / 2 = 240.
    EXPECT_EQ(560, frame->desc.rect.left);
    EXPECT_EQ(240, frame->desc.rect.top);
    EXPECT_EQ(mOS.GetFrameWindow(), render->desc.parent);
    EXPECT_FALSE(mDesktop.IsCursorClipped());

    // Losing the focus does not minimise a window on the desktop.
    mOS.WindowProc({WINDOW_MSG_ACTIVATE, mOS.GetFrameWindow(), 0, 0, 0});
    EXPECT_EQ(WINDOW_SHOW, Shown(mOS.GetFrameWindow()));
    mOS.DestroyWindows();
    EXPECT_EQ(0u, mDesktop.WindowCount());
    EXPECT_FALSE(mDesktop.IsClassRegistered(qorv::kFrameWindowClass));
}

TEST_F(OSManTest, AWindowLargerThanTheDesktopStartsAtItsCorner)
{
    qorv::gConfig.mWindowedMode = true;
    mDesktop.SetDesktopRect({0, 0, 800, 600});
    ASSERT_EQ(0, mOS.CreateMainWindow(1024, 768, 0));
    const HeadlessWindowSystem::Record* frame = mDesktop.Find(mOS.GetFrameWindow());
    // Plain centring would give (800 - 1024) / 2 = -112 and (600 - 768) / 2 = -84, putting the
    // corner off the desktop, so negative offsets become 0.
    EXPECT_EQ(0, frame->desc.rect.left);
    EXPECT_EQ(0, frame->desc.rect.top);
}

TEST_F(OSManTest, ADedicatedServerHidesItsWindowAndIgnoresActivation)
{
    // The mode has to be set before the window is created, because creation decides whether the
    // window is shown.
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_DEDICATED);
    qorv::gGameState.SetState(qorv::GSTATE_DYN);
    ASSERT_EQ(0, mOS.CreateMainWindow(640, 480, 0));
    EXPECT_EQ(WINDOW_HIDE, Shown(mOS.GetFrameWindow()));
    EXPECT_FALSE(mOS.IsActive());
    // The message still gets the usual answer of 1, though the active flag stays as it was.
    EXPECT_EQ(1, mOS.WindowProc({WINDOW_MSG_ACTIVATE, mOS.GetFrameWindow(), 0, 0, 1}));
    EXPECT_FALSE(mOS.IsActive());
    qorv::gGameState.SetState(qorv::GSTATE_SETUP);
}

TEST_F(OSManTest, ActivationPausesAndResumesOnlyARunningSinglePlayerSession)
{
    struct Case
    {
        int32_t state;
        int32_t netMode;
        int32_t replayMode;
        bool pausedBefore;
        bool pausedWhileAway; // the game's pause flag while the window is inactive
        bool pausedAfter;     // and once it is active again
    };
    // Only rows with GSTATE_DYN, no network mode and a replay mode other than 2 are paused by
    // deactivation. In the first row mPaused goes 0, 1, 1, 0 over two deactivations and one
    // activation. In the third it stays 1 throughout, because the window layer did not set that
    // pause and so must not lift it.
    const Case cases[] = {
        {qorv::GSTATE_DYN, qorv::NETCOMM_MODE_NONE, 0, false, true, false},
        {qorv::GSTATE_DYN, qorv::NETCOMM_MODE_NONE, 1, false, true, false}, // recording
        {qorv::GSTATE_DYN, qorv::NETCOMM_MODE_NONE, 0, true, true, true},   // paused before: stays paused
        {qorv::GSTATE_DYN, qorv::NETCOMM_MODE_SERVER, 0, false, false, false},
        {qorv::GSTATE_DYN, qorv::NETCOMM_MODE_NONE, 2, false, false, false}, // playing a replay back
        {qorv::GSTATE_SETUP, qorv::NETCOMM_MODE_NONE, 0, false, false, false},
        {qorv::GSTATE_LOADING, qorv::NETCOMM_MODE_NONE, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        // Each row gets a fresh object, so no memory of an earlier pause carries over.
        OSMan os;
        ASSERT_EQ(0, os.CreateMainWindow(640, 480, 0));
        qorv::gGameState.SetState(c.state);
        qorv::gNetComm.SetMode(c.netMode);
        qorv::gReplayMan.SetMode(c.replayMode);
        qorv::gGameState.mPaused = c.pausedBefore ? 1 : 0;
        const WindowId frame = os.GetFrameWindow();

        EXPECT_EQ(1, os.WindowProc({WINDOW_MSG_ACTIVATE, frame, 0, 0, 0}));
        EXPECT_FALSE(os.IsActive());
        // The video side is told in every row, whether or not the game pauses.
        EXPECT_TRUE(qorv::gVidMan.mDeviceInactive);
        EXPECT_EQ(WINDOW_MINIMIZE, Shown(frame));
        EXPECT_EQ(c.pausedWhileAway, qorv::gGameState.mPaused != 0)
            << c.state << " " << c.netMode << " " << c.replayMode;
        // A second deactivation changes nothing.
        os.WindowProc({WINDOW_MSG_ACTIVATE, frame, 0, 0, 0});
        // If the second message looked at the pause flag afresh, it would find 1, take the pause
        // for the player's own, and the game would stay paused after activation.
        EXPECT_EQ(c.pausedWhileAway, qorv::gGameState.mPaused != 0);

        EXPECT_EQ(1, os.WindowProc({WINDOW_MSG_ACTIVATE, frame, 0, 0, 1}));
        EXPECT_TRUE(os.IsActive());
        EXPECT_FALSE(qorv::gVidMan.mDeviceInactive);
        EXPECT_EQ(WINDOW_RESTORE, Shown(frame));
        EXPECT_EQ(frame, mDesktop.Foreground());
        EXPECT_EQ(c.pausedAfter, qorv::gGameState.mPaused != 0)
            << c.state << " " << c.netMode << " " << c.replayMode;
        EXPECT_FALSE(os.IsPausedByDeactivation());
        os.DestroyWindows();
        WindowMessage left;
        // Destroying the window posted a quit message. The rows share one desktop, so the queue is
        // emptied before the next row.
        while (mDesktop.TakeMessage(left))
        {
        }
    }
}

TEST_F(OSManTest, MouseMessagesReachTheMouse)
{
    ASSERT_EQ(0, mOS.CreateMainWindow(640, 480, 0));
    struct Case
    {
        WindowMessageType type;
        int32_t value;
        // -1 marks a move, 0 to 2 index mButtons, and 3 stands for the wheel.
        int32_t button;
        int32_t state;
    };
    const Case cases[] = {
        {WINDOW_MSG_MOUSEMOVE, 0, -1, 0},     {WINDOW_MSG_LBUTTONDOWN, 0, 0, 1},
        {WINDOW_MSG_LBUTTONUP, 0, 0, 0},      {WINDOW_MSG_MBUTTONDOWN, 0, 1, 1},
        {WINDOW_MSG_MBUTTONUP, 0, 1, 0},      {WINDOW_MSG_RBUTTONDOWN, 0, 2, 1},
        {WINDOW_MSG_RBUTTONUP, 0, 2, 0},      {WINDOW_MSG_MOUSEWHEEL, 120, 3, 1},
        {WINDOW_MSG_MOUSEWHEEL, -120, 3, -1},
    };
    qorv::HWMouse& mouse = qorv::gHWInput.mMouse;
    // The bounds are inclusive: 639 and 479 are the last column and row of a 640 by 480 window.
    mouse.SetBounds(0, 0, 639, 479);
    for (const Case& c : cases)
    {
        // 70000 does not fit in 16 bits; its low word is 70000 - 65536 = 4464.
        Post(c.type, c.value, 70000, 12);
        EXPECT_EQ(0, mOS.PumpMessages());
        if (c.button < 0)
        {
            // The position words reach the mouse: x's low word 4464 clamps to the right bound.
            EXPECT_EQ(639, mouse.mX);
            EXPECT_EQ(12, mouse.mY);
        }
        else if (c.button == 3)
        {
            // One wheel step is 120, so 120 reads as 1 and -120 as -1. Reading also clears the
            // total; otherwise the second wheel row would give 1 - 1 = 0.
            EXPECT_EQ(c.state, mouse.TakeWheelDelta()) << c.type;
        }
        else
        {
            EXPECT_EQ(c.state, mouse.mButtons[c.button]) << c.type;
        }
    }
    // A double click is not a button event.
    Post(WINDOW_MSG_LBUTTONDBLCLK);
    mOS.PumpMessages();
    // The table left this button released, so a double click counted as a press would show here as
    // 1.
    EXPECT_EQ(0, mouse.mButtons[0]);
    EXPECT_EQ(0, mouse.TakeWheelDelta());
}

TEST_F(OSManTest, FocusAndSystemCommands)
{
    ASSERT_EQ(0, mOS.CreateMainWindow(640, 480, 0));
    EXPECT_EQ(1, mOS.WindowProc({WINDOW_MSG_SETFOCUS, 0, 0, 0, 0}));
    EXPECT_TRUE(qorv::gHWInput.mWindowFocus);
    EXPECT_EQ(1, mOS.WindowProc({WINDOW_MSG_KILLFOCUS, 0, 0, 0, 0}));
    EXPECT_FALSE(qorv::gHWInput.mWindowFocus);

    // The Alt key, the screen saver and monitor power-down have no effect.
    for (int32_t command : {SYSCMD_KEYMENU, SYSCMD_SCREENSAVE, SYSCMD_MONITORPOWER})
    {
        EXPECT_EQ(0, mOS.WindowProc({WINDOW_MSG_SYSCOMMAND, mOS.GetFrameWindow(), 0, 0, command}));
        EXPECT_EQ(WINDOW_SHOW, Shown(mOS.GetFrameWindow()));
        EXPECT_EQ(0u, mDesktop.Waiting());
    }
    // Minimising is the contrast: this command does take effect on the window.
    mOS.WindowProc({WINDOW_MSG_SYSCOMMAND, mOS.GetFrameWindow(), 0, 0, SYSCMD_MINIMIZE});
    EXPECT_EQ(WINDOW_MINIMIZE, Shown(mOS.GetFrameWindow()));
}

TEST_F(OSManTest, ClosingWhileExitingTakesTheWindowsDown)
{
    ASSERT_EQ(0, mOS.CreateMainWindow(640, 480, 0));
    // The game state decides what a close does. While exiting it destroys the window, and the quit
    // message this posts is taken by the same PumpMessages call, hence -1 below. In GSTATE_DYN the
    // window stays and the game is asked to quit.
    qorv::gGameState.SetState(qorv::GSTATE_EXIT);
    Post(WINDOW_MSG_CLOSE);
    EXPECT_EQ(-1, mOS.PumpMessages());
    EXPECT_EQ(0u, mDesktop.WindowCount());
}

TEST_F(OSManTest, TheScreenSaverIsOffWhileTheGameRuns)
{
    mDesktop.SetScreenSaverActive(true);
    EXPECT_EQ(0, mOS.Enter());
    EXPECT_FALSE(mDesktop.IsScreenSaverActive());
    mOS.Exit();
    EXPECT_TRUE(mDesktop.IsScreenSaverActive());

    // Exit restores the setting found by Enter and does not simply switch the saver on, so one
    // that was off beforehand stays off.
    mDesktop.SetScreenSaverActive(false);
    OSMan other;
    other.Enter();
    other.Exit();
    EXPECT_FALSE(mDesktop.IsScreenSaverActive());
}

// The quit request is never taken back, so these run in a process of their own.
TEST_F(OSManTest, ClosingTheWindowOrCtrlCAsksTheGameToQuit)
{
    const test::MainMenuInCode mainMenu;
    // The child can report only through its exit code, so the checks are folded into it: 0 means
    // that the pump went on, the window still stood and Setup answered 1, the quit answer.
    EXPECT_EXIT(
        {
            mOS.CreateMainWindow(640, 480, 0);
            qorv::gGameState.SetState(qorv::GSTATE_DYN);
            Post(WINDOW_MSG_CLOSE);
            const bool pumped = mOS.PumpMessages() == 0 && mDesktop.WindowCount() == 1;
            qorv::gGameState.SetState(qorv::GSTATE_SETUP);
            std::_Exit(pumped && qorv::gOptions.Setup() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Enter and CreateMainWindow come before the signal because an unhandled SIGINT would kill the
    // child, and ExitedWithCode(0) does not accept death by a signal.
    EXPECT_EXIT(
        {
            mOS.Enter();
            mOS.CreateMainWindow(640, 480, 0);
            std::raise(SIGINT);
            const bool pumped = mOS.PumpMessages() == 0;
            std::_Exit(pumped && qorv::gOptions.Setup() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // This process has no quit request: the menus' start answer starts a session.
    qorv::gMenuFlowState = qorv::MENU_START_SESSION;
    EXPECT_EQ(0, qorv::gOptions.Setup());
    // TearDown does not reset the menu state, so it is put back here.
    qorv::gMenuFlowState = qorv::MENU_STAY;
}

// A dedicated server has no window: a Ctrl+C while it loads (and pumps) stays noted for its
// own loop to take, in place of becoming a close of a window that is not there.
TEST_F(OSManTest, ADedicatedServersPumpLeavesCtrlCToItsLoop)
{
    qorv::gNetComm.SetDedicated(true);
    platform::InstallInterruptHandler();
    std::raise(SIGINT);
    EXPECT_EQ(0, mOS.PumpMessages());
    EXPECT_EQ(0u, mDesktop.Waiting());
    // The request is still there to take, which shows that the pump did not use it up.
    EXPECT_TRUE(platform::TakeInterruptRequest());
    // TearDown resets the mode but does not call SetDedicated, so the test undoes this itself.
    qorv::gNetComm.SetDedicated(false);
    // With the default handlers back, an interrupt or terminate signal ends the test program
    // again.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(OSManTest, OnlyAPlayerMachineSleepsWhileInactive)
{
    // One object serves all four checks, since the network mode is read at each call.
    qorv::PlayerFile player;
    EXPECT_EQ(25, player.GetInactiveSleepTime());
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_CLIENT);
    EXPECT_EQ(25, player.GetInactiveSleepTime());
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_SERVER);
    EXPECT_EQ(0, player.GetInactiveSleepTime());
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_DEDICATED);
    // A dedicated server gets an answer of its own, distinct from the 0 of a server that is also
    // played on.
    EXPECT_EQ(-1, player.GetInactiveSleepTime());
}

} // namespace
