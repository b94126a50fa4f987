// The shipped TV fonts and page backgrounds are what the generator makes today, and each reads
// as an image (the fonts as a font grid).
#include "tools/fontgen/TvContent.h"

#include "app/hud/CockpitArchive.h"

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
    EXPECT_EQ(files.size(), 38u);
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
        // The race panel's flag and start-light fonts hold only the characters it draws.
        if (std::string(file.path).find("/HUD_") == std::string::npos)
        {
            EXPECT_EQ(font.mEndChar, 128) << file.path;
        }
    }
}

TEST(TvContent, TheSampleCarsCockpitArchiveIsTheGenerators)
{
    const fontgen::TvContentFile archive = fontgen::MakeCockpitContent();
    char name[200];
    ASSERT_TRUE(qorv::GetCockpitArchiveName("GameData/Teams/KVLS_2006/Aurel/Aurel_Works/AW_34.car", name,
                                            sizeof name));
    EXPECT_STREQ(archive.path, name);
    const std::string shipped = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + archive.path);
    EXPECT_EQ(shipped, std::string(archive.bytes.begin(), archive.bytes.end()));
    for (const char* picture : {"SPEEDO_COCKPIT.TGA", "TAC_01.TGA", "FUELV_COCKPIT.TGA", "DATADISPLAYL.TGA"})
        EXPECT_NE(shipped.find(picture), std::string::npos) << picture;
}

} // namespace
