/*
 * Turns typed values into text and passes it to the output buffer. Strings, floats, sizes and
 * integers of up to 32 bits go through format strings kept in the stream; a setter changes the
 * format for later writes only. Colors, vectors, quaternions and matrices are broken down into
 * floats, so they follow the float format as well. The stream itself puts no separator between one
 * written value and the next.
 */
#include "framework/StringOutStream.h"

#include "framework/FormatStringEx.h"

#include <sstream>

namespace qorv
{

namespace
{

// Serves the 64-bit writes, whose text therefore does not depend on the int format.
template <class Integer> std::string decimal(Integer value)
{
    std::ostringstream text;
    text << std::dec << value;
    return text.str();
}

} // namespace

StringOutStream::StringOutStream(const SafePointer<OutBuffer>& outBuffer) : BufferedOutStream(outBuffer)
{
}

OutStream& StringOutStream::setLongFormat(const std::string& format)
{
    m_longFormat = format;
    return *this;
}

// Also governs every component of a color, vector, quaternion or matrix. Returning the stream lets
// setters and writes be chained.
OutStream& StringOutStream::setFloatFormat(const std::string& format)
{
    m_floatFormat = format;
    return *this;
}

OutStream& StringOutStream::setIntFormat(const std::string& format)
{
    m_intFormat = format;
    return *this;
}

OutStream& StringOutStream::setStringFormat(const std::string& format)
{
    m_stringFormat = format;
    return *this;
}

// Puts ", " between components but not before the first or after the last, so three components get
// two separators.
void StringOutStream::writeComponents(const float* components, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            m_outBuffer->write(", ", 2);
        writeFloat32(components[i]);
    }
}

OutStream& StringOutStream::writeColor(const Color& value)
{
    const float components[] = {value.r, value.g, value.b, value.a};
    writeComponents(components, 4);
    return *this;
}

OutStream& StringOutStream::writeVector2(const Vector2& value)
{
    const float components[] = {value.x, value.y};
    writeComponents(components, 2);
    return *this;
}

OutStream& StringOutStream::writeVector(const Vector& value)
{
    const float components[] = {value.x, value.y, value.z};
    writeComponents(components, 3);
    return *this;
}

OutStream& StringOutStream::writeQuaternion(const Quaternion& value)
{
    // The scalar part w comes first in the text, ahead of x, y and z.
    const float components[] = {value.w, value.x, value.y, value.z};
    writeComponents(components, 4);
    return *this;
}

OutStream& StringOutStream::writeMatrix(const Matrix& value)
{
    m_outBuffer->write("{", 1);
    for (int i = 0; i < 16; ++i)
    {
        // A comma goes before cells 4, 8 and 12 and a plain space before the others, which gives
        // four groups of four: "{a b c d, e f g h, ...}". The length passed has to match the text
        // chosen, 2 or 1.
        if (i > 0)
            m_outBuffer->write(i % 4 == 0 ? ", " : " ", i % 4 == 0 ? 2 : 1);
        writeFloat32(value.cells[i]);
    }
    m_outBuffer->write("}", 1);
    return *this;
}

OutStream& StringOutStream::write(const std::string& value)
{
    // The plain format skips formatting and writes by size, so zero bytes inside the string are
    // kept. The other branch hands on a C string, which ends at the first zero byte.
    if (m_stringFormat == "%s")
        m_outBuffer->write(value.data(), value.size());
    else
        formatStringEx(m_stringFormat, value.c_str(), m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeFloat64(const double& value)
{
    formatStringEx(m_floatFormat, value, m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeFloat32(const float& value)
{
    formatStringEx(m_floatFormat, value, m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeInt64(const int64_t& value)
{
    m_outBuffer->write(decimal(value));
    return *this;
}

OutStream& StringOutStream::writeUInt64(const uint64_t& value)
{
    m_outBuffer->write(decimal(value));
    return *this;
}

OutStream& StringOutStream::writeInt32(const int32_t& value)
{
    formatStringEx(m_intFormat, static_cast<int>(value), m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeUInt16(const uint16_t& value)
{
    formatStringEx(m_intFormat, static_cast<unsigned short>(value), m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeInt16(const int16_t& value)
{
    formatStringEx(m_intFormat, static_cast<short>(value), m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeUInt8(const uint8_t& value)
{
    formatStringEx(m_intFormat, static_cast<unsigned char>(value), m_outBuffer);
    return *this;
}

// Passes a char, as writeChar does, but with the int format in place of "%c".
OutStream& StringOutStream::writeInt8(const int8_t& value)
{
    formatStringEx(m_intFormat, static_cast<char>(value), m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeChar(const char& value)
{
    // The format is fixed here, so setIntFormat does not affect characters.
    formatStringEx(std::string("%c"), value, m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeSize(const size_t& value)
{
    formatStringEx(m_intFormat, value, m_outBuffer);
    return *this;
}

OutStream& StringOutStream::writeBool(const bool& value)
{
    if (value)
        m_outBuffer->write("true", 4);
    else
        m_outBuffer->write("false", 5);
    return *this;
}

// Writes two uppercase hex digits per byte, high half first: 0x3F gives index 3, then 15, hence
// "3F". The result counts source bytes, not the characters written, which are twice as many.
uint64_t StringOutStream::writeBinary(const void* source, uint64_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Unsigned bytes keep the shifted index within 0 to 15; a negative char would index before the
    // table.
    const unsigned char* bytes = static_cast<const unsigned char*>(source);
    for (uint64_t i = 0; i < count; ++i)
    {
        m_outBuffer->write(&kDigits[bytes[i] >> 4], 1);
        m_outBuffer->write(&kDigits[bytes[i] & 0x0F], 1);
    }
    return count;
}

} // namespace qorv
