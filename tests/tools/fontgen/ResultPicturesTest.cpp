// The shipped results pictures are what the generator makes today, each readable at its size:
// the circuit's five result pictures, a logo of every sample make and the default flag.
#include "tools/fontgen/ResultPictures.h"

#include "engine/device/zelkImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Generates the pictures once, then for each table row picks those whose path has the row's
// ending, compares their bytes with the shipped file and decodes them to check width and height.
// Counting the matches matters, because a row that matched nothing would otherwise check nothing
// and still pass.
TEST(ResultPictures, ShippedPicturesAreTheGeneratorsAtTheirSizes)
{
    struct Case
    {
        const char* ending;
        int32_t width;
        int32_t height;
        int32_t count;
    };
    const Case cases[] = {
        {"place.tga", 256, 64, 4},
        {"_topten.tga", 256, 64, 1},
        {"CarLogo_Aurel.tga", 64, 32, 1},
        {"CarLogo_Brenna.tga", 64, 32, 1},
        {"CarLogo_Corvid.tga", 64, 32, 1},
        {"CarLogo_Dunmore.tga", 64, 32, 1},
        {"CountryFlag_Default.tga", 32, 20, 1},
    };
    const std::vector<fontgen::TvContentFile> files = fontgen::MakeResultPictures();
    for (const Case& c : cases)
    {
        int32_t found = 0;
        for (const fontgen::TvContentFile& file : files)
        {
            const std::string path = file.path;
            const size_t ending = std::strlen(c.ending);
            // The length test has to come first: the subtraction is unsigned, so for a path
            // shorter than the ending it would wrap to a huge position and compare would throw.
            if (path.size() < ending || path.compare(path.size() - ending, ending, c.ending) != 0)
                continue;
            ++found;
            EXPECT_EQ(test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + path),
                      std::string(file.bytes.begin(), file.bytes.end()))
                << path;
            zelkImage image;
            ASSERT_TRUE(ZelkReadImage(file.bytes.data(), file.bytes.size(), image)) << path;
            EXPECT_EQ(image.info.width, c.width) << path;
            EXPECT_EQ(image.info.height, c.height) << path;
        }
        EXPECT_EQ(found, c.count) << c.ending;
    }
    // The row counts add up to 10 (4 + 6 x 1), so an extra picture that no row matches shows up
    // here.
    EXPECT_EQ(files.size(), 10u);
}

} // namespace
