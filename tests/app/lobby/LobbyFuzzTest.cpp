// Runs the lobby's fuzz entries over their seed files and fixed mutations of them, so every
// test run under the sanitizers covers them.
#define LLVMFuzzerTestOneInput ServerFilterFuzzTestOneInput
#include "fuzz/ServerFilterFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(ServerFilterFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Masks with one or all bits, lengths short and long.
    const std::string syntax(std::string("\x00\x01\x02\x0f\x40\x80\xa1\xff", 8));
    test::RunFuzzEntry({.entry = ServerFilterFuzzTestOneInput,
                        .seeds = "serverfilter",
                        .minimumSeeds = 4,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}
