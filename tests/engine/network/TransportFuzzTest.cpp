// Runs the transport's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
#define LLVMFuzzerTestOneInput TransportFuzzTestOneInput
#include "fuzz/TransportFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(TransportFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // The counts, header sizes and sizes of description and node records that steer the readers.
    const std::string syntax(std::string("\x00\x04\x08\x29\x2F\xFF\x01\x18\x02", 9));
    test::RunFuzzEntry({.entry = TransportFuzzTestOneInput,
                        .seeds = "transport",
                        .minimumSeeds = 5,
                        .randomSeed = 20261001,
                        .mutations = 400,
                        .syntax = syntax,
                        .generations = 2});
}
