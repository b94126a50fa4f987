/*
 * Feeds lines of text to FileLine and checks the normalised text, the line class, the values read
 * for a keyword and the report printed on the error stream. Rows of Case go through RunCase, which
 * processes a line and then reads it by way of RunRead; RunFoundCase takes the same row's value
 * through RunScan, so both routes must agree. The main table runs against three fixture files that
 * differ in their line endings, so its rows must match their lines in number and order. The
 * remaining tests set up lines or files of their own for buffer sizes, line numbers, rewinds and
 * numeric limits. Those that use enciphered files create the cipher before the first such file and
 * destroy it after the last is closed.
 */
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/MemFile.h"
#include "framework/NumberText.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using test::AssertBoxText;
using test::BoxProbe;

namespace
{

// Picks the FileLine method that RunRead calls for a row. None ends RunCase once the normalised
// text has been compared, so such a row checks no values and no report.
enum class Read
{
    None,
    String,
    NamePair,
    Bools,
    Longs,
    Floats,
    Doubles,
};

// One line with what it must turn into and what one read of it must give. The rows use designated
// initialisers, which must follow the order of the fields here; a field left out keeps its
// default, so a row without a read needs little more than its two texts.
struct Case
{
    // The text without its line ending. The fixture test compares it with the fixture's line after
    // stripping the ending, and it also labels the row in a failure trace.
    const char* raw;
    // What mLine must hold after ProcessStr, and still hold after the read.
    const char* normalised;
    // The class ProcessStr must return. A bare "}" has a class of its own, while "{" and "} // end
    // of section" keep the default here and count as data.
    int32_t lineClass = FILELINE_DATA;
    Read read = Read::None;
    // The keyword to look up. Its case need not match the line's: "Tyre" finds TYRE.
    const char* name = "";
    // How many outputs the read gets; the rest are passed as null. It may not exceed the arrays in
    // RunRead: four for bools, longs and doubles, eight for floats. A name pair takes two buffers
    // when this is 2 and one otherwise, and a string read ignores it.
    int outputs = 0;
    // The read's return value. False does not mean that nothing was stored: "N=(1,x,3)" returns
    // false and still leaves 1 in the first output.
    bool result = false;
    // The outputs after the read, space-separated; numeric outputs start at 99 (bools at
    // true), text outputs at "-", and the two texts of a name pair show as "first|second".
    const char* values = "";
    // The value text of the scan-failure report, or null when none is expected.
    const char* failure = nullptr;
    // Copied to mStrict. "N=5" read into two outputs fails either way, but is reported only when
    // this is true.
    bool strict = true;
};

// The rows match the lines of the fixtures lines-lf.txt, lines-crlf.txt and lines-cr.txt.
const Case kCases[] = {
    {.raw = "  ratio=( 3.5 , 2.1 )   // gear ratios",
     .normalised = "RATIO=(3.5,2.1)",
     .read = Read::Floats,
     .name = "ratio",
     .outputs = 2,
     .result = true,
     .values = "3.5 2.1"},
    {.raw = "// only a comment", .normalised = "", .lineClass = FILELINE_COMMENT},
    {.raw = "", .normalised = "", .lineClass = FILELINE_EMPTY},
    {.raw = "  \t  ", .normalised = "", .lineClass = FILELINE_EMPTY},
    {.raw = "}", .normalised = "}", .lineClass = FILELINE_BRACE},
    {.raw = "} // end of section", .normalised = "}"},
    {.raw = "{", .normalised = "{"},
    {.raw = "[GEAR_RATIOS]", .normalised = "[GEAR_RATIOS]"},
    {.raw = "Name=\"Mixed Case // not a comment\" other=x",
     .normalised = "NAME=\"Mixed Case // not a comment\" OTHER=X",
     .read = Read::String,
     .name = "name",
     .result = true,
     .values = "Mixed Case // not a comment"},
    {.raw = "tyre=soft",
     .normalised = "TYRE=SOFT",
     .read = Read::String,
     .name = "Tyre",
     .result = true,
     .values = "SOFT"},
    {.raw = "Title=\"open quote",
     .normalised = "TITLE=\"open quote",
     .read = Read::String,
     .name = "title",
     .result = true,
     .values = "open quote"},
    {.raw = "Empty=\"\"", .normalised = "EMPTY=\"\"", .read = Read::String, .name = "empty", .values = "-"},
    {.raw = "Driver=\"J\xc3\xbcrgen\" team=Caf\xc3\xa9",
     .normalised = "DRIVER=\"J\xc3\xbcrgen\" TEAM=CAF\xc3\xa9",
     .read = Read::String,
     .name = "driver",
     .result = true,
     .values = "J\xc3\xbcrgen"},
    {.raw = "(  a  b  )  c  d", .normalised = "(AB)  C  D"},
    {.raw = "A=1) B=2",
     .normalised = "A=1)B=2",
     .read = Read::Longs,
     .name = "a",
     .outputs = 1,
     .result = true,
     .values = "1"},
    {.raw = "A=1  B=2",
     .normalised = "A=1  B=2",
     .read = Read::Longs,
     .name = "B",
     .outputs = 1,
     .values = "99"},
    {.raw = "a=1 b=2",
     .normalised = "A=1 B=2",
     .read = Read::Longs,
     .name = "b",
     .outputs = 1,
     .result = true,
     .values = "2"},
    {.raw = "N =7", .normalised = "N =7", .read = Read::Longs, .name = "N", .outputs = 1, .values = "99"},
    {.raw = "N= 7",
     .normalised = "N= 7",
     .read = Read::Longs,
     .name = "n",
     .outputs = 1,
     .result = true,
     .values = "7"},
    {.raw = "n=(7)",
     .normalised = "N=(7)",
     .read = Read::Longs,
     .name = "N",
     .outputs = 1,
     .result = true,
     .values = "7"},
    {.raw = "N=(7,8)",
     .normalised = "N=(7,8)",
     .read = Read::Longs,
     .name = "N",
     .outputs = 1,
     .result = true,
     .values = "7"},
    {.raw = "N=(7,8)",
     .normalised = "N=(7,8)",
     .read = Read::Longs,
     .name = "N",
     .outputs = 2,
     .result = true,
     .values = "7 8"},
    {.raw = "N=5",
     .normalised = "N=5",
     .read = Read::Longs,
     .name = "N",
     .outputs = 2,
     .values = "99 99",
     .failure = "5"},
    {.raw = "N=5",
     .normalised = "N=5",
     .read = Read::Longs,
     .name = "N",
     .outputs = 2,
     .values = "99 99",
     .strict = false},
    {.raw = "N=(1,2",
     .normalised = "N=(1,2",
     .read = Read::Longs,
     .name = "N",
     .outputs = 2,
     .result = true,
     .values = "1 2"},
    {.raw = "N=(1,x,3)",
     .normalised = "N=(1,X,3)",
     .read = Read::Longs,
     .name = "N",
     .outputs = 3,
     .values = "1 99 99",
     .failure = "(1,X,3)"},
    {.raw = "N=(1,2,3,4)",
     .normalised = "N=(1,2,3,4)",
     .read = Read::Longs,
     .name = "N",
     .outputs = 0,
     .failure = "(1,2,3,4)"},
    {.raw = "N=(1,2,3,4)",
     .normalised = "N=(1,2,3,4)",
     .read = Read::Longs,
     .name = "N",
     .outputs = 4,
     .result = true,
     .values = "1 2 3 4"},
    {.raw = "Flags=(1,0,5)",
     .normalised = "FLAGS=(1,0,5)",
     .read = Read::Bools,
     .name = "flags",
     .outputs = 3,
     .result = true,
     .values = "1 0 1"},
    {.raw = "Flags=(0,x)",
     .normalised = "FLAGS=(0,X)",
     .read = Read::Bools,
     .name = "flags",
     .outputs = 3,
     .values = "0 1 1",
     .failure = "(0,X)"},
    {.raw = "Flag=0",
     .normalised = "FLAG=0",
     .read = Read::Bools,
     .name = "flag",
     .outputs = 1,
     .result = true,
     .values = "0"},
    {.raw = "Scale=(1.5,2,3,4,5,6,7,8.25)",
     .normalised = "SCALE=(1.5,2,3,4,5,6,7,8.25)",
     .read = Read::Floats,
     .name = "scale",
     .outputs = 8,
     .result = true,
     .values = "1.5 2 3 4 5 6 7 8.25"},
    {.raw = "Mass=1200.5",
     .normalised = "MASS=1200.5",
     .read = Read::Doubles,
     .name = "mass",
     .outputs = 1,
     .result = true,
     .values = "1200.5"},
    {.raw = "Inertia=( 1 , 2.5 , -3 , 4e2 )",
     .normalised = "INERTIA=(1,2.5,-3,4E2)",
     .read = Read::Doubles,
     .name = "inertia",
     .outputs = 4,
     .result = true,
     .values = "1 2.5 -3 400"},
    {.raw = "Mass=heavy",
     .normalised = "MASS=HEAVY",
     .read = Read::Doubles,
     .name = "mass",
     .outputs = 1,
     .values = "99",
     .strict = false},
    {.raw = "Model=gt_car,Team_B",
     .normalised = "MODEL=GT_CAR,TEAM_B",
     .read = Read::NamePair,
     .name = "model",
     .outputs = 2,
     .result = true,
     .values = "GT_CAR|TEAM_B"},
    {.raw = "Model=gt_car,Team_B",
     .normalised = "MODEL=GT_CAR,TEAM_B",
     .read = Read::NamePair,
     .name = "model",
     .outputs = 1,
     .result = true,
     .values = "GT_CAR"},
    {.raw = "Model=",
     .normalised = "MODEL=",
     .read = Read::NamePair,
     .name = "model",
     .outputs = 2,
     .values = "-|-"},
    {.raw = "x=1 ///", .normalised = "X=1"},
    {.raw = "\"//quoted\" // real comment", .normalised = "\"//quoted\""},
    {.raw = "a/b=1 /x", .normalised = "A/B=1 /X"},
};

// The separator goes before each part but the first, so none leads or trails. An empty list gives
// an empty text, which is what a row with zero outputs expects in its values.
std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? "" : separator) + parts[i];
    return joined;
}

// Turns outputs of any numeric type into one text, so a row can state them without naming the
// type. "%g" keeps six significant digits: 1200.5 shows in full, but 2147483646 and 2147483647
// both show as 2.14748e+09. Bools show as 1 or 0. The array must hold at least count values.
template <class T> std::string Numbers(const T* values, int count)
{
    std::vector<std::string> parts;
    for (int i = 0; i < count; ++i)
    {
        // The longest text "%g" gives for a finite double is about 13 characters, such as
        // -1.79769e+308, so 32 leaves room to spare.
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(values[i]));
        parts.emplace_back(text);
    }
    return Join(parts, " ");
}

// Runs the case's read and returns its result; values receives the outputs as text.
bool RunRead(FileLine& line, const Case& c, std::string& values)
{
    const int n = c.outputs;
    // Each branch fills its outputs with a start value that a read would seldom give, so that an
    // output the read left alone shows up in the text.
    switch (c.read)
    {
    case Read::None:
        return false;
    case Read::String:
    {
        // The "-" survives a read that stores nothing, as the row with Empty="" expects: the
        // result is false and the text is still "-".
        char text[64] = "-";
        const bool result = line.ReadString(c.name, text);
        values = text;
        return result;
    }
    case Read::NamePair:
    {
        char first[64] = "-";
        char second[64] = "-";
        // The second buffer is left out altogether for one output, which covers the call with a
        // single name: "gt_car,Team_B" then gives just GT_CAR and still succeeds.
        const bool result =
            n == 2 ? line.ReadNamePair(c.name, first, second) : line.ReadNamePair(c.name, first);
        values = n == 2 ? std::string(first) + "|" + second : std::string(first);
        return result;
    }
    case Read::Bools:
    {
        // Starting at true makes a stored zero visible. For "(0,x)" with three outputs the text is
        // "0 1 1": the first was read and the other two were not touched.
        bool b[4] = {true, true, true, true};
        const bool result = line.ReadBools(c.name, n > 0 ? &b[0] : nullptr, n > 1 ? &b[1] : nullptr,
                                           n > 2 ? &b[2] : nullptr, n > 3 ? &b[3] : nullptr);
        values = Numbers(b, n);
        return result;
    }
    case Read::Longs:
    {
        int32_t l[4] = {99, 99, 99, 99};
        // The null pointers tell the read how many values are wanted. "(7,8)" with one output
        // gives 7 and succeeds, with two it gives both; "5" with two outputs fails and leaves both
        // at 99.
        const bool result = line.ReadLongs(c.name, n > 0 ? &l[0] : nullptr, n > 1 ? &l[1] : nullptr,
                                           n > 2 ? &l[2] : nullptr, n > 3 ? &l[3] : nullptr);
        values = Numbers(l, n);
        return result;
    }
    case Read::Floats:
    {
        float f[8] = {99, 99, 99, 99, 99, 99, 99, 99};
        // All eight pointers start as null, and the loop sets the first n, so the call below has
        // the same shape for any number of outputs.
        float* p[8] = {};
        for (int i = 0; i < n; ++i)
            p[i] = &f[i];
        const bool result = line.ReadFloats(c.name, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        values = Numbers(f, n);
        return result;
    }
    case Read::Doubles:
    {
        double d[4] = {99, 99, 99, 99};
        const bool result = line.ReadDoubles(c.name, n > 0 ? &d[0] : nullptr, n > 1 ? &d[1] : nullptr,
                                             n > 2 ? &d[2] : nullptr, n > 3 ? &d[3] : nullptr);
        values = Numbers(d, n);
        return result;
    }
    }
    // Every enumerator returns inside the switch; this is reached just for a value outside the
    // enum and keeps the function from ending without a result.
    return false;
}

// The case's read of longs or floats as a reader of its own walk over the pairs makes it: the
// value found taken on a fresh line, then scanned.
bool RunScan(const Case& c, const std::string& value, std::string& values)
{
    // A new line has neither the row's text nor a keyword lookup behind it, so the scan can draw
    // on nothing but the value handed over by TakeValue.
    FileLine line;
    line.mStrict = c.strict;
    line.TakeValue(value);
    const int n = c.outputs;
    // Whatever is not a read of longs is scanned as floats, into at most four outputs.
    // RunFoundCase keeps to this by turning away other reads and longer lists before it calls.
    if (c.read == Read::Longs)
    {
        int32_t l[4] = {99, 99, 99, 99};
        const bool result = line.ScanLongs(c.name, n > 0 ? &l[0] : nullptr, n > 1 ? &l[1] : nullptr,
                                           n > 2 ? &l[2] : nullptr, n > 3 ? &l[3] : nullptr);
        values = Numbers(l, n);
        return result;
    }
    float f[4] = {99, 99, 99, 99};
    const bool result = line.ScanFloats(c.name, n > 0 ? &f[0] : nullptr, n > 1 ? &f[1] : nullptr,
                                        n > 2 ? &f[2] : nullptr, n > 3 ? &f[3] : nullptr);
    values = Numbers(f, n);
    return result;
}

// Each line with its own ending: LF, CRLF or a lone CR.
std::vector<std::string> LinesWithEndings(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        line += bytes[i];
        // A CR directly before an LF does not end the line; the LF that follows does, so the pair
        // stays together. "A\r\nB\rC" splits into "A\r\n", "B\r" and "C".
        const bool crlf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if ((bytes[i] == '\r' && !crlf) || bytes[i] == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
    }
    // The last line counts even without an ending, while bytes that finish with an ending add no
    // empty line after it.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Takes off every CR and LF at the end, so it works for all three endings alike; those inside the
// line stay.
std::string WithoutEnding(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// Checks one row against the text in raw, which may carry a line ending that c.raw lacks. The
// ending is left for ProcessStr to remove, and the expected text is the same with or without it.
void RunCase(const Case& c, const std::string& raw)
{
    SCOPED_TRACE(c.raw);
    FileLine line;
    line.mStrict = c.strict;
    // Guards the copy below, which writes the text and its terminator straight into mLine:
    // raw.size() + 1 bytes must fit in Capacity().
    ASSERT_LT(raw.size(), line.Capacity());
    std::memcpy(line.mLine, raw.c_str(), raw.size() + 1);
    // Made before ProcessStr, so that the count checked at the end covers both the processing and
    // the read.
    BoxProbe probe;
    EXPECT_EQ(c.lineClass, line.ProcessStr());
    EXPECT_STREQ(c.normalised, line.mLine);
    if (c.read == Read::None)
        return;
    std::string values;
    ::testing::internal::CaptureStderr();
    // The error stream is captured around the read alone, so the text compared below is what this
    // one read printed.
    EXPECT_EQ(c.result, RunRead(line, c, values));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.values, values);
    EXPECT_STREQ(c.normalised, line.mLine); // reads never change the line
    // A value that cannot be read is the file's fault: said plainly, never in a box.
    EXPECT_EQ(0u, probe.Count());
    // A row without a failure text demands complete silence, not just the absence of this message.
    // That holds for a keyword that is not found, for an empty value and for a line that is not
    // strict.
    if (c.failure == nullptr)
    {
        EXPECT_EQ("", printed);
        return;
    }
    // The line was filled by hand and came from no file, so the report opens with "A data line"
    // where a line from a file would give its path and number.
    EXPECT_EQ(std::string("A data line: the value of ") + c.name + " (\"" + c.failure +
                  "\") could not be read; it is ignored.\n",
              printed);
}

// A value found by the reader's own walk reads as the keyword's read finds it, and is
// reported the same.
void RunFoundCase(const Case& c, const std::string& raw)
{
    // RunScan handles longs and floats with up to four outputs. Other rows, such as the one with
    // eight floats in Scale, are left to RunCase.
    if ((c.read != Read::Longs && c.read != Read::Floats) || c.outputs > 4)
        return;
    SCOPED_TRACE(c.raw);
    FileLine line;
    line.mStrict = c.strict;
    std::memcpy(line.mLine, raw.c_str(), raw.size() + 1);
    line.ProcessStr();
    // Without a value there is nothing to scan. "N =7" and "A=1  B=2" looked up for B end here;
    // RunCase has already checked that their reads fail.
    if (!line.FindKeyword(c.name))
        return;
    // The value is copied into a string of its own, so the scan on the other line does not depend
    // on this one.
    const std::string value = line.mValue;
    BoxProbe probe;
    std::string values;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.result, RunScan(c, value, values));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.values, values);
    EXPECT_EQ(0u, probe.Count());
    // Looks for the fixed end of the message and compares its presence both ways: a row with a
    // failure must print it and a row without must not. On a mismatch the captured text is added
    // to the output.
    EXPECT_EQ(c.failure != nullptr, printed.find("could not be read; it is ignored.\n") != std::string::npos) << printed;
}

// Holds no state; it gives the parameter its type, the name of a fixture file under the util
// directory.
class FileLineFixture : public ::testing::TestWithParam<const char*>
{
};

} // namespace

// Runs the whole of kCases against one fixture file. A new row needs the same line at the same
// place in all three files.
TEST_P(FileLineFixture, EveryLineEndingGivesTheSameLines)
{
    const std::string bytes = test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/util/" + GetParam());
    const std::vector<std::string> lines = LinesWithEndings(bytes);
    // The loop uses one index for both lists, so their sizes must agree before it starts.
    ASSERT_EQ(std::size(kCases), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Stops at the first line that differs, because one line too many or too few would shift
        // the rest and make their results meaningless.
        ASSERT_EQ(kCases[i].raw, WithoutEnding(lines[i])) << "fixture line " << i + 1;
        // The line is passed with its ending still on it, so "\r\n", "\n" and a lone "\r" all have
        // to disappear in ProcessStr.
        RunCase(kCases[i], lines[i]);
        RunFoundCase(kCases[i], lines[i]);
    }
}

// One run for each ending: LF, CRLF and a lone CR.
INSTANTIATE_TEST_SUITE_P(Endings, FileLineFixture,
                         ::testing::Values("lines-lf.txt", "lines-crlf.txt", "lines-cr.txt"));

// A keyword is found past pairs of any kind, its value is cut at the next space, and an
// element of any length is read whole.
TEST(FileLine, KeywordsAreFoundPastOtherPairs)
{
    // In "=A=1" the leading equals sign does not hide the key, so A reads as 1. "A=1 B=" and "A=1
    // B" both fail without a report although the line is strict, since there is no value that
    // could be misread. The row with the long run of zeros still gives 1.5 and then 2, so the
    // length of an element does not cut it short.
    const Case cases[] = {
        {.raw = "A==1 B=2",
         .normalised = "A==1 B=2",
         .read = Read::Longs,
         .name = "b",
         .outputs = 1,
         .result = true,
         .values = "2"},
        {.raw = "=A=1",
         .normalised = "=A=1",
         .read = Read::Longs,
         .name = "a",
         .outputs = 1,
         .result = true,
         .values = "1"},
        {.raw = "A=1 B=(2,3) C=4",
         .normalised = "A=1 B=(2,3) C=4",
         .read = Read::Longs,
         .name = "c",
         .outputs = 1,
         .result = true,
         .values = "4"},
        {.raw = "A=1 B=",
         .normalised = "A=1 B=",
         .read = Read::Longs,
         .name = "b",
         .outputs = 1,
         .values = "99"},
        {.raw = "A=1 B",
         .normalised = "A=1 B",
         .read = Read::Longs,
         .name = "b",
         .outputs = 1,
         .values = "99"},
        {.raw = "N=(000000000000000000000000000000000000000000000000000000000000000000000000001.5,2)",
         .normalised = "N=(000000000000000000000000000000000000000000000000000000000000000000000000001.5,2)",
         .read = Read::Floats,
         .name = "n",
         .outputs = 2,
         .result = true,
         .values = "1.5 2"},
    };
    for (const Case& c : cases)
        RunCase(c, c.raw);
}

// A run of plain characters ends at every special character, whatever follows it.
TEST(FileLine, PlainRunsEndAtEverySpecialCharacter)
{
    // None of these rows reads a value; they compare text and class. "ab//cd" is cut with no space
    // before the slashes, while "a/ /b" is no comment because the slashes are apart. In "k=(a b)c
    // d" the space inside the brackets goes and the one after them stays. Upper case resumes after
    // a closing quote, as in AB"Cd eF"GH. A line that is nothing but "//" is a comment, while one
    // with text before it is data.
    const Case cases[] = {
        {.raw = "ab//cd", .normalised = "AB"},
        {.raw = "a/b/c", .normalised = "A/B/C"},
        {.raw = "a/ /b", .normalised = "A/ /B"},
        {.raw = "key=ab\"Cd eF\"gh x", .normalised = "KEY=AB\"Cd eF\"GH X"},
        {.raw = "k=(a b)c d", .normalised = "K=(AB)C D"},
        {.raw = "k=a)b(c d)e", .normalised = "K=A)B(C D)E"},
        {.raw = "\"q\"", .normalised = "\"q\""},
        {.raw = "//", .normalised = "", .lineClass = FILELINE_COMMENT},
    };
    for (const Case& c : cases)
        RunCase(c, c.raw);
}

// An integer list stops at a number with a fraction, as a scan of integers does: the
// number before the point counts, the line is reported and the rest keep their values.
TEST(FileLine, AnIntegerListStopsAtAFraction)
{
    // The same value can pass or fail by its place: 7.9 alone gives 7 and succeeds, but as the
    // first of two it gives 7, leaves the second at 99 and is reported. Bools follow the integer
    // rule, so 0.5 counts as 0 and stores false. The row with floats has the same shape as the
    // first and succeeds, since there the point belongs to the number.
    const Case cases[] = {
        {.raw = "N=(7.9,1)",
         .normalised = "N=(7.9,1)",
         .read = Read::Longs,
         .name = "n",
         .outputs = 2,
         .values = "7 99",
         .failure = "(7.9,1)"},
        {.raw = "N=(7,1.5,3)",
         .normalised = "N=(7,1.5,3)",
         .read = Read::Longs,
         .name = "n",
         .outputs = 3,
         .values = "7 1 99",
         .failure = "(7,1.5,3)"},
        // The last value ends the scan anyway: its fraction is dropped.
        {.raw = "N=(1,0.5)",
         .normalised = "N=(1,0.5)",
         .read = Read::Bools,
         .name = "n",
         .outputs = 2,
         .result = true,
         .values = "1 0"},
        {.raw = "N=7.9",
         .normalised = "N=7.9",
         .read = Read::Longs,
         .name = "n",
         .outputs = 1,
         .result = true,
         .values = "7"},
        {.raw = "N=(7.5,1)",
         .normalised = "N=(7.5,1)",
         .read = Read::Floats,
         .name = "n",
         .outputs = 2,
         .result = true,
         .values = "7.5 1"},
    };
    for (const Case& c : cases)
        RunCase(c, c.raw);
}

// A new line can be processed at once and counts as empty. mValue is null until a lookup finds
// something.
TEST(FileLine, StartsEmptyAndStrict)
{
    FileLine line;
    EXPECT_STREQ("", line.mLine);
    EXPECT_EQ(nullptr, line.mValue);
    EXPECT_TRUE(line.mStrict);
    EXPECT_EQ(FILELINE_EMPTY, line.ProcessStr());
}

TEST(FileLine, LineEndsVanishOutsideQuotesAlsoMidLine)
{
    FileLine line;
    // Puts line ends in four kinds of place: between pairs, inside quotes, inside brackets and at
    // the end. Only the pair inside the quotes belongs to the value and stays. The spaces next to
    // the removed ones remain, so B and C are still separate pairs.
    std::strcpy(line.mLine, "a=1\r b=\"x\r\ny\"\n c=(1,\r\n2)\r\n");
    EXPECT_EQ(FILELINE_DATA, line.ProcessStr());
    EXPECT_STREQ("A=1 B=\"x\r\ny\" C=(1,2)", line.mLine);
    int32_t c1 = 0, c2 = 0;
    // The list was broken across two lines in the raw text; with the break gone it reads as a
    // plain "(1,2)".
    EXPECT_TRUE(line.ReadLongs("c", &c1, &c2));
    EXPECT_EQ(1, c1);
    EXPECT_EQ(2, c2);
}

// The shortest line with content, and one without any ending: its single character must come
// through as data.
TEST(FileLine, OneCharacterIsNeverTrimmed)
{
    FileLine line;
    std::strcpy(line.mLine, "x");
    EXPECT_EQ(FILELINE_DATA, line.ProcessStr());
    EXPECT_STREQ("X", line.mLine);
}

TEST(FileLine, LineThatFillsTheBufferIsReportedAndCut)
{
    FileLine line;
    // Capacity() - 1 characters and a terminator are the most the buffer holds. This must pass
    // without a box.
    std::memset(line.mLine, 'a', line.Capacity() - 1);
    line.mLine[line.Capacity() - 1] = '\0';
    {
        BoxProbe probe;
        EXPECT_EQ(FILELINE_DATA, line.ProcessStr());
        EXPECT_EQ(0u, probe.Count());
    }
    // Overwrites the terminator as well, so there is no zero byte left within the capacity.
    // ProcessStr must then raise its box and cut the line to Capacity() - 1 characters, still in
    // upper case.
    std::memset(line.mLine, 'b', line.Capacity());
    // A second probe, made after the first has gone out of scope, so its last text can come from
    // nothing but the overlong line.
    BoxProbe probe;
    EXPECT_EQ(FILELINE_DATA, line.ProcessStr());
    EXPECT_EQ(AssertBoxText("( strlen( buf ) < sizeof( tbuf )) && \"Temporary buffer not big enough to store "
                            "internal buffer in FileLine::ProcessStr()\""),
              probe.LastText());
    EXPECT_EQ(std::string(line.Capacity() - 1, 'B'), line.mLine);
}

TEST(FileLine, TextReadsStayWithinTheCallersBuffer)
{
    FileLine line;
    // Written in its normalised form, with the keyword in upper case, because this test reads
    // without calling ProcessStr first.
    std::strcpy(line.mLine, "NAME=\"Touring Car\"");
    // "Touring Car" has 11 characters and needs 12 with its terminator: this array fits exactly
    // and the next one is a byte short. The short read must fail and leave the old text whole
    // instead of storing a cut name.
    char exact[12] = "unchanged";
    char small[11] = "unchanged";
    EXPECT_TRUE(line.ReadString("name", exact));
    EXPECT_STREQ("Touring Car", exact);
    EXPECT_FALSE(line.ReadString("name", small));
    EXPECT_STREQ("unchanged", small);
    EXPECT_FALSE(line.ReadString("name", nullptr, 0));

    std::strcpy(line.mLine, "PAIR=ABCDEFGH,IJ");
    // The same limits for a pair: ABCDEFGH needs nine bytes and IJ needs three. One name that does
    // not fit makes the whole read fail, even when the other has room, and the buffer that was too
    // short keeps its text.
    char first[9] = "-";
    char shortFirst[8] = "-";
    char second[3] = "-";
    char shortSecond[2] = "-";
    EXPECT_TRUE(line.ReadNamePair("pair", first, second));
    EXPECT_STREQ("ABCDEFGH", first);
    EXPECT_STREQ("IJ", second);
    EXPECT_FALSE(line.ReadNamePair("pair", shortFirst, second));
    EXPECT_STREQ("-", shortFirst);
    EXPECT_FALSE(line.ReadNamePair("pair", first, shortSecond));
    EXPECT_STREQ("-", shortSecond);
}

TEST(FileLine, ALineOfAnyLengthIsTakenWholeAndReadIntoAText)
{
    FileLine line;
    EXPECT_EQ(FileLine::kLineSize, line.Capacity());
    const std::string name(5000, 'n');
    // SetLine makes the room itself, unlike the direct copies into mLine elsewhere, which must fit
    // what is already there. The pair after the long name shows that nothing behind it was lost.
    line.SetLine("Trackname=\"" + name + "\" TotalNumLaps=7\r\n");
    EXPECT_LT(5000u, line.Capacity());
    {
        BoxProbe probe;
        EXPECT_EQ(FILELINE_DATA, line.ProcessStr());
        EXPECT_EQ(0u, probe.Count());
    }
    std::string text = "unchanged";
    // Reading into a string sets no limit on the length: all 5000 characters arrive, in lower case
    // because they stood in quotes.
    EXPECT_TRUE(line.ReadString("TRACKNAME", text));
    EXPECT_EQ(name, text);
    int32_t laps = 0;
    EXPECT_TRUE(line.ReadLongs("TotalNumLaps", &laps));
    EXPECT_EQ(7, laps);
    // A fixed buffer still takes only what fits it.
    char small[16] = "unchanged";
    EXPECT_FALSE(line.ReadString("TRACKNAME", small));
    EXPECT_STREQ("unchanged", small);
    // A keyword that is not on the line leaves the string as it was, as a failed read into a fixed
    // buffer does.
    EXPECT_FALSE(line.ReadString("OTHER", text));
    EXPECT_EQ(name, text);

    // A copy holds its own line; a short line keeps the room the long one made.
    FileLine copy(line);
    // Changes the source after the copy was made. The copy must still find the long name, which it
    // could not do if both shared one buffer.
    line.SetLine("X=1");
    EXPECT_LT(5000u, line.Capacity());
    EXPECT_STREQ("X=1", line.mLine);
    EXPECT_TRUE(copy.ReadString("TRACKNAME", text));
    EXPECT_EQ(name, text);
    copy = line;
    EXPECT_STREQ("X=1", copy.mLine);
    // Compares the addresses, not the texts: after assignment the two lines hold equal text in
    // separate buffers.
    EXPECT_NE(line.mLine, copy.mLine);
}

// Every line is read whole from every kind of file: a line past the first room is no two
// lines; text past a zero byte or past kMaxLine characters is dropped up to the line's feed.
// A camera file with "nan" in its lines: each bad line is said once, with the file and its
// line number, however often the file is read again (each session reads it), and no box.
TEST(FileLine, ValuesThatCannotBeReadAreSaidOnceWithTheirFileAndLine)
{
    test::TempDir dir;
    const std::string path = dir.Write("views.cam", "POS=(1,2,3)\nPOS=(nan,2,3)\nFOV=(0,60)\nPOS=(1,nan,nan)\n");
    BoxProbe probe;
    ::testing::internal::CaptureStderr();
    // Both the file and the line are made anew in each pass, so the record of what has been
    // reported has to outlive them for the second pass to stay silent.
    for (int pass = 0; pass < 2; ++pass)
    {
        SmartFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        FileLine line;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        while (line.ReadFrom(file))
        {
            // Processing comes before the read and puts the line in upper case, which is why the
            // report shows NAN for the nan in the file.
            line.ProcessStr();
            line.ReadFloats("POS", &x, &y, &z);
        }
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("\"" + path + "\", line 2: the value of POS (\"(NAN,2,3)\") could not be read; it is ignored.\n\"" + path +
                  "\", line 4: the value of POS (\"(1,NAN,NAN)\") could not be read; it is ignored.\n",
              printed);
    EXPECT_EQ(0u, probe.Count());
}

// One line read from file after file names each line's own file: two files read in turn, the
// same file object opened on another file part way through its first, and a line set by the
// loader between them.
TEST(FileLine, EachLineNamesTheFileItCameFrom)
{
    test::TempDir dir;
    const std::string first = dir.Write("first.txt", "A=1\nB=2\n");
    const std::string second = dir.Write("second.txt", "C=3\nD=4\n");
    SmartFile a;
    SmartFile b;
    ASSERT_TRUE(a.ReadOpen(first.c_str(), SFMODE_ASCII));
    ASSERT_TRUE(b.ReadOpen(second.c_str(), SFMODE_ASCII));
    FileLine line;
    // Reads the next line of a file and checks its origin. An assertion that fails in here leaves
    // only the lambda, so the test goes on with the next step.
    const auto expectFrom = [&line](SmartFile& file, const std::string& path, int32_t number)
    {
        ASSERT_TRUE(line.ReadFrom(file)) << path;
        EXPECT_EQ(path, line.GetSource());
        EXPECT_EQ(number, line.GetLineNumber()) << path;
    };
    // The files take turns on one line object. The numbers run 1, 1, 2, so the count has to follow
    // the file and not the line that receives the text.
    expectFrom(a, first, 1);
    expectFrom(b, second, 1);
    expectFrom(a, first, 2);
    line.SetLine("E=5");
    // A line set by hand has no source, so a report about it cannot name the file that was read
    // before.
    EXPECT_EQ("", line.GetSource());
    // Setting a line by hand does not disturb the count either: the second file goes on at 2.
    expectFrom(b, second, 2);
    // Opened again, and then on the other file before its end: the name is the open file's.
    ASSERT_TRUE(a.ReadOpen(first.c_str(), SFMODE_ASCII));
    expectFrom(a, first, 1);
    // The first file has been read only up to its first line at this point. Opening another path
    // must replace both the name and the count, with no need to reach the end first.
    ASSERT_TRUE(a.ReadOpen(second.c_str(), SFMODE_ASCII));
    expectFrom(a, second, 1);
    expectFrom(a, second, 2);
}

// A reader that counts a file's sections first and reads them after a rewind (a tyre brand)
// names each line by its number in the file: the count starts again at the rewind.
TEST(FileLine, ARewoundFileCountsItsLinesFromTheFirstAgain)
{
    test::TempDir dir;
    const std::string bytes = "A=1\nB=2\nC=3\n";
    // The cipher is made before the enciphered file is written and destroyed after the last file
    // is closed, as both the writing and the reading of it lie in between.
    BlowFishFile::CreateCipher();
    BlowFishFile writer;
    ASSERT_TRUE(
        writer.WriteOpen((dir / "enciphered.dat").c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    ASSERT_EQ(static_cast<int32_t>(bytes.size()),
              writer.Write(bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_TRUE(writer.Close());
    // The same three lines in plain and in enciphered form, so that both file types must restart
    // their count on a rewind.
    const struct
    {
        std::string path;
        bool enciphered;
    } files[] = {{dir.Write("plain.txt", bytes), false}, {dir / "enciphered.dat", true}};
    for (const auto& f : files)
    {
        // Either type is held through a SmartFile pointer, which lets one loop test both.
        std::unique_ptr<SmartFile> file =
            f.enciphered ? std::make_unique<BlowFishFile>() : std::make_unique<SmartFile>();
        ASSERT_TRUE(file->ReadOpen(f.path.c_str(), SFMODE_ASCII)) << f.path;
        FileLine line;
        for (int32_t pass = 0; pass < 2; ++pass)
        {
            for (int32_t number = 1; number <= 3; ++number)
            {
                ASSERT_TRUE(line.ReadFrom(*file)) << f.path;
                EXPECT_EQ(number, line.GetLineNumber()) << f.path << " pass " << pass;
            }
            // Runs into the end before the rewind, so Rewind has to work from the end of the file
            // and the count has to drop from 3 back to 1.
            EXPECT_FALSE(line.ReadFrom(*file)) << f.path;
            ASSERT_TRUE(file->Rewind()) << f.path;
        }
        file->Close();
    }
    BlowFishFile::DestroyCipher();
}

TEST(FileLine, ReadFromTakesEachLineWholeFromEveryKindOfFile)
{
    const std::string huge(FileLine::kMaxLine + 10, 'm');
    // Each pair holds the bytes written and the text mLine must show. The second line with its
    // feed and a terminator fills kLineSize exactly; the third is one character longer and needs
    // more room. The line with a zero byte keeps its 20 leading characters, and the huge one keeps
    // kMaxLine - 1, both without their feed. "B=2" after the huge line shows that the dropped rest
    // was skipped and not returned as another line. The last has no feed and is still a line.
    const std::pair<std::string, std::string> lines[] = {
        {"A=1\n", "A=1\n"},
        {std::string(FileLine::kLineSize - 2, 'p') + "\n", std::string(FileLine::kLineSize - 2, 'p') + "\n"},
        {std::string(FileLine::kLineSize - 1, 'q') + "\n", std::string(FileLine::kLineSize - 1, 'q') + "\n"},
        {"// " + std::string(600, 'c') + " KEY=9\r\n", "// " + std::string(600, 'c') + " KEY=9\r\n"},
        {std::string(20, 'z') + '\0' + std::string(1200, 'y') + "\n", std::string(20, 'z')},
        {huge + "\n", huge.substr(0, FileLine::kMaxLine - 1)},
        {"B=2\n", "B=2\n"},
        {"LAST=" + std::string(600, 'l'), "LAST=" + std::string(600, 'l')},
    };
    std::string bytes;
    for (const auto& line : lines)
        bytes += line.first;

    test::TempDir dir;
    // Writes the bytes and returns the name, so it can be called inside the list of files below.
    // It closes the file each time, which is why one writer can serve for two of them.
    const auto written = [&](SmartFile& file, const std::string& name, int32_t compression)
    {
        // A compressed text is written and read as bytes.
        const int32_t mode = compression == SFCOMPRESS_OFF ? SFMODE_ASCII : SFMODE_BINARY;
        EXPECT_TRUE(file.WriteOpen(name.c_str(), compression, mode, false, false));
        EXPECT_EQ(static_cast<int32_t>(bytes.size()), file.Write(bytes.data(), static_cast<int32_t>(bytes.size())));
        EXPECT_TRUE(file.Close());
        return name;
    };
    BlowFishFile::CreateCipher();
    SmartFile writer;
    BlowFishFile cipherWriter;
    // Names a file kept in memory; DestroyMemFile removes it again at the end of the test.
    const std::string memoryName = "?|FileLineReadFrom";
    const struct
    {
        std::string path;
        bool enciphered;
    } files[] = {
        {dir.Write("plain.txt", bytes), false},
        {written(writer, dir / "packed.gz", SFCOMPRESS_LEVEL9), false},
        {written(writer, memoryName, SFCOMPRESS_OFF), false},
        {written(cipherWriter, dir / "enciphered.dat", SFCOMPRESS_OFF), true},
    };
    for (const auto& f : files)
    {
        std::unique_ptr<SmartFile> file =
            f.enciphered ? std::make_unique<BlowFishFile>() : std::make_unique<SmartFile>();
        // All four are opened in binary mode, the packed one because it was written so, and the
        // text must split into the same lines for each.
        ASSERT_TRUE(file->ReadOpen(f.path.c_str(), SFMODE_BINARY)) << f.path;
        FileLine line;
        for (const auto& expected : lines)
        {
            ASSERT_TRUE(line.ReadFrom(*file)) << f.path;
            EXPECT_EQ(expected.second, line.mLine) << f.path;
        }
        // At the end of the file the read fails and also clears mLine, so the last line cannot be
        // taken for a new one.
        EXPECT_FALSE(line.ReadFrom(*file)) << f.path;
        EXPECT_STREQ("", line.mLine) << f.path;
        file->Close();
    }
    DestroyMemFile(memoryName.c_str());
    BlowFishFile::DestroyCipher();
}

TEST(FileLine, NamePairUpperCasesAQuotedValue)
{
    FileLine line;
    std::strcpy(line.mLine, "Pair=\"ab,cd\"");
    line.ProcessStr();
    char first[8] = "-";
    char second[8] = "-";
    EXPECT_TRUE(line.ReadNamePair("pair", first, second));
    // ProcessStr leaves quoted text in its own case, so it is the pair read that raises it. The
    // quotes are not removed here: the comma splits the value into "AB with its opening quote and
    // CD" with its closing one.
    EXPECT_STREQ("\"AB", first);
    EXPECT_STREQ("CD\"", second);
    EXPECT_TRUE(line.ReadNamePair("pair", nullptr, 0, second, sizeof(second))); // nothing copied
}

TEST(FileLine, FindKeywordSetsTheValueAndComparesWholeKeys)
{
    FileLine line;
    // GEARS stands first on purpose: a match on the start of the key would stop there and give 6
    // instead of (1,2).
    std::strcpy(line.mLine, "GEARS=6 GEAR=(1,2)");
    EXPECT_TRUE(line.FindKeyword("gear"));
    EXPECT_STREQ("(1,2)", line.mValue);
    EXPECT_FALSE(line.FindKeyword("GEA"));
    // A failed lookup resets mValue, so the value found before cannot be taken for the result of
    // this one.
    EXPECT_EQ(nullptr, line.mValue);
    EXPECT_FALSE(line.FindKeyword(nullptr));
}

// Numbers out of their type's range saturate instead of wrapping, are read as every other
// reader of the program reads them, and a strict line reports them.
TEST(FileLine, NumbersBeyondTheirRangeSaturateAndAreReported)
{
    struct RangeCase
    {
        const char* line;
        Read read;
        const char* values;
        // Whether a strict line prints the range report for this row.
        bool reported;
    };
    // 4294967301 is 2 to the power 32 plus 5, which explains the 5 of a wrapped read; the limit is
    // taken instead. 4294967296 would wrap to 0 and read as false, but saturated it is not zero
    // and reads as true. 2147483646 lies one below the limit and shows the same text as the limit
    // does, so there the absence of a report is what tells the two apart.
    const RangeCase cases[] = {
        // Values show as "%g": 2.14748e+09 is 2147483647, the old wrap gave 5.
        {"N=4294967301", Read::Longs, "2.14748e+09", true},
        {"N=(-4294967301,7)", Read::Longs, "-2.14748e+09 7", true},
        {"N=1e3", Read::Longs, "1000", false},
        {"N=12.9", Read::Longs, "12", false},
        {"N=2147483646", Read::Longs, "2.14748e+09", false},
        {"N=4294967296", Read::Bools, "1", true},
        {"N=(0,4294967296)", Read::Bools, "0 1", true},
        {"N=1e39", Read::Floats, "3.40282e+38", true},
        {"N=(1E3,-1E39)", Read::Floats, "1000 -3.40282e+38", true},
        {"N=1e400", Read::Doubles, "1.79769e+308", true},
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        // One output more than there are commas: "(-4294967301,7)" has one comma and asks for two.
        const int outputs = static_cast<int>(std::count(c.line, c.line + std::strlen(c.line), ',')) + 1;
        const Case asRead{
            .raw = c.line, .normalised = c.line, .read = c.read, .name = "N", .outputs = outputs};
        // Being strict changes the report and nothing else: the values and the result are compared
        // with the same expectation both times.
        for (const bool strict : {true, false})
        {
            FileLine line;
            line.mStrict = strict;
            std::strcpy(line.mLine, c.line);
            BoxProbe probe;
            std::string values;
            ::testing::internal::CaptureStderr();
            // A number taken at the end of its range counts as read, so the result is true even
            // where a report is printed.
            EXPECT_TRUE(RunRead(line, asRead, values));
            const std::string printed = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(c.values, values);
            EXPECT_EQ(0u, probe.Count());
            // The expected text quotes mValue, which the read has just set, so this must come
            // after RunRead.
            EXPECT_EQ(c.reported && strict ? std::string("A data line: the value of N (\"") + line.mValue +
                                                 "\") is beyond its range; the nearest end of it is taken.\n"
                                           : std::string(),
                      printed);
        }
    }
}

// A tuple's elements give, at every place in it, what each element read alone gives: the same
// value to the bit, the scan going on past it only when it read exactly (or saturated), the
// read true when every element holds a number and the scan reached the last. The
// elements cover the commonest spelling at its limits (15 digits and 16, signs, a point at
// either end, the integers' range) and the spellings beside it that the full read handles.
template <class T, class Alone, class Read> void ExpectElementsReadAlone(const char* element, Alone alone, Read read)
{
    // Compares bit patterns because 0 and -0 are equal as numbers; a sign lost in the tuple would
    // otherwise pass unnoticed.
    const auto bits = [](T value)
    {
        if constexpr (sizeof(T) == 8)
            return std::bit_cast<uint64_t>(value);
        else
            return static_cast<uint64_t>(std::bit_cast<uint32_t>(value));
    };
    const qorv::NumberRead<T> expected = alone(element);
    // A number that was exact or saturated lets the scan go on to the next element. Any other
    // status ends it there, although a number found before the stop is still stored.
    const bool goesOn = expected.status == qorv::NumberStatus::Exact || expected.status == qorv::NumberStatus::Clamped;
    const std::string e(element);
    // The element alone, then first, second and third in a list whose other elements are known
    // numbers.
    const std::string lines[] = {"N=" + e, "N=(" + e + ",2,3)", "N=(1," + e + ",3)", "N=(1,2," + e + ")"};
    for (size_t place = 0; place < std::size(lines); ++place)
    {
        SCOPED_TRACE(lines[place]);
        // The index of the output that belongs to the element: 0 when it stands alone, otherwise
        // 0, 1 and 2 for the three lists.
        const size_t at = place == 0 ? 0 : place - 1;
        const size_t outputs = place == 0 ? 1 : 3;
        const T sentinel = static_cast<T>(99);
        T values[3] = {sentinel, sentinel, sentinel};
        FileLine line;
        // Many of the elements are no clean numbers; with strict off their failures are not
        // reported.
        line.mStrict = false;
        line.SetLine(lines[place]);
        const bool result =
            read(line, &values[0], outputs > 1 ? &values[1] : nullptr, outputs > 2 ? &values[2] : nullptr);
        // The last element counts when it holds a number, whatever follows its number.
        const bool last = at + 1 == outputs;
        // The read needs a number in the tested place and a scan that got to the end. A number
        // that stops the scan is therefore enough in the last place but not before it.
        EXPECT_EQ(result, expected.status != qorv::NumberStatus::NoNumber && (goesOn || last));
        for (size_t i = 0; i < outputs; ++i)
        {
            // The neighbours are 1, 2 and 3 by position, so output i should hold i + 1 unless the
            // element or the stop changes that. With x in the middle the line is (1,x,3): the
            // first output is 1, the second has no number and stays at 99, and the third was not
            // reached and stays at 99 too.
            T want = static_cast<T>(i + 1);
            if (i == at)
                want = expected.status == qorv::NumberStatus::NoNumber ? sentinel : expected.value;
            else if (i > at && !goesOn)
                want = sentinel;
            EXPECT_EQ(bits(values[i]), bits(want)) << "output " << i << ": " << values[i] << " for " << want;
        }
    }
}

TEST(FileLine, TupleElementsReadAsEachElementAlone)
{
    // Includes the values next to a limit: 2147483647 and 2147483648 for the integers, 16777217 as
    // the first whole number a float cannot hold, and 9007199254740993 likewise for a double. The
    // empty text at the end gives "N=" alone and a list with a gap, such as "(,2,3)".
    const char* const elements[] = {
        "0", "-0", "+0", "7", "-7", "+7", "1.", ".5", "-.5", "0.1", "-0.000000000000001", "0.0000000000000001",
        "123456789012345", "-123456789012345", "12345678901234.5", "1234567890123456", "0.1234567890123456",
        "999999999999999", "000000000000001", "0000000000000001", "2147483647", "2147483648", "-2147483648",
        "-2147483649", "4294967301", "16777217", "0.30000000000000004", "9007199254740993", "3.4028235e38", "1e39",
        "1e3", "1E-3", "2.5e", "1.5", "-1.5", "7.0", "..5", "1.2.3", "-", "+", ".", "--1", "+-1", "1-", "x", "",
    };
    for (const char* element : elements)
    {
        SCOPED_TRACE(element);
        // Each element goes through all three types, since the same spelling can be exact for one,
        // cut short for another and out of range for a third: 1e39 fits a double but neither a
        // float nor an integer.
        ExpectElementsReadAlone<float>(
            element, [](const char* text) { return qorv::ReadFloat(text); },
            [](FileLine& line, float* a, float* b, float* c) { return line.ReadFloats("n", a, b, c); });
        ExpectElementsReadAlone<int32_t>(
            element, [](const char* text) { return qorv::ReadInteger(text); },
            [](FileLine& line, int32_t* a, int32_t* b, int32_t* c) { return line.ReadLongs("n", a, b, c); });
        ExpectElementsReadAlone<double>(
            element, [](const char* text) { return qorv::ReadDouble(text); },
            [](FileLine& line, double* a, double* b, double* c) { return line.ReadDoubles("n", a, b, c); });
    }
}
