// Runs the bit reader fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput BitBufferFuzzTestOneInput
#include "fuzz/BitBufferFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = std::string("\0\1\2\3\4\5\6\7\x8\x9\xa\xb\xff\x7f\x80", 15);

} // namespace

TEST(BitBufferFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = BitBufferFuzzTestOneInput,
                        .seeds = "bitbuffer",
                        .minimumSeeds = 2,
                        .randomSeed = 20261205,
                        .mutations = 64,
                        .syntax = kSyntax,
                        .reports = true});
}
