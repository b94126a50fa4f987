// SDL2, opened when the program first opens its window instead of at its start: linked to the
// program it brings some fifty libraries with it (the display servers' clients, the sound
// servers', D-Bus), whose loading cost every start, a headless one too, about 44 ms of CPU. Its
// header gives the types and constants; the calls come from this table, filled once from
// the library.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace platform
{

// The library by its soname, as the program was built against SDL 2.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Every SDL call the platform layer makes.
#define CHICANE_SDL_CALLS(CALL)                                                                              \
    CALL(SDL_CreateSystemCursor)                                                                             \
    CALL(SDL_CreateWindow)                                                                                   \
    CALL(SDL_DestroyWindow)                                                                                  \
    CALL(SDL_DisableScreenSaver)                                                                             \
    CALL(SDL_EnableScreenSaver)                                                                              \
    CALL(SDL_FlushEvents)                                                                                    \
    CALL(SDL_FreeCursor)                                                                                     \
    CALL(SDL_free)                                                                                           \
    CALL(SDL_GL_CreateContext)                                                                               \
    CALL(SDL_GL_DeleteContext)                                                                               \
    CALL(SDL_GL_GetDrawableSize)                                                                             \
    CALL(SDL_GL_MakeCurrent)                                                                                 \
    CALL(SDL_GL_SetAttribute)                                                                                \
    CALL(SDL_GL_SetSwapInterval)                                                                             \
    CALL(SDL_GL_SwapWindow)                                                                                  \
    CALL(SDL_GetCurrentVideoDriver)                                                                          \
    CALL(SDL_GetDefaultCursor)                                                                               \
    CALL(SDL_GetDesktopDisplayMode)                                                                          \
    CALL(SDL_GetDisplayMode)                                                                                 \
    CALL(SDL_GetDisplayName)                                                                                 \
    CALL(SDL_GetDisplayUsableBounds)                                                                         \
    CALL(SDL_GetClipboardText)                                                                               \
    CALL(SDL_GetError)                                                                                       \
    CALL(SDL_GetKeyFromScancode)                                                                             \
    CALL(SDL_GetMouseFocus)                                                                                  \
    CALL(SDL_GetNumDisplayModes)                                                                             \
    CALL(SDL_GetNumVideoDisplays)                                                                            \
    CALL(SDL_GetWindowPosition)                                                                              \
    CALL(SDL_GetWindowSize)                                                                                  \
    CALL(SDL_HapticClose)                                                                                    \
    CALL(SDL_HapticDestroyEffect)                                                                            \
    CALL(SDL_HapticNewEffect)                                                                                \
    CALL(SDL_HapticNumAxes)                                                                                  \
    CALL(SDL_HapticOpenFromJoystick)                                                                         \
    CALL(SDL_HapticPause)                                                                                    \
    CALL(SDL_HapticQuery)                                                                                    \
    CALL(SDL_HapticRunEffect)                                                                                \
    CALL(SDL_HapticSetAutocenter)                                                                            \
    CALL(SDL_HapticSetGain)                                                                                  \
    CALL(SDL_HapticStopEffect)                                                                               \
    CALL(SDL_HapticUnpause)                                                                                  \
    CALL(SDL_HapticUpdateEffect)                                                                             \
    CALL(SDL_HasClipboardText)                                                                               \
    CALL(SDL_HideWindow)                                                                                     \
    CALL(SDL_InitSubSystem)                                                                                  \
    CALL(SDL_IsScreenSaverEnabled)                                                                           \
    CALL(SDL_JoystickClose)                                                                                  \
    CALL(SDL_JoystickEventState)                                                                             \
    CALL(SDL_JoystickGetAttached)                                                                            \
    CALL(SDL_JoystickGetAxis)                                                                                \
    CALL(SDL_JoystickGetButton)                                                                              \
    CALL(SDL_JoystickGetDeviceGUID)                                                                          \
    CALL(SDL_JoystickGetGUID)                                                                                \
    CALL(SDL_JoystickGetHat)                                                                                 \
    CALL(SDL_JoystickIsHaptic)                                                                               \
    CALL(SDL_JoystickNameForIndex)                                                                           \
    CALL(SDL_JoystickNumAxes)                                                                                \
    CALL(SDL_JoystickNumButtons)                                                                             \
    CALL(SDL_JoystickNumHats)                                                                                \
    CALL(SDL_JoystickOpen)                                                                                   \
    CALL(SDL_JoystickUpdate)                                                                                 \
    CALL(SDL_MinimizeWindow)                                                                                 \
    CALL(SDL_NumJoysticks)                                                                                   \
    CALL(SDL_PeepEvents)                                                                                     \
    CALL(SDL_PumpEvents)                                                                                     \
    CALL(SDL_QuitSubSystem)                                                                                  \
    CALL(SDL_RaiseWindow)                                                                                    \
    CALL(SDL_RestoreWindow)                                                                                  \
    CALL(SDL_SetCursor)                                                                                      \
    CALL(SDL_SetHint)                                                                                        \
    CALL(SDL_SetWindowDisplayMode)                                                                           \
    CALL(SDL_SetWindowFullscreen)                                                                            \
    CALL(SDL_SetWindowGammaRamp)                                                                             \
    CALL(SDL_SetWindowGrab)                                                                                  \
    CALL(SDL_SetWindowPosition)                                                                              \
    CALL(SDL_SetWindowSize)                                                                                  \
    CALL(SDL_ShowCursor)                                                                                     \
    CALL(SDL_ShowWindow)                                                                                     \
    CALL(SDL_WarpMouseInWindow)                                                                              \
    CALL(SDL_WasInit)

struct SdlCalls
{
#define CHICANE_SDL_POINTER(name) decltype(&::name) name = nullptr;
    CHICANE_SDL_CALLS(CHICANE_SDL_POINTER)
#undef CHICANE_SDL_POINTER
};

// Fills the calls from the library of that soname; false, with every call null and the reason
// in why, when the library or one of its calls is missing.
bool LoadSdlCalls(const char* soname, SdlCalls& calls, std::string& why);
// The calls, after opening the library on the first use; null (the reason in *why when given)
// when it cannot be loaded, and then on every later use without trying again.
const SdlCalls* OpenSdl(std::string* why = nullptr);
// The calls when an earlier OpenSdl loaded the library; null otherwise (never loads it).
const SdlCalls* LoadedSdl();
// The calls when the library is loaded and its video has started (a window system is open);
// null otherwise: without a display there is no keymap, cursor or pointer to ask.
const SdlCalls* SdlWithVideo();

} // namespace platform
