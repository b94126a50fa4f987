// A bit reader over bytes the caller owns, in the layout MemoryOutBitBuffer writes. It
// reads only the bytes that hold the given bits, so data from a peer of any length is safe.
// A read that does not fit sets the overflow; from then on every read returns 0.
#pragma once

#include "framework/InBitBuffer.h"

#include <cstdint>

namespace qorv
{

class MemoryInBitBuffer : public InBitBuffer
{
public:
    using bitType = uint32_t;

    MemoryInBitBuffer() = default;

    uint32_t readBits(uint32_t bitCount) override;
    // A position at or past the end leaves nothing to read; the overflow stays as it is.
    void seekBits(uint32_t position) override;
    uint32_t getBitPosition() override { return m_bitPosition; }
    bool hasOverflow() override { return m_hasOverflow; }
    uint32_t getBitSize() override { return m_bitSize; }

    // Reads bitCount bits from data, which stays the caller's and must hold
    // (bitCount + 7) / 8 bytes; starts at bit 0. The overflow stays as it is, so take a
    // fresh reader for each message.
    void setData(const void* data, uint32_t bitCount);

private:
    uint32_t extractBits(int32_t count);
    void loadWord(uint32_t index);

    const uint8_t* m_data = nullptr;
    uint32_t m_wordIndex = 0;
    uint32_t m_wordCount = 0;
    uint32_t m_bitSize = 0;
    // The next unread bit of the current word, counting down from 31; -1 when it is used up.
    int32_t m_positionWithinData = -1;
    uint32_t m_bitPosition = 0;
    uint32_t m_currentWord = 0;
    bool m_hasOverflow = false;
};

} // namespace qorv
