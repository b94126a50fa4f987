/*
 * Feeds small brand texts to TireBrand::Load and checks the curves and compounds that come out of
 * them. A text is written into a temporary folder, loaded by its path and read back through
 * lookups by index or curve name. Wheel keys gather in a block that a selector such as FRONT:
 * opens for one or more wheels, and keys the block leaves out take their defaults. The tests read
 * no result from Load itself: a bad or unreadable file shows in what is printed on stderr and in
 * the counts the brand is left with.
 */
#include "app/vehicle/TireBrand.h"

#include "engine/util/FileChecksum.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// The blank line at the end closes the curve's data, so that a [COMPOUND] section can be appended
// directly. A compound that follows the data without one is reported as a miscount, as
// MiscountsAndMissingParts checks.
constexpr const char* kCurve = "[SLIPCURVE]\nName=\"Lat\"\nData:\n0 0.5 1 0.8\n\n";

// A brand holding the sample curve and one compound with the given lines.
TireBrand LoadCompound(const test::TempDir& dir, const std::string& compoundLines)
{
    TireBrand brand;
    brand.Load(dir.Write("Test.tyr", std::string(kCurve) + "[COMPOUND]\n" + compoundLines + "\n").c_str());
    return brand;
}

TEST(TireBrand, SelectorsCommitWholeBlocks)
{
    test::TempDir dir;
    TireBrand brand = LoadCompound(dir, "Name=\"Dry\"\n"
                                        "Radius=0.5\n" // before any selector: discarded
                                        "FRONT:\n"
                                        "Radius=0.31 Width=0.25\n"
                                        "FRONTLEFT:\n"
                                        "Width=0.27\n"
                                        "REAR: // a selector with a comment\n"
                                        "Radius=0.33\n");
    ASSERT_EQ(1, brand.NumCompounds());
    TireCompound* compound = brand.GetCompound(0);
    EXPECT_STREQ("Dry", compound->name.c_str());
    const TireCompoundWheel defaults;
    // FRONT: reached both fronts, then FRONTLEFT: replaced the front left's whole
    // block.
    EXPECT_EQ(defaults.radius, compound->GetWheel(W_FL)->radius);
    // Exact comparison works because the text is read as a double: 0.27 passed through a float and
    // widened again would no longer equal this literal.
    EXPECT_EQ(0.27, compound->GetWheel(W_FL)->width);
    EXPECT_EQ(0.31, compound->GetWheel(W_FR)->radius);
    EXPECT_EQ(0.25, compound->GetWheel(W_FR)->width);
    // No selector comes after REAR:, so its block has to be committed when the compound ends. It
    // gives a radius but no width, hence the default width below.
    EXPECT_EQ(0.33, compound->GetWheel(W_RL)->radius);
    EXPECT_EQ(0.33, compound->GetWheel(W_RR)->radius);
    EXPECT_EQ(defaults.width, compound->GetWheel(W_RR)->width);
}

// WetWeather belongs to the compound and takes effect without a selector, while Radius is a wheel
// key and is dropped. The mean grips and the softness grade are still worked out, here from
// default wheels.
TEST(TireBrand, ACompoundWithoutSelectorKeepsDefaultWheels)
{
    test::TempDir dir;
    TireBrand brand = LoadCompound(dir, "Name=\"Plain\"\nWetWeather=1\nRadius=0.5\n");
    const TireCompound* compound = brand.GetCompound(0);
    EXPECT_TRUE(compound->WetWeather);
    EXPECT_EQ(TireCompoundWheel{}.radius, compound->wheel[W_RR].radius);
    EXPECT_FLOAT_EQ(1.3f, compound->meanDryGrip);
    EXPECT_FLOAT_EQ(1.0f, compound->meanWetGrip);
    EXPECT_EQ(15, compound->softnessGrade);
}

TEST(TireBrand, WheelKeysAndTheirConversions)
{
    test::TempDir dir;
    const std::string longName(32, 'C');
    TireBrand brand = LoadCompound(dir, "ALL:\n"
                                        "HeatBasePeak=(0.2,0.05) RadiusRPM=1e-6\n"
                                        "CamberLatLong=(3.0,0.2,0.1) HeatDistrib=(10,30)\n"
                                        "TempAndPressGrip=(0.8,0.7) OptimumTemp=95\n"
                                        "OptimumPressureMult=0.2 DryLatLong=(1.5,1.7)\n"
                                        "LatCurve=\"" +
                                            longName +
                                            "\"\n"
                                            "BrakingCurve=\"Lat\"\n");
    const TireCompoundWheel& wheel = brand.GetCompound(0)->wheel[W_RL];
    // With the larger number written first, 0.2 lands in heatPeak and 0.05 in heatBase.
    EXPECT_EQ(0.05, wheel.heatBase);
    EXPECT_EQ(0.2, wheel.heatPeak);
    // The key is given per rpm and stored per radian per second: 1e-6 × 60 / 2π is about 9.549e-6.
    EXPECT_DOUBLE_EQ(9.549296585513721e-6, wheel.radiusRPM);
    // Only the first number of CamberLatLong is an angle turned from degrees into radians; 3
    // degrees become about 0.05236. The second is kept as written.
    EXPECT_DOUBLE_EQ(3.0 * 0.017453292519943295, wheel.camberLatLong[0]);
    EXPECT_EQ(0.2, wheel.camberLatLong[1]);
    EXPECT_DOUBLE_EQ(10.0 * 0.017453292519943295, wheel.heatDistrib[0]);
    // Two numbers fill three slots: the first, 0.8, is used twice and the second, 0.7, goes last.
    EXPECT_EQ(0.8, wheel.gripTempPress[0]);
    EXPECT_EQ(0.8, wheel.gripTempPress[1]);
    EXPECT_EQ(0.7, wheel.gripTempPress[2]);
    EXPECT_EQ(95.0, wheel.temperatures[0]);
    // OptimumTemp sets only the first temperature. In the same way OptimumPressureMult sets only
    // the second pressure entry, so 20 and 139 are values the text does not give.
    EXPECT_EQ(20.0, wheel.temperatures[1]);
    EXPECT_EQ(139.0, wheel.optimumPressure[0]);
    EXPECT_EQ(0.2, wheel.optimumPressure[1]);
    // The mean of the lateral and longitudinal dry grip, (1.5 + 1.7) / 2, which is the same on
    // each wheel because the block is ALL:.
    EXPECT_FLOAT_EQ(1.6f, brand.GetCompound(0)->meanDryGrip);
    // A 32-character name is cut to 31 and no longer names its curve.
    EXPECT_EQ(longName.substr(0, 31), wheel.latCurve);
    EXPECT_NE(nullptr, brand.GetCurve(wheel.brakingCurve));
    // Curve names are matched without regard to case: the file spells it "Lat".
    EXPECT_NE(nullptr, brand.GetCurve("lat"));
    EXPECT_EQ(nullptr, brand.GetCurve(wheel.latCurve));
}

TEST(TireBrand, DefaultsIncludeTheWidenedSinglePrecisionConstants)
{
    const TireCompoundWheel wheel;
    // This is 0.15 held as a float and then widened to double, and the next value is 1e-8 treated
    // likewise. Writing the defaults as plain double literals would break both exact comparisons.
    EXPECT_EQ(0.15000000596046448, wheel.heatPeak);
    EXPECT_EQ(9.99999993922529e-09, wheel.aiWear);
    EXPECT_EQ(4e-6, wheel.radiusRPM);
    EXPECT_EQ(45000.0, wheel.loadSens[2]);
    EXPECT_STREQ("", wheel.tractiveCurve);
    // 50000 + 1000 × 180 × (90 + 273.16) / (20 + 273.16).
    EXPECT_DOUBLE_EQ(50000.0 + 1000.0 * 180.0 * 363.16 / 293.16, wheel.SpringRate(180.0));
}

TEST(TireBrand, SoftnessGrades)
{
    struct Case
    {
        const char* softness;
        int32_t grade;
    };
    // The grade falls as softness rises, from 15 at 0.5 to 7 at 1.0, and goes no further outside
    // that range: 0 still gives 15 and 2 still gives 7. A straight line between the ends gives
    // 13.4 at 0.6, where 13 is expected.
    const Case cases[] = {{"0.5", 15}, {"0.6", 13}, {"1.0", 7}, {"0", 15}, {"2", 7}};
    for (const Case& c : cases)
    {
        test::TempDir dir;
        TireBrand brand = LoadCompound(dir, std::string("ALL:\nSoftness=") + c.softness + "\n");
        EXPECT_EQ(c.grade, brand.GetCompound(0)->softnessGrade) << c.softness;
    }
}

TEST(TireBrand, NameChecksumAndLookups)
{
    test::TempDir dir;
    const std::string path = dir.Write("Sub/soft.v2.tyr", std::string(kCurve) + "[COMPOUND]\nName=\"A\"\n");
    TireBrand brand;
    brand.Load(path.c_str());
    // The name is the file name in capitals, without its folder and without the last extension
    // only, so the inner ".v2" survives.
    EXPECT_STREQ("SOFT.V2", brand.GetName());
    EXPECT_EQ(path, brand.GetPath());
    int32_t checksum = 0;
    // The stored checksum must match one taken with these same two arguments, 5 and 11; changing
    // them in Load alone makes this fail.
    ASSERT_TRUE(FileChecksum(path.c_str(), 5, 11, checksum));
    EXPECT_EQ(checksum, brand.GetChecksum());
    EXPECT_EQ(1, brand.NumCurves());
    EXPECT_EQ(nullptr, brand.GetCompound(1));
    EXPECT_EQ(nullptr, brand.GetCompound(-1));
    EXPECT_EQ(nullptr, brand.GetCurve("Long"));

    brand.Clear();
    EXPECT_STREQ("", brand.GetName());
    EXPECT_EQ(-1, brand.GetChecksum());
    EXPECT_EQ(0, brand.NumCompounds());
    // Clear empties the contents and sets the checksum to -1, but the path stays.
    EXPECT_EQ(path, brand.GetPath());
}

TEST(TireBrand, MiscountsAndMissingParts)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* report;
        int32_t curves;
        int32_t compounds;
    };
    // Neither fault discards what was read before it: the curve is kept in both cases, and the
    // compound that follows the unclosed data still loads.
    const Case cases[] = {
        {"a curve section running into a compound", "[SLIPCURVE]\nData:\n0 1 0.5\n[COMPOUND]\nName=\"A\"\n",
         "bad syntax miscounts its compounds (\"Miscount of tire compounds\")", 1, 1},
        {"no compound", "[SLIPCURVE]\nData:\n0 1 0.5\n",
         "no tyre compound is found in the brand file (\"Failed to find any tire compounds in brand file\")", 1, 0},
    };
    for (const Case& c : cases)
    {
        test::TempDir dir;
        test::BoxProbe probe;
        TireBrand brand;
        const std::string path = dir.Write("Odd.tyr", c.text);
        // Capturing must begin before Load and end in each pass, since GoogleTest allows one
        // stderr capture at a time.
        testing::internal::CaptureStderr();
        brand.Load(path.c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        // These faults go to stderr with the quoted path in front, and no message box may appear.
        EXPECT_EQ(0u, probe.Count()) << c.what;
        EXPECT_NE(said.find("\"" + path + "\": " + c.report), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(c.curves, brand.NumCurves()) << c.what;
        EXPECT_EQ(c.compounds, brand.NumCompounds()) << c.what;
    }
}

TEST(TireBrand, AFileThatCannotBeReadLeavesTheBrandEmpty)
{
    test::TempDir dir;
    test::BoxProbe probe;
    TireBrand brand;
    testing::internal::CaptureStderr();
    brand.Load((dir / "None.tyr").c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(said.find("None.tyr\": the tyre brand file cannot be read"), std::string::npos) << said;
    // A failed read leaves the same empty name, -1 checksum and zero compounds that Clear does.
    EXPECT_STREQ("", brand.GetName());
    EXPECT_EQ(-1, brand.GetChecksum());
    EXPECT_EQ(0, brand.NumCompounds());
}

} // namespace
} // namespace qorv
