// Runs the HVX loader's fuzz entry over files the HVX writer makes, in both versions, and
// fixed mutations of them, so every test run under the sanitizers covers it.
// Other fuzz entries share this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput HVXFuzzTestOneInput
#include "fuzz/HVXFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"
#include "support/HVXSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

int RunHVX(const std::string& input)
{
    return HVXFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Seeds: a one-section list, a strip of two sections and two materials with nodes, and a
// bump-stream mesh, each in both versions.
std::vector<std::string> HVXSeeds()
{
    std::vector<std::string> seeds;
    for (bool oldFormat : {false, true})
    {
        for (const test::HVXShape& shape : {test::HVXShape{"A", 1, true, false, 6},
                                            test::HVXShape{"B", 2, false, false, 5, 1, 2},
                                            test::HVXShape{"C", 1, true, true, 3}})
        {
            const std::vector<uint8_t> bytes = test::MakeHVXFile(shape, oldFormat);
            seeds.emplace_back(bytes.begin(), bytes.end());
        }
    }
    return seeds;
}

TEST(HVXFuzz, WriterSeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = HVXSeeds();
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunHVX(seed));
    // Bytes of counts, stream flags, indices and section references steer this reader.
    const std::string syntax("\x00\x01\x02\x03\x04\x05\x10\x11\x20\x54\x01\x7f\x80\xff", 14);
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261215, 160, syntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunHVX(inputs[i])) << "mutation " << i;
}

} // namespace
