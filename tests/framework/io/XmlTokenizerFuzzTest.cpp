// Runs the tokenizer's fuzz entry over its seed files and fixed mutations of them, so
// every test run under the sanitizers covers it.
#include "fuzz/XmlTokenizerFuzz.cpp"

#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

int run(const std::string& input)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// One random edit of the kinds a fuzzer makes, biased towards the characters that steer
// the tokenizer.
std::string mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& random)
{
    // Edits pick one byte at a time from this list, so the bytes above 0x7F usually land as stray
    // lead or continuation bytes and give malformed UTF-8.
    static const std::string kSyntax = "<>/!?-[]&;#x\"'= \n\r\tCDATA\xC3\xA9\xEF\xBB\xBF\xF0\x80";
    // The test for 0 matters because bound - 1 would wrap round to the largest size_t.
    auto pick = [&random](size_t bound)
    { return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random); };
    const size_t edits = 1 + pick(4);
    for (size_t i = 0; i < edits; ++i)
    {
        // The position may equal input.size(), which is valid for an insert at the end but not for
        // the in-place edits, hence their own checks. It also keeps an empty input usable.
        const size_t at = pick(input.size() + 1);
        switch (pick(6))
        {
        case 0:
            if (at < input.size())
                input[at] = static_cast<char>(input[at] ^ (1 << pick(8)));
            break;
        case 1:
            input.insert(at, 1, kSyntax[pick(kSyntax.size())]);
            break;
        case 2:
            if (at < input.size())
                input.erase(at, 1 + pick(std::min<size_t>(8, input.size() - at)));
            break;
        case 3:
            if (at < input.size())
                input.insert(at, input.substr(at, 1 + pick(16)));
            break;
        case 4:
        {
            // Needs at least one seed, because pick(0) returns 0 and would index an empty list.
            // The start passed to substr may equal other.size(), which yields an empty piece and
            // no change.
            const std::string& other = seeds[pick(seeds.size())];
            input.insert(at, other.substr(pick(other.size() + 1), 1 + pick(32)));
            break;
        }
        default:
            if (at < input.size())
                input[at] = static_cast<char>(pick(256));
            break;
        }
    }
    return input;
}

} // namespace

TEST(XmlTokenizerFuzz, SeedsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("xml");
    ASSERT_GE(seeds.size(), 5u);
    for (const std::string& seed : seeds)
        EXPECT_EQ(0, run(seed));
}

TEST(XmlTokenizerFuzz, FixedMutationsRunCleanly)
{
    const std::vector<std::string> seeds = test::LoadFuzzSeeds("xml");
    ASSERT_FALSE(seeds.empty());
    // The constant seed makes a failure repeatable with the same compiler and standard library.
    std::mt19937 random(20261213);
    for (int i = 0; i < 400; ++i)
    {
        std::string input = seeds[static_cast<size_t>(i) % seeds.size()];
        for (int generation = 0; generation < 3; ++generation)
        {
            // Edits pile up: the third generation still carries those of the first two, up to
            // twelve in total.
            input = mutate(input, seeds, random);
            ASSERT_EQ(0, run(input)) << "mutation " << i;
        }
    }
}
