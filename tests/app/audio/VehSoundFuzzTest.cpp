// The vehicle sound file's fuzz entry over its seeds and fixed mutations, so that every test
// run under the sanitizers covers it. Broken files raise the reader's reports; they are
// answered and the reading goes on.
#define LLVMFuzzerTestOneInput VehSoundFuzzTestOneInput
#include "fuzz/VehSoundFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "framework/GameGlobal.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(VehSoundFuzz, SeedsAndFixedMutationsRunCleanly)
{
    qorv::RebuildGameGlobals();
    // Braces, equals signs, parentheses, separators, comments and line ends steer this reader.
    const std::string syntax("{}=(),. \n/\\_-\"0123456789", 24);
    test::RunFuzzEntry({.entry = VehSoundFuzzTestOneInput,
                        .seeds = "vehsound",
                        .minimumSeeds = 3,
                        .randomSeed = 20261215,
                        .mutations = 300,
                        .syntax = syntax,
                        .reports = true});
}

} // namespace
