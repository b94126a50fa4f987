// The shipped sample font is what the generator makes today, and the engine's font reader takes
// it: characters 32 to 127 in cells of 9 x 12, each glyph 7 pixels wide.
#include "tools/fontgen/SampleFont.h"

#include "engine/device/zelkImageFile.h"
#include "engine/graphics/zelkFont.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

TEST(SampleFont, ShippedFileIsTheGeneratorsAndReadsAsAFont)
{
    const std::vector<uint8_t> bytes = fontgen::MakeSampleFont();
    const std::string shipped =
        test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + fontgen::kSampleFontPath);
    EXPECT_EQ(shipped, std::string(bytes.begin(), bytes.end()));
    // It is also a seed of the font fuzz entry.
    EXPECT_EQ(test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/font/ftsample.tga"), shipped);

    zelkImage image;
    ASSERT_TRUE(ZelkReadImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.info.format, ZELK_FORMAT_A8R8G8B8);
    zelkFont font;
    ASSERT_EQ(font.ReadGrid(image.pixels.data(), image.info.width, image.info.height, image.info.format, 256, 128), 0);
    EXPECT_EQ(font.mCellWidth, fontgen::kSampleFontCellWidth);
    EXPECT_EQ(font.mCellHeight, fontgen::kSampleFontCellHeight);
    EXPECT_EQ(font.mEndChar, 128);
    for (int32_t code = 32; code < 128; ++code)
        EXPECT_EQ(font.Glyph(static_cast<uint8_t>(code)).width, fontgen::kSampleFontGlyphWidth) << code;
    // 'A' has ink in its top row's middle and none at its left, after the keys went transparent.
    const zelkGlyph& a = font.Glyph('A');
    auto pixel = [&](int32_t x, int32_t y)
    {
        uint32_t value = 0;
        std::memcpy(&value, &image.pixels[(static_cast<size_t>(y) * image.info.width + x) * 4], 4);
        return value;
    };
    EXPECT_EQ(pixel(a.x + 2, a.y + 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(a.x, a.y + 1), 0u);
    EXPECT_EQ(pixel(a.x + fontgen::kSampleFontGlyphWidth, a.y), 0u);
}

} // namespace
