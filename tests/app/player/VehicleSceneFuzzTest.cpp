// Runs the vehicle and scene file fuzz entry over its seed files and fixed mutations of them, so every
// test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput VehicleSceneFuzzTestOneInput
#include "fuzz/VehicleSceneFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/BoxProbe.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The bytes that steer these readers.
const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,.:{}\\eE";

int RunInput(const std::string& input)
{
    return VehicleSceneFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(VehicleSceneFuzz, SeedsAndFixedMutationsRunCleanly)
{
    // Broken inputs raise their reports; every one is answered "continue".
    test::BoxProbe probe;
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("vehicle");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    testing::internal::CaptureStderr(); // damaged inputs are reported there
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261207, 16, kSyntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunInput(inputs[i])) << "mutation " << i;
    testing::internal::GetCapturedStderr();
}
