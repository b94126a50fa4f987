// A headless OpenGL 3.3 core context through EGL: surfaceless where Mesa offers it, else on a
// small pbuffer. It stands for one display with the modes 640 x 480 to 1920 x 1080 at 32 bits
// and a 1024 x 768 desktop. Tests and machines without a display draw through it.
#pragma once

#include "platform/GlContext.h"

#include <memory>
#include <string>

namespace platform
{

class EglContext : public GlContext
{
public:
    // Null (with the reason in *error when given) when no context can be made.
    static std::unique_ptr<EglContext> Create(std::string* error);
    ~EglContext() override;

    bool MakeCurrent() override;
    bool HasWindow() const override { return false; }
    bool ConfigureWindow(uint32_t, const GraphicsPresentParams&) override { return true; }
    void DrawableSize(int32_t* width, int32_t* height) override;
    void SwapWindow() override {}
    void SetSwapInterval(int32_t) override {}
    bool SetGammaRamp(const uint16_t*) override { return false; }
    uint32_t DisplayCount() override { return 1; }
    std::string DisplayName(uint32_t) override { return "Headless display"; }
    std::vector<GraphicsDisplayMode> DisplayModes(uint32_t display) override;
    bool DesktopMode(uint32_t display, GraphicsDisplayMode* mode) override;

private:
    EglContext() = default;

    void* mDisplay = nullptr;
    void* mContext = nullptr;
    void* mSurface = nullptr;
};

} // namespace platform
