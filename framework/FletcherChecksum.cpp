/*
 * Keeps two running sums over the words, the second adding up the first, and folds their carries
 * back in blocks. Both start at 0xFFFF, so empty input gives 0xFFFFFFFF.
 */
#include "framework/FletcherChecksum.h"

#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The most words whose sums fit 32 bits before they must be folded.
constexpr std::uint32_t kWordsPerFold = 360;

// Adds the carries back into the low half: 0x12345 becomes 0x2346.
std::uint32_t fold(std::uint32_t sum)
{
    return (sum & 0xFFFF) + (sum >> 16);
}

} // namespace

std::uint32_t FletcherChecksum::compute(const void* data, std::uint32_t count)
{
    DIALOG_ASSERT_TEXT((count & 1) == 0, "Must be even 16-bit");
    return computeUnchecked(data, count);
}

std::uint32_t FletcherChecksum::computeUnchecked(const void* data, std::uint32_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t words = count / 2;
    std::uint32_t sum1 = 0xFFFF;
    std::uint32_t sum2 = 0xFFFF;
    while (words > 0)
    {
        const std::uint32_t block = std::min(words, kWordsPerFold);
        words -= block;
        for (std::uint32_t i = 0; i < block; ++i, bytes += 2)
        {
            sum1 += std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8;
            sum2 += sum1;
        }
        sum1 = fold(sum1);
        sum2 = fold(sum2);
    }
    // One fold can leave up to 0x1FFFE, so a second is needed to fit 16 bits. The bytes 01 02 end
    // as 0x02010201.
    sum1 = fold(sum1);
    sum2 = fold(sum2);
    return sum2 << 16 | sum1;
}

} // namespace qorv
