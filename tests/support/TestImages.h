// Images for tests: an image whose bytes differ from level to level and face to face, and
// the bytes of its file (from the engine's image writer) as a test folder writes them.
// Header-only, so that any suite linking the engine can use it.
#pragma once

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"

#include <string>
#include <vector>

namespace test
{

inline size_t TestImageBytes(const zelkImageInfo& info)
{
    size_t total = 0;
    for (int32_t level = 0; level < info.mipLevels; ++level)
        total += ZelkImageLevelBytes(info, level);
    return total * static_cast<size_t>(info.faces);
}

// Bytes counting up from seed; a P8 image gets a palette of distinct greys.
inline zelkImage MakeTestImage(int32_t width, int32_t height, int32_t format, int32_t mipLevels = 1,
                               int32_t faces = 1, uint8_t seed = 1)
{
    zelkImage image;
    image.info = {0, width, height, format, mipLevels, faces};
    image.pixels.resize(TestImageBytes(image.info));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(seed + i * 7 + i / 64);
    if (format == ZELK_FORMAT_P8)
    {
        for (uint32_t i = 0; i < 256; ++i)
            image.palette.push_back(0xFF000000u | (i * 0x010101u));
    }
    return image;
}

// A written file's bytes as TempDir::Write takes them.
inline std::string ImageBytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace test
