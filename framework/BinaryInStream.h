// Reads the framework's binary encoding: every value is its little-endian byte image,
// with no tags, names or padding between values. A string is a 32-bit count and then
// that many bytes.
#pragma once

#include "framework/BufferedInStream.h"

namespace qorv
{

class BinaryInStream : public BufferedInStream
{
public:
    // The buffer may point nowhere yet; reads then fail.
    explicit BinaryInStream(const SafePointer<InBuffer>& inBuffer) : BufferedInStream(inBuffer) {}

    InStream& readColor(Color& value) override;
    InStream& readQuaternion(Quaternion& value) override;
    InStream& readVector2(Vector2& value) override;
    InStream& readVector(Vector& value) override;
    InStream& readMatrix(Matrix& value) override;
    // A count the data cannot hold leaves the text empty and sets the error state; the
    // text grows only with the bytes that actually arrive.
    InStream& readString(std::string& value) override;
    InStream& readFloat64(double& value) override;
    InStream& readFloat32(float& value) override;
    InStream& readInt64(int64_t& value) override;
    InStream& readUInt64(uint64_t& value) override;
    InStream& readInt32(int32_t& value) override;
    InStream& readUInt16(uint16_t& value) override;
    InStream& readInt16(int16_t& value) override;
    InStream& readUInt8(uint8_t& value) override;
    InStream& readInt8(int8_t& value) override;
    InStream& readSize(size_t& value) override;
    // Any byte other than 0 is true.
    InStream& readBool(bool& value) override;

private:
    // The next width bytes as a little-endian unsigned number (missing bytes read as 0).
    uint64_t readLittleEndian(unsigned width);
};

} // namespace qorv
