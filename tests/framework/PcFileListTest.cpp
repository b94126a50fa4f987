/*
 * Checks which files a folder search finds, in which order, and how its iterators compare. Most
 * tests build the same small tree in a temporary folder and collect the names through List, which
 * walks a search from begin to end. Names come back relative to the folder searched, with forward
 * slashes. The order is part of what is checked, so the results are compared as vectors.
 */
#include "framework/PcFileList.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using qorv::FileList;
using qorv::PcFileList;

namespace
{

// Copies each name out while the list is alive. The end is fetched once and each step is compared
// with it, which works because a search that has run out equals any end.
std::vector<std::string> List(const std::string& folder, const std::string& pattern, bool recursive)
{
    PcFileList list(folder, pattern, recursive);
    std::vector<std::string> names;
    for (FileList::Iterator it = list.begin(), end = list.end(); !(it == end); ++it)
        names.push_back(*it);
    return names;
}

// The tree: a.txt, A/a1.txt, A/A1/x.txt, B/b.txt.
struct Tree
{
    Tree()
    {
        dir.Write("a.txt", "a");
        dir.Write("A/a1.txt", "a1");
        dir.Write("A/A1/x.txt", "x");
        dir.Write("B/b.txt", "b");
    }
    // Ends in a slash, so the folder's name is complete before a file name is put behind it.
    std::string folder() const { return dir.Path() + "/"; }

    test::TempDir dir;
};

} // namespace

TEST(PcFileList, ListsTheFolderThenEachSubFolderFromTheLastFound)
{
    Tree tree;
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, List(tree.folder(), "*", false));
    // The order fits folders gathered level by level, as A, B, A/A1, and then searched from the
    // back: A/A1 first, then B, then A. The files of the starting folder come before them all.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "A/A1/x.txt", "B/b.txt", "A/a1.txt"}),
              List(tree.folder(), "*", true));
    // The pattern picks files, never which folders are searched.
    EXPECT_EQ((std::vector<std::string>{"A/A1/x.txt"}), List(tree.folder(), "x*", true));
}

TEST(PcFileList, LinksToFoldersAreNotFollowed)
{
    Tree tree;
    // Following toA would list A's files twice, and following loop, which leads back to the top,
    // would never end. The result has to equal that of the tree without links, so the links aren't
    // listed as files either.
    std::filesystem::create_directory_symlink(tree.dir / "A", tree.dir / "B/toA");
    std::filesystem::create_directory_symlink(tree.dir.Path(), tree.dir / "A/A1/loop");
    EXPECT_EQ((std::vector<std::string>{"a.txt", "A/A1/x.txt", "B/b.txt", "A/a1.txt"}),
              List(tree.folder(), "*", true));
}

TEST(PcFileList, NothingMatchingMeansBeginIsEnd)
{
    Tree tree;
    PcFileList list(tree.folder(), "*.gdb", true);
    EXPECT_TRUE(list.begin() == list.end());
    // A folder that doesn't exist is treated as an empty one, not as an error.
    PcFileList missing(tree.dir / "missing/", "*", true);
    EXPECT_TRUE(missing.begin() == missing.end());
}

TEST(PcFileList, TheRootFolderNameMeansTheCurrentFolder)
{
    Tree tree;
    // The folder is entered before the searches, since they depend on the current folder. Finding
    // just b.txt shows that a single slash was not taken for the root of the file system. "*.TXT"
    // also finds it, so patterns ignore letter case.
    const test::CurrentFolder inside(tree.dir / "B");
    EXPECT_EQ(std::vector<std::string>{"b.txt"}, List("/", "*", false));
    EXPECT_EQ(std::vector<std::string>{"b.txt"}, List("\\", "*", false));
    EXPECT_EQ(std::vector<std::string>{"b.txt"}, List("", "*.TXT", true));
}

TEST(PcFileList, IteratorsOfTwoSearchesDifferUntilTheEnd)
{
    Tree tree;
    PcFileList list(tree.folder(), "*", false);
    FileList::Iterator first = list.begin();
    // Each call of begin starts a search of its own. Two searches differ even when they stand on
    // the same name, while a copy belongs to the search it was taken from.
    FileList::Iterator second = list.begin();
    EXPECT_EQ(*first, *second);
    EXPECT_FALSE(first == second);
    FileList::Iterator copy = first;
    EXPECT_TRUE(copy == first);
    // The folder itself holds one file and the search is not recursive, so a single step takes
    // each iterator to the end, where the difference between searches no longer counts.
    ++first;
    ++second;
    EXPECT_TRUE(first == list.end());
    EXPECT_TRUE(first == second);
}
