// A writer of bit fields of 1 to 32 bits, most significant bit first, with no alignment
// between fields (the bit order of the lobby's messages). Bit counts and positions are
// unsigned 32-bit.
#pragma once

#include "framework/InBitBuffer.h"
#include "framework/OutBuffer.h"
#include "framework/SafePointer.h"

#include <cstdint>

namespace qorv
{

class OutBitBuffer : public OutBuffer
{
public:
    using OutBuffer::write;
    // Each byte as 8 bits; returns count, whatever fitted.
    uint64_t write(const void* source, uint64_t count) override;
    // The size in bytes: (getBitSize() + 7) / 8.
    uint64_t getPosition() override = 0;

    // Appends the low bitCount bits of value.
    virtual void writeBits(uint32_t value, uint32_t bitCount) = 0;
    // Copies bitCount bits read from source.
    virtual void appendBits(SafePointer<InBitBuffer> source, uint32_t bitCount);
    // Stores the field in progress, then moves the write position.
    virtual void seekBits(uint32_t position) = 0;
    virtual uint32_t getBitPosition() = 0;
    // Set by a write that did not fit; later writes are dropped until the next seek.
    virtual bool hasOverflow() = 0;
    virtual uint32_t getBitSize() = 0;
    virtual uint32_t getRemainingBits() { return getCapacityBits() - getBitPosition(); }
    virtual uint32_t getCapacityBits() = 0;
};

} // namespace qorv
