/*
 * Holds the longer steps of writing, checking and reading a record's fields, all moving a cursor
 * through the bytes in list order. The checker reads on after a fault but keeps only the first
 * one, and its verdict is complete only once the whole list has run, because Fault also compares
 * the final position with the record size.
 */
#include "engine/util/RecordFields.h"

#include <cmath>
#include <cstring>

void RecordWriter::Text(const char* text, size_t size)
{
    // One byte is held back for the terminator: in an 8-byte field "abc" becomes 3 characters and
    // 5 zeros, and a null text 8 zeros.
    size_t length = text != nullptr ? strnlen(text, size > 0 ? size - 1 : 0) : 0;
    mOut.PutBytes(text, length);
    Pad(size - length);
}

void RecordWriter::Pad(size_t count)
{
    static constexpr uint8_t kZeros[64] = {};
    while (count > 0)
    {
        const size_t part = count < sizeof kZeros ? count : sizeof kZeros;
        mOut.PutBytes(kZeros, part);
        count -= part;
    }
}

const char* RecordChecker::Fault() const
{
    // A field fault noted earlier wins over this one, which leaves FaultAt at 0.
    if (mFault == nullptr && (mIn.Overrun() || mIn.Position() != mSize))
        return "fields that do not fill the record";
    return mFault;
}

void RecordChecker::Note(bool sound, size_t at, const char* fault)
{
    if (!sound && mFault == nullptr)
    {
        mFault = fault;
        mFaultAt = at;
    }
}

void RecordChecker::Int(int32_t, int32_t low, int32_t high)
{
    // Taken before the read moves the cursor, so the fault points at the field's first byte.
    const size_t at = mIn.Position();
    const int32_t value = mIn.GetInt();
    Note(value >= low && value <= high, at, "a count or an index out of range");
}

void RecordChecker::Float(float, float low, float high)
{
    const size_t at = mIn.Position();
    const float value = mIn.GetFloat();
    // NaN fails both checks, so this one comes first to give the more exact message.
    Note(std::isfinite(value), at, "a number that is not finite");
    Note(value >= low && value <= high, at, "a number out of range");
}

void RecordChecker::Double(double, double low, double high)
{
    const size_t at = mIn.Position();
    const double value = mIn.GetDouble();
    Note(std::isfinite(value), at, "a number that is not finite");
    Note(value >= low && value <= high, at, "a number out of range");
}

void RecordChecker::Byte(uint8_t, uint8_t low, uint8_t high)
{
    const size_t at = mIn.Position();
    uint8_t value = 0;
    mIn.GetBytes(&value, 1);
    Note(value >= low && value <= high, at, "a flag or a small index out of range");
}

void RecordChecker::ByteCell(uint8_t, uint8_t low, uint8_t high)
{
    const size_t at = mIn.Position();
    const uint32_t value = mIn.GetU32();
    // All 32 bits are compared: a cell holding 256 fails here, whereas the reader's cast would
    // turn it into 0.
    Note(value >= low && value <= high, at, "a flag or a small index out of range");
}

void RecordChecker::Text(const char*, size_t size)
{
    const size_t at = mIn.Position();
    char field[256];
    bool terminated = false;
    size_t left = size;
    while (left > 0)
    {
        const size_t part = left < sizeof field ? left : sizeof field;
        mIn.GetBytes(field, part);
        // A zero anywhere in the field is enough, but the loop still consumes the rest so that the
        // next field starts in the right place.
        terminated = terminated || std::memchr(field, '\0', part) != nullptr;
        left -= part;
    }
    Note(terminated, at, "a text without its end");
}

void RecordReader::Text(char* text, size_t size)
{
    if (size == 0)
        return;
    mIn.GetBytes(text, size);
    text[size - 1] = '\0';
}
