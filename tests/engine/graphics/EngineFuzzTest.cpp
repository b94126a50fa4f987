// Runs the MAS reader's and the line parser's fuzz entries over their seed files and fixed
// mutations of them, so every test run under the sanitizers covers them.
// Both entries share this test program, so each is renamed here.
#define LLVMFuzzerTestOneInput MASFuzzTestOneInput
#include "fuzz/MASFuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput TextParserFuzzTestOneInput
#include "fuzz/TextParserFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

int RunMAS(const std::string& input)
{
    return MASFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

int RunParser(const std::string& input)
{
    return TextParserFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(MASFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("mas");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunMAS(seed));
    // Bytes that steer the reader: counts, offsets and sizes, the magic's letters, zlib headers.
    const std::string syntax = std::string("\x00\x01\x10\x78\x9c\xff\x7f", 7) + "HALVEXMAS10";
    const std::vector<std::string> inputs = test::MutateSeeds(seeds, 20261215, 96, syntax);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunMAS(inputs[i])) << "mutation " << i;
}

TEST(TextParserFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("sceneparser");
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunParser(seed));
    const std::vector<std::string> inputs =
        test::MutateSeeds(seeds, 20261215, 128, "=\"(),{}/ \t\r\n-.0123456789eE");
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(0, RunParser(inputs[i])) << "mutation " << i;
}

} // namespace
