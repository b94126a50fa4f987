// Runs the file layers fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput SmartFileFuzzTestOneInput
#include "fuzz/SmartFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = std::string("\n\r\0\x1f\x8b\x08\xff /", 10);

} // namespace

TEST(SmartFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = SmartFileFuzzTestOneInput,
                        .seeds = "files",
                        .minimumSeeds = 2,
                        .randomSeed = 20261201,
                        .mutations = 24,
                        .syntax = kSyntax,
                        .reports = true});
}
