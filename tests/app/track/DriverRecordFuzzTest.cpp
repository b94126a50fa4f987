// Runs the driverrecord fuzz entry over its seed files and fixed mutations of them, so every test
// run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput DriverRecordFuzzTestOneInput
#include "fuzz/DriverRecordFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(DriverRecordFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax("={}\n\r\t.-+eE0123456789%/\"");
    test::RunFuzzEntry({.entry = DriverRecordFuzzTestOneInput,
                        .seeds = "driverrecord",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 200,
                        .syntax = syntax,
                        .generations = 2});
}
