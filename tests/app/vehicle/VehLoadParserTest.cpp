/*
 * Runs LoadVehicleFile on small car files written to a temporary data folder and checks the two
 * records it fills, VehicleLoadData and VehicleSetup. The fixture writes a complete plain car; a
 * test then appends lines to the definition or rewrites a companion file, loads, and compares
 * fields, return value and messages. Appended lines may reopen a section, and a value given there
 * replaces the earlier one. Faults come in two kinds: those that refuse the car with -1 and leave
 * the load record as it was, and those that are reported while the car still loads. Player
 * options, scene list and tire brands are global, so the fixture puts them back after a test.
 */
#include "app/vehicle/VehLoadParser.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/support/DataFolderFixture.h"
#include "app/support/LifeCycleTrace.h"
#include "app/vehicle/DamageFile.h"
#include "app/vehicle/DefinitionLimits.h"
#include "app/vehicle/TireManager.h"
#include "engine/util/FileChecksum.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The times part stands in what the error output received; a car file's faults are said there,
// never in a box.
size_t SaidCount(const std::string& said, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character past the last hit, not past its end, so overlapping
    // occurrences count too. The part must not be empty, as an empty string is found at every
    // position.
    for (size_t at = said.find(part); at != std::string::npos; at = said.find(part, at + 1))
        ++count;
    return count;
}

// Turns revolutions per minute into radians per second: 60 rpm is one turn a second, 2π, and 1000
// rpm is about 104.72. Expected engine speeds are multiplied by it because the load record holds
// them converted.
constexpr double kRPM = 2.0 * std::numbers::pi / 60.0;

// The definition every test car starts from; its files lie beside it.
const std::string kDefinition = "[GENERAL]\n"
                                "Mass=1000.0\n"
                                "Inertia=(1000,1100,300)\n"
                                "DamageFile=\"Car\"\n"
                                "Notes=\"Base\"\n"
                                "FuelRange=(0,1,100)\n"
                                "FuelSetting=50\n"
                                "Pitstop3Range=(0,2,30)\n"
                                "Pitstop3Setting=5\n"
                                "Pitstop4Range=(0,1,20)\n"
                                "[SUSPENSION]\n"
                                "PhysicalModelFile=\"Car.SP\"\n"
                                "[ENGINE]\n"
                                "Normal=\"Car\"\n"
                                "RestrictorPlate=\"Car_RP\"\n"
                                "[DRIVELINE]\n"
                                "GearFile=\"Car\"\n"
                                "ForwardGears=5\n"
                                "FinalDriveSetting=1\n"
                                "Gear1Setting=1\n"
                                "Gear2Setting=3\n"
                                "Gear3Setting=5\n"
                                "Gear4Setting=7\n"
                                "Gear5Setting=9\n"
                                "[FRONTLEFT]\n"
                                "RideHeightRange=(0.05,0.005,20)\n"
                                "RideHeightSetting=10\n";

// Gives a test a car that loads without faults, so that a refusal or a message can be put down to
// the line the test adds. Ranges in the definition read as base, step and number of positions:
// RideHeightRange=(0.05,0.005,20) has positions 0 to 19.
class VehLoadParserTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // Saved before a test can change it, because the option belongs to the global player file
        // and would otherwise carry over into later tests.
        mLowDamage = gPlrFile.GAMEOPT_low_damage_file.Get();
        gSceneList.Clear();
        // The normal and the low damage file differ in FrontWingDetach, 18000 against 9000, so a
        // loaded value tells which of them was read.
        WriteCarFile("Car.DMG", "[PHYSICAL]\nFrontWingDetach=18000\nFrontWingMassInertia=(4,0.5,0.1,0.6)\n");
        WriteCarFile("Car_LOW.DMG", "[PHYSICAL]\nFrontWingDetach=9000\n");
        // Two rising points make a usable torque curve. IdleThrottle lies above 1 on purpose, so
        // that the clamp shows after loading.
        WriteCarFile("Car.ENG", "RPMTorque=(1000,-20,150)\nRPMTorque=(5000,-40,250)\nIdleThrottle=1.5\n");
        // Its full-throttle torque of 100 instead of 150 at 1000 rpm marks the restrictor engine.
        WriteCarFile("Car_RP.ENG", "RPMTorque=(1000,-20,100)\n");
        WriteCarFile("Car.SP", "[BODY]\nname=body\n");
        // Fourteen ratios give gear positions 0 to 13, so the definition's settings 1, 3, 5, 7 and
        // 9 fit without being clamped.
        std::string ratios = "[GEAR_RATIOS]\n";
        for (int32_t g = 0; g < 14; ++g)
            ratios += "Ratio=(" + std::to_string(10 + g) + ",36)\n";
        WriteCarFile("Car.GRB", ratios + "\n[FINAL_DRIVE]\nRatio=(11,43)\nRatio=(12,41)\n");
    }
    // The globals are reset before the base class takes its turn, so no scene or tire brand that
    // came from this test's folder is left for the next one.
    void TearDown() override
    {
        gPlrFile.GAMEOPT_low_damage_file.mValue = mLowDamage;
        gSceneList.Clear();
        gTireMan.Clear();
        DataFolderFixture::TearDown();
    }

    // Written with backslashes, the form in which the loader hands back the paths it has located;
    // the tests compare those paths as plain text.
    std::string TeamFolder() const { return Season() + "Teams\\Maker\\Team\\"; }
    // Returns the path of the written file, ready to pass to LoadVehicleFile. Writing a name again
    // replaces the content, which is how a test swaps one of the plain companion files.
    std::string WriteCarFile(const std::string& name, const std::string& text)
    {
        return Write("Teams/Maker/Team/" + name, text);
    }
    // The extra text goes behind the whole base definition, so it must open its own section. The
    // file is always Car.HDC: a path kept from an earlier call reads the newest text.
    std::string Definition(const std::string& extra = "")
    {
        return WriteCarFile("Car.HDC", kDefinition + extra);
    }
    // A current scene whose season-race entry holds body.
    void UseRaceEntry(const std::string& body)
    {
        // Both lists are emptied first, so the scene added below is number 0 and no rule of an
        // earlier entry remains. The .gdb file is written before the scene is added and shares its
        // folder and base name.
        gSceneList.Clear();
        gGameDatabase.Clear();
        Write("Locations/Rules/Rules.gdb", "Rules\n{\n" + body + "}\n");
        std::string path = Write("Locations/Rules/Rules.trk", "// scene\n");
        // AddScene is given a writable, zero-terminated buffer. The characters are therefore
        // copied out of the string and the terminator is added by hand, as the iterator range does
        // not include it.
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        gSceneList.AddScene(text.data());
        gSceneList.SetCurrent(0);
    }

    // The player's low damage option as it stood before the test; SetUp stores it and TearDown
    // writes it back.
    int32_t mLowDamage = 0;
};

TEST_F(VehLoadParserTest, ModesDecideWhatIsReadAndWhatIsLocated)
{
    const std::string file = Definition();
    struct Case
    {
        int32_t mode;
        bool located; // damage, engine, gear and model paths set
        bool read;    // damage, engine and gear files read
    };
    // A full load locates the companion files and reads them, locating sets their paths without
    // reading them, and the definition mode does neither. Values that stand in the definition
    // itself arrive in all three.
    const Case cases[] = {
        {VEHFILE_VEHICLE, true, true}, {VEHFILE_LOCATE, true, false}, {VEHFILE_DEFINITION, false, false}};
    for (const Case& c : cases)
    {
        VehicleLoadData load;
        VehicleSetup setup;
        ASSERT_EQ(0, LoadVehicleFile(load, file.c_str(), setup, c.mode)) << c.mode;
        EXPECT_EQ(1000.0, load.mass) << c.mode;
        EXPECT_EQ(300.0, load.inertia[2]) << c.mode;
        EXPECT_EQ(5, load.forwardGears) << c.mode;
        EXPECT_STREQ("Base", setup.mNotes.c_str());
        EXPECT_EQ(50, setup.mVehicleMod[VM_FUEL].setting) << c.mode;
        EXPECT_EQ(c.located ? TeamFolder() + "Car.DMG" : "", load.damageFile.c_str()) << c.mode;
        EXPECT_EQ(c.located ? TeamFolder() + "Car.SP" : "", load.physicalModelFile.c_str()) << c.mode;
        EXPECT_EQ(c.located ? TeamFolder() + "Car.ENG" : "", load.normalEngineFile.c_str()) << c.mode;
        EXPECT_EQ(c.located ? TeamFolder() + "Car_RP.ENG" : "", load.restrictorEngineFile.c_str()) << c.mode;
        EXPECT_EQ(c.located ? TeamFolder() + "Car.GRB" : "", load.gearFile.c_str()) << c.mode;
        EXPECT_EQ(c.read ? 18000.0f : 0.0f, load.damage.frontWingDetach) << c.mode;
        // The 4 is the first number of FrontWingMassInertia in Car.DMG; 10 is what the record
        // holds when no damage file has been read.
        EXPECT_EQ(c.read ? 4.0f : 10.0f, load.damage.frontWingBody.mass) << c.mode;
        EXPECT_EQ(c.read ? 2 : 0, load.numEnginePoints) << c.mode;
        // The table is filled from Car.GRB, so it stays empty in the two modes that leave the file
        // unread. The fifth gear's setting 9 then has no position to stand on and becomes 0.
        EXPECT_EQ(c.read ? 14 : 0, setup.mGearTable.NumGears()) << c.mode;
        // Gear positions clamp against the ratio list known when they are read.
        EXPECT_EQ(c.read ? 9 : 0, setup.mVehicleMod[VM_GEAR_1 + 4].setting) << c.mode;
        EXPECT_EQ(1.0, load.idleThrottle) << c.mode; // 1.5 read in mode 0, clamped
        EXPECT_EQ(5, setup.NumForwardGears()) << c.mode;
    }
}

TEST_F(VehLoadParserTest, ASetupFileChangesOnlySettingsOverALoadedCar)
{
    // The car is loaded in full first, since a setup file is applied on top of records that
    // already hold the ranges its settings must fit.
    VehicleLoadData load;
    VehicleSetup setup;
    ASSERT_EQ(0, LoadVehicleFile(load, Definition().c_str(), setup, VEHFILE_VEHICLE));
    // Mass, DamageFile and FuelRange belong to the definition and must be passed over in a setup
    // file. The FuelRange line also stands before FuelSetting: if its 3 positions were taken, the
    // setting 70 could not survive.
    const std::string svm = WriteCarFile("Fast.svm", "[GENERAL]\n"
                                                     "Mass=1.0\n"
                                                     "DamageFile=\"Other\"\n"
                                                     "FuelRange=(0,10,3)\n"
                                                     "Notes=\"Quick\"\n"
                                                     "FuelSetting=70\n"
                                                     "Symmetric=0\n"
                                                     "[FRONTLEFT]\n"
                                                     "RideHeightSetting=50\n"
                                                     "[BASIC]\n"
                                                     "Ride=0.75\n"
                                                     "Custom=0\n");
    ASSERT_EQ(0, LoadVehicleFile(load, svm.c_str(), setup, VEHFILE_SETUP));
    EXPECT_EQ(1000.0, load.mass);
    EXPECT_EQ(TeamFolder() + "Car.DMG", load.damageFile.c_str());
    EXPECT_EQ(100, setup.mVehicleMod[VM_FUEL].number);
    EXPECT_EQ(70, setup.mVehicleMod[VM_FUEL].setting);
    EXPECT_EQ(19, setup.mWheelMod[W_FL][WM_RIDE_HEIGHT].setting); // 50 on a range of 20
    EXPECT_STREQ("Quick", setup.mNotes.c_str());
    EXPECT_FALSE(setup.mSymmetric);
    EXPECT_FALSE(setup.mCustom);
    EXPECT_EQ(0.75f, setup.mBasicValue[BMOD_RIDE]);
    // Engine points and gear ratios read with the car must still be there after the setup, as
    // applying one does not start the records afresh.
    EXPECT_EQ(2, load.numEnginePoints);
    EXPECT_EQ(14, setup.mGearTable.NumGears());
}

TEST_F(VehLoadParserTest, AMissingFileLeavesBothRecordsUntouched)
{
    VehicleLoadData load;
    // Mass, notes and symmetry get recognizable values, so a reset of either record before the
    // file is found missing would show.
    load.mass = 5.0;
    VehicleSetup setup;
    setup.mNotes.Assign("keep");
    setup.mSymmetric = false;
    EXPECT_EQ(-1, LoadVehicleFile(load, (TeamFolder() + "None.HDC").c_str(), setup, VEHFILE_VEHICLE));
    EXPECT_EQ(5.0, load.mass);
    EXPECT_STREQ("keep", setup.mNotes.c_str());
    EXPECT_FALSE(setup.mSymmetric);
}

// The line a key of the definition's extra lines stands on: the base definition, then the
// extra's section line.
int32_t ExtraKeyLine()
{
    return static_cast<int32_t>(std::count(kDefinition.begin(), kDefinition.end(), '\n')) + 2;
}

// A definition value beyond any car refuses the file, naming file, line, key and value;
// plausible extremes load.
TEST_F(VehLoadParserTest, AValueBeyondAnyCarRefusesTheDefinition)
{
    struct Case
    {
        const char* extra;
        const char* named; // what the message names after the file and the line; null when accepted
    };
    // For a range the value at its far end counts as well: SpringRange=(0,1e9,3) reaches 0 + 2 ×
    // 1e9 and is named as 2e+09, while (5e7,5e6,10) ends at 9.5e7 and loads. Mass=1e999 does not
    // fit a double and is named as the largest one. The two GearFile rows have a file without
    // ratios and no file at all; either leaves the car without gears.
    const Case cases[] = {
        {"[GENERAL]\nMass=1e6\n", nullptr},
        {"[GENERAL]\nMass=1e8\n", "Mass=1e+08"},
        {"[GENERAL]\nMass=1e200\n", "Mass=1e+200"},
        {"[GENERAL]\nMass=1e999\n", "Mass=1.79769e+308"},
        // A mass or an inertia the dynamics divide by must be above 0: a car of no mass
        // explodes on its first step. "nan" and "inf" are no numbers.
        {"[GENERAL]\nMass=0\n", "Mass=0 must be above 0"},
        {"[GENERAL]\nMass=nan\n", "Mass=nan is no number"},
        {"[GENERAL]\nMass=-1\n", "Mass=-1"},
        {"[GENERAL]\nInertia=(0,1000,900)\n", "Inertia=0"},
        {"[GENERAL]\nFuelTankMotion=(1e12,0.7)\n", "FuelTankMotion=1e+12"},
        {"[FRONTLEFT]\nSpringRange=(5e7,5e6,10)\n", nullptr},
        {"[FRONTLEFT]\nSpringRange=(0,1e9,3)\n", "SpringRange=2e+09"},
        {"[REARRIGHT]\nBumpStopSpring=1e9\n", "BumpStopSpring=1e+09"},
        {"[REARLEFT]\nBrakeTorque=-100\n", "BrakeTorque=-100"},
        {"[SUSPENSION]\nFrontAntiSwayRange=(1e9,1000,5)\n", "FrontAntiSwayRange=1e+09"},
        {"[SUSPENSION]\nRear3rdSpringRange=(2e9,0,1)\n", "Rear3rdSpringRange=2e+09"},
        {"[DRIVELINE]\nGearFile=\"Empty\"\n", "GearFile="},
        // Not found, the car had no gears either and asserted at every tick.
        {"[DRIVELINE]\nGearFile=\"Missing\"\n", "GearFile="},
    };
    WriteCarFile("Empty.GRB", "");
    // Refusals are looked for in the trace, so the capture has to run before the first load.
    ASSERT_TRUE(test::TraceCapture::Start());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extra);
        const std::string file = Definition(c.extra);
        // Takes out what was traced up to here, so that the text taken after the load belongs to
        // this case.
        test::TraceCapture::Take();
        VehicleLoadData load;
        // A value no case contains, to show that a refused load does not write to the caller's
        // record, not even the values read before the fault.
        load.mass = 5.0;
        VehicleSetup setup;
        const int32_t result = LoadVehicleFile(load, file.c_str(), setup, VEHFILE_VEHICLE);
        const std::string trace = test::TraceCapture::Take();
        if (c.named == nullptr)
        {
            EXPECT_EQ(0, result);
            continue;
        }
        EXPECT_EQ(-1, result);
        EXPECT_EQ(5.0, load.mass); // untouched
        // The expected text may stop early, as in "GearFile=" or "Mass=-1": it is searched for
        // inside the trace, not compared with a whole line.
        const std::string said = file + ": line " + std::to_string(ExtraKeyLine()) + ": " + c.named;
        EXPECT_NE(std::string::npos, trace.find(said)) << trace;
    }
}

// A quantity one of the car's models divides by, from the definition, its engine, gear, tyre
// or damage file, must lie above 0 (a temperature above absolute zero), or the car is refused with
// the file, the line, the key and the value, said once and in no box; a key a file may leave
// out where 0 means none is taken as none: an engine or clutch inertia.
TEST_F(VehLoadParserTest, AQuantityTheModelsDivideByNotAboveZeroRefusesTheCar)
{
    // The order matters: a value of this type indexes both files and lines below, so those arrays
    // must list their entries in the same order.
    enum File
    {
        HDC,
        ENG,
        GRB,
        TYR,
        DMG
    };
    struct Case
    {
        File file;
        const char* text; // the definition's extra lines, or the line the other file gains
        const char* said; // after the file and the line; null when the car loads
    };
    // The bounds apply to what the model will use. FuelRange=(0,-1,3) ends at 0 + 2 × -1 and is
    // refused as -2. The rate (2,-1) fails with a sway range starting at 0 and passes with one
    // starting at 10000, so the two keys are judged together. A brake temperature of -200 passes
    // because it is still above -273.16. Rows without a message keep the checks from becoming too
    // strict.
    const Case cases[] = {
        {HDC, "[FRONTLEFT]\nSpinInertia=0\n", "SpinInertia=0 must be above 0 and below 1e+09"},
        {HDC, "[REARRIGHT]\nSpinInertia=-2\n", "SpinInertia=-2 must be above 0"},
        {HDC, "[FRONTRIGHT]\nBrakeDiscInertia=-1\n", "BrakeDiscInertia=-1 is outside 0 to 1e+09"},
        {HDC, "[REARLEFT]\nBrakeFadeRange=0\n", "BrakeFadeRange=0 must be above 0"},
        {HDC, "[FRONTLEFT]\nBrakeOptimumTemp=-273.16\n", "BrakeOptimumTemp=-273.16 must be above -273.16"},
        {HDC, "[FRONTLEFT]\nBrakeOptimumTemp=-200\n", nullptr},
        {HDC, "[DRIVELINE]\nClutchInertia=0\n", "ClutchInertia=0 must be above 0 and below 1000"},
        {HDC, "[DRIVELINE]\nClutchInertia=0.03\n", nullptr},
        {HDC, "[GENERAL]\nAISpringRate=0\n", "AISpringRate=0 must be above 0"},
        {HDC, "[GENERAL]\nFuelRange=(0,0,1)\n", "FuelRange=0 must be above 0"},
        {HDC, "[GENERAL]\nFuelRange=(0,-1,3)\n", "FuelRange=-2 must be above 0"},
        {HDC, "[SUSPENSION]\nRearAntiSwayRate=(2,-1)\nRearAntiSwayRange=(0,10000,5)\n",
         "RearAntiSwayRate gives no rate at the setting 0"},
        {HDC, "[SUSPENSION]\nRearAntiSwayRate=(2,-1)\nRearAntiSwayRange=(10000,10000,5)\n", nullptr},
        {ENG, "EngineInertia=0", "EngineInertia=0 must be above 0 and below 1000"},
        {ENG, "EngineInertia=-0.1", "EngineInertia=-0.1 must be above 0"},
        {ENG, "EngineInertia=0.12", nullptr},
        {ENG, "LifetimeEngineRPM=(8000,0)", "LifetimeEngineRPM=0 must be above 0"},
        {ENG, "LifetimeOilTemp=(120,-4)", "LifetimeOilTemp=-4 must be above 0"},
        // The curve is interpolated between its points: a speed that does not rise divides by
        // zero, or by less.
        {ENG, "RPMTorque=(5000,-40,260)", "RPMTorque=5000 is not above the point before it (5000)"},
        {ENG, "RPMTorque=(3000,-40,260)", "RPMTorque=3000 is not above the point before it (5000)"},
        {GRB, "Ratio=(13,0)", "Ratio=(13,0) must have tooth counts above 0"},
        {GRB, "Ratio=(0,36)", "Ratio=(0,36) must have tooth counts above 0"},
        {GRB, "Bevel=(-30,42)", "Bevel=(-30,42) must have tooth counts above 0"},
        {TYR, "Radius=0", "Radius=0 must be above 0 and below 10"},
        {TYR, "LoadSens=(-0.00002,0.1,0)", "LoadSens=0 must be above 0"},
        {TYR, "LatPeak=(0.1,0.2,-1)", "LatPeak=-1 must be above 0"},
        {TYR, "LongPeak=(0.1,0.2,0)", "LongPeak=0 must be above 0"},
        {TYR, "Temperatures=(90,-273.16)", "Temperatures=-273.16 must be above -273.16"},
        {TYR, "OptimumTemp=-300", "OptimumTemp=-300 must be above -273.16"},
        {TYR, "Radius=0.32 Temperatures=(85,20)", nullptr},
        // A broken-off piece moves by its mass and moments.
        {DMG, "FrontWingMassInertia=(0,0.5,0.1,0.6)",
         "FrontWingMassInertia=0 must be above 0 and below 1e+08"},
        {DMG, "Wheel2MassInertia=(12,0.5,-0.1,0.6)", "Wheel2MassInertia=-0.1 must be above 0"},
        {DMG, "Part7MassInertia=(3,0.2,0.2,0.2)", nullptr},
    };
    // The curve ends at 5000 rpm, which is why an added point at 5000 or 3000 is reported against
    // the point before it (5000).
    const std::string engine = "RPMTorque=(1000,-20,150)\nRPMTorque=(5000,-40,250)\n";
    std::string ratios = "[GEAR_RATIOS]\n";
    for (int32_t g = 0; g < 6; ++g)
        ratios += "Ratio=(" + std::to_string(10 + g) + ",36)\n";
    // The compound is opened here and the tested line is appended to it, so the tire keys land
    // under its ALL: part.
    const std::string compound = "[COMPOUND]\nName=\"Dry\"\nALL:\nDryLatLong=(1.5,1.5)\n";
    ASSERT_TRUE(test::TraceCapture::Start());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case's files: the one it is about gains its line, the others are plain.
        const auto text = [&c](File file)
        { return c.file == file ? std::string(c.text) + "\n" : std::string(); };
        // The definition names the brand Test only for tire cases. In the other cases the .tyr
        // file is still written, but the definition does not ask for it.
        const std::string definition =
            kDefinition + text(HDC) + (c.file == TYR ? "[GENERAL]\nTireBrand=\"Test\"\n" : "");
        const std::string files[] = {
            WriteCarFile("Car.HDC", definition),
            WriteCarFile("Car.ENG", engine + text(ENG)),
            WriteCarFile("Car.GRB", ratios + "\n[FINAL_DRIVE]\nRatio=(11,43)\n" + text(GRB)),
            WriteCarFile("Test.tyr", compound + text(TYR)),
            WriteCarFile("Car.DMG", "[PHYSICAL]\nFrontWingDetach=18000\n" + text(DMG)),
        };
        const std::string& named = files[c.file];
        const int32_t lines[] = {ExtraKeyLine(), 3, 11, 5, 3};
        const int32_t line = lines[c.file];
        // The brands are loaded again in each round because Test.tyr has just been rewritten; the
        // manager would otherwise keep the brand from the case before.
        gTireMan.LoadBrands();
        test::TraceCapture::Take();
        // Created before the load, so that its count covers any box the load would raise.
        test::BoxProbe boxes;
        VehicleLoadData load;
        load.mass = 5.0;
        VehicleSetup setup;
        ::testing::internal::CaptureStderr();
        const int32_t result =
            LoadVehicleFile(load, (TeamFolder() + "Car.HDC").c_str(), setup, VEHFILE_VEHICLE);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        const std::string trace = test::TraceCapture::Take();
        EXPECT_EQ(0u, boxes.Count());
        if (c.said == nullptr)
        {
            EXPECT_EQ(0, result) << printed;
            continue;
        }
        EXPECT_EQ(-1, result);
        EXPECT_EQ(5.0, load.mass); // untouched
        const std::string said = named + ": line " + std::to_string(line) + ": " + c.said;
        EXPECT_NE(std::string::npos, trace.find(said)) << trace;
        // The same sentence goes to two places: the trace has it bare, and the error output puts
        // the refusal in front.
        EXPECT_NE(std::string::npos, printed.find("The car's file is refused: " + said)) << printed;
        // Said once a run, however often the car loads.
        ::testing::internal::CaptureStderr();
        // The second load must still be refused with -1; it is just the message that is not
        // repeated on the error output.
        EXPECT_EQ(-1, LoadVehicleFile(load, (TeamFolder() + "Car.HDC").c_str(), setup, VEHFILE_VEHICLE));
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    }
}

// A number field that holds no number ("nan", "inf", a word) refuses the definition, said
// once on the error output with the file, the line and the key.
TEST_F(VehLoadParserTest, ANumberThatIsNoneRefusesTheDefinitionWithItsLine)
{
    // The four texts give four different messages, so saying a message once per run does not hide
    // the later rounds.
    for (const char* text : {"nan", "inf", "-inf", "heavy"})
    {
        SCOPED_TRACE(text);
        // The bad number is the second of the pair, after a valid 0.5. The message names the key
        // and the offending text, not the position in the brackets.
        const std::string file = Definition(std::string("[GENERAL]\nFuelTankMotion=(0.5,") + text + ")\n");
        VehicleLoadData load;
        VehicleSetup setup;
        ::testing::internal::CaptureStderr();
        // Both loads run under one capture, and the whole output is compared with a single line,
        // so a repeated message or any further one would fail the test.
        EXPECT_EQ(-1, LoadVehicleFile(load, file.c_str(), setup, VEHFILE_VEHICLE));
        EXPECT_EQ(-1, LoadVehicleFile(load, file.c_str(), setup, VEHFILE_VEHICLE));
        const std::string printed = ::testing::internal::GetCapturedStderr();
        const std::string line = "The car's file is refused: " + file + ": line " +
                                 std::to_string(std::count(kDefinition.begin(), kDefinition.end(), '\n') + 2) +
                                 ": FuelTankMotion=" + text + " is no number.\n";
        EXPECT_EQ(line, printed);
    }
}

// An engine value beyond any engine refuses the car, naming the engine file, the line, the key
// and the value as the file gives it; a plausible racing engine loads.
TEST_F(VehLoadParserTest, AnEngineValueBeyondAnyEngineRefusesTheCar)
{
    struct Case
    {
        const char* engine;
        const char* named; // null when accepted
    };
    // The first row holds plausible racing figures and must load, including a point at 0 rpm.
    // RevLimitRange=(8000,1e200,7) is judged at its last position, 8000 + 6 × 1e200, hence 6e+200.
    // Values are named in the file's own unit, rpm, although the record holds radians per second.
    const Case cases[] = {
        {"RPMTorque=(0,-20,150)\nRPMTorque=(19000,-90,400)\nEngineInertia=0.4\nRevLimitLogic=19500\n", nullptr},
        {"RPMTorque=(1000,-20,150)\nRPMTorque=(1e300,-20,150)\n", "RPMTorque=1e+300"},
        {"RPMTorque=(1000,-20,1e7)\n", "RPMTorque=1e+07"},
        {"RPMTorque=(1000,-1e300,150)\n", "RPMTorque=-1e+300"},
        {"EngineInertia=1e9\n", "EngineInertia=1e+09"},
        {"EngineInertia=-0.1\n", "EngineInertia=-0.1"},
        {"IdleRPMLogic=(900,1e300)\n", "IdleRPMLogic=1e+300"},
        {"LaunchRPMLogic=(-4000,4600)\n", "LaunchRPMLogic=-4000"},
        {"RevLimitLogic=1e12\n", "RevLimitLogic=1e+12"},
        {"RevLimitRange=(8000,1e200,7)\n", "RevLimitRange=6e+200"},
        {"FuelConsumption=-5e-5\n", "FuelConsumption=-5e-05"},
        {"FuelEstimate=1e30\n", "FuelEstimate=1e+30"},
    };
    ASSERT_TRUE(test::TraceCapture::Start());
    // Written once, since it does not change between the cases; the loop replaces the Car.ENG it
    // refers to.
    const std::string definition = Definition();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.engine);
        const std::string engine = WriteCarFile("Car.ENG", c.engine);
        test::TraceCapture::Take();
        VehicleLoadData load;
        load.mass = 5.0;
        VehicleSetup setup;
        const int32_t result = LoadVehicleFile(load, definition.c_str(), setup, VEHFILE_VEHICLE);
        const std::string trace = test::TraceCapture::Take();
        if (c.named == nullptr)
        {
            EXPECT_EQ(0, result);
            continue;
        }
        EXPECT_EQ(-1, result);
        EXPECT_EQ(5.0, load.mass); // untouched
        // Each case's value stands on its last line.
        const std::string text = c.engine;
        // Each line of the engine text ends in a newline, so their count is the number of the last
        // line: two for the pair of RPMTorque points, one for the single keys.
        const std::string line = std::to_string(std::count(text.begin(), text.end(), '\n'));
        EXPECT_NE(std::string::npos, trace.find(TeamFolder() + "Car.ENG: line " + line + ": " + c.named))
            << trace;
    }
}

// An engine file named but not found is said once in the trace; the car loads with the engine
// values it had.
TEST_F(VehLoadParserTest, AMissingEngineFileIsNamed)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    // The added section overrides the base definition's Normal="Car". Unlike a missing gear file,
    // which refuses the car, a missing engine file lets the load succeed with 0 here.
    const std::string definition = Definition("[ENGINE]\nNormal=\"Gone\"\n");
    test::TraceCapture::Take();
    VehicleLoadData load;
    VehicleSetup setup;
    EXPECT_EQ(0, LoadVehicleFile(load, definition.c_str(), setup, VEHFILE_VEHICLE));
    // A fresh record has no points, and nothing was read to add any.
    EXPECT_EQ(0, load.numEnginePoints);
    const std::string trace = test::TraceCapture::Take();
    EXPECT_NE(std::string::npos, trace.find(definition + ": the engine file \"Gone\" was not found"))
        << trace;
}

TEST_F(VehLoadParserTest, ReferencedFilesAreFoundInTheirSearchOrder)
{
    // The first that exists wins: the car's folder, its parent, its grandparent, the vehicles
    // folder and the season folder's shared folder.
    const std::string car = TeamFolder() + "Sub\\";
    // The same index runs through places, names and expected. Each name exists in one folder
    // alone, so finding it proves that the search gets as far as that folder.
    const std::string places[] = {"Teams/Maker/Team/Sub/", "Teams/Maker/Team/", "Teams/Maker/", "Teams/",
                                  "shared/"};
    const std::string names[] = {"Here.DMG", "Parent.DMG", "Grand.DMG", "Vehicles.DMG", "Shared.DMG"};
    const std::string expected[] = {car + "Here.DMG", car + "..\\Parent.DMG", car + "..\\..\\Grand.DMG",
                                    Season() + "Teams\\Vehicles.DMG", Season() + "shared\\Shared.DMG"};
    for (int32_t i = 0; i < 5; ++i)
    {
        Write(places[i] + names[i], "[PHYSICAL]\n");
        VehicleLoadData load;
        VehicleSetup setup;
        const std::string file = WriteCarFile("Sub/Find.HDC", "[GENERAL]\nDamageFile=\"" + names[i] + "\"\n");
        // Locating is enough here, as the test is about the path and not about the content of the
        // damage file.
        ASSERT_EQ(0, LoadVehicleFile(load, file.c_str(), setup, VEHFILE_LOCATE));
        EXPECT_EQ(expected[i], load.damageFile.c_str()) << names[i];
    }
    // A shared file and one beside the car: the car's own wins.
    Write("shared/Both.DMG", "[PHYSICAL]\n");
    Write("Teams/Maker/Team/Both.DMG", "[PHYSICAL]\n");
    VehicleLoadData load;
    VehicleSetup setup;
    // The name comes without an extension, so this also covers the .DMG that the loader appends
    // before it searches.
    const std::string file = WriteCarFile("Find.HDC", "[GENERAL]\nDamageFile=\"Both\"\n");
    ASSERT_EQ(0, LoadVehicleFile(load, file.c_str(), setup, VEHFILE_LOCATE));
    EXPECT_EQ(TeamFolder() + "Both.DMG", load.damageFile.c_str());
}

TEST_F(VehLoadParserTest, NamesThatLeaveTheDataFoldersAreRefused)
{
    Write("Outside.DMG", "[PHYSICAL]\n");
    // A well-formed gear file at a place the car may not refer to. As it exists and holds a ratio,
    // a table that stays empty cannot be explained by an absent or faulty file.
    mDir.Write("Escaped.GRB", "[GEAR_RATIOS]\nRatio=(13,36)\n");
    for (const std::string& name :
         {std::string("..\\..\\..\\..\\Outside.DMG"), mDir / "Escaped.GRB", std::string("C:\\Outside.DMG")})
    {
        const std::string file = WriteCarFile("Find.HDC", "[GENERAL]\nDamageFile=\"" + name +
                                                              "\"\n[DRIVELINE]\nGearFile=\"" + name + "\"\n");
        VehicleLoadData load;
        VehicleSetup setup;
        // The gear file it may not read leaves the car no gears: the definition is refused.
        ASSERT_EQ(-1, LoadVehicleFile(load, file.c_str(), setup, VEHFILE_VEHICLE)) << name;
        EXPECT_STREQ("", load.damageFile.c_str()) << name;
        EXPECT_STREQ("", load.gearFile.c_str()) << name;
        // The setup is checked as well as the load record, because the gear table lives there and
        // must not have picked up the ratio.
        EXPECT_EQ(0, setup.mGearTable.NumGears()) << name;
    }
}

TEST_F(VehLoadParserTest, LowDamageFilesAndRestrictorEngines)
{
    struct Case
    {
        bool lowDamage;
        const char* restrictorPlate; // the race entry's value, null for none
        float wingDetach;
        double fullThrottle; // at 1000 rpm, from the engine chosen
    };
    // The low damage option and the restrictor rule are varied one at a time. The words true, YES
    // and 1 switch the restrictor engine on; 0, no and a missing entry leave the normal one.
    const Case cases[] = {
        {false, nullptr, 18000.0f, 150.0}, {true, nullptr, 9000.0f, 150.0}, {false, "true", 18000.0f, 100.0},
        {false, "YES", 18000.0f, 100.0},   {false, "1", 18000.0f, 100.0},   {false, "0", 18000.0f, 150.0},
        {false, "no", 18000.0f, 150.0},
    };
    const std::string file = Definition();
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_low_damage_file.mValue = c.lowDamage ? 1 : 0;
        // Without a rule the scene list has to be emptied, or the entry of the case before would
        // still be current and decide the engine.
        if (c.restrictorPlate != nullptr)
            UseRaceEntry(std::string("RestrictorPlate = ") + c.restrictorPlate + "\n");
        else
            gSceneList.Clear();
        VehicleLoadData load;
        VehicleSetup setup;
        ASSERT_EQ(0, LoadVehicleFile(load, file.c_str(), setup, VEHFILE_VEHICLE));
        const char* what = c.restrictorPlate != nullptr ? c.restrictorPlate : "none";
        EXPECT_EQ(c.wingDetach, load.damage.frontWingDetach) << what;
        EXPECT_EQ(TeamFolder() + (c.lowDamage ? "Car_LOW.DMG" : "Car.DMG"), load.damageFile.c_str()) << what;
        // The first point of both engine files is at 1000 rpm, so its full-throttle torque alone
        // separates Car.ENG with 150 from Car_RP.ENG with 100.
        EXPECT_EQ(c.fullThrottle, load.engine[0].throttle) << what;
    }
}

TEST_F(VehLoadParserTest, DefinitionDetails)
{
    struct Case
    {
        const char* what;
        const char* extra;
        // Each case brings its own check and gets both records, since a definition line may end up
        // in either of them. A failure is traced to its case by the text in what.
        std::function<void(const VehicleLoadData&, const VehicleSetup&)> check;
    };
    const Case cases[] = {
        {"four-wheel drive in any case", "[DRIVELINE]\nWheelDrive=\"four\"\n",
         [](const VehicleLoadData& load, const VehicleSetup&) { EXPECT_EQ(1, load.driveType); }},
        {"front-wheel drive", "[DRIVELINE]\nWheelDrive=\"Front\"\n",
         [](const VehicleLoadData& load, const VehicleSetup&) { EXPECT_EQ(2, load.driveType); }},
        {"rotation damping is stored as absolute values", "[FRONTWING]\nFWRot=(-1,2,-3)\n",
         [](const VehicleLoadData& load, const VehicleSetup&)
         {
             EXPECT_EQ(1.0, load.fwAero.rot[0]);
             EXPECT_EQ(2.0, load.fwAero.rot[1]);
             EXPECT_EQ(3.0, load.fwAero.rot[2]);
         }},
        {"pit stops four to eight take the fuel range and stop three's position", "",
         [](const VehicleLoadData&, const VehicleSetup& setup)
         {
             // Nine positions, 0 to 8, cover any number of stops from none to eight.
             EXPECT_EQ(9, setup.mVehicleMod[VM_NUM_PITSTOPS].number);
             EXPECT_EQ(20, setup.mVehicleMod[VM_PITSTOP_4].number); // given by the file
             // The base definition gives no ranges for stops five to eight. They copy the fuel
             // range with its 100 positions and step 1, and the setting 5 comes from
             // Pitstop3Setting.
             for (int32_t stop = VM_PITSTOP_4 + 1; stop <= VM_PITSTOP_8; ++stop)
             {
                 EXPECT_EQ(100, setup.mVehicleMod[stop].number);
                 EXPECT_EQ(1.0, setup.mVehicleMod[stop].step);
                 EXPECT_EQ(5, setup.mVehicleMod[stop].setting);
             }
         }},
        {"degrees and revolutions become radians",
         "[CONTROLS]\nSteerLockRange=(10,0.5,20)\nUpshiftAlgorithm=(0.95,7000)\n"
         "[FRONTWING]\nFWLiftPeakYaw=(20,0.5)\n[FRONTRIGHT]\nBrakeOptimumTemp=500\n",
         [](const VehicleLoadData& load, const VehicleSetup& setup)
         {
             // 10 degrees are about 0.1745 radians, and the range's base must already be stored
             // that way. Of the pairs below, one number is converted and the other is not: 7000
             // rpm and 20 degrees change, the factors 0.95 and 0.5 stay plain. The brake
             // temperature moves by 273.16, so 500 becomes 773.16.
             EXPECT_DOUBLE_EQ(10.0 * std::numbers::pi / 180.0, setup.mVehicleMod[VM_STEER_LOCK].base);
             EXPECT_DOUBLE_EQ(7000.0 * kRPM, load.upshiftAlgorithm[1]);
             EXPECT_DOUBLE_EQ(20.0 * std::numbers::pi / 180.0, load.fwLiftPeakYaw[0]);
             EXPECT_EQ(0.5, load.fwLiftPeakYaw[1]);
             EXPECT_DOUBLE_EQ(773.16, load.wheel[W_FR].brakeOptimumTemp);
         }},
        {"given undertray points end the default ones", "[GENERAL]\nUndertray07=(1,2,3)\n",
         [](const VehicleLoadData& load, const VehicleSetup&)
         {
             EXPECT_FALSE(load.defaultUndertray);
             // The digits in the key choose the slot, so Undertray07 must fill entry 7 and no
             // other way of counting from one is meant.
             EXPECT_EQ(2.0, load.undertray[7][1]);
         }},
        {"corner undertray points keep the defaults", "[GENERAL]\nRRUndertray=(1,2,3)\n",
         [](const VehicleLoadData& load, const VehicleSetup&)
         {
             EXPECT_TRUE(load.defaultUndertray);
             // RRUndertray fills entry 3, one of the corner slots; a value there does not count as
             // replacing the default points.
             EXPECT_EQ(3.0, load.undertray[3][2]);
         }},
        {"definition flags reach the setup",
         "[GENERAL]\nGarageDisplayFlags=6\nWedgePushrod=0.25\nRules=1\n[SUSPENSION]\nAllowNoAntiSway=1\n"
         "SpringBasedAntiSway=1\nApplySlowToFastDampers=1\n",
         [](const VehicleLoadData&, const VehicleSetup& setup)
         {
             EXPECT_EQ(6, setup.mGarageDisplayFlags);
             EXPECT_EQ(0.25, setup.mWedgePushrod);
             EXPECT_EQ(1, setup.mRules);
             EXPECT_TRUE(setup.mAllowNoAntiSway);
             EXPECT_TRUE(setup.mSpringBasedAntiSway);
             EXPECT_TRUE(setup.mApplySlowToFastDampers);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VehicleLoadData load;
        VehicleSetup setup;
        // Each case starts from new records, because some fields, such as the presence flags,
        // outlast a load on the same record.
        ASSERT_EQ(0, LoadVehicleFile(load, Definition(c.extra).c_str(), setup, VEHFILE_VEHICLE));
        c.check(load, setup);
    }
}

TEST_F(VehLoadParserTest, PositionsStayInsideRangesReadAfterThem)
{
    VehicleLoadData load;
    VehicleSetup setup;
    // The file gives FuelRange twice. FuelSetting=50 is read while the range still has 100
    // positions, and the appended line then cuts it to 4, positions 0 to 3.
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[GENERAL]\nFuelRange=(0,20,4)\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    // Stop three keeps its 5 because it has a range of its own with 30 positions, which the new
    // fuel range does not touch.
    EXPECT_EQ(5, setup.mVehicleMod[VM_PITSTOP_3].setting);
    // The fuel position was read before the range that replaced it.
    EXPECT_EQ(3, setup.mVehicleMod[VM_FUEL].setting);
    for (int32_t stop = VM_PITSTOP_4 + 1; stop <= VM_PITSTOP_8; ++stop)
    {
        EXPECT_EQ(4, setup.mVehicleMod[stop].number);
        // The copied setting is clamped after copying: stop three's 5 does not fit the 4 positions
        // taken from the fuel range, so it becomes 3.
        EXPECT_EQ(3, setup.mVehicleMod[stop].setting);
    }
}

TEST_F(VehLoadParserTest, AnUnknownDriveWordLeavesTheDriveType)
{
    VehicleLoadData load;
    VehicleSetup setup;
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[DRIVELINE]\nWheelDrive=\"FOUR\"\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    // The first load moves the type to 1 with a word in capitals, which gives the second load a
    // value to keep. Both loads share the record; with a fresh one, keeping a value and falling
    // back to a starting value could look the same.
    ASSERT_EQ(1, load.driveType);
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[DRIVELINE]\nWheelDrive=\"sideways\"\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    EXPECT_EQ(1, load.driveType);
}

TEST_F(VehLoadParserTest, ForwardGearsStayWithinTheGearModifications)
{
    test::BoxProbe probe;
    VehicleLoadData load;
    VehicleSetup setup;
    // The capture is open for the first load only. The second, with 0 gears, is checked for its
    // result and not for its message.
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[DRIVELINE]\nForwardGears=9\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    EXPECT_EQ(1u, SaidCount(testing::internal::GetCapturedStderr(), "\" cannot be read as it is: "));
    EXPECT_EQ(0u, probe.Count());
    // The count is held between 1 and 7: the 9 becomes 7 and the 0 further down becomes 1. Neither
    // refuses the car, and record and setup must agree on the number.
    EXPECT_EQ(7, load.forwardGears);
    EXPECT_EQ(7, setup.NumForwardGears());
    EXPECT_FALSE(setup.mVehicleMod[VM_NUM_PITSTOPS].avail);
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[DRIVELINE]\nForwardGears=0\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    EXPECT_EQ(1, load.forwardGears);
}

TEST_F(VehLoadParserTest, SavedGearsSpreadOverAnotherGearCount)
{
    struct Case
    {
        const char* what;
        int32_t forwardGears;
        std::vector<int32_t> saved;
        std::vector<int32_t> expected;
    };
    // The saved list is stretched over the new gear count so that its ends meet, with rounding in
    // between. For six on five, gear 2 sits at 1 × 5 / 4 = 1.25, between the saved 2 and 4: 2.5,
    // rounded to 3. For five on six it sits at 1 × 4 / 5 = 0.8, between 0 and 2: 1.6, rounded to
    // 2. Equal counts change nothing.
    const Case cases[] = {
        {"six saved on five gears", 5, {0, 2, 4, 6, 8, 10}, {0, 3, 5, 8, 10}},
        {"five saved on six gears", 6, {0, 2, 4, 6, 8}, {0, 2, 3, 5, 6, 8}},
        {"as many saved as gears", 5, {1, 2, 4, 6, 9}, {1, 2, 4, 6, 9}},
    };
    for (const Case& c : cases)
    {
        VehicleLoadData load;
        VehicleSetup setup;
        ASSERT_EQ(
            0, LoadVehicleFile(
                   load,
                   Definition("[DRIVELINE]\nForwardGears=" + std::to_string(c.forwardGears) + "\n").c_str(),
                   setup, VEHFILE_VEHICLE));
        std::string text = "[DRIVELINE]\n";
        for (size_t g = 0; g < c.saved.size(); ++g)
            text += "Gear" + std::to_string(g + 1) + "Setting=" + std::to_string(c.saved[g]) + "\n";
        // If repeats counted, five saved gears would be taken for six and the equal-count case
        // would be spread although it should stay as it is.
        text += "Gear1Setting=" + std::to_string(c.saved[0]) + "\n"; // a repeated key counts once
        // The car is loaded with its gear count first, since the spreading compares that count
        // with the number of gears named in the setup file.
        ASSERT_EQ(0, LoadVehicleFile(load, WriteCarFile("Gears.svm", text).c_str(), setup, VEHFILE_SETUP));
        for (size_t g = 0; g < c.expected.size(); ++g)
            EXPECT_EQ(c.expected[g], setup.mVehicleMod[VM_GEAR_1 + g].setting)
                << c.what << ", gear " << g + 1;
    }
}

TEST_F(VehLoadParserTest, EngineFileDetails)
{
    // The file mixes faults that are reported but tolerated with lines that carry two keys. In the
    // second point the brake value 250 exceeds the throttle value 200, and the idle range runs
    // backwards from 900 to 700.
    WriteCarFile("Car.ENG", "// a comment line\n"
                            "RPMTorque=(1000,-20,150)\n"
                            "RPMTorque=(3000,250,200)\n" // brake above throttle
                            "IdleRPMLogic=(900,700)\n"   // bad range
                            "LaunchRPMLogic=(3000,4000)\n"
                            "RevLimitLogic=8000 RevLimitAvailable=0\n"
                            "LifetimeOilTemp=(120,5)\n"
                            "OptimumOilTemp=100\n"
                            "EngineEmission=(0.1,0.5,-1.0)\n"
                            "RevLimitRange=(7000,100,10) RevLimitSetting=4\n"
                            "}\n"
                            "\n"
                            "FuelConsumption=9.0\n");
    test::BoxProbe probe;
    VehicleLoadData load;
    VehicleSetup setup;
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, LoadVehicleFile(load, Definition().c_str(), setup, VEHFILE_VEHICLE));
    const std::string said = testing::internal::GetCapturedStderr();
    // A curve out of order refuses the car (AQuantityTheModelsDivideByNotAboveZeroRefusesTheCar).
    EXPECT_EQ(0u, probe.Count());
    EXPECT_EQ(1u, SaidCount(said, "cannot be read as it is: \"!\"RPM-torque brake > throttle\"\"")) << said;
    EXPECT_EQ(1u, SaidCount(said, "cannot be read as it is: \"Bad engine idle range\"")) << said;
    // The point with the brake fault is kept, so both points count and the entry at index 1 is the
    // one from 3000 rpm.
    EXPECT_EQ(2, load.numEnginePoints);
    EXPECT_DOUBLE_EQ(3000.0 * kRPM, load.engine[1].rps);
    EXPECT_DOUBLE_EQ(3000.0 * kRPM, load.launchRPMLogic[0]);
    EXPECT_DOUBLE_EQ(8000.0 * kRPM, load.revLimitLogic);
    EXPECT_FALSE(load.revLimitAvailable);
    // The flag is copied to the setup too, so a change to the loader must keep the two records in
    // step.
    EXPECT_FALSE(setup.mRevLimitAvailable);
    // Oil temperatures are stored with 273.16 added: 120 becomes 393.16 and 100 becomes 373.16.
    EXPECT_DOUBLE_EQ(393.16, load.lifetimeOil[0]);
    EXPECT_DOUBLE_EQ(373.16, load.optimumOilTemp);
    EXPECT_EQ(-1.0, load.engineSound[2]); // the emission point, no sound point given
    EXPECT_EQ(10, setup.mVehicleMod[VM_REV_LIMIT].number);
    EXPECT_EQ(4, setup.mVehicleMod[VM_REV_LIMIT].setting);
    EXPECT_DOUBLE_EQ(7000.0 * kRPM, setup.mVehicleMod[VM_REV_LIMIT].base);
    EXPECT_EQ(0.000044, load.fuelConsumption); // after the empty line: not read
}

TEST_F(VehLoadParserTest, TheTorqueTableKeepsItsSize)
{
    std::string engine = "EngineSound=(0,1,2)\nEngineEmission=(5,5,5)\n";
    // Writes two points more than the table holds. The speeds rise by 10 rpm, so the curve is in
    // order and its length is the one thing wrong with it.
    for (int32_t p = 0; p < VehicleLoadData::kMaxEnginePoints + 2; ++p)
        engine += "RPMTorque=(" + std::to_string(1000 + 10 * p) + ",-20,150)\n";
    WriteCarFile("Car.ENG", engine);
    test::BoxProbe probe;
    VehicleLoadData load;
    VehicleSetup setup;
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, LoadVehicleFile(load, Definition().c_str(), setup, VEHFILE_VEHICLE));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    // Two points are surplus, yet the message is expected once. The car loads with a full table
    // instead of being refused.
    EXPECT_EQ(1u, SaidCount(said, "cannot be read as it is: \"!\"Too many RPM-torque points\"\"")) << said;
    EXPECT_EQ(VehicleLoadData::kMaxEnginePoints, load.numEnginePoints);
    // Index 127 is the last entry: 1000 + 10 × 127 = 2270 rpm. It shows that the surplus points
    // were dropped and did not overwrite the end of the table.
    EXPECT_DOUBLE_EQ((1000 + 10 * 127) * kRPM, load.engine[127].rps);
    // EngineEmission comes second in the file with 5 in all places. It stands in for the sound
    // point when none is given, as in EngineFileDetails, and must not replace one that is.
    EXPECT_EQ(1.0, load.engineSound[1]); // the sound point came first
}

TEST_F(VehLoadParserTest, DamageFileSections)
{
    // WheelBend stands before any section and AeroMin after the empty line that ends one, so
    // neither is read. A second [PHYSICAL] opens the section again, and TireCutSharp there counts.
    WriteCarFile("Car.DMG", "WheelBend=1\n"
                            "[PHYSICAL]\n"
                            "Wheel2CollParams=(3000,70,0.8) Part7Pos=(1,2,3)\n"
                            "DeactivateInstance=\"HOOD\"\n"
                            "\n"
                            "AeroMin=5\n"
                            "[PHYSICAL]\n"
                            "TireCutSharp=(900,0.5)\n");
    VehicleLoadData load;
    VehicleSetup setup;
    ASSERT_EQ(0, LoadVehicleFile(load, Definition().c_str(), setup, VEHFILE_VEHICLE));
    const VehicleDamage& damage = load.damage;
    EXPECT_EQ(0.0f, damage.wheelBend);
    EXPECT_EQ(0.0f, damage.aeroMin);
    EXPECT_EQ(3000.0f, damage.wheelBody[2].spring);
    EXPECT_EQ(0.8f, damage.wheelBody[2].friction);
    // Wheel2CollParams sets spring and friction but not the mass, which keeps the 10 it starts
    // with.
    EXPECT_EQ(10.0f, damage.wheelBody[2].mass);
    EXPECT_EQ(3.0f, damage.partPos[7][2]);
    EXPECT_STREQ("HOOD", damage.deactivateInstance);
    EXPECT_EQ(900.0f, damage.tireCutSharp[0]);
}

TEST_F(VehLoadParserTest, TyreBrands)
{
    // Kestrel has two compounds and Rain has one, so the number of compound positions tells which
    // brand is in force.
    const std::string brand =
        Write("Teams/Kestrel.tyr", "[SLIPCURVE]\nName=\"Lat\"\nData:\n0 0.5 1\n\n"
                                   "[COMPOUND]\nName=\"Dry\"\n\n[COMPOUND]\nName=\"Wet\"\n");
    Write("Teams/Rain.tyr", "[COMPOUND]\nName=\"Wet\"\n");
    gTireMan.LoadBrands();
    int32_t checksum = 0;
    // The expected tag is worked out from the written file itself, so it stays right if the brand
    // text above is edited.
    ASSERT_TRUE(FileChecksum(brand.c_str(), TireBrand::kChecksumFirst, TireBrand::kChecksumSecond, checksum));

    VehicleLoadData load;
    VehicleSetup setup;
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[GENERAL]\nTireBrand=\"kestrel.tyr\"\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    // The extension is cut off and the definition's lower case kept, while the brand is still
    // found as Kestrel: the lookup ignores case.
    EXPECT_STREQ("kestrel", load.tireBrand);
    EXPECT_STREQ("kestrel", setup.mTireBrandName);
    EXPECT_EQ(2, setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].number);
    EXPECT_EQ(2, setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].number);
    EXPECT_STREQ(gTireMan.FindBrand("KESTREL")->GetPath(), load.tireBrandFile.c_str());
    // The sum is formed in unsigned arithmetic, where it may wrap round; the same addition on
    // signed integers could overflow, which is undefined.
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(checksum) + 0x7E5D0B21u), load.tireBrandTag);

    // The race entry's brand replaces the car's.
    UseRaceEntry("TireBrandOverride = Rain\n");
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[GENERAL]\nTireBrand=\"Kestrel\"\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    EXPECT_STREQ("Rain", load.tireBrand);
    EXPECT_EQ(1, setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].number);
    // The scene must go before the next loads, or its override would replace the unknown brand and
    // no message would appear.
    gSceneList.Clear();

    test::BoxProbe probe;
    testing::internal::CaptureStderr();
    // An unknown brand is reported, yet the car loads and the name stays in the record.
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[GENERAL]\nTireBrand=\"Slick\"\n").c_str(), setup,
                                 VEHFILE_VEHICLE));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, SaidCount(said, "cannot be read as it is: \"!\"Unknown tire compound in *.hdc file\"\"")) << said;
    // 64 characters are one more than the limit of 63 given in the message, the shortest name that
    // is too long.
    const std::string tooLong(64, 'T');
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, LoadVehicleFile(load, Definition("[GENERAL]\nTireBrand=\"" + tooLong + "\"\n").c_str(),
                                 setup, VEHFILE_VEHICLE));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, SaidCount(said, "Tirebrand name can be maximum 63 characters, this string is to long: " + tooLong))
        << said;
    EXPECT_EQ(0u, probe.Count());
    // The overlong name is dropped, not cut short: the record still has Slick from the load
    // before, which is why both loads share it.
    EXPECT_STREQ("Slick", load.tireBrand);
}

TEST_F(VehLoadParserTest, AeroDirectionsAgainstTheMotionAreReportedAndKept)
{
    test::BoxProbe probe;
    VehicleLoadData load;
    VehicleSetup setup;
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, LoadVehicleFile(load,
                                 Definition("[BODYAERO]\nBodyLeft=(-0.5,0,0)\nBodyRight=(-0.5,0,0)\n"
                                            "BodyFore=(0,0.1,0.2)\n")
                                     .c_str(),
                                 setup, VEHFILE_VEHICLE));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    // The part of the text after the file name is matched, so the folder in front of it does not
    // matter.
    EXPECT_NE(said.find("Car.HDC\": -x force applied when moving in -x direction; the values are kept"),
              std::string::npos)
        << said;
    // The reported value is stored with its sign. Correcting it during loading would change how
    // existing cars behave on the track of this check, which expects -0.5.
    EXPECT_EQ(-0.5, load.bodyAero.right[0]);
    EXPECT_EQ(0.2, load.bodyAero.fore[2]);
}

TEST_F(VehLoadParserTest, PresenceFlagsStaySetOnTheSameRecord)
{
    VehicleLoadData load;
    VehicleSetup setup;
    ASSERT_EQ(0, LoadVehicleFile(
                     load,
                     Definition("[FRONTWING]\nFWDragParams=(0.1,0.01,0)\n[DIFFUSER]\nDiffuserBase=(1,2,3)\n"
                                "[LEFTFENDER]\nFenderCenter=(0.8,0.3,-1.0)\n")
                         .c_str(),
                     setup, VEHFILE_VEHICLE));
    EXPECT_TRUE(load.fwPresent);
    // The second definition has none of the aero sections. A load sets the flags but does not
    // clear them, so a caller that reuses a record for another car keeps the parts of the first
    // one.
    ASSERT_EQ(0, LoadVehicleFile(load, Definition().c_str(), setup, VEHFILE_VEHICLE));
    EXPECT_TRUE(load.fwPresent);
    EXPECT_TRUE(load.diffuserPresent);
    EXPECT_TRUE(load.leftFender.present);
    // No rear wing line was given in either load, which shows that the other flags come from their
    // own sections and are not set together.
    EXPECT_FALSE(load.rwPresent);
}

TEST(DamageFileTest, NumberedWheelAndPartKeysReachTheirOwnSlots)
{
    test::TempDir dir;
    const std::string path = dir.Write("Car.DMG", "[PHYSICAL]\n"
                                                  "Wheel0MassInertia=(11,1,2,3)\n"
                                                  "Wheel3CollParams=(5,6,7)\n"
                                                  "Part0Detach=100\n"
                                                  "Part7Random=0.25\n"
                                                  "Part7Pos=(1,2,3)\n"
                                                  "Part4MassInertia=(8,0.1,0.2,0.3)\n"
                                                  "RearWingCollParams=(9,10,11)\n"
                                                  "\n"
                                                  "Part1Detach=555\n");
    // ReadDamageFile is called directly here, without a car definition around it, so the values
    // can come from this file or from the record's defaults.
    VehicleDamage damage;
    ASSERT_EQ(0, ReadDamageFile(path.c_str(), damage));
    // The digit in a key is the index itself, counted from 0, for wheels as well as parts. The
    // first and last slots are used, 0 and 3 for wheels and 0 and 7 for parts, since a shift by
    // one would show there.
    EXPECT_EQ(11.0f, damage.wheelBody[0].mass);
    EXPECT_EQ(3.0f, damage.wheelBody[0].inertia[2]);
    EXPECT_EQ(7.0f, damage.wheelBody[3].friction);
    EXPECT_EQ(100.0f, damage.partDetach[0]);
    EXPECT_EQ(0.25f, damage.partRandom[7]);
    EXPECT_EQ(2.0f, damage.partPos[7][1]);
    EXPECT_EQ(8.0f, damage.partBody[4].mass);
    EXPECT_EQ(9.0f, damage.rearWingBody.spring);
    // Comparing with a new record instead of a fixed number keeps the check right if the default
    // is changed.
    EXPECT_EQ(VehicleDamage{}.partDetach[1], damage.partDetach[1]) << "the section ends at the blank line";
    // Wheel 1 is not named in the file and lies next to wheel 0, so a write into the wrong slot
    // would be noticed here.
    EXPECT_EQ(VehicleDamage{}.wheelBody[1].mass, damage.wheelBody[1].mass);
}

} // namespace
} // namespace qorv
