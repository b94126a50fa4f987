// Runs the text list's caption fuzz entry over its seeds and fixed mutations of them.
#define LLVMFuzzerTestOneInput TextListCaptionFuzzTestOneInput
#include "fuzz/TextListCaptionFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(TextListCaptionFuzz, CaptionSeedsAndFixedMutationsRunCleanly)
{
    test::RunFuzzEntry({.entry = TextListCaptionFuzzTestOneInput,
                        .seeds = "textlist",
                        .minimumSeeds = 5,
                        .randomSeed = 20261219,
                        .mutations = 300,
                        .syntax = "|0123456789-",
                        .reports = true});
}

} // namespace
