/*
 * Stores numbers lowest byte first whatever the byte order of the machine, because each byte is
 * shifted out or in by value. The free functions check no bounds, so the caller must keep the
 * whole field inside the record. The cursor's methods go through Take, which checks the space left
 * and moves the position before any byte is touched.
 */
#include "engine/util/LittleEndian.h"

#include <cstring>

void PutU16(uint8_t* record, size_t offset, uint16_t value)
{
    // 0x1234 is stored as 0x34, then 0x12.
    record[offset] = static_cast<uint8_t>(value);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16(const uint8_t* record, size_t offset)
{
    return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void PutU32(uint8_t* record, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutInt(uint8_t* record, size_t offset, int32_t value)
{
    PutU32(record, offset, static_cast<uint32_t>(value));
}

void PutFloat(uint8_t* record, size_t offset, float value)
{
    uint32_t bits = 0;
    // The bits are copied, not converted to an integer value, so 1.0f is stored as 0x3F800000 and
    // not as 1.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(record, offset, bits);
}

uint32_t GetU32(const uint8_t* record, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return value;
}

int32_t GetInt(const uint8_t* record, size_t offset)
{
    return static_cast<int32_t>(GetU32(record, offset));
}

float GetFloat(const uint8_t* record, size_t offset)
{
    const uint32_t bits = GetU32(record, offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutDouble(uint8_t* record, size_t offset, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(record, offset, static_cast<uint32_t>(bits));
    PutU32(record, offset + 4, static_cast<uint32_t>(bits >> 32));
}

double GetDouble(const uint8_t* record, size_t offset)
{
    const uint64_t bits = static_cast<uint64_t>(GetU32(record, offset)) |
                          (static_cast<uint64_t>(GetU32(record, offset + 4)) << 32);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool RecordCursor::Take(size_t count, size_t& offset)
{
    // Comparing with the space left cannot wrap, as mPos + count could, since mPos never passes
    // mSize. An overrun sticks: in a 6-byte record a second 4-byte field fails at position 4, and
    // so does a 2-byte field after it, though it would fit.
    if (mOverrun || count > mSize - mPos)
    {
        mOverrun = true;
        return false;
    }
    offset = mPos;
    mPos += count;
    return true;
}

void RecordCursor::PutU16(uint16_t value)
{
    size_t offset = 0;
    // A cursor over a const record has no mRecord, so a put there writes nothing, stays where it
    // is and marks no overrun. The :: picks the free function over this method.
    if (mRecord != nullptr && Take(2, offset))
        ::PutU16(mRecord, offset, value);
}

void RecordCursor::PutU32(uint32_t value)
{
    size_t offset = 0;
    if (mRecord != nullptr && Take(4, offset))
        ::PutU32(mRecord, offset, value);
}

void RecordCursor::PutInt(int32_t value)
{
    PutU32(static_cast<uint32_t>(value));
}

void RecordCursor::PutFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bits);
}

void RecordCursor::PutDouble(double value)
{
    size_t offset = 0;
    if (mRecord != nullptr && Take(8, offset))
        ::PutDouble(mRecord, offset, value);
}

void RecordCursor::PutBytes(const void* bytes, size_t count)
{
    size_t offset = 0;
    if (mRecord != nullptr && Take(count, offset) && count > 0)
        std::memcpy(mRecord + offset, bytes, count);
}

uint16_t RecordCursor::GetU16()
{
    // Gets work on a writable record as well as on a const one.
    const uint8_t* record = mRecord != nullptr ? mRecord : mConstRecord;
    size_t offset = 0;
    return Take(2, offset) ? ::GetU16(record, offset) : 0;
}

uint32_t RecordCursor::GetU32()
{
    const uint8_t* record = mRecord != nullptr ? mRecord : mConstRecord;
    size_t offset = 0;
    return Take(4, offset) ? ::GetU32(record, offset) : 0;
}

int32_t RecordCursor::GetInt()
{
    return static_cast<int32_t>(GetU32());
}

float RecordCursor::GetFloat()
{
    const uint32_t bits = GetU32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double RecordCursor::GetDouble()
{
    const uint8_t* record = mRecord != nullptr ? mRecord : mConstRecord;
    size_t offset = 0;
    return Take(8, offset) ? ::GetDouble(record, offset) : 0.0;
}

void RecordCursor::GetBytes(void* bytes, size_t count)
{
    const uint8_t* record = mRecord != nullptr ? mRecord : mConstRecord;
    size_t offset = 0;
    if (Take(count, offset))
    {
        if (count > 0)
            std::memcpy(bytes, record + offset, count);
    }
    else if (count > 0)
    {
        // A failed read clears the whole destination, even when some bytes were left, so no stale
        // data shows through.
        std::memset(bytes, 0, count);
    }
}

void RecordCursor::Skip(size_t count)
{
    size_t offset = 0;
    // The result can be dropped because a failure stays in mOverrun.
    Take(count, offset);
}
