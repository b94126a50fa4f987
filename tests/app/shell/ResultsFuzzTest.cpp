// Runs the results reader's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ResultsFuzzTestOneInput
#include "fuzz/ResultsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "=\"\n[]/ -.0123456789eE";

} // namespace

TEST(ResultsFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = ResultsFuzzTestOneInput,
                        .seeds = "results",
                        .minimumSeeds = 2,
                        .randomSeed = 20261214,
                        .mutations = 60,
                        .syntax = kSyntax});
}
