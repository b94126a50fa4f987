/*
 * Decodes fixed-width little-endian values from the bytes readFully delivers. The scalar readers
 * go through readLittleEndian and then reinterpret or narrow its result, while the compound ones
 * call readFloat32 once for each component. The readers return the stream so that calls can be
 * chained, and the order of a chain is the order of the stored data.
 */
#include "framework/BinaryInStream.h"

#include <algorithm>
#include <bit>

namespace qorv
{

namespace
{

// A string's text grows by at most this much ahead of the bytes that arrived.
constexpr uint64_t kStringChunk = 64 * 1024;

} // namespace

uint64_t BinaryInStream::readLittleEndian(unsigned width)
{
    // Starts as zeros, so bytes that readFully leaves unfilled count as 0. width must not exceed
    // 8.
    unsigned char bytes[8] = {};
    readFully(bytes, width);
    uint64_t value = 0;
    // Builds the value from the highest byte down, whatever the host's byte order: the bytes 34 12
    // (hex) give 0x12, then 0x1234.
    for (unsigned i = width; i > 0; --i)
        value = (value << 8) | bytes[i - 1];
    return value;
}

InStream& BinaryInStream::readColor(Color& value)
{
    return readFloat32(value.r).readFloat32(value.g).readFloat32(value.b).readFloat32(value.a);
}

// w is stored first, before x, y and z; reordering the chain would put values into the wrong
// components.
InStream& BinaryInStream::readQuaternion(Quaternion& value)
{
    return readFloat32(value.w).readFloat32(value.x).readFloat32(value.y).readFloat32(value.z);
}

InStream& BinaryInStream::readVector2(Vector2& value)
{
    return readFloat32(value.x).readFloat32(value.y);
}

InStream& BinaryInStream::readVector(Vector& value)
{
    return readFloat32(value.x).readFloat32(value.y).readFloat32(value.z);
}

InStream& BinaryInStream::readMatrix(Matrix& value)
{
    for (float& cell : value.cells)
        readFloat32(cell);
    return *this;
}

InStream& BinaryInStream::readString(std::string& value)
{
    value.clear();
    size_t count = 0;
    readSize(count);
    uint64_t done = 0;
    while (done < count)
    {
        // A count of 150000 arrives in pieces of 65536, 65536 and 18928, so a huge count on a
        // short stream does not allocate its full size up front.
        const uint64_t chunk = std::min<uint64_t>(count - done, kStringChunk);
        value.resize(done + chunk);
        // A short read drops the pieces already received as well, so the caller gets an empty
        // string, just as for a count of 0.
        if (readFully(value.data() + done, chunk) < chunk)
        {
            value.clear();
            return *this;
        }
        done += chunk;
    }
    return *this;
}

InStream& BinaryInStream::readFloat64(double& value)
{
    value = std::bit_cast<double>(readLittleEndian(8));
    return *this;
}

InStream& BinaryInStream::readFloat32(float& value)
{
    // bit_cast needs types of equal size, hence the narrowing to 32 bits first.
    value = std::bit_cast<float>(static_cast<uint32_t>(readLittleEndian(4)));
    return *this;
}

InStream& BinaryInStream::readInt64(int64_t& value)
{
    value = static_cast<int64_t>(readLittleEndian(8));
    return *this;
}

InStream& BinaryInStream::readUInt64(uint64_t& value)
{
    value = readLittleEndian(8);
    return *this;
}

InStream& BinaryInStream::readInt32(int32_t& value)
{
    // The stored bits are kept as two's complement: 0xFFFFFFFF becomes -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(readLittleEndian(4)));
    return *this;
}

InStream& BinaryInStream::readUInt16(uint16_t& value)
{
    value = static_cast<uint16_t>(readLittleEndian(2));
    return *this;
}

InStream& BinaryInStream::readInt16(int16_t& value)
{
    value = static_cast<int16_t>(static_cast<uint16_t>(readLittleEndian(2)));
    return *this;
}

InStream& BinaryInStream::readUInt8(uint8_t& value)
{
    value = static_cast<uint8_t>(readLittleEndian(1));
    return *this;
}

InStream& BinaryInStream::readInt8(int8_t& value)
{
    value = static_cast<int8_t>(static_cast<uint8_t>(readLittleEndian(1)));
    return *this;
}

InStream& BinaryInStream::readSize(size_t& value)
{
    // A size takes four stored bytes whatever the width of size_t, so it cannot exceed 0xFFFFFFFF.
    value = static_cast<size_t>(readLittleEndian(4));
    return *this;
}

InStream& BinaryInStream::readBool(bool& value)
{
    // Any non-zero byte reads as true, not just 1.
    value = readLittleEndian(1) != 0;
    return *this;
}

} // namespace qorv
