// One field of a fixed record that travels between machines: its offset, its size and how its
// bytes read (little-endian numbers, or a text terminated inside its array). The records of
// the multiplayer layer are kept as their bytes and read and written only through their field
// lists, so that the bytes that travel are the ones the list names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qorv
{

enum class WireKind : uint8_t
{
    Text, // at most size - 1 characters and a terminator
    U8,
    S8,
    U16,
    S16,
    U32,
    S32,
    F32,
};

struct WireField
{
    uint16_t offset;
    uint16_t size;
    WireKind kind;
};

// A number field's value (a float's truncated); 0 for a text field.
int64_t ReadWireNumber(const uint8_t* record, const WireField& field);
// Stores value in the field's width (cut to it as the width's own conversion does); a text
// field is left alone.
void WriteWireNumber(uint8_t* record, const WireField& field, int64_t value);
// A float field's value; a number field's as a float.
float ReadWireFloat(const uint8_t* record, const WireField& field);
void WriteWireFloat(uint8_t* record, const WireField& field, float value);
// A text field as its bytes hold it, never past its array (a peer's text may lack its
// terminator); "" for a number field.
std::string ReadWireText(const uint8_t* record, const WireField& field);
// The same text as a view into the record's bytes, for the per-frame reads that only compare it.
std::string_view ReadWireTextView(const uint8_t* record, const WireField& field);
// At most size - 1 characters of text and a terminator; a number field is left alone.
void WriteWireText(uint8_t* record, const WireField& field, const char* text);

} // namespace qorv
