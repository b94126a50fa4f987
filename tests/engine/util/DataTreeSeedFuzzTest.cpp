// Runs the text database fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput DataTreeFuzzTestOneInput
#include "fuzz/DataTreeFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,.:{}\\eE";

} // namespace

TEST(DataTreeFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = DataTreeFuzzTestOneInput,
                        .seeds = "datatree",
                        .minimumSeeds = 2,
                        .randomSeed = 20261202,
                        .mutations = 48,
                        .syntax = kSyntax,
                        .reports = true});
}
