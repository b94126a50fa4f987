// A message's (or a node's) bytes. The capacity only grows: a larger body replaces the array
// by one of exactly its size, a smaller one reuses it.
#pragma once

#include <cstdint>
#include <memory>

class MessageBody
{
public:
    // Allocates startSize bytes when positive; the body is empty either way.
    explicit MessageBody(int32_t startSize = 0);
    MessageBody(const MessageBody& other);
    MessageBody& operator=(const MessageBody& other);

    // Copies count bytes; a null source or a count below 1 empties the body. False, with the
    // body unchanged, when the array cannot grow.
    bool Set(const uint8_t* bytes, int32_t count);
    // Makes the body count bytes long for the caller to fill (their contents are left over);
    // null, with the body unchanged, when the array cannot grow or count is below 1.
    uint8_t* Resize(int32_t count);
    // The bytes in use; false, with null and 0, while nothing was ever allocated.
    bool Get(const uint8_t*& data, int32_t& size) const;
    void Clear() { mSize = 0; }
    // Adds extra bytes of capacity, keeping the bytes in use; nothing changes when that fails.
    void Grow(int32_t extra);

    const uint8_t* GetData() const { return mData.get(); }
    uint8_t* GetData() { return mData.get(); }
    int32_t GetSize() const { return mSize; }
    int32_t GetCapacity() const { return mCapacity; }

private:
    // Room for count bytes; the bytes in use are lost when the array grows.
    bool Reserve(int32_t count);

    std::unique_ptr<uint8_t[]> mData;
    int32_t mCapacity = 0;
    int32_t mSize = 0;
};
