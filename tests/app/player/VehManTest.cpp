/*
 * Exercises reading car files into a list, the search for their physics, head physics, graphics
 * and sound files, and the lookups on the loaded list. The tests write small files into a season
 * folder, then read a single VehData or load a whole list into the global gVehMan. That object
 * also keeps a current vehicle, which several lookups move, so the order of calls inside a test
 * matters. Category texts come from a second global, gGameDatabase, which has to be loaded first.
 */
#include "app/player/VehMan.h"

#include "app/player/GameDatabase.h"
#include "app/support/VehicleFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class VehManTest : public test::VehicleFixture
{
protected:
    void TearDown() override
    {
        // Loading zero paths empties the list and leaves no current vehicle. It comes before the
        // base class's clean-up so that no car of one test is still listed in the next.
        gVehMan.LoadVehicles(nullptr, 0);
        VehicleFixture::TearDown();
    }
    int32_t Load(const std::vector<std::string>& paths)
    {
        // These pointers borrow the characters of paths, so paths must stay unchanged until
        // LoadVehicles returns.
        std::vector<const char*> texts;
        for (const std::string& path : paths)
            texts.push_back(path.c_str());
        // The result counts the cars kept, not the paths given: five paths with two failures give
        // 3.
        return gVehMan.LoadVehicles(texts.data(), static_cast<int32_t>(texts.size()));
    }
    // GetVehicle gives null for an index outside the list, so a test must assert the count before
    // it calls this.
    std::string Number(int32_t index) { return gVehMan.GetVehicle(index)->mNumber; }
};

TEST_F(VehManTest, DataFilesAreFoundInTheFoldersInOrder)
{
    const std::string team = TeamFolder();
    // X lies in every place, Y only in the shared folder, Z in the vehicles and shared folders.
    for (const char* folder : {"shared/", "Teams/", "Teams/Maker/", "Teams/Maker/Team/"})
        Write(std::string(folder) + "X.HDC", "");
    String out("unchanged");
    EXPECT_EQ(0, VehMan::FindDataFile("X", ".HDC", team.c_str(), out));
    // With X in four places the team folder wins, since the search starts there and climbs before
    // it turns to the shared folder.
    EXPECT_EQ(team + "X.HDC", out.c_str());

    Write("shared/Y.HDC", "");
    EXPECT_EQ(0, VehMan::FindDataFile("Y", ".HDC", team.c_str(), out));
    EXPECT_EQ(Season() + "shared\\Y.HDC", out.c_str());

    Write("Teams/Z.HDC", "");
    Write("shared/Z.HDC", "");
    EXPECT_EQ(0, VehMan::FindDataFile("Z", ".HDC", team.c_str(), out));
    // Teams lies two levels above Teams/Maker/Team. The path keeps its "..\\..\\" steps as
    // searched and is not shortened, so comparisons must spell them out.
    EXPECT_EQ(team + "..\\..\\Z.HDC", out.c_str());
}

TEST_F(VehManTest, ANameWithExtensionKeepsIt)
{
    Write("Teams/Maker/Team/Car.phys", "");
    String out("unchanged");
    // The name brings its own extension, so ".HDC" is not added and no "Car.phys.HDC" is looked
    // for.
    EXPECT_EQ(0, VehMan::FindDataFile("Car.phys", ".HDC", TeamFolder().c_str(), out));
    EXPECT_EQ(TeamFolder() + "Car.phys", out.c_str());
    // Without an extension the name becomes "Car.HDC", which does not exist. A miss returns -1 and
    // leaves the path from the earlier hit in out.
    EXPECT_EQ(-1, VehMan::FindDataFile("Car", ".HDC", TeamFolder().c_str(), out));
    EXPECT_EQ(TeamFolder() + "Car.phys", out.c_str());
}

TEST_F(VehManTest, NamesThatLeaveTheFoldersAreNotLookedUp)
{
    mDir.Write("Outside.HDC", "");
    Write("Teams/Maker/Team/Sub/Inside.HDC", "");
    String out("unchanged");
    // The names cover both kinds of slash, absolute paths, a drive letter and a bare "..".
    // "Sub\\..\\..\\x.HDC" goes one folder down and two up, so a climb counts even after an
    // ordinary folder name.
    for (const char* name : {"..\\..\\..\\..\\..\\Outside.HDC", "../../../../../Outside.HDC",
                             "Sub\\..\\..\\x.HDC", "\\etc\\passwd", "/etc/passwd", "C:\\boot.ini", ".."})
    {
        EXPECT_EQ(-1, VehMan::FindDataFile(name, ".HDC", TeamFolder().c_str(), out)) << name;
        EXPECT_STREQ("unchanged", out.c_str()) << name;
    }
    // Going down into a subfolder is allowed. This call must follow the loop, because a hit
    // overwrites the "unchanged" that the loop checks for.
    EXPECT_EQ(0, VehMan::FindDataFile("Sub\\Inside", ".HDC", TeamFolder().c_str(), out));
    // Two dots inside a longer name are not a step upwards; only a whole path part of ".." is.
    EXPECT_TRUE(VehMan::IsRelativeDataName("a..b\\c.HDC"));
}

TEST_F(VehManTest, PhysicsFollowsTheDifficulty)
{
    Write("Teams/Maker/Team/Sim.HDC", "");
    VehData record;
    record.mFilePath.Assign(
        WriteCar("Car.car", "SIM_HDVehicle=\"Sim.HDC\"\nPRO_HDVehicle=\"Pro.HDC\"\n").c_str());
    // Both reads start from copies of a record that holds nothing but the path, so the second
    // cannot pick up files found by the first.
    VehData sim = record;
    EXPECT_EQ(VehData::READ_OK, sim.Read(2));
    EXPECT_EQ(TeamFolder() + "Sim.HDC", sim.mPhysicsFile.c_str());
    VehData pro = record;
    EXPECT_EQ(VehData::READ_OK, pro.Read(1));
    // The car file names Pro.HDC, which this test does not write, yet the read succeeds and ends
    // at Car.HDC.
    EXPECT_EQ(TeamFolder() + "Car.HDC", pro.mPhysicsFile.c_str());
    EXPECT_EQ(TeamFolder() + "Car.HED", pro.mHeadPhysicsFile.c_str());
    EXPECT_EQ(TeamFolder() + "Car.CAS", pro.mGraphicsFile.c_str());
    EXPECT_EQ(TeamFolder() + "Car.AUD", pro.mSoundFile.c_str());
}

TEST_F(VehManTest, AMissingDataFileIsReportedAndEndsTheSearch)
{
    // Needed for the path; the loop below overwrites the text of this same file for each case.
    const std::string path = WriteCar("Car.car", "");
    struct Case
    {
        std::string line;
        std::string message;
    };
    // The message quotes the name as the car file spells it: Graphics="None" is reported as
    // "None", not "None.CAS", and the type is told by the words before it.
    const Case cases[] = {
        {"HDVehicle=\"None.HDC\"", "its HDC file \"None.HDC\" is missing"},
        {"HeadPhysics=\"None\"", "its HED file \"None\" is missing"},
        {"Graphics=\"None\"", "its CAS file \"None\" is missing"},
        {"Sounds=\"None\"", "its AUD file \"None\" is missing"},
    };
    for (const Case& c : cases)
    {
        Write("Teams/Maker/Team/Car.car", std::string(kDataLines) + c.line + "\n");
        // A new probe for each case starts its count at zero.
        test::BoxProbe probe(platform::BOX_RESULT_YES);
        VehData record;
        record.mFilePath.Assign(path.c_str());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(VehData::READ_MISSING_DATA_FILE, record.Read(2)) << c.line;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        // A data error: a plain line, no box.
        EXPECT_EQ(0u, probe.Count()) << c.line;
        EXPECT_EQ("The car \"" + path + "\" is left out: " + c.message + ".\n", printed);
    }
}

TEST_F(VehManTest, LoadSortsByNumberAndDropsFailedFiles)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // Two of the five must drop out: Broken.car, whose sound file is missing, and Missing.car,
    // which was never written. The others are given out of order as 34, 20 and X7.
    const std::vector<std::string> paths = {
        WriteCar("A.car", "Number=34\n"),
        WriteCar("Broken.car", "Number=1\nDriver2=\"Leaked\"\nSounds=\"None\"\n"),
        WriteCar("B.car", "Number=20\n"),
        TeamFolder() + "Missing.car",
        WriteCar("C.car", "Number=X7\n"),
    };
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(3, Load(paths));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(3, gVehMan.NumVehicles());
    // The order is numeric, with X7 ranking below 20. Plain text order would give 20, 34, X7.
    EXPECT_EQ("X7", Number(0));
    EXPECT_EQ("20", Number(1));
    EXPECT_EQ("34", Number(2));
    // Broken.car names a second driver before it fails, and that name must not show up in a car
    // that was kept.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_STREQ("", gVehMan.GetVehicle(i)->mDrivers[1]) << i;
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(std::string::npos, printed.find("Broken.car\" is left out: its AUD file \"None\" is missing.\n"))
        << printed;
}

// The cars of one list share what each search found; a list read later looks again.
TEST_F(VehManTest, EveryReadOfTheListFindsTheDataFilesAsTheyAreThen)
{
    const std::vector<std::string> paths = {
        WriteCar("A.car", "Number=1\nSounds=\"Shared.AUD\"\n"),
        WriteCar("B.car", "Number=2\nSounds=\"Shared.AUD\"\n"),
    };
    Write("shared/Shared.AUD", "// sounds\n");
    ASSERT_EQ(2, Load(paths));
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(Season() + "shared\\Shared.AUD", gVehMan.GetVehicle(i)->mSoundFile.c_str()) << i;

    // A file put nearer the cars between two reads is the one the second read finds.
    Write("Teams/Maker/Shared.AUD", "// the maker's sounds\n");
    // The second load replaces the list, so the count is 2 again and not 4. The maker's folder is
    // searched before the shared one, hence the new path.
    ASSERT_EQ(2, Load(paths));
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(TeamFolder() + "..\\Shared.AUD", gVehMan.GetVehicle(i)->mSoundFile.c_str()) << i;
}

TEST_F(VehManTest, ImagesNamedLikeTheirFolderCount)
{
    const std::string path = WriteCar("Car.car", "");
    Write("Teams/Maker/Team/Livery/Livery.tga", "");
    Write("Teams/Maker/Team/Livery/Other.tga", "");
    Write("Teams/Maker/Team/Team.tga", "");
    Write("Teams/Maker/Team/Car.tga", "");
    VehData record;
    record.mFilePath.Assign(path.c_str());
    // Livery/Livery.tga and Team.tga bear the name of the folder they lie in and count. Other.tga
    // and Car.tga do not, which leaves 2 of 4.
    EXPECT_EQ(2, record.CountImages());
    EXPECT_EQ(2, record.mImageCount);
    // The image name follows the car file, Car.car giving Car.tga, although that image is not
    // among the two counted.
    EXPECT_STREQ("Car.tga", record.mImageName);
    PtrList<String> images;
    record.CollectImages(images);
    ASSERT_EQ(2, images.Count());
    // The car's own folder is listed before its subfolders.
    EXPECT_EQ(TeamFolder() + "Team.tga", images.PeekAt(0)->c_str());
    EXPECT_EQ(TeamFolder() + "Livery\\Livery.tga", images.PeekAt(1)->c_str());
}

TEST_F(VehManTest, Lookups)
{
    const std::string a = WriteCar("Alpha.car", "Number=1\n");
    const std::string b = WriteCar("AlphaTwo.car", "Number=2\n");
    const std::string c = WriteCar("Beta.car", "Number=3\n");
    ASSERT_EQ(3, Load({a, b, c}));

    std::string upper = c;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The whole path is put in capitals, so the match ignores case. The bare file name below finds
    // nothing, because FindIndex compares full paths.
    EXPECT_EQ(2, gVehMan.FindIndex(upper.c_str()));
    EXPECT_EQ(-1, gVehMan.FindIndex("Beta.car"));
    EXPECT_EQ(-1, gVehMan.FindIndex(nullptr));

    EXPECT_EQ(gVehMan.GetVehicle(1), gVehMan.FindVehicle(b.c_str()));
    // A hit in FindVehicle also makes that car the current one, while the two misses below leave
    // the index at 1.
    EXPECT_EQ(1, gVehMan.GetCurrentIndex());
    EXPECT_EQ(nullptr, gVehMan.FindVehicle("Nowhere.car"));
    EXPECT_EQ(nullptr, gVehMan.FindVehicle(nullptr));
    EXPECT_EQ(1, gVehMan.GetCurrentIndex());
    gVehMan.SelectByName(a.c_str());
    EXPECT_EQ(gVehMan.GetVehicle(0), gVehMan.GetCurrentVehicle());

    // This function takes a file name without folder or extension, in any case.
    SetCurrentVehicleByFile("beta");
    EXPECT_EQ(2, gVehMan.GetCurrentIndex());
    SetCurrentVehicleByFile("ALPHA");
    EXPECT_EQ(0, gVehMan.GetCurrentIndex());
    // The beginning of a file name is enough: "AlphaT" reaches AlphaTwo.car, while "ALPHA" above
    // stops at Alpha.car, the first in the list.
    SetCurrentVehicleByFile("AlphaT");
    EXPECT_EQ(1, gVehMan.GetCurrentIndex());
    // An unknown name falls back to the first car. The index was 1 before, so the 0 shows a real
    // change.
    SetCurrentVehicleByFile("Gamma");
    EXPECT_EQ(0, gVehMan.GetCurrentIndex());

    test::BoxProbe probe(platform::BOX_RESULT_YES);
    SetCurrentVehicleByFile(nullptr);
    EXPECT_EQ(test::AssertBoxText(
                  "( fileName != 0 ) && \"SetCurrentVehicleByFile() was passed a NULL file name string\""),
              probe.LastText());
    // With three cars, index 3 is one past the end; it raises the assert box and then yields null.
    // LastText holds the latest box only, so it is read after each call.
    EXPECT_EQ(nullptr, gVehMan.GetVehicle(3));
    EXPECT_EQ(test::AssertBoxText("(index >= 0) && (index < mNumVehicles)"), probe.LastText());

    gVehMan.LoadVehicles(nullptr, 0);
    EXPECT_EQ(nullptr, gVehMan.GetCurrentVehicle());
}

TEST_F(VehManTest, CategoryText)
{
    Write("Categories.gdb", "Category\n{\nSUPER = Super Touring\nCLASSIC = Classic Touring\n}\n"
                            "ComparativeCategory\n{\nDIESEL = CLASSIC\nGT = SUPER\n}\n");
    ASSERT_TRUE(gGameDatabase.Load((Season() + "Categories.gdb").c_str(), nullptr));
    VehData vehicle;
    struct Case
    {
        const char* classes;
        bool comparative;
        int32_t result;
        const char* category;
        const char* description;
    };
    // The result is the category's place in the table counted from 1, or 3 here when neither of
    // the two matches. With the comparative table, DIESEL leads to CLASSIC and so to 2, and "GT3"
    // is matched by GT, which leads to SUPER and so to 1.
    const Case cases[] = {
        {"TOURING SUPER", false, 1, "SUPER", "Super Touring"},
        {"touring classic", false, 2, "CLASSIC", "Classic Touring"},
        {"GT3 DIESEL", false, 3, "", "-"},
        {"GT3 DIESEL", true, 2, "CLASSIC", "Classic Touring"},
        {"GT3", true, 1, "SUPER", "Super Touring"},
    };
    for (const Case& c : cases)
    {
        std::snprintf(vehicle.mClasses, sizeof(vehicle.mClasses), "%s", c.classes);
        // Refilled with "x" for each case, so that an empty result must have been written by the
        // call. Eight bytes just hold "CLASSIC" and its terminator.
        char category[8] = "x";
        char description[32] = "x";
        EXPECT_EQ(c.result, gVehMan.GetCategoryText(&vehicle, category, sizeof(category), description,
                                                    sizeof(description), c.comparative))
            << c.classes;
        EXPECT_STREQ(c.category, category) << c.classes;
        EXPECT_STREQ(c.description, description) << c.classes;
    }
    // An empty database gives 0, unlike the 3 for a car that fits no category, but the description
    // is still set to "-".
    gGameDatabase.Clear();
    char category[8] = "x";
    char description[8] = "x";
    EXPECT_EQ(0, gVehMan.GetCategoryText(&vehicle, category, sizeof(category), description,
                                         sizeof(description), true));
    EXPECT_STREQ("-", description);
}

} // namespace
} // namespace qorv
