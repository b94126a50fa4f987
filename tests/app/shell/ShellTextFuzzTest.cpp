// Runs the shell text readers' fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
#include "fuzz/ShellTextFuzz.cpp"

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The characters that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,\\";

int RunInput(const std::string& input)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(ShellTextFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("shell");
    ASSERT_GE(seeds.size(), 4u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261213, 120, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}
