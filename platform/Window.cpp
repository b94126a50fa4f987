/*
 * Chooses the window system in use and implements the one that draws nothing. Windows() hands out
 * the installed system, or a single shared headless one while none is installed. The headless
 * system keeps classes, windows and messages in plain containers: a class must be registered
 * before a window of it can be made, and destroying a window posts a message that TakeMessage
 * later hands back in its turn.
 */
#include "platform/Window.h"

#include <cstdlib>
#include <vector>

namespace platform
{
namespace
{

HeadlessWindowSystem& Headless()
{
    // Built at the first call, so it exists even when another file's static initialiser asks for
    // it.
    static HeadlessWindowSystem system;
    return system;
}

WindowSystem* sInstalled = nullptr;

} // namespace

bool EnvironmentNames(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

bool DisplayNamed()
{
    return EnvironmentNames("SDL_VIDEODRIVER") || EnvironmentNames("DISPLAY") ||
           EnvironmentNames("WAYLAND_DISPLAY");
}

bool RunsHeadless()
{
    return sInstalled == nullptr;
}

WindowSystem& Windows()
{
    return sInstalled != nullptr ? *sInstalled : Headless();
}

WindowSystem* SetWindowSystem(WindowSystem* system)
{
    WindowSystem* previous = sInstalled != nullptr ? sInstalled : &Headless();
    sInstalled = system;
    return previous;
}

bool HeadlessWindowSystem::RegisterWindowClass(const std::string& name)
{
    return !name.empty() && mClasses.insert(name).second;
}

void HeadlessWindowSystem::UnregisterWindowClass(const std::string& name)
{
    mClasses.erase(name);
}

WindowId HeadlessWindowSystem::CreateWindow(const WindowDesc& desc)
{
    // A parent of 0 makes a top-level window; any other must name a live record. A refused request
    // uses up no id.
    if (!IsClassRegistered(desc.className) || (desc.parent != 0 && Find(desc.parent) == nullptr))
        return 0;
    const WindowId id = mNextId++;
    mWindows[id] = Record{desc, desc.visible ? WINDOW_SHOW : WINDOW_HIDE};
    return id;
}

void HeadlessWindowSystem::DestroyWindow(WindowId window)
{
    if (Find(window) == nullptr)
        return;
    // The ids are collected before any child goes, because each recursive call erases from
    // mWindows and would invalidate the loop's iterator. Children's messages are therefore queued
    // before their parent's.
    std::vector<WindowId> children;
    for (const auto& [id, record] : mWindows)
    {
        if (record.desc.parent == window)
            children.push_back(id);
    }
    for (WindowId child : children)
        DestroyWindow(child);
    mWindows.erase(window);
    if (mForeground == window)
        mForeground = 0;
    PostMessage({WINDOW_MSG_DESTROY, window, 0, 0, 0});
}

void HeadlessWindowSystem::ShowWindow(WindowId window, WindowShow how)
{
    auto it = mWindows.find(window);
    if (it != mWindows.end())
        it->second.shown = how;
}

bool HeadlessWindowSystem::GetWindowRect(WindowId window, WindowRect& rect) const
{
    const Record* record = Find(window);
    if (record == nullptr)
        return false;
    rect = record->desc.rect;
    return true;
}

void HeadlessWindowSystem::ClipCursor(const WindowRect* rect)
{
    mCursorClipped = rect != nullptr;
    mCursorClip = rect != nullptr ? *rect : WindowRect{};
}

bool HeadlessWindowSystem::TakeMessage(WindowMessage& message)
{
    if (mQueue.empty())
        return false;
    message = mQueue.front();
    mQueue.pop_front();
    return true;
}

const HeadlessWindowSystem::Record* HeadlessWindowSystem::Find(WindowId window) const
{
    auto it = mWindows.find(window);
    return it != mWindows.end() ? &it->second : nullptr;
}

} // namespace platform
