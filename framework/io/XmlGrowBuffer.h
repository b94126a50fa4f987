// A growable byte array that text is appended to one code point at a time, as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv::io
{

using XmlAllocateFunction = void* (*)(size_t size);
using XmlReleaseFunction = void (*)(void* block);

struct XmlGrowBuffer
{
    // Appends the code point as UTF-8; the code point 0 is the terminator, one NUL byte
    // that counts in the length. False when memory ran out (the contents stay).
    bool append(uint32_t codePoint)
    {
        if (codePoint < 0x80 && length + 1 < capacity)
        {
            data[length++] = static_cast<char>(codePoint);
            return true;
        }
        return appendEncoded(codePoint);
    }
    bool appendTerminator() { return append(0); }
    // Appends bytes that are already UTF-8 (ASCII runs of the input), as they are.
    bool appendBytes(const char* bytes, size_t count);
    void reset() { length = 0; }
    // append's general case: any code point, growing the block when it is full.
    bool appendEncoded(uint32_t codePoint);
    // Releases the block; the buffer is empty afterwards and may be used again.
    void releaseMemory();

    char* data = nullptr;
    size_t length = 0;
    size_t capacity = 0;
    XmlAllocateFunction allocate = nullptr;
    XmlReleaseFunction release = nullptr;
};

} // namespace qorv::io
