// A bit writer into words of its own. Each word holds 32 consecutive bits of the stream,
// the earliest in bit 31, and is stored big-endian, so the bytes of the word array are the
// stream itself: writing 5 in 3 bits, then 1 in 1 bit, makes the first byte 0xB0.
// Use: setCapacity, writes, hasOverflow, flush, then getData with getPosition bytes.
#pragma once

#include "framework/OutBitBuffer.h"

#include <cstdint>
#include <memory>

namespace qorv
{

class MemoryOutBitBuffer : public OutBitBuffer
{
public:
    using bitType = uint32_t;

    MemoryOutBitBuffer() = default;

    // Stores the word in progress; the data is complete only after this.
    void flush() override;
    uint64_t getPosition() override { return (static_cast<uint64_t>(m_bitPosition) + 7) / 8; }

    // A write that needs a word after the last one sets the overflow and stores only the
    // bits that fitted; filling the capacity exactly does not.
    void writeBits(uint32_t value, uint32_t bitCount) override;
    void seekBits(uint32_t position) override;
    uint32_t getBitPosition() override { return m_bitPosition; }
    bool hasOverflow() override { return m_hasOverflow; }
    uint32_t getBitSize() override { return m_bitPosition; }
    uint32_t getCapacityBits() override { return m_bufferWordLength * 32; }

    // A new zero-filled capacity of bits rounded up to whole words, written from bit 0.
    void setCapacity(uint32_t bits);
    // Moves the write position without clearing what is stored (later writes replace only
    // their own bits) and clears the overflow. A position past the capacity sets it.
    void setPosition(uint32_t position);
    const uint32_t* getData() const { return m_words.get(); }

private:
    void addBits(uint32_t bits, int32_t bitsToAdd);
    void storeCurrentWord();
    void loadWord(uint32_t index);

    std::unique_ptr<uint32_t[]> m_words;
    uint32_t m_wordIndex = 0;
    uint32_t m_bufferWordLength = 0;
    // The next free bit of the current word, counting down from 31; -1 when it is full.
    int32_t m_positionWithinData = -1;
    uint32_t m_bitPosition = 0;
    // In host order; the array holds it big-endian.
    uint32_t m_currentWord = 0;
    bool m_hasOverflow = false;
};

} // namespace qorv
