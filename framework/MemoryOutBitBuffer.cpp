/*
 * Packs values of up to 32 bits into a word array, highest bit first. Bits gather in a host-order
 * copy of one word, which is stored when a write crosses into the next word, on a flush and before
 * a seek. Entering a word loads what the array already holds there, so rewriting part of a word
 * keeps the bits around it. After an overflow, writes are ignored until the position is set again.
 */
#include "framework/MemoryOutBitBuffer.h"

#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

uint32_t lowMask(uint32_t bitCount)
{
    return bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
}

void storeBigEndianWord(uint32_t* word, uint32_t value)
{
    uint8_t* bytes = reinterpret_cast<uint8_t*>(word);
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

uint32_t loadBigEndianWord(const uint32_t* word)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(word);
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

} // namespace

void MemoryOutBitBuffer::flush()
{
    storeCurrentWord();
}

void MemoryOutBitBuffer::writeBits(uint32_t value, uint32_t bitCount)
{
    DIALOG_ASSERT(bitCount <= sizeof(bitType) * 8);
    if (bitCount > sizeof(bitType) * 8 || m_hasOverflow)
        return;
    const uint32_t bits = value;
    const uint32_t addMask = lowMask(bitCount);
    DIALOG_ASSERT((bits & addMask) == bits);
    value &= addMask;

    const int32_t free = m_positionWithinData + 1;
    if (static_cast<int32_t>(bitCount) <= free)
    {
        addBits(value, static_cast<int32_t>(bitCount));
        m_bitPosition += bitCount;
        return;
    }
    const uint32_t overflowing = bitCount - static_cast<uint32_t>(free);
    // With 2 bits free, the 5-bit value 10110 puts 10 here and leaves 110 for the next word. The
    // test also avoids a shift by 32 when a full-width value meets a full word.
    if (free > 0)
        addBits(value >> overflowing, free);
    storeCurrentWord();
    // The bit position does not advance for a write that overflows, although its first bits may
    // have been stored.
    if (m_wordIndex + 1 >= m_bufferWordLength)
    {
        m_hasOverflow = true;
        return;
    }
    loadWord(m_wordIndex + 1);
    m_positionWithinData = 31;
    addBits(value, static_cast<int32_t>(overflowing));
    m_bitPosition += bitCount;
}

void MemoryOutBitBuffer::seekBits(uint32_t position)
{
    // setPosition replaces the current word without storing it, so pending bits must reach the
    // array first.
    flush();
    setPosition(position);
}

void MemoryOutBitBuffer::setCapacity(uint32_t bits)
{
    m_bufferWordLength = static_cast<uint32_t>((static_cast<uint64_t>(bits) + 31) / 32);
    m_words = std::make_unique<uint32_t[]>(m_bufferWordLength);
    setPosition(0);
}

void MemoryOutBitBuffer::setPosition(uint32_t position)
{
    const uint64_t capacity = static_cast<uint64_t>(m_bufferWordLength) * 32;
    // The capacity itself is a valid position: the end of a full buffer.
    DIALOG_ASSERT(position <= capacity);
    if (position > capacity)
    {
        m_hasOverflow = true;
        return;
    }
    m_bitPosition = position;
    m_hasOverflow = false;
    if (position == capacity && m_bufferWordLength > 0)
    {
        // The end of a full buffer has no word of its own. The last word is loaded and marked
        // full, so a flush stores it back unchanged and the next non-empty write overflows.
        loadWord(m_bufferWordLength - 1);
        m_positionWithinData = -1;
        return;
    }
    loadWord(position / 32);
    m_positionWithinData = m_bufferWordLength > 0 ? 31 - static_cast<int32_t>(position % 32) : -1;
}

void MemoryOutBitBuffer::addBits(uint32_t bits, int32_t bitsToAdd)
{
    DIALOG_ASSERT(bitsToAdd > 0 && bitsToAdd <= 32);
    DIALOG_ASSERT_TEXT(bitsToAdd <= m_positionWithinData + 1, "m_positionWithinData should be 31 or less");
    if (bitsToAdd <= 0 || bitsToAdd > m_positionWithinData + 1)
        return;
    const uint32_t shift = static_cast<uint32_t>(m_positionWithinData + 1 - bitsToAdd);
    const uint32_t mask = lowMask(static_cast<uint32_t>(bitsToAdd)) << shift;
    // The target bits are cleared before the new ones are merged, since after a seek they may hold
    // older data.
    m_currentWord = (m_currentWord & ~mask) | ((bits << shift) & mask);
    m_positionWithinData -= bitsToAdd;
}

void MemoryOutBitBuffer::storeCurrentWord()
{
    // Without capacity there is no array, and this check makes the store do nothing.
    if (m_wordIndex < m_bufferWordLength)
        storeBigEndianWord(&m_words[m_wordIndex], m_currentWord);
}

void MemoryOutBitBuffer::loadWord(uint32_t index)
{
    m_wordIndex = index;
    m_currentWord = index < m_bufferWordLength ? loadBigEndianWord(&m_words[index]) : 0;
}

} // namespace qorv
