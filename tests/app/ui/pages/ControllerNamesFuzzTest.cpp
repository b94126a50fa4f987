// Runs the controller names' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ControllerNamesFuzzTestOneInput
#include "fuzz/ControllerNamesFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

TEST(ControllerNamesFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = ControllerNamesFuzzTestOneInput,
                        .seeds = "controllers",
                        .minimumSeeds = 2,
                        .randomSeed = 20261220,
                        .mutations = 60,
                        .syntax = "={},\t\n\r/ 0123456789kep"});
}
