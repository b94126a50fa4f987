// Runs the terrain reader's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it. A broken file may raise the reader's own
// reports (an unknown track variable or sound); they are answered and the reading goes on.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput SpecialFXFuzzTestOneInput
#include "fuzz/SpecialFXFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(SpecialFXFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Brackets, quotes, separators and line ends steer this reader.
    const std::string syntax("[]\"=,() \n/}(-.", 14);
    test::RunFuzzEntry({.entry = SpecialFXFuzzTestOneInput,
                        .seeds = "specialfx",
                        .minimumSeeds = 2,
                        .randomSeed = 20261214,
                        .mutations = 200,
                        .syntax = syntax,
                        .reports = true});
}

} // namespace
