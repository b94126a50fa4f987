// Runs the physical model reader's fuzz entry over its seed files and fixed mutations of
// them, so every test run under the sanitizers covers it.
#define LLVMFuzzerTestOneInput PhysicalModelFuzzTestOneInput
#include "fuzz/PhysicalModelFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/BoxProbe.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "[]=(),\n -.0123456789eE&/";

int RunInput(const std::string& input)
{
    return PhysicalModelFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(PhysicalModelFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // A number that does not scan is reported by the keyword reader; carrying on is allowed.
    test::BoxProbe probe;
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("physics");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20260731, 80, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}
