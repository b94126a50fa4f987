// Compressing 32-bit pixels into DXT1 and DXT5 blocks.
#include "engine/device/zelkBlockEncode.h"
#include "engine/device/zelkPixelFormat.h"

#include <gtest/gtest.h>

namespace
{

// width x height pixels stored B, G, R, A, each from the function of its place.
template <typename F> std::vector<uint8_t> Pixels(int32_t width, int32_t height, F colour)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t argb = colour(x, y);
            pixels.insert(pixels.end(), {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                                         static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)});
        }
    }
    return pixels;
}

TEST(zelkBlockEncode, TwoColoursBecomeTheEndPointsAndEachPixelPicksItsOwn)
{
    // Left half red, right half blue: red is the larger 565 value, so it is end point 0.
    const auto pixels = Pixels(4, 4, [](int32_t x, int32_t) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; });
    std::vector<uint8_t> blocks;
    ASSERT_TRUE(ZelkEncodeBlocks(pixels, 4, 4, ZELK_FORMAT_DXT1, blocks));
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0] | blocks[1] << 8, 0xF800);
    EXPECT_EQ(blocks[2] | blocks[3] << 8, 0x001F);
    // Each row: indices 0, 0, 1, 1 from the lowest bits up.
    for (int32_t row = 0; row < 4; ++row)
    {
        EXPECT_EQ(blocks[4 + row], 0x50) << row;
    }
}

TEST(zelkBlockEncode, AlphaLevelsAndPartialBlocks)
{
    // 6 x 5 pixels make 2 x 2 blocks of 16 bytes; the alpha runs 255 above row 2 and 0 below.
    const auto pixels = Pixels(6, 5, [](int32_t, int32_t y) { return y < 2 ? 0xFF808080u : 0x00808080u; });
    std::vector<uint8_t> blocks;
    ASSERT_TRUE(ZelkEncodeBlocks(pixels, 6, 5, ZELK_FORMAT_DXT5, blocks));
    ASSERT_EQ(blocks.size(), 64u);
    EXPECT_EQ(blocks[0], 255);
    EXPECT_EQ(blocks[1], 0);
    // Rows 0 and 1 take level 0, rows 2 and 3 level 1: 24 bits of 0 then 24 bits of 001 each.
    const uint64_t indices = static_cast<uint64_t>(blocks[2]) | static_cast<uint64_t>(blocks[3]) << 8 |
                             static_cast<uint64_t>(blocks[4]) << 16 | static_cast<uint64_t>(blocks[5]) << 24 |
                             static_cast<uint64_t>(blocks[6]) << 32 | static_cast<uint64_t>(blocks[7]) << 40;
    EXPECT_EQ(indices, 0x249249000000ull);
    // The lower blocks hold only the last row, repeated: one alpha, so no indices.
    EXPECT_EQ(blocks[32], 0);
    EXPECT_EQ(blocks[33], 0);
    // Grey throughout: both colour end points equal, every index 0.
    EXPECT_EQ(blocks[8] | blocks[9] << 8, blocks[10] | blocks[11] << 8);
    EXPECT_EQ(blocks[12] | blocks[13] | blocks[14] | blocks[15], 0);
}

TEST(zelkBlockEncode, OtherFormatsAndShortPixelsAreRefused)
{
    std::vector<uint8_t> blocks;
    EXPECT_FALSE(ZelkEncodeBlocks(std::vector<uint8_t>(64), 4, 4, ZELK_FORMAT_A8R8G8B8, blocks));
    EXPECT_FALSE(ZelkEncodeBlocks(std::vector<uint8_t>(60), 4, 4, ZELK_FORMAT_DXT1, blocks));
    EXPECT_FALSE(ZelkEncodeBlocks(std::vector<uint8_t>(64), 0, 4, ZELK_FORMAT_DXT5, blocks));
}

} // namespace
