/*
 * Checks how a VehicleSetup is saved with WriteFile and read again with LoadVehicleFile and
 * ReadSetupHeader. WriteFile skips an unchanged setup unless forced, returns 0 for a written or
 * skipped file and -1 on failure, and clears mChanged once the file is written. A setup file holds
 * positions, so the ranges they refer to must already be in the setup that reads it, from a car
 * file or a copy. The helpers build a setup with recognisable numbers and take the written file
 * and its folder apart for comparison.
 */
#include "app/support/ProfileFixture.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehicleSetup.h"

#include "support/BoxProbe.h"
#include "support/FailingWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Every position distinct, so that the golden file shows each key's place: vehicle
// modification i at i + 1, wheel w type t at 100 + 11 w + t; five forward gears.
VehicleSetup NumberedSetup()
{
    // The golden file holds these exact numbers, so a change here needs a change there. Wheel 1,
    // type 3 gets 100 + 11 + 3 = 114; the step of 11 keeps the wheels apart as long as a wheel has
    // at most eleven types.
    VehicleSetup setup;
    for (int32_t i = 0; i < VM_MAXIMUM; ++i)
    {
        setup.mVehicleMod[i].number = 100;
        setup.mVehicleMod[i].setting = i + 1;
    }
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        for (int32_t t = 0; t < WM_MAXIMUM; ++t)
        {
            setup.mWheelMod[w][t].number = 200;
            setup.mWheelMod[w][t].setting = 100 + 11 * w + t;
        }
    }
    for (int32_t gear = VM_GEAR_1; gear < VM_GEAR_1 + 5; ++gear)
        setup.mVehicleMod[gear].avail = true;
    // The padding below brings the notes to 130 characters, two more than one piece of 128 holds,
    // so the golden file needs a second Notes line.
    std::string notes = "Dry setup for Eastmoor: \"long\" gears,\nsoft rear.";
    notes += std::string(130 - notes.size(), 'x');
    setup.mNotes.Assign(notes.c_str());
    setup.mCustom = false;
    // These fractions are exact in a float, so no rounding can blur the comparison with the golden
    // text.
    const float sliders[BMOD_MAXIMUM] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int32_t s = 0; s < BMOD_MAXIMUM; ++s)
        setup.mBasicValue[s] = sliders[s];
    setup.mChanged = true;
    return setup;
}

// Directory order is not fixed, so sort the result before comparing more than one name.
std::vector<std::string> FolderNames(const test::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> NotesLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // The key, its equals sign and the opening quote are 7 characters and the closing quote is
        // one more, so 8 come off the length; a line with empty quotes gives an empty piece.
        if (line.rfind("Notes=", 0) == 0)
            lines.push_back(line.substr(7, line.size() - 8));
    }
    return lines;
}

TEST(SetupFile, WritesTheGoldenFile)
{
    test::TempDir dir;
    // The file names the profile that made it.
    test::ProfileFixture profile(dir.Path(), qorv::gPlrFile);
    VehicleSetup setup = NumberedSetup();
    const std::string path = dir / "Golden.svm";
    ASSERT_EQ(0, setup.WriteFile(path.c_str(), false));
    EXPECT_EQ(test::TempDir::Read(CHICANE_FIXTURES_DIR "/app/vehicle/Golden.svm"), test::TempDir::Read(path));
    EXPECT_FALSE(setup.mChanged);
}

TEST(SetupFile, AnUnchangedSetupIsWrittenOnlyWhenForced)
{
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), qorv::gPlrFile);
    const std::string path = dir.Write("Old.svm", "old setup\n");
    VehicleSetup setup = NumberedSetup();
    setup.mChanged = false;
    EXPECT_EQ(0, setup.WriteFile(path.c_str(), false));
    EXPECT_EQ("old setup\n", test::TempDir::Read(path));
    EXPECT_EQ(0, setup.WriteFile(path.c_str(), true));
    EXPECT_EQ(test::TempDir::Read(CHICANE_FIXTURES_DIR "/app/vehicle/Golden.svm"), test::TempDir::Read(path));
}

TEST(SetupFile, AFileThatCannotBeOpenedKeepsTheSetupChanged)
{
    test::TempDir dir;
    VehicleSetup setup = NumberedSetup();
    test::BoxProbe probe; // the file layer reports the failed open
    EXPECT_EQ(-1, setup.WriteFile((dir / "Missing/Folder.svm").c_str(), false));
    EXPECT_EQ(1u, probe.Count());
    // Still being marked as changed, the setup is written by a later unforced WriteFile.
    EXPECT_TRUE(setup.mChanged);
}

TEST(SetupFile, AFailedWriteKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Write("Old.svm", "old setup\n");
    VehicleSetup setup = NumberedSetup();
    {
        // One plain line names the file; no assertion comes before it.
        test::BoxProbe probe;
        // Lives only in this block, so the forced failure is over before the old file is read back
        // below.
        test::FailingWrite failing(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, setup.WriteFile(path.c_str(), false));
        EXPECT_EQ("Could not save \"" + path + "\"; its old content is kept.\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ(0u, probe.Count());
    }
    EXPECT_EQ("old setup\n", test::TempDir::Read(path));
    EXPECT_TRUE(setup.mChanged);
    // A single name in the folder shows that no half-written file was left beside the old one.
    EXPECT_EQ(std::vector<std::string>{"Old.svm"}, FolderNames(dir));
}

TEST(SetupFile, NotesAreCutIntoPiecesOf128)
{
    struct Case
    {
        size_t length;
        std::vector<size_t> pieces;
    };
    // A full piece is followed by another, even an empty one, so there are length / 128 + 1 lines:
    // 300 gives three, 128 gives two with the last empty, and 0 gives one empty line.
    const Case cases[] = {{300, {128, 128, 44}}, {128, {128, 0}}, {0, {0}}, {127, {127}}};
    for (const Case& c : cases)
    {
        test::TempDir dir;
        VehicleSetup setup;
        std::string notes;
        // The letters repeat after 26 and 128 is no multiple of 26, so a lost or swapped piece
        // shows in the joined text.
        for (size_t i = 0; i < c.length; ++i)
            notes += static_cast<char>('a' + i % 26);
        setup.mNotes.Assign(notes.c_str());
        const std::string path = dir / "Notes.svm";
        ASSERT_EQ(0, setup.WriteFile(path.c_str(), true));
        const std::vector<std::string> lines = NotesLines(test::TempDir::Read(path));
        ASSERT_EQ(c.pieces.size(), lines.size()) << c.length;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(c.pieces[i], lines[i].size()) << c.length;

        // Read back, the pieces join again.
        VehicleLoadData load;
        VehicleSetup back;
        ASSERT_EQ(0, LoadVehicleFile(load, path.c_str(), back, VEHFILE_SETUP));
        EXPECT_EQ(notes, back.mNotes.c_str()) << c.length;
    }
}

TEST(SetupFile, NotesCanNeitherEndTheirQuotesNorAddALine)
{
    test::TempDir dir;
    VehicleSetup setup;
    // With 100 positions 99 would be a valid one, so a FuelSetting taken from the notes would show
    // as 99 instead of 10.
    setup.mVehicleMod[VM_FUEL].number = 100;
    setup.mVehicleMod[VM_FUEL].setting = 10;
    setup.mNotes.Assign("wet\" FuelSetting=\"99\r\nFuelSetting=99");
    const std::string path = dir / "Notes.svm";
    ASSERT_EQ(0, setup.WriteFile(path.c_str(), true));
    EXPECT_EQ(std::string::npos, test::TempDir::Read(path).find("\nFuelSetting=99"));
    VehicleLoadData load;
    // The copy brings the fuel range along; the notes are cleared so that they can come only from
    // the file.
    VehicleSetup back = setup;
    back.mNotes.Clear();
    ASSERT_EQ(0, LoadVehicleFile(load, path.c_str(), back, VEHFILE_SETUP));
    // The double quotes became single ones, and the carriage return and the line feed became a
    // space each, hence the two spaces.
    EXPECT_STREQ("wet' FuelSetting='99  FuelSetting=99", back.mNotes.c_str());
    EXPECT_EQ(10, back.mVehicleMod[VM_FUEL].setting);
    String notes;
    EXPECT_TRUE(ReadSetupHeader(path.c_str(), nullptr, nullptr, &notes));
    EXPECT_STREQ("wet' FuelSetting='99  FuelSetting=99", notes.c_str());
}

TEST(SetupFile, GearsAreWrittenInAscendingOrderAndOnlyThoseFitted)
{
    test::TempDir dir;
    VehicleSetup setup;
    const int32_t positions[] = {2, 5, 3, 7, 6, 9, 1};
    for (int32_t g = 0; g < 7; ++g)
    {
        setup.mVehicleMod[VM_GEAR_1 + g].number = 12;
        setup.mVehicleMod[VM_GEAR_1 + g].setting = positions[g];
        setup.mVehicleMod[VM_GEAR_1 + g].avail = g < 5;
    }
    const std::string path = dir / "Gears.svm";
    ASSERT_EQ(0, setup.WriteFile(path.c_str(), true));
    const std::string text = test::TempDir::Read(path);
    // A gear below the one before it is raised to that gear's position: the 3 after 5 becomes 5,
    // the 6 after 7 becomes 7, the 1 after 9 becomes 9. Equal neighbours are allowed here, and
    // WriteFile changes the setup itself, unfitted gears included.
    const int32_t raised[] = {2, 5, 5, 7, 7, 9, 9};
    for (int32_t g = 0; g < 7; ++g)
    {
        EXPECT_EQ(raised[g], setup.mVehicleMod[VM_GEAR_1 + g].setting) << g + 1;
        // The newline is part of the search, so that a 2 is not found at the start of a longer
        // number such as 25.
        const std::string line =
            "Gear" + std::to_string(g + 1) + "Setting=" + std::to_string(raised[g]) + "\n";
        EXPECT_EQ(g < 5, text.find(line) != std::string::npos) << line;
    }
    EXPECT_EQ(std::string::npos, text.find("Gear6Setting"));
}

TEST(SetupFile, ASetupReadsBackEqual)
{
    test::TempDir dir;
    const std::string car = dir.Write("Car.HDC", "[GENERAL]\n"
                                                 "Mass=1000.0\n"
                                                 "Inertia=(1000,1100,300)\n"
                                                 "FuelRange=(0,1,100)\n"
                                                 "Pitstop3Range=(0,1,50)\n"
                                                 "[SUSPENSION]\n"
                                                 "LeftCasterRange=(4,0.25,9)\n"
                                                 "RightCasterRange=(4,0.25,9)\n"
                                                 "[DRIVELINE]\n"
                                                 "ForwardGears=3\n"
                                                 "Gear1Setting=0\n"
                                                 "[REARRIGHT]\n"
                                                 "SpringRange=(50000,5000,21)\n"
                                                 "BrakePadRange=(0,1,4)\n");
    VehicleLoadData load;
    VehicleSetup setup;
    ASSERT_EQ(0, LoadVehicleFile(load, car.c_str(), setup, VEHFILE_VEHICLE));
    setup.mSymmetric = false;
    setup.SetSettingIndex(VM_FUEL, 61);
    setup.SetSettingIndex(VM_PITSTOP_3, 33);
    setup.SetSettingIndex(VM_RIGHT_CASTER, 7);
    setup.SetWheelSettingIndex(W_RR, WM_SPRING, 12);
    setup.SetWheelSettingIndex(W_RR, WM_BRAKE_PAD, 2);
    setup.mBasicValue[BMOD_DOWNFORCE] = 0.125f;
    setup.mNotes.Assign(std::string(300, 'n').c_str());
    const std::string path = dir / "Saved.svm";
    // Unforced, so it relies on the setup counting as changed after the edits above; otherwise
    // there would be no file for the second load.
    ASSERT_EQ(0, setup.WriteFile(path.c_str(), false));

    VehicleLoadData reload;
    VehicleSetup back;
    // The car file goes first because it gives the ranges that the saved positions refer to.
    ASSERT_EQ(0, LoadVehicleFile(reload, car.c_str(), back, VEHFILE_VEHICLE));
    ASSERT_EQ(0, LoadVehicleFile(reload, path.c_str(), back, VEHFILE_SETUP));
    for (int32_t i = 0; i < VM_MAXIMUM; ++i)
        EXPECT_EQ(setup.mVehicleMod[i].setting, back.mVehicleMod[i].setting) << VehicleSetup::ModKeyword(i);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        for (int32_t t = 0; t < WM_MAXIMUM; ++t)
            EXPECT_EQ(setup.mWheelMod[w][t].setting, back.mWheelMod[w][t].setting) << w << " " << t;
    }
    EXPECT_STREQ(setup.mNotes.c_str(), back.mNotes.c_str());
    EXPECT_FALSE(back.mSymmetric);
    EXPECT_TRUE(back.mCustom);
    EXPECT_EQ(0.125f, back.mBasicValue[BMOD_DOWNFORCE]);
}

} // namespace
} // namespace qorv
