// The window system on SDL2: one SDL window is the program's main window and its render
// window (a window made with a parent is that same window), and the message queue takes
// SDL's window, mouse and quit events. Keyboard and controller events stay in SDL's queue
// for the input devices.
#pragma once

#include "platform/Window.h"

#include <deque>
#include <set>
#include <string>

struct SDL_Window;

namespace platform
{

struct SdlCalls;

// Whether SDL's video can start on a real display: false without a display server named
// (DISPLAY, WAYLAND_DISPLAY) or a driver asked for (SDL_VIDEODRIVER), then without loading
// SDL; false too when SDL cannot be loaded (the reason in *unloaded when given), when its
// video cannot start, or when its driver is "dummy" or "offscreen". The video subsystem is
// left closed.
bool SdlVideoUsable(std::string* unloaded = nullptr);

class SdlWindowSystem : public WindowSystem
{
public:
    // Loads SDL and opens its video subsystem; Usable() says whether both worked.
    SdlWindowSystem();
    ~SdlWindowSystem() override;
    bool Usable() const { return mUsable; }
    // The SDL window of the main window, null before the first.
    SDL_Window* Window() const { return mWindow; }

    bool RegisterWindowClass(const std::string& name) override;
    void UnregisterWindowClass(const std::string& name) override;
    WindowId CreateWindow(const WindowDesc& desc) override;
    void DestroyWindow(WindowId window) override;
    void ShowWindow(WindowId window, WindowShow how) override;
    void SetForegroundWindow(WindowId window) override;
    bool GetWindowRect(WindowId window, WindowRect& rect) const override;
    WindowRect GetDesktopRect() const override;
    void ClipCursor(const WindowRect* rect) override;
    bool IsScreenSaverActive() const override;
    void SetScreenSaverActive(bool active) override;
    bool TakeMessage(WindowMessage& message) override;
    void PostMessage(const WindowMessage& message) override { mQueue.push_back(message); }

private:
    // Turns SDL's waiting window, mouse and quit events into messages.
    void TakeSdlEvents();

    const SdlCalls* mSdl = nullptr;
    bool mUsable = false;
    SDL_Window* mWindow = nullptr;
    // The main window was destroyed (it stays hidden until the system goes).
    bool mDestroyed = false;
    std::set<std::string> mClasses;
    std::deque<WindowMessage> mQueue;
    WindowRect mClientRect;
};

// The main window's id in this window system.
constexpr WindowId SDL_MAIN_WINDOW = 1;

} // namespace platform
