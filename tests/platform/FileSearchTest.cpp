/*
 * Checks a Windows-style file search over real folders: First starts a walk over the entries that
 * match a pattern, Next carries it on until it answers false, and both fill a FindData record.
 * WildcardMatch is checked by itself on single names, and StatFindData on single paths.
 */
#include "platform/FileSearch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::FileSearch;
using platform::FindData;

namespace
{

std::vector<std::string> Names(const std::string& pattern)
{
    std::vector<std::string> names;
    FileSearch search;
    FindData data;
    // A false from First skips the body and leaves the list empty. The one record is filled anew
    // for each match, so its name is copied out before Next runs.
    for (bool more = search.First(pattern, data); more; more = search.Next(data))
        names.push_back(data.name);
    return names;
}

} // namespace

TEST(FileSearch, WildcardTable)
{
    // As on Windows, *.* also matches a name without a dot. A star may stand for nothing, as in
    // a*b for ab, or for a run holding the next letter: in aXbYbZc the second star takes YbZ.
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},
        {"*.*", "nodot", true},
        {"*.gdb", "SIM.GDB", true},
        {"*.gdb", "sim.gdbx", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"car*.car", "CAR12.car", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b", "ab", true},
        {"a*b", "a", false},
        {"", "", true},
        {"abc", "ABC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, platform::WildcardMatch(c.pattern, c.name)) << c.pattern << " vs " << c.name;
}

TEST(FileSearch, ListsMatchesSortedWithoutRegardToCase)
{
    test::TempDir dir;
    dir.Write("b.gdb", "12345");
    dir.Write("A.GDB", "");
    dir.Write("c.txt", "");
    dir.Write("Sub/d.gdb", "");
    // Sub/d.gdb is missing here because the search does not go down into folders.
    EXPECT_EQ((std::vector<std::string>{"A.GDB", "b.gdb"}), Names(dir.Path() + "\\*.gdb"));
    // Plain byte order would put Sub before b.gdb; ignoring case puts it last.
    EXPECT_EQ((std::vector<std::string>{".", "..", "A.GDB", "b.gdb", "c.txt", "Sub"}),
              Names(dir.Path() + "/*.*"));
    EXPECT_EQ((std::vector<std::string>{"d.gdb"}), Names(dir.Path() + "\\SUB\\*.GDB"));
}

TEST(FileSearch, RecordDescribesSizeFolderReadOnlyAndLink)
{
    test::TempDir dir;
    dir.Write("data.bin", "12345");
    dir.Write("Folder/x", "");
    dir.Write("ro.txt", "r");
    ASSERT_EQ(0, ::chmod((dir / "ro.txt").c_str(), 0444));
    ASSERT_EQ(0, ::symlink((dir / "Folder").c_str(), (dir / "link").c_str()));

    FindData data;
    ASSERT_TRUE(platform::StatFindData(dir / "data.bin", data));
    EXPECT_EQ(5u, data.size);
    EXPECT_EQ(platform::FILE_ATTR_NORMAL, data.attributes);
    EXPECT_GT(data.lastWriteTime, platform::ToFileTime(946684800, 0)); // after 2000

    ASSERT_TRUE(platform::StatFindData(dir / "Folder", data));
    EXPECT_EQ(platform::FILE_ATTR_DIRECTORY, data.attributes);

    ASSERT_TRUE(platform::StatFindData(dir / "link", data));
    // The link is followed to learn that it leads to a folder and is still marked as a link, so
    // both flags are set.
    EXPECT_EQ(platform::FILE_ATTR_DIRECTORY | platform::FILE_ATTR_LINK, data.attributes);

    ASSERT_TRUE(platform::StatFindData(dir / "ro.txt", data));
    // Read-only stands in place of the normal attribute, not beside it.
    EXPECT_EQ(platform::FILE_ATTR_READONLY, data.attributes);
}

TEST(FileSearch, NoMatchOrMissingFolderFails)
{
    test::TempDir dir;
    FileSearch search;
    FindData data;
    EXPECT_FALSE(search.First(dir.Path() + "/*.none", data));
    EXPECT_FALSE(search.First(dir.Path() + "/missing/*", data));
}

TEST(FileSearch, FileTimeEpoch)
{
    // File times count steps of 100 ns from the start of 1601, and the large number is the Unix
    // epoch on that scale. One second and 100 ns later adds 10000000 + 1 steps.
    EXPECT_EQ(116444736000000000ULL, platform::ToFileTime(0, 0));
    EXPECT_EQ(116444736000000000ULL + 10000001ULL, platform::ToFileTime(1, 100));
}
