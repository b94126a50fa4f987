// Runs the records database's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it. Other fuzz entries share this test program, so
// this one is renamed here.
#define LLVMFuzzerTestOneInput RecordsFuzzTestOneInput
#include "fuzz/RecordsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(RecordsFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Names at a line's start, braces, keywords and numbers steer the reader.
    test::RunFuzzEntry({.entry = RecordsFuzzTestOneInput,
                        .seeds = "records",
                        .minimumSeeds = 3,
                        .randomSeed = 20261219,
                        .mutations = 150,
                        .syntax = "{}=\n \"-.0123456789eETIME"});
}

} // namespace
