/*
 * Turns single fields of a byte record into numbers, floats and texts and back, choosing the
 * conversion by the field's kind. The number and float functions lean on each other: an integer
 * field read as a float goes through ReadWireNumber, and a float field read as a number goes
 * through ReadWireFloat, so its rule for a float that is no number holds both ways. A kind that
 * does not fit the call reads as 0 or an empty text, and a write to it changes nothing.
 */
#include "app/net/WireField.h"

#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"

#include <cstring>

namespace qorv
{

int64_t ReadWireNumber(const uint8_t* record, const WireField& field)
{
    const uint8_t* at = record + field.offset;
    switch (field.kind)
    {
    case WireKind::U8:
        return at[0];
    // The cast brings back the sign: a byte of 0xFF reads as -1, where U8 gives 255.
    case WireKind::S8:
        return static_cast<int8_t>(at[0]);
    case WireKind::U16:
        return GetU16(record, field.offset);
    case WireKind::S16:
        return static_cast<int16_t>(GetU16(record, field.offset));
    case WireKind::U32:
        return GetU32(record, field.offset);
    case WireKind::S32:
        return GetInt(record, field.offset);
    case WireKind::F32:
    {
        // Beyond the widest number a peer's float reads as its nearest end.
        const float value = ReadWireFloat(record, field);
        // The bound lies just under 2^63, about 9.223e18, so the cast further down stays within
        // int64_t. An infinity ends here as well.
        if (value >= 9.2e18f)
            return INT64_MAX;
        if (value <= -9.2e18f)
            return INT64_MIN;
        return static_cast<int64_t>(value);
    }
    case WireKind::Text:
        break;
    }
    return 0;
}

void WriteWireNumber(uint8_t* record, const WireField& field, int64_t value)
{
    switch (field.kind)
    {
    case WireKind::U8:
    case WireKind::S8:
        // Both signs share one store because the low bits are the same: -1 and 255 both become
        // 0xFF.
        record[field.offset] = static_cast<uint8_t>(value);
        break;
    case WireKind::U16:
    case WireKind::S16:
        PutU16(record, field.offset, static_cast<uint16_t>(value));
        break;
    case WireKind::U32:
    case WireKind::S32:
        PutU32(record, field.offset, static_cast<uint32_t>(value));
        break;
    case WireKind::F32:
        PutFloat(record, field.offset, static_cast<float>(value));
        break;
    case WireKind::Text:
        break;
    }
}

float ReadWireFloat(const uint8_t* record, const WireField& field)
{
    // A float holds 24 bits of precision, so a 32-bit value above 16777216 may come back rounded.
    if (field.kind != WireKind::F32)
        return static_cast<float>(ReadWireNumber(record, field));
    const float value = GetFloat(record, field.offset);
    // A peer's float that is no number reads as 0, so that no conversion of it is undefined.
    return value == value ? value : 0.0f;
}

void WriteWireFloat(uint8_t* record, const WireField& field, float value)
{
    // An integer field gets the value without its fraction: 2.9 is stored as 2.
    if (field.kind == WireKind::F32)
        PutFloat(record, field.offset, value);
    else
        WriteWireNumber(record, field, static_cast<int64_t>(value));
}

std::string ReadWireText(const uint8_t* record, const WireField& field)
{
    return std::string(ReadWireTextView(record, field));
}

std::string_view ReadWireTextView(const uint8_t* record, const WireField& field)
{
    if (field.kind != WireKind::Text)
        return std::string_view();
    const char* text = reinterpret_cast<const char*>(record + field.offset);
    // The view points into the record, so it is good only as long as those bytes stay in place and
    // unchanged.
    return std::string_view(text, strnlen(text, field.size));
}

void WriteWireText(uint8_t* record, const WireField& field, const char* text)
{
    if (field.kind != WireKind::Text)
        return;
    CopyOut(reinterpret_cast<char*>(record + field.offset), field.size, text != nullptr ? text : "");
}

} // namespace qorv
