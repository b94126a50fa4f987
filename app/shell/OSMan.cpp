/*
 * Creates and destroys the game's windows and turns desktop messages into changes of game state.
 * PumpMessages hands each waiting message to WindowProc, which passes mouse input to the input
 * code, activation to OnActivate and unhandled system commands to DefaultWindowProc. Closing takes
 * steps: a close request first asks the menus to quit, a close in the exit state destroys the
 * windows, and a destroy message posts the quit message that makes PumpMessages return -1. In
 * full-screen mode both window ids are equal, which the clean-up uses to avoid destroying one
 * window twice.
 */
#include "app/shell/OSMan.h"

#include "app/audio/Sound.h"
#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/input/HeadTracker.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "framework/GameGlobal.h"
#include "platform/InterruptSignal.h"

#include <chrono>
#include <thread>

namespace qorv
{

OSMan gOSMan;
GAME_GLOBAL(gOSMan);

namespace
{

// The button and state a mouse message stands for; false for other messages.
bool MouseButtonOf(const platform::WindowMessage& message, int32_t& button, int32_t& state)
{
    switch (message.type)
    {
    case platform::WINDOW_MSG_MOUSEMOVE:
        // Button -1 marks a move without a button change.
        button = -1, state = 0;
        return true;
    case platform::WINDOW_MSG_LBUTTONDOWN:
        button = 0, state = 1;
        return true;
    case platform::WINDOW_MSG_LBUTTONUP:
        button = 0, state = 0;
        return true;
    case platform::WINDOW_MSG_MBUTTONDOWN:
        button = 1, state = 1;
        return true;
    case platform::WINDOW_MSG_MBUTTONUP:
        button = 1, state = 0;
        return true;
    case platform::WINDOW_MSG_RBUTTONDOWN:
        button = 2, state = 1;
        return true;
    case platform::WINDOW_MSG_RBUTTONUP:
        button = 2, state = 0;
        return true;
    case platform::WINDOW_MSG_MOUSEWHEEL:
        // Only the direction is kept: a value of 240 gives 1 just as 120 does, and -120 gives -1.
        button = 3, state = message.value > 0 ? 1 : -1;
        return true;
    default:
        return false;
    }
}

// A single-player session that runs: the only one that losing the window pauses.
bool PausableSessionRuns()
{
    // A network game is left running because the other players go on without this window, and
    // replay playback is not paused either.
    return gGameState.GetState() == GSTATE_DYN && !gNetComm.IsActive() &&
           gReplayMan.GetMode() != kReplayPlayback;
}

} // namespace

int32_t OSMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OSMan::Enter()");
    platform::WindowSystem& windows = platform::Windows();
    if (windows.IsScreenSaverActive())
    {
        windows.SetScreenSaverActive(false);
        // Remembers that the saver was on before, so that Exit does not switch on one the player
        // had disabled.
        mScreenSaverOff = true;
    }
    platform::InstallInterruptHandler();
    return 0;
}

void OSMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered OSMan::Exit()");
    if (mScreenSaverOff)
    {
        platform::Windows().SetScreenSaverActive(true);
        mScreenSaverOff = false;
    }
    // What is left to do ends by itself: a request now would only cut it short.
    platform::IgnoreInterrupts();
}

// Returns 1 on failure, after destroying whatever was already made. The third argument is not
// used.
int32_t OSMan::CreateMainWindow(int32_t width, int32_t height, int32_t)
{
    platform::WindowSystem& windows = platform::Windows();
    mWindowed = gConfig.mWindowedMode;
    if (mWindowed)
    {
        if (!windows.RegisterWindowClass(kFrameWindowClass))
            return 1;
        // Centred on the desktop, at its corner when the desktop is the smaller.
        const platform::WindowRect desktop = windows.GetDesktopRect();
        // Half sizes place the window's middle on the desktop's: 1280 x 720 on 1920 x 1080 gives x
        // = 960 - 640 = 320 and y = 540 - 360 = 180.
        const int32_t halfWidth = (desktop.right - desktop.left) / 2;
        const int32_t halfHeight = (desktop.bottom - desktop.top) / 2;
        const int32_t x = halfWidth < width / 2 ? 0 : halfWidth - width / 2;
        const int32_t y = halfHeight < height / 2 ? 0 : halfHeight - height / 2;
        platform::WindowDesc frame;
        frame.className = kFrameWindowClass;
        frame.title = kWindowTitle;
        frame.rect = {x, y, x + width, y + height};
        mFrameWindow = windows.CreateWindow(frame);
        if (mFrameWindow == 0 || !windows.RegisterWindowClass(kRenderWindowClass))
        {
            DestroyAfterFailure();
            return 1;
        }
        platform::WindowDesc render;
        render.className = kRenderWindowClass;
        render.rect = {0, 0, width, height};
        render.parent = mFrameWindow;
        // Created visible because the ShowWindow calls below name only the frame.
        render.visible = true;
        mRenderWindow = windows.CreateWindow(render);
    }
    else
    {
        if (!windows.RegisterWindowClass(kRenderWindowClass))
            return 1;
        platform::WindowDesc render;
        render.className = kRenderWindowClass;
        render.title = kWindowTitle;
        render.rect = {0, 0, width, height};
        render.topmost = true;
        mRenderWindow = windows.CreateWindow(render);
        // One window plays both roles; code that compares the two ids sees from this that there is
        // no separate frame.
        mFrameWindow = mRenderWindow;
        // Keeps the cursor inside the full-screen picture. Both destroy functions lift this again
        // with a null rectangle.
        if (mRenderWindow != 0)
            windows.ClipCursor(&render.rect);
    }
    if (mRenderWindow == 0)
    {
        DestroyAfterFailure();
        return 1;
    }

    if (gNetComm.IsDedicated())
    {
        // mActive is not set here, and WindowProc ignores activation for a dedicated server, so
        // PumpMessages treats its window as inactive.
        windows.ShowWindow(mFrameWindow, platform::WINDOW_HIDE);
    }
    else
    {
        windows.ShowWindow(mFrameWindow, platform::WINDOW_SHOW);
        mActive = true;
        UpdateWindowRect();
    }
    // Started last, once no failure can follow, which is why DestroyAfterFailure has no tracker to
    // stop.
    gHeadTracker.Start(mRenderWindow);
    return 0;
}

// CreateMainWindow comes here only when it has no render window, so in windowed mode at most the
// frame is left to destroy. Both classes are unregistered whichever of them was reached.
void OSMan::DestroyAfterFailure()
{
    platform::WindowSystem& windows = platform::Windows();
    if (mFrameWindow != 0 && mFrameWindow != mRenderWindow)
        windows.DestroyWindow(mFrameWindow);
    else if (mRenderWindow != 0)
        windows.DestroyWindow(mRenderWindow);
    windows.UnregisterWindowClass(kRenderWindowClass);
    windows.UnregisterWindowClass(kFrameWindowClass);
    windows.ClipCursor(nullptr);
    mRenderWindow = 0;
    mFrameWindow = 0;
}

void OSMan::DestroyWindows()
{
    // The tracker was given the render window, so it stops before that window goes.
    gHeadTracker.Stop();
    platform::WindowSystem& windows = platform::Windows();
    if (mRenderWindow != 0)
        windows.DestroyWindow(mRenderWindow);
    // A class can be unregistered only after its windows are gone, hence the order of window first
    // and class second, here and for the frame.
    windows.UnregisterWindowClass(kRenderWindowClass);
    if (mFrameWindow != 0 && mFrameWindow != mRenderWindow)
    {
        windows.DestroyWindow(mFrameWindow);
        windows.UnregisterWindowClass(kFrameWindowClass);
    }
    // Cleared ids make a second call skip the window destruction and make UpdateWindowRect do
    // nothing.
    mRenderWindow = 0;
    mFrameWindow = 0;
    windows.ClipCursor(nullptr);
}

void OSMan::UpdateWindowRect()
{
    if (mRenderWindow != 0)
        platform::Windows().GetWindowRect(mRenderWindow, mWindowRect);
}

int32_t OSMan::PumpMessages()
{
    platform::WindowSystem& windows = platform::Windows();
    // Ctrl+C and termination requests arrive as the desktop's close of the main window; a
    // dedicated server has no window and takes them in its own loop, also while it loads.
    if (!gNetComm.IsDedicated() && platform::TakeInterruptRequest())
        windows.PostMessage({platform::WINDOW_MSG_CLOSE, mFrameWindow, 0, 0, 0});

    platform::WindowMessage message;
    while (windows.TakeMessage(message))
    {
        // Returns at once: messages behind the quit message stay in the queue and the inactive
        // sleep is skipped.
        if (message.type == platform::WINDOW_MSG_QUIT)
            return -1;
        WindowProc(message);
    }
    if (mActive)
        return 0;
    // A negative sleep time turns the pause off, so the loop then runs at full speed in the
    // background.
    const int32_t sleepTime = gPlrFile.GetInactiveSleepTime();
    if (sleepTime >= 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepTime));
    return 0;
}

int64_t OSMan::WindowProc(const platform::WindowMessage& message)
{
    // Any message may change the picture: the mouse over the menus, the window uncovered.
    gVidMan.NoteActivity();
    int32_t button = 0;
    int32_t state = 0;
    if (MouseButtonOf(message, button, state))
    {
        // The masks keep the low 16 bits of each coordinate, a range of 0 to 65535.
        gHWInput.mMouse.OnMouseMessage(message.x & 0xFFFF, message.y & 0xFFFF, button, state);
        return 0;
    }
    switch (message.type)
    {
    case platform::WINDOW_MSG_DESTROY:
        platform::Windows().ShowWindow(message.window, platform::WINDOW_HIDE);
        platform::Windows().PostMessage({platform::WINDOW_MSG_QUIT, 0, 0, 0, 0});
        return 0;
    case platform::WINDOW_MSG_MOVE:
    case platform::WINDOW_MSG_SIZE:
        UpdateWindowRect();
        return 0;
    case platform::WINDOW_MSG_ACTIVATE:
        // A dedicated server skips this, so its hidden window can neither pause nor minimize
        // anything.
        if (!gNetComm.IsDedicated())
            OnActivate(message.value != 0);
        return 1;
    case platform::WINDOW_MSG_SETFOCUS:
        gHWInput.mWindowFocus = true;
        return 1;
    case platform::WINDOW_MSG_KILLFOCUS:
        gHWInput.mWindowFocus = false;
        return 1;
    case platform::WINDOW_MSG_CLOSE:
        // While the program exits the windows go; before that a close from the desktop
        // (or Ctrl+C) asks the flow to leave any session and quit.
        if (gGameState.GetState() == GSTATE_EXIT)
            DestroyWindows();
        else
            gOptions.RequestQuit();
        return 0;
    case platform::WINDOW_MSG_ERASEBKGND:
        // Reports the background as erased, so the system does not paint over the picture.
        return 1;
    case platform::WINDOW_MSG_SETCURSOR:
        gHWInput.mMouse.SetCursorShape();
        // A non-zero result tells the system that the cursor has been set, which keeps it from
        // putting its own shape back.
        return 1;
    case platform::WINDOW_MSG_SYSCOMMAND:
        // The Alt key's menu, the screen saver and monitor power-down have no effect.
        if (message.value == platform::SYSCMD_KEYMENU || message.value == platform::SYSCMD_SCREENSAVE ||
            message.value == platform::SYSCMD_MONITORPOWER)
            return 0;
        return DefaultWindowProc(message);
    default:
        return DefaultWindowProc(message);
    }
}

// Carries out minimize, restore and close itself; every other message or command is answered with
// 0 and has no effect.
int64_t OSMan::DefaultWindowProc(const platform::WindowMessage& message)
{
    if (message.type != platform::WINDOW_MSG_SYSCOMMAND)
        return 0;
    platform::WindowSystem& windows = platform::Windows();
    switch (message.value)
    {
    case platform::SYSCMD_MINIMIZE:
        windows.ShowWindow(mFrameWindow, platform::WINDOW_MINIMIZE);
        break;
    case platform::SYSCMD_RESTORE:
        windows.ShowWindow(mFrameWindow, platform::WINDOW_RESTORE);
        break;
    case platform::SYSCMD_CLOSE:
        // Posted rather than handled here, so a close from the system menu takes the same path
        // through WindowProc as any other close.
        windows.PostMessage({platform::WINDOW_MSG_CLOSE, mFrameWindow, 0, 0, 0});
        break;
    default:
        break;
    }
    return 0;
}

// Acts only when the state really changes, so a repeated activation or deactivation message does
// nothing.
void OSMan::OnActivate(bool activated)
{
    platform::WindowSystem& windows = platform::Windows();
    if (!activated && mActive)
    {
        // Set before the window calls below, so that a further deactivation message arising from
        // them finds nothing left to do.
        mActive = false;
        gVidMan.mDeviceInactive = true;
        // Only the full-screen window, which is topmost, is minimized to uncover the desktop; a
        // windowed game stays where it is.
        if (!mWindowed)
            windows.ShowWindow(mFrameWindow, platform::WINDOW_MINIMIZE);
        if (PausableSessionRuns() && gGameState.mPaused == 0)
        {
            // Set only when the session was not paused already. If the player paused it himself,
            // the flag stays false and coming back to the window does not lift his pause.
            mPausedByDeactivation = true;
            gGame.SetPaused(true);
            gSound.PauseAll();
        }
    }
    else if (activated && !mActive)
    {
        mActive = true;
        gVidMan.mDeviceInactive = false;
        windows.SetForegroundWindow(mFrameWindow);
        windows.ShowWindow(mFrameWindow, platform::WINDOW_RESTORE);
        // Ends only a pause that the deactivation began, and only while a session that may be
        // paused is still running.
        if (PausableSessionRuns() && mPausedByDeactivation)
        {
            mPausedByDeactivation = false;
            gGame.SetPaused(false);
            gSound.ResumeAll();
        }
    }
}

} // namespace qorv
