/*
 * Checks how file names are resolved against a scanned folder tree, two search lists, live folders
 * and activated archives. The locator keeps all this in static state, so the fixture resets it
 * before and after each test, builds a real tree in a temporary folder and scans it. Folders and
 * archives are then registered and Locate or ListFiles is asked for names. The scan is a snapshot:
 * what is written later is found only through a live folder, a full path or a new scan.
 */
#include "engine/graphics/zelkFileLocator.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkMASWriter.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A mixed-case tree in a temporary folder made the current folder, scanned, with the
// game's search list holding TEXTURES and an archive of car files activated.
class zelkFileLocatorTest : public testing::Test
{
protected:
    zelkFileLocatorTest() : mCurrent(mDir.Path()) {}

    void SetUp() override
    {
        zelkFileLocator::Reset();
        mDir.Write("Textures/foo.tga", "disk foo");
        mDir.Write("Textures/Body.tga", "plain body");
        mDir.Write("GameData/Vehicles/readme.txt", "x");
        mDir.Write("Shaders/b.gfx", "b");
        mDir.Write("Shaders/a.gfx", "a");
        mDir.Write("Shaders/c.txt", "c");
        mDir.Write("Shaders/.gfx", "only an extension");
        zelkMASWriter cars;
        cars.Add("CAR_BODY.TGA", "archived car body", true);
        // The archive is written before the scan so that its bare name can be opened below.
        cars.Write(mDir / "cars.mas");
        zelkFileLocator::AddCurrentDirectory();
        mDir.Write("Late/x.txt", "written after the scan");
        // Index 0 is the game's list, called list 2 in the tests below; index 1 is list 1, which
        // is listed first.
        zelkFileLocator::AddSearchPath("textures", 0);
        ASSERT_TRUE(zelkFileLocator::OpenArchive(&mCars, "cars.mas", 0, true));
    }
    void TearDown() override { zelkFileLocator::Reset(); }

    // The order of these two members matters: the folder exists before it is made current, and
    // CurrentFolder is destroyed before TempDir.
    test::TempDir mDir;
    test::CurrentFolder mCurrent;
    zelkMASFile* mCars = nullptr;
};

TEST_F(zelkFileLocatorTest, NamesResolveInTheirOrder)
{
    struct Case
    {
        std::string name;
        const char* prefix;
        bool found;
        bool inArchive;
        const char* diskPath;
        const char* fileName;
    };
    // The length is 2 for the leading dot and backslash, 756 letters and 8 for the backslash and
    // FOO.TGA.
    const std::string deep = std::string(".\\") + std::string(756, 'q') + "\\FOO.TGA"; // 766 characters
    // Case and slash direction do not matter for scanned names. When the named folder does not
    // hold the file, its bare name is tried in the search list, so nowhere\foo.tga ends in
    // TEXTURES. With the prefix CAR_, body.tga becomes CAR_BODY.TGA and the archive entry wins
    // over the plain file on disk. Paths with a drive or a leading slash, and those under the
    // userdata log folders, count as found although no such file was written.
    const Case cases[] = {
        {"textures/foo.tga", nullptr, true, false, ".\\TEXTURES\\FOO.TGA", "FOO.TGA"},
        {"TEXTURES\\FOO.TGA", nullptr, true, false, ".\\TEXTURES\\FOO.TGA", "FOO.TGA"},
        {"nowhere\\foo.tga", nullptr, true, false, ".\\TEXTURES\\FOO.TGA", "FOO.TGA"},
        {"textures\\body.tga", nullptr, true, false, ".\\TEXTURES\\BODY.TGA", "BODY.TGA"},
        {"textures\\body.tga", "CAR_", true, true, "", "CAR_BODY.TGA"},
        {"textures\\body.tga", "car_", true, false, ".\\TEXTURES\\BODY.TGA",
         "BODY.TGA"}, // prefix kept as given
        {"c:\\temp\\x.txt", nullptr, true, false, "C:\\TEMP\\X.TXT", ""},
        {"/Temp/Folder\\x.txt", nullptr, true, false, "/Temp/Folder\\x.txt", ""},
        {"userdata\\log\\tmp.trk", nullptr, true, false, "USERDATA\\LOG\\TMP.TRK", "TMP.TRK"},
        {"UserData\\Log_Dedicated\\VehGen.scn", nullptr, true, false, "USERDATA\\LOG_DEDICATED\\VEHGEN.SCN",
         "VEHGEN.SCN"},
        {"textures\\", nullptr, false, false, "", ""},
        {"late\\x.txt", nullptr, false, false, "", ""},
        {"gamedata\\vehicles\\readme.txt", nullptr, true, false, ".\\GAMEDATA\\VEHICLES\\README.TXT",
         "README.TXT"},
        {deep, nullptr, true, false, ".\\TEXTURES\\FOO.TGA", "FOO.TGA"},
        {deep + "X", nullptr, false, false, "", ""}, // 767 characters
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name.substr(0, 40) + (c.prefix != nullptr ? std::string(" prefix ") + c.prefix : ""));
        zelkFileLocator::SetNamePrefix(c.prefix);
        zelkLocation location;
        ASSERT_EQ(zelkFileLocator::Locate(true, true, c.name.c_str(), location), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(location.inArchive, c.inArchive);
        EXPECT_EQ(location.diskPath, c.diskPath);
        EXPECT_EQ(location.fileName, c.fileName);
        EXPECT_EQ(location.archive, c.inArchive ? mCars : nullptr);
    }
    zelkFileLocator::SetNamePrefix(nullptr);

    // A folder written after the scan is found only as a live folder, on disk.
    zelkFileLocator::AddLiveDirectory("late");
    zelkLocation location;
    ASSERT_TRUE(zelkFileLocator::Locate(true, true, "late\\x.txt", location));
    EXPECT_EQ(location.diskPath, ".\\LATE\\X.TXT");
    // Added as "late" and removed as "LATE\": both spellings normalise to the same folder.
    zelkFileLocator::RemoveLiveDirectory("LATE\\");
    EXPECT_FALSE(zelkFileLocator::Locate(true, true, "late\\x.txt", location));

    // Without search list 2 and archives, only the named folder answers.
    EXPECT_FALSE(zelkFileLocator::Locate(false, false, "nowhere\\foo.tga", location));
    // FOO.TGA was reached only through this list entry, so the same name now fails even with
    // everything switched on.
    zelkFileLocator::RemoveSearchPath("TEXTURES", 0);
    EXPECT_FALSE(zelkFileLocator::Locate(true, true, "nowhere\\foo.tga", location));
}

TEST(zelkFileLocator, NormalizeDirectoryCases)
{
    const struct
    {
        const char* path;
        const char* normalised;
    } cases[] = {
        {"UIData/Fonts", ".\\UIDATA\\FONTS\\"},
        {"A\\\\B", ".\\A\\B\\"},
        {".\\A\\B\\..\\C", ".\\A\\C\\"},
        {"C:\\Games\\X", "C:\\GAMES\\X\\"},
        {"a\\b\\c\\..\\..\\d", ".\\A\\D\\"},
        {".\\", ".\\"},
        {".\\..\\X", ""}, // climbs above its start: refused
        {"A\\..\\..\\B", ""},
        {"C:\\..\\X", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelkFileLocator::NormalizeDirectory(c.path), c.normalised) << c.path;
    EXPECT_EQ(zelkFileLocator::NormalizeDirectory(nullptr), "");
    EXPECT_EQ(zelkFileLocator::NormalizeDirectory(std::string(767, 'a').c_str()), "");
}

TEST_F(zelkFileLocatorTest, ListFilesGivesSearchListsInOrderThenLiveFolders)
{
    zelkFileLocator::AddSearchPath("shaders", 1);
    zelkFileLocator::AddSearchPath("Shaders\\", 0);
    zelkFileLocator::AddSearchPath("missing", 0); // not scanned: ignored
    mDir.Write("Live/z.gfx", "z");
    mDir.Write("Live/Y.GFX", "y");
    zelkFileLocator::AddLiveDirectory("live");
    std::vector<std::string> files;
    zelkFileLocator::ListFiles("GFX", files);
    // Folders are listed one after another without removing repeats, so SHADERS appears once for
    // each list. Within a folder names are sorted in upper case: the bare .GFX comes before A, and
    // Y before Z. The file c.txt is left out by its extension.
    const std::vector<std::string> expected = {
        ".\\SHADERS\\.GFX", ".\\SHADERS\\A.GFX", ".\\SHADERS\\B.GFX", // list 1
        ".\\SHADERS\\.GFX", ".\\SHADERS\\A.GFX", ".\\SHADERS\\B.GFX", // list 2, after TEXTURES
        ".\\LIVE\\Y.GFX",   ".\\LIVE\\Z.GFX",
    };
    EXPECT_EQ(files, expected);
    zelkFileLocator::ClearSceneLists();
    files.clear();
    zelkFileLocator::ListFiles("GFX", files);
    // One group of 3 shader files is gone; the other 3 and the 2 live files remain.
    EXPECT_EQ(files.size(), 5u);
}

TEST_F(zelkFileLocatorTest, AnArchiveOpensOnceAndEachCloseRemovesOneActivation)
{
    zelkMASFile* again = nullptr;
    // Another spelling of the same file gives back the archive already open. It is now activated
    // in list 1 as well as in list 0.
    ASSERT_TRUE(zelkFileLocator::OpenArchive(&again, ".\\CARS.MAS", 1, true));
    EXPECT_EQ(again, mCars);
    zelkFileLocator::SetNamePrefix("CAR_");
    zelkLocation location;
    // Only the activation in list 0 goes; the one in list 1 still lets the prefixed name be found
    // in the archive.
    zelkFileLocator::CloseArchive(mCars, 0);
    ASSERT_TRUE(zelkFileLocator::Locate(true, true, "body.tga", location));
    EXPECT_TRUE(location.inArchive);
    zelkFileLocator::CloseArchive(mCars, 1);
    ASSERT_TRUE(zelkFileLocator::Locate(true, true, "body.tga", location));
    EXPECT_FALSE(location.inArchive); // the plain body in the search list
    // Closing a null archive is accepted and changes nothing.
    zelkFileLocator::CloseArchive(nullptr, 1);
    // Still open and shared: a third open adds an activation again.
    ASSERT_TRUE(zelkFileLocator::OpenArchive(&again, "cars.mas", 0, true));
    EXPECT_EQ(again, mCars);
    EXPECT_FALSE(zelkFileLocator::OpenArchive(&again, "missing.mas", 0, true));
    zelkFileLocator::SetNamePrefix(nullptr);
}

// Restricted to one opened archive, names are found among its entries and nowhere else;
// lifted, the search is as before.
TEST_F(zelkFileLocatorTest, ARestrictionToOneArchiveFindsOnlyItsEntries)
{
    zelkMASWriter sky;
    sky.Add("FOO.TGA", "archived foo", false);
    sky.Add("SKY.TGA", "archived sky", false);
    ASSERT_TRUE(sky.Write(mDir / "sky.mas"));
    zelkMASFile* skyArchive = nullptr;
    // The archive was written after the scan, so it is opened by its full path, which does not
    // depend on the scan.
    ASSERT_TRUE(zelkFileLocator::OpenArchive(&skyArchive, (mDir / "sky.mas").c_str(), 1, true));
    zelkFileLocator::AddLiveDirectory("late");
    struct Case
    {
        const char* name;
        bool found;
    };
    // Only the file name is compared with the entries, so the folder in textures\foo.tga is
    // ignored. Names that otherwise succeed without a scan, such as full paths and the userdata
    // log, fail here too.
    const Case cases[] = {
        {"textures\\foo.tga", true},  {"sky.tga", true},       {"SKY.TGA", true},
        {"car_body.tga", false},      {"body.tga", false},     {"late\\x.txt", false},
        {"c:\\temp\\x.txt", false},   {"/etc/passwd", false},  {"userdata\\log\\tmp.trk", false},
        {"gamedata\\vehicles\\readme.txt", false},
    };
    zelkFileLocator::RestrictToArchive(skyArchive);
    EXPECT_TRUE(zelkFileLocator::IsRestricted());
    for (const Case& c : cases)
    {
        zelkLocation location;
        ASSERT_EQ(zelkFileLocator::Locate(true, true, c.name, location), c.found) << c.name;
        if (c.found)
        {
            EXPECT_TRUE(location.inArchive) << c.name;
            EXPECT_EQ(location.archive, skyArchive) << c.name;
        }
    }

    // An archive the locator did not open finds nothing.
    zelkMASFile own;
    ASSERT_EQ(own.Open((mDir / "sky.mas").c_str()), 0);
    zelkFileLocator::RestrictToArchive(&own);
    zelkLocation location;
    EXPECT_FALSE(zelkFileLocator::Locate(true, true, "sky.tga", location));

    // Null lifts the restriction, and does so while the local archive it points to still exists.
    zelkFileLocator::RestrictToArchive(nullptr);
    EXPECT_FALSE(zelkFileLocator::IsRestricted());
    ASSERT_TRUE(zelkFileLocator::Locate(true, true, "textures\\foo.tga", location));
    EXPECT_EQ(location.diskPath, ".\\TEXTURES\\FOO.TGA");
    EXPECT_TRUE(zelkFileLocator::Locate(true, true, "late\\x.txt", location));
}

TEST_F(zelkFileLocatorTest, TheEngineCallsReportTheirFailures)
{
    char text[ZELK_LAST_ERROR_SIZE];
    zelkMASFile* archive = nullptr;
    // The failure text repeats the name as the caller gave it, not in its normalised form.
    EXPECT_EQ(ZelkOpenMASFile(nullptr, &archive, "gamedata\\missing.mas", 1), -1);
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Error opening MAS file gamedata\\missing.mas");
    EXPECT_EQ(ZelkCloseMASFile(nullptr, nullptr, 1), -1);
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Invalid MAS file pointer");

    // An archive named by its bare name is found through the game's search list only while
    // the secondary search is on (a scene load turns it off).
    zelkMASWriter shaders;
    shaders.Add("A.GFX", "a", false);
    shaders.Write(mDir / "Textures/shaders.mas");
    // The archive was added after the scan in SetUp, so the tree is scanned again; the reset also
    // dropped the search list, which has to be registered anew.
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    zelkFileLocator::AddSearchPath("textures", 0);
    ZelkSetArchiveSecondarySearch(0);
    // The two opens differ only in the secondary search switch, so the switch alone decides the
    // result.
    EXPECT_EQ(ZelkOpenMASFile(nullptr, &archive, "shaders.mas", 0), -1);
    ZelkSetArchiveSecondarySearch(1);
    ASSERT_EQ(ZelkOpenMASFile(nullptr, &archive, "shaders.mas", 0), 0);
    EXPECT_EQ(archive->GetEntryCount(), 1);
    EXPECT_EQ(ZelkCloseMASFile(nullptr, archive, 0), 0);
}

TEST_F(zelkFileLocatorTest, TheScanDoesNotFollowLinks)
{
    std::filesystem::create_directories(mDir / "Outside/deep");
    mDir.Write("Outside/deep/secret.txt", "s");
    // The first scan ran before these folders existed, so the state is dropped and the tree
    // scanned once the links are in place.
    zelkFileLocator::Reset();
    std::filesystem::create_directory_symlink(mDir / "Outside", mDir / "Textures/linked");
    std::filesystem::create_symlink(mDir / "Outside/deep/secret.txt", mDir / "Textures/secret.txt");
    zelkFileLocator::AddCurrentDirectory();
    zelkLocation location;
    // Search list and archives are off, so the answer rests on the scanned folders alone. A linked
    // folder and a linked file are both absent.
    EXPECT_FALSE(zelkFileLocator::Locate(false, false, "textures\\linked\\deep\\secret.txt", location));
    EXPECT_FALSE(zelkFileLocator::Locate(false, false, "textures\\secret.txt", location));
    // The real path is found, so the two misses above come from the links and not from a file the
    // scan failed to reach.
    EXPECT_TRUE(zelkFileLocator::Locate(false, false, "outside\\deep\\secret.txt", location));
}

} // namespace
