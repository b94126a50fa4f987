/*
 * Pins down free helpers for bounded copies, file names in paths, search without regard to case,
 * and text that must fit inside quotes. The two copy helpers count differently: SafeStrCopy takes
 * a number of characters and writes a terminator after them, so the target needs one byte more,
 * while CopyOut takes the full buffer size with the terminator included. Helpers with many special
 * cases run from tables, and a failure there prints the input.
 */
#include "engine/util/StringUtil.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>

using test::AssertBoxText;
using test::BoxProbe;

TEST(SafeStrCopy, BoundsAndZeroFills)
{
    char target[8];
    std::memset(target, 'x', sizeof(target));
    EXPECT_EQ(target, SafeStrCopy(target, "abcdef", 3));
    EXPECT_STREQ("abc", target);
    EXPECT_EQ('x', target[4]);

    std::memset(target, 'x', sizeof(target));
    SafeStrCopy(target, "ab", 6);
    EXPECT_STREQ("ab", target);
    // Index 6 is included: a count of 6 fills six characters and puts the terminator in the
    // seventh byte.
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ('\0', target[i]) << i;
    EXPECT_EQ('x', target[7]);
}

TEST(SafeStrCopy, NullArgumentsAssertAndCopyNothing)
{
    BoxProbe probe;
    char target[4] = "old";
    SafeStrCopy(target, nullptr, 3);
    EXPECT_EQ(AssertBoxText("source != 0"), probe.LastText());
    EXPECT_STREQ("old", target);
    EXPECT_EQ(nullptr, SafeStrCopy(nullptr, "abc", 3));
    EXPECT_EQ(AssertBoxText("target != 0"), probe.LastText());
}

TEST(CopyOut, CutsToTheBufferAndNeverWritesPastIt)
{
    char out[5];
    std::memset(out, 'x', sizeof(out));
    CopyOut(out, 4, "abcdef");
    EXPECT_STREQ("abc", out);
    EXPECT_EQ('x', out[4]);

    CopyOut(out, sizeof(out), nullptr);
    EXPECT_STREQ("", out);

    std::memset(out, 'x', sizeof(out));
    // A size of 0 leaves no room even for a terminator, so nothing is written.
    CopyOut(out, 0, "abc");
    EXPECT_EQ('x', out[0]);
    // Nothing can be checked afterwards; the call only has to return.
    CopyOut(nullptr, 4, "abc");
}

TEST(PathFileName, OnlyTheBackslashSeparates)
{
    const char* path = "data\\cars\\touring.veh";
    // The result points into the argument: "data\\cars\\" is 10 characters long. It is no copy.
    EXPECT_EQ(path + 10, PathFileName(path));
    EXPECT_STREQ("touring.veh", PathFileName("touring.veh"));
    // A slash is an ordinary character here, whereas StripExtension below does end the file name's
    // search at one.
    EXPECT_STREQ("data/cars/touring.veh", PathFileName("data/cars/touring.veh"));
    EXPECT_STREQ("\\root", PathFileName("\\root")); // index 0 is not looked at
    EXPECT_STREQ("", PathFileName("folder\\"));
}

TEST(StripExtension, CutsAtTheFileNamesLastDotAfterItsFirstCharacter)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Each row goes through both forms, the one that cuts in place and the one that returns a new
    // text.
    const Case cases[] = {
        {"season.2024.rcd", "season.2024"},
        {".hidden", ".hidden"},
        {"noext", "noext"},
        {"folder.d\\file", "folder.d\\file"}, // a folder's dot is no extension
        {"a.dir/file", "a.dir/file"},
        {"a.dir/file.txt", "a.dir/file"},
        {"a.b\\c.d/e", "a.b\\c.d/e"},
        {"tracks\\x.tar.gz", "tracks\\x.tar"},
        {"dir/.hidden", "dir/.hidden"}, // the file name's first character, as at the start
        {"dir\\.hidden", "dir\\.hidden"},
        {"dir/", "dir/"},
        {"x.", "x"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        char buffer[32];
        // StripExtension writes into its argument, so the literal is copied to a writable buffer
        // first.
        std::strcpy(buffer, c.in);
        StripExtension(buffer);
        EXPECT_STREQ(c.out, buffer) << c.in;
        EXPECT_EQ(c.out, WithoutExtension(c.in)) << c.in;
    }
    EXPECT_EQ("", WithoutExtension(nullptr));
}

TEST(StrIStr, FindsWithoutRegardToCase)
{
    const char* text = "The Nordschleife";
    EXPECT_EQ(text + 4, StrIStr(text, "NORD"));
    const char* aab = "aab";
    // The first "a" matches and the second fails against "b"; the search must then resume at index
    // 1, not after the mismatch.
    EXPECT_EQ(aab + 1, StrIStr(aab, "ab"));
    EXPECT_EQ(nullptr, StrIStr(text, "nordx"));
    // Unlike strstr, an empty search text finds nothing.
    EXPECT_EQ(nullptr, StrIStr(text, ""));
    EXPECT_EQ(nullptr, StrIStr("", "a"));
    EXPECT_EQ(nullptr, StrIStr(static_cast<const char*>(nullptr), "a"));
    EXPECT_EQ(nullptr, StrIStr(text, nullptr));
    EXPECT_EQ(nullptr, StrIStr("ab", "abc")); // the text ends inside the match
}

TEST(QuoteSafeText, DropsOrReplacesWhatWouldEndTheQuotesOrTheLine)
{
    struct Case
    {
        const char* in;
        int32_t mode;
        const char* out;
    };
    // Replacing keeps the length: a quote becomes an apostrophe and CR and LF become one space
    // each, so "\r\n" gives two spaces.
    const Case cases[] = {
        {"Say \"fast\"\r\nthen\nstop\r", QUOTESAFE_DROP, "Say fastthenstop"},
        {"Say \"fast\"\r\nthen\nstop\r", QUOTESAFE_REPLACE, "Say 'fast'  then stop "},
        {"plain text, kept", QUOTESAFE_REPLACE, "plain text, kept"},
        {"\"\"", QUOTESAFE_DROP, ""},
        {nullptr, QUOTESAFE_REPLACE, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, QuoteSafeText(c.in, c.mode)) << (c.in != nullptr ? c.in : "null");
}
