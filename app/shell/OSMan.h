// The operating-system manager: the main window and its window procedure, the message
// pump that every long-running loop calls, the screen saver switch and the desktop's
// requests to end the program (closing the window, Ctrl+C).
#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace qorv
{

// Window classes and the product name shown in the title.
constexpr const char* kRenderWindowClass = "ZELKRealtime";
constexpr const char* kFrameWindowClass = "ZELKApp";
constexpr const char* kWindowTitle = "Tavrik";

class OSMan
{
public:
    // Switches the screen saver off and notes Ctrl+C from now on. 0.
    int32_t Enter();
    // Undoes what Enter did.
    void Exit();

    // Creates the render window (and in windowed mode the frame window around it) with a
    // client area of width x height. 0, or 1 when a window class cannot be registered or a
    // window cannot be made.
    int32_t CreateMainWindow(int32_t width, int32_t height, int32_t unused);
    void DestroyWindows();
    // Stores the render window's rectangle when the window exists.
    void UpdateWindowRect();

    // Handles every waiting message; -1 when the quit message was taken, else 0. While the
    // window is inactive each call then gives the processor away for the player's
    // inactive sleep time.
    int32_t PumpMessages();

    // The window procedure of both windows; returns the result the sender gets.
    int64_t WindowProc(const platform::WindowMessage& message);

    bool IsActive() const { return mActive; }
    bool IsPausedByDeactivation() const { return mPausedByDeactivation; }
    platform::WindowId GetRenderWindow() const { return mRenderWindow; }
    platform::WindowId GetFrameWindow() const { return mFrameWindow; }
    const platform::WindowRect& GetWindowRect() const { return mWindowRect; }

private:
    void OnActivate(bool activated);
    int64_t DefaultWindowProc(const platform::WindowMessage& message);
    void DestroyAfterFailure();

    platform::WindowRect mWindowRect;
    platform::WindowId mRenderWindow = 0;
    // The top-level window that receives activation: the render window itself in
    // full-screen mode.
    platform::WindowId mFrameWindow = 0;
    bool mWindowed = false;
    bool mActive = false;
    bool mScreenSaverOff = false;
    bool mPausedByDeactivation = false;
};

extern OSMan gOSMan;

} // namespace qorv
