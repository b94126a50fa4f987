// The shipped menu art is what the generator makes today, and each picture reads back at its
// size; the button's states differ, the check box's set states carry the mark, the setup
// lists' symbols differ when selected, the weather pictures differ by condition, the garage
// rows light the arrow pointed at and the value's panel, the slider track's focus shows at its
// edge and the helmet is its shell on the background.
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
    const Size sizes[] = {{1024, 768}, {1024, 768}, {1024, 768}, {512, 256}, {256, 32}, {256, 32}, {256, 32},
                          {256, 32},   {32, 32},    {32, 32},   {16, 16},  {16, 16},  {16, 16},
                          {16, 16},    {16, 16},    {16, 16},   {16, 16},  {16, 16},  {16, 16},
                          {16, 16},    {48, 48},    {48, 48},   {48, 48},  {192, 28}, {192, 28},
                          {192, 28},   {192, 28},   {192, 28},  {192, 28}, {800, 24}, {800, 24},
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
    for (size_t state = 5; state < 8; ++state)
        EXPECT_NE(PixelAt(images[state], 100, 16), PixelAt(images[4], 100, 16)) << files[state].path;
    EXPECT_NE(PixelAt(images[10], 8, 8), PixelAt(images[11], 8, 8)) << "set and clear";
    EXPECT_EQ(PixelAt(images[11], 8, 8), PixelAt(images[13], 8, 8)) << "clear, focused or not";
    // The setup lists' symbols: the selected row's in another colour.
    EXPECT_NE(PixelAt(images[16], 8, 8), PixelAt(images[17], 8, 8)) << "folder, selected or not";
    EXPECT_NE(PixelAt(images[18], 4, 4), PixelAt(images[19], 4, 4)) << "file, selected or not";
    // The weather pictures: the sun's middle, and the clouds of light and of heavy rain.
    EXPECT_NE(PixelAt(images[20], 24, 24), PixelAt(images[21], 24, 24)) << "dry and raining";
    EXPECT_NE(PixelAt(images[21], 24, 24), PixelAt(images[22], 24, 24)) << "light and heavy rain";
    // The garage rows: the arrow pointed at or pressed lights, and with it the value's panel.
    const zelkImage& row = images[23];
    const int32_t lessArrow = 6;
    const int32_t moreArrow = 36;
    const int32_t arrowY = 14;
    EXPECT_NE(PixelAt(images[24], lessArrow, arrowY), PixelAt(row, lessArrow, arrowY)) << "the decrease arrow pointed";
    EXPECT_EQ(PixelAt(images[24], moreArrow, arrowY), PixelAt(row, moreArrow, arrowY));
    EXPECT_NE(PixelAt(images[25], moreArrow, arrowY), PixelAt(row, moreArrow, arrowY)) << "the increase arrow pointed";
    EXPECT_NE(PixelAt(images[26], lessArrow, arrowY), PixelAt(images[24], lessArrow, arrowY)) << "pressed, not pointed";
    EXPECT_NE(PixelAt(images[27], moreArrow, arrowY), PixelAt(images[25], moreArrow, arrowY));
    for (size_t state = 24; state < 28; ++state)
        EXPECT_NE(PixelAt(images[state], 120, 14), PixelAt(row, 120, 14)) << "the panel lights";
    EXPECT_NE(PixelAt(images[28], moreArrow, arrowY), PixelAt(row, moreArrow, arrowY)) << "disabled";
    EXPECT_EQ(PixelAt(row, 49, 14), 0u) << "between the arrows and the panel";
    // The slider's track, focused in the accent at its edge.
    EXPECT_NE(PixelAt(images[29], 0, 12), PixelAt(images[30], 0, 12)) << "the track, focused or not";
    EXPECT_NE(PixelAt(images[31], 20, 36), PixelAt(images[31], 1, 1)) << "the helmet's shell";
}

} // namespace
