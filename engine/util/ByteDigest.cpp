#include "engine/util/ByteDigest.h"

#include <bit>
#include <cstring>

namespace
{

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;

// Eight bytes as the machine orders them: a digest is compared only on the machine that made
// it, so the order need not be fixed.
uint64_t Word(const uint8_t* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

uint64_t Round(uint64_t lane, uint64_t word)
{
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

uint64_t Mix(uint64_t value)
{
    value ^= value >> 33;
    value *= kPrime2;
    value ^= value >> 29;
    value *= kPrime3;
    return value ^ (value >> 32);
}

} // namespace

void ByteDigest::Add(const void* data, size_t size)
{
    if (size == 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    mLength += size;
    if (mPendingSize > 0)
    {
        const size_t take = size < kBlock - mPendingSize ? size : kBlock - mPendingSize;
        std::memcpy(mPending + mPendingSize, bytes, take);
        mPendingSize += take;
        bytes += take;
        size -= take;
        if (mPendingSize < kBlock)
            return;
        for (size_t lane = 0; lane < 4; ++lane)
            mLane[lane] = Round(mLane[lane], Word(mPending + lane * 8));
        mPendingSize = 0;
    }
    // The lanes in locals: the bytes could alias the members, which would be stored every block.
    uint64_t lanes[4] = {mLane[0], mLane[1], mLane[2], mLane[3]};
    for (; size >= kBlock; bytes += kBlock, size -= kBlock)
        for (size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = Round(lanes[lane], Word(bytes + lane * 8));
    std::memcpy(mLane, lanes, sizeof lanes);
    std::memcpy(mPending, bytes, size);
    mPendingSize = size;
}

void ByteDigest::AddU32(uint32_t value)
{
    uint8_t bytes[4];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Add(bytes, sizeof bytes);
}

void ByteDigest::AddU64(uint64_t value)
{
    AddU32(static_cast<uint32_t>(value));
    AddU32(static_cast<uint32_t>(value >> 32));
}

void ByteDigest::AddFloat(float value)
{
    AddU32(std::bit_cast<uint32_t>(value));
}

uint64_t ByteDigest::Value() const
{
    uint64_t value =
        std::rotl(mLane[0], 1) + std::rotl(mLane[1], 7) + std::rotl(mLane[2], 12) + std::rotl(mLane[3], 18);
    value = (value ^ Mix(mLength)) * kPrime1 + kPrime4;
    // The last partial block, eight bytes at a time and then byte by byte.
    size_t at = 0;
    for (; at + 8 <= mPendingSize; at += 8)
        value = std::rotl(value ^ Round(0, Word(mPending + at)), 27) * kPrime1 + kPrime4;
    for (; at < mPendingSize; ++at)
        value = std::rotl(value ^ (mPending[at] * kPrime1), 11) * kPrime2;
    return Mix(value);
}
