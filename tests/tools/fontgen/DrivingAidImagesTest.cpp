// The shipped corner-marker and pit-exit pictures are what the generator makes today, and each
// reads as an image of its size.
#include "tools/fontgen/DrivingAidImages.h"

#include "engine/device/zelkImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(DrivingAidImages, ShippedFilesAreTheGeneratorsAndRead)
{
    const std::vector<fontgen::TvContentFile> files = fontgen::MakeDrivingAidImages();
    EXPECT_EQ(files.size(), 20u);
    for (const fontgen::TvContentFile& file : files)
    {
        const std::string shipped =
            test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + file.path);
        EXPECT_EQ(shipped, std::string(file.bytes.begin(), file.bytes.end())) << file.path;
        zelkImage image;
        ASSERT_TRUE(ZelkReadImage(file.bytes.data(), file.bytes.size(), image)) << file.path;
        const bool arrow = std::string(file.path).find("PITEXIT") != std::string::npos;
        EXPECT_EQ(image.info.width, arrow ? 64 : 128) << file.path;
        EXPECT_EQ(image.info.height, 64) << file.path;
    }
}

} // namespace
