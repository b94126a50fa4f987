/*
 * Owns a file's bytes and serves them through a read position that may point anywhere, since the
 * range is checked only on reading.
 */
#include "engine/graphics/zelkFileBuffer.h"

#include "engine/graphics/zelkEngine.h"

#include <algorithm>
#include <climits>
#include <cstring>

zelkFileBuffer::~zelkFileBuffer()
{
    delete[] data;
    delete[] aux;
}

void zelkFileBuffer::Adopt(uint8_t* bytes, int32_t count)
{
    delete[] data;
    data = bytes;
    size = count;
    position = 0;
}

void zelkFileBuffer::SetName(const char* resolved)
{
    ZelkCopyName(name, resolved, kNameSize - 1);
}

void zelkFileBuffer::Seek(int32_t offset, int32_t mode)
{
    // Worked in 64 bits so that the sum cannot overflow. With size 100 and position 10, offset 5
    // gives 5, 95 or 15 for modes 0, 2 and 1.
    int64_t target = offset;
    if (mode == 2)
        target = int64_t{size} - offset;
    else if (mode != 0)
        target = int64_t{position} + offset;
    // Any position may be set; reads check it.
    position = static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
}

int32_t zelkFileBuffer::Read(void* destination, int32_t length)
{
    // Comparing with what remains avoids overflow in position + length.
    if (length < 0 || position < 0 || position > size || length > size - position)
        return -1;
    if (length > 0)
        std::memcpy(destination, data + position, static_cast<size_t>(length));
    position += length;
    return 0;
}

int32_t ZelkFreeFile(const void*, zelkFileBuffer* buffer)
{
    delete buffer;
    return 0;
}
