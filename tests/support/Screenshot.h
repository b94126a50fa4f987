// A screenshot's BMP (what the engine's back buffer saves) read as opaque ARGB pixels.
#pragma once

#include "engine/device/zelkImageFile.h"
#include "support/FileBytes.h"
#include "support/PngImage.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace test
{

// A screenshot's BMP as opaque ARGB pixels, top row first; false for another kind of file.
inline bool ReadScreenshot(const std::string& path, PngImage* image)
{
    const std::string bytes = ReadAll(path);
    zelkImage bmp;
    if (!ZelkReadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bmp) ||
        bmp.info.kind != ZELK_IMAGE_BMP)
        return false;
    const size_t count = static_cast<size_t>(bmp.info.width) * static_cast<size_t>(bmp.info.height);
    const size_t pixelBytes = bmp.pixels.size() / std::max<size_t>(count, 1);
    if (pixelBytes != 3 && pixelBytes != 4)
        return false;
    image->width = static_cast<uint32_t>(bmp.info.width);
    image->height = static_cast<uint32_t>(bmp.info.height);
    image->pixels.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* at = &bmp.pixels[i * pixelBytes];
        image->pixels[i] = 0xFF000000u | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
    }
    return true;
}

} // namespace test
