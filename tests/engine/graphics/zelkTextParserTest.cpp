#include "engine/graphics/zelkTextParser.h"
#include "engine/graphics/zelkPlainNumbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct Line
{
    int32_t state;
    std::string text;
};

std::vector<Line> ReadAll(const std::string& text)
{
    zelkTextParser parser;
    parser.SetData(text.data(), static_cast<int32_t>(text.size()));
    std::vector<Line> lines;
    for (int32_t state = parser.ReadLine(); state != ZELK_LINE_END; state = parser.ReadLine())
        lines.push_back({state, parser.GetLine()});
    return lines;
}

TEST(zelkTextParser, LinesAreNormalisedAndClassified)
{
    const struct
    {
        const char* input;
        int32_t state;
        const char* line;
    } cases[] = {
        {"Key=abc def\n", ZELK_LINE_KEYWORD, "KEY=abc DEF"},
        {"POS=(1, 2,  3)\n", ZELK_LINE_KEYWORD, "POS=(1,2,3)"},
        {"}\n", ZELK_LINE_BLOCK_END, "}"},
        {"  // note\n", ZELK_LINE_EMPTY, ""},
        {"\t name=Value  // comment  \r\n", ZELK_LINE_KEYWORD, "NAME=Value"},
        {"file=\"My File.gmt\" flags=abc\n", ZELK_LINE_KEYWORD, "FILE=\"My File.gmt\" FLAGS=abc"},
        {"texture=\"a, b\"\n", ZELK_LINE_KEYWORD, "TEXTURE=\"a,b\""},
        {"instance=Car {\n", ZELK_LINE_KEYWORD, "INSTANCE=Car {"},
        {"  mesh }  \n", ZELK_LINE_BLOCK_END, "mesh }"}, // not upper-cased
        {"tab\t\n", ZELK_LINE_KEYWORD, "TAB\t"},
        {"\r\n", ZELK_LINE_EMPTY, ""},
        {"open=\"never closed\n", ZELK_LINE_KEYWORD, "OPEN=\"never closed"},
        // Lines that look plain up to a mark further on: what came before it reads alike.
        {"a=1 b} // note\n", ZELK_LINE_BLOCK_END, "a=1 b}"},
        {"key=v,  w x=1\n", ZELK_LINE_KEYWORD, "KEY=v,W X=1"},
        {"a=b c=d   \r\n", ZELK_LINE_KEYWORD, "A=b C=d"},
        {"a=b\rc=d\n", ZELK_LINE_KEYWORD, "A=b\rc=d"},
        {"x=(1,2)/y z=3\n", ZELK_LINE_KEYWORD, "X=(1,2)/y Z=3"},
        {"}  \n", ZELK_LINE_BLOCK_END, "}"},
        {"}x=1\n", ZELK_LINE_KEYWORD, "}X=1"},
    };
    for (const auto& c : cases)
    {
        const std::vector<Line> lines = ReadAll(c.input);
        ASSERT_EQ(lines.size(), 1u) << c.input;
        EXPECT_EQ(lines[0].state, c.state) << c.input;
        EXPECT_EQ(lines[0].text, c.line) << c.input;
    }
    // A last line without a line feed is never seen.
    EXPECT_EQ(ReadAll("A=1\nB=2").size(), 1u);
    EXPECT_TRUE(ReadAll("").empty());
}

// The line's marks (leading blanks, a comment, a comma and the spaces after it, a pair's end)
// are found wherever they fall, the line being read several bytes at a time.
TEST(zelkTextParser, MarksAreFoundAtEveryPlaceInALine)
{
    for (size_t length = 0; length <= 24; ++length)
    {
        const std::string pad(length, 'v');
        const struct
        {
            std::string input;
            std::string line;
        } cases[] = {
            {pad + "k=1\n", std::string(pad.size(), 'V') + "K=1"},
            {std::string(length, ' ') + "\tk=1\n", "K=1"},
            {"k=" + pad + "// note\n", "K=" + pad},
            {"k=" + pad + "/x\n", "K=" + pad + "/x"},
            {"k=(" + pad + ",  2,3)\n", "K=(" + pad + ",2,3)"},
            {"a=" + pad + " b=" + pad + "\n", "A=" + pad + " B=" + pad},
        };
        for (const auto& c : cases)
        {
            const std::vector<Line> lines = ReadAll(c.input);
            ASSERT_EQ(lines.size(), 1u) << c.input;
            EXPECT_EQ(lines[0].text, c.line) << c.input;
        }
        const std::string pairs = "a=" + pad + " b=" + pad + "=x\n";
        zelkTextParser parser;
        parser.SetData(pairs.data(), static_cast<int32_t>(pairs.size()));
        ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD);
        ASSERT_EQ(parser.FindPair("B"), 1) << pairs;
        EXPECT_EQ(std::string(parser.GetToken()), pad + "=x");
    }
}

TEST(zelkTextParser, ALongLineIsCutAndItsRestSkipped)
{
    const std::string text = "LONG=" + std::string(3000, 'x') + "\nNEXT=1\n";
    const std::vector<Line> lines = ReadAll(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.size(), static_cast<size_t>(zelkTextParser::kLineSize - 2));
    EXPECT_EQ(lines[1].text, "NEXT=1");
}

// Parses one line and hands the parser to the check.
template <class Check> void OnLine(const char* text, Check check)
{
    zelkTextParser parser;
    parser.SetData(text, static_cast<int32_t>(std::strlen(text)));
    ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD) << text;
    check(parser);
}

TEST(zelkTextParser, StatementAndPairForms)
{
    OnLine("Name=Track One\n",
           [](zelkTextParser& p)
           {
               ASSERT_EQ(p.FindValue("name"), 1);
               EXPECT_STREQ(p.GetToken(), "Track ONE");
               EXPECT_EQ(p.FindValue("NAM"), 0);
           });
    OnLine("A=1 b=two C=3\n",
           [](zelkTextParser& p)
           {
               ASSERT_EQ(p.FindPair("B"), 1);
               EXPECT_STREQ(p.GetToken(), "two");
               ASSERT_EQ(p.FindPair("c"), 1);
               EXPECT_STREQ(p.GetToken(), "3");
               EXPECT_EQ(p.FindPair("D"), 0);
           });
    OnLine("A=1  B=2\n", [](zelkTextParser& p) { EXPECT_EQ(p.FindPair("B"), 0); }); // after two spaces
}

// A parser given a keyword set answers a query by one of the set's keywords exactly as by its
// text: the first key of the name wins, the statement form takes the first key only, a key
// the set lacks or a value's '=' changes nothing, and numbers read alike.
constexpr const char* kTestKeywords[] = {"POS", "B", "NAME", "SIZE", "X1", "PO"};

// Each keyword's mask alone, by index.
constexpr zelkKeywordMask kTestMasks[] = {
    KeywordMaskOf({SetKeywordOf(kTestKeywords, "POS")}),  KeywordMaskOf({SetKeywordOf(kTestKeywords, "B")}),
    KeywordMaskOf({SetKeywordOf(kTestKeywords, "NAME")}), KeywordMaskOf({SetKeywordOf(kTestKeywords, "SIZE")}),
    KeywordMaskOf({SetKeywordOf(kTestKeywords, "X1")}),   KeywordMaskOf({SetKeywordOf(kTestKeywords, "PO")}),
};

TEST(zelkTextParser, KeywordSetQueriesAnswerAsText)
{
    const zelkKeywordSet set(kTestKeywords);
    const char* lines[] = {
        "POS=(1.5,-2,3e1) B=7\n", "b=1 B=2 pos=(4)\n",   "NAME=Car One\n",        "size=(0x10,+2, 3)\n",
        "X1=A=B POS=(.5,1.,-.25)\n", "POSX=(1) PO=(2)\n", "=POS=(1)\n",            "B=(1e40,1e-50,inf)\n",
        "Q=1 NAME=\"a b\" B=3\n",    "POS=(2,3\n",        "POS=(1.5f,2e,-)\n",     "POS=(nan,-0,0x1p3)\n",
    };
    for (const char* text : lines)
    {
        for (int32_t index = 0; index < static_cast<int32_t>(std::size(kTestKeywords)); ++index)
        {
            const char* name = kTestKeywords[index];
            zelkTextParser plain;
            zelkTextParser fast;
            fast.SetKeywords(&set);
            const size_t length = std::strlen(text);
            plain.SetData(text, static_cast<int32_t>(length));
            fast.SetData(text, static_cast<int32_t>(length));
            ASSERT_EQ(plain.ReadLine(), fast.ReadLine()) << text;
            const zelkKeyword key(kTestKeywords[index], index);
            EXPECT_EQ(plain.FindValue(name), fast.FindValue(key)) << text << name;
            EXPECT_EQ(plain.FindPair(name), fast.FindPair(key)) << text << name;
            // A group of one keyword is held exactly when the keyword is one of the line's keys;
            // a parser without the set cannot tell and says it may be.
            EXPECT_EQ(fast.MayHoldAny(set, kTestMasks[index]), plain.FindPair(name) != 0) << text << name;
            EXPECT_TRUE(plain.MayHoldAny(set, kTestMasks[index])) << text << name;
            if (plain.FindPair(name) != 0)
            {
                EXPECT_STREQ(plain.GetToken(), (fast.FindPair(key), fast.GetToken())) << text << name;
            }
            float p[4] = {-9, -9, -9, -9}, f[4] = {-9, -9, -9, -9};
            EXPECT_EQ(plain.GetFloats(name, &p[0], &p[1], &p[2], &p[3]), fast.GetFloats(key, &f[0], &f[1], &f[2], &f[3]));
            for (int32_t i = 0; i < 4; ++i)
                EXPECT_EQ(std::memcmp(&p[i], &f[i], sizeof(float)), 0) << text << name << " item " << i;
            char a[16] = {}, b[16] = {};
            EXPECT_EQ(plain.GetKeyword(name, sizeof(a), a), fast.GetKeyword(key, sizeof(b), b)) << text << name;
            EXPECT_STREQ(a, b) << text << name;
            // The first item alone is GetKeyword's first, in a buffer too small for it too.
            char first[16] = {}, small[3] = {}, cut[3] = {};
            EXPECT_EQ(fast.GetFirstItem(key, first, sizeof(first)), plain.GetKeyword(name, sizeof(a), a) > 0 ? 1 : 0)
                << text << name;
            EXPECT_STREQ(first, a) << text << name;
            EXPECT_EQ(plain.GetFirstItem(name, small, sizeof(small)), plain.GetKeyword(name, sizeof(cut), cut) > 0 ? 1 : 0);
            EXPECT_STREQ(small, cut) << text << name;
        }
    }
}

// Numbers read by the parser are those strtof reads, whatever their spelling.
TEST(zelkTextParser, NumbersReadAsStrtofReadsThem)
{
    const char* values[] = {"1.5",  "-2",   "3e1",   ".5",   "1.",       "-.25",  "1e40",  "1e-50", "1e-40",
                            "+2",   "0x1p3", "inf",  "-INFINITY", "1.5f", "2e",    "-",     "0.1",
                            "16777217", "3.4028235e38", "1.17549435e-38", "7.006e-46",
                            // Plain decimals about the limits of those read without the library.
                            "16777216", "-0", "0.30000001", "1677721.6", "0.0000000001", "0.00000000001",
                            "9007199254740992", "9007199254740993", "0.9999999999999999999", "1234567890123456789",
                            // Exactly halfway between two floats (ties to even), and decimals whose nearest
                            // double is exactly halfway while they are not, so that rounding that double
                            // again would go the wrong way.
                            "16777217", "16777219", "3095945.125", "1881562.31250", "4034325120.00000",
                            "82.59614944458008", "22.76045322418213", "0.00582780153490603", "0.003288229345344007",
                            "87.41283798217773", "-0.5910630524158478",
                            "123456.7891", "000000000000000000001.5", "1.5.2", "7e"};
    for (const char* value : values)
    {
        const std::string text = std::string("V=(") + value + ",9)\n";
        zelkTextParser parser;
        parser.SetData(text.data(), static_cast<int32_t>(text.size()));
        ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD) << value;
        float first = 0.0f, second = 0.0f;
        ASSERT_EQ(parser.GetFloats("V", &first, &second), 3) << value;
        char* end = nullptr;
        const float expected = std::strtof(value, &end);
        EXPECT_EQ(std::memcmp(&first, &expected, sizeof(float)), 0) << value;
        const float expectedSecond = *end == '\0' || *end == ',' ? 9.0f : second; // a number cut short
        EXPECT_EQ(second, expectedSecond) << value;
    }
}

// Decimals of every count of digits up to 20, with the point before, among or after them or
// none, with and without a sign: the queries read each as strtof reads it, and the in-place
// readers (to a stop byte, and as a list ending its buffer) read the same float where they take
// it, refusing no digits, more than 19, or digits worth more than 2^53.
TEST(zelkTextParser, DecimalsOfEveryLengthReadAsStrtofReadsThem)
{
    const std::string digits = "73952418609999999999";
    uint8_t stops[256] = {};
    stops[0] = stops[static_cast<unsigned char>(' ')] = 1;
    for (size_t count = 0; count <= digits.size(); ++count)
    {
        for (size_t point = 0; point <= count + 1; ++point)
        {
            for (const std::string sign : {"", "-"})
            {
                std::string number = sign + digits.substr(0, count);
                if (point <= count)
                    number.insert(sign.size() + point, ".");
                SCOPED_TRACE(number);
                const std::string line = "V=(" + number + ",9)\n";
                zelkTextParser parser;
                parser.SetData(line.data(), static_cast<int32_t>(line.size()));
                ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD);
                float queried = -1.0f, second = -1.0f;
                ASSERT_EQ(parser.GetFloats("V", &queried, &second), 3);
                const float expected = std::strtof(number.c_str(), nullptr);
                if (count > 0)
                {
                    EXPECT_EQ(std::memcmp(&queried, &expected, sizeof(float)), 0);
                }
                // Digits worth more than 2^53 are left to the library too.
                const bool plain = count > 0 && count <= 19 &&
                                   std::stoull(digits.substr(0, count)) <= (uint64_t{1} << 53);
                const std::string value = "(" + number + ") ";
                const char* end = nullptr;
                float stopped = -1.0f;
                EXPECT_EQ(zelkTextParser::ReadPlainFloatsTo(value.c_str(), stops, end, &stopped), plain);
                if (plain)
                {
                    EXPECT_EQ(std::memcmp(&stopped, &expected, sizeof(float)), 0);
                }
                // The list is the buffer's last bytes: nothing past its ')' is read.
                const std::vector<char> list(value.begin(), value.end() - 1);
                const char* cursor = list.data();
                float listed = -1.0f;
                EXPECT_EQ(ZelkReadPlainList(cursor, {&listed}), plain);
                if (plain)
                {
                    EXPECT_EQ(std::memcmp(&listed, &expected, sizeof(float)), 0);
                    EXPECT_EQ(cursor, list.data() + list.size());
                }
            }
        }
    }
}

// A value read in place up to its first stop byte gives what the queries read from the same value
// in a line: where it reads the numbers as plain, the same numbers bit for bit, and the end at
// the stop. Plain values are read so.
TEST(zelkTextParser, NumbersReadToAStopByteReadAsTheQueriesReadThem)
{
    uint8_t stops[256] = {};
    for (const char c : {' ', '\n', '\r', '=', '"', '/', '\0'})
        stops[static_cast<unsigned char>(c)] = 1;
    struct Case
    {
        const char* value;
        bool plainFloats;
    };
    const Case cases[] = {{"(1.5,-2,3.25)", true}, {"(0,1.5708,0)", true}, {"(-0,-.5,1.)", true},
                          {"(1e3,2E-2,-3e+1)", false}, {"(+2,0x10,inf)", false},
                          {"(16777216,16777217,0.30000001)", true}, {"(123456.7891,0.0000000001,0.00000000001)", true},
                          {"(82.59614944458008,3095945.125,-0.003288229345344007)", true},
                          {"(000000000000000000001.5,1234567890123456789,1.5.2)", false}, {"(7,8)", true},
                          {"(7,8,9,10)", true}, {"()", false}, {"", true}, {"(", true}, {"(,,2)", false},
                          {"(1,2,3),", true}, {"(-,-1,--1)", false}, {"(1x,2)", false}, {"1,2,3", false},
                          {"(99999999999999999999)", false}, {"(-0012,-2147483648,4294967295)", true},
                          {"(12\t3)", true}, {"(3\xc3\xa9,4)", false}, {"(5)", true}, {"(-7)", true},
                          {"(1,2,3)x", true}, {"(1,2,3))", true}, {"(1,2,3", true}};
    for (const Case& c : cases)
    {
        for (const char* after : {"", " NEXT=1", "/", "=", "\r"})
        {
            const std::string text = std::string(c.value) + after + "\n";
            const char* end = text.data() + std::strlen(c.value);
            SCOPED_TRACE(text);
            const std::string line = "V=" + text;
            zelkTextParser parser;
            parser.SetData(line.data(), static_cast<int32_t>(line.size()));
            ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD);
            float queried[3] = {-1, -1, -1}, stopped[3] = {-1, -1, -1};
            ASSERT_EQ(parser.GetFloats("V", &queried[0], &queried[1], &queried[2]), 4);
            const char* stop = nullptr;
            const bool plain =
                zelkTextParser::ReadPlainFloatsTo(text.data(), stops, stop, &stopped[0], &stopped[1], &stopped[2]);
            EXPECT_EQ(plain, c.plainFloats);
            if (plain)
            {
                EXPECT_EQ(std::memcmp(queried, stopped, sizeof(queried)), 0);
                EXPECT_EQ(stop, end);
            }
            // The list readers, where they take the value, read what the queries read, and end
            // after its ')'.
            float listed[3] = {-1, -1, -1};
            const char* listEnd = text.data();
            if (ZelkReadPlainList(listEnd, {&listed[0], &listed[1], &listed[2]}))
            {
                EXPECT_EQ(std::memcmp(queried, listed, sizeof(queried)), 0);
                EXPECT_EQ(listEnd[-1], ')');
                EXPECT_TRUE(!stops[static_cast<unsigned char>(*listEnd)] || listEnd == end);
            }
            else
                EXPECT_EQ(listEnd, text.data());
            int32_t queriedInt = -1, stoppedInt = -1;
            ASSERT_EQ(parser.GetInts("V", &queriedInt), 2);
            int32_t listedInt = -1;
            listEnd = text.data();
            if (ZelkReadPlainList(listEnd, {&listedInt}))
            {
                EXPECT_EQ(listedInt, queriedInt);
                EXPECT_EQ(listEnd[-1], ')');
            }
            if (zelkTextParser::ReadPlainIntsTo(text.data(), stops, stop, &stoppedInt))
            {
                EXPECT_EQ(queriedInt, stoppedInt);
                EXPECT_EQ(stoppedInt, static_cast<int32_t>(std::strtol(text.data() + 1, nullptr, 10)));
                EXPECT_EQ(stop, end);
            }
        }
    }
}

// Each line's keys are found afresh: a key sharing the keyword's start is not the keyword,
// and a query that split a value leaves the line whole for the next one.
TEST(zelkTextParser, KeysBelongToTheirOwnLine)
{
    const std::string text = "POSX=(1) PO=(2) M=(a,b)\nPOS=(3)\n";
    zelkTextParser parser;
    parser.SetData(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD);
    int32_t value = 0;
    char item[8];
    EXPECT_EQ(parser.GetInts("POS", &value), 0);
    EXPECT_EQ(parser.GetKeyword("M", sizeof(item), item), 2);
    EXPECT_EQ(parser.GetInts("po", &value), 2);
    EXPECT_EQ(value, 2);
    ASSERT_EQ(parser.ReadLine(), ZELK_LINE_KEYWORD);
    EXPECT_EQ(parser.GetInts("POSX", &value), 0);
    EXPECT_EQ(parser.GetInts("POS", &value), 2);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(parser.ReadLine(), ZELK_LINE_END);
    EXPECT_EQ(parser.FindPair("POS"), 0);
}

TEST(zelkTextParser, QueryCases)
{
    char a[16], b[16], c[16];
    int32_t i = -1, j = -1, k = -1;
    OnLine("PLANES=(7)\n",
           [&](zelkTextParser& p)
           {
               EXPECT_EQ(p.GetInts("PLANES", &i), 2);
               EXPECT_EQ(i, 7);
               EXPECT_EQ(p.GetInts("OTHER", &i), 0);
           });
    OnLine("KEY=1,2,3\n",
           [&](zelkTextParser& p)
           {
               EXPECT_EQ(p.GetInts("KEY", &i, &j, &k), 4);
               EXPECT_EQ(i, 0); // the first character of a value is always skipped
               EXPECT_EQ(j, 2);
               EXPECT_EQ(k, 3);
           });
    OnLine("POS=(1.5, -2, 3e1) SIZE=(4)\n",
           [&](zelkTextParser& p)
           {
               float x = 0, y = 0, z = 0, w = 9;
               EXPECT_EQ(p.GetFloats("POS", &x, nullptr, &z), 3);
               EXPECT_FLOAT_EQ(x, 1.5f);
               EXPECT_FLOAT_EQ(z, -2.0f); // a skipped destination does not move the reading
               EXPECT_EQ(p.GetFloats("SIZE", &x, &y, &z, &w), 5);
               EXPECT_FLOAT_EQ(x, 4.0f);
               EXPECT_FLOAT_EQ(y, 0.0f); // nothing past the end is read
           });
    OnLine("Mesh=(body.gmt,glass.gmt)\n",
           [&](zelkTextParser& p)
           {
               EXPECT_EQ(p.GetKeyword("MESH", sizeof(a), a, b), 2);
               EXPECT_STREQ(a, "BODY.GMT");
               EXPECT_STREQ(b, "GLASS.GMT");
               EXPECT_EQ(p.GetKeyword("MESH", sizeof(a), a), 2); // items counted, one delivered
           });
    OnLine("Instance=x Mesh=(a,b,c)\n",
           [&](zelkTextParser& p)
           {
               EXPECT_EQ(p.GetKeyword("mesh", sizeof(a), a, b, c), 3); // pair form: two '='
               EXPECT_STREQ(c, "C");
           });
    OnLine("Light=(Sun,Omni,12,-3,rest)\n",
           [&](zelkTextParser& p)
           {
               EXPECT_EQ(p.GetKeywordMixed("LIGHT", sizeof(a), a, b, &i, &j, c), 1);
               EXPECT_STREQ(a, "SUN");
               EXPECT_EQ(i, 12);
               EXPECT_EQ(j, -3);
               EXPECT_STREQ(c, "REST");
           });
    OnLine("Light=(Sun,Omni,1234567,-7654321)\n",
           [&](zelkTextParser& p)
           {
               char tiny[3];
               EXPECT_EQ(p.GetKeywordMixed("LIGHT", sizeof(tiny), tiny, nullptr, &i, &j, nullptr), 1);
               EXPECT_STREQ(tiny, "SU");
               EXPECT_EQ(i, 1234567); // numbers are not cut to the string buffers' size
               EXPECT_EQ(j, -7654321);
           });
    OnLine("Light=(Sun)\n",
           [&](zelkTextParser& p)
           {
               j = 99;
               EXPECT_EQ(p.GetKeywordMixed("LIGHT", sizeof(a), a, nullptr, nullptr, &j, nullptr), 1);
               EXPECT_EQ(j, 0);
           });
    OnLine("Group=(3,one,two) X=1\n",
           [&](zelkTextParser& p)
           {
               EXPECT_EQ(p.GetIndexedStrings("GROUP", &i, sizeof(a), a, b), 2);
               EXPECT_EQ(i, 3);
               EXPECT_STREQ(a, "ONE");
               EXPECT_STREQ(b, "TWO");
           });
    OnLine("Name=\"Eastmoor Park\" other\n",
           [&](zelkTextParser& p)
           {
               char name[32];
               EXPECT_EQ(p.GetQuoted("NAME", name, sizeof(name)), 1);
               EXPECT_STREQ(name, "Eastmoor Park");
               char small[5];
               EXPECT_EQ(p.GetQuoted("NAME", small, sizeof(small)), 1);
               EXPECT_STREQ(small, "East"); // cut to the caller's buffer
               EXPECT_EQ(p.GetQuoted("OTHER", name, sizeof(name)), 0);
           });
    OnLine("Mesh=(averyveryverylongname,b)\n",
           [&](zelkTextParser& p)
           {
               char tiny[6];
               EXPECT_EQ(p.GetKeyword("MESH", sizeof(tiny), tiny), 2);
               EXPECT_STREQ(tiny, "AVERY");
           });
}

TEST(zelkTextParser, CarriageReturnsAndBlocksInAFile)
{
    const std::string text = "Instance=Car\r\n{\r\n  Mesh=(body)\r\n}\r\n\r\n// end\r\n";
    const std::vector<Line> lines = ReadAll(text);
    const std::vector<int32_t> states = {ZELK_LINE_KEYWORD,   ZELK_LINE_KEYWORD, ZELK_LINE_KEYWORD,
                                         ZELK_LINE_BLOCK_END, ZELK_LINE_EMPTY,   ZELK_LINE_EMPTY};
    ASSERT_EQ(lines.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(lines[i].state, states[i]) << i;
    EXPECT_EQ(lines[2].text, "MESH=(body)");
}

} // namespace
