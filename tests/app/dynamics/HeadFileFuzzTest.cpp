// Runs the head file's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput HeadFileFuzzTestOneInput
#include "fuzz/HeadFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "=\"\n()/,. -0123456789eE";

} // namespace

TEST(HeadFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Broken values and heads that never settle are reported; the model goes on.
    test::RunFuzzEntry({.entry = HeadFileFuzzTestOneInput,
                        .seeds = "head",
                        .minimumSeeds = 3,
                        .randomSeed = 20261214,
                        .mutations = 60,
                        .syntax = kSyntax,
                        .reports = true});
}
