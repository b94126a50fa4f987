/*
 * Turns byte writes and copies from a bit reader into writeBits calls, so both work at any bit
 * position and the derived class does the storing.
 */
#include "framework/OutBitBuffer.h"

#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

uint64_t OutBitBuffer::write(const void* source, uint64_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    for (uint64_t i = 0; i < count; ++i)
        writeBits(bytes[i], 8);
    return count;
}

void OutBitBuffer::appendBits(SafePointer<InBitBuffer> source, uint32_t bitCount)
{
    DIALOG_ASSERT(source.isValid());
    if (!source.isValid())
        return;
    constexpr uint32_t kBlockOctets = 1024;
    uint8_t block[kBlockOctets];
    uint32_t remaining = bitCount;
    while (remaining > 7)
    {
        const uint32_t octetsToRead = std::min(remaining / 8, kBlockOctets);
        const uint64_t octetsActuallyRead = source->read(block, octetsToRead);
        DIALOG_ASSERT(octetsActuallyRead == octetsToRead);
        // Holding the count to the request keeps remaining from wrapping below zero. A short read
        // copies what came and asks again; an empty one ends the copy.
        const uint32_t octets = static_cast<uint32_t>(std::min<uint64_t>(octetsActuallyRead, octetsToRead));
        if (octets == 0)
            return;
        write(block, octets);
        remaining -= octets * 8;
    }
    // For 20 bits the loop moves 2 octets and the last 4 bits go here as one field.
    if (remaining > 0)
        writeBits(source->readBitValue(remaining), remaining);
}

} // namespace qorv
