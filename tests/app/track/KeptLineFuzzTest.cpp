// Runs the kept racing line's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it; and checks that the seeds are lines the
// reader takes, so the mutations start from real files.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput KeptLineFuzzTestOneInput
#include "fuzz/KeptLineFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KeptLineFuzz, SeedsAreKeptLines)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("keptline");
    ASSERT_GE(seeds.size(), 2u);
    test::TempDir dir;
    for (const std::string& seed : seeds)
    {
        qorv::AIDatabase database;
        MakeSquare(database);
        EXPECT_TRUE(database.TakeKeptRacingLine(
            dir.Write("track.line", seed),
            ClaimedKey(reinterpret_cast<const uint8_t*>(seed.data()), seed.size())));
    }
}

TEST(KeptLineFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Bytes of the count, the offsets' floats and the digests steer this reader.
    const std::string syntax("\x00\x01\x04\x3c\x3f\x80\xbd\xff", 8);
    test::RunFuzzEntry({.entry = KeptLineFuzzTestOneInput,
                        .seeds = "keptline",
                        .minimumSeeds = 2,
                        .randomSeed = 20261220,
                        .mutations = 80,
                        .syntax = syntax});
}
