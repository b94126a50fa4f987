/*
 * Checks which files FileFinder lists for a folder and a pattern, in what order and with what
 * paths. Each test builds a temporary tree, calls Scan and walks the list with a cursor: First
 * puts it on the first entry, Next moves it on, and the getters return null while it is off the
 * list. Scan, Sort and Clear change the list under that cursor. Patterns match without regard to
 * letter case, and reported paths join folder and file with backslashes.
 */
#include "engine/util/FileFinder.h"
#include "framework/FileHandle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Walks the whole list and leaves the cursor off its end.
std::vector<std::string> Paths(FileFinder& finder)
{
    std::vector<std::string> paths;
    for (bool on = finder.First(); on; on = finder.Next())
        paths.emplace_back(finder.GetPath());
    return paths;
}

std::vector<std::string> Names(FileFinder& finder)
{
    std::vector<std::string> names;
    for (bool on = finder.First(); on; on = finder.Next())
        names.emplace_back(finder.GetFileNamePart());
    return names;
}

// A larger number makes an older file.
void SetWriteTime(const std::string& path, int secondsAgo)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

} // namespace

TEST(FileFinder, NothingFoundLeavesTheCursorOffTheList)
{
    test::TempDir dir;
    dir.Write("a.gdb", "x");
    FileFinder finder;
    // Three ways to find nothing: an empty folder name, a folder that does not exist, and a folder
    // whose only file, a.gdb, does not match *.txt.
    for (const std::string& folder : {std::string(), dir / "missing", dir.Path()})
    {
        finder.Scan(folder == dir.Path() ? "*.txt" : "*.gdb", true, folder);
        EXPECT_EQ(0, finder.Count()) << folder;
        EXPECT_FALSE(finder.First());
        EXPECT_FALSE(finder.Next());
        EXPECT_EQ(nullptr, finder.GetFindData());
        EXPECT_EQ(nullptr, finder.GetPath());
        EXPECT_EQ(nullptr, finder.GetFileNamePart());
    }
    // A null pattern finds nothing, though a.gdb is there.
    finder.Scan(nullptr, false, dir.Path());
    EXPECT_EQ(0, finder.Count());
}

TEST(FileFinder, DeeperFileHidesSameNameHigherUp)
{
    test::TempDir dir;
    dir.Write("Data/track.gdb", "top");
    dir.Write("Data/other.GDB", "other");
    dir.Write("Data/Sub/Track.GDB", "deep");
    dir.Write("Data/Sub/notes.txt", "");
    fs::create_directories(dir / "Data/folder.gdb"); // a folder matching the pattern

    FileFinder finder;
    finder.Scan("*.gdb", true, dir / "Data");
    const std::string root = dir / "Data";
    // Files in subfolders come before those of the folder itself. Data/track.gdb is left out
    // because Sub/Track.GDB has the same name apart from letter case, and folder.gdb because it is
    // a folder.
    EXPECT_EQ((std::vector<std::string>{root + "\\Sub\\Track.GDB", root + "\\other.GDB"}), Paths(finder));
    EXPECT_EQ((std::vector<std::string>{"Track.GDB", "other.GDB"}), Names(finder));
    ASSERT_TRUE(finder.First());
    EXPECT_EQ(4u, finder.GetFindData()->size);
    EXPECT_EQ("Track.GDB", finder.GetFindData()->name);

    // The paths open as they are.
    qorv::FileHandle* file = qorv::FileHandle_Open(finder.GetPath(), "rb");
    ASSERT_NE(nullptr, file);
    char text[8] = {};
    // Eight bytes are asked for and four arrive; the zeroed array supplies the terminator.
    EXPECT_EQ(4u, qorv::FileHandle_Read(text, 1, sizeof(text), file));
    EXPECT_STREQ("deep", text);
    qorv::FileHandle_Close(file);

    // Without recursion only the folder's own files, and a new scan starts afresh.
    finder.Scan("*.gdb", false, dir / "Data");
    // Sub is not visited now, so nothing hides track.gdb.
    EXPECT_EQ((std::vector<std::string>{root + "\\other.GDB", root + "\\track.gdb"}), Paths(finder));
}

TEST(FileFinder, TrailingSeparatorGivesTheSamePaths)
{
    test::TempDir dir;
    dir.Write("Data/a.rpy", "");
    dir.Write("Data/x/b.rpy", "");
    // Has no trailing separator, so the expected paths show that a given one is not doubled.
    const std::string root = dir / "Data";
    const std::vector<std::string> expected{root + "\\x\\b.rpy", root + "\\a.rpy"};
    for (const std::string& folder : {root, root + "/", root + "\\"})
    {
        FileFinder finder;
        finder.Scan("*.rpy", true, folder);
        EXPECT_EQ(expected, Paths(finder)) << folder;
    }
}

TEST(FileFinder, LinksToFoldersAreNotEntered)
{
    test::TempDir dir;
    dir.Write("Data/a.txt", "");
    dir.Write("Data/sub/b.txt", "");
    dir.Write("Elsewhere/c.txt", "");
    // Following this link would lead from Data back into Data without end.
    fs::create_directory_symlink(dir / "Data", dir / "Data/sub/loop");
    // If this link were entered, c.txt would be listed; linked.txt, a link to a file, is listed.
    fs::create_directory_symlink(dir / "Elsewhere", dir / "Data/away");
    fs::create_symlink(dir / "Elsewhere/c.txt", dir / "Data/linked.txt");

    FileFinder finder;
    finder.Scan("*.txt", true, dir / "Data");
    EXPECT_EQ((std::vector<std::string>{"b.txt", "a.txt", "linked.txt"}), Names(finder));
}

TEST(FileFinder, SortsByNameAndByTime)
{
    test::TempDir dir;
    SetWriteTime(dir.Write("b.gdb", ""), 300);
    SetWriteTime(dir.Write("A.gdb", ""), 100);
    SetWriteTime(dir.Write("c.gdb", ""), 200);
    SetWriteTime(dir.Write("a2.gdb", ""), 400);

    FileFinder finder;
    finder.Scan("*.gdb", false, dir.Path());
    EXPECT_EQ((std::vector<std::string>{"A.gdb", "a2.gdb", "b.gdb", "c.gdb"}), Names(finder));

    // The cases run on one finder, so each starts from the order the previous one left. Mode 7
    // gives ascending names although the list comes to it oldest first.
    const struct
    {
        int32_t mode;
        std::vector<std::string> names;
    } cases[] = {
        {FILEFINDER_SORT_NAME_DESCENDING, {"c.gdb", "b.gdb", "a2.gdb", "A.gdb"}},
        {FILEFINDER_SORT_NAME, {"A.gdb", "a2.gdb", "b.gdb", "c.gdb"}}, // letter case counts
        {FILEFINDER_SORT_NEWEST_FIRST, {"A.gdb", "c.gdb", "b.gdb", "a2.gdb"}},
        {FILEFINDER_SORT_OLDEST_FIRST, {"a2.gdb", "b.gdb", "c.gdb", "A.gdb"}},
        {7, {"A.gdb", "a2.gdb", "b.gdb", "c.gdb"}},
    };
    for (const auto& c : cases)
    {
        finder.Next(); // Sort puts the cursor back on the first entry
        finder.Sort(c.mode);
        // Checked before Names, which moves the cursor.
        EXPECT_EQ(c.names.front(), finder.GetFileNamePart()) << c.mode;
        EXPECT_EQ(c.names, Names(finder)) << c.mode;
        EXPECT_EQ(4, finder.Count());
    }
}

TEST(FileFinder, EqualTimesTakeTheSecondRunFirst)
{
    test::TempDir dir;
    // One shared value makes the times exactly equal; calling now() for each file could give
    // different ones.
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(60);
    for (const char* name : {"a.sav", "b.sav", "c.sav"})
        fs::last_write_time(dir.Write(name, ""), when);

    FileFinder finder;
    finder.Scan("*.sav", false, dir.Path());
    finder.Sort(FILEFINDER_SORT_NEWEST_FIRST);
    // Runs [a] and [b, c], the latter merged to [c, b]; ties take the second run first.
    EXPECT_EQ((std::vector<std::string>{"c.sav", "b.sav", "a.sav"}), Names(finder));
}

TEST(FileFinder, ClearEmptiesAndNextStaysOffTheEnd)
{
    test::TempDir dir;
    dir.Write("one.plr", "");
    FileFinder finder;
    finder.Scan("*.PLR", false, dir.Path());
    ASSERT_EQ(1, finder.Count());
    EXPECT_FALSE(finder.Next());
    // The cursor is already off the end and must stay there.
    EXPECT_FALSE(finder.Next());
    EXPECT_EQ(nullptr, finder.GetPath());
    EXPECT_TRUE(finder.First());
    finder.Clear();
    EXPECT_EQ(0, finder.Count());
    EXPECT_EQ(nullptr, finder.GetFindData());
    EXPECT_FALSE(finder.First());
    // Sorting an empty list must leave it empty.
    finder.Sort(FILEFINDER_SORT_NAME);
    EXPECT_EQ(0, finder.Count());
}

TEST(FileFinder, APatternWithFoldersReportsTheFolderTheFileIsIn)
{
    test::TempDir dir;
    dir.Write("ff/X.gdb", "x");
    dir.Write("ff/a/Y.gdb", "y");
    const std::string ff = dir / "ff";
    const struct
    {
        std::string folder;
        const char* pattern;
        std::string path;
    } cases[] = {
        {ff + "/a", "../*.gdb", ff + "\\X.gdb"},
        {ff + "\\a", "..\\*.gdb", ff + "\\X.gdb"},
        {ff, "a/*.gdb", ff + "\\a\\Y.gdb"},
        {ff, "./a/../*.gdb", ff + "\\X.gdb"},
    };
    FileFinder finder;
    for (const auto& c : cases)
    {
        finder.Scan(c.pattern, false, c.folder);
        ASSERT_EQ(1, finder.Count()) << c.pattern;
        EXPECT_EQ(c.path, finder.GetPath()) << c.pattern;
        // X.gdb and Y.gdb are both five characters long.
        EXPECT_EQ(c.path.substr(c.path.size() - 5), finder.GetFileNamePart()) << c.pattern;
    }
}
