// A surface of the engine: an image in system or video memory, a render target or the back
// buffer, with its size in pixels and its flags. Views render into surfaces and 2D drawing
// targets them.
#pragma once

#include <cstdint>

enum zelkSurfaceFlag : uint32_t
{
    ZELK_SURFACE_DRAWABLE = 0x40, // a render target: 2D drawing and views may target it
    ZELK_SURFACE_DIRTY = 0x100,   // drawn into since its texture copy was last refreshed
};

struct zelkSurface
{
    uint32_t mFlags = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};
