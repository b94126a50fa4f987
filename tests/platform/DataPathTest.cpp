/*
 * Checks how ResolveDataPath turns a name with either separator and any letter case into the path
 * that exists on disk, using real files in a temporary folder. IsInsideFolder is tried with the
 * same loose spellings, and the name helpers EqualsNoCase and IsBareFileName are checked on plain
 * strings.
 */
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::ResolveDataPath;

TEST(DataPath, ResolvesEachComponentWithoutRegardToCaseAndSeparator)
{
    test::TempDir dir;
    dir.Write("GameData/Vehicles/Team_A/car1.CAR", "x");
    const std::string expected = dir / "GameData/Vehicles/Team_A/car1.CAR";
    EXPECT_EQ(expected, ResolveDataPath(dir.Path() + "\\gamedata\\VEHICLES\\team_a\\CAR1.car"));
    EXPECT_EQ(expected, ResolveDataPath(dir.Path() + "/GAMEDATA\\vehicles/Team_A\\car1.car"));
    EXPECT_EQ(expected, ResolveDataPath(expected));
}

TEST(DataPath, NewFileKeepsTheGivenNameUnderTheExistingFolders)
{
    test::TempDir dir;
    dir.Write("Save/readme.txt", "x");
    // save is matched to the existing Save, but NewProfile does not exist, so from there on the
    // given spelling stays and just the separators change.
    EXPECT_EQ(dir / "Save/NewProfile/Player.PLR",
              ResolveDataPath(dir.Path() + "\\save\\NewProfile\\Player.PLR"));
}

TEST(DataPath, ExactMatchWinsOverOtherCase)
{
    test::TempDir dir;
    // The two names can stand side by side only where the file system tells case apart.
    dir.Write("abc.txt", "lower");
    dir.Write("ABC.txt", "upper");
    EXPECT_EQ(dir / "ABC.txt", ResolveDataPath(dir / "ABC.txt"));
    EXPECT_EQ(dir / "abc.txt", ResolveDataPath(dir / "abc.txt"));
    // Neither matches exactly: the alphabetically first of the candidates, every time.
    EXPECT_EQ(dir / "ABC.txt", ResolveDataPath(dir / "Abc.txt"));
}

TEST(DataPath, RelativeNamesResolveFromTheCurrentFolder)
{
    test::TempDir dir;
    dir.Write("Config.INI", "x");
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    EXPECT_EQ("Config.INI", ResolveDataPath("config.ini"));
    EXPECT_EQ("./Config.INI", ResolveDataPath(".\\CONFIG.ini"));
    EXPECT_EQ("", ResolveDataPath(""));
    std::filesystem::current_path(previous);
}

TEST(DataPath, EqualsNoCaseFoldsOnlyAsciiLetters)
{
    EXPECT_TRUE(platform::EqualsNoCase("Track.GDB", "track.gdb"));
    // These bytes are the two cases of one letter in Latin-1, yet they count as different because
    // folding stops at ASCII.
    EXPECT_FALSE(platform::EqualsNoCase("\xC4", "\xE4"));
    EXPECT_FALSE(platform::EqualsNoCase("a", "ab"));
}

TEST(DataPath, InsideAFolderIsDecidedOnTheResolvedNames)
{
    test::TempDir dir;
    dir.Write("GameData/Locations/T/Track.AIW", "x");
    dir.Write("Track.AIW", "x");
    const std::string folder = dir.Path() + "/GAMEDATA\\";
    struct Case
    {
        std::string name;
        bool inside;
    };
    // The .. steps are worked out before comparing: GameData/../Track.AIW ends beside the folder,
    // while T/../T stays within it. A file not made yet can be inside, the folder itself is not,
    // and GameData2 shows that a shared beginning of the name is not enough.
    const Case cases[] = {
        {dir.Path() + "\\gamedata\\locations\\t\\track.aiw", true},
        {dir.Path() + "/GameData/Locations/T/../T/Track.AIW", true},
        {dir.Path() + "/GameData/Locations/New.AIW", true},
        {dir.Path() + "/GameData/../Track.AIW", false},
        {dir.Path() + "\\GameData\\Locations\\..\\..\\Track.AIW", false},
        {dir.Path() + "/Track.AIW", false},
        {dir.Path() + "/GameData", false},
        {dir.Path() + "/GameData2/Track.AIW", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsInsideFolder(c.name, folder), c.inside) << c.name;

    // Relative names and folders count from the current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    EXPECT_TRUE(platform::IsInsideFolder("GameData\\Locations\\T\\Track.AIW", "GAMEDATA\\"));
    EXPECT_TRUE(platform::IsInsideFolder(dir.Path() + "/GameData/Locations/T/Track.AIW", "GameData/"));
    EXPECT_FALSE(platform::IsInsideFolder("GameData\\..\\Track.AIW", "GameData\\"));
    std::filesystem::current_path(previous);
}

TEST(DataPath, BareFileNamesStayInTheirFolder)
{
    // Leading dots are fine in a longer name such as ..x.gdb; it is the whole names . and .. that
    // are refused below.
    for (const char* name : {"SIM_OFFICIAL.gdb", "a", "..x.gdb", "name with blanks.gdb"})
        EXPECT_TRUE(platform::IsBareFileName(name)) << name;
    // A colon is refused like a separator, so a drive prefix such as C: cannot lead elsewhere.
    for (const char* name : {"", ".", "..", "..\\x.gdb", "../x.gdb", "Sub\\x.gdb", "Sub/x.gdb", "C:x.gdb",
                             "\\x.gdb", "/etc/passwd"})
        EXPECT_FALSE(platform::IsBareFileName(name)) << name;
}
