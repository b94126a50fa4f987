// A growable byte array that text is appended to one code point at a time, as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    bool appendBytes(const char* bytes, size_t count)
    {
        // Runs between markup are short: they are copied without a call and without a
        // branch per byte when they fit.
        if (count <= 16 && length + count < capacity)
        {
            if (count == 0)
                return true;
            copyShort(data + length, bytes, count);
            length += count;
            return true;
        }
        return appendBytesGrowing(bytes, count);
    }
    void reset() { length = 0; }
    // append's general case: any code point, growing the block when it is full.
    bool appendEncoded(uint32_t codePoint);
    // appendBytes's general case: a long run, or one the block must grow for.
    bool appendBytesGrowing(const char* bytes, size_t count);
    // The first and the last Word of count bytes (count from one Word to two), both read before
    // either is written.
    template <typename Word> static void copyEnds(char* to, const char* from, size_t count)
    {
        Word head;
        Word tail;
        std::memcpy(&head, from, sizeof(Word));
        std::memcpy(&tail, from + count - sizeof(Word), sizeof(Word));
        std::memcpy(to, &head, sizeof(Word));
        std::memcpy(to + count - sizeof(Word), &tail, sizeof(Word));
    }
    // Copies 1 to 16 bytes as two overlapping words of the largest size that fits, or byte
    // by byte below 4, never touching a byte outside either range.
    static void copyShort(char* to, const char* from, size_t count)
    {
        if (count >= 8)
        {
            copyEnds<uint64_t>(to, from, count);
        }
        else if (count >= 4)
        {
            copyEnds<uint32_t>(to, from, count);
        }
        else
        {
            to[0] = from[0];
            to[count / 2] = from[count / 2];
            to[count - 1] = from[count - 1];
        }
    }
    // Releases the block; the buffer is empty afterwards and may be used again.
    void releaseMemory();

    char* data = nullptr;
    size_t length = 0;
    size_t capacity = 0;
    XmlAllocateFunction allocate = nullptr;
    XmlReleaseFunction release = nullptr;
};

} // namespace qorv::io
