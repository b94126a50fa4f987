// Runs the game database's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it. A broken database raises the readers' own reports
// (a value that is not a number, no class allowed); they are answered and the reading goes on.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput GameDatabaseFuzzTestOneInput
#include "fuzz/GameDatabaseFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

TEST(GameDatabaseFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Braces, equals signs, line ends, signs, digits and exponents steer these readers.
    test::RunFuzzEntry({.entry = GameDatabaseFuzzTestOneInput,
                        .seeds = "gamedatabase",
                        .minimumSeeds = 3,
                        .randomSeed = 20261217,
                        .mutations = 150,
                        .syntax = "{}=\n -.0123456789eE",
                        .reports = true});
}

} // namespace
