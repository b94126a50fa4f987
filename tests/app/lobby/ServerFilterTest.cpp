// The server filter record: its setters keep each value within its field's width, the name is
// copied bounded, and the wire form is the 9-bit mask followed by the fields of the set bits
// only, read back into the same record; a short message reads as a failure.
#include "app/lobby/ServerFilter.h"

#include "framework/MemoryInBitBuffer.h"
#include "framework/MemoryOutBitBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

std::vector<uint8_t> Encode(const ServerFilter& filter)
{
    MemoryOutBitBuffer out;
    out.setCapacity(1024);
    EXPECT_TRUE(WriteServerFilter(filter, out));
    out.flush();
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.getData());
    return std::vector<uint8_t>(bytes, bytes + out.getPosition());
}

bool Decode(const std::vector<uint8_t>& bytes, uint32_t bits, ServerFilter& filter)
{
    MemoryInBitBuffer in;
    in.setData(bytes.data(), bits);
    return ReadServerFilter(in, filter);
}

TEST(ServerFilterTest, SettersKeepEachValueWithinItsField)
{
    struct Case
    {
        int32_t kind;
        int32_t value;
        int32_t stored;
    };
    const Case cases[] = {
        {SERVER_FILTER_CLASS, 2, 2},       {SERVER_FILTER_CLASS, 4, 3},
        {SERVER_FILTER_CLASS, 9, 3},       {SERVER_FILTER_DIFFICULTY, 3, 3},
        {SERVER_FILTER_DIFFICULTY, 40, 3}, {SERVER_FILTER_SESSION, 15, 15},
        {SERVER_FILTER_SESSION, 16, 15},   {SERVER_FILTER_NUMBER_A, 63, 63},
        {SERVER_FILTER_NUMBER_B, 64, 63},  {SERVER_FILTER_NUMBER_C, 1000, 63},
        {SERVER_FILTER_NUMBER_A, -5, 0},   {SERVER_FILTER_CLASS, INT32_MAX, 3},
    };
    for (const Case& c : cases)
    {
        ServerFilter filter;
        filter.SetValue(c.kind, c.value);
        EXPECT_EQ(filter.mValues[c.kind], c.stored) << "kind " << c.kind << " value " << c.value;
    }
    // Other kinds leave the values; the flags are stored as given.
    ServerFilter filter;
    filter.SetValue(SERVER_FILTER_FLAG_A, 7);
    filter.SetValue(-1, 7);
    for (int32_t value : filter.mValues)
        EXPECT_EQ(value, 0);
    filter.SetFlag(SERVER_FILTER_FLAG_B, 200);
    filter.SetFlag(SERVER_FILTER_CLASS, 1);
    EXPECT_EQ(filter.mFlags[0], 0);
    EXPECT_EQ(filter.mFlags[1], 200);
    EXPECT_EQ(ServerFilter::ValueCap(SERVER_FILTER_FLAG_A), 0);
}

TEST(ServerFilterTest, TheNameIsCopiedBoundedAndTheMaskTakesBitsUpTo15)
{
    ServerFilter filter;
    filter.SetName("A name far longer than fifteen");
    EXPECT_STREQ(filter.mName, "A name far long");
    filter.SetName(nullptr);
    EXPECT_STREQ(filter.mName, "");
    filter.SetMaskBit(8, true);
    filter.SetMaskBit(15, true);
    filter.SetMaskBit(16, true);
    filter.SetMaskBit(-1, true);
    EXPECT_EQ(filter.mMask, 0x8100);
    filter.SetMaskBit(8, false);
    EXPECT_EQ(filter.mMask, 0x8000);
    EXPECT_FALSE(filter.HasMaskBit(40));
}

TEST(ServerFilterTest, TheWireFormCarriesTheMaskAndOnlyTheFieldsOfItsSetBits)
{
    ServerFilter empty;
    EXPECT_EQ(Encode(empty), (std::vector<uint8_t>{0x00, 0x00})) << "nine zero bits";

    // Bit 8 alone: mask 1 0000 0000, length 2, "AB", padded.
    ServerFilter name;
    name.SetMaskBit(SERVER_FILTER_NAME, true);
    name.SetName("AB");
    EXPECT_EQ(Encode(name), (std::vector<uint8_t>{0x80, 0x01, 0x20, 0xA1, 0x00}));

    // Bit 1 with difficulty 2 (2 bits) and bit 6 with a yes (1 bit): 001000010 10 1.
    ServerFilter two;
    two.SetMaskBit(SERVER_FILTER_DIFFICULTY, true);
    two.SetValue(SERVER_FILTER_DIFFICULTY, 2);
    two.SetMaskBit(SERVER_FILTER_FLAG_A, true);
    two.SetFlag(SERVER_FILTER_FLAG_A, 5);
    two.SetValue(SERVER_FILTER_CLASS, 3); // its bit is clear: not sent
    EXPECT_EQ(Encode(two), (std::vector<uint8_t>{0x21, 0x50}));

    // Bits above 8 are never sent, and a value set past the setters still fits its field.
    ServerFilter high;
    high.mMask = 0xFE04;
    high.mValues[SERVER_FILTER_SESSION] = 99;
    EXPECT_EQ(Encode(high), (std::vector<uint8_t>{0x02, 0x78})) << "mask 000000100, session 1111";
}

TEST(ServerFilterTest, EveryFieldReadsBackAndAShortMessageFails)
{
    ServerFilter full;
    for (int32_t kind = 0; kind < SERVER_FILTER_KIND_MAX; ++kind)
        full.SetMaskBit(kind, true);
    for (int32_t kind = 0; kind < ServerFilter::kValueCount; ++kind)
        full.SetValue(kind, 100 + kind);
    full.SetFlag(SERVER_FILTER_FLAG_A, 1);
    full.SetName("Sprint Cup");
    const std::vector<uint8_t> bytes = Encode(full);
    const uint32_t bits = 9 + 2 + 2 + 4 + 6 * 3 + 1 + 1 + 8 + 8 * 10;
    ASSERT_EQ(bytes.size(), (bits + 7) / 8);

    ServerFilter back;
    ASSERT_TRUE(Decode(bytes, bits, back));
    EXPECT_EQ(back.mMask, 0x1FF);
    EXPECT_EQ(std::vector<int32_t>(back.mValues, back.mValues + 6),
              (std::vector<int32_t>{3, 3, 15, 63, 63, 63}));
    EXPECT_EQ(back.mFlags[0], 1);
    EXPECT_EQ(back.mFlags[1], 0);
    EXPECT_STREQ(back.mName, "Sprint Cup");

    // Cut inside the name, inside a number, inside the mask: each read fails.
    for (uint32_t cut : {bits - 1, 15u, 4u})
    {
        ServerFilter partial;
        EXPECT_FALSE(Decode(bytes, cut, partial)) << cut << " bits";
    }
}

TEST(ServerFilterTest, ANameLongerThanTheRecordKeepsItsFirstCharacters)
{
    // Mask with bit 8 only, then a text of 20 characters from another writer.
    MemoryOutBitBuffer out;
    out.setCapacity(1024);
    out.writeBits(0x100, 9);
    const std::string text = "ABCDEFGHIJKLMNOPQRST";
    out.writeBits(static_cast<uint32_t>(text.size()), 8);
    for (char c : text)
        out.writeBits(static_cast<uint8_t>(c), 8);
    out.flush();
    const auto* data = reinterpret_cast<const uint8_t*>(out.getData());
    const std::vector<uint8_t> bytes(data, data + out.getPosition());

    ServerFilter back;
    ASSERT_TRUE(Decode(bytes, out.getBitSize(), back));
    EXPECT_STREQ(back.mName, "ABCDEFGHIJKLMNO");
}

} // namespace
} // namespace qorv
