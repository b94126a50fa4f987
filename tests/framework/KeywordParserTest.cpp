/*
 * Checks how the parser turns [CONTEXT] and Name=value text into bound variables, callback calls
 * and reports. A test registers keywords under a context, may add filters, parses text and then
 * looks at the outputs, which start at values the text does not give. Mistakes in registration are
 * expected as boxes, which BoxProbe counts, while faults in the data go to the error output.
 * Registration comes before wildcard filters, because these expand over the names known at that
 * moment. The Car type serves most tests as a realistic set of bindings.
 */
#include "framework/KeywordParser.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using qorv::KeywordParser;
using test::AssertBoxText;
using test::BoxProbe;

namespace
{

constexpr double kDegrees = std::numbers::pi / 180.0;
// Turns revolutions per minute into radians per second: 2 * pi / 60.
constexpr double kRpm = std::numbers::pi / 30.0;

// With out2 left null the callback takes a single value; with both outputs set the line must give
// two.
std::unique_ptr<KeywordParser::Callback_Double_Multiply> Multiply(double* out1, double f1,
                                                                  double* out2 = nullptr, double f2 = 1.0)
{
    return std::make_unique<KeywordParser::Callback_Double_Multiply>(out1, f1, out2, f2);
}

// What a vehicle definition loader binds.
struct Car
{
    // Room for 15 characters and the terminator; the line cases test both sides of that limit.
    char name[16] = "unset";
    char carClass[16] = "unset";
    double mass = -1.0;
    // Starts true so that a false after a parse must have come from the exists check.
    bool massPresent = true;
    double inertia[3] = {-1.0, -1.0, -1.0};
    int32_t gears[2] = {-1, -1};
    // The two start values differ, so a test can tell an untouched flag from one that was written,
    // whichever way it goes.
    bool abs[2] = {false, true};
    double caster[2] = {-1.0, -1.0};
    int32_t frontSpring = -1;
    int32_t rearSpring = -1;
    float ride[8] = {};
    double revLimit = -1.0;
    double idle = -1.0;

    // The parser keeps pointers into this object, so the car must stay alive and in place for as
    // long as the parser is used. Each context is closed again before the next one is opened.
    void Register(KeywordParser& parser)
    {
        parser.setContext("GENERAL");
        parser.addString("Name", name, sizeof(name), KeywordParser::STRING_UPPER_UNLESS_QUOTED);
        parser.addString("Class", carClass, sizeof(carClass), KeywordParser::STRING_UPPER_UNLESS_QUOTED);
        parser.addDouble("Mass", &mass);
        // Second keyword under the name Mass. Keywords sharing a name run in the order they were
        // added, so this one runs only if the double above succeeded.
        parser.addExistsCheck("Mass", false, &massPresent);
        parser.addDouble("Inertia", &inertia[0], &inertia[1], &inertia[2]);
        parser.addLong("Gears", &gears[0], &gears[1]);
        parser.addBool("ABS", &abs[0], &abs[1]);
        parser.clearContext();

        parser.setContext("SUSPENSION");
        // The factors turn degrees in the file into radians in the car: 4.5 becomes about 0.0785.
        parser.addDoubleCallback("CasterAngle", Multiply(&caster[0], kDegrees, &caster[1], kDegrees));
        parser.addLong("FrontSpringSetting", &frontSpring);
        parser.addLong("RearSpringSetting", &rearSpring);
        parser.addFloat("Ride", &ride[0], &ride[1], &ride[2], &ride[3], &ride[4], &ride[5], &ride[6],
                        &ride[7]);
        parser.clearContext();

        parser.setContext("ENGINE");
        parser.addDoubleCallback("RevLimit", Multiply(&revLimit, kRpm));
        parser.addDoubleCallback("IdleRPM", Multiply(&idle, kRpm));
        parser.clearContext();
    }
};

// Parses text from memory. The file name is used in reports, and since a fault is reported once
// per file, tests that expect reports pass names of their own.
void Parse(KeywordParser& parser, const std::string& text, const std::string& fileName = "test.txt")
{
    parser.parse(text.data(), static_cast<int32_t>(text.size()), fileName);
}

} // namespace

TEST(KeywordParser, VehicleDefinitionFileFillsBoundVariablesAndCallbacks)
{
    BoxProbe probe;
    KeywordParser parser;
    Car car;
    car.Register(parser);
    // Data file names resolve without regard to case.
    ASSERT_TRUE(parser.parseFile(CHICANE_FIXTURES_DIR "/framework/keyword_parser/touringcar.TXT"));
    EXPECT_EQ(0u, probe.Count());

    // The mixed case survives only because quoted text is kept as written; the class below is
    // stored in capitals.
    EXPECT_STREQ("Chicane GT", car.name);
    EXPECT_STREQ("TOURING", car.carClass);
    EXPECT_DOUBLE_EQ(1150.5, car.mass);
    EXPECT_TRUE(car.massPresent);
    EXPECT_DOUBLE_EQ(950.0, car.inertia[0]);
    EXPECT_DOUBLE_EQ(1810.5, car.inertia[1]);
    EXPECT_DOUBLE_EQ(2100.25, car.inertia[2]);
    EXPECT_EQ(6, car.gears[0]);
    EXPECT_EQ(1, car.gears[1]);
    EXPECT_TRUE(car.abs[0]);
    EXPECT_FALSE(car.abs[1]);
    EXPECT_DOUBLE_EQ(4.5 * kDegrees, car.caster[0]);
    EXPECT_DOUBLE_EQ(3.0 * kDegrees, car.caster[1]);
    EXPECT_EQ(12, car.frontSpring);
    EXPECT_EQ(9, car.rearSpring);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(0.1F * static_cast<float>(i + 1), car.ride[i]) << i;
    EXPECT_DOUBLE_EQ(8500.0 * kRpm, car.revLimit);
    EXPECT_DOUBLE_EQ(900.0 * kRpm, car.idle);
}

TEST(KeywordParser, MissingFileIsReportedByTheResultAlone)
{
    BoxProbe probe;
    KeywordParser parser;
    test::TempDir dir;
    // No box and no exception is expected here, so a caller has to look at the returned bool.
    EXPECT_FALSE(parser.parseFile(dir / "none.txt"));
    EXPECT_EQ(0u, probe.Count());
}

TEST(KeywordParser, SetupFilterAppliesOnlySettingLines)
{
    BoxProbe probe;
    KeywordParser parser;
    Car car;
    car.Register(parser);
    parser.setFilterEnabled(false);
    // Needs the keywords registered above: the star is expanded now, to FrontSpringSetting and
    // RearSpringSetting. Adding filters works while filtering is switched off.
    parser.addFilter("*Setting");
    parser.addFilter("Mass");

    // A setup file: only the setting lines and the literal names apply.
    parser.setFilterEnabled(true);
    Parse(parser,
          "[GENERAL]\nMass=1200\nGears=(5,2)\n[SUSPENSION]\nFrontSpringSetting=3\nRearSpringSetting=4\n"
          "CasterAngle=(1,1)\n");
    EXPECT_EQ(0u, probe.Count());
    EXPECT_DOUBLE_EQ(1200.0, car.mass);
    // Gears and CasterAngle match neither filter, so their lines are skipped without a report and
    // the start values stay.
    EXPECT_EQ(-1, car.gears[0]);
    EXPECT_EQ(3, car.frontSpring);
    EXPECT_EQ(4, car.rearSpring);
    EXPECT_DOUBLE_EQ(-1.0, car.caster[0]);

    // The same parser reads a definition with the filter off.
    parser.setFilterEnabled(false);
    Parse(parser, "[GENERAL]\nGears=(5,2)\n");
    EXPECT_EQ(5, car.gears[0]);
}

// A wildcard is matched against the registered names once, when the filter is added, and the star
// may stand for nothing: "*Setting" covers both "FrontSetting" and plain "Setting".
TEST(KeywordParser, WildcardExpandsOverTheNamesRegisteredAtThatMoment)
{
    BoxProbe probe;
    KeywordParser parser;
    int32_t values[5] = {-1, -1, -1, -1, -1};
    parser.setContext("A");
    parser.addLong("FrontSetting", &values[0]);
    parser.addLong("Setting", &values[1]); // shorter than "Setting*Setting" minus the star
    parser.clearContext();
    parser.setContext("B");
    parser.addLong("RearSetting", &values[2]);
    parser.clearContext();
    parser.addFilter("*Setting");
    // The parts before and after the star may not overlap. "Setting" both starts and ends with
    // "Setting", but has 7 characters where the pattern needs at least 14.
    parser.addFilter("Setting*Setting");
    parser.setContext("C");
    parser.addLong("LateSetting", &values[3]); // registered after the filter was expanded
    parser.clearContext();
    parser.setFilterEnabled(true);

    Parse(parser, "[A]\nFrontSetting=1\nSetting=2\n[B]\nRearSetting=3\n[C]\nLateSetting=4\n");
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(2, values[1]); // through "*Setting"
    EXPECT_EQ(3, values[2]);
    EXPECT_EQ(-1, values[3]);
    EXPECT_EQ(0u, probe.Count());
}

TEST(KeywordParser, LiteralFilterNeedsAContext)
{
    BoxProbe probe;
    int32_t value = -1;
    KeywordParser parser;
    parser.addFilter("Value"); // no context yet: nothing enters the filter
    parser.setContext("A");
    parser.addLong("Value", &value);
    parser.clearContext();
    parser.setFilterEnabled(true);
    Parse(parser, "[A]\nValue=5\n");
    EXPECT_EQ(-1, value);
    // The same call now takes effect because context A exists, and filtering is still on from
    // before.
    parser.addFilter("Value");
    Parse(parser, "[A]\nValue=5\n");
    EXPECT_EQ(5, value);
}

namespace
{

// One text to parse and what must come of it. The check sees the car after the parse, and the
// filter flag switches on the "*Setting" filter for that case.
struct ParseCase
{
    const char* title;
    std::string text;
    std::vector<std::string> messages; // the reports expected, in order
    std::function<void(const Car&)> check;
    bool filter = false;
};

// Start of a report; cases append the line number and " in test.txt".
const std::string kHaveToSetContext =
    "Have to set context ([GENERAL] etc) first before adding keywords. Error at line ";

// Each text is parsed into a new car, so a value of -1 or "unset" means that nothing was stored.
// Messages must contain "test.txt", which the test replaces with the case's own file name.
const std::vector<ParseCase> kCases = {
    {"blank before the name is rejected",
     "[GENERAL]\n Mass=5\n",
     {},
     [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"blank before = is rejected", "[GENERAL]\nMass =5\n", {}, [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"blank after = is rejected", "[GENERAL]\nMass= 5\n", {}, [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"bare value with a trailing comment",
     "[GENERAL]\nMass=5 // kg\n",
     {},
     [](const Car& c) { EXPECT_EQ(5.0, c.mass); }},
    {"blanks inside a list join the digits",
     "[GENERAL]\nGears=( 1 2 , 3 )\n",
     {},
     [](const Car& c)
     {
         // Blanks within parentheses are dropped before the values are split, so "1 2" reads as
         // 12.
         EXPECT_EQ(12, c.gears[0]);
         EXPECT_EQ(3, c.gears[1]);
     }},
    {"empty parentheses give one empty value",
     "[GENERAL]\nGears=()\n",
     {},
     [](const Car& c)
     {
         // The empty text converts to 0, and the second output is left alone since no value was
         // given for it.
         EXPECT_EQ(0, c.gears[0]);
         EXPECT_EQ(-1, c.gears[1]);
     }},
    {"unterminated quote is rejected",
     "[GENERAL]\nName=\"abc\n",
     {},
     [](const Car& c) { EXPECT_STREQ("unset", c.name); }},
    {"comment lines keep the context",
     "[GENERAL]\n// note\nMass=5\n",
     {},
     [](const Car& c) { EXPECT_EQ(5.0, c.mass); }},
    {"unknown context skips its lines until a known one",
     "[GENERAL]\nMass=1\n[GENERL]\nMass=2\nGears=(3,3)\n[GENERAL]\nABS=(0,0)\n",
     {"Unknown context [GENERL] in test.txt at line 3"},
     [](const Car& c)
     {
         // Mass=2 and Gears are skipped without further reports after the one for the context. The
         // known context then ends the skipping, shown by abs[1] turning from true to false.
         EXPECT_EQ(1.0, c.mass);
         EXPECT_EQ(-1, c.gears[0]);
         EXPECT_FALSE(c.abs[1]);
     }},
    {"lower-case context is not registered",
     "\n[general]\nMass=2\n",
     {"Unknown context [general] in test.txt at line 2"},
     [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"lower-case keyword is ignored",
     "[GENERAL]\nmass=2\n",
     {},
     [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"keyword before any context",
     "Mass=2\nGears=(1,1)\n",
     {kHaveToSetContext + "1 in test.txt"},
     [](const Car& c)
     {
         // Two lines lack a context but only the first is reported.
         EXPECT_EQ(-1.0, c.mass);
         EXPECT_EQ(-1, c.gears[0]);
     }},
    {"empty line drops the context",
     "[GENERAL]\nMass=5\n\nGears=(1,1)\nABS=(0,0)\n[ENGINE]\nRevLimit=30\n",
     {kHaveToSetContext + "4 in test.txt"},
     [](const Car& c)
     {
         EXPECT_EQ(5.0, c.mass);
         EXPECT_EQ(-1, c.gears[0]);
         EXPECT_TRUE(c.abs[1]);
         EXPECT_DOUBLE_EQ(30.0 * kRpm, c.revLimit);
     }},
    {"a line of brackets drops the context",
     "[GENERAL]\n[]\nMass=5\n",
     {kHaveToSetContext + "3 in test.txt"},
     [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"a single slash drops the context",
     "[GENERAL]\n/\nMass=5\n",
     {kHaveToSetContext + "3 in test.txt"},
     [](const Car& c) { EXPECT_EQ(-1.0, c.mass); }},
    {"exists check reads false without its line",
     "[GENERAL]\nGears=(1,1)\n",
     {},
     [](const Car& c) { EXPECT_FALSE(c.massPresent); }},
    {"bare string is upper-cased",
     "[GENERAL]\nClass=abc\n",
     {},
     [](const Car& c) { EXPECT_STREQ("ABC", c.carClass); }},
    {"quoted string keeps case and blanks",
     "[GENERAL]\nClass=\"a B\"\n",
     {},
     [](const Car& c) { EXPECT_STREQ("a B", c.carClass); }},
    {"string of size minus one fits",
     "[GENERAL]\nName=ABCDEFGHIJKLMNO\n",
     {},
     [](const Car& c) { EXPECT_STREQ("ABCDEFGHIJKLMNO", c.name); }},
    {"string one character too long",
     "[GENERAL]\nName=ABCDEFGHIJKLMNOP\n",
     {},
     [](const Car& c) { EXPECT_STREQ("unset", c.name); }},
    {"string given two values uses the first",
     "[GENERAL]\nClass=(ab,cd)\n",
     {"Only one string argument supported, found 2 arguments at line 2 in test.txt"},
     [](const Car& c) { EXPECT_STREQ("AB", c.carClass); }},
    {"bad bool leaves the output",
     "[GENERAL]\nABS=(1,yes)\n",
     {},
     [](const Car& c)
     {
         // Values are stored one by one: the 1 is already written when "yes" fails, and the second
         // flag keeps its start value of true.
         EXPECT_TRUE(c.abs[0]);
         EXPECT_TRUE(c.abs[1]);
     }},
    {"bool must be exactly 0 or 1", "[GENERAL]\nABS=01\n", {}, [](const Car& c) { EXPECT_FALSE(c.abs[0]); }},
    {"duplicate keyword: a failing first stops the second",
     "[GENERAL]\nMass=(7,8)\n",
     {},
     [](const Car& c)
     {
         // The first value is stored, then the surplus 8 makes the keyword fail. The flag was
         // cleared for this parse and the skipped check never sets it.
         EXPECT_EQ(7.0, c.mass);
         EXPECT_FALSE(c.massPresent) << "the exists check registered after the failing value must be skipped";
     }},
    {"too many values store the leading ones",
     "[GENERAL]\nGears=(4,5,6)\n",
     {},
     [](const Car& c)
     {
         // Two outputs are bound, so 4 and 5 are stored and the 6 has nowhere to go.
         EXPECT_EQ(4, c.gears[0]);
         EXPECT_EQ(5, c.gears[1]);
     }},
    {"callback given too few values calls nothing",
     "[SUSPENSION]\nCasterAngle=(1)\n",
     {},
     [](const Car& c) { EXPECT_EQ(-1.0, c.caster[0]); }},
    {"numbers convert like atol and atof",
     "[GENERAL]\nGears=(7x,abc)\nMass=-2.5e1kg\n",
     {},
     [](const Car& c)
     {
         // Conversion stops at the first character that does not fit: "7x" gives 7, "abc" gives 0
         // and "-2.5e1kg" gives -25.
         EXPECT_EQ(7, c.gears[0]);
         EXPECT_EQ(0, c.gears[1]);
         EXPECT_EQ(-25.0, c.mass);
     }},
    {"numbers saturate at their type's ends and are never infinite or nan",
     "[GENERAL]\nGears=(4294967301,1e3)\nMass=nan\n[SUSPENSION]\nRide=(1e39,-1e39,2)\n",
     {},
     [](const Car& c)
     {
         // 4294967301 is 2^32 + 5, so cutting it to 32 bits would give 5; it must stop at the
         // largest value instead.
         EXPECT_EQ(INT32_MAX, c.gears[0]);
         // Whole numbers accept an exponent too; reading digits alone would give 1.
         EXPECT_EQ(1000, c.gears[1]);
         EXPECT_EQ(0.0, c.mass);
         // 1e39 lies beyond the float range of about 3.4e38 and would otherwise become infinity.
         EXPECT_EQ(FLT_MAX, c.ride[0]);
         EXPECT_EQ(-FLT_MAX, c.ride[1]);
         EXPECT_EQ(2.0f, c.ride[2]);
     }},
    {"filter skips other lines even without a context",
     "Gears=(1,1)\n[SUSPENSION]\nFrontSpringSetting=2\n",
     {},
     [](const Car& c)
     {
         // The filter is applied before the context is checked, so the first line is dropped
         // without the report it would get with the filter off.
         EXPECT_EQ(-1, c.gears[0]);
         EXPECT_EQ(2, c.frontSpring);
     },
     true},
    {"filtered-in line without a context is reported",
     "RearSpringSetting=2\n",
     {kHaveToSetContext + "1 in test.txt"},
     [](const Car& c) { EXPECT_EQ(-1, c.rearSpring); },
     true},
};

} // namespace

// The file's faults are data errors: said on the error output, once however often the file is
// read, never in a box. Each case reads a file of its own name.
TEST(KeywordParser, LineCases)
{
    int32_t number = 0;
    for (const ParseCase& parseCase : kCases)
    {
        SCOPED_TRACE(parseCase.title);
        // Sharing one name would silence later cases, because a fault already reported for a file
        // is not reported again.
        const std::string fileName = "line-case-" + std::to_string(++number) + ".txt";
        BoxProbe probe(platform::BOX_RESULT_YES);
        std::string expected;
        for (std::string message : parseCase.messages)
            expected += message.replace(message.find("test.txt"), 8, fileName) + ".\n";
        // The second read uses a new parser and car: the values must come out the same while the
        // error output stays empty, so the memory of past reports outlives the parser.
        for (int read = 0; read < 2; ++read)
        {
            KeywordParser parser;
            Car car;
            car.Register(parser);
            // Added after Register so that the star finds the two spring settings. It has no
            // effect while filtering is off.
            parser.addFilter("*Setting");
            parser.setFilterEnabled(parseCase.filter);
            // Capture spans only the parse, so that output from the set-up cannot mix with the
            // reports compared below.
            testing::internal::CaptureStderr();
            Parse(parser, parseCase.text, fileName);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), read == 0 ? expected : "") << "read " << read;
            parseCase.check(car);
        }
        EXPECT_EQ(probe.Count(), 0u);
    }
}

TEST(KeywordParser, KeywordsUnderOneNameRunInOrderUntilOneFails)
{
    BoxProbe probe;
    KeywordParser parser;
    bool flag = false;
    double value = -1.0;
    parser.setContext("GENERAL");
    parser.addBool("Twin", &flag);
    parser.addDouble("Twin", &value);
    parser.clearContext();

    Parse(parser, "[GENERAL]\nTwin=1\n");
    EXPECT_TRUE(flag);
    EXPECT_EQ(1.0, value);
    // 2 is a fine double but not a bool, so the first keyword fails and stops the second; both
    // outputs keep what the first parse stored.
    Parse(parser, "[GENERAL]\nTwin=2\n");
    EXPECT_TRUE(flag);
    EXPECT_EQ(1.0, value) << "the second keyword must not run after the first failed";
}

TEST(KeywordParser, ExistsCheckWithKeepHoldsAcrossParses)
{
    BoxProbe probe;
    KeywordParser parser;
    bool kept = false;
    bool cleared = false;
    parser.setContext("GENERAL");
    parser.addExistsCheck("Kept", true, &kept);
    parser.addExistsCheck("Cleared", false, &cleared);
    parser.clearContext();

    Parse(parser, "[GENERAL]\nKept=1\nCleared=1\n");
    EXPECT_TRUE(kept);
    EXPECT_TRUE(cleared);
    // Neither name is given now. The check added with false is cleared at each parse, while the
    // one added with true keeps its earlier result.
    Parse(parser, "[GENERAL]\n");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(cleared);
}

// CR LF and LF CR pairs count as one line end, while two equal characters make two. The empty line
// in each text drops the context, so the report for Gears shows the number the parser has counted
// up to.
TEST(KeywordParser, EveryLineEndIsReadAndCounted)
{
    const struct
    {
        const char* title;
        std::string text;
        int reportedLine;
    } cases[] = {
        {"CR LF", "[GENERAL]\r\nMass=1\r\n\r\nGears=(2,2)", 4},
        {"LF CR", "[GENERAL]\n\rMass=1\n\r\n\rGears=(2,2)\n\r", 4},
        {"LF", "[GENERAL]\nMass=1\n\nGears=(2,2)\n", 4},
        {"CR", "[GENERAL]\rMass=1\r\rGears=(2,2)\r", 4},
        {"two LF make an empty line", "[GENERAL]\nMass=1\n\nGears=(2,2)", 4},
        {"rejected lines count", "[GENERAL]\nMass=1\n bad\n\nGears=(2,2)", 5},
    };
    int32_t number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        const std::string fileName = "line-end-" + std::to_string(++number) + ".txt";
        BoxProbe probe;
        KeywordParser parser;
        Car car;
        car.Register(parser);
        testing::internal::CaptureStderr();
        Parse(parser, c.text, fileName);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  kHaveToSetContext + std::to_string(c.reportedLine) + " in " + fileName + ".\n");
        // Mass comes before the empty line and is applied; Gears comes after it and must not be.
        EXPECT_EQ(1.0, car.mass);
        EXPECT_EQ(-1, car.gears[0]);
        EXPECT_EQ(0u, probe.Count());
    }

    BoxProbe probe;
    KeywordParser parser;
    Car car;
    car.Register(parser);
    Parse(parser, "[GENERAL]\r\nMass=3"); // last line without a line end
    EXPECT_EQ(3.0, car.mass);
    // Empty input is a valid parse that does nothing, not a mistake worth a box.
    Parse(parser, "");
    EXPECT_EQ(0u, probe.Count());
}

// A report of a value names the line that gave it: the last line of that keyword in that
// context, in the last parse only; keywords nothing is registered for, and filtered lines,
// count for nothing.
TEST(KeywordParser, EachKeywordKnowsTheLineThatLastGaveIt)
{
    KeywordParser parser;
    Car car;
    car.Register(parser);
    Parse(parser, "[GENERAL]\nMass=1\nUnknown=2\nMass=3\n[SUSPENSION]\n// note\nFrontSpringSetting=4\n"
                  "[ENGINE]\nRevLimit=8000\n");
    EXPECT_EQ(4, parser.lineOf("GENERAL", "Mass"));
    EXPECT_EQ(0, parser.lineOf("GENERAL", "Unknown"));
    // Registered but not given, unlike Unknown above, which is given but not registered; both read
    // 0.
    EXPECT_EQ(0, parser.lineOf("GENERAL", "Inertia"));
    EXPECT_EQ(7, parser.lineOf("SUSPENSION", "FrontSpringSetting"));
    EXPECT_EQ(0, parser.lineOf("ENGINE", "FrontSpringSetting"));
    EXPECT_EQ(9, parser.lineOf("ENGINE", "RevLimit"));
    parser.addFilter("FrontSpringSetting");
    parser.setFilterEnabled(true);
    Parse(parser, "[GENERAL]\nMass=5\n[SUSPENSION]\nFrontSpringSetting=6\n");
    EXPECT_EQ(0, parser.lineOf("GENERAL", "Mass"));
    EXPECT_EQ(4, parser.lineOf("SUSPENSION", "FrontSpringSetting"));
    // The 9 from the first parse is forgotten, as this text has no such line.
    EXPECT_EQ(0, parser.lineOf("ENGINE", "RevLimit"));
}

TEST(KeywordParser, CallbacksReceiveExactlyTheirCount)
{
    // Logs all four arguments of each call, including those beyond the two it asks for, so the
    // test can see what the parser passes there. The log is reached by pointer because the parser
    // takes ownership of the callback itself.
    struct Recorder : KeywordParser::Callback_Long
    {
        explicit Recorder(std::vector<int32_t>* calls) : calls(calls) {}
        int32_t argumentCount() override { return 2; }
        int32_t call(int32_t a, int32_t b, int32_t c, int32_t d) override
        {
            calls->insert(calls->end(), {a, b, c, d});
            return 0;
        }
        std::vector<int32_t>* calls;
    };
    struct Text : KeywordParser::Callback_String
    {
        explicit Text(std::string* out) : out(out) {}
        int32_t call(const char* text) override
        {
            *out = text;
            return 0;
        }
        std::string* out;
    };
    struct Flags : KeywordParser::Callback_Bool
    {
        explicit Flags(int* calls) : calls(calls) {}
        int32_t argumentCount() override { return 1; }
        int32_t call(bool, bool, bool, bool) override { return ++*calls; }
        int* calls;
    };

    BoxProbe probe;
    std::vector<int32_t> calls;
    std::string text;
    int flagCalls = 0;
    KeywordParser parser;
    parser.setContext("GENERAL");
    parser.addLongCallback("Pair", std::make_unique<Recorder>(&calls));
    parser.addStringCallback("Label", std::make_unique<Text>(&text), KeywordParser::STRING_AS_WRITTEN);
    parser.addBoolCallback("Flag", std::make_unique<Flags>(&flagCalls));
    parser.clearContext();

    Parse(parser, "[GENERAL]\nPair=(1)\nPair=(3,4)\nPair=(5,6,7)\nLabel=MixedCase\nFlag=x\nFlag=1\n");
    // Only (3,4) has exactly two values: (1) is too short and (5,6,7) too long, and neither leads
    // to a call. The unused arguments arrive as 0.
    EXPECT_EQ((std::vector<int32_t>{3, 4, 0, 0}), calls);
    EXPECT_EQ("MixedCase", text);
    // "x" is no bool, so only Flag=1 gets as far as the call.
    EXPECT_EQ(1, flagCalls);
}

// The argument count is the number of outputs set before the first null one, so an output after a
// gap does not count.
TEST(KeywordParser, MultiplyCountsLeadingOutputs)
{
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    KeywordParser::Callback_Double_Multiply gap(&a, 2.0, nullptr, 1.0, &c, 3.0);
    EXPECT_EQ(1, gap.argumentCount());
    KeywordParser::Callback_Double_Multiply three(&a, 2.0, &b, 0.5, &c, -1.0);
    EXPECT_EQ(3, three.argumentCount());
    // Each value is multiplied by its own factor: 1 * 2 = 2, 4 * 0.5 = 2 and 5 * -1 = -5. The 99
    // has no output and is ignored, and the result is the number of values used.
    EXPECT_EQ(3, three.call(1.0, 4.0, 5.0, 99.0));
    EXPECT_EQ(2.0, a);
    EXPECT_EQ(2.0, b);
    EXPECT_EQ(-5.0, c);
}

// Makes four registration mistakes, each reported by one box, and then shows that the parser still
// works with what was registered properly.
TEST(KeywordParser, RegistrationMistakesAreReported)
{
    BoxProbe probe;
    KeywordParser parser;
    double first = -1.0;
    double second = -1.0;
    parser.setContext("GENERAL");
    parser.addDouble("First", &first);
    // The context is still open here; naming it again is reported but also selects it, as the
    // Second keyword below shows.
    parser.setContext("GENERAL");
    EXPECT_EQ(AssertBoxText("Context called 'GENERAL' already exists in parser"), probe.LastText());
    parser.addDouble("Second", &second); // goes into the existing context
    parser.addString("Name", nullptr, 4, 0);
    EXPECT_EQ(AssertBoxText("destA && aSize > 0"), probe.LastText());
    char buffer[4] = "abc";
    parser.addString("Name", buffer, 0, 0);
    EXPECT_EQ(AssertBoxText("destA && aSize > 0"), probe.LastText());
    parser.addStringCallback("Label", nullptr, 0);
    EXPECT_EQ(AssertBoxText("callback"), probe.LastText());
    parser.clearContext();
    EXPECT_EQ(4u, probe.Count());

    // Name was refused both times, so its line is ignored like that of an unknown keyword: the
    // buffer keeps "abc" and no fifth box appears.
    Parse(parser, "[GENERAL]\nFirst=1\nSecond=2\nName=x\n");
    EXPECT_EQ(1.0, first);
    EXPECT_EQ(2.0, second);
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(4u, probe.Count());
}
