// Expanding a car's generation file: tokens by variant and dashboard, folders, rim and tyre,
// gen-string characters, and the faults reported once.
#include "app/render/VehSceneGen.h"

#include "app/player/PlayerFile.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// The common starting values for both token tests. The two folders end in a backslash, so a file
// name can follow their token directly.
VehSceneTokens SampleTokens(int32_t variant)
{
    VehSceneTokens tokens;
    tokens.slotID = 7;
    tokens.variant = variant;
    tokens.dashHigh = true;
    tokens.vehDir = "GameData\\Teams\\";
    tokens.teamDir = "Teams\\Red\\";
    tokens.rimType = "RIM5";
    tokens.tyreType = "SLICK";
    tokens.genString = "AB3";
    return tokens;
}

// Expands one line with fresh reports and an empty output string, so no call is affected by an
// earlier one.
std::string Expand(const char* line, const VehSceneTokens& tokens)
{
    VehSceneReports reports;
    std::string out;
    ExpandVehSceneLine(line, tokens, reports, out);
    return out;
}

TEST(VehSceneGenTest, TokensExpandByVariantAndDashboard)
{
    struct Case
    {
        const char* line;
        int32_t variant;
        bool dashHigh;
        const char* expected;
    };
    // A tag that does not match writes "//" where it stands, and one that matches writes nothing.
    // Tags are judged one by one: in "<MED><HIGH>X" at medium, the first vanishes and the second
    // still comments out X. Digits pick characters of the GenString counting from 1, so with "AB3"
    // the token <21> gives B, then A.
    const Case cases[] = {
        {"<LOW>INSTANCE=BODY", VSV_HIGH, true, "//INSTANCE=BODY"},
        {"<LOW>INSTANCE=BODY", VSV_LOW, true, "INSTANCE=BODY"},
        {"<MED><HIGH>X", VSV_MEDIUM, true, "//X"},
        {"<MAX>X", VSV_MAX, true, "X"},
        {"<SPIN>X<NOTSPIN>", VSV_SPIN, true, "X//"},
        {"<EXPO>X<NOTSPIN>", VSV_EXPO, false, "X//"},
        {"<NOTSPIN>X", VSV_LOW, true, "X"},
        {"<DASHLOW>A<DASHHIGH>B", VSV_LOW, true, "//AB"},
        {"<DASHLOW>A<DASHHIGH>B", VSV_LOW, false, "A//B"},
        {"MESHFILE=<TEAMDIR>BODY.HVX", VSV_LOW, true, "MESHFILE=Teams\\Red\\BODY.HVX"},
        {"SEARCHPATH=<vehdir>", VSV_LOW, true, "SEARCHPATH=GameData\\Teams\\"},
        {"INSTANCE=SLOT<ID>", VSV_LOW, true, "INSTANCE=SLOT007"},
        {"<RIMTYPE>_<TYRETYPE>", VSV_LOW, true, "RIM5_SLICK"},
        {"X<1><3>Y", VSV_LOW, true, "XA3Y"},
        {"<21>", VSV_LOW, true, "BA"},
        {"NO TOKEN HERE", VSV_LOW, true, "NO TOKEN HERE"},
        {"", VSV_LOW, true, ""},
    };
    for (const Case& c : cases)
    {
        VehSceneTokens tokens = SampleTokens(c.variant);
        tokens.dashHigh = c.dashHigh;
        EXPECT_EQ(Expand(c.line, tokens), c.expected) << c.line << " variant " << c.variant;
    }
}

TEST(VehSceneGenTest, BadTokensWriteNothingAndAreReportedOnce)
{
    struct Case
    {
        const char* line;
        const char* genString;
        const char* expected;
        const char* report;
    };
    const Case cases[] = {
        {"A<4>B<4>C", "AB3", "ABC", "the token <4> reaches past the car's GenString; it is left out"},
        {"A<0>B<0>", "AB3", "AB", "the token <0> is unknown; it is left out"},
        {"A<1>B<1>", "", "AB", "the car's GenString is empty; the token <1> is left out"},
        {"A<TEAMDIR B <ID", "AB3", "A<TEAMDIR B <ID", "a < has no matching >"},
    };
    // Gives each case its own file name, which is part of the message searched for.
    int32_t number = 0;
    for (const Case& c : cases)
    {
        test::BoxProbe boxes;
        VehSceneTokens tokens = SampleTokens(VSV_LOW);
        tokens.genString = c.genString;
        VehSceneReports reports;
        reports.fileName = "gen-case-" + std::to_string(++number) + ".cas";
        std::string out;
        // Both expansions run inside one capture, so a repeated report would show up in the same
        // text.
        testing::internal::CaptureStderr();
        ExpandVehSceneLine(c.line, tokens, reports, out);
        ExpandVehSceneLine(c.line, tokens, reports, out);
        const std::string said = testing::internal::GetCapturedStderr();
        // The expansion appends to its output, so two calls leave the expected text twice, such as
        // "ABCABC". The reports suppress only the second message, not the second result.
        EXPECT_EQ(out, std::string(c.expected) + c.expected) << c.line;
        EXPECT_EQ(boxes.Count(), 0u) << c.line;
        const std::string line = "\"" + reports.fileName + "\": " + c.report;
        EXPECT_NE(said.find(line), std::string::npos) << c.line << ": " << said;
        // The second search starts one character past the first hit. If there was no hit, npos + 1
        // wraps to 0 and the search again finds nothing.
        EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << "once: " << said;
    }
}

TEST(VehSceneGenTest, TeamDirIsTheVehicleFilesFolderAndRefusesLongPaths)
{
    EXPECT_EQ(VehTeamDir("Teams\\Red\\Car.car"), "Teams\\Red\\");
    EXPECT_EQ(VehTeamDir("Car.car"), "");
    test::BoxProbe boxes;
    // The limit is on the whole path: 250 letters plus the 6 characters of "\b.car" make 256,
    // which is refused with a box. One character less, 255, is accepted below.
    EXPECT_EQ(VehTeamDir(std::string(250, 'a') + "\\b.car"), "");
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(VehTeamDir(std::string(250, 'a') + "\\b.ca"), std::string(250, 'a') + "\\");
}

TEST(VehSceneGenTest, FlatWheelsFileIsTriedFirstUnlessHighDetailWheels)
{
    // Comparing whole vectors checks the order as well as the names: the "_2DW" file comes before
    // the name that was passed in.
    const std::vector<std::string> twoNames = {"CAR_2DW.CAS", "CAR.GEN"};
    EXPECT_EQ(VehGenerationFileNames("CAR.GEN"), twoNames);
    EXPECT_EQ(VehGenerationFileNames("A.GN"), std::vector<std::string>{"A.GN"});
}

} // namespace
} // namespace qorv
