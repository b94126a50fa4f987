/*
 * Checks a 16-bit word checksum in two entry points against fixed sums. Both must agree on even
 * byte counts; on odd counts both drop the last byte, but only compute raises a box. BoxProbe
 * catches and counts those boxes, so each test sets it up before the calls it watches.
 */
#include "framework/FletcherChecksum.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using qorv::FletcherChecksum;

namespace
{

struct KnownSum
{
    const char* name;
    std::vector<unsigned char> data;
    std::uint32_t sum;
};

// The bytes wrap at 256: index 0 gives 3, 36 gives 255 and 37 gives 6. As 7 is odd, the pattern
// repeats only after 256 bytes.
std::vector<unsigned char> Pattern(std::size_t count)
{
    std::vector<unsigned char> data(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        data[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return data;
}

} // namespace

TEST(FletcherChecksum, KnownValues)
{
    const std::string abcdef = "abcdef";
    const std::string abcdefgh = "abcdefgh";
    const KnownSum cases[] = {
        {"empty", {}, 0xFFFFFFFF},
        {"one low byte", {0x01, 0x00}, 0x00010001},
        {"abcdef", {abcdef.begin(), abcdef.end()}, 0x56502D2A},
        {"abcdefgh", {abcdefgh.begin(), abcdefgh.end()}, 0xEBE19591},
        // Four blocks of 360 words: without a fold after each block the sums would differ.
        {"1440 x FF", std::vector<unsigned char>(1440, 0xFF), 0xFFFFFFFF},
        // Long enough that 32-bit sums overflow unless folded every 360 words.
        {"100000 patterned", Pattern(100000), 0xA9E6F704},
    };
    test::BoxProbe probe;
    for (const KnownSum& known : cases)
    {
        SCOPED_TRACE(known.name);
        const auto count = static_cast<std::uint32_t>(known.data.size());
        // For the empty case data() may be null, so a count of 0 must not lead to a read.
        EXPECT_EQ(known.sum, FletcherChecksum::compute(known.data.data(), count));
        EXPECT_EQ(known.sum, FletcherChecksum::computeUnchecked(known.data.data(), count));
    }
    EXPECT_EQ(0u, probe.Count());
}

TEST(FletcherChecksum, OddCountIsReportedAndTheLastByteIgnored)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    const unsigned char one = 0x5A;
    // Dropping the only byte leaves nothing to sum, so the result is that of empty input.
    EXPECT_EQ(0xFFFFFFFFu, FletcherChecksum::compute(&one, 1));
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("Must be even 16-bit"), probe.LastText());

    const unsigned char abcdefg[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    // Without the 'g' this is "abcdef", hence the sum from the table above.
    EXPECT_EQ(0x56502D2Au, FletcherChecksum::compute(abcdefg, 7));
    EXPECT_EQ(2u, probe.Count());
}

TEST(FletcherChecksum, UncheckedTakesAnOddCountFromAPeerWithoutABox)
{
    // No probe: any box would fail the test.
    const unsigned char abcdefg[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    EXPECT_EQ(0x56502D2Au, FletcherChecksum::computeUnchecked(abcdefg, 7));
    EXPECT_EQ(0xFFFFFFFFu, FletcherChecksum::computeUnchecked(abcdefg, 1));
}
