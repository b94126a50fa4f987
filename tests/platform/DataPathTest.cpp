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
    EXPECT_EQ(dir / "Save/NewProfile/Player.PLR",
              ResolveDataPath(dir.Path() + "\\save\\NewProfile\\Player.PLR"));
}

TEST(DataPath, ExactMatchWinsOverOtherCase)
{
    test::TempDir dir;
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
    EXPECT_FALSE(platform::EqualsNoCase("\xC4", "\xE4"));
    EXPECT_FALSE(platform::EqualsNoCase("a", "ab"));
}
