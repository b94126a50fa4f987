// What the device reads and writes of an engine surface: its flags, size, pixel format, mip
// count, colour key, the pixel pointer of a lock, and the device objects of its up to four
// copies. The engine's surface (engine/graphics/zelkSurface.h) is built on it.
#pragma once

#include "engine/device/zelkPixelFormat.h"

#include <cstdint>

enum zelkSurfaceFlag : uint32_t
{
    ZELK_SURFACE_SYSTEM_SURFACE = 0x1,
    ZELK_SURFACE_VIDEO_SURFACE = 0x2,
    ZELK_SURFACE_SYSTEM_TEXTURE = 0x4,
    ZELK_SURFACE_VIDEO_TEXTURE = 0x8,
    ZELK_SURFACE_COPIES = 0xF,
    ZELK_SURFACE_CUBE = 0x10,
    ZELK_SURFACE_RENDER_TARGET = 0x40, // with 0x20 and 0x10 choosing the device's variant
    ZELK_SURFACE_UP_TO_DATE = 0x100,   // the video copy matches the system copy
    ZELK_SURFACE_COLOR_KEYED = 0x200,  // images load with the colour key as one-bit alpha
    ZELK_SURFACE_MIP_MODE_A = 0x400,
    ZELK_SURFACE_MIP_MODE_B = 0x800,
    ZELK_SURFACE_FORMAT_ZERO_IS_NONE = 0x1000,
    ZELK_SURFACE_BACK_BUFFER = 0x2000,
    ZELK_SURFACE_NO_DEVICE_OBJECTS = 0x8000,
    ZELK_SURFACE_PINNED = 0x10000,       // the texture cache's normal flush keeps it
    ZELK_SURFACE_NO_DEPTH = 0x40000,     // a render target without a depth surface
    ZELK_SURFACE_PREFER_ALPHA4 = 0x80000,
};

// The copies by their index in mDeviceObjects: the copy bit is 1 << index.
constexpr int32_t ZELK_SURFACE_COPY_COUNT = 4;

struct zelkSurfaceData
{
    uint32_t mFlags = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mBitsPerPixel = 0;
    // The pixels of the copy locked last, null while none is.
    void* mPixels = nullptr;
    int32_t mMipLevels = 1;
    int32_t mFormat = ZELK_FORMAT_NONE;
    uint32_t mColorKey = 0;
    int32_t mRefCount = 0;
    // How often the texture cache found the texture ready since its video copy was made.
    uint32_t mUseCount = 0;
    // The sampler stage the texture was bound to last, -1 none.
    int32_t mStage = -1;
    void* mDeviceObjects[ZELK_SURFACE_COPY_COUNT] = {};
    // The depth buffer made for the surface (its video surface holds the device's depth
    // surface), null none; the device owns it.
    zelkSurfaceData* mDepthBuffer = nullptr;
};

// The index in mDeviceObjects of copy bit 1, 2, 4 or 8; -1 for anything else.
constexpr int32_t ZelkSurfaceCopyIndex(uint32_t copy)
{
    return copy == 1 ? 0 : copy == 2 ? 1 : copy == 4 ? 2 : copy == 8 ? 3 : -1;
}
