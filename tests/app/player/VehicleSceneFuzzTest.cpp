// Runs the vehicle and scene file fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput VehicleSceneFuzzTestOneInput
#include "fuzz/VehicleSceneFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,.:{}\\eE";

} // namespace

TEST(VehicleSceneFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = VehicleSceneFuzzTestOneInput,
                        .seeds = "vehicle",
                        .minimumSeeds = 2,
                        .randomSeed = 20261207,
                        .mutations = 16,
                        .syntax = kSyntax,
                        .reports = true});
}
