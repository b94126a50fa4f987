// Runs the career files' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput CareerFuzzTestOneInput
#include "fuzz/CareerFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The characters that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,\\";

} // namespace

TEST(CareerFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = CareerFuzzTestOneInput,
                        .seeds = "career",
                        .minimumSeeds = 3,
                        .randomSeed = 20261214,
                        .mutations = 16,
                        .syntax = kSyntax});
}
