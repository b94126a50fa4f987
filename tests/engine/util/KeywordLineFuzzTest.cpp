// Runs the keyword-line fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput KeywordLineFuzzTestOneInput
#include "fuzz/KeywordLineFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,.:{}\\eE";

} // namespace

TEST(KeywordLineFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = KeywordLineFuzzTestOneInput,
                        .seeds = "keywordlines",
                        .minimumSeeds = 2,
                        .randomSeed = 20261203,
                        .mutations = 64,
                        .syntax = kSyntax,
                        .reports = true});
}
