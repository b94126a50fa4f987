// Named bit fields packed into a byte array: the owner declares fields one after another, each
// 1 to 32 bits wide, then sets and reads them by the index each declaration gave. The packed
// bytes are what travels: the transport's message header is one of these records.
//
// Bit p lives in byte p / 8 under the mask 1 << (p % 8), so bit 0 is the least significant bit
// of the first byte. A field of width w declared at bit f holds its value's most significant
// bit at f and its least significant bit at f + w - 1.
#pragma once

#include <cstdint>
#include <memory>

class BitFlags
{
public:
    BitFlags(int32_t initialBytes, int32_t byteGrowStep, int32_t initialFields, int32_t fieldGrowStep);
    BitFlags(const BitFlags&) = delete;
    // Takes the source's declarations and bytes; the arrays grow to the source's sizes, never
    // shrink.
    BitFlags& operator=(const BitFlags& other);

    // Declares the next field of numBits (at most 32); its index through `field`. False, with
    // nothing declared, for a wider field or when the arrays cannot grow to hold it.
    bool DeclareField(uint32_t numBits, uint32_t& field);
    // Stores the low bits of value that fit the field.
    bool SetField(uint32_t field, uint32_t value);
    uint32_t GetField(uint32_t field) const;

    void SetBit(uint32_t bit, bool on);
    bool GetBit(uint32_t bit) const;

    const uint8_t* GetBytes() const { return mBytes.get(); }
    // The bytes that cover the declared bits; only these travel.
    int32_t GetPackedSize() const { return static_cast<int32_t>((mBitCount + 7) / 8); }
    // Takes received bytes as the packed bytes; false, with the record unchanged, unless size is
    // the packed size. Bits past the last field are kept as received.
    bool Unpack(const uint8_t* bytes, int32_t size);

    // Where a field lies; for tests of the layout.
    uint32_t GetFirstBit(uint32_t field) const;
    uint32_t GetWidth(uint32_t field) const;
    int32_t GetByteCount() const { return mByteCount; }
    uint32_t GetBitCount() const { return mBitCount; }

private:
    struct FieldDescriptor
    {
        uint16_t firstBit;
        uint16_t width;
    };

    bool FieldInRange(uint32_t field) const { return field < mFieldCount; }
    bool BitInRange(uint32_t bit) const { return bit < 8 * static_cast<uint32_t>(mByteCount); }
    bool GrowBytes(int32_t count);
    bool GrowFields(int32_t count);

    std::unique_ptr<uint8_t[]> mBytes;
    int32_t mByteCount = 0;
    std::unique_ptr<FieldDescriptor[]> mFields;
    int32_t mFieldCapacity = 0;
    uint32_t mBitCount = 0;
    uint32_t mFieldCount = 0;
    int32_t mByteGrowStep = 1;
    int32_t mFieldGrowStep = 1;
};
