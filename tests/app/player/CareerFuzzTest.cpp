// Runs the career files' fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput CareerFuzzTestOneInput
#include "fuzz/CareerFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The characters that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,\\";

int RunInput(const std::string& input)
{
    return CareerFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(CareerFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("career");
    ASSERT_GE(seeds.size(), 3u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    testing::internal::CaptureStderr(); // damaged inputs are reported there
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261214, 16, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
    testing::internal::GetCapturedStderr();
}
