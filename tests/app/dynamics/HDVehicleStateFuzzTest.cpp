// Runs the detailed model's saved-state fuzz entry over its seed files and fixed mutations of
// them, so every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput HDVehicleStateFuzzTestOneInput
#include "fuzz/HDVehicleStateFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(HDVehicleStateFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\x00\x01\x02\x7F\xF8\xFF\x80", 7));
    test::RunFuzzEntry({.entry = HDVehicleStateFuzzTestOneInput,
                        .seeds = "hdvehiclestate",
                        .minimumSeeds = 3,
                        .randomSeed = 20261214,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}
