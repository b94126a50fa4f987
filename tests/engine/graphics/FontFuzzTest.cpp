// Runs the font fuzz entry (bitmap-font images and face requests) over its seed files and fixed
// mutations of them, and checks that the generated seeds are what the tests' font-image
// generator writes today.
#define LLVMFuzzerTestOneInput FontFuzzTestOneInput
#include "fuzz/FontFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FaceFonts.h"
#include "FontImages.h"
#include "engine/device/zelkImageWriter.h"
#include "support/FuzzSeeds.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

int32_t FontSeedGlyphWidth(int32_t i)
{
    return i % 6;
}

TEST(FontFuzz, GeneratedSeedsAreTheTestImagesFiles)
{
    struct Seed
    {
        const char* file;
        std::vector<uint8_t> bytes;
    };
    const Seed seeds[] = {
        {"a8r8g8b8.tga",
         ZelkWriteTGA(test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 6, 5, 4, 3, FontSeedGlyphWidth), false)},
        {"r5g6b5.bmp", ZelkWriteBMP(test::MakeFontImage(ZELK_FORMAT_R5G6B5, 5, 4, 3, 3, FontSeedGlyphWidth))},
        {"x1r5g5b5.bmp",
         ZelkWriteBMP(test::MakeFontImage(ZELK_FORMAT_X1R5G5B5, 5, 6, 3, 2, FontSeedGlyphWidth))},
        {"x1r5g5b5-rle.tga",
         ZelkWriteTGA(test::MakeFontImage(ZELK_FORMAT_X1R5G5B5, 7, 5, 3, 2, FontSeedGlyphWidth), true)},
    };
    for (const Seed& seed : seeds)
    {
        const std::string path = std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/font/" + seed.file;
        EXPECT_EQ(test::TempDir::Read(path), test::ImageBytes(seed.bytes)) << seed.file;
    }
}

TEST(FontFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Face requests find the tests' faces only.
    const test::FaceFonts faces;
    const std::string syntax =
        std::string("\x00\x01\x02\x04\x08\x10\x20\x40\x80\xff\x7f\x7c\xf8\x03\xe0", 15);
    test::RunFuzzEntry({.entry = FontFuzzTestOneInput,
                        .seeds = "font",
                        .minimumSeeds = 9,
                        .randomSeed = 20261215,
                        .mutations = 300,
                        .syntax = syntax});
}

} // namespace
