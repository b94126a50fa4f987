/*
 * Turns the filter record into bits and back through one shared walk, so the field order is
 * written down once and the two directions cannot drift apart. WriteServerFilter and
 * ReadServerFilter each wrap their buffer in a small walker class, and the template calls the same
 * operations on either. The setters keep numbers and the name within the limits of the wire, and
 * the writer clamps numbers again because the record's members are public.
 */
#include "app/lobby/ServerFilter.h"

#include "framework/InBitBuffer.h"
#include "framework/OutBitBuffer.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

ServerFilter gServerFilter;

namespace
{

// The width of each criterion's field on the wire, by kind; 0 for the name's text.
constexpr uint32_t kFieldBits[SERVER_FILTER_KIND_MAX] = {2, 2, 4, 6, 6, 6, 1, 1, 0};
constexpr uint32_t kTextLengthBits = 8;
constexpr uint32_t kCharacterBits = 8;

// The one walk of the record's fields in wire order, which the writer and the reader both
// take: the mask, then the field of each set bit.
template <class Filter, class Walker> bool WalkServerFilter(Filter& filter, Walker& walker)
{
    // The mask has to come first: when reading, this call fills mMask, and the tests below then
    // decide which fields follow. A mask of 0x101, for example, is followed by the 2-bit number of
    // kind 0 and the name, and by nothing else.
    walker.Mask(filter.mMask);
    for (int32_t kind = 0; kind < SERVER_FILTER_KIND_MAX; ++kind)
    {
        if (!filter.HasMaskBit(kind))
            continue;
        if (kind < ServerFilter::kValueCount)
            walker.Number(filter.mValues[kind], kFieldBits[kind]);
        else if (kind < SERVER_FILTER_NAME)
            walker.Flag(filter.mFlags[kind - SERVER_FILTER_FLAG_A]);
        else
            walker.Text(filter.mName);
    }
    return walker.Ok();
}

class FilterWriter
{
public:
    explicit FilterWriter(OutBitBuffer& out) : mOut(out) {}
    void Mask(uint16_t mask)
    {
        // SetMaskBit accepts bits up to 15, so the mask is cut to its low nine (511) here; the
        // walk has no field for a higher bit.
        mOut.writeBits(mask & ((1u << ServerFilter::kWireMaskBits) - 1), ServerFilter::kWireMaskBits);
    }
    // A record filled past its setters is still sent within the field.
    void Number(int32_t value, uint32_t bits)
    {
        // A 4-bit field caps at 15, so 20 is sent as 15 and -3 as 0, where plain truncation would
        // give unrelated numbers.
        const int32_t cap = static_cast<int32_t>((1u << bits) - 1);
        mOut.writeBits(static_cast<uint32_t>(std::clamp(value, 0, cap)), bits);
    }
    void Flag(uint8_t value) { mOut.writeBits(value != 0 ? 1 : 0, 1); }
    void Text(const char* text)
    {
        const size_t length = strnlen(text, ServerFilter::kMaxNameLength);
        mOut.writeBits(static_cast<uint32_t>(length), kTextLengthBits);
        for (size_t i = 0; i < length; ++i)
            mOut.writeBits(static_cast<uint8_t>(text[i]), kCharacterBits);
    }
    bool Ok() { return !mOut.hasOverflow(); }

private:
    OutBitBuffer& mOut;
};

class FilterReader
{
public:
    explicit FilterReader(InBitBuffer& in) : mIn(in) {}
    void Mask(uint16_t& mask) { mask = static_cast<uint16_t>(mIn.readBits(ServerFilter::kWireMaskBits)); }
    void Number(int32_t& value, uint32_t bits) { value = static_cast<int32_t>(mIn.readBits(bits)); }
    void Flag(uint8_t& value) { value = static_cast<uint8_t>(mIn.readBits(1)); }
    void Text(char* text)
    {
        const uint32_t length = mIn.readBits(kTextLengthBits);
        uint32_t kept = 0;
        // The length can be as high as 255, and every character is consumed even when it is not
        // kept: a length of 20 stores 15 and still reads past the other 5. The overflow test ends
        // the loop once the bits run out.
        for (uint32_t i = 0; i < length && !mIn.hasOverflow(); ++i)
        {
            const char c = static_cast<char>(mIn.readBits(kCharacterBits));
            if (kept < static_cast<uint32_t>(ServerFilter::kMaxNameLength))
                text[kept++] = c;
        }
        text[kept] = '\0';
    }
    bool Ok() { return !mIn.hasOverflow(); }

private:
    InBitBuffer& mIn;
};

} // namespace

int32_t ServerFilter::ValueCap(int32_t kind)
{
    if (kind < 0 || kind >= kValueCount)
        return 0;
    return static_cast<int32_t>((1u << kFieldBits[kind]) - 1);
}

void ServerFilter::SetValue(int32_t kind, int32_t value)
{
    if (kind >= 0 && kind < kValueCount)
        mValues[kind] = std::clamp(value, 0, ValueCap(kind));
}

void ServerFilter::SetFlag(int32_t kind, uint8_t value)
{
    if (kind >= SERVER_FILTER_FLAG_A && kind < SERVER_FILTER_FLAG_A + kFlagCount)
        mFlags[kind - SERVER_FILTER_FLAG_A] = value;
}

void ServerFilter::SetName(const char* text)
{
    // Null counts as length 0, which skips the copy and leaves just the terminator to be written.
    const size_t length = text != nullptr ? strnlen(text, kMaxNameLength) : 0;
    if (length > 0)
        std::memcpy(mName, text, length);
    mName[length] = '\0';
}

void ServerFilter::SetMaskBit(int32_t bit, bool on)
{
    // The range is tested before the shift, since shifting by a negative count or by the type's
    // width is undefined.
    if (bit < 0 || bit >= 16)
        return;
    const uint16_t flag = static_cast<uint16_t>(1u << bit);
    mMask = static_cast<uint16_t>(on ? (mMask | flag) : (mMask & ~flag));
}

bool ServerFilter::HasMaskBit(int32_t bit) const
{
    return bit >= 0 && bit < 16 && (mMask & (1u << bit)) != 0;
}

void ServerFilter::Clear()
{
    *this = ServerFilter();
}

bool WriteServerFilter(const ServerFilter& filter, OutBitBuffer& out)
{
    FilterWriter writer(out);
    return WalkServerFilter(filter, writer);
}

bool ReadServerFilter(InBitBuffer& in, ServerFilter& filter)
{
    // The walk leaves a field alone when its mask bit is clear, so without this a reused record
    // would keep values of an earlier filter.
    filter.Clear();
    FilterReader reader(in);
    return WalkServerFilter(filter, reader);
}

} // namespace qorv
