/*
 * Grows a byte array and a table of fields as fields are declared, and reads and writes the fields
 * bit by bit. DeclareField appends to the table, and the index it gives is what SetField and
 * GetField take; both go through SetBit and GetBit, which check the range against the array's
 * size. Sender and receiver need the same declarations in the same order, since the packed bytes
 * carry no layout.
 */
#include "engine/network/BitFlags.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// Growth of the byte array stops here.
constexpr int32_t kMaxGrownBytes = 128000;
// A field's first bit is kept in 16 bits.
constexpr uint32_t kMaxFirstBit = UINT16_MAX;

// Replaces array, of count elements of which the first `used` are kept, by a zeroed one of
// newCount elements; never shrinks it. False, with nothing changed, when it cannot be made.
template <typename T> bool GrowArray(std::unique_ptr<T[]>& array, int32_t& count, int32_t newCount, size_t used)
{
    // A null array is allocated even for zero elements, so an empty record still has a pointer to
    // copy from.
    if (newCount <= count && array != nullptr)
        return true;
    std::unique_ptr<T[]> newBuffer(new (std::nothrow) T[static_cast<size_t>(newCount)]());
    if (newBuffer == nullptr)
    {
        DIALOG_ASSERT(newBuffer);
        return false;
    }
    std::copy_n(array.get(), used, newBuffer.get());
    array = std::move(newBuffer);
    count = newCount;
    return true;
}

} // namespace

BitFlags::BitFlags(int32_t initialBytes, int32_t byteGrowStep, int32_t initialFields, int32_t fieldGrowStep)
    : mByteGrowStep(std::max(byteGrowStep, 1)), mFieldGrowStep(std::max(fieldGrowStep, 1))
{
    GrowBytes(std::max(initialBytes, 0));
    GrowFields(std::max(initialFields, 0));
}

bool BitFlags::GrowBytes(int32_t count)
{
    return GrowArray(mBytes, mByteCount, count, static_cast<size_t>(mByteCount));
}

bool BitFlags::GrowFields(int32_t count)
{
    return GrowArray(mFields, mFieldCapacity, count, mFieldCount);
}

bool BitFlags::DeclareField(uint32_t numBits, uint32_t& field)
{
    if (numBits > 32)
    {
        DIALOG_ASSERT_TEXT(numBits <= 32, "numBits <= ( sizeof(U32) * BITS_PER_BYTE )");
        return false;
    }
    // The start is what has to fit: a field may begin at bit 65535 and run on past it, but a later
    // start would wrap in the 16-bit descriptor.
    if (mBitCount > kMaxFirstBit)
    {
        DIALOG_ASSERT(mBitCount <= kMaxFirstBit);
        return false;
    }
    const uint32_t needBits = mBitCount + numBits;
    if (needBits > 8 * static_cast<uint32_t>(mByteCount))
    {
        int32_t newSize = mByteCount + mByteGrowStep;
        // With 4 bytes, a step of 2 and 50 bits needed, newSize goes to 6 (48 bits), then 8 (64
        // bits) and stops.
        while (newSize < kMaxGrownBytes && 8 * static_cast<uint32_t>(newSize) < needBits)
            newSize += mByteGrowStep;
        newSize = std::min(newSize, kMaxGrownBytes);
        if (8 * static_cast<uint32_t>(newSize) < needBits)
        {
            DIALOG_ASSERT(needBits <= 8 * static_cast<uint32_t>(kMaxGrownBytes));
            return false;
        }
        if (!GrowBytes(newSize))
            return false;
    }
    if (mFieldCapacity < static_cast<int32_t>(mFieldCount) + 1)
    {
        int32_t capacity = mFieldCapacity;
        while (capacity < static_cast<int32_t>(mFieldCount) + 1)
            capacity += mFieldGrowStep;
        if (!GrowFields(capacity))
            return false;
    }
    // The steps that can fail are behind, so a false return has left the declared fields and the
    // bit count as they were.
    mFields[mFieldCount] = {static_cast<uint16_t>(mBitCount), static_cast<uint16_t>(numBits)};
    // These bits may have been set by Unpack or SetBit before the field existed; clearing them
    // makes it start at 0.
    for (uint32_t bit = mBitCount; bit < needBits; ++bit)
        SetBit(bit, false);
    field = mFieldCount;
    ++mFieldCount;
    mBitCount = needBits;
    return true;
}

bool BitFlags::SetField(uint32_t field, uint32_t value)
{
    if (!FieldInRange(field))
    {
        DIALOG_ASSERT_TEXT(FieldInRange(field), "FieldInRange( field )");
        return false;
    }
    const FieldDescriptor& descriptor = mFields[field];
    const uint32_t last = descriptor.firstBit + descriptor.width - 1u;
    // Width 3 at bit 6 gives last = 8, so the value 6 (binary 110) clears bit 8 and sets bits 7
    // and 6, crossing from byte 0 into byte 1. For width 0 the subtraction leaves last without
    // meaning, but the loop does not run.
    for (uint32_t i = 0; i < descriptor.width; ++i)
        SetBit(last - i, ((value >> i) & 1u) != 0);
    return true;
}

uint32_t BitFlags::GetField(uint32_t field) const
{
    if (!FieldInRange(field))
    {
        DIALOG_ASSERT_TEXT(FieldInRange(field), "FieldInRange( field )");
        return 0;
    }
    const FieldDescriptor& descriptor = mFields[field];
    const uint32_t last = descriptor.firstBit + descriptor.width - 1u;
    uint32_t value = 0;
    for (uint32_t i = 0; i < descriptor.width; ++i)
    {
        if (GetBit(last - i))
            value |= 1u << i;
    }
    return value;
}

void BitFlags::SetBit(uint32_t bit, bool on)
{
    if (!BitInRange(bit))
    {
        DIALOG_ASSERT_TEXT(BitInRange(bit), "BitInRange( bit )");
        return;
    }
    const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    uint8_t& byte = mBytes[bit / 8];
    byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

bool BitFlags::GetBit(uint32_t bit) const
{
    if (!BitInRange(bit))
    {
        DIALOG_ASSERT_TEXT(BitInRange(bit), "BitInRange( bit )");
        return false;
    }
    return (mBytes[bit / 8] & (1u << (bit % 8))) != 0;
}

bool BitFlags::Unpack(const uint8_t* bytes, int32_t size)
{
    // The sizes must match exactly, as a shorter or longer buffer cannot have been packed from the
    // same declarations.
    const int32_t bufSize = GetPackedSize();
    if (bytes == nullptr || size != bufSize)
    {
        DIALOG_ASSERT(bufSize == size);
        return false;
    }
    if (size > 0)
        std::memcpy(mBytes.get(), bytes, static_cast<size_t>(size));
    return true;
}

uint32_t BitFlags::GetFirstBit(uint32_t field) const
{
    // 0 is also the first field's true position, so it does not mark an unknown index.
    return FieldInRange(field) ? mFields[field].firstBit : 0;
}

uint32_t BitFlags::GetWidth(uint32_t field) const
{
    return FieldInRange(field) ? mFields[field].width : 0;
}

BitFlags& BitFlags::operator=(const BitFlags& other)
{
    if (this == &other)
        return *this;
    // Both arrays grow before anything is copied over, so a failed allocation leaves the old
    // fields and their values.
    if (!GrowBytes(other.mByteCount) || !GrowFields(other.mFieldCapacity))
        return *this;
    if (other.mByteCount > 0)
        std::memcpy(mBytes.get(), other.mBytes.get(), static_cast<size_t>(other.mByteCount));
    std::copy_n(other.mFields.get(), other.mFieldCount, mFields.get());
    mBitCount = other.mBitCount;
    mFieldCount = other.mFieldCount;
    mByteGrowStep = other.mByteGrowStep;
    mFieldGrowStep = other.mFieldGrowStep;
    return *this;
}
