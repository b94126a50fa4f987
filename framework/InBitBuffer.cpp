#include "framework/InBitBuffer.h"

#include <cstring>

namespace qorv
{

uint64_t InBitBuffer::read(void* destination, uint64_t count)
{
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (uint64_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<uint8_t>(readBits(8));
        if (hasOverflow())
        {
            // Only whole bytes that were there count as delivered.
            std::memset(bytes + i, 0, count - i);
            return i;
        }
    }
    return count;
}

bool InBitBuffer::skip(uint64_t count)
{
    // A count a peer chose may not fit 32 bits once in bits.
    seekForward(count > UINT32_MAX ? UINT64_MAX / 2 : count * 8);
    return true;
}

void InBitBuffer::skipBits(uint32_t count)
{
    seekForward(count);
}

uint32_t InBitBuffer::getByteSize()
{
    return static_cast<uint32_t>((static_cast<uint64_t>(getBitSize()) + 7) / 8);
}

void InBitBuffer::seekForward(uint64_t count)
{
    const uint64_t target = getBitPosition() + count;
    seekBits(target > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(target));
}

} // namespace qorv
