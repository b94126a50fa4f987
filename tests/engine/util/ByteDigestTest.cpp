// The byte digest: fed in any pieces it gives the digest of the whole, and it tells apart runs
// that differ by one bit anywhere, by their length alone, or by their order.
#include "engine/util/ByteDigest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace
{

std::vector<uint8_t> Sample(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

uint64_t Whole(const std::vector<uint8_t>& bytes)
{
    ByteDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Value();
}

TEST(ByteDigestTest, PiecesGiveTheDigestOfTheWhole)
{
    // Pieces across the 32-byte blocks: smaller, equal, larger, and ending mid-block.
    for (const size_t size : {0u, 1u, 31u, 32u, 33u, 100u, 257u})
    {
        const std::vector<uint8_t> bytes = Sample(size);
        for (const size_t piece : {1u, 3u, 8u, 31u, 32u, 45u})
        {
            ByteDigest digest;
            for (size_t at = 0; at < size; at += piece)
                digest.Add(bytes.data() + at, std::min(piece, size - at));
            EXPECT_EQ(digest.Value(), Whole(bytes)) << size << " in pieces of " << piece;
        }
    }
    ByteDigest words;
    words.AddU32(0x04030201u);
    words.AddU64(0x0C0B0A0908070605ull);
    words.AddFloat(1.0f);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0x80, 0x3F};
    EXPECT_EQ(words.Value(), Whole(bytes));
}

TEST(ByteDigestTest, RunsThatDifferAnywhereDigestApart)
{
    std::set<uint64_t> seen;
    size_t runs = 0;
    for (const size_t size : {5u, 40u, 200u})
    {
        const std::vector<uint8_t> bytes = Sample(size);
        seen.insert(Whole(bytes));
        ++runs;
        for (size_t at = 0; at < size; ++at)
            for (const uint8_t bit : {uint8_t{1}, uint8_t{0x80}})
            {
                std::vector<uint8_t> changed = bytes;
                changed[at] ^= bit;
                seen.insert(Whole(changed));
                ++runs;
            }
        // Zeros added, and two neighbours swapped.
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        seen.insert(Whole(longer));
        std::vector<uint8_t> swapped = bytes;
        std::swap(swapped[1], swapped[2]);
        seen.insert(Whole(swapped));
        runs += 2;
    }
    seen.insert(Whole({}));
    seen.insert(Whole({0}));
    runs += 2;
    EXPECT_EQ(seen.size(), runs);
}

} // namespace
