// The desktop's windows and their message queue, behind one interface: a real window
// system implements it later; the headless one here keeps windows as records and takes
// the messages that the program (or a test) posts.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace platform
{

// 0 is no window.
using WindowId = int32_t;

enum WindowMessageType : int32_t
{
    WINDOW_MSG_DESTROY,
    WINDOW_MSG_MOVE,
    WINDOW_MSG_SIZE,
    WINDOW_MSG_ACTIVATE, // value: 0 deactivated, else activated
    WINDOW_MSG_SETFOCUS,
    WINDOW_MSG_KILLFOCUS,
    WINDOW_MSG_CLOSE,
    WINDOW_MSG_ERASEBKGND,
    WINDOW_MSG_SETCURSOR,
    WINDOW_MSG_SYSCOMMAND, // value: a WindowSysCommand
    WINDOW_MSG_MOUSEMOVE,  // x, y in the client area, 0 to 65535
    WINDOW_MSG_LBUTTONDOWN,
    WINDOW_MSG_LBUTTONUP,
    WINDOW_MSG_MBUTTONDOWN,
    WINDOW_MSG_MBUTTONUP,
    WINDOW_MSG_RBUTTONDOWN,
    WINDOW_MSG_RBUTTONUP,
    WINDOW_MSG_LBUTTONDBLCLK,
    WINDOW_MSG_MOUSEWHEEL, // value: the signed wheel turn, positive away from the user
    WINDOW_MSG_QUIT,       // value: the exit code
};

enum WindowSysCommand : int32_t
{
    SYSCMD_KEYMENU,
    SYSCMD_SCREENSAVE,
    SYSCMD_MONITORPOWER,
    SYSCMD_MINIMIZE,
    SYSCMD_RESTORE,
    SYSCMD_CLOSE,
};

struct WindowMessage
{
    WindowMessageType type = WINDOW_MSG_QUIT;
    WindowId window = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;
};

struct WindowRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

enum WindowShow : int32_t
{
    WINDOW_SHOW,
    WINDOW_HIDE,
    WINDOW_MINIMIZE,
    WINDOW_RESTORE,
};

struct WindowDesc
{
    std::string className;
    std::string title;
    WindowRect rect;
    WindowId parent = 0;
    bool visible = false;
    bool topmost = false;
};

class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // False when the class is registered already or cannot be.
    virtual bool RegisterWindowClass(const std::string& name) = 0;
    virtual void UnregisterWindowClass(const std::string& name) = 0;
    // 0 when the class is not registered or the window cannot be made.
    virtual WindowId CreateWindow(const WindowDesc& desc) = 0;
    // Destroys the window and its children; each gets a WINDOW_MSG_DESTROY.
    virtual void DestroyWindow(WindowId window) = 0;
    virtual void ShowWindow(WindowId window, WindowShow how) = 0;
    virtual void SetForegroundWindow(WindowId window) = 0;
    virtual bool GetWindowRect(WindowId window, WindowRect& rect) const = 0;
    // The size of the desktop's work area.
    virtual WindowRect GetDesktopRect() const = 0;
    // Confines the cursor to rect; null frees it.
    virtual void ClipCursor(const WindowRect* rect) = 0;

    virtual bool IsScreenSaverActive() const = 0;
    virtual void SetScreenSaverActive(bool active) = 0;

    // Takes the next waiting message; false when none waits.
    virtual bool TakeMessage(WindowMessage& message) = 0;
    virtual void PostMessage(const WindowMessage& message) = 0;
};

// Whether the environment names the variable with a value that is not empty.
bool EnvironmentNames(const char* variable);
// Whether there may be a display to open a window on: a display server named (DISPLAY,
// WAYLAND_DISPLAY) or a video driver asked of SDL (SDL_VIDEODRIVER). Without one the start is
// headless: no window and silent sound, and neither SDL nor OpenAL is loaded.
bool DisplayNamed();
// Whether the run is headless: no window system is installed over the headless one (the game
// opened no window). Its sound is then silent unless the settings ask for it.
bool RunsHeadless();

// The window system in use: the headless one unless another is installed.
WindowSystem& Windows();
// Installs a window system (null restores the headless one) and returns the previous one.
// The caller keeps ownership.
WindowSystem* SetWindowSystem(WindowSystem* system);

// Windows as records on no screen: what was created, shown and confined can be asked,
// and messages are delivered in the order they were posted.
class HeadlessWindowSystem : public WindowSystem
{
public:
    struct Record
    {
        WindowDesc desc;
        WindowShow shown = WINDOW_HIDE;
    };

    bool RegisterWindowClass(const std::string& name) override;
    void UnregisterWindowClass(const std::string& name) override;
    WindowId CreateWindow(const WindowDesc& desc) override;
    void DestroyWindow(WindowId window) override;
    void ShowWindow(WindowId window, WindowShow how) override;
    void SetForegroundWindow(WindowId window) override { mForeground = window; }
    bool GetWindowRect(WindowId window, WindowRect& rect) const override;
    WindowRect GetDesktopRect() const override { return mDesktop; }
    void ClipCursor(const WindowRect* rect) override;
    bool IsScreenSaverActive() const override { return mScreenSaver; }
    void SetScreenSaverActive(bool active) override { mScreenSaver = active; }
    bool TakeMessage(WindowMessage& message) override;
    void PostMessage(const WindowMessage& message) override { mQueue.push_back(message); }

    // What a test or a caller may ask of the records.
    bool IsClassRegistered(const std::string& name) const { return mClasses.count(name) != 0; }
    const Record* Find(WindowId window) const;
    size_t WindowCount() const { return mWindows.size(); }
    WindowId Foreground() const { return mForeground; }
    bool IsCursorClipped() const { return mCursorClipped; }
    const WindowRect& CursorClip() const { return mCursorClip; }
    size_t Waiting() const { return mQueue.size(); }
    void SetDesktopRect(const WindowRect& rect) { mDesktop = rect; }

private:
    std::set<std::string> mClasses;
    std::map<WindowId, Record> mWindows;
    std::deque<WindowMessage> mQueue;
    WindowId mNextId = 1;
    WindowId mForeground = 0;
    WindowRect mDesktop{0, 0, 1920, 1080};
    WindowRect mCursorClip;
    bool mCursorClipped = false;
    bool mScreenSaver = false;
};

} // namespace platform
