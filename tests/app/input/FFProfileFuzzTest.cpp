// Runs the force-feedback profile reader's fuzz entry over its seed files and fixed mutations of
// them, so every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput FFProfileFuzzTestOneInput
#include "fuzz/FFProfileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

TEST(FFProfileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = FFProfileFuzzTestOneInput,
                        .seeds = "ffp",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 60,
                        .syntax = "=\"\t\n\r/ +-.0123456789eE[]"});
}
