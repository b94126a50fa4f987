// Runs the slotrecord fuzz entry over its seed files and fixed mutations of them, so every test
// run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput SlotRecordFuzzTestOneInput
#include "fuzz/SlotRecordFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

TEST(SlotRecordFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::string syntax(std::string("\x00\x01\x02\x7F\xF8\xFF\x80", 7));
    test::RunFuzzEntry({.entry = SlotRecordFuzzTestOneInput,
                        .seeds = "slotrecord",
                        .minimumSeeds = 2,
                        .randomSeed = 20261215,
                        .mutations = 200,
                        .syntax = syntax,
                        .generations = 2});
}
