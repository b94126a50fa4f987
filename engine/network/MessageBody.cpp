/*
 * Keeps a byte array with a capacity and a separate length in use. Set and Resize both go through
 * Reserve, which replaces a too small array without copying, and then fix the length; Grow
 * enlarges the array around its present contents. Allocation is non-throwing, so a failure shows
 * as a return value or an unchanged capacity.
 */
#include "engine/network/MessageBody.h"

#include "framework/DialogAssert.h"

#include <cstring>
#include <new>

MessageBody::MessageBody(int32_t startSize)
{
    DIALOG_ASSERT(startSize >= 0);
    if (startSize > 0)
        Reserve(startSize);
}

MessageBody::MessageBody(const MessageBody& other)
{
    Set(other.mData.get(), other.mSize);
}

MessageBody& MessageBody::operator=(const MessageBody& other)
{
    if (this != &other)
        Set(other.mData.get(), other.mSize);
    return *this;
}

bool MessageBody::Reserve(int32_t count)
{
    if (count <= mCapacity)
        return true;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[static_cast<size_t>(count)]);
    const bool allocSuccess = grown != nullptr;
    if (!allocSuccess)
    {
        DIALOG_ASSERT(allocSuccess);
        return false;
    }
    mData = std::move(grown);
    mCapacity = count;
    return true;
}

bool MessageBody::Set(const uint8_t* bytes, int32_t count)
{
    if (bytes == nullptr || count <= 0)
    {
        mSize = 0;
        return true;
    }
    // Bytes of this very body lie within its capacity, so they survive the reserve.
    if (!Reserve(count))
        return false;
    std::memmove(mData.get(), bytes, static_cast<size_t>(count));
    mSize = count;
    return true;
}

uint8_t* MessageBody::Resize(int32_t count)
{
    if (count <= 0 || !Reserve(count))
        return nullptr;
    mSize = count;
    return mData.get();
}

bool MessageBody::Get(const uint8_t*& data, int32_t& size) const
{
    // Capacity decides, not length: a body built with 16 and never filled gives true with size 0.
    if (mCapacity == 0)
    {
        data = nullptr;
        size = 0;
        return false;
    }
    data = mData.get();
    size = mSize;
    return true;
}

void MessageBody::Grow(int32_t extra)
{
    // Subtracting from INT32_MAX keeps the test itself from overflowing, and the new capacity then
    // fits its type.
    if (extra <= 0 || extra > INT32_MAX - mCapacity)
        return;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[static_cast<size_t>(mCapacity) + extra]);
    if (grown == nullptr)
        return;
    // Before the first allocation mData is null and mSize 0, and memcpy must not be given null.
    if (mSize > 0)
        std::memcpy(grown.get(), mData.get(), static_cast<size_t>(mSize));
    mData = std::move(grown);
    mCapacity += extra;
}
