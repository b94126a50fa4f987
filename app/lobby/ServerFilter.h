// The server-query filter of the online lobby: which of nine criteria a server list request
// carries (the mask) and each criterion's value, kept within what its field on the wire holds,
// and the record's bit layout on the wire: the 9-bit mask, then, for each set bit in
// increasing order, that criterion's field (a number of 1 to 6 bits, or the name as a text of
// an 8-bit length and its characters). The menus fill gServerFilter and hand a copy to the
// lobby's server query.
#pragma once

#include <cstdint>

namespace qorv
{

class InBitBuffer;
class OutBitBuffer;

// The criteria, each the mask bit of its number.
enum ServerFilterKind : int32_t
{
    SERVER_FILTER_CLASS = 0,      // vehicle class, 0..3
    SERVER_FILTER_DIFFICULTY = 1, // 0..3
    SERVER_FILTER_SESSION = 2,    // session type, 0..15
    SERVER_FILTER_NUMBER_A = 3,   // 0..63
    SERVER_FILTER_NUMBER_B = 4,
    SERVER_FILTER_NUMBER_C = 5,
    SERVER_FILTER_FLAG_A = 6, // yes or no
    SERVER_FILTER_FLAG_B = 7,
    SERVER_FILTER_NAME = 8, // the server-name text
    SERVER_FILTER_KIND_MAX = 9,
};

struct ServerFilter
{
    static constexpr int32_t kValueCount = 6;
    static constexpr int32_t kFlagCount = 2;
    // The longest server-name filter; the record keeps it terminated.
    static constexpr int32_t kMaxNameLength = 15;
    // Only these low bits of the mask are sent.
    static constexpr uint32_t kWireMaskBits = 9;

    // The highest value a numeric criterion (0..5) holds: its field's width; 0 for other kinds.
    static int32_t ValueCap(int32_t kind);
    // The value of a numeric criterion (0..5), within 0..its cap; other kinds are ignored.
    void SetValue(int32_t kind, int32_t value);
    // A yes/no criterion (6 or 7), stored as given (any non-zero byte is sent as yes); other
    // kinds are ignored.
    void SetFlag(int32_t kind, uint8_t value);
    // A bounded copy of at most kMaxNameLength characters; null empties it.
    void SetName(const char* text);
    // Bits 0..15 of the mask; others are ignored.
    void SetMaskBit(int32_t bit, bool on);
    bool HasMaskBit(int32_t bit) const;
    // The empty filter: no criterion, every value 0, no name.
    void Clear();

    uint16_t mMask = 0;
    int32_t mValues[kValueCount] = {};
    uint8_t mFlags[kFlagCount] = {};
    char mName[kMaxNameLength + 1] = {};
};

// The menus' filter, filled by the server filter page.
extern ServerFilter gServerFilter;

// The filter's wire form after the writer's position; false when it did not fit (the writer's
// overflow).
bool WriteServerFilter(const ServerFilter& filter, OutBitBuffer& out);
// The filter read from the reader's position into a cleared record; values beyond a field's
// cap cannot arrive, and a name longer than the record holds keeps its first characters. False
// when the bits ran out (the record then holds what was read before).
bool ReadServerFilter(InBitBuffer& in, ServerFilter& filter);

} // namespace qorv
