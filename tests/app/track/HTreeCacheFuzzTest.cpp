// Runs the cache reader's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it; and checks that the seeds are caches the reader
// still takes, so the mutations start from real files.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput HTreeCacheFuzzTestOneInput
#include "fuzz/HTreeCacheFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HTreeCacheFuzz, SeedsAreReadableCaches)
{
    InstallTerrains();
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("htree");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
    {
        qorv::HTree tree;
        EXPECT_EQ(0, tree.DecodeCache(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()));
    }
}

TEST(HTreeCacheFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Bytes of counts, flags, angles and indices steer this reader.
    const std::string syntax("\x00\x01\x02\x0e\x0f\xfe\xff\x7f\x80", 9);
    test::RunFuzzEntry({.entry = HTreeCacheFuzzTestOneInput,
                        .seeds = "htree",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 80,
                        .syntax = syntax});
}
