/*
 * Stores UTF-8 bytes in one block that grows through the allocate and release functions, which
 * must be set before the first append that needs room. Both growing appends call reserve first and
 * raise the length only after the copy.
 */
#include "framework/io/XmlGrowBuffer.h"

#include "framework/io/XmlUtf8.h"

#include <cstring>

namespace qorv::io
{

namespace
{

// Makes room for count more bytes: the capacity becomes 64, or doubles, until it is above
// length + count.
bool reserve(XmlGrowBuffer& buffer, size_t count)
{
    // Strictly below, so one byte stays spare: length 60 plus 4 does not fit a capacity of 64,
    // which doubles to 128.
    if (buffer.length + count < buffer.capacity)
        return true;
    size_t newCapacity = buffer.capacity < 64 ? 64 : buffer.capacity * 2;
    while (buffer.length + count >= newCapacity)
        newCapacity *= 2;
    char* block = static_cast<char*>(buffer.allocate(newCapacity));
    if (!block)
        return false;
    // The old block goes only once the new one exists, so a failed allocation keeps the contents.
    if (buffer.data)
    {
        std::memcpy(block, buffer.data, buffer.length);
        buffer.release(buffer.data);
    }
    buffer.data = block;
    buffer.capacity = newCapacity;
    return true;
}

} // namespace

bool XmlGrowBuffer::appendEncoded(uint32_t codePoint)
{
    unsigned char bytes[4];
    const int count = encodeUtf8(codePoint, bytes);
    if (!reserve(*this, count))
        return false;
    std::memcpy(data + length, bytes, count);
    length += count;
    return true;
}

// The bytes must not lie in this buffer, since growing releases the old block before the copy.
bool XmlGrowBuffer::appendBytesGrowing(const char* bytes, size_t count)
{
    if (count == 0)
        return true;
    if (!reserve(*this, count))
        return false;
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
