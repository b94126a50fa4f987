// Runs the auto-load table's fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
// Another fuzz entry shares this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput GarageTableFuzzTestOneInput
#include "fuzz/GarageTableFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "=\"\t\n\r/{}. \\0123456789";

int RunInput(const std::string& input)
{
    return GarageTableFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(GarageTableFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("garage");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261214, 60, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}
