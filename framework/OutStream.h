// A typed writer. Every write but writeBinary returns the stream, so writes chain.
#pragma once

#include "framework/Color.h"
#include "framework/Matrix.h"
#include "framework/Quaternion.h"
#include "framework/SafePointerTarget.h"
#include "framework/Vector.h"
#include "framework/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

// An abstract interface: whether a value becomes text or bytes is the derived class's choice. The
// method name fixes the type and the argument is converted to it before the call, so
// writeUInt8(300) receives 44 (300 - 256). The references may bind to such temporaries, which die
// with the full expression, so an implementation must copy what it keeps.
class OutStream : public SafePointerTarget<OutStream>
{
public:
    virtual OutStream& setLongFormat(const std::string& format) = 0;
    virtual OutStream& setFloatFormat(const std::string& format) = 0;
    virtual OutStream& setIntFormat(const std::string& format) = 0;
    virtual OutStream& setStringFormat(const std::string& format) = 0;
    virtual OutStream& writeColor(const Color& value) = 0;
    virtual OutStream& writeVector2(const Vector2& value) = 0;
    virtual OutStream& writeVector(const Vector& value) = 0;
    virtual OutStream& writeMatrix(const Matrix& value) = 0;
    virtual OutStream& writeQuaternion(const Quaternion& value) = 0;
    virtual OutStream& write(const std::string& value) = 0;
    // A literal picks this overload, not the std::string one. Only a pointer arrives, so text with
    // embedded zeros needs the other.
    virtual OutStream& write(const char* value) = 0;
    virtual OutStream& writeFloat64(const double& value) = 0;
    virtual OutStream& writeFloat32(const float& value) = 0;
    virtual OutStream& writeInt64(const int64_t& value) = 0;
    virtual OutStream& writeUInt64(const uint64_t& value) = 0;
    virtual OutStream& writeInt32(const int32_t& value) = 0;
    virtual OutStream& writeUInt16(const uint16_t& value) = 0;
    virtual OutStream& writeInt16(const int16_t& value) = 0;
    virtual OutStream& writeUInt8(const uint8_t& value) = 0;
    virtual OutStream& writeInt8(const int8_t& value) = 0;
    virtual OutStream& writeChar(const char& value) = 0;
    // The width of size_t follows the platform, 4 bytes on 32-bit and 8 on 64-bit targets, unlike
    // the fixed-width writes.
    virtual OutStream& writeSize(const size_t& value) = 0;
    virtual OutStream& writeBool(const bool& value) = 0;
    // Returns the bytes written.
    virtual uint64_t writeBinary(const void* source, uint64_t count) = 0;
    virtual void flush() = 0;
};

} // namespace qorv
