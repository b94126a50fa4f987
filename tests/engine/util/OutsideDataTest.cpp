// Random outside data through the keyword-line reader and the file-safe names, with a fixed
// seed: nothing may read or write past a buffer (the sanitizers watch), and the encoding
// must round-trip.
#include "engine/util/FileLine.h"
#include "engine/util/FileSafeName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace
{

// The length runs from 0 to maxLength, both included. The alphabet must not be empty, or size() -
// 1 would wrap to a huge index.
std::string RandomText(std::mt19937& random, const std::string& alphabet, size_t maxLength)
{
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text)
        c = alphabet[pick(random)];
    return text;
}

} // namespace

TEST(OutsideData, RandomKeywordLinesStayInsideTheirBuffers)
{
    const std::string alphabet = std::string("=(),\"/ \t\r\n}{[]+-.eE09AZaz_") + "\x80\xc3\xa9\xff";
    std::mt19937 random(20260101);
    for (int round = 0; round < 3000; ++round)
    {
        // One less than the line buffer leaves room for the terminator, which the copy below
        // includes through size() + 1.
        const std::string raw = RandomText(random, alphabet, FileLine::kLineSize - 1);
        FileLine line;
        line.mStrict = false;
        std::memcpy(line.mLine, raw.c_str(), raw.size() + 1);
        const int32_t lineClass = line.ProcessStr();
        ASSERT_GE(lineClass, FILELINE_DATA);
        ASSERT_LE(lineClass, FILELINE_NOWORD);
        // Normalising happens in place and may only shorten the text. This copy is what the line
        // must still hold after the readers have run.
        const std::string normalised = line.mLine;
        ASSERT_LE(normalised.size(), raw.size());

        for (const char* name : {"A", "E", "Z_", ""})
        {
            // These arrays hold at most 3, 2 and 1 characters beside the terminator, so many
            // values in the line are too long for them.
            char text[4];
            char first[3];
            char second[2];
            bool b[4];
            int32_t l[4];
            float f[8];
            double d[4];
            line.ReadString(name, text);
            line.ReadNamePair(name, first, second);
            line.ReadBools(name, &b[0], &b[1], &b[2], &b[3]);
            line.ReadLongs(name, &l[0], &l[1]);
            line.ReadFloats(name, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]);
            line.ReadDoubles(name, &d[0]);
            // The readers must leave the line as it was, since the next name is looked up in the
            // same buffer.
            ASSERT_EQ(normalised, line.mLine);
        }
    }
}

TEST(OutsideData, RandomNamesRoundTripThroughTheEncoding)
{
    const std::string alphabet = std::string("+~0aF?*|<>\"./\\: cConNUL1$") + "\x01\x7f\x80\xff";
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round)
    {
        const std::string name = RandomText(random, alphabet, 40);
        // If each of 40 characters became a four-character escape such as +~3f, the result would
        // take 161 bytes with its terminator.
        char encoded[256];
        ASSERT_TRUE(EncodeFileSafeName(name.c_str(), encoded, sizeof(encoded)));
        for (const char* p = encoded; *p != '\0'; ++p)
            ASSERT_TRUE(IsFileSafeChar(*p) || *p == '+') << name;
        // Encoding again must change nothing, so sequences that are already escapes are kept as
        // they are.
        char twice[256];
        ASSERT_TRUE(EncodeFileSafeName(encoded, twice, sizeof(twice)));
        ASSERT_STREQ(encoded, twice) << name;

        // A name that holds an escape sequence from the start is encoded as it stands and then
        // decoded to the character it means. Such a name does not come back unchanged, so only the
        // others are compared. Every position is tried, because a sequence may start anywhere.
        bool escapeShaped = false;
        for (size_t i = 0; i < name.size(); ++i)
            escapeShaped = escapeShaped || IsEncodedSequence(name.c_str() + i);
        char decoded[256];
        ASSERT_TRUE(DecodeFileSafeName(encoded, decoded, sizeof(decoded)));
        if (!escapeShaped)
        {
            ASSERT_EQ(name, decoded);
        }

        char sanitised[64];
        std::strcpy(sanitised, name.c_str());
        SanitizeFileName(sanitised);
        ASSERT_EQ(nullptr, std::strpbrk(sanitised, "/\\.")) << name;
        // Decoding a sanitised name must give the same name, so no escape that stands for a slash
        // or a dot may survive in it.
        ASSERT_TRUE(DecodeFileSafeName(sanitised, decoded, sizeof(decoded)));
        ASSERT_STREQ(sanitised, decoded);
    }
}
