// The shipped car page art is what the generator makes today: the team theme banners read back
// at their size, one colour per manufacturer, and the showroom mask is white.
#include "tools/fontgen/CarPageArt.h"

#include "engine/device/zelkImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{

TEST(CarPageArt, ShippedPicturesAreTheGeneratorsTheBannersOneColourEach)
{
    std::vector<fontgen::TvContentFile> files = fontgen::MakeCarPageArt();
    ASSERT_EQ(files.size(), 6u);
    const fontgen::TvContentFile mask = files.back();
    files.pop_back();
    EXPECT_EQ(test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + mask.path),
              std::string(mask.bytes.begin(), mask.bytes.end()));
    zelkImage white;
    ASSERT_TRUE(ZelkReadImage(mask.bytes.data(), mask.bytes.size(), white));
    EXPECT_EQ(white.info.width, 576);
    EXPECT_EQ(white.pixels[4 * 1000], 0xFF);
    EXPECT_LT(mask.bytes.size(), 16000u) << "run-length coded";
    std::set<uint32_t> colours;
    for (const fontgen::TvContentFile& file : files)
    {
        const std::string bytes(file.bytes.begin(), file.bytes.end());
        EXPECT_EQ(test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + file.path), bytes) << file.path;
        zelkImage image;
        ASSERT_TRUE(ZelkReadImage(file.bytes.data(), file.bytes.size(), image)) << file.path;
        EXPECT_EQ(image.info.width, 256) << file.path;
        EXPECT_EQ(image.info.height, 32) << file.path;
        uint32_t corner = 0;
        std::memcpy(&corner, image.pixels.data(), 4);
        colours.insert(corner);
    }
    EXPECT_EQ(colours.size(), files.size());
}

} // namespace
