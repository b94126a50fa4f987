// Runs the pit crew scripts' fuzz entry over its seed files and fixed mutations of them, in the
// crew tests' world, so every test run under the sanitizers covers it. A broken script raises
// the reader's own reports (a mesh or motion that does not load); they are answered and the
// reading goes on. Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput PitCrewScriptFuzzTestOneInput
#include "fuzz/PitCrewScriptFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "app/support/CrewFixture.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace
{

class PitCrewScriptFuzz : public test::CrewFixture
{
};

TEST_F(PitCrewScriptFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Line ends, equals signs, commas, parentheses, digits and the keywords steer this reader.
    test::RunFuzzEntry({.entry = PitCrewScriptFuzzTestOneInput,
                        .seeds = "pitcrew",
                        .minimumSeeds = 2,
                        .randomSeed = 20261217,
                        .mutations = 120,
                        .syntax = std::string("\n=,() }\"-.0123456789") + "ACTORMESHMOVECHAINATTACH",
                        .reports = true});
}

} // namespace
