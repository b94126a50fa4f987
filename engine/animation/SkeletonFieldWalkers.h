// The two walkers of the animation files' field lists: the reader takes each field from the
// file's bytes, the writer appends it. Each chunk's fields are one template over the walker
// (the *ChunkFields.h headers), so what is written is what is read.
//
// Integers are little-endian; an int8 or uint16 field is held in an int32. A vector is x, y, z;
// a quaternion x, y, z, w; a colour r, g, b (alpha 1 on reading) or, in four floats, r, g, b, a.
// A fixed text of N bytes holds at most N - 1 characters before its NUL; one without a NUL in
// the field is cut at N - 1. A String is an int32 length and that many bytes; a length of 0 or
// less is the empty text.
//
// The reader never reads past its bytes: a field that would is not read, gives zeros and marks
// the reading failed, and a count is checked against the bytes left before its elements are
// made (Fits).
#pragma once

#include "engine/util/LittleEndian.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"
#include "framework/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SkeletonFieldReader
{
public:
    static constexpr bool kReading = true;

    SkeletonFieldReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size), mCursor(bytes, size)
    {
    }

    void Int(int32_t& value) { value = mCursor.GetInt(); }
    void UInt(uint32_t& value) { value = mCursor.GetU32(); }
    void Float(float& value) { value = mCursor.GetFloat(); }
    void Byte(int32_t& value);
    void SignedByte(int32_t& value);
    void Short(int32_t& value);
    void Flag(bool& value);
    void Pad(size_t count) { mCursor.Skip(count); }
    void Vector(Vector3& value);
    void Rotation(Quat& value);
    void Colour(qorv::Color& value);
    void Colour4(qorv::Color& value);
    void Fixed(std::string& text, size_t size);
    void String(std::string& text);

    // Whether count elements of at least elementBytes each can follow in the bytes left; a
    // negative count or one that cannot marks the reading failed.
    bool Fits(int64_t count, size_t elementBytes);
    template <class T> void Resize(std::vector<T>& values, int32_t count)
    {
        values.resize(static_cast<size_t>(count));
    }

    void Fail() { mFailed = true; }
    bool Failed() const { return mFailed || mCursor.Overrun(); }
    size_t Position() const { return mCursor.Position(); }
    size_t Left() const { return mSize - mCursor.Position(); }
    // Moves on by count bytes; false, without moving, when fewer are left.
    bool Skip(size_t count);

private:
    const uint8_t* mBytes;
    size_t mSize;
    RecordCursor mCursor;
    bool mFailed = false;
};

class SkeletonFieldWriter
{
public:
    static constexpr bool kReading = false;

    explicit SkeletonFieldWriter(std::vector<uint8_t>& bytes) : mBytes(bytes) {}

    void Int(int32_t value);
    void UInt(uint32_t value);
    void Float(float value);
    void Byte(int32_t value) { mBytes.push_back(static_cast<uint8_t>(value)); }
    void SignedByte(int32_t value) { mBytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(value))); }
    void Short(int32_t value);
    void Flag(bool value) { mBytes.push_back(value ? 1 : 0); }
    void Pad(size_t count) { mBytes.insert(mBytes.end(), count, 0); }
    void Vector(const Vector3& value);
    void Rotation(const Quat& value);
    void Colour(const qorv::Color& value);
    void Colour4(const qorv::Color& value);
    void Fixed(const std::string& text, size_t size);
    void String(const std::string& text);

    bool Fits(int64_t, size_t) { return true; }
    template <class T> void Resize(const std::vector<T>&, int32_t) {}
    bool Failed() const { return false; }

private:
    std::vector<uint8_t>& mBytes;
};
