// Runs the menu resource fuzz entry (each input as a picture, as the ".DDS" twin of a sound one
// and as a bitmap font) over the image and font entries' seeds and fixed mutations of them, and
// checks that the seeds added for it are what their names say: a Targa of 0 x 0, one whose
// header claims 16384 x 16384 over 64 bytes, and the sample font cut in half.
#define LLVMFuzzerTestOneInput MenuResourceFuzzTestOneInput
#include "fuzz/MenuResourceFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string MenuSeedTargaHeader(uint16_t width, uint16_t height)
{
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = static_cast<char>(width & 0xFF);
    header[13] = static_cast<char>(width >> 8);
    header[14] = static_cast<char>(height & 0xFF);
    header[15] = static_cast<char>(height >> 8);
    header[16] = 32;
    header[17] = 8;
    return header;
}

TEST(MenuResourceFuzz, TheSeedsAddedForItAreWhatTheirNamesSay)
{
    const std::string seeds = std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/";
    EXPECT_EQ(test::TempDir::Read(seeds + "image/zero-size.tga"), MenuSeedTargaHeader(0, 0));
    EXPECT_EQ(test::TempDir::Read(seeds + "font/zero-size.tga"), MenuSeedTargaHeader(0, 0));
    std::string huge = MenuSeedTargaHeader(16384, 16384);
    for (int i = 0; i < 64; ++i)
        huge += static_cast<char>(i);
    EXPECT_EQ(test::TempDir::Read(seeds + "image/huge-short.tga"), huge);
    const std::string sample = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/FTSAMPLE.TGA");
    EXPECT_EQ(test::TempDir::Read(seeds + "font/cut-ftsample.tga"), sample.substr(0, sample.size() / 2));
}

TEST(MenuResourceFuzz, ImageAndFontSeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax = std::string("\x00\x01\x02\x04\x08\x10\x20\x40\x80\xff\x7f", 11) + "DXT15BMDS ";
    for (const char* seeds : {"image", "font"})
        test::RunFuzzEntry({.entry = MenuResourceFuzzTestOneInput,
                            .seeds = seeds,
                            .minimumSeeds = 10,
                            .randomSeed = 20261219,
                            .mutations = 100,
                            .syntax = syntax,
                            .reports = true});
}

} // namespace
