// ProcessStr reads plain characters several at a time; it must leave the line's whole buffer as
// a byte-by-byte normalisation does, for every byte and at every place in the buffer.
#include "engine/util/FileLine.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

bool IsBlankByte(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The normalisation one byte at a time, over a buffer holding a terminator.
int32_t ProcessOneByteAtATime(std::vector<char>& buffer)
{
    char* line = buffer.data();
    size_t out = 0;
    bool inQuote = false;
    bool slashSeen = false;
    bool comment = false;
    int depth = 0;
    const char* p = line;
    while (IsBlankByte(*p))
        ++p;
    for (; !comment && *p != '\0'; ++p)
    {
        const char c = *p;
        if (c == '"')
            inQuote = !inQuote;
        if (inQuote)
        {
            line[out++] = c;
            continue;
        }
        const bool pair = c == '/' && slashSeen;
        slashSeen = c == '/' && !slashSeen;
        if (pair)
        {
            --out;
            comment = true;
        }
        else if (c == '(' || c == ')')
        {
            depth += c == '(' ? 1 : -1;
            line[out++] = c;
        }
        else if (c != '\n' && c != '\r' && (depth == 0 || !IsBlankByte(c)))
            line[out++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    line[out] = '\0';
    size_t end = out;
    while (end > 1 && IsBlankByte(line[end - 1]))
        --end;
    line[end] = '\0';
    if (comment)
        return end == 0 ? FILELINE_COMMENT : FILELINE_DATA;
    if (end == 0)
        return FILELINE_EMPTY;
    if (line[end - 1] == '}')
        return FILELINE_BRACE;
    for (size_t i = 0; i < end; ++i)
    {
        if (!IsBlankByte(line[i]))
            return FILELINE_DATA;
    }
    return FILELINE_NOWORD;
}

// Puts text at the start of a line whose room is filled with filler past it, processes it both
// ways and compares the whole room and the class.
void ExpectSameAsOneByteAtATime(const std::string& text, char filler)
{
    FileLine line;
    ASSERT_LT(text.size(), line.Capacity());
    std::memset(line.mLine, filler, line.Capacity());
    std::memcpy(line.mLine, text.data(), text.size());
    line.mLine[text.size()] = '\0';
    std::vector<char> expected(line.mLine, line.mLine + line.Capacity());
    const int32_t expectedClass = ProcessOneByteAtATime(expected);
    const int32_t lineClass = line.ProcessStr();
    EXPECT_EQ(expectedClass, lineClass) << "line \"" << text << "\"";
    EXPECT_EQ(std::string(expected.begin(), expected.end()), std::string(line.mLine, line.Capacity()))
        << "line \"" << text << "\"";
}

} // namespace

TEST(FileLineProcess, TrickyLinesMatchTheByteByByteNormalisation)
{
    const std::string tricky[] = {
        "Pos=(-384.26,-3.76,75.483)\n",
        "abcdefghijklmnopqrstuvwxyz{|}~`@[\\]^_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
        "abcdefg//comment after seven",
        "abcdefgh//comment after eight",
        "abcdefghi/ /j//k",
        "key=\"Quoted Text with // inside\" other=value // trailing comment",
        "key=\"unterminated quote mixedCase",
        "tuple=( 1.5 ,\t2.5 ,\r 3.5 )   \r\n",
        "deep=((a b)(c d)) e f)g h(",
        std::string("zero\0inside", 11),
        "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x1f\x7f plain controls",
        "high\x80\x9f\xa0\xc3\xa9\xfe\xff bytes\xe0\xe1 mixed",
        "abcdefg\xe9hijklmn\x80",
        "\t\v\f \r\n  leading blanks then text   ",
        "}",
        "ends in a brace }",
        "ends in a brace } // with a comment",
        "/",
        "a/",
        "a///b",
        "\"\"",
        "   ",
        "\v",
        "Section{",
        std::string(FileLine::kLineSize - 1, 'q'),
        std::string(FileLine::kLineSize - 2, 'w') + "/",
        std::string(FileLine::kLineSize - 9, 'e') + "(a b c)",
    };
    for (const std::string& text : tricky)
    {
        ExpectSameAsOneByteAtATime(text, 'x');
        ExpectSameAsOneByteAtATime(text, '\0');
    }
}

// Each text at every offset from the start, so that its special bytes fall at every place of
// an eight-byte word, and at the very end of the line's room.
TEST(FileLineProcess, EveryPlaceInTheWordAndTheRoomMatches)
{
    const std::string texts[] = {"ab//cd", "k=(a b)", "q=\"Aa\"b", "x\xc3y", "a\rb\nc\td", "z}"};
    for (const std::string& text : texts)
    {
        for (size_t offset = 0; offset < 17; ++offset)
            ExpectSameAsOneByteAtATime(std::string(offset, 'm') + text + std::string(offset, 'n'), 'y');
        ExpectSameAsOneByteAtATime(std::string(FileLine::kLineSize - 1 - text.size(), 'p') + text, 'y');
    }
}

TEST(FileLineProcess, PseudoRandomLinesMatchTheByteByByteNormalisation)
{
    // Weighted towards the bytes that steer the normalisation.
    const std::string alphabet = std::string("aAzZ09=,.-_{}[]`@~ \t\r\n\v\f\"\"//()()\x01\x7f\x80\xa0\xc3\xff") +
                                 std::string(1, '\0') + "abcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<size_t> shortLength(0, 40);
    std::uniform_int_distribution<size_t> longLength(0, FileLine::kLineSize - 1);
    for (int i = 0; i < 3000; ++i)
    {
        const size_t length = i % 10 == 0 ? longLength(random) : shortLength(random);
        std::string text(length, ' ');
        for (char& c : text)
            c = alphabet[pick(random)];
        ExpectSameAsOneByteAtATime(text, alphabet[pick(random)]);
        if (HasFailure())
            return;
    }
}

// A room with no terminator is reported and cut to its room; the rest is normalised as usual.
TEST(FileLineProcess, ARoomWithoutTerminatorMatchesTheCutLine)
{
    const std::string text = std::string(FileLine::kLineSize - 11, 'r') + "a(b c)//de";
    FileLine line;
    ASSERT_EQ(line.Capacity(), text.size() + 1);
    std::memcpy(line.mLine, text.data(), text.size());
    line.mLine[text.size()] = 's';
    std::vector<char> expected(line.mLine, line.mLine + line.Capacity());
    expected.back() = '\0';
    const int32_t expectedClass = ProcessOneByteAtATime(expected);
    test::BoxProbe probe;
    EXPECT_EQ(expectedClass, line.ProcessStr());
    EXPECT_EQ(1u, probe.Count());
    EXPECT_EQ(std::string(expected.begin(), expected.end()), std::string(line.mLine, line.Capacity()));
}

// A room grown to any size is read to its last byte, whether a terminator ends its line or not.
TEST(FileLineProcess, AGrownRoomMatchesToItsLastByte)
{
    for (size_t length = 600; length < 616; ++length)
    {
        for (const char* end : {"", "\r\n", " x", "}"})
        {
            const std::string text = "k=" + std::string(length - 2, 'a') + end;
            FileLine line;
            line.SetLine(text);
            std::vector<char> expected(line.mLine, line.mLine + line.Capacity());
            const int32_t expectedClass = ProcessOneByteAtATime(expected);
            EXPECT_EQ(expectedClass, line.ProcessStr()) << length;
            EXPECT_EQ(std::string(expected.begin(), expected.end()), std::string(line.mLine, line.Capacity()))
                << length;

            std::memset(line.mLine, 'b', line.Capacity());
            std::vector<char> cut(line.mLine, line.mLine + line.Capacity());
            cut.back() = '\0';
            const int32_t cutClass = ProcessOneByteAtATime(cut);
            test::BoxProbe probe;
            EXPECT_EQ(cutClass, line.ProcessStr()) << length;
            EXPECT_EQ(1u, probe.Count());
            EXPECT_EQ(std::string(cut.begin(), cut.end()), std::string(line.mLine, line.Capacity())) << length;
        }
    }
}
