#include "framework/io/XmlGrowBuffer.h"

#include "framework/io/XmlUtf8.h"

#include <cstring>

namespace qorv::io
{

bool XmlGrowBuffer::append(uint32_t codePoint)
{
    unsigned char bytes[4];
    const int count = encodeUtf8(codePoint, bytes);
    if (length + count >= capacity)
    {
        // One step always suffices: count is at most 4 and the new capacity at least 64.
        const size_t newCapacity = capacity < 64 ? 64 : capacity * 2;
        char* block = static_cast<char*>(allocate(newCapacity));
        if (!block)
            return false;
        if (data)
        {
            std::memcpy(block, data, length);
            release(data);
        }
        data = block;
        capacity = newCapacity;
    }
    std::memcpy(data + length, bytes, count);
    length += count;
    return true;
}

void XmlGrowBuffer::releaseMemory()
{
    if (data)
        release(data);
    data = nullptr;
    length = 0;
    capacity = 0;
}

} // namespace qorv::io
