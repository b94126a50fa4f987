// Runs the physical model reader's fuzz entry over its seed files and fixed mutations of
// them, so every test run under the sanitizers covers it.
#define LLVMFuzzerTestOneInput PhysicalModelFuzzTestOneInput
#include "fuzz/PhysicalModelFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "[]=(),\n -.0123456789eE&/";

} // namespace

TEST(PhysicalModelFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = PhysicalModelFuzzTestOneInput,
                        .seeds = "physics",
                        .minimumSeeds = 2,
                        .randomSeed = 20260731,
                        .mutations = 80,
                        .syntax = kSyntax,
                        .reports = true});
}
