// Little-endian field writer and bounds-checked reader for the height tree's cache bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qorv
{

// Moves fixed-width fields between memory and the little-endian bytes of the height tree's cache.
// At the bottom, a writer appends to a caller's vector and a reader steps through a caller's
// buffer without passing its end; neither owns those bytes. Above them, four visitors share the
// same method names, so one Fields walk can write, read, unpack or measure a record, and the order
// of its calls is the layout. The unpacker checks no bounds: its bytes must first be taken whole
// from the reader, with the length that the size visitor adds up.
class HTreeByteWriter
{
public:
    explicit HTreeByteWriter(std::vector<uint8_t>& out) : mOut(out) {}

    void PutBytes(const void* data, size_t size)
    {
        // With nothing to copy, data may be null, which memcpy does not allow even for a size of
        // 0.
        if (size == 0)
            return;
        const size_t start = mOut.size();
        // Growing may move the vector's storage, so the destination is worked out afterwards, and
        // data must not point into this same vector.
        mOut.resize(start + size);
        std::memcpy(mOut.data() + start, data, size);
    }
    void PutU8(uint8_t value) { mOut.push_back(value); }
    void PutU16(uint16_t value) { PutLittle(value, 2); }
    void PutU32(uint32_t value) { PutLittle(value, 4); }
    void PutU64(uint64_t value) { PutLittle(value, 8); }
    // The cast wraps modulo 2^32: -1 is stored as four 0xFF bytes, and GetI32 turns them back into
    // -1.
    void PutI32(int32_t value) { PutU32(static_cast<uint32_t>(value)); }
    void PutFloat(float value)
    {
        // The bit pattern is stored, not a converted number, so a value such as -0.0 comes back
        // exactly.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        PutU32(bits);
    }
    void PutDouble(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        PutU64(bits);
    }

private:
    // Puts the low byte first and drops what lies above the given count: 0x1234 with 2 bytes
    // appends 0x34, then 0x12.
    void PutLittle(uint64_t value, int32_t bytes)
    {
        for (int32_t i = 0; i < bytes; ++i)
            mOut.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    std::vector<uint8_t>& mOut;
};

// A little-endian value of sizeof(T) bytes at data.
template <typename T> T LoadLittle(const uint8_t* data)
{
    T value;
    if constexpr (std::endian::native == std::endian::little)
    {
        // The file's order is the machine's: one copy per field.
        std::memcpy(&value, data, sizeof(T));
    }
    else
    {
        // Each byte is widened before its shift, as the shifts go up to 56. The cast at the end
        // converts by value, so floating-point fields must be loaded as unsigned integers and
        // their bits copied.
        uint64_t result = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            result |= static_cast<uint64_t>(data[i]) << (8 * i);
        value = static_cast<T>(result);
    }
    return value;
}

// Every Get is false, leaving its output, when fewer bytes remain than it needs.
class HTreeByteReader
{
public:
    HTreeByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    size_t Remaining() const { return mSize - mPos; }
    bool GetBytes(void* out, size_t size)
    {
        // Compared with what is left, because mPos + size could wrap for a huge size. As mPos
        // moves only after such a check, it never passes mSize and Remaining cannot wrap.
        if (Remaining() < size)
            return false;
        std::memcpy(out, mData + mPos, size);
        mPos += size;
        return true;
    }
    // The next size bytes, passed over; null, passing nothing, when fewer remain.
    const uint8_t* Take(size_t size)
    {
        if (Remaining() < size)
            return nullptr;
        // Points into the caller's buffer and is valid only as long as that is.
        const uint8_t* at = mData + mPos;
        mPos += size;
        return at;
    }
    bool GetU8(uint8_t& value) { return GetBytes(&value, 1); }
    bool GetU16(uint16_t& value) { return GetLittle(value, 2); }
    bool GetU32(uint32_t& value) { return GetLittle(value, 4); }
    bool GetU64(uint64_t& value) { return GetLittle(value, 8); }
    bool GetI32(int32_t& value)
    {
        // A local takes the bits first, so a short read leaves value as it was.
        uint32_t bits;
        if (!GetU32(bits))
            return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool GetFloat(float& value)
    {
        uint32_t bits;
        if (!GetU32(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }
    bool GetDouble(double& value)
    {
        uint64_t bits;
        if (!GetU64(bits))
            return false;
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }

private:
    // bytes must equal sizeof(T): the check and the step use bytes, but the load reads sizeof(T).
    template <typename T> bool GetLittle(T& value, int32_t bytes)
    {
        if (Remaining() < static_cast<size_t>(bytes))
            return false;
        value = LoadLittle<T>(mData + mPos);
        mPos += static_cast<size_t>(bytes);
        return true;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Visitors for records whose fields one list names (a static Fields (visitor, record) walk):
// the writer puts them, the reader gets them until the first short read, and the size adds
// up their bytes.
class HTreeFieldWriter
{
public:
    explicit HTreeFieldWriter(HTreeByteWriter& out) : mOut(out) {}
    void Bytes(const char* data, size_t size) { mOut.PutBytes(data, size); }
    void U8(uint8_t value) { mOut.PutU8(value); }
    void U16(uint16_t value) { mOut.PutU16(value); }
    void U32(uint32_t value) { mOut.PutU32(value); }
    void U64(uint64_t value) { mOut.PutU64(value); }
    void I32(int32_t value) { mOut.PutI32(value); }
    void Float(float value) { mOut.PutFloat(value); }
    void Double(double value) { mOut.PutDouble(value); }

private:
    HTreeByteWriter& mOut;
};

// The first failure sticks, and the && then skips every later Get. With 5 bytes left, a U32 is
// read, a U16 fails, and a U8 after it is not read although a byte remains; unread fields keep
// their former values.
class HTreeFieldReader
{
public:
    explicit HTreeFieldReader(HTreeByteReader& in) : mIn(in) {}
    void Bytes(char* data, size_t size) { mGood = mGood && mIn.GetBytes(data, size); }
    void U8(uint8_t& value) { mGood = mGood && mIn.GetU8(value); }
    void U16(uint16_t& value) { mGood = mGood && mIn.GetU16(value); }
    void U32(uint32_t& value) { mGood = mGood && mIn.GetU32(value); }
    void U64(uint64_t& value) { mGood = mGood && mIn.GetU64(value); }
    void I32(int32_t& value) { mGood = mGood && mIn.GetI32(value); }
    void Float(float& value) { mGood = mGood && mIn.GetFloat(value); }
    void Double(double& value) { mGood = mGood && mIn.GetDouble(value); }
    // Whether every field so far was read whole.
    bool Good() const { return mGood; }

private:
    HTreeByteReader& mIn;
    bool mGood = true;
};

// Gets fields from bytes known to hold them all (HTreeByteReader::Take), with no check per
// field.
class HTreeFieldUnpacker
{
public:
    explicit HTreeFieldUnpacker(const uint8_t* data) : mAt(data) {}
    void Bytes(char* data, size_t size)
    {
        std::memcpy(data, mAt, size);
        mAt += size;
    }
    void U8(uint8_t& value) { value = *mAt++; }
    void U16(uint16_t& value) { Next(value); }
    void U32(uint32_t& value) { Next(value); }
    void U64(uint64_t& value) { Next(value); }
    void I32(int32_t& value) { value = static_cast<int32_t>(Take<uint32_t>()); }
    void Float(float& value) { value = std::bit_cast<float>(Take<uint32_t>()); }
    void Double(double& value) { value = std::bit_cast<double>(Take<uint64_t>()); }

private:
    template <typename T> T Take()
    {
        // The load copies bytes, so a field may start at an unaligned address, as one can after a
        // U8.
        const T value = LoadLittle<T>(mAt);
        mAt += sizeof(T);
        return value;
    }
    template <typename T> void Next(T& value) { value = Take<T>(); }

    const uint8_t* mAt;
};

// Only widths count here, not values, so a default record can be measured. Each width must match
// the unpacker's step: a total too small would let it run past the bytes taken.
class HTreeFieldSize
{
public:
    void Bytes(const char*, size_t size) { mSize += size; }
    void U8(uint8_t) { mSize += 1; }
    void U16(uint16_t) { mSize += 2; }
    void U32(uint32_t) { mSize += 4; }
    void U64(uint64_t) { mSize += 8; }
    void I32(int32_t) { mSize += 4; }
    void Float(float) { mSize += 4; }
    void Double(double) { mSize += 8; }
    size_t Size() const { return mSize; }

private:
    size_t mSize = 0;
};

} // namespace qorv
