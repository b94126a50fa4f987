#include "platform/X11DisplayLoss.h"

#include "platform/InterruptSignal.h"
#include "platform/SdlLibrary.h"

// The window's display and its driver; it brings Xlib's header, whose macros (None, Bool,
// Status) must reach no other file: this one is compiled alone, never in a batch.
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Xlib's calls come from the library SDL loaded: the program links to neither.
using SetIoErrorHandler = XIOErrorHandler (*)(XIOErrorHandler handler);
using SetIoErrorExitHandler = void (*)(Display* display, XIOErrorExitHandler handler, void* data);
using DisplayString = char* (*)(Display* display);
using GetWindowWmInfo = SDL_bool (*)(SDL_Window* window, SDL_SysWMinfo* info);

std::atomic<bool> sLost{false};
DisplayString sDisplayString = nullptr;
// Whether the loss may be left to the close path: only a library that lets its exit handler
// return goes on after it; an older one ends the process when the handler returns.
bool sCanCarryOn = false;

// Called by Xlib on the thread whose call met the broken connection, before any exit; it
// makes no X call.
int OnIoError(Display* display)
{
    if (sLost.exchange(true))
        return 0;
    const char* name = sDisplayString != nullptr && display != nullptr ? sDisplayString(display) : nullptr;
    std::fprintf(stderr, "The display %s went away (its X connection broke): the game closes.\n",
                 name != nullptr && name[0] != '\0' ? name : "of the game's window");
    std::fflush(stderr);
    if (!sCanCarryOn)
    {
        // Xlib would call exit() on return, destroying the globals under the running frame:
        // ending here at once loses only what the close path would have saved.
        _exit(1);
    }
    RequestInterrupt();
    return 0;
}

// In place of Xlib's exit: the program goes on and closes at its own pace.
void OnIoErrorExit(Display*, void*) {}

} // namespace

bool WatchX11DisplayOfWindow(SDL_Window* window)
{
    // Only the libraries already in the process, never a second copy; their handles stay
    // open, as the handlers must.
    void* sdl = window != nullptr ? dlopen(kSdlLibrary, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD) : nullptr;
    const auto getInfo = sdl != nullptr ? reinterpret_cast<GetWindowWmInfo>(dlsym(sdl, "SDL_GetWindowWMInfo")) : nullptr;
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (getInfo == nullptr || getInfo(window, &system) != SDL_TRUE || system.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = system.info.x11.display;
    void* library = display != nullptr ? dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD) : nullptr;
    if (library == nullptr)
        return false;
    const auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
    // libX11 1.7 and later: an exit handler that returns lets the program go on.
    const auto setExitHandler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(library, "XSetIOErrorExitHandler"));
    sDisplayString = reinterpret_cast<DisplayString>(dlsym(library, "XDisplayString"));
    if (setHandler == nullptr)
        return false;
    sCanCarryOn = setExitHandler != nullptr;
    if (setExitHandler != nullptr)
        setExitHandler(display, &OnIoErrorExit, nullptr);
    setHandler(&OnIoError);
    return true;
}

bool X11DisplayLost()
{
    return sLost.load();
}

} // namespace platform
