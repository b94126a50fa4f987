// Golden-image checks of pictures drawn on a real OpenGL driver: a screenshot's BMP read as
// opaque ARGB pixels, and the comparison with a golden PNG that keeps a differing picture in the
// temporary folder for a look and names it in the failure.
#pragma once

#include "engine/device/zelkImageFile.h"
#include "support/FileBytes.h"
#include "support/PngImage.h"

#include <gtest/gtest.h>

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

// Within 8 a channel on 99.5 % of the pixels (renderers differ in the last bits), or a failure
// naming where the picture drawn is kept. golden is below the fixtures folder.
inline void ExpectMatchesGolden(const PngImage& drawn, const std::string& golden, const std::string& keptName)
{
    PngImage expected;
    const std::string goldenPath = std::string(CHICANE_FIXTURES_DIR) + "/" + golden;
    EXPECT_TRUE(ReadPng(goldenPath, &expected)) << goldenPath;
    const double matching = ShareOfMatchingPixels(drawn, expected, 8);
    if (matching < 0.995)
    {
        const std::string kept = ::testing::TempDir() + keptName;
        EXPECT_TRUE(WritePng(kept, drawn)) << kept;
        ADD_FAILURE() << "only " << matching << " of the pixels match; the picture drawn is " << kept;
    }
}

} // namespace test
