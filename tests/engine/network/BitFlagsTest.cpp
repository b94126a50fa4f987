// The bit-field record: where declared fields lie, what setting and reading them does to the
// packed bytes, unpacking received bytes and copying between records of different sizes.
#include "engine/network/BitFlags.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A record built as the transport header's is, with its widths declared.
struct HeaderRecord : BitFlags
{
    // The first argument is the byte count the array starts with. The widths add up to 28 bits, so
    // the record packs into 4 of its 8 bytes.
    HeaderRecord() : BitFlags(8, 1, 16, 8)
    {
        // Receives each new field's index and is then dropped: the tests address the fields as 0
        // to 4, in the order declared here.
        uint32_t field = 0;
        for (const uint32_t width : {1u, 8u, 1u, 2u, 16u})
            DeclareField(width, field);
    }
};

std::vector<uint8_t> Packed(const BitFlags& flags)
{
    return std::vector<uint8_t>(flags.GetBytes(), flags.GetBytes() + flags.GetPackedSize());
}

TEST(BitFlags, FieldsFollowEachOtherFromBitZero)
{
    BitFlags flags(8, 1, 16, 8);
    const uint32_t widths[] = {1, 8, 1, 2, 16};
    // Each first bit is the sum of the widths before it: 1, 1 + 8 = 9, 9 + 1 = 10, 10 + 2 = 12.
    const uint32_t firstBits[] = {0, 1, 9, 10, 12};
    for (uint32_t i = 0; i < 5; ++i)
    {
        uint32_t field = 99;
        ASSERT_TRUE(flags.DeclareField(widths[i], field));
        EXPECT_EQ(field, i);
        EXPECT_EQ(flags.GetFirstBit(i), firstBits[i]);
        EXPECT_EQ(flags.GetWidth(i), widths[i]);
    }
    EXPECT_EQ(flags.GetBitCount(), 28u);
    EXPECT_EQ(flags.GetPackedSize(), 4);
    EXPECT_EQ(flags.GetByteCount(), 8);
}

TEST(BitFlags, AFieldHoldsItsMostSignificantBitFirst)
{
    struct Case
    {
        uint32_t values[5];
        std::vector<uint8_t> bytes;
    };
    // In the first row 13 is 00001101 in bits 1 to 8, so its ones land in bits 5, 6 and 8: 0x60 in
    // byte 0 and 0x01 in byte 1. Field 3's 1 sets bit 11, which adds 0x08 and gives 0x09. The 16
    // bits of 500 start at bit 12 and fill the rest.
    const Case cases[] = {
        {{0, 13, 0, 1, 500}, {0x60, 0x09, 0xF8, 0x02}},
        {{1, 0, 1, 2, 0xFFFF}, {0x01, 0xF6, 0xFF, 0x0F}},
        // Values wider than their fields keep their low bits.
        {{3, 0x1FF, 2, 7, 0x1FFFF}, {0xFF, 0xFD, 0xFF, 0x0F}},
    };
    for (const Case& c : cases)
    {
        HeaderRecord flags;
        for (uint32_t field = 0; field < 5; ++field)
            EXPECT_TRUE(flags.SetField(field, c.values[field]));
        EXPECT_EQ(Packed(flags), c.bytes);
        for (uint32_t field = 0; field < 5; ++field)
        {
            const uint32_t mask = (1u << flags.GetWidth(field)) - 1;
            EXPECT_EQ(flags.GetField(field), c.values[field] & mask) << field;
        }
    }
}

TEST(BitFlags, ThirtyTwoBitsRoundTrip)
{
    BitFlags flags(1, 1, 1, 1);
    uint32_t lead = 0;
    uint32_t wide = 0;
    ASSERT_TRUE(flags.DeclareField(3, lead));
    ASSERT_TRUE(flags.DeclareField(32, wide));
    // 35 bits: the array grew a byte at a time to 5 bytes.
    EXPECT_EQ(flags.GetByteCount(), 5);
    flags.SetField(lead, 5);
    // The wide field covers bits 3 to 34 and so touches all five bytes. Clearing it again below
    // must not disturb the three leading bits it shares byte 0 with.
    flags.SetField(wide, 0xDEADBEEF);
    EXPECT_EQ(flags.GetField(wide), 0xDEADBEEFu);
    EXPECT_EQ(flags.GetField(lead), 5u);
    flags.SetField(wide, 0);
    EXPECT_EQ(flags.GetField(lead), 5u);
}

TEST(BitFlags, UnpackTakesExactlyThePackedSize)
{
    HeaderRecord flags;
    // A value other than zero, so that a refused Unpack that wrote or cleared anything would show.
    flags.SetField(1, 13);
    const std::vector<uint8_t> before = Packed(flags);
    const uint8_t received[5] = {0x01, 0xF6, 0xFF, 0xFF, 0xAA};
    for (const int32_t size : {3, 5})
    {
        test::BoxProbe probe;
        EXPECT_FALSE(flags.Unpack(received, size));
        EXPECT_EQ(probe.LastText(), test::AssertBoxText("bufSize == size"));
        EXPECT_EQ(Packed(flags), before);
    }
    ASSERT_TRUE(flags.Unpack(received, 4));
    // The top 4 bits of the last byte lie past the fields and stay as received.
    EXPECT_EQ(Packed(flags), std::vector<uint8_t>(received, received + 4));
    EXPECT_EQ(flags.GetField(4), 0xFFFFu);
}

TEST(BitFlags, CopyingEnlargesASmallerTargetAndNeverShrinksALargerOne)
{
    BitFlags large(12, 1, 16, 8);
    uint32_t field = 0;
    large.DeclareField(32, field);
    large.DeclareField(32, field);
    // 32 + 32 + 30 = 94 bits need all 12 bytes. The last field lies wholly beyond the single byte
    // the small record starts with.
    large.DeclareField(30, field);
    large.SetField(2, 0x2ABCDEF1);

    BitFlags small(1, 1, 1, 1);
    small = large;
    EXPECT_EQ(small.GetByteCount(), 12);
    EXPECT_EQ(small.GetBitCount(), 94u);
    EXPECT_EQ(small.GetField(2), 0x2ABCDEF1u);

    HeaderRecord header;
    header.SetField(1, 200);
    // The target takes over the header's five fields and its packed size of 4, but keeps its own
    // 12 bytes of storage.
    large = header;
    EXPECT_EQ(large.GetByteCount(), 12);
    EXPECT_EQ(large.GetPackedSize(), 4);
    EXPECT_EQ(large.GetField(1), 200u);
    // Declaring on the copy goes on behind the copied fields.
    ASSERT_TRUE(large.DeclareField(4, field));
    EXPECT_EQ(field, 5u);
    EXPECT_EQ(large.GetFirstBit(5), 28u);
}

TEST(BitFlags, PreconditionsReportAndChangeNothing)
{
    HeaderRecord flags;
    test::BoxProbe probe;
    uint32_t field = 77;
    EXPECT_FALSE(flags.DeclareField(33, field));
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("numBits <= ( sizeof(U32) * BITS_PER_BYTE )"));
    EXPECT_EQ(field, 77u);
    EXPECT_EQ(flags.GetBitCount(), 28u);

    EXPECT_FALSE(flags.SetField(5, 1));
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("FieldInRange( field )"));
    EXPECT_EQ(flags.GetField(5), 0u);
    // Bit 64 is the first one past the 8-byte array, well behind the 28 declared bits.
    flags.SetBit(64, true);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("BitInRange( bit )"));
    EXPECT_FALSE(flags.GetBit(64));
    // One report for each refused call: DeclareField, SetField, GetField, SetBit and GetBit.
    EXPECT_EQ(probe.Count(), 5u);
    EXPECT_EQ(Packed(flags), (std::vector<uint8_t>{0, 0, 0, 0}));
}

} // namespace
