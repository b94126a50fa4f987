// Runs the pack splitter's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
#define LLVMFuzzerTestOneInput AccumulatorFuzzTestOneInput
#include "fuzz/AccumulatorFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(AccumulatorFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // The counts that steer the splitter: header counts, body counts, a pack's type.
    const std::string syntax(std::string("\x04\x00\xFF\x01\x1A\x0D\x05\x06", 8));
    test::RunFuzzEntry({.entry = AccumulatorFuzzTestOneInput,
                        .seeds = "accumulator",
                        .minimumSeeds = 10,
                        .randomSeed = 20261002,
                        .mutations = 600,
                        .syntax = syntax,
                        .generations = 2});
}
