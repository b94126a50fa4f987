/*
 * Checks the bit writer and bit reader against each other, against stored images and at their
 * limits. The writer packs fields from the most significant bit down into a buffer whose capacity
 * must be set first, and its message is taken after a flush. The reader works on bytes owned by
 * the caller, with their size given in bits. Both stop at an overflow and stay stopped; a seek
 * revives the writer but not the reader. Misuse by the program raises an assertion box, while
 * reading past the end of received data does not.
 */
#include "framework/MemoryInBitBuffer.h"
#include "framework/MemoryOutBitBuffer.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using qorv::MemoryInBitBuffer;
using qorv::MemoryOutBitBuffer;
using qorv::SafePointer;
using BitBytes = std::vector<uint8_t>;

namespace
{

// The value must fit in bitCount bits, or the writer reports it and drops the high bits.
struct Field
{
    uint32_t value;
    uint32_t bitCount;
};

// The flushed message of a writer.
BitBytes MessageOf(MemoryOutBitBuffer& out)
{
    // Flushing comes before the data is looked at. It does not end the message: later writes
    // continue at the same bit.
    out.flush();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(out.getData());
    // The position counts a partly filled byte as a whole one, so the last bits are included.
    return BitBytes(data, data + out.getPosition());
}

BitBytes ReadFixture(const std::string& name)
{
    // A file that cannot be opened fails the test but does not stop it; the result is then empty.
    std::ifstream file(std::string(CHICANE_FIXTURES_DIR) + "/framework/bit_buffer/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return BitBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Exactly size bytes on the heap, so that a read past them is caught by the sanitizer.
std::unique_ptr<uint8_t[]> ExactCopy(const BitBytes& bytes)
{
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// A lobby-style message: type, a 32-bit id, 16-, 7-, 3- and 1-bit fields, a name, a word.
const std::vector<Field> kMixedFields = {{0x2A, 8}, {0xDEADBEEF, 32}, {0x1234, 16},
                                         {0x55, 7}, {5, 3},           {1, 1}};
// Written as seven bare characters, without length or terminator, so the reader has to know the
// count.
const char kMixedName[] = "Chicane";
// The highest and lowest bits are set, so losing either end of the word shows.
const uint32_t kMixedLastWord = 0x80000001;

// A type byte, 101 fields of 10 bits and 6 bits of ones: exactly 1024 bits.
std::vector<Field> FullMessageFields()
{
    std::vector<Field> fields = {{7, 8}};
    // The modulus keeps each value within 10 bits: i = 28 gives 1036 % 1024 = 12.
    for (uint32_t i = 0; i < 101; ++i)
        fields.push_back({(i * 37) % 1024, 10});
    fields.push_back({0x3F, 6});
    return fields;
}

} // namespace

TEST(BitBuffer, FieldsGoMostSignificantBitFirst)
{
    MemoryOutBitBuffer out;
    out.setCapacity(64);
    out.writeBits(5, 3);
    out.writeBits(1, 1);
    // 101 followed by 1 is 1011, and four zero bits fill the byte to B0.
    EXPECT_EQ(BitBytes{0xB0}, MessageOf(out));

    // 28 bits fill the first word up to its last 4 bits; 32 more cross into the second.
    out.writeBits(0xABCDEF1, 28);
    out.writeBits(0x89ABCDEF, 32);
    // The flush at bit 4 did not close the byte: the next field goes on in its low half and turns
    // B0 into BA.
    EXPECT_EQ((BitBytes{0xBA, 0xBC, 0xDE, 0xF1, 0x89, 0xAB, 0xCD, 0xEF}), MessageOf(out));

    const BitBytes message = MessageOf(out);
    MemoryInBitBuffer in;
    in.setData(message.data(), 64);
    EXPECT_EQ(0xBu, in.readBits(4));
    EXPECT_EQ(0xABCDEF1u, in.readBits(28));
    EXPECT_EQ(0x89ABCDEFu, in.readBits(32));
    EXPECT_TRUE(in.isAtEnd());
    EXPECT_FALSE(in.hasOverflow());
}

TEST(BitBuffer, PartialBytesAreZeroFilledAndCountAsWholeBytes)
{
    MemoryOutBitBuffer out;
    out.setCapacity(1024);
    out.writeBits(0x1FF, 9);
    EXPECT_EQ(9u, out.getBitSize());
    EXPECT_EQ(2u, out.getPosition());
    // Nine ones are FF, then a single one followed by seven zeros, which is 80.
    EXPECT_EQ((BitBytes{0xFF, 0x80}), MessageOf(out));
    // Free space is counted from the exact bit, not from the end of the started byte.
    EXPECT_EQ(1024u - 9u, out.getRemainingBits());
}

TEST(BitBuffer, MixedMessageMatchesItsGoldenImage)
{
    MemoryOutBitBuffer out;
    out.setCapacity(1024);
    for (const Field& field : kMixedFields)
        out.writeBits(field.value, field.bitCount);
    out.write(std::string(kMixedName));
    out.writeBits(kMixedLastWord, 32);
    EXPECT_FALSE(out.hasOverflow());
    // The fields take 8 + 32 + 16 + 7 + 3 + 1 = 67 bits, the name 56 and the last word 32.
    EXPECT_EQ(155u, out.getBitSize());
    const BitBytes golden = ReadFixture("mixed_fields.bin");
    EXPECT_EQ(golden, MessageOf(out));

    // The received image is 20 bytes, not a multiple of four: the reader stays inside it.
    const auto received = ExactCopy(golden);
    MemoryInBitBuffer in;
    // The size covers whole bytes, 160 bits, so the 5 padding bits after the 155 written ones can
    // be read too.
    in.setData(received.get(), static_cast<uint32_t>(golden.size() * 8));
    for (const Field& field : kMixedFields)
        EXPECT_EQ(field.value, in.readBits(field.bitCount));
    std::string name;
    EXPECT_EQ(7u, in.read(name, 7));
    EXPECT_EQ(kMixedName, name);
    EXPECT_EQ(kMixedLastWord, in.readBits(32));
    EXPECT_EQ(0u, in.readBits(5)); // the zero padding of the last byte
    EXPECT_TRUE(in.isAtEnd());
    EXPECT_FALSE(in.hasOverflow());
}

TEST(BitBuffer, FillingTheCapacityExactlyIsNoOverflowButOneBitMoreIs)
{
    MemoryOutBitBuffer out;
    out.setCapacity(1024);
    EXPECT_EQ(1024u, out.getCapacityBits());
    for (const Field& field : FullMessageFields())
        out.writeBits(field.value, field.bitCount);
    EXPECT_FALSE(out.hasOverflow());
    EXPECT_EQ(0u, out.getRemainingBits());
    EXPECT_EQ(ReadFixture("full_1024.bin"), MessageOf(out));

    // The extra bit is dropped: position, byte count and contents stay those of the full message.
    out.writeBits(1, 1);
    EXPECT_TRUE(out.hasOverflow());
    EXPECT_EQ(1024u, out.getBitPosition());
    EXPECT_EQ(128u, out.getPosition());
    EXPECT_EQ(ReadFixture("full_1024.bin"), MessageOf(out));

    MemoryInBitBuffer in;
    const BitBytes golden = ReadFixture("full_1024.bin");
    in.setData(golden.data(), 1024);
    for (const Field& field : FullMessageFields())
        EXPECT_EQ(field.value, in.readBits(field.bitCount));
    EXPECT_TRUE(in.isAtEnd());
}

TEST(BitBuffer, AWriteThatDoesNotFitKeepsItsHighBitsAndStopsTheWriter)
{
    MemoryOutBitBuffer out;
    out.setCapacity(32);
    out.writeBits(0x0FFFFFFF, 28);
    // Four bits are free, so only the A of A5F is stored, and the position does not move past it.
    out.writeBits(0xA5F, 12);
    EXPECT_TRUE(out.hasOverflow());
    EXPECT_EQ(28u, out.getBitPosition());
    // Every later write is dropped, however small.
    out.writeBits(1, 1);
    EXPECT_EQ(28u, out.getBitPosition());
    // The last byte joins the final four ones of the first field with the A of the cut one.
    EXPECT_EQ((BitBytes{0xFF, 0xFF, 0xFF, 0xFA}), BitBytes(reinterpret_cast<const uint8_t*>(out.getData()),
                                                     reinterpret_cast<const uint8_t*>(out.getData()) + 4));

    // A seek clears the overflow.
    out.seekBits(4);
    EXPECT_FALSE(out.hasOverflow());
    // This write is accepted again and moves the position from 4 to 8.
    out.writeBits(0, 4);
    EXPECT_EQ(8u, out.getBitPosition());

    // Without a capacity nothing fits.
    MemoryOutBitBuffer empty;
    empty.writeBits(1, 1);
    EXPECT_TRUE(empty.hasOverflow());
    EXPECT_EQ(0u, empty.getPosition());
}

TEST(BitBuffer, SeekingBackRewritesOnlyThatField)
{
    MemoryOutBitBuffer out;
    out.setCapacity(96);
    out.writeBits(0xFFFF, 16);
    out.writeBits(0, 12); // a length field filled in later
    out.writeBits(0xFFFFFFFF, 32);
    out.writeBits(0x5, 3);
    // Kept so that writing can resume there after the patch: 16 + 12 + 32 + 3 = 63.
    const uint32_t end = out.getBitPosition();

    out.seekBits(16);
    out.writeBits(0xABC, 12);
    // Without this seek the next field would go in at bit 28, over the 32 ones.
    out.seekBits(end);
    // Five bits from bit 63 cross the boundary of a 32-bit word and bring the total to 68.
    out.writeBits(0x1F, 5);

    const BitBytes message = MessageOf(out);
    MemoryInBitBuffer in;
    in.setData(message.data(), 68);
    EXPECT_EQ(0xFFFFu, in.readBits(16));
    EXPECT_EQ(0xABCu, in.readBits(12));
    EXPECT_EQ(0xFFFFFFFFu, in.readBits(32));
    EXPECT_EQ(0x5u, in.readBits(3));
    EXPECT_EQ(0x1Fu, in.readBits(5));

    // The end of a full buffer is a valid place to seek to.
    MemoryOutBitBuffer full;
    full.setCapacity(32);
    full.writeBits(0xCAFEF00D, 32);
    full.seekBits(8);
    full.writeBits(0x11, 8);
    // The byte count follows the position, so without going back to the end the message would be
    // just two bytes long.
    full.seekBits(32);
    EXPECT_FALSE(full.hasOverflow());
    EXPECT_EQ((BitBytes{0xCA, 0x11, 0xF0, 0x0D}), MessageOf(full));
    full.writeBits(1, 1);
    EXPECT_TRUE(full.hasOverflow());
}

TEST(BitBuffer, APositionPastTheCapacityIsReportedAndOverflows)
{
    test::BoxProbe probe;
    MemoryOutBitBuffer out;
    out.setCapacity(64);
    out.writeBits(3, 2);
    out.setPosition(65);
    EXPECT_EQ(test::AssertBoxText("position <= capacity"), probe.LastText());
    EXPECT_TRUE(out.hasOverflow());
    out.writeBits(1, 1);
    // The refused position left the writer at bit 2, and the overflow then dropped this write.
    EXPECT_EQ(2u, out.getBitPosition());
}

TEST(BitBuffer, ProgrammingErrorsAreReported)
{
    test::BoxProbe probe;
    MemoryOutBitBuffer out;
    out.setCapacity(64);
    // 0x1F needs five bits. It is reported, but its low four bits are still written and the
    // position moves.
    out.writeBits(0x1F, 4);
    EXPECT_EQ(test::AssertBoxText("(bits & addMask) == bits"), probe.LastText());
    EXPECT_EQ(4u, out.getBitPosition());
    // Unlike the value that was too wide, a bad count writes nothing at all.
    out.writeBits(1, 33);
    EXPECT_EQ(test::AssertBoxText("bitCount <= sizeof(bitType) * 8"), probe.LastText());
    out.writeBits(0, 0);
    EXPECT_EQ(test::AssertBoxText("bitsToAdd > 0 && bitsToAdd <= 32"), probe.LastText());
    EXPECT_EQ(4u, out.getBitPosition());
    EXPECT_EQ(BitBytes{0xF0}, MessageOf(out)); // the high bit of 0x1F was dropped

    MemoryInBitBuffer in;
    const BitBytes data = {0xFF};
    in.setData(data.data(), 8);
    EXPECT_EQ(0u, in.readBits(0));
    EXPECT_EQ(test::AssertBoxText("This method doesn't work when reading zero bits"), probe.LastText());
    // One report each for the wide value, 33 bits, the write of zero bits and the read of zero
    // bits.
    EXPECT_EQ(4u, probe.Count());
    // The refused read consumed nothing, so the whole byte is still there.
    EXPECT_EQ(0xFFu, in.readBits(8));
}

TEST(BitBuffer, ReadingPastTheEndReturnsZeroWithoutAReport)
{
    const BitBytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    const auto received = ExactCopy(bytes);
    MemoryInBitBuffer in;
    in.setData(received.get(), 40);
    EXPECT_EQ(5u, in.getByteSize());
    uint8_t read[5] = {};
    EXPECT_EQ(5u, in.read(read, 5));
    EXPECT_EQ(bytes, BitBytes(read, read + 5));
    EXPECT_TRUE(in.isAtEnd());

    // No box is expected: the data may come from a peer.
    EXPECT_EQ(0u, in.readBits(1));
    EXPECT_TRUE(in.hasOverflow());
    // A failed read leaves the position at the end instead of moving beyond it.
    EXPECT_EQ(40u, in.getBitPosition());
    // Once overflowed, even a read that would fit returns 0.
    in.seekBits(0);
    EXPECT_EQ(0u, in.readBits(8));

    // As a source of bytes, a read counts only the whole bytes the data held.
    for (const uint32_t start : {0u, 4u, 36u})
    {
        MemoryInBitBuffer source;
        source.setData(received.get(), 40);
        source.seekBits(start);
        uint8_t more[8];
        std::memset(more, 0xee, sizeof(more));
        // From bit 4, 36 bits remain, which hold 4 whole bytes; from bit 36 only 4 bits remain and
        // the count is 0.
        EXPECT_EQ((40u - start) / 8, source.read(more, sizeof(more))) << start;
        // The rest of the caller's buffer is zeroed, so none of the 0xEE filling remains.
        EXPECT_EQ(BitBytes(8 - (40u - start) / 8, 0), BitBytes(more + (40u - start) / 8, more + 8)) << start;
        // The read before ran past the end, and that overflow holds even where bits were left
        // over.
        EXPECT_EQ(0u, source.read(more, 1)) << start;
    }
    EXPECT_TRUE(in.hasOverflow());
}

TEST(BitBuffer, SkipsBeyondTheDataLeaveNothingToRead)
{
    const BitBytes bytes = {0xAB, 0xCD, 0xEF};
    const auto received = ExactCopy(bytes);
    struct Case
    {
        const char* name;
        // The lambdas in the table capture nothing, which lets them convert to a plain function
        // pointer.
        void (*move)(MemoryInBitBuffer&);
    };
    const Case cases[] = {
        {"skip of a huge byte count", [](MemoryInBitBuffer& in) { EXPECT_TRUE(in.skip(UINT64_MAX)); }},
        {"skip to the last bit of the range", [](MemoryInBitBuffer& in) { in.skip(0x1FFFFFFF); }},
        {"skipBits wrapping the position", [](MemoryInBitBuffer& in) { in.skipBits(UINT32_MAX); }},
        {"seek to the top", [](MemoryInBitBuffer& in) { in.seekBits(UINT32_MAX); }},
    };
    for (const Case& c : cases)
    {
        MemoryInBitBuffer in;
        in.setData(received.get(), 24);
        // Starting at bit 4 makes the sums wrap: 4 + UINT32_MAX is 3 in 32 bits, which would land
        // back inside the data.
        EXPECT_EQ(0xAu, in.readBits(4));
        c.move(in);
        EXPECT_TRUE(in.isAtEnd()) << c.name;
        EXPECT_EQ(0u, in.readBits(32)) << c.name;
        EXPECT_TRUE(in.hasOverflow()) << c.name;
    }

    MemoryInBitBuffer in;
    in.setData(received.get(), 24);
    EXPECT_TRUE(in.skip(1));
    // skip counts bytes and skipBits counts bits: 8 + 4 = 12, so the low half of CD comes next.
    in.skipBits(4);
    EXPECT_EQ(0xDu, in.readBits(4));
    EXPECT_EQ(0xEFu, in.readBits(8));
}

TEST(BitBuffer, AppendBitsCopiesWholeBlocksThenOctetsThenBits)
{
    // 8203 bits: one block of 1024 octets, one octet, then 3 bits.
    constexpr uint32_t kBits = 8203;
    // Rounded up to whole bytes: (8203 + 7) / 8 = 1026.
    BitBytes source((kBits + 7) / 8);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 131 + 7);
    // Only the top three bits of the last byte belong to the message; the mask clears the other
    // five.
    source.back() &= 0xE0;

    // With offset 0 the copied octets line up with the target's bytes; with 5 they straddle two of
    // them.
    for (const uint32_t offset : {0u, 5u})
    {
        SafePointer<MemoryInBitBuffer> in(new MemoryInBitBuffer);
        in->setData(source.data(), kBits);
        MemoryOutBitBuffer out;
        // There is room for exactly the bits expected, so a single bit too many would overflow.
        out.setCapacity(kBits + offset);
        if (offset != 0)
            out.writeBits(0x1F, offset);
        out.appendBits(in, kBits);
        EXPECT_FALSE(out.hasOverflow());
        EXPECT_EQ(kBits + offset, out.getBitPosition());
        EXPECT_TRUE(in->isAtEnd());

        const BitBytes copy = MessageOf(out);
        MemoryInBitBuffer check;
        check.setData(copy.data(), kBits + offset);
        if (offset != 0)
        {
            EXPECT_EQ(0x1Fu, check.readBits(offset));
        }
        // The source reader has been used up by the copy, so a new one supplies the bits to
        // compare.
        MemoryInBitBuffer original;
        original.setData(source.data(), kBits);
        // Comparing bit by bit names the exact place of a difference, and ASSERT stops at the
        // first one instead of reporting thousands.
        for (uint32_t bit = 0; bit < kBits; ++bit)
            ASSERT_EQ(original.readBits(1), check.readBits(1)) << "bit " << bit << " offset " << offset;
    }
}
