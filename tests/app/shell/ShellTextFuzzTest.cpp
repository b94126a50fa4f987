// Runs the shell text readers' fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
#include "fuzz/ShellTextFuzz.cpp"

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

TEST(ShellTextFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = LLVMFuzzerTestOneInput,
                        .seeds = "shell",
                        .minimumSeeds = 4,
                        .randomSeed = 20261213,
                        .mutations = 120,
                        .syntax = kSyntax});
}
