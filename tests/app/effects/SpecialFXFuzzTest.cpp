// Runs the terrain reader's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it. A broken file may raise the reader's own
// reports (an unknown track variable or sound); they are answered and the reading goes on.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput SpecialFXFuzzTestOneInput
#include "fuzz/SpecialFXFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/BoxProbe.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

int RunInput(const std::string& input)
{
    return SpecialFXFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(SpecialFXFuzz, SeedsAndFixedMutationsRunCleanly)
{
    test::BoxProbe boxes;
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("specialfx");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    // Brackets, quotes, separators and line ends steer this reader.
    const std::string syntax("[]\"=,() \n/}(-.", 14);
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261214, 200, syntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}

} // namespace
