// Runs the car files' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput VehicleFilesFuzzTestOneInput
#include "fuzz/VehicleFilesFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters that steer these readers.
const std::string kSyntax = "=\"\n[]()/,. -0123456789:eE";

} // namespace

TEST(VehicleFilesFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = VehicleFilesFuzzTestOneInput,
                        .seeds = "vehicle",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 60,
                        .syntax = kSyntax,
                        .reports = true});
}
