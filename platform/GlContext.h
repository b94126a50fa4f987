// What the OpenGL graphics driver needs of the place its context lives: an SDL window or a
// headless EGL context. The context stays current on the main thread for the driver's life.
#pragma once

#include "platform/GraphicsDriver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

class GlContext
{
public:
    virtual ~GlContext() = default;

    virtual bool MakeCurrent() = 0;
    // Whether a window shows the frames (headless contexts draw only off screen).
    virtual bool HasWindow() const = 0;
    // Sizes the window for a device's back buffer: windowed centred, full screen at 0, 0
    // with the input grabbed. Nothing headless.
    virtual bool ConfigureWindow(uint32_t display, const GraphicsPresentParams& params) = 0;
    // The window's drawable size; 0 x 0 headless.
    virtual void DrawableSize(int32_t* width, int32_t* height) = 0;
    virtual void SwapWindow() = 0;
    virtual void SetSwapInterval(int32_t interval) = 0;
    // False when there is no full-screen window to take the ramp (3 x 256 values).
    virtual bool SetGammaRamp(const uint16_t* ramp) = 0;

    // The displays the adapters stand for, their names and modes (any order, each with its
    // format) and the desktop mode.
    virtual uint32_t DisplayCount() = 0;
    virtual std::string DisplayName(uint32_t display) = 0;
    virtual std::vector<GraphicsDisplayMode> DisplayModes(uint32_t display) = 0;
    virtual bool DesktopMode(uint32_t display, GraphicsDisplayMode* mode) = 0;
};

} // namespace platform
