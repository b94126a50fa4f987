// Runs the info text fuzz entry (each input the file a box reads and renders through its
// tags) over its seeds and fixed mutations of them.
#define LLVMFuzzerTestOneInput InfoTextFuzzTestOneInput
#include "fuzz/InfoTextFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(InfoTextFuzz, TextSeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = InfoTextFuzzTestOneInput,
                        .seeds = "infotext",
                        .minimumSeeds = 3,
                        .randomSeed = 20261220,
                        .mutations = 100,
                        .syntax = "<>_\n\r",
                        .reports = true});
}

} // namespace
