/*
 * Binds one SDL window to one OpenGL context and answers display and mode queries through SDL's
 * call table. Create hands out an object only once that table, libepoxy and the context are all
 * there, so the other methods use mSdl and mContext without testing them. ConfigureWindow records
 * whether the window is full screen, and SetGammaRamp depends on that record. Both mode queries
 * translate formats through SdlModeFormat but treat an unknown one differently.
 */
#include "platform/SdlGlContext.h"

#include "platform/EpoxyLibrary.h"
#include "platform/SdlLibrary.h"
#include "platform/X11DisplayLoss.h"

namespace platform
{

namespace
{

// The platform format of an SDL pixel format; GFMT_UNKNOWN for one the device does not use.
uint32_t SdlModeFormat(uint32_t format)
{
    switch (format)
    {
    // Alpha is dropped, so two SDL formats can map to one platform format, and DisplayModes may
    // list the same size and rate twice.
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
        return GFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
        return GFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_ARGB1555:
        return GFMT_X1R5G5B5;
    default:
        return GFMT_UNKNOWN;
    }
}

} // namespace

std::unique_ptr<SdlGlContext> SdlGlContext::Create(SDL_Window* window, std::string* error)
{
    // A window comes from the window system, which loaded SDL.
    const SdlCalls* sdl = LoadedSdl();
    if (window == nullptr || sdl == nullptr)
    {
        if (error != nullptr)
            *error = "No window";
        return nullptr;
    }
    // The driver's calls on the context go through libepoxy.
    std::string why;
    if (OpenEpoxy(&why) == nullptr)
    {
        if (error != nullptr)
            *error = why;
        return nullptr;
    }
    // From here the object owns what is made: the early return below destroys it, and the
    // destructor skips a context that is still null.
    std::unique_ptr<SdlGlContext> context(new SdlGlContext());
    context->mSdl = sdl;
    context->mWindow = window;
    context->mContext = sdl->SDL_GL_CreateContext(window);
    if (context->mContext == nullptr)
    {
        if (error != nullptr)
            *error = sdl->SDL_GetError();
        return nullptr;
    }
    return context;
}

SdlGlContext::~SdlGlContext()
{
    // Only the context is deleted; the window is left to whoever created it.
    if (mContext != nullptr)
        mSdl->SDL_GL_DeleteContext(mContext);
}

bool SdlGlContext::MakeCurrent()
{
    return mSdl->SDL_GL_MakeCurrent(mWindow, mContext) == 0;
}

bool SdlGlContext::ConfigureWindow(uint32_t display, const GraphicsPresentParams& params)
{
    mFullScreen = !params.windowed;
    const int width = static_cast<int>(params.width);
    const int height = static_cast<int>(params.height);
    if (mFullScreen)
    {
        SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, width, height, static_cast<int>(params.refreshRate), nullptr};
        // SDL uses this mode when the window enters full screen, so it has to be set before the
        // switch below.
        mSdl->SDL_SetWindowDisplayMode(mWindow, &mode);
        mSdl->SDL_SetWindowPosition(mWindow, 0, 0);
        mSdl->SDL_SetWindowSize(mWindow, width, height);
        if (mSdl->SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) != 0)
            return false;
        mSdl->SDL_SetWindowGrab(mWindow, SDL_TRUE);
    }
    else
    {
        // Full screen is left first, so that the size and position apply to an ordinary window.
        mSdl->SDL_SetWindowFullscreen(mWindow, 0);
        mSdl->SDL_SetWindowGrab(mWindow, SDL_FALSE);
        // The size comes before the position because SDL centres with the current size: 800 wide
        // on a 1920 wide display starts 560 from its left edge.
        mSdl->SDL_SetWindowSize(mWindow, width, height);
        mSdl->SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(static_cast<int>(display)),
                                    SDL_WINDOWPOS_CENTERED_DISPLAY(static_cast<int>(display)));
    }
    mSdl->SDL_ShowWindow(mWindow);
    return true;
}

void SdlGlContext::DrawableSize(int32_t* width, int32_t* height)
{
    // The zeros are what the caller gets if SDL writes nothing; either pointer may be null.
    int w = 0;
    int h = 0;
    mSdl->SDL_GL_GetDrawableSize(mWindow, &w, &h);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

void SdlGlContext::SwapWindow()
{
    // Nothing is shown on a display that went away. Mesa's software path would still copy the
    // frame out through Xlib in the frames left before the close path ends the program, and
    // once read a whole frame's rows out of a one-byte buffer it had made after the loss.
    if (X11DisplayLost())
        return;
    mSdl->SDL_GL_SwapWindow(mWindow);
}

void SdlGlContext::SetSwapInterval(int32_t interval)
{
    mSdl->SDL_GL_SetSwapInterval(interval);
}

bool SdlGlContext::SetGammaRamp(const uint16_t* ramp)
{
    if (!mFullScreen || ramp == nullptr)
        return false;
    // The ramp holds 768 values: red at 0..255, green at 256..511, blue at 512..767.
    return mSdl->SDL_SetWindowGammaRamp(mWindow, ramp, ramp + 256, ramp + 512) == 0;
}

uint32_t SdlGlContext::DisplayCount()
{
    const int count = mSdl->SDL_GetNumVideoDisplays();
    // SDL reports a failure as a negative count, which would turn into a huge unsigned number.
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

std::string SdlGlContext::DisplayName(uint32_t display)
{
    const char* name = mSdl->SDL_GetDisplayName(static_cast<int>(display));
    return name != nullptr ? name : "Display " + std::to_string(display);
}

std::vector<GraphicsDisplayMode> SdlGlContext::DisplayModes(uint32_t display)
{
    std::vector<GraphicsDisplayMode> modes;
    const int count = mSdl->SDL_GetNumDisplayModes(static_cast<int>(display));
    // A negative count, SDL's error, skips the loop and gives an empty list.
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        // Skipped modes leave no gap, so an index into the result need not be SDL's mode index.
        if (mSdl->SDL_GetDisplayMode(static_cast<int>(display), i, &mode) != 0)
            continue;
        const uint32_t format = SdlModeFormat(mode.format);
        if (format != GFMT_UNKNOWN)
            modes.push_back({static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
                             static_cast<uint32_t>(mode.refresh_rate), format});
    }
    return modes;
}

bool SdlGlContext::DesktopMode(uint32_t display, GraphicsDisplayMode* mode)
{
    SDL_DisplayMode desktop;
    if (mode == nullptr || mSdl->SDL_GetDesktopDisplayMode(static_cast<int>(display), &desktop) != 0)
        return false;
    // An unknown desktop format is reported as X8R8G8B8 instead of being left out, so the caller
    // still gets the desktop's size and rate.
    const uint32_t format = SdlModeFormat(desktop.format);
    *mode = {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
             static_cast<uint32_t>(desktop.refresh_rate), format != GFMT_UNKNOWN ? format : uint32_t{GFMT_X8R8G8B8}};
    return true;
}

} // namespace platform
