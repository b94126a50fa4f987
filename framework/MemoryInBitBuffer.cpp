/*
 * Reads unsigned values of 1 to 32 bits from a byte stream, highest bit first. One 32-bit word is
 * held decoded at a time; a read takes its bits from there and loads the next word when they run
 * out. The stream position, the word index and the place within the word move together, and
 * seeking recomputes all three.
 */
#include "framework/MemoryInBitBuffer.h"

#include "framework/DialogAssert.h"

namespace qorv
{

uint32_t MemoryInBitBuffer::readBits(uint32_t bitCount)
{
    DIALOG_ASSERT_TEXT(bitCount != 0, "This method doesn't work when reading zero bits");
    DIALOG_ASSERT(bitCount <= sizeof(bitType) * 8);
    // No report here: the data may be a malformed message from a peer.
    if (m_hasOverflow || bitCount == 0 || bitCount > sizeof(bitType) * 8)
        return 0;
    // The sum is taken in 64 bits so that a position near the 32-bit limit cannot wrap and pass
    // the check.
    if (static_cast<uint64_t>(m_bitPosition) + bitCount > m_bitSize)
    {
        m_hasOverflow = true;
        return 0;
    }
    m_bitPosition += bitCount;
    const int32_t count = static_cast<int32_t>(bitCount);
    const int32_t unread = m_positionWithinData + 1;
    if (count <= unread)
        return extractBits(count);
    // A 5-bit read at position 30 takes 2 bits here and 3 from the top of the next word, giving
    // (first << 3) | last.
    const uint32_t first = unread > 0 ? extractBits(unread) : 0;
    const int32_t rest = count - unread;
    loadWord(m_wordIndex + 1);
    m_positionWithinData = 31;
    const uint32_t last = extractBits(rest);
    // rest is 32 only when nothing came from the first word.
    return rest == 32 ? last : (first << rest) | last;
}

void MemoryInBitBuffer::seekBits(uint32_t position)
{
    m_bitPosition = position;
    // Position 35 is the fourth bit of word 1, so it gives 31 - 3 = 28.
    m_positionWithinData = 31 - static_cast<int32_t>(position % 32);
    if (position < m_bitSize)
        loadWord(position / 32);
    else
    {
        m_wordIndex = position / 32;
        m_currentWord = 0;
    }
}

void MemoryInBitBuffer::setData(const void* data, uint32_t bitCount)
{
    m_data = static_cast<const uint8_t*>(data);
    m_bitSize = bitCount;
    m_wordCount = static_cast<uint32_t>((static_cast<uint64_t>(bitCount) + 31) / 32);
    seekBits(0);
}

uint32_t MemoryInBitBuffer::extractBits(int32_t count)
{
    const uint32_t shift = static_cast<uint32_t>(m_positionWithinData + 1 - count);
    // Shifting a 32-bit value by 32 is undefined, so the full mask is written out.
    const uint32_t mask = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
    m_positionWithinData -= count;
    return (m_currentWord >> shift) & mask;
}

void MemoryInBitBuffer::loadWord(uint32_t index)
{
    m_wordIndex = index;
    m_currentWord = 0;
    if (index >= m_wordCount)
        return;
    // The last word may be cut short: bytes past the data read as zero.
    const uint64_t byteSize = (static_cast<uint64_t>(m_bitSize) + 7) / 8;
    const uint64_t first = static_cast<uint64_t>(index) * 4;
    for (uint64_t i = 0; i < 4; ++i)
    {
        const uint8_t byte = first + i < byteSize ? m_data[first + i] : 0;
        m_currentWord |= static_cast<uint32_t>(byte) << (24 - 8 * i);
    }
}

} // namespace qorv
