/*
 * Checks the text that the string stream builds from typed writes. Each stream carries its own
 * printf-style formats for integers, floats and strings; a write applies the format of its kind
 * and appends the result, which str() returns. Further tests cover formats that don't fit their
 * value, results too long for the temporary buffer, and the two buffer classes on their own, down
 * to what a short read leaves in a string.
 */
#include "framework/FormatStringEx.h"
#include "framework/InBuffer.h"
#include "framework/StringOutBuffer.h"
#include "framework/StringStream.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using qorv::StringStream;

TEST(StringStream, StartsEmpty)
{
    EXPECT_EQ("", StringStream().str());
}

TEST(StringStream, DefaultFormats)
{
    StringStream text;
    // writeChar gives the letter while writeInt8 gives the number, so the same value 65 appears
    // first as A and then as 65.
    text.writeBool(true).writeInt32(-5).writeChar('A').writeInt8(65).writeFloat32(0.5f);
    EXPECT_EQ("true-5A650.500000", text.str());

    StringStream small;
    small.writeBool(false)
        .write(" ")
        .writeInt8(-1)
        .write(" ")
        .writeUInt8(255)
        .write(" ")
        .writeInt16(-32768)
        .write(" ")
        .writeUInt16(65535)
        .write(" ")
        .writeFloat64(-2.25);
    EXPECT_EQ("false -1 255 -32768 65535 -2.250000", small.str());
}

TEST(StringStream, FormatsLastForTheStreamOnly)
{
    StringStream padded;
    // A format holds until it is replaced, and the integer one also serves sizes: 7 becomes 07 and
    // 5 becomes 005.
    padded.setIntFormat("%02d").writeInt32(7).write(":").setIntFormat("%03d").writeSize(5);
    padded.setFloatFormat("%.2f").writeFloat64(3.14159);
    EXPECT_EQ("07:0053.14", padded.str());

    // A new stream starts from the defaults, so the formats set above must not be shared.
    StringStream fresh;
    fresh.writeInt32(7);
    EXPECT_EQ("7", fresh.str());
}

TEST(StringStream, SixtyFourBitValuesAtFullWidth)
{
    StringStream text;
    // The format names a plain int, yet the 64-bit values below must come out whole.
    text.setIntFormat("%02d");
    text.writeUInt64(std::numeric_limits<uint64_t>::max()).write(" ");
    text.writeInt64(std::numeric_limits<int64_t>::min()).write(" ");
    text.writeInt64(std::numeric_limits<int64_t>::max()).write(" ");
    text.writeSize(std::numeric_limits<size_t>::max()).write(" ");
    // 2^40 is 16^10, in hex a 1 followed by ten zeros.
    text.setIntFormat("%x").writeSize(size_t{1} << 40);
    EXPECT_EQ(
        "18446744073709551615 -9223372036854775808 9223372036854775807 18446744073709551615 10000000000",
        text.str());
}

TEST(StringStream, WriteBinaryInHex)
{
    StringStream text;
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
    // The result counts the three bytes consumed, not the six digits written.
    EXPECT_EQ(3u, text.writeBinary(bytes, sizeof bytes));
    EXPECT_EQ("00AB7F", text.str());
}

TEST(StringStream, VectorsAndMatrices)
{
    StringStream text;
    text.writeVector({1, 2, 3}).write("|").writeVector2({0, -1}).write("|");
    text.writeColor({0.5f, 0.25f, 0, 1}).write("|").writeQuaternion({1, 0, 0, 0});
    EXPECT_EQ("1.000000, 2.000000, 3.000000|0.000000, -1.000000|0.500000, 0.250000, 0.000000, 1.000000|"
              "1.000000, 0.000000, 0.000000, 0.000000",
              text.str());

    StringStream matrix;
    // A default matrix is the identity.
    matrix.writeMatrix(qorv::Matrix());
    EXPECT_EQ("{1.000000 0.000000 0.000000 0.000000, 0.000000 1.000000 0.000000 0.000000, "
              "0.000000 0.000000 1.000000 0.000000, 0.000000 0.000000 0.000000 1.000000}",
              matrix.str());

    qorv::Matrix rows;
    // Numbering the cells shows their order: four consecutive cells make a row.
    for (int i = 0; i < 16; ++i)
        rows.cells[i] = static_cast<float>(i);
    StringStream counted;
    counted.setFloatFormat("%g").writeMatrix(rows);
    EXPECT_EQ("{0 1 2 3, 4 5 6 7, 8 9 10 11, 12 13 14 15}", counted.str());
}

TEST(StringStream, LongStringsWholeWithPercentS)
{
    // Longer than the 512-character temporary buffer, which the default string format must
    // therefore not depend on.
    const std::string long600(600, 'x');
    StringStream whole;
    whole.write(long600);
    EXPECT_EQ(long600, whole.str());
}

TEST(StringStream, OverflowReportsAndWrites511)
{
    test::BoxProbe probe;
    StringStream bracketed;
    // With the brackets 602 characters are needed. The buffer keeps 511 and a terminator: the
    // opening bracket and 510 letters, while the closing bracket is lost.
    bracketed.setStringFormat("[%s]").write(std::string(600, 'x'));
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ(
        test::AssertBoxText("formatStringEx: Temp buffer overflow, more than '512' characters required!"),
        probe.LastText());
    EXPECT_EQ("[" + std::string(510, 'x'), bracketed.str());
}

TEST(StringStream, EmbeddedZeroWholeOnlyWithPercentS)
{
    // The length is given because a plain literal would end at the embedded zero.
    const std::string withZero("ab\0cd", 5);
    StringStream whole;
    whole.write(withZero);
    EXPECT_EQ(withZero, whole.str());

    StringStream cut;
    // Any format other than the plain one stops at the zero, so only ab is written; the closing
    // bracket still follows.
    cut.setStringFormat("<%s>").write(withZero).write("ok");
    EXPECT_EQ("<ab><ok>", cut.str());
}

TEST(StringStream, EmptyStringAddsNothing)
{
    StringStream text;
    text.write("a").write(std::string()).write("");
    EXPECT_EQ("a", text.str());
}

TEST(FormatStringEx, AFormatThatDoesNotFitTheValueWritesNothing)
{
    test::BoxProbe probe;
    // None of these takes exactly one integer: they want a string, two values, an extra width, a
    // place to store a count, a float, or are incomplete.
    for (const char* format : {"%s", "%d %d", "%*d", "%n", "%f", "%"})
    {
        StringStream text;
        text.setIntFormat(format).writeInt32(5);
        EXPECT_EQ("", text.str()) << format;
        EXPECT_EQ(test::AssertBoxText(std::string("formatStringEx: Format '") + format +
                                      "' does not fit the value"),
                  probe.LastText());
    }
    // These are accepted: an escaped percent sign, a length modifier, and a format that ignores
    // the value and writes only its own text.
    StringStream escaped;
    escaped.setIntFormat("%d%%")
        .writeInt32(50)
        .setIntFormat("%ld")
        .writeSize(9)
        .setIntFormat("no number")
        .writeInt32(1);
    EXPECT_EQ("50%9no number", escaped.str());
    // One box for each of the six refused formats above, and none from the accepted ones.
    EXPECT_EQ(6u, probe.Count());
}

TEST(StringOutBuffer, PositionIsTheLengthWritten)
{
    qorv::StringOutBuffer buffer;
    EXPECT_EQ(0u, buffer.write(std::string()));
    EXPECT_EQ(0u, buffer.getPosition());
    EXPECT_EQ(3u, buffer.write("abc", 3));
    // The zero byte counts like any other, so the position ends at 3 + 2 = 5.
    EXPECT_EQ(2u, buffer.write(std::string("\0d", 2)));
    EXPECT_EQ(std::string("abc\0d", 5), buffer.getString());
    EXPECT_EQ(buffer.getString().size(), buffer.getPosition());
}

namespace
{

// Delivers at most three bytes of "xyz".
class ShortInBuffer : public qorv::InBuffer
{
public:
    using qorv::InBuffer::read;
    bool isAtEnd() override { return true; }
    // Overriding this overload alone would hide the base class's string overload, hence the using
    // declaration above.
    uint64_t read(void* destination, uint64_t count) override
    {
        const uint64_t delivered = count < 3 ? count : 3;
        std::memcpy(destination, "xyz", delivered);
        return delivered;
    }
    bool skip(uint64_t) override { return false; }
};

} // namespace

TEST(InBuffer, StringReadTakesExactlyCountCharacters)
{
    ShortInBuffer buffer;
    std::string text = "ab";
    EXPECT_EQ(3u, buffer.read(text, 5));
    // The string takes the requested length of 5 even though three bytes arrive; the added
    // characters are zeros.
    EXPECT_EQ(std::string("xyz\0\0", 5), text);
    text = "a much longer text";
    EXPECT_EQ(3u, buffer.read(text, 4));
    // Cut to four characters, the old text still shows its fourth letter, u, behind the three new
    // ones. Only the returned count tells how many characters are fresh.
    EXPECT_EQ("xyzu", text);
}
