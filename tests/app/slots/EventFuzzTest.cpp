// Runs the event reader's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput EventFuzzTestOneInput
#include "fuzz/EventFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(EventFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\x00\x01\x03\x05\x07\xFF\x80\x40\x20", 9));
    test::RunFuzzEntry({.entry = EventFuzzTestOneInput,
                        .seeds = "events",
                        .minimumSeeds = 3,
                        .randomSeed = 20261214,
                        .mutations = 300,
                        .syntax = syntax,
                        .generations = 2});
}
