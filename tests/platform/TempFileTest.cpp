/*
 * Checks that platform::TempFile makes a new file for each object, removes it just once, and
 * leaves alone a file it did not make. Each test works in a TempDir of its own and looks at the
 * file system as well as at the results of Create and Remove.
 */
#include "platform/TempFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

TEST(TempFileTest, EachFileIsNewAndGoesAgain)
{
    test::TempDir dir;
    platform::TempFile first;
    platform::TempFile second;
    ASSERT_TRUE(first.Create(dir.Path(), "vehgen.scn"));
    ASSERT_TRUE(second.Create(dir.Path(), "vehgen.scn"));
    EXPECT_NE(first.GetPath(), second.GetPath());
    EXPECT_EQ(fs::path(first.GetPath()).parent_path(), fs::path(dir.Path()));
    // An rfind limited to position 0 matches at the very start or not at all.
    EXPECT_EQ(fs::path(first.GetPath()).filename().string().rfind("vehgen.scn", 0), 0u);
    EXPECT_TRUE(first.Remove());
    EXPECT_FALSE(first.Remove());
    EXPECT_FALSE(fs::exists(first.GetPath()));
    EXPECT_TRUE(fs::exists(second.GetPath()));
}

TEST(TempFileTest, TheUniqueDigitsComeBeforeTheSuffix)
{
    test::TempDir dir;
    platform::TempFile file;
    ASSERT_TRUE(file.Create(dir.Path(), "__vcr", ".tmp"));
    const std::string name = fs::path(file.GetPath()).filename().string();
    ASSERT_EQ(name.size(), 5u + 8u + 4u) << name;
    EXPECT_EQ(name.substr(0, 5), "__vcr");
    // The prefix fills 0 to 4 and the digits 5 to 12, so the first other character is the dot at
    // 13.
    EXPECT_EQ(name.find_first_not_of("0123456789", 5), 13u) << name;
    EXPECT_EQ(name.substr(13), ".tmp");
}

TEST(TempFileTest, AFileSwappedInUnderTheNameIsLeftAlone)
{
    test::TempDir dir;
    platform::TempFile file;
    ASSERT_TRUE(file.Create(dir.Path(), "vehgen.scn"));
    const std::string path = file.GetPath();
    // The path stays the same but the file behind it is another, so a Remove that went by name
    // alone would fail here.
    fs::remove(path);
    std::ofstream(path) << "someone else's";
    EXPECT_FALSE(file.Remove());
    EXPECT_TRUE(fs::exists(path));
}

TEST(TempFileTest, AFolderThatTakesNoFileFallsBackToTheTemporaryFolder)
{
    test::TempDir dir;
    platform::TempFile file;
    ASSERT_TRUE(file.Create(dir / "missing/folder", "vehgen.scn"));
    EXPECT_NE(file.GetPath().find("vehgen.scn"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(file.Remove());
}

} // namespace
