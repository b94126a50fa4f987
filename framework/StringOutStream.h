// The text writer: numbers through printf-style formats, values as their components
// separated by ", ", raw bytes as upper-case hexadecimal.
#pragma once

#include "framework/BufferedOutStream.h"

namespace qorv
{

class StringOutStream : public BufferedOutStream
{
public:
    explicit StringOutStream(const SafePointer<OutBuffer>& outBuffer);

    OutStream& setLongFormat(const std::string& format) override;
    OutStream& setFloatFormat(const std::string& format) override;
    OutStream& setIntFormat(const std::string& format) override;
    OutStream& setStringFormat(const std::string& format) override;
    OutStream& writeColor(const Color& value) override;
    OutStream& writeVector2(const Vector2& value) override;
    OutStream& writeVector(const Vector& value) override;
    // "{" rows of four separated by ", ", cells in a row by " ", "}".
    OutStream& writeMatrix(const Matrix& value) override;
    OutStream& writeQuaternion(const Quaternion& value) override;
    using BufferedOutStream::write;
    // With the string format "%s" the text goes out whole, zero characters included;
    // any other format stops at the first zero character and at 511 characters.
    OutStream& write(const std::string& value) override;
    OutStream& writeFloat64(const double& value) override;
    OutStream& writeFloat32(const float& value) override;
    // The two 64-bit writes are plain decimal: the integer format does not apply.
    OutStream& writeInt64(const int64_t& value) override;
    OutStream& writeUInt64(const uint64_t& value) override;
    OutStream& writeInt32(const int32_t& value) override;
    OutStream& writeUInt16(const uint16_t& value) override;
    OutStream& writeInt16(const int16_t& value) override;
    OutStream& writeUInt8(const uint8_t& value) override;
    // The number, not the character.
    OutStream& writeInt8(const int8_t& value) override;
    OutStream& writeChar(const char& value) override;
    OutStream& writeSize(const size_t& value) override;
    OutStream& writeBool(const bool& value) override;
    // Two hexadecimal digits per byte; returns count.
    uint64_t writeBinary(const void* source, uint64_t count) override;

private:
    void writeComponents(const float* components, int count);

    std::string m_stringFormat = "%s";
    std::string m_floatFormat = "%f";
    std::string m_intFormat = "%d";
    // Kept for the long writes; no writer reads it yet.
    std::string m_longFormat = "%ld";
};

} // namespace qorv
