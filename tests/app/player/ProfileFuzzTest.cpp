// Runs the profile reader's fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
// Another fuzz entry shares this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ProfileFuzzTestOneInput
#include "fuzz/ProfileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{

// The characters that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,\\";

} // namespace

TEST(ProfileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = ProfileFuzzTestOneInput,
                        .seeds = "profile",
                        .minimumSeeds = 2,
                        .randomSeed = 20261213,
                        .mutations = 60,
                        .syntax = kSyntax});
}
