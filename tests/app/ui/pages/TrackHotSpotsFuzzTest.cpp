// Runs the hot-spot file reader's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput TrackHotSpotsFuzzTestOneInput
#include "fuzz/TrackHotSpotsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

TEST(TrackHotSpotsFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = TrackHotSpotsFuzzTestOneInput,
                        .seeds = "hotspots",
                        .minimumSeeds = 2,
                        .randomSeed = 20261219,
                        .mutations = 60,
                        .syntax = "=()\t\n\r/ ,-0123456789"});
}
