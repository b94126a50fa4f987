// The shipped map of the sample circuit is what the generator makes today: a thumbnail that reads
// back at its size, with the circuit drawn where the hot-spot file marks its corners.
#include "tools/fontgen/TrackMapContent.h"

#include "engine/device/zelkImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Compares the generated files with the shipped ones, then decodes the map and samples its alpha:
// opaque at three corners, clear in the middle. AlphaAt finds a pixel at byte (y * width + x) * 4
// and returns its top eight bits. The last checks tie the files to each other, since files[2]
// repeats the picture of files[0] and files[3] the bytes of files[1].
uint32_t AlphaAt(const zelkImage& image, int32_t x, int32_t y)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.info.width) + x) * 4], 4);
    return pixel >> 24;
}

TEST(TrackMapContent, TheShippedMapIsTheGeneratorsAndItsCornersLieOnTheCircuit)
{
    const std::vector<fontgen::TvContentFile> files = fontgen::MakeTrackMapContent();
    // Fatal, because the checks below index files[0] to files[3] and rely on that order.
    ASSERT_EQ(files.size(), 4u);
    for (const fontgen::TvContentFile& file : files)
    {
        const std::string bytes(file.bytes.begin(), file.bytes.end());
        EXPECT_EQ(test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + file.path), bytes) << file.path;
    }
    zelkImage map;
    ASSERT_TRUE(ZelkReadImage(files[0].bytes.data(), files[0].bytes.size(), map));
    EXPECT_EQ(map.info.width, 256);
    EXPECT_EQ(map.info.height, 160);
    struct Point
    {
        int32_t x, y;
    };
    for (const Point& corner : {Point{22, 80}, Point{234, 80}, Point{128, 136}})
        EXPECT_EQ(AlphaAt(map, corner.x, corner.y), 0xFFu) << corner.x << "," << corner.y;
    EXPECT_EQ(AlphaAt(map, 128, 80), 0u) << "inside the circuit";
    zelkImage info;
    ASSERT_TRUE(ZelkReadImage(files[2].bytes.data(), files[2].bytes.size(), info));
    EXPECT_EQ(info.pixels, map.pixels) << "the information map is the same plan";
    EXPECT_EQ(files[3].bytes, files[1].bytes);
    const std::string hotSpots(files[1].bytes.begin(), files[1].bytes.end());
    // The points sampled above are written by hand, not read from this text, so moving a corner
    // means changing them too. The line end keeps 3 from matching 30.
    EXPECT_NE(hotSpots.find("NumCoordinates=3\n"), std::string::npos);
    EXPECT_NE(hotSpots.find("Coordinate=(128,136)\n"), std::string::npos);
}

} // namespace
