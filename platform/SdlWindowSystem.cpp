#include "platform/SdlWindowSystem.h"

#include "platform/AsciiCase.h"
#include "platform/SdlLibrary.h"
#include "platform/X11DisplayLoss.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace platform
{

namespace
{

// A client position as a mouse message carries it: 0 .. 65535.
int32_t SdlMouseCoordinate(int32_t value)
{
    return std::clamp(value, 0, 65535);
}

// Whether SDL_VIDEODRIVER, a list of SDL's drivers separated by commas, names this one.
bool SdlVideoDriverAskedFor(std::string_view driver)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string_view rest = asked != nullptr ? asked : "";
    while (!rest.empty())
    {
        const size_t comma = rest.find(',');
        if (EqualsAsciiNoCase(rest.substr(0, comma), driver))
            return true;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

// The display named as the environment names it (X's first), and why it did not open.
std::string DisplayFailure(const std::string& why)
{
    const char* named = EnvironmentNames("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
    const std::string display = named != nullptr && named[0] != '\0' ? std::string(" \"") + named + "\"" : "";
    return "the display" + display + " could not be opened (" + why + ")";
}

} // namespace

bool SdlVideoDriverIsHeadless(const char* driver)
{
    // "evdev" is the dummy driver reading the keyboard from the kernel's devices.
    static constexpr std::string_view kHeadless[] = {"dummy", "evdev", "offscreen"};
    return driver == nullptr ||
           std::any_of(std::begin(kHeadless), std::end(kHeadless),
                       [driver](std::string_view name) { return EqualsAsciiNoCase(name, driver); });
}

SdlVideoProbe::SdlVideoProbe()
{
    // Without a display server named and no driver asked for there is nothing to show a
    // window on, and probing SDL's back ends would only print their complaints.
    if (!DisplayNamed())
        return;
    std::string unloaded;
    const SdlCalls* sdl = OpenSdl(&unloaded);
    if (sdl == nullptr)
    {
        mFailure = "SDL2 cannot be loaded (" + unloaded + ")";
        return;
    }
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        mFailure = DisplayFailure(sdl->SDL_GetError());
        return;
    }
    const char* driver = sdl->SDL_GetCurrentVideoDriver();
    if (!SdlVideoDriverIsHeadless(driver))
    {
        mDriver = driver;
        mHeld = sdl;
        return;
    }
    if (driver != nullptr && !SdlVideoDriverAskedFor(driver))
        mFailure = DisplayFailure(std::string("SDL found only its \"") + driver + "\" driver");
    sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlVideoProbe::~SdlVideoProbe()
{
    if (mHeld != nullptr)
        mHeld->SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlWindowSystem::SdlWindowSystem(const std::string& driver) : mSdl(OpenSdl())
{
    if (mSdl == nullptr)
    {
        mFailure = "SDL2 cannot be loaded";
        return;
    }
    mSdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL_VIDEODRIVER, when set, still rules over the hint, as it did in the probe.
    mSdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.empty() ? nullptr : driver.c_str());
    if (mSdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        mFailure = DisplayFailure((driver.empty() ? "" : "SDL's \"" + driver + "\" driver: ") + mSdl->SDL_GetError());
        return;
    }
    const char* started = mSdl->SDL_GetCurrentVideoDriver();
    if (!driver.empty() && SdlVideoDriverIsHeadless(started))
    {
        mFailure = DisplayFailure("SDL started its \"" + std::string(started != nullptr ? started : "") +
                                  "\" driver in place of \"" + driver + "\"");
        mSdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    mUsable = true;
}

SdlWindowSystem::~SdlWindowSystem()
{
    // On a display that went away SDL's close would speak to the server again, through a
    // second connection of its own whose loss Xlib meets with exit(): the window and the
    // video stay as they are for the little that is left of the process.
    if (X11DisplayLost())
        return;
    if (mWindow != nullptr)
        mSdl->SDL_DestroyWindow(mWindow);
    if (mUsable)
        mSdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSystem::RegisterWindowClass(const std::string& name)
{
    return mUsable && !name.empty() && mClasses.insert(name).second;
}

void SdlWindowSystem::UnregisterWindowClass(const std::string& name)
{
    mClasses.erase(name);
}

WindowId SdlWindowSystem::CreateWindow(const WindowDesc& desc)
{
    if (!mUsable || mClasses.count(desc.className) == 0)
        return 0;
    // A child of the main window is the main window itself; a new main window takes the
    // place of a destroyed one.
    if (mWindow != nullptr && !mDestroyed)
        return desc.parent == SDL_MAIN_WINDOW ? SDL_MAIN_WINDOW : 0;
    if (mWindow != nullptr)
    {
        mDestroyed = false;
        mSdl->SDL_SetWindowPosition(mWindow, desc.rect.left, desc.rect.top);
        if (desc.visible)
            mSdl->SDL_ShowWindow(mWindow);
        return SDL_MAIN_WINDOW;
    }
    const int width = std::max(1, desc.rect.right - desc.rect.left);
    const int height = std::max(1, desc.rect.bottom - desc.rect.top);
    mSdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    mSdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    mSdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mSdl->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const uint32_t flags = SDL_WINDOW_OPENGL | (desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    mWindow = mSdl->SDL_CreateWindow(desc.title.c_str(), desc.rect.left, desc.rect.top, width, height, flags);
    if (mWindow == nullptr)
    {
        mFailure = std::string("the window could not be made (") + mSdl->SDL_GetError() + ")";
        return 0;
    }
    mClientRect = {desc.rect.left, desc.rect.top, desc.rect.left + width, desc.rect.top + height};
    // The display's loss closes the program through its close path, not Xlib's exit().
    WatchX11DisplayOfWindow(mWindow);
    return SDL_MAIN_WINDOW;
}

void SdlWindowSystem::DestroyWindow(WindowId window)
{
    if (window != SDL_MAIN_WINDOW || mWindow == nullptr || mDestroyed)
        return;
    // The SDL window itself stays, hidden, until the window system goes: the graphics
    // context on it outlives the device that releases its objects through it.
    mSdl->SDL_HideWindow(mWindow);
    mDestroyed = true;
    PostMessage({WINDOW_MSG_DESTROY, window, 0, 0, 0});
}

void SdlWindowSystem::ShowWindow(WindowId window, WindowShow how)
{
    if (window != SDL_MAIN_WINDOW || mWindow == nullptr)
        return;
    switch (how)
    {
    case WINDOW_SHOW:
        mSdl->SDL_ShowWindow(mWindow);
        break;
    case WINDOW_HIDE:
        mSdl->SDL_HideWindow(mWindow);
        break;
    case WINDOW_MINIMIZE:
        mSdl->SDL_MinimizeWindow(mWindow);
        break;
    case WINDOW_RESTORE:
        mSdl->SDL_RestoreWindow(mWindow);
        break;
    }
}

void SdlWindowSystem::SetForegroundWindow(WindowId window)
{
    if (window == SDL_MAIN_WINDOW && mWindow != nullptr)
        mSdl->SDL_RaiseWindow(mWindow);
}

bool SdlWindowSystem::GetWindowRect(WindowId window, WindowRect& rect) const
{
    if (window != SDL_MAIN_WINDOW || mWindow == nullptr)
        return false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    mSdl->SDL_GetWindowPosition(mWindow, &x, &y);
    mSdl->SDL_GetWindowSize(mWindow, &width, &height);
    rect = {x, y, x + width, y + height};
    return true;
}

WindowRect SdlWindowSystem::GetDesktopRect() const
{
    SDL_Rect bounds{0, 0, 1024, 768};
    if (mUsable)
        mSdl->SDL_GetDisplayUsableBounds(0, &bounds);
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

void SdlWindowSystem::ClipCursor(const WindowRect* rect)
{
    if (mWindow != nullptr)
        mSdl->SDL_SetWindowGrab(mWindow, rect != nullptr ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindowSystem::IsScreenSaverActive() const
{
    return mUsable && mSdl->SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

void SdlWindowSystem::SetScreenSaverActive(bool active)
{
    if (!mUsable)
        return;
    if (active)
        mSdl->SDL_EnableScreenSaver();
    else
        mSdl->SDL_DisableScreenSaver();
}

void SdlWindowSystem::TakeSdlEvents()
{
    if (!mUsable)
        return;
    mSdl->SDL_PumpEvents();
    SDL_Event event;
    while (mSdl->SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) > 0)
    {
        if (event.type == SDL_QUIT)
        {
            mQueue.push_back({WINDOW_MSG_CLOSE, SDL_MAIN_WINDOW, 0, 0, 0});
            continue;
        }
        if (event.type != SDL_WINDOWEVENT)
            continue;
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            mQueue.push_back({WINDOW_MSG_CLOSE, SDL_MAIN_WINDOW, 0, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            mQueue.push_back({WINDOW_MSG_ACTIVATE, SDL_MAIN_WINDOW, 0, 0, 1});
            mQueue.push_back({WINDOW_MSG_SETFOCUS, SDL_MAIN_WINDOW, 0, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            mQueue.push_back({WINDOW_MSG_ACTIVATE, SDL_MAIN_WINDOW, 0, 0, 0});
            mQueue.push_back({WINDOW_MSG_KILLFOCUS, SDL_MAIN_WINDOW, 0, 0, 0});
            break;
        case SDL_WINDOWEVENT_MOVED:
            mQueue.push_back({WINDOW_MSG_MOVE, SDL_MAIN_WINDOW, event.window.data1, event.window.data2, 0});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            mQueue.push_back({WINDOW_MSG_SIZE, SDL_MAIN_WINDOW, event.window.data1, event.window.data2, 0});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Uncovered: its picture must be shown again, as a background to erase says.
            mQueue.push_back({WINDOW_MSG_ERASEBKGND, SDL_MAIN_WINDOW, 0, 0, 0});
            break;
        default:
            break;
        }
    }
    while (mSdl->SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL) > 0)
    {
        WindowMessage message{WINDOW_MSG_MOUSEMOVE, SDL_MAIN_WINDOW, 0, 0, 0};
        if (event.type == SDL_MOUSEMOTION)
        {
            message.x = SdlMouseCoordinate(event.motion.x);
            message.y = SdlMouseCoordinate(event.motion.y);
        }
        else if (event.type == SDL_MOUSEWHEEL)
        {
            message.type = WINDOW_MSG_MOUSEWHEEL;
            message.value = event.wheel.y * 120;
        }
        else
        {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            message.x = SdlMouseCoordinate(event.button.x);
            message.y = SdlMouseCoordinate(event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT)
                message.type = down ? (event.button.clicks == 2 ? WINDOW_MSG_LBUTTONDBLCLK : WINDOW_MSG_LBUTTONDOWN)
                                    : WINDOW_MSG_LBUTTONUP;
            else if (event.button.button == SDL_BUTTON_MIDDLE)
                message.type = down ? WINDOW_MSG_MBUTTONDOWN : WINDOW_MSG_MBUTTONUP;
            else if (event.button.button == SDL_BUTTON_RIGHT)
                message.type = down ? WINDOW_MSG_RBUTTONDOWN : WINDOW_MSG_RBUTTONUP;
            else
                continue;
        }
        mQueue.push_back(message);
    }
}

bool SdlWindowSystem::TakeMessage(WindowMessage& message)
{
    if (mQueue.empty())
        TakeSdlEvents();
    if (mQueue.empty())
        return false;
    message = mQueue.front();
    mQueue.pop_front();
    return true;
}

} // namespace platform
