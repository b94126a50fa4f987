// Runs the head file's fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput HeadFileFuzzTestOneInput
#include "fuzz/HeadFileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/BoxProbe.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The characters that steer this reader.
const std::string kSyntax = "=\"\n()/,. -0123456789eE";

int RunInput(const std::string& input)
{
    return HeadFileFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(HeadFileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Broken values and heads that never settle are reported; the model goes on.
    test::BoxProbe probe;
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("head");
    ASSERT_GE(seeds.size(), 3u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261214, 60, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
}
