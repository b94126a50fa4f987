/*
 * Checks how a set of named option fields is turned into profile text and read back from it. A
 * Fields object registers one field of each kind in a PFDataMasterList; the tests write that list
 * through a SmartFile, read it through a BlowFishFile or in memory with ReadBack, and compare
 * values, lines or whole texts. PFDataLines stands between file and fields: it takes in the lines
 * first, then each field looks for its own name among them. Fields register in the list that a
 * shared static pointer names, so AcceptEntries(true) must come before the Define calls and
 * AcceptEntries(false) after them.
 */
#include "app/player/PFData.h"
#include "app/player/PFDataLines.h"
#include "app/player/PFDataMasterList.h"
#include "engine/util/BlowFishFile.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

// One field of every kind, registered in this order.
struct Fields
{
    PFDataMasterList list;
    PFDataSeparator section;
    PFDataString name;
    PFDataBool flag;
    PFDataInt count;
    PFDataEnum choice;
    PFDataIndex index;
    PFDataPort port;
    PFDataFloat ratio;
    PFDataControl control;

    // The order of these calls is the order of the list: GetField(0) is the section and the
    // control comes ninth. The list hands back the addresses of these members, so a Fields has to
    // stay where it was built.
    Fields()
    {
        list.AcceptEntries(true);
        section.Init("TEST");
        name.Init("Name", "default", "never written");
        flag.Define("Flag", 1, 0, 1, "a flag");
        count.Define("Count", 7, -100, 100, "");
        choice.Define("Choice", 2, 0, 3, "an enumeration");
        // The upper limit is the largest 32-bit number, which a profile holds as -1. Tests below
        // check that spelling in both directions.
        index.Define("Index", 1, 1, 4294967295u, "");
        port.Define("Port", 48942, 1025, 65535, "a port");
        ratio.Define("Ratio", 0.5f, -10.0f, 10.0f, "a ratio");
        // Device 0 and key 200 are the defaults. Because the key is not 0, a pair read as (0, 0)
        // can be told from a pair that was left alone.
        control.Define("Control - Accelerate", 0, 200);
        list.AcceptEntries(false);
    }
};

// googletest builds a new fixture object for each test and calls SetUp before the body and
// TearDown after it, even when an assertion in the body fails. So each test has its own directory
// and cipher.
class PFDataTest : public ::testing::Test
{
protected:
    void SetUp() override { BlowFishFile::CreateCipher(); }
    void TearDown() override { BlowFishFile::DestroyCipher(); }

    // Reads text as a profile into fields.
    void ReadText(Fields& fields, const std::string& text)
    {
        const std::string path = mDir.Write("profile.txt", text);
        BlowFishFile file;
        // A failed ASSERT leaves only this helper, not the test that called it. The caller then
        // goes on with fields that still hold what they held before.
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        fields.list.Read(file);
        file.Close();
    }

    std::string WriteText(Fields& fields)
    {
        // Each call uses this one path, so the text is fetched at once and returned by value. That
        // lets two results be compared in a single expression.
        const std::string path = mDir / "written.txt";
        SmartFile file;
        // EXPECT is used because googletest's ASSERT macros return without a value, which a
        // function returning a string does not allow.
        EXPECT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
        EXPECT_TRUE(fields.list.Write(file, nullptr));
        // Closing comes before the path is read again, so that no text still held in a buffer can
        // be missed.
        file.Close();
        return test::TempDir::Read(path);
    }

    test::TempDir mDir;
};

struct ParseCase
{
    const char* what;
    std::string text;
    // Runs on fields that started from the defaults in Fields. A check for 7 in count or 0.5 in
    // ratio therefore means that the line left the field unchanged.
    std::function<void(const Fields&)> check;
};

// A key is compared without regard to case, but a blank before the equals sign is part of it, so
// "Flag " is not Flag. A text runs to the last quote of its line, which keeps slashes and inner
// quotes; without a closing quote it runs to the line's end. Numbers are held to their limits:
// 5000000000 gives 100 for count. A -1 wraps to 4294967295 for the index only; the port takes it
// as too small and gives 1025.
TEST_F(PFDataTest, ParseRules)
{
    const std::string longValue(1000, 'v');
    const std::vector<ParseCase> cases = {
        {"key in capitals", "FLAG=\"0\"\n", [](const Fields& f) { EXPECT_EQ(0, f.flag.Get()); }},
        {"blank before the equals sign", "Flag =\"0\"\n",
         [](const Fields& f) { EXPECT_EQ(1, f.flag.Get()); }},
        {"unquoted value", "Count=42\n", [](const Fields& f) { EXPECT_EQ(42, f.count.Get()); }},
        {"unquoted value and comment", "Flag=0 // off\n",
         [](const Fields& f) { EXPECT_EQ(0, f.flag.Get()); }},
        {"quoted value and comment", "Count=\"42\" // a count\n",
         [](const Fields& f) { EXPECT_EQ(42, f.count.Get()); }},
        {"description holding quotes", "Flag=\"0\" // say \"yes\"\n",
         [](const Fields& f) { EXPECT_EQ(0, f.flag.Get()); }},
        {"empty quotes keep a number", "Count=\"\"\n", [](const Fields& f) { EXPECT_EQ(7, f.count.Get()); }},
        {"empty quotes empty a text", "Name=\"\"\n",
         [](const Fields& f) { EXPECT_STREQ("", f.name.Get().c_str()); }},
        {"nothing after the equals sign", "Count=\nName=\n",
         [](const Fields& f)
         {
             // An empty value means different things by kind: the number keeps its default of 7,
             // while the text becomes empty instead of keeping "default".
             EXPECT_EQ(7, f.count.Get());
             EXPECT_STREQ("", f.name.Get().c_str());
         }},
        {"bool false", "Flag=\"false\"\n", [](const Fields& f) { EXPECT_EQ(1, f.flag.Get()); }},
        {"bool 00", "Flag=\"00\"\n", [](const Fields& f) { EXPECT_EQ(1, f.flag.Get()); }},
        {"bool yes", "Flag=\"yes\"\n", [](const Fields& f) { EXPECT_EQ(1, f.flag.Get()); }},
        {"integer text without digits", "Count=\"abc\"\n",
         [](const Fields& f) { EXPECT_EQ(0, f.count.Get()); }},
        {"integer clamped", "Count=\"5000000000\"\n", [](const Fields& f) { EXPECT_EQ(100, f.count.Get()); }},
        {"small float", "Ratio=\"0.0005000000\"\n",
         [](const Fields& f) { EXPECT_EQ(0.0005f, f.ratio.Get()); }},
        {"float clamped", "Ratio=\"-11\"\n", [](const Fields& f) { EXPECT_EQ(-10.0f, f.ratio.Get()); }},
        {"float beyond the float range", "Ratio=\"1e39\"\n",
         [](const Fields& f) { EXPECT_EQ(10.0f, f.ratio.Get()); }},
        {"NaN refused", "Ratio=\"nan\"\n", [](const Fields& f) { EXPECT_EQ(0.5f, f.ratio.Get()); }},
        {"infinity refused", "Ratio=\"inf\"\n", [](const Fields& f) { EXPECT_EQ(0.5f, f.ratio.Get()); }},
        {"beyond the double range held like any number", "Ratio=\"-1e999\"\n",
         [](const Fields& f) { EXPECT_EQ(-10.0f, f.ratio.Get()); }},
        {"an exponent counts in an integer", "Count=\"5e1\"\n",
         [](const Fields& f) { EXPECT_EQ(50, f.count.Get()); }},
        {"port below its minimum", "Port=\"80\"\n", [](const Fields& f) { EXPECT_EQ(1025, f.port.Get()); }},
        {"port beyond 16 bits", "Port=\"70000\"\n", [](const Fields& f) { EXPECT_EQ(65535, f.port.Get()); }},
        {"negative port", "Port=\"-1\"\n", [](const Fields& f) { EXPECT_EQ(1025, f.port.Get()); }},
        {"index written as -1", "Index=\"-1\"\n",
         [](const Fields& f) { EXPECT_EQ(4294967295u, f.index.Get()); }},
        {"index below its minimum", "Index=\"0\"\n", [](const Fields& f) { EXPECT_EQ(1u, f.index.Get()); }},
        {"index beyond 32 bits", "Index=\"99999999999\"\n",
         [](const Fields& f) { EXPECT_EQ(4294967295u, f.index.Get()); }},
        {"control with a blank", "Control - Accelerate=\"(1, 17)\"\n",
         [](const Fields& f)
         {
             EXPECT_EQ(1, f.control.mDevice);
             EXPECT_EQ(17, f.control.mKey);
         }},
        {"control without a blank", "Control - Accelerate=\"(2,30)\"\n",
         [](const Fields& f)
         {
             EXPECT_EQ(2, f.control.mDevice);
             EXPECT_EQ(30, f.control.mKey);
         }},
        {"control without parentheses", "Control - Accelerate=\"1, 17\"\n",
         [](const Fields& f)
         {
             // Without the opening parenthesis neither number is taken. The key becomes 0 and not
             // the default 200, so the pair is replaced, not kept.
             EXPECT_EQ(0, f.control.mDevice);
             EXPECT_EQ(0, f.control.mKey);
         }},
        {"control with one number", "Control - Accelerate=\"(3\"\n",
         [](const Fields& f)
         {
             // The first number counts although the second and the closing parenthesis are absent;
             // the absent key becomes 0.
             EXPECT_EQ(3, f.control.mDevice);
             EXPECT_EQ(0, f.control.mKey);
         }},
        {"empty control", "Control - Accelerate=\"\"\n",
         [](const Fields& f)
         {
             // Unlike a number, a control does not keep its default when the quotes are empty: key
             // 200 gives way to 0.
             EXPECT_EQ(0, f.control.mDevice);
             EXPECT_EQ(0, f.control.mKey);
         }},
        {"text holding //", "Name=\"http://host // here\"\n",
         [](const Fields& f) { EXPECT_STREQ("http://host // here", f.name.Get().c_str()); }},
        {"text holding quotes", "Name=\"say \"hi\" \" // x\"\n",
         [](const Fields& f) { EXPECT_STREQ("say \"hi\" \" // x", f.name.Get().c_str()); }},
        {"text without closing quote", "Name=\"open\n",
         [](const Fields& f) { EXPECT_STREQ("open", f.name.Get().c_str()); }},
        {"carriage return ends the line", "Name=\"abc\rCount=\"5\"\"\r\n",
         [](const Fields& f)
         {
             // What stands between the carriage return and the line feed is dropped, not read as a
             // line of its own. Otherwise count would be 5 here.
             EXPECT_STREQ("abc", f.name.Get().c_str());
             EXPECT_EQ(7, f.count.Get());
         }},
        {"very long line read whole", "Name=\"" + longValue + "Count=\"9\"\"\nCount=\"8\"\n",
         [&](const Fields& f)
         {
             // The Name line is 1016 characters long. If it were read in pieces, a piece starting
             // at the inner Count="9" could pass for a line of its own and give 9. The lambda
             // holds longValue by reference, which works because the cases run before the test
             // returns.
             EXPECT_EQ(longValue + "Count=\"9\"", f.name.Get().c_str());
             EXPECT_EQ(8, f.count.Get());
         }},
        {"comment and empty lines", "// Count=\"1\"\n\n\r\nCount=\"2\"\n",
         [](const Fields& f) { EXPECT_EQ(2, f.count.Get()); }},
        {"unknown lines between fields",
         "Name=\"n\"\nUnknown=\"1\"\nFlag=\"0\"\n[ OTHER ]\nCount=\"3\"\nPort=\"2000\"\n",
         [](const Fields& f)
         {
             // Neither the unknown key nor the foreign section header stops the reading: the
             // fields after each of them still find their lines.
             EXPECT_STREQ("n", f.name.Get().c_str());
             EXPECT_EQ(0, f.flag.Get());
             EXPECT_EQ(3, f.count.Get());
             EXPECT_EQ(2000, f.port.Get());
         }},
        {"fields out of order", "Ratio=\"2\"\nCount=\"3\"\nFlag=\"0\"\n",
         [](const Fields& f)
         {
             // The file has these three lines in the reverse of the order in which the fields were
             // registered, so a field must be found wherever its line stands.
             EXPECT_EQ(2.0f, f.ratio.Get());
             EXPECT_EQ(3, f.count.Get());
             EXPECT_EQ(0, f.flag.Get());
         }},
        {"a key given twice counts first", "Count=\"3\"\nCount=\"4\"\n",
         [](const Fields& f) { EXPECT_EQ(3, f.count.Get()); }},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that no value read in one case can hide a line that went
        // unread in the next.
        Fields fields;
        ReadText(fields, c.text);
        c.check(fields);
    }
}

// Fields read in file order each take the line at the position and move it on; a field
// whose line stands further on is found there and leaves the position where it was.
TEST_F(PFDataTest, FieldsInOrderMoveThePositionOnAndOthersLeaveIt)
{
    // The text has one line per field in registration order, plus Tail, which belongs to no field.
    Fields fields;
    const std::string path =
        mDir.Write("profile.txt",
                   "\n[ TEST ]\nName=\"x\"\n// comment\nFlag=\"0\"\nCount=\"1\"\nChoice=\"3\"\nIndex=\"5\"\n"
                   "Port=\"2000\"\nRatio=\"1.5\"\nControl - Accelerate=\"(1, 2)\"\nTail=\"\"\n");
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    PFDataLines lines;
    lines.Read(file);
    file.Close();
    // Nine field lines and Tail make ten; the empty first line and the comment are not counted.
    ASSERT_EQ(10, lines.Count());
    for (int32_t i = 0; i < fields.list.Count(); ++i)
    {
        ASSERT_TRUE(fields.list.GetField(i)->Read(lines)) << i;
        // After field i has taken line i, the position is i + 1. It ends at 9 after the control,
        // which is where Tail stands.
        EXPECT_EQ(i + 1, lines.Position()) << i;
    }
    EXPECT_EQ(9, lines.Find("TAIL"));

    PFDataLines again;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    again.Read(file);
    file.Close();
    // The Ratio line has index 7 while the position is 0. The field is read, but the position must
    // stay, or the seven lines before it would be lost to the other fields.
    EXPECT_TRUE(fields.ratio.Read(again));
    EXPECT_EQ(0, again.Position());
    // Lines before the position are not seen again.
    EXPECT_TRUE(fields.list.GetField(0)->Read(again));
    EXPECT_TRUE(fields.name.Read(again));
    EXPECT_EQ(2, again.Position());
    // The section's line has index 0 and the position is now 2, so the same field that was read a
    // moment ago no longer finds it.
    EXPECT_FALSE(fields.list.GetField(0)->Read(again));
}

// Each line is cut as the files' line reader cuts it: at its first carriage return, line feed
// or zero byte, and after SmartFile::kMaxWholeLine characters; comments and empty lines are left
// out. Plain and enciphered files read alike.
TEST_F(PFDataTest, LinesAreCutAsTheLineReaderCutsThem)
{
    // With "D=" in front, this line is two characters longer than the limit. The cut leaves
    // kMaxWholeLine - 2 characters after the equals sign, and the two cut off must not turn up as
    // a line.
    const std::string longRest(SmartFile::kMaxWholeLine, 'v');
    // The zero bytes are added as single characters, because a string built from a literal ends at
    // the literal's first zero byte.
    const std::string text = std::string("A=1\r\n// note\n\n\r\nB=2\rhidden\nC=3") + '\0' +
                             "hidden\nKEY\xC4=4\nD=" + longRest + "\nNoEquals\nE==5\n/x=6\n" + '\0' +
                             "\n  G = 7 \nF=last";
    struct Expected
    {
        const char* name;
        std::string rest;
    };
    // One entry per line kept, in file order. Names differ from the text in case to show that Find
    // ignores it, while the byte C4 is matched as it is. The name ends at the first equals sign,
    // so "E==5" leaves "=5". A single slash starts no comment, and blanks on both sides of the
    // equals sign are kept.
    const Expected expected[] = {
        {"a", "1"},
        {"B", "2"},
        {"c", "3"},
        {"key\xC4", "4"},
        {"D", longRest.substr(0, SmartFile::kMaxWholeLine - 2)},
        {"noequals", ""},
        {"E", "=5"},
        {"/X", "6"},
        {"  g ", " 7 "},
        {"F", "last"},
    };
    const std::string plain = mDir.Write("plain.txt", text);
    const std::string enciphered = mDir / "enciphered.txt";
    {
        BlowFishFile writer;
        ASSERT_TRUE(writer.WriteOpen(enciphered.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        // The length is passed along because the text holds zero bytes, at which a C string would
        // end.
        ASSERT_EQ(static_cast<int32_t>(text.size()),
                  writer.Write(text.data(), static_cast<int32_t>(text.size())));
        // The writer is closed, and its scope left, before the loop opens the same path for
        // reading.
        ASSERT_TRUE(writer.Close());
    }
    for (const std::string& path : {plain, enciphered})
    {
        SCOPED_TRACE(path);
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        PFDataLines lines;
        lines.Read(file);
        // An ASSERT, since the loop below uses the line count to index expected and would run past
        // its end if there were more lines.
        ASSERT_EQ(static_cast<int32_t>(std::size(expected)), lines.Count());
        for (int32_t i = 0; i < lines.Count(); ++i)
        {
            const Expected& e = expected[i];
            EXPECT_EQ(i, lines.Find(e.name)) << e.name;
            EXPECT_EQ(e.rest, lines.Rest(i)) << e.name;
        }
        // This word follows a carriage return in one line and a zero byte in another. Finding it
        // would mean that the rest of a cut line was taken as a new one.
        EXPECT_EQ(-1, lines.Find("hidden"));
    }
}

// A description follows the value only where it is not empty, so Count and Index have none. The
// name's own description, "never written", does not appear either.
TEST_F(PFDataTest, WritesTheLineFormat)
{
    Fields fields;
    // Carriage return and line feed are left out in writing, since a break inside the quotes would
    // split the value over two lines.
    fields.name.Set("two\r\nlines");
    fields.ratio.Set(0.0005f);
    fields.index.Set(4294967295u);
    EXPECT_EQ("\n[ TEST ]\n"
              "Name=\"twolines\"\n"
              "Flag=\"1\" // a flag\n"
              "Count=\"7\"\n"
              "Choice=\"2\" // an enumeration\n"
              "Index=\"-1\"\n"
              "Port=\"48942\" // a port\n"
              "Ratio=\"0.0005000000\" // a ratio\n"
              "Control - Accelerate=\"(0, 200)\"\n",
              WriteText(fields));
}

// Five decimals are the usual form, as in 1.50000. More are written where five would not give the
// same float back: 3.14159 is not 3.14159274f, so 3.1415927 is expected. An empty text, as for
// 1.234e-15f, means that only the round trip is checked.
TEST_F(PFDataTest, FloatTexts)
{
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0.00000"},
        {1.5f, "1.50000"},
        {0.0005f, "0.0005000000"},
        {-0.25f, "-0.25000"},
        {0.001f, "0.00100"},
        {0.001953125f, "0.001953125"},
        {1.0e-12f, "0.000000000001"},
        {1.234e-15f, ""},
        {10.0f, "10.00000"},
        {-0.0f, "-0.00000"},
        {3.14159274f, "3.1415927"},
        {7.0000005f, "7.0000005"},
        {-7.25e-4f, "-0.0007250000"},
    };
    for (const auto& [value, text] : cases)
    {
        Fields fields;
        // Stored directly, so that Set has no part in what is written.
        fields.ratio.mValue = value;
        const std::string written = WriteText(fields);
        if (!text.empty())
        {
            EXPECT_NE(std::string::npos, written.find("Ratio=\"" + text + "\"")) << text << "\n" << written;
        }
        Fields readBack;
        ReadText(readBack, written);
        // The comparison is exact, with no tolerance. The default 0.5 is not among the cases, so a
        // line that went unread cannot pass. Since -0.0f equals 0.0f, the sign of zero is checked
        // only by the text above.
        EXPECT_EQ(value, readBack.ratio.Get()) << text;
    }
}

// Each value set here differs from the default in Fields, so a field whose line was not read shows
// up as a difference.
TEST_F(PFDataTest, WriteThenReadRestoresEveryKind)
{
    Fields fields;
    fields.name.Set("a \"quoted\" text // with slashes");
    fields.flag.Set(0);
    fields.count.Set(-42);
    fields.choice.Set(3);
    fields.index.Set(4294967295u);
    fields.port.Set(65535);
    fields.ratio.Set(-9.75f);
    fields.control.mDevice = 2;
    fields.control.mKey = -5;
    const std::string text = WriteText(fields);

    Fields readBack;
    ReadText(readBack, text);
    EXPECT_STREQ(fields.name.Get().c_str(), readBack.name.Get().c_str());
    EXPECT_EQ(0, readBack.flag.Get());
    EXPECT_EQ(-42, readBack.count.Get());
    EXPECT_EQ(3, readBack.choice.Get());
    EXPECT_EQ(4294967295u, readBack.index.Get());
    EXPECT_EQ(65535, readBack.port.Get());
    EXPECT_EQ(-9.75f, readBack.ratio.Get());
    EXPECT_EQ(2, readBack.control.mDevice);
    EXPECT_EQ(-5, readBack.control.mKey);
}

// Reading the options back in memory gives what writing them and reading the file gives,
// also where a value set in memory does not survive its line unchanged.
TEST_F(PFDataTest, ReadingBackInMemoryGivesWhatTheWrittenFileGives)
{
    // The same set function is applied to two objects: one goes through a file, the other through
    // ReadBack, and both must end up alike.
    struct Case
    {
        const char* what;
        std::function<void(Fields&)> set;
    };
    const Case cases[] = {
        {"every kind as set",
         [](Fields& f)
         {
             f.name.Set("a \"quoted\" text // with slashes");
             f.count.Set(-42);
         }},
        {"a flag stored as 2", [](Fields& f) { f.flag.mValue = 2; }},
        {"numbers beyond their limits",
         [](Fields& f)
         {
             // Writing to mValue goes round the limits that Set keeps, so that the reading has to
             // apply them. A count of 1000, for instance, comes back as 100.
             f.count.mValue = 1000;
             f.ratio.mValue = -50.0f;
             f.port.mValue = 80;
         }},
        {"a float that is no number",
         [](Fields& f) { f.ratio.mValue = std::numeric_limits<float>::quiet_NaN(); }},
        {"a text over lines", [](Fields& f) { f.name.Set("first\r\nsecond\nthird"); }},
        {"a text closing its quote early", [](Fields& f) { f.name.Set("a\" // b\" c"); }},
        {"an empty text", [](Fields& f) { f.name.Set(""); }},
        {"a control pair",
         [](Fields& f)
         {
             f.control.mDevice = -3;
             f.control.mKey = 70000;
         }},
    };
    for (const Case& c : cases)
    {
        Fields inMemory;
        c.set(inMemory);
        Fields fromFile;
        c.set(fromFile);
        const std::string text = WriteText(fromFile);
        ReadText(fromFile, text);
        ASSERT_TRUE(inMemory.list.ReadBack()) << c.what;
        // Comparing the written texts covers the fields that have no check of their own below,
        // such as choice and index.
        EXPECT_EQ(WriteText(inMemory), WriteText(fromFile)) << c.what;
        EXPECT_STREQ(inMemory.name.Get().c_str(), fromFile.name.Get().c_str()) << c.what;
        EXPECT_EQ(inMemory.flag.mValue, fromFile.flag.mValue) << c.what;
        EXPECT_EQ(inMemory.count.mValue, fromFile.count.mValue) << c.what;
        // A NaN is not equal even to itself, so both sides are first compared for being NaN and
        // the values only when they are numbers.
        EXPECT_EQ(std::isnan(inMemory.ratio.mValue), std::isnan(fromFile.ratio.mValue)) << c.what;
        if (!std::isnan(fromFile.ratio.mValue))
        {
            EXPECT_EQ(inMemory.ratio.mValue, fromFile.ratio.mValue) << c.what;
        }
        EXPECT_EQ(inMemory.port.mValue, fromFile.port.mValue) << c.what;
        EXPECT_EQ(inMemory.control.mDevice, fromFile.control.mDevice) << c.what;
        EXPECT_EQ(inMemory.control.mKey, fromFile.control.mKey) << c.what;
    }
}

// A name that would not be its line's key leaves the reading to the file; two fields of one
// name each read their own line back, as they find them in the written file.
TEST_F(PFDataTest, NamesThatAreNoKeysOfTheirLinesAreRefused)
{
    // Each of the first three names spoils its line: one would be cut at its own equals sign to
    // "Odd", one would make the line a comment, and one would break it in two. The last differs
    // from Count only in case and is accepted.
    for (const char* name : {"Odd=Name", "// Count", "Bad\nName", "count"})
    {
        const bool shared = std::string(name) == "count";
        Fields fields;
        PFDataInt extra;
        fields.list.AcceptEntries(true);
        extra.Define(name, 5, 0, 100, "");
        fields.list.AcceptEntries(false);
        // 500 lies above the limit of 100 for both fields. A value of 100 afterwards shows that
        // the field was read back, and 500 that it was not touched.
        fields.count.mValue = 500;
        extra.mValue = 500;
        Fields written;
        PFDataInt writtenExtra;
        written.list.AcceptEntries(true);
        writtenExtra.Define(name, 5, 0, 100, "");
        written.list.AcceptEntries(false);
        ReadText(written, WriteText(fields));

        EXPECT_EQ(shared, fields.list.ReadBack()) << name;
        // A refusal holds for the whole list: count keeps 500 although its own name would make a
        // proper key.
        EXPECT_EQ(shared ? 100 : 500, fields.count.mValue) << name;
        EXPECT_EQ(shared ? 100 : 500, extra.mValue) << name;
        if (shared)
        {
            EXPECT_EQ(writtenExtra.mValue, extra.mValue);
            EXPECT_EQ(written.count.mValue, fields.count.mValue);
        }
    }
}

// A read tells which fields took a value outside their limits as the nearest limit, with the
// file's text (a number beyond what its kind holds among them): only those, not a text that
// converts to nothing.
TEST_F(PFDataTest, ReadReportsTheValuesOutsideTheLimits)
{
    Fields fields;
    const std::string path =
        mDir.Write("profile.txt", "Flag=\"yes\"\nCount=\"-101\"\nChoice=\"3\"\nIndex=\"0\"\n"
                                  "Port=\"70000\"\nRatio=\"1e9\"\nControl - Accelerate=\"(9, 9)\"\n"
                                  "Name=\"99999\"\nStray line\n");
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    PFDataMasterList::ReadReport report;
    // Eight fields have a line here. The section has none, so it is not in the count.
    EXPECT_EQ(8, fields.list.Read(file, &report));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Count", "-101"}, {"Index", "0"}, {"Port", "70000"}, {"Ratio", "1e9"}};
    // Choice=3 lies exactly on its limit and is not reported, nor is the control pair. The vectors
    // are compared in order, and here the order of the file and that of the registration agree.
    EXPECT_EQ(expected, report.outOfRange);
    // The stray line is the only one that no field took.
    EXPECT_EQ(1, report.unread);
    EXPECT_EQ(-100, fields.count.Get());
    EXPECT_EQ(1u, fields.index.Get());
    EXPECT_EQ(65535, fields.port.Get());
    EXPECT_FLOAT_EQ(10.0f, fields.ratio.Get());
    EXPECT_EQ(3, fields.choice.Get());
}

// Set returns the value it stored, so clamping can be seen from the call itself.
TEST_F(PFDataTest, SetClampsAndResetRestoresDefaults)
{
    Fields fields;
    EXPECT_EQ(100, fields.count.Set(500));
    EXPECT_EQ(-100, fields.count.Set(-500));
    EXPECT_EQ(10.0f, fields.ratio.Set(FLT_MAX));
    // A NaN is not stored: the ratio remains at 10, where the call before had put it.
    EXPECT_EQ(10.0f, fields.ratio.Set(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(1025, fields.port.Set(80));
    // Moved off its default of 0 so that Reset has something to restore; the key was not changed
    // and must still be 200.
    fields.control.mDevice = 4;
    fields.count.Reset();
    fields.ratio.Reset();
    fields.port.Reset();
    fields.control.Reset();
    EXPECT_EQ(7, fields.count.Get());
    EXPECT_EQ(0.5f, fields.ratio.Get());
    EXPECT_EQ(48942, fields.port.Get());
    EXPECT_EQ(0, fields.control.mDevice);
    EXPECT_EQ(200, fields.control.mKey);
}

// No Define is called, so none of these needs a current list. Being const, they also need Get and
// GetName to be callable on a constant object.
TEST_F(PFDataTest, UnfilledFieldsAreValueInitialised)
{
    const PFDataInt count;
    const PFDataFloat ratio;
    const PFDataBool flag;
    const PFDataString text;
    const PFDataControl control;
    EXPECT_EQ(0, count.Get());
    EXPECT_EQ(0, count.mMin);
    EXPECT_EQ(0, count.mMax);
    EXPECT_EQ(0.0f, ratio.Get());
    EXPECT_EQ(0, flag.Get());
    EXPECT_STREQ("", text.Get().c_str());
    EXPECT_STREQ("", count.GetName());
    EXPECT_EQ(0, control.mDevice);
    EXPECT_EQ(PFDataControl::kUnboundKey, control.mKey);
}

TEST_F(PFDataTest, NotStoredTextNeverReachesTheFile)
{
    Fields fields;
    fields.name.SetNotStored(true);
    fields.name.Set("secret");
    const std::string text = WriteText(fields);
    EXPECT_EQ(std::string::npos, text.find("secret"));
    // The line itself is still written, with empty quotes in place of the text.
    EXPECT_NE(std::string::npos, text.find("Name=\"\"\n"));

    Fields readBack;
    readBack.name.SetNotStored(true);
    ReadText(readBack, "Name=\"stored earlier\"\nFlag=\"0\"\n");
    // A value found in the file is ignored in favour of the default, while the Flag line after it
    // is read as usual.
    EXPECT_STREQ("default", readBack.name.Get().c_str());
    EXPECT_EQ(0, readBack.flag.Get());
}

TEST_F(PFDataTest, RegisteringWithoutCurrentListAsserts)
{
    // The probe answers the assert's box and keeps its text, so the code after the assert runs on
    // and can be checked too.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    PFDataMasterList list;
    PFDataInt count;
    count.Define("Count", 1, 0, 2, "");
    EXPECT_EQ(
        test::AssertBoxText("( sCurrentMasterList != 0 ) && \"Cannot register PFData with no current Master "
                            "list (Call AcceptEntries(true) on the list to be added to\""),
        probe.LastText());
    EXPECT_EQ(0, list.Count());

    list.AcceptEntries(true);
    // Define has already filled the field, so Register alone is enough to add it once a list is
    // current.
    count.Register();
    list.AcceptEntries(false);
    EXPECT_EQ(1, list.Count());
    // The pointer is shared by all lists. Left set, it would send fields defined later into a list
    // that may no longer exist.
    EXPECT_EQ(nullptr, PFDataMasterList::sCurrentMasterList);
}

TEST_F(PFDataTest, BlankSeparatorAsserts)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    PFDataMasterList list;
    list.AcceptEntries(true);
    PFDataSeparator separator;
    separator.Init("");
    list.AcceptEntries(false);
    EXPECT_EQ(
        test::AssertBoxText("( strlen( header ) > 0 ) && \"Should not use blank header for separator\""),
        probe.LastText());
    // The name stops after the opening bracket; with "TEST" as header it would be "[ TEST ]".
    EXPECT_STREQ("[ ", separator.GetName());
}

TEST_F(PFDataTest, EmptyListAssertsAndStillWritesTheHeader)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    PFDataMasterList list;
    const std::string path = mDir / "empty.txt";
    {
        SmartFile file;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
        // The header is written although the assert reports an empty list, so the file still has
        // content to open and read below.
        list.Write(file, "// header\n");
        file.Close();
    }
    EXPECT_EQ(test::AssertBoxText("( mMaster.GetCount() > 0 ) && \"Master list is empty, cannot write\""),
              probe.LastText());
    EXPECT_EQ("// header\n", test::TempDir::Read(path));

    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    list.Read(file);
    file.Close();
    EXPECT_EQ(test::AssertBoxText("( mMaster.GetCount() > 0 ) && \"Master list is empty, cannot read\""),
              probe.LastText());
}

} // namespace

// Stands after the end of the unnamed namespace, whose fixture and Fields can still be used by
// name in the rest of this source file.
TEST_F(PFDataTest, FindTakesAnyCaseTheFirstOfANameAndLaterRegistrations)
{
    Fields fields;
    EXPECT_EQ(&fields.ratio, fields.list.Find("rATIO"));
    EXPECT_EQ(&fields.control, fields.list.Find("CONTROL - ACCELERATE"));
    EXPECT_EQ(&fields.section, fields.list.Find("[ test ]"));
    // Case is ignored but blanks are not: the trailing one makes this a different name.
    EXPECT_EQ(nullptr, fields.list.Find("Ratio "));
    EXPECT_EQ(nullptr, fields.list.Find(""));

    // A second field of a name the list holds is found only through the first; a new name
    // registered after a look-up is found.
    fields.list.AcceptEntries(true);
    PFDataInt again;
    again.Define("count", 1, 0, 9, "");
    PFDataInt later;
    later.Define("Later", 1, 0, 9, "");
    fields.list.AcceptEntries(false);
    EXPECT_EQ(&fields.count, fields.list.Find("Count"));
    EXPECT_EQ(&later, fields.list.Find("later"));
}
