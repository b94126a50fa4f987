// A reader of bit fields of 1 to 32 bits, most significant bit first, with no alignment
// between fields (the bit order of the lobby's messages). Bit counts and positions are
// unsigned 32-bit.
#pragma once

#include "framework/InBuffer.h"

#include <cstdint>

namespace qorv
{

class InBitBuffer : public InBuffer
{
public:
    bool isAtEnd() override { return getBitPosition() >= getBitSize(); }
    // Each byte as 8 bits; returns the bytes delivered, which stop at the first byte the data
    // do not hold whole (that byte and the rest read as 0).
    uint64_t read(void* destination, uint64_t count) override;
    using InBuffer::read;
    // Moves on 8 bits per byte; returns true.
    bool skip(uint64_t count) override;

    // The next bitCount bits in the low bits of the result; 0 once a read did not fit.
    virtual uint32_t readBits(uint32_t bitCount) = 0;
    virtual void seekBits(uint32_t position) = 0;
    virtual uint32_t getBitPosition() = 0;
    // Set by a read that did not fit in the data.
    virtual bool hasOverflow() = 0;
    virtual void skipBits(uint32_t count);
    virtual uint32_t getByteSize();
    virtual uint32_t getBitSize() = 0;
    virtual uint32_t readBitValue(uint32_t bitCount) { return readBits(bitCount); }

private:
    // The position count bits further on, kept within the 32-bit range (past the data anyway).
    void seekForward(uint64_t count);
};

} // namespace qorv
