// The shipped asset archive of the menus is what the generator makes today: the tool tip's font
// reads as a bitmap font of characters 32 to 126 in cells of 11 x 14, each glyph white ink in a
// near-black ring, and its background picture is a 64 x 16 image.
#include "tools/fontgen/ToolTipContent.h"

#include "engine/device/zelkImageFile.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkMASFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

TEST(ToolTipContent, ShippedArchiveIsTheGeneratorsAndItsFontReads)
{
    const fontgen::TvContentFile archive = fontgen::MakeToolTipContent();
    const std::string path = std::string(CHICANE_SOURCE_DIR) + "/content/" + archive.path;
    EXPECT_EQ(test::TempDir::Read(path), std::string(archive.bytes.begin(), archive.bytes.end()));

    zelkMASFile opened;
    ASSERT_EQ(opened.Open(path.c_str()), 0);
    ASSERT_EQ(opened.GetEntryCount(), 2);
    std::unique_ptr<zelkFileBuffer> fontFile(opened.ReadEntry(fontgen::kToolTipFontEntry));
    std::unique_ptr<zelkFileBuffer> background(opened.ReadEntry(fontgen::kToolTipBackgroundEntry));
    ASSERT_NE(fontFile, nullptr);
    ASSERT_NE(background, nullptr);
    zelkImage picture;
    ASSERT_TRUE(ZelkReadImage(background->data, static_cast<size_t>(background->size), picture));
    EXPECT_EQ(picture.info.width, 64);
    EXPECT_EQ(picture.info.height, 16);

    zelkImage image;
    ASSERT_TRUE(ZelkReadImage(fontFile->data, static_cast<size_t>(fontFile->size), image));
    zelkFont font;
    ASSERT_EQ(font.ReadGrid(image.pixels.data(), image.info.width, image.info.height, image.info.format,
                            image.info.width, image.info.height),
              0);
    EXPECT_EQ(font.mCellWidth, fontgen::kToolTipFontCellWidth);
    EXPECT_EQ(font.mCellHeight, fontgen::kToolTipFontCellHeight);
    for (int32_t code = 32; code < 127; ++code)
        EXPECT_EQ(font.Glyph(static_cast<uint8_t>(code)).width, fontgen::kToolTipFontGlyphWidth) << code;
    // 'I' (a bar three face pixels wide on top): ink two pixels down, its ring above it, and
    // nothing left of the ring.
    const zelkGlyph& bar = font.Glyph('I');
    auto pixel = [&](int32_t x, int32_t y)
    {
        uint32_t value = 0;
        std::memcpy(&value, &image.pixels[(static_cast<size_t>(y) * image.info.width + x) * 4], 4);
        return value;
    };
    EXPECT_EQ(pixel(bar.x + 2, bar.y + 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(bar.x + 2, bar.y + 1), 0xFF101010u);
    EXPECT_EQ(pixel(bar.x, bar.y + 2), 0xFF101010u);
}

} // namespace
