// The visitors of a stored record's field list. Each record keeps one list of its fields in
// their stored order, a template that hands every field, with the range it may take, to a
// visitor; the writer fills a record from the members, the checker reads a record keeping
// nothing and notes the first field that is not finite or not in its range, and the reader
// fills the members. So the three can never disagree on the layout.
//
// Integers and floats are 32 bits, doubles 64, little-endian; a byte is one byte; padding is
// written as zeros and skipped on reading; a text is terminated within its field. Records on
// the wire also take 16-bit fields and runs of bytes carried as they are.
#pragma once

#include "engine/util/LittleEndian.h"

#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>

class RecordWriter
{
public:
    RecordWriter(uint8_t* record, size_t size) : mOut(record, size) {}

    void Int(int32_t value, int32_t = INT_MIN, int32_t = INT_MAX) { mOut.PutInt(value); }
    void Float(float value, float = -FLT_MAX, float = FLT_MAX) { mOut.PutFloat(value); }
    void Double(double value, double = -DBL_MAX, double = DBL_MAX) { mOut.PutDouble(value); }
    void Byte(uint8_t value, uint8_t = 0, uint8_t = UINT8_MAX) { mOut.PutBytes(&value, 1); }
    void U16(uint16_t value) { mOut.PutU16(value); }
    void Bytes(const uint8_t* bytes, size_t count) { mOut.PutBytes(bytes, count); }
    // A byte kept in a 32-bit cell of its own.
    void ByteCell(uint8_t value, uint8_t = 0, uint8_t = UINT8_MAX) { mOut.PutU32(value); }
    // size bytes: the text cut to size - 1 characters, then zeros.
    void Text(const char* text, size_t size);
    void Pad(size_t count);

    size_t Position() const { return mOut.Position(); }
    bool Overrun() const { return mOut.Overrun(); }

private:
    RecordCursor mOut;
};

class RecordChecker
{
public:
    RecordChecker(const uint8_t* record, size_t size) : mIn(record, size), mSize(size) {}

    void Int(int32_t, int32_t low = INT_MIN, int32_t high = INT_MAX);
    void Float(float, float low = -FLT_MAX, float high = FLT_MAX);
    void Double(double, double low = -DBL_MAX, double high = DBL_MAX);
    void Byte(uint8_t, uint8_t low = 0, uint8_t high = UINT8_MAX);
    void ByteCell(uint8_t, uint8_t low = 0, uint8_t high = UINT8_MAX);
    void Text(const char*, size_t size);
    void Pad(size_t count) { mIn.Skip(count); }

    // The first unsound field, or null; its byte offset within the record. A list that
    // does not end exactly at the record's end is a fault of its own.
    const char* Fault() const;
    size_t FaultAt() const { return mFaultAt; }
    size_t Position() const { return mIn.Position(); }

private:
    void Note(bool sound, size_t at, const char* fault);

    RecordCursor mIn;
    size_t mSize = 0;
    const char* mFault = nullptr;
    size_t mFaultAt = 0;
};

class RecordReader
{
public:
    RecordReader(const uint8_t* record, size_t size) : mIn(record, size) {}

    void Int(int32_t& value, int32_t = INT_MIN, int32_t = INT_MAX) { value = mIn.GetInt(); }
    void Float(float& value, float = -FLT_MAX, float = FLT_MAX) { value = mIn.GetFloat(); }
    void Double(double& value, double = -DBL_MAX, double = DBL_MAX) { value = mIn.GetDouble(); }
    void Byte(uint8_t& value, uint8_t = 0, uint8_t = UINT8_MAX) { mIn.GetBytes(&value, 1); }
    void U16(uint16_t& value) { value = mIn.GetU16(); }
    void Bytes(uint8_t* bytes, size_t count) { mIn.GetBytes(bytes, count); }
    void ByteCell(uint8_t& value, uint8_t = 0, uint8_t = UINT8_MAX)
    {
        value = static_cast<uint8_t>(mIn.GetU32());
    }
    // The field's bytes, terminated at its last byte whatever the record held.
    void Text(char* text, size_t size);
    void Pad(size_t count) { mIn.Skip(count); }

    size_t Position() const { return mIn.Position(); }

private:
    RecordCursor mIn;
};
