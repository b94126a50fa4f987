// Runs the profile reader's fuzz entry over its seed files and fixed mutations of them,
// so every test run under the sanitizers covers it.
// Another fuzz entry shares this test program, so this one is renamed here.
#define LLVMFuzzerTestOneInput ProfileFuzzTestOneInput
#include "fuzz/ProfileFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> LoadSeeds()
{
    const std::filesystem::path folder =
        std::filesystem::path(CHICANE_SOURCE_DIR) / "tests/fuzz/seeds/profile";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& file : files)
        seeds.push_back(test::TempDir::Read(file.string()));
    return seeds;
}

int RunInput(const std::string& input)
{
    return ProfileFuzzTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// One random edit, biased towards the characters that steer these readers.
std::string Mutate(std::string input, std::mt19937& random)
{
    static const std::string kSyntax = "=\"\t\n\r/[]() +-0123456789,\\";
    auto pick = [&random](size_t bound)
    { return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random); };
    const size_t at = pick(input.size() + 1);
    switch (pick(4))
    {
    case 0:
        input.insert(at, 1, kSyntax[pick(kSyntax.size())]);
        break;
    case 1:
        if (at < input.size())
            input.erase(at, 1 + pick(std::min<size_t>(8, input.size() - at)));
        break;
    case 2:
        if (at < input.size())
            input.insert(at, input.substr(at, 1 + pick(600)));
        break;
    default:
        if (at < input.size())
            input[at] = static_cast<char>(pick(256));
        break;
    }
    return input;
}

} // namespace

TEST(ProfileFuzz, SeedsAndFixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = LoadSeeds();
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, RunInput(seed));
    std::mt19937 random(20261213);
    for (int i = 0; i < 60; ++i)
    {
        std::string input = seeds[static_cast<size_t>(i) % seeds.size()];
        for (int generation = 0; generation < 3; ++generation)
            input = Mutate(input, random);
        ASSERT_EQ(0, RunInput(input)) << "mutation " << i;
    }
}
