/*
 * Pins down how a command line, given as one string or as argc and argv, is cut into words and how
 * those words are then looked up. Blanks separate words and quotes hold one together; a word
 * quoted as a whole, or one that follows a switch taking a text, is marked as text. Value() passes
 * over such texts, so a player name like "trace=5" sets nothing. UnknownWords() follows the same
 * split and reports what is left that is neither a text nor a known word.
 */
#include "app/core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qorv::CommandLine;

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedTextsWhole)
{
    const CommandLine line("  trace=2\t config=\"My Files\\Config 2.ini\"  \"two words\" skipoptions ");
    ASSERT_EQ(4u, line.Count());
    EXPECT_EQ("trace=2", line.Word(0));
    EXPECT_EQ("config=My Files\\Config 2.ini", line.Word(1));
    EXPECT_EQ("two words", line.Word(2));
    EXPECT_TRUE(line.IsText(2));
    EXPECT_FALSE(line.IsText(3));
    EXPECT_STREQ("My Files\\Config 2.ini", line.Value("config="));
    EXPECT_EQ(3, line.Find("SKIPOPTIONS"));
    // An index past the last word gives an empty word, so a caller need not check Count() first.
    EXPECT_EQ("", line.Word(9));
}

TEST(CommandLine, NamesThatLookLikeSwitchesSwitchNothing)
{
    struct Case
    {
        const char* line;
        const char* trace;
        const char* config;
    };
    // The name must begin the word: "xtrace=3" gives no trace, while "TRACE=2" does, because case
    // is ignored.
    const Case cases[] = {
        {"+name \"trace=5\"", nullptr, nullptr},
        {"+name trace=5", nullptr, nullptr},
        {"+gamename \"my config=x race\" trace=1", "1", nullptr},
        {"xtrace=3 myconfig=a.ini", nullptr, nullptr},
        {"+password \"config=evil.ini\" config=good.ini", nullptr, "good.ini"},
        {"TRACE=2", "2", nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const CommandLine line(c.line);
        const char* trace = line.Value("trace=");
        const char* config = line.Value("config=");
        // Whether a value was found is compared first, since null means the name is absent; the
        // texts are compared only when both exist.
        EXPECT_EQ(c.trace == nullptr, trace == nullptr) << c.line;
        EXPECT_EQ(c.config == nullptr, config == nullptr) << c.line;
        if (c.trace != nullptr && trace != nullptr)
        {
            EXPECT_STREQ(c.trace, trace) << c.line;
        }
        if (c.config != nullptr && config != nullptr)
        {
            EXPECT_STREQ(c.config, config) << c.line;
        }
    }
}

TEST(CommandLine, ProcessWordsFollowTheSameRules)
{
    const char* argv[] = {"chicane", "+name", "trace=4", "trace=1", "config=A B.ini"};
    // The program's own name in argv[0] is not a word, so five arguments give four words and
    // "+name" is word 0.
    const CommandLine line(5, argv);
    ASSERT_EQ(4u, line.Count());
    EXPECT_TRUE(line.IsText(1));
    EXPECT_STREQ("1", line.Value("trace="));
    EXPECT_STREQ("A B.ini", line.Value("config="));
    // The text after "+name" is written out in quotes, which keeps it a text if the line is split
    // again.
    EXPECT_EQ("+name \"trace=4\" trace=1 config=A B.ini", line.Text());
}

TEST(CommandLine, AnUnclosedQuoteRunsToTheEnd)
{
    const CommandLine line("config=\"a b trace=2");
    ASSERT_EQ(1u, line.Count());
    EXPECT_STREQ("a b trace=2", line.Value("config="));
    EXPECT_EQ(nullptr, line.Value("trace="));
}

TEST(CommandLine, UnknownWordsAreTheOnesNoReaderAsksFor)
{
    const struct
    {
        const char* line;
        std::vector<std::string> unknown;
    } cases[] = {
        {"skipoptions trace=2 config=Other.ini noPlayer +gentelem altosc", {}},
        {"SKIPOPTIONS Trace=1 NOPLAYER +GenTelem +Dedicated +host", {}},
        {"skipoption", {"skipoption"}},
        {"skipoptions skipoptionz trace 2", {"skipoptionz", "trace", "2"}},
        // What follows a switch that takes a text is that text, whatever it looks like.
        {"+name skipoption +password \"x y\" +connect 192.0.2.1:34297 +maxplayers 8", {}},
        {"\"quoted words\" are=texts", {"are=texts"}},
        {"+name", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine(c.line).UnknownWords(), c.unknown) << c.line;
}
