// Runs the texture fuzz entry over its seed files (the options bytes, then an image) and fixed
// mutations of them, so every test run under the sanitizers covers it. Other fuzz entries share
// this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput TextureFuzzTestOneInput
#include "fuzz/TextureFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(TextureFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Option bits, header fields' small values and their largest bytes steer this loader.
    test::RunFuzzEntry({.entry = TextureFuzzTestOneInput,
                        .seeds = "texture",
                        .minimumSeeds = 5,
                        .randomSeed = 20261217,
                        .mutations = 120,
                        .syntax = std::string("\x00\x01\x02\x04\x08\x10\x11\x20\x40\x80\xff", 11),
                        .reports = true});
}

} // namespace
