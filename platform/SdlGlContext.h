// An OpenGL 3.3 core context on the SDL main window; its displays are SDL's, its modes SDL's
// display modes and the gamma ramp the window's in full screen.
#pragma once

#include "platform/GlContext.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace platform
{

struct SdlCalls;

class SdlGlContext : public GlContext
{
public:
    // Null (with the reason in *error when given) when the window takes no context.
    static std::unique_ptr<SdlGlContext> Create(SDL_Window* window, std::string* error);
    ~SdlGlContext() override;

    bool MakeCurrent() override;
    bool HasWindow() const override { return true; }
    bool ConfigureWindow(uint32_t display, const GraphicsPresentParams& params) override;
    void DrawableSize(int32_t* width, int32_t* height) override;
    void SwapWindow() override;
    void SetSwapInterval(int32_t interval) override;
    bool SetGammaRamp(const uint16_t* ramp) override;
    uint32_t DisplayCount() override;
    std::string DisplayName(uint32_t display) override;
    std::vector<GraphicsDisplayMode> DisplayModes(uint32_t display) override;
    bool DesktopMode(uint32_t display, GraphicsDisplayMode* mode) override;

private:
    SdlGlContext() = default;

    const SdlCalls* mSdl = nullptr;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mFullScreen = false;
};

} // namespace platform
