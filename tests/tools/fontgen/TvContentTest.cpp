// The shipped TV fonts and page backgrounds are what the generator makes today, and each reads
// as an image (the fonts as the sample font's grid).
#include "tools/fontgen/TvContent.h"

#include "engine/device/zelkImageFile.h"
#include "engine/graphics/zelkFont.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(TvContent, ShippedFilesAreTheGeneratorsAndRead)
{
    const std::vector<fontgen::TvContentFile> files = fontgen::MakeTvContent();
    EXPECT_EQ(files.size(), 31u);
    for (const fontgen::TvContentFile& file : files)
    {
        const std::string shipped = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + file.path);
        EXPECT_EQ(shipped, std::string(file.bytes.begin(), file.bytes.end())) << file.path;
        zelkImage image;
        ASSERT_TRUE(ZelkReadImage(file.bytes.data(), file.bytes.size(), image)) << file.path;
        if (std::string(file.path).find("/Fonts/") == std::string::npos)
            continue;
        zelkFont font;
        EXPECT_EQ(font.ReadGrid(image.pixels.data(), image.info.width, image.info.height, image.info.format, 256, 128),
                  0)
            << file.path;
        EXPECT_EQ(font.mEndChar, 128) << file.path;
    }
}

} // namespace
