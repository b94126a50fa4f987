// 16- and 32-bit little-endian fields (and doubles as two 32-bit ones, low word first) of stored and sent
// records, put and got one field at a time at a byte offset, and a cursor that walks a record of known size
// field by field.
#pragma once

#include <cstddef>
#include <cstdint>

void PutU16(uint8_t* record, size_t offset, uint16_t value);
uint16_t GetU16(const uint8_t* record, size_t offset);
void PutU32(uint8_t* record, size_t offset, uint32_t value);
void PutInt(uint8_t* record, size_t offset, int32_t value);
void PutFloat(uint8_t* record, size_t offset, float value);
uint32_t GetU32(const uint8_t* record, size_t offset);
int32_t GetInt(const uint8_t* record, size_t offset);
float GetFloat(const uint8_t* record, size_t offset);
void PutDouble(uint8_t* record, size_t offset, double value);
double GetDouble(const uint8_t* record, size_t offset);

// Walks a record of size bytes; a field that would pass the end is not touched and marks
// the cursor as overrun (gets then give 0).
class RecordCursor
{
public:
    RecordCursor(uint8_t* record, size_t size) : mRecord(record), mSize(size) {}
    RecordCursor(const uint8_t* record, size_t size) : mConstRecord(record), mSize(size) {}

    void PutU16(uint16_t value);
    void PutInt(int32_t value);
    void PutFloat(float value);
    void PutU32(uint32_t value);
    void PutDouble(double value);
    void PutBytes(const void* bytes, size_t count);
    uint16_t GetU16();
    int32_t GetInt();
    float GetFloat();
    uint32_t GetU32();
    double GetDouble();
    void GetBytes(void* bytes, size_t count);
    void Skip(size_t count);

    size_t Position() const { return mPos; }
    bool Overrun() const { return mOverrun; }

private:
    // The offset of the next count bytes, or false past the end.
    bool Take(size_t count, size_t& offset);

    uint8_t* mRecord = nullptr;
    const uint8_t* mConstRecord = nullptr;
    size_t mSize = 0;
    size_t mPos = 0;
    bool mOverrun = false;
};
