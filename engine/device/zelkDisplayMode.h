// The device's record of one display adapter and of one display mode it offers.
#pragma once

#include <cstdint>
#include <string>

struct zelkAdapterInfo
{
    std::string mName;
    // The largest texture the adapter takes, 0 when unknown.
    int32_t mMaxTextureWidth = 0;
    int32_t mMaxTextureHeight = 0;
};

struct zelkDisplayMode
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Engine pixel format code (255 none).
    int32_t mFormat = 255;
    int32_t mRefreshRate = 0;
};
