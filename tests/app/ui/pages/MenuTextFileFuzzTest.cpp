// Runs the help and credits readers' fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput MenuTextFileFuzzTestOneInput
#include "fuzz/MenuTextFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

TEST(MenuTextFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = MenuTextFileFuzzTestOneInput,
                        .seeds = "menutexts",
                        .minimumSeeds = 2,
                        .randomSeed = 20261220,
                        .mutations = 60,
                        .syntax = "[]<>\r\n!HEADER2LOGOEND"});
}
