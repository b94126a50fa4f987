// Runs the wave reader's fuzz entry over its seed files and fixed mutations of them, and checks
// that the seeds are what the wave writer writes today.
#define LLVMFuzzerTestOneInput WavFuzzTestOneInput
#include "fuzz/WavFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct WavSeed
{
    const char* file;
    std::vector<uint8_t> bytes;
};

std::vector<WavSeed> WavSeeds()
{
    return {
        {"mono16.wav", qorv::MakeWavImage(1, 16, 22050, {0, 1000, -1000, 32767, -32768})},
        {"mono8-odd.wav", qorv::MakeWavImage(1, 8, 11025, {0, 256, -256})},
        {"stereo16.wav", qorv::MakeWavImage(2, 16, 44100, {1, 2, 3, 4, 5, 6})},
    };
}

TEST(WavFuzz, SeedsAreTheWritersFiles)
{
    for (const WavSeed& seed : WavSeeds())
    {
        const std::string path = std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/wav/" + seed.file;
        EXPECT_EQ(test::TempDir::Read(path), std::string(seed.bytes.begin(), seed.bytes.end())) << seed.file;
    }
}

TEST(WavFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Bytes of sizes and format fields, and the chunk names, steer this reader.
    const std::string syntax = std::string("\x00\x01\x02\x08\x10\x80\xff\x7f", 8) + "RIFFWAVEfmt data";
    test::RunFuzzEntry({.entry = WavFuzzTestOneInput,
                        .seeds = "wav",
                        .minimumSeeds = 3,
                        .randomSeed = 20261215,
                        .mutations = 600,
                        .syntax = syntax});
}

} // namespace
