/*
 * Each field is a fixed number of bytes moved through one shared place: the reader's cursor, or
 * the end of the vector the writer borrows. Vectors, quaternions and colours are built from the
 * single floats in the same order on both sides, so a change to one side needs its twin. After a
 * failed read the later calls still run, and the caller learns of it from Failed.
 */
#include "engine/animation/SkeletonFieldWalkers.h"

#include <algorithm>
#include <cstring>

void SkeletonFieldReader::Byte(int32_t& value)
{
    uint8_t byte = 0;
    mCursor.GetBytes(&byte, 1);
    value = byte;
}

// The byte 0xFF gives -1 here and 255 from Byte.
void SkeletonFieldReader::SignedByte(int32_t& value)
{
    uint8_t byte = 0;
    mCursor.GetBytes(&byte, 1);
    value = static_cast<int8_t>(byte);
}

// The low byte comes first: 0x34, 0x12 gives 0x1234. The result lies in 0 to 65535.
void SkeletonFieldReader::Short(int32_t& value)
{
    uint8_t bytes[2] = {};
    mCursor.GetBytes(bytes, 2);
    value = bytes[0] | (bytes[1] << 8);
}

void SkeletonFieldReader::Flag(bool& value)
{
    int32_t byte = 0;
    Byte(byte);
    value = byte != 0;
}

void SkeletonFieldReader::Vector(Vector3& value)
{
    Float(value.x);
    Float(value.y);
    Float(value.z);
}

void SkeletonFieldReader::Rotation(Quat& value)
{
    Float(value.x);
    Float(value.y);
    Float(value.z);
    Float(value.w);
}

void SkeletonFieldReader::Colour(qorv::Color& value)
{
    Float(value.r);
    Float(value.g);
    Float(value.b);
    value.a = 1.0f;
}

void SkeletonFieldReader::Colour4(qorv::Color& value)
{
    Float(value.r);
    Float(value.g);
    Float(value.b);
    Float(value.a);
}

// The cursor moves by the whole field however short its text is, so the next field starts at the
// right byte.
void SkeletonFieldReader::Fixed(std::string& text, size_t size)
{
    const size_t at = mCursor.Position();
    mCursor.Skip(size);
    if (mCursor.Overrun() || size == 0)
    {
        text.clear();
        return;
    }
    const char* field = reinterpret_cast<const char*>(mBytes + at);
    // Four bytes "ABCD" without a NUL give "ABC". The test for size 0 above keeps size - 1 from
    // wrapping round.
    text.assign(field, strnlen(field, size - 1));
}

void SkeletonFieldReader::String(std::string& text)
{
    int32_t length = 0;
    Int(length);
    text.clear();
    if (length <= 0 || Failed())
        return;
    const size_t at = mCursor.Position();
    // The bytes are claimed before the text is made, so a huge length costs no memory.
    mCursor.Skip(static_cast<size_t>(length));
    if (!mCursor.Overrun())
        text.assign(reinterpret_cast<const char*>(mBytes + at), static_cast<size_t>(length));
}

bool SkeletonFieldReader::Fits(int64_t count, size_t elementBytes)
{
    // Dividing the bytes left avoids the overflow a product could have: with 20 left and elements
    // of 8, 2 fit and 3 fail.
    if (Failed() || count < 0 || (elementBytes > 0 && static_cast<uint64_t>(count) > Left() / elementBytes))
    {
        mFailed = true;
        return false;
    }
    return true;
}

// A refusal here leaves Failed as it was, unlike one by Fits.
bool SkeletonFieldReader::Skip(size_t count)
{
    if (count > Left())
        return false;
    mCursor.Skip(count);
    return true;
}

void SkeletonFieldWriter::Int(int32_t value)
{
    UInt(static_cast<uint32_t>(value));
}

void SkeletonFieldWriter::UInt(uint32_t value)
{
    const size_t at = mBytes.size();
    mBytes.resize(at + 4);
    PutU32(mBytes.data(), at, value);
}

void SkeletonFieldWriter::Float(float value)
{
    const size_t at = mBytes.size();
    mBytes.resize(at + 4);
    PutFloat(mBytes.data(), at, value);
}

void SkeletonFieldWriter::Short(int32_t value)
{
    mBytes.push_back(static_cast<uint8_t>(value));
    mBytes.push_back(static_cast<uint8_t>(value >> 8));
}

void SkeletonFieldWriter::Vector(const Vector3& value)
{
    Float(value.x);
    Float(value.y);
    Float(value.z);
}

void SkeletonFieldWriter::Rotation(const Quat& value)
{
    Float(value.x);
    Float(value.y);
    Float(value.z);
    Float(value.w);
}

void SkeletonFieldWriter::Colour(const qorv::Color& value)
{
    Float(value.r);
    Float(value.g);
    Float(value.b);
}

void SkeletonFieldWriter::Colour4(const qorv::Color& value)
{
    Colour(value);
    Float(value.a);
}

void SkeletonFieldWriter::Fixed(const std::string& text, size_t size)
{
    // At least one NUL ends the field: "ABCDEF" in 4 bytes becomes "ABC" and a NUL, "AB" gets two
    // NULs.
    const size_t used = size == 0 ? 0 : std::min(strnlen(text.c_str(), text.size()), size - 1);
    mBytes.insert(mBytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
    mBytes.insert(mBytes.end(), size - used, 0);
}

void SkeletonFieldWriter::String(const std::string& text)
{
    Int(static_cast<int32_t>(text.size()));
    mBytes.insert(mBytes.end(), text.begin(), text.end());
}
