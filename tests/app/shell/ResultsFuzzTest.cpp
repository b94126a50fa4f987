// Runs the results reader's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ResultsFuzzTestOneInput
#include "fuzz/ResultsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "=\"\n[]/ -.0123456789eE";

int RunInput(const std::string& input)
{
    return ResultsFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(ResultsFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("results");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261214, 60, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}
