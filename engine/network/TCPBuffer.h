// A byte ring of a fixed power-of-two capacity N: the stream bytes of one TCP connection that
// arrived and are not yet cut into packets (N = 2048), or that were accepted for sending and not
// yet taken by the socket (N = 128 KiB). The stored bytes are data[(start + i) mod N] for
// i = 0 .. count - 1.
#pragma once

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

template <uint32_t N> class TCPBuffer
{
    static_assert(N > 0 && (N & (N - 1)) == 0, "a ring's capacity is a power of two");

public:
    static constexpr uint32_t kCapacity = N;

    // Appends len bytes; false, storing nothing, when they do not fit.
    bool Store(const uint8_t* data, uint32_t len)
    {
        if (len == 0)
        {
            DIALOG_ASSERT_TEXT(len > 0, "( len > 0 ) && \"Attempting to store a non-valid data size to TCPBuffer\"");
            return false;
        }
        if (len > N - mCount)
            return false;
        Copy(data, (mStart + mCount) & kMask, len);
        mCount += len;
        return true;
    }

    // Removes the len oldest bytes into dst; false, removing nothing, when fewer are stored.
    bool Take(uint8_t* dst, uint32_t len)
    {
        if (!Look(dst, len))
            return false;
        Skip(len);
        return true;
    }

    // Copies the len oldest bytes into dst and keeps them; false when fewer are stored.
    bool Look(uint8_t* dst, uint32_t len) const
    {
        if (len == 0 || dst == nullptr)
        {
            DIALOG_ASSERT_TEXT(len > 0 && dst != nullptr,
                               "( len > 0 ) && ( buf != 0 ) && \"TCPBuffer::Take() - bad take arguments\"");
            return false;
        }
        if (len > mCount)
            return false;
        const uint32_t first = std::min(len, N - mStart);
        std::memcpy(dst, mData + mStart, first);
        std::memcpy(dst + first, mData, len - first);
        return true;
    }

    // Removes the len oldest bytes; nothing happens when fewer are stored.
    void Skip(uint32_t len)
    {
        if (len > mCount)
            return;
        mCount -= len;
        mStart = (mStart + len) & kMask;
    }

    void Reset()
    {
        mStart = 0;
        mCount = 0;
    }

    uint32_t Count() const { return mCount; }
    uint32_t Room() const { return N - mCount; }
    uint32_t Start() const { return mStart; }

private:
    static constexpr uint32_t kMask = N - 1;

    void Copy(const uint8_t* data, uint32_t at, uint32_t len)
    {
        const uint32_t first = std::min(len, N - at);
        std::memcpy(mData + at, data, first);
        std::memcpy(mData, data + first, len - first);
    }

    uint8_t mData[N];
    uint32_t mStart = 0;
    uint32_t mCount = 0;
};
