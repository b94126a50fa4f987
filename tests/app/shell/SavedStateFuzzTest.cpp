// Runs the savedstate fuzz entry over its seed files and fixed mutations of them, so every test
// run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput SavedStateFuzzTestOneInput
#include "fuzz/SavedStateFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

int RunInput(const std::string& input)
{
    return SavedStateFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(SavedStateFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("savedstate");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    const std::string syntax(std::string("\x00\x01\x02\x7F\xF8\xFF\x80", 7));
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261215, 200, syntax, 2);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}
