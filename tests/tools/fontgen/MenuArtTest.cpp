// The shipped menu art is what the generator makes today, and each picture reads back at its
// size; the button's states differ, the check box's set states carry the mark, the setup
// lists' symbols differ when selected, the weather pictures differ by condition, the slider
// track's focus shows at its edge and the helmet is its shell on the background.
#include "tools/fontgen/MenuArt.h"

#include "engine/device/zelkImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

uint32_t PixelAt(const zelkImage& image, int32_t x, int32_t y)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.info.width) + x) * 4], 4);
    return pixel;
}

TEST(MenuArt, ShippedPicturesAreTheGeneratorsAndReadAtTheirSizes)
{
    struct Size
    {
        int32_t width;
        int32_t height;
    };
    const Size sizes[] = {{1024, 768}, {1024, 768}, {512, 256}, {256, 32}, {256, 32}, {256, 32},
                          {256, 32},   {32, 32},    {32, 32},   {16, 16},  {16, 16},  {16, 16},
                          {16, 16},    {16, 16},    {16, 16},   {16, 16},  {16, 16},  {16, 16},
                          {16, 16},    {48, 48},    {48, 48},   {48, 48},  {800, 24}, {800, 24},
                          {64, 48}};
    const std::vector<fontgen::TvContentFile> files = fontgen::MakeMenuArt();
    ASSERT_EQ(files.size(), std::size(sizes));
    for (size_t i = 0; i < files.size(); ++i)
    {
        const std::string bytes(files[i].bytes.begin(), files[i].bytes.end());
        EXPECT_EQ(test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + files[i].path), bytes)
            << files[i].path;
        zelkImage image;
        ASSERT_TRUE(ZelkReadImage(files[i].bytes.data(), files[i].bytes.size(), image)) << files[i].path;
        EXPECT_EQ(image.info.width, sizes[i].width) << files[i].path;
        EXPECT_EQ(image.info.height, sizes[i].height) << files[i].path;
        // A full-screen background is a few runs of colour: stored in a small part of its size.
        if (sizes[i].width == 1024)
            EXPECT_LT(bytes.size(), 1024u * 768u / 8u) << files[i].path;
    }
    zelkImage images[std::size(sizes)];
    for (size_t i = 0; i < files.size(); ++i)
        ASSERT_TRUE(ZelkReadImage(files[i].bytes.data(), files[i].bytes.size(), images[i]));
    for (size_t state = 4; state < 7; ++state)
        EXPECT_NE(PixelAt(images[state], 100, 16), PixelAt(images[3], 100, 16)) << files[state].path;
    EXPECT_NE(PixelAt(images[9], 8, 8), PixelAt(images[10], 8, 8)) << "set and clear";
    EXPECT_EQ(PixelAt(images[10], 8, 8), PixelAt(images[12], 8, 8)) << "clear, focused or not";
    // The setup lists' symbols: the selected row's in another colour.
    EXPECT_NE(PixelAt(images[15], 8, 8), PixelAt(images[16], 8, 8)) << "folder, selected or not";
    EXPECT_NE(PixelAt(images[17], 4, 4), PixelAt(images[18], 4, 4)) << "file, selected or not";
    // The weather pictures: the sun's middle, and the clouds of light and of heavy rain.
    EXPECT_NE(PixelAt(images[19], 24, 24), PixelAt(images[20], 24, 24)) << "dry and raining";
    EXPECT_NE(PixelAt(images[20], 24, 24), PixelAt(images[21], 24, 24)) << "light and heavy rain";
    // The slider's track, focused in the accent at its edge.
    EXPECT_NE(PixelAt(images[22], 0, 12), PixelAt(images[23], 0, 12)) << "the track, focused or not";
    EXPECT_NE(PixelAt(images[24], 20, 36), PixelAt(images[24], 1, 1)) << "the helmet's shell";
}

} // namespace
