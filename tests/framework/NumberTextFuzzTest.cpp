// Runs the number reader's differential fuzz entry over its seed files and fixed mutations of
// them, so every test run under the sanitizers compares the reader with strtod.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput NumberTextFuzzTestOneInput
#include "fuzz/NumberTextFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

TEST(NumberTextFuzz, SeedsAndFixedMutationsMatchStrtod)
{
    test::RunFuzzEntry({.entry = NumberTextFuzzTestOneInput,
                        .seeds = "numbers",
                        .minimumSeeds = 12,
                        .randomSeed = 20261217,
                        .mutations = 512,
                        .syntax = " \t+-0123456789.eE,x",
                        .reports = false});
}
