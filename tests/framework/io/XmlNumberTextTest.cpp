/*
 * Holds readNumber to the behaviour of the standard stream extraction, using the stream itself as
 * the reference instead of a table of expected results. byStream and byReader turn the outcome for
 * a text into the same short string, a success flag and the resulting value, so one comparison
 * covers both. The first test runs a shared list of texts through eight types, and the second
 * compares floats bit by bit.
 */
#include "framework/io/XmlNumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using qorv::io::readNumber;

namespace
{

// What the standard stream extraction in the classic locale makes of the text, starting
// from a destination that holds 77.
template <class T> std::string byStream(const std::string& text)
{
    // A new stream for each text starts without error flags or a position left over from an
    // earlier one.
    std::istringstream stream(text);
    // The global locale could change the decimal point or digit grouping; the classic one keeps
    // the reference fixed.
    stream.imbue(std::locale::classic());
    T read{};
    // boolalpha affects bool alone: it makes the words true and false readable and the digit 1 a
    // failure.
    stream >> std::boolalpha >> read;
    // The stream writes to its own variable because a failed extraction stores 0 or the type's
    // limit. "65536" as int16 leaves 32767 in read, yet the result must show the untouched 77.
    T value = static_cast<T>(77);
    if (!stream.fail())
        value = read;
    std::ostringstream shown;
    // The unary plus promotes small types to int, so they print as numbers. For bool the 77
    // becomes true, so a failed read shows "0 1" and a successful false shows "1 0".
    shown << !stream.fail() << " " << +value;
    return shown.str();
}

// Passes the destination by reference with 77 in it, so a write on failure becomes visible. For
// int32, "42abc" gives "1 42" and "abc" gives "0 77".
template <class T> std::string byReader(const std::string& text)
{
    T value = static_cast<T>(77);
    const bool read = readNumber(text, value);
    std::ostringstream shown;
    shown << read << " " << +value;
    return shown.str();
}

// Each text is tried with each type, so one entry can be valid for some and out of range for
// others: 65536 fits int32 but not uint16. When adding a limit, add the neighbour just beyond it
// too, as the pairs here do.
const std::vector<std::string> kTexts = {"0",
                                         "7",
                                         "-12",
                                         "+5",
                                         " \t\n 42 ",
                                         "42abc",
                                         "12.5",
                                         "-0",
                                         "-1",
                                         "+-3",
                                         "--3",
                                         "",
                                         "   ",
                                         "abc",
                                         "65535",
                                         "65536",
                                         "-32768",
                                         "-32769",
                                         "2147483647",
                                         "2147483648",
                                         "4294967295",
                                         "4294967296",
                                         "18446744073709551615",
                                         "18446744073709551616",
                                         "-9223372036854775808",
                                         "0x10",
                                         "007",
                                         "1e5",
                                         "2.5",
                                         ".5",
                                         "5.",
                                         ".",
                                         "-.5e-2",
                                         "1.5e",
                                         "1.5e+",
                                         "1e-50",
                                         "1e-40",
                                         "1e50",
                                         "-1e50",
                                         "inf",
                                         "nan",
                                         "0x1p3",
                                         "2.5e-1xyz",
                                         "1.2.3",
                                         "1.5-3",
                                         "3.4028235e38",
                                         "3.4028236e38",
                                         "1,5",
                                         "1.5}",
                                         "true",
                                         "false",
                                         "True",
                                         "truex",
                                         "tru",
                                         " false",
                                         "1",
                                         "f"};

} // namespace

TEST(XmlNumberText, ReadsEveryTextAsTheStreamExtractionDoes)
{
    for (const std::string& text : kTexts)
    {
        // The streams print floats with six significant digits, so this comparison finds wrong
        // values but not small rounding differences. The type and text in the message identify the
        // failing entry.
        EXPECT_EQ(byStream<float>(text), byReader<float>(text)) << "float '" << text << "'";
        EXPECT_EQ(byStream<bool>(text), byReader<bool>(text)) << "bool '" << text << "'";
        EXPECT_EQ(byStream<int16_t>(text), byReader<int16_t>(text)) << "int16 '" << text << "'";
        EXPECT_EQ(byStream<uint16_t>(text), byReader<uint16_t>(text)) << "uint16 '" << text << "'";
        EXPECT_EQ(byStream<int32_t>(text), byReader<int32_t>(text)) << "int32 '" << text << "'";
        EXPECT_EQ(byStream<uint32_t>(text), byReader<uint32_t>(text)) << "uint32 '" << text << "'";
        EXPECT_EQ(byStream<int64_t>(text), byReader<int64_t>(text)) << "int64 '" << text << "'";
        EXPECT_EQ(byStream<uint64_t>(text), byReader<uint64_t>(text)) << "uint64 '" << text << "'";
    }
}

TEST(XmlNumberText, FloatsKeepEveryBitOfTheStreamResult)
{
    // Chosen for rounding: 16777217 is 2^24 + 1, which a float cannot hold, and 1.4e-45 is close
    // to the smallest positive float.
    for (const char* text : {"0.1", "1.17549435e-38", "1.4e-45", "16777217", "0.333333343267", "-2.5e-1",
                             "123456789012345678901234567890", "9.99999999e-41"})
    {
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        float expected = 0.0f;
        stream >> expected;
        float value = 0.0f;
        ASSERT_TRUE(readNumber(text, value)) << text;
        // Comparing the bytes also tells 0 from -0, which == would treat as equal.
        EXPECT_EQ(0, std::memcmp(&expected, &value, sizeof value)) << text;
    }
}
