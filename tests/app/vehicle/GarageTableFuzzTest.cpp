// Runs the auto-load table's fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
// Another fuzz entry shares this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput GarageTableFuzzTestOneInput
#include "fuzz/GarageTableFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "=\"\t\n\r/{}. \\0123456789";

} // namespace

TEST(GarageTableFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = GarageTableFuzzTestOneInput,
                        .seeds = "garage",
                        .minimumSeeds = 2,
                        .randomSeed = 20261214,
                        .mutations = 60,
                        .syntax = kSyntax});
}
