// A typed binary reader. Typed reads take the destination by reference and return the
// stream, so reads chain. A value cut short is zero-filled and leaves the stream in an
// error state (hasError); later reads still run.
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

class InStream : public SafePointerTarget<InStream>
{
public:
    virtual InStream& readColor(Color& value) = 0;
    virtual InStream& readQuaternion(Quaternion& value) = 0;
    virtual InStream& readVector2(Vector2& value) = 0;
    virtual InStream& readVector(Vector& value) = 0;
    virtual InStream& readMatrix(Matrix& value) = 0;
    virtual InStream& readString(std::string& value) = 0;
    virtual InStream& readFloat64(double& value) = 0;
    virtual InStream& readFloat32(float& value) = 0;
    virtual InStream& readInt64(int64_t& value) = 0;
    virtual InStream& readUInt64(uint64_t& value) = 0;
    virtual InStream& readInt32(int32_t& value) = 0;
    virtual InStream& readUInt16(uint16_t& value) = 0;
    virtual InStream& readInt16(int16_t& value) = 0;
    virtual InStream& readUInt8(uint8_t& value) = 0;
    virtual InStream& readInt8(int8_t& value) = 0;
    // A count, stored in 32 bits.
    virtual InStream& readSize(size_t& value) = 0;
    virtual InStream& readBool(bool& value) = 0;
    virtual bool isAtEnd() = 0;
    // Exactly count bytes, zero-filled and flagged as an error when cut short.
    virtual InStream& readBinary(void* data, uint32_t count) = 0;
    // Raw: returns the bytes delivered and never sets the error state.
    virtual uint64_t read(void* data, uint64_t count) = 0;
    virtual bool skip(uint64_t count) = 0;

    // True once a value was cut short or implausible.
    bool hasError() const { return m_error; }

protected:
    void setError() { m_error = true; }

private:
    bool m_error = false;
};

} // namespace qorv
