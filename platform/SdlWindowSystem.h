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

// A probe of SDL's video. One that finds a display keeps SDL's video open while it lives, so
// that a window system made meanwhile goes on over the same display connection: an X server
// whose last client leaves resets itself, and refuses the connections made in that moment.
class SdlVideoProbe
{
public:
    SdlVideoProbe();
    ~SdlVideoProbe();
    SdlVideoProbe(const SdlVideoProbe&) = delete;
    SdlVideoProbe& operator=(const SdlVideoProbe&) = delete;

    bool Usable() const { return !mDriver.empty(); }
    // SDL's driver that opened a display ("x11", "wayland"); empty when none did.
    const std::string& Driver() const { return mDriver; }
    // Why none did although a display was named: SDL cannot be loaded, its video does not
    // start, or it starts only on a headless driver that SDL_VIDEODRIVER does not ask for.
    // Empty without a display or driver named (DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER;
    // SDL is then not loaded) and when SDL_VIDEODRIVER asks for the headless driver found.
    const std::string& Failure() const { return mFailure; }

private:
    // The calls while the probe holds SDL's video open.
    const SdlCalls* mHeld = nullptr;
    std::string mDriver;
    std::string mFailure;
};

// Whether SDL's video driver of that name shows nothing on a screen; no name is none.
bool SdlVideoDriverIsHeadless(const char* driver);

class SdlWindowSystem : public WindowSystem
{
public:
    // Loads SDL and opens its video subsystem; Usable() says whether both worked. Given the
    // driver that a probe found, SDL tries that driver alone and a display is expected: a
    // video that does not start, or starts headless (a display lost since the probe, where
    // SDL would fall back to "offscreen"), leaves it closed, the reason in Failure().
    explicit SdlWindowSystem(const std::string& driver = {});
    ~SdlWindowSystem() override;
    bool Usable() const { return mUsable; }
    // Why the video did not start, or why the last window could not be made.
    const std::string& Failure() const { return mFailure; }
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
    std::string mFailure;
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
