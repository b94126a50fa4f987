// Runs the image reader's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it; and checks that the seeds are what the image writer
// writes today, so the mutations start from files the reader takes.
#define LLVMFuzzerTestOneInput ImageFuzzTestOneInput
#include "fuzz/ImageFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "engine/device/zelkImageWriter.h"
#include "support/FuzzSeeds.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct ImageSeed
{
    const char* file;
    std::vector<uint8_t> bytes;
};

// The writer's seed files, in name order (tests/fuzz/seeds/image also holds crafted ones).
std::vector<ImageSeed> ImageSeeds()
{
    return {
        {"cube-a8r8g8b8.dds", ZelkWriteDDS(test::MakeTestImage(4, 4, ZELK_FORMAT_A8R8G8B8, 3, 6))},
        {"dxt1-chain.dds", ZelkWriteDDS(test::MakeTestImage(8, 8, ZELK_FORMAT_DXT1, 4))},
        {"dxt5.dds", ZelkWriteDDS(test::MakeTestImage(8, 4, ZELK_FORMAT_DXT5, 1))},
        {"p8.bmp", ZelkWriteBMP(test::MakeTestImage(5, 3, ZELK_FORMAT_P8))},
        {"r5g6b5.bmp", ZelkWriteBMP(test::MakeTestImage(3, 2, ZELK_FORMAT_R5G6B5))},
        {"r8g8b8.bmp", ZelkWriteBMP(test::MakeTestImage(5, 3, ZELK_FORMAT_R8G8B8))},
        {"x1r5g5b5-rle.tga", ZelkWriteTGA(test::MakeTestImage(6, 2, ZELK_FORMAT_X1R5G5B5), true)},
        {"a8r8g8b8.tga", ZelkWriteTGA(test::MakeTestImage(3, 3, ZELK_FORMAT_A8R8G8B8), false)},
    };
}

TEST(ImageFuzz, SeedsAreTheWritersFiles)
{
    for (const ImageSeed& seed : ImageSeeds())
    {
        const std::string path = std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/image/" + seed.file;
        EXPECT_EQ(test::TempDir::Read(path), test::ImageBytes(seed.bytes)) << seed.file;
    }
}

TEST(ImageFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Bytes of sizes, counts, codes and run-length packet headers steer this reader.
    const std::string syntax = std::string("\x00\x01\x02\x04\x08\x10\x20\x40\x80\xff\x7f", 11) + "DXT15BMDS ";
    test::RunFuzzEntry({.entry = ImageFuzzTestOneInput,
                        .seeds = "image",
                        .minimumSeeds = 10,
                        .randomSeed = 20261215,
                        .mutations = 400,
                        .syntax = syntax});
}

} // namespace
