// Runs the keyword parser fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput KeywordParserFuzzTestOneInput
#include "fuzz/KeywordParserFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,.:{}\\eE";

} // namespace

TEST(KeywordParserFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = KeywordParserFuzzTestOneInput,
                        .seeds = "keywordparser",
                        .minimumSeeds = 2,
                        .randomSeed = 20261204,
                        .mutations = 64,
                        .syntax = kSyntax,
                        .reports = true});
}
