// A 64-bit digest of bytes, for keys of files made from others (caches): fed piece by piece, it
// gives the same value as the whole run of bytes fed at once. Not a cryptographic hash: it
// tells apart inputs that differ by accident, not ones made to collide.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteDigest
{
public:
    void Add(const void* data, size_t size);
    void AddU32(uint32_t value);
    void AddU64(uint64_t value);
    void AddFloat(float value);
    // The digest of everything added so far; adding may go on after it.
    uint64_t Value() const;

private:
    static constexpr size_t kBlock = 32;
    // Four lanes over 32-byte blocks, so that a long run's multiplications overlap.
    uint64_t mLane[4] = {0x60EA27EEADC0B5D6ull, 0xC2B2AE3D27D4EB4Full, 0ull, 0x61C8864E7A143579ull};
    uint8_t mPending[kBlock] = {};
    size_t mPendingSize = 0;
    uint64_t mLength = 0;
};
