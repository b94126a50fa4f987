/*
 * Runs the file helpers on real files in a temporary folder, then judges them by what is left on
 * disk: contents, permission bits and the number of folder entries. Each test sets up its own
 * files, so the order of the tests does not matter. Permissions are set after the content is
 * written, since a read-only file could not be filled, and failures are checked as closely as
 * successes, because a failed call must leave existing files as they were.
 */
#include "engine/util/FileUtil.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(ULVRemoveFile, RemovesReadOnlyAndMissesMissing)
{
    test::TempDir dir;
    const std::string path = dir.Write("Locked.txt", "x");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    // The name differs from the stored one in letter case only, so the file is found by a lookup
    // that ignores case.
    EXPECT_TRUE(ULVRemoveFile((dir.Path() + "/locked.TXT").c_str())); // resolved like a data path
    EXPECT_FALSE(fs::exists(path));
    // The file is gone by now, and removing a missing file reports failure.
    EXPECT_FALSE(ULVRemoveFile(path.c_str()));
}

TEST(ULVRemoveFile, LeavesALinkTargetAsItWas)
{
    test::TempDir dir;
    const std::string target = dir.Write("target.txt", "x");
    fs::permissions(target, fs::perms::owner_read, fs::perm_options::replace);
    fs::create_symlink(target, dir / "link.txt");
    EXPECT_TRUE(ULVRemoveFile((dir / "link.txt").c_str()));
    EXPECT_TRUE(fs::exists(target));
    // On POSIX a permission change made through a link lands on its target. Lifting the read-only
    // state by the link's name would therefore show here as an added write bit.
    EXPECT_EQ(fs::perms::owner_read, fs::status(target).permissions());
}

TEST(ULVRemoveFile, NullNameAssertsAndFails)
{
    test::BoxProbe probe;
    EXPECT_FALSE(ULVRemoveFile(nullptr));
    EXPECT_EQ(test::AssertBoxText("( file != 0 ) && \"NULL name ptr passed to ULVRemoveFile()\""),
              probe.LastText());
}

TEST(CopyFile, CopiesInPiecesAndReplacesTheDestination)
{
    test::TempDir dir;
    std::string bytes;
    // As 7 is odd, the low byte of i * 7 runs through all 256 values before it repeats, zero
    // included. A copy that stopped at a zero byte or altered some byte values would differ.
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 7);
    const std::string source = dir.Write("Source.bin", bytes);
    const std::string destination = dir.Write("dest.bin", "older and longer content");
    EXPECT_TRUE(CopyFile((dir / "source.BIN").c_str(), destination.c_str()));
    EXPECT_EQ(bytes, test::TempDir::Read(destination));
    EXPECT_TRUE(CopyFile(source.c_str(), (dir / "new.bin").c_str()));
    EXPECT_EQ(bytes, test::TempDir::Read(dir / "new.bin"));
    EXPECT_TRUE(CopyFile(source.c_str(), source.c_str())); // onto itself: nothing lost
    EXPECT_EQ(bytes, test::TempDir::Read(source));
    // Source.bin, dest.bin and new.bin make three; a leftover working file would be a fourth.
    EXPECT_EQ(3, std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
}

TEST(CopyFile, FailuresLeaveTheDestinationAsItWas)
{
    test::TempDir dir;
    const std::string source = dir.Write("source.bin", "new");
    const std::string destination = dir.Write("dest.bin", "old");
    EXPECT_FALSE(CopyFile((dir / "missing.bin").c_str(), destination.c_str()));
    EXPECT_FALSE(CopyFile(source.c_str(), (dir / "no/such/folder.bin").c_str()));

    // Serves as a source that cannot be read and as a destination that cannot be replaced, and is
    // the third entry in the final count.
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(CopyFile((dir / "folder").c_str(), destination.c_str())); // the read fails
    EXPECT_EQ("old", test::TempDir::Read(destination));
    EXPECT_FALSE(CopyFile(source.c_str(), (dir / "folder").c_str())); // cannot replace a folder
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    fs::permissions(destination, fs::perms::owner_read, fs::perm_options::replace);
    // A POSIX rename over a read-only file needs rights on the folder only, so the copy has to
    // refuse by itself here. Removal differs: it does take read-only files.
    EXPECT_FALSE(CopyFile(source.c_str(), destination.c_str()));
    EXPECT_EQ("old", test::TempDir::Read(destination));
    EXPECT_FALSE(CopyFile(nullptr, destination.c_str()));
    EXPECT_FALSE(CopyFile(source.c_str(), nullptr));
    // No temporary file is left behind.
    EXPECT_EQ(3, std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
}

// A read-only file is given its owner's write right for a save, said once; a file its owner
// may not read either was closed on purpose and stays as it is (the save then fails); the
// rights of others are never touched.
TEST(MakeWritable, OpensOnlyReadOnlyFilesAndSaysSoOnce)
{
    using P = fs::perms;
    struct Case
    {
        const char* name;
        P before;
        // The expected return value; the permissions left on disk are checked separately through
        // after.
        bool writable;
        P after;
        bool said;
    };
    const Case cases[] = {
        {"read-only", P::owner_read | P::group_read, true, P::owner_read | P::owner_write | P::group_read, true},
        {"closed to everyone", P::none, false, P::none, false},
        {"writable", P::owner_read | P::owner_write, true, P::owner_read | P::owner_write, false},
        {"readable by others only", P::group_read | P::others_read, false, P::group_read | P::others_read, false},
    };
    for (const Case& c : cases)
    {
        test::TempDir dir;
        const std::string path = dir.Write("Career.blt", "x");
        fs::permissions(path, c.before, fs::perm_options::replace);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.writable, MakeWritable(path.c_str())) << c.name;
        EXPECT_EQ(c.after, fs::status(path).permissions()) << c.name;
        // A second save of the same file is not said again.
        fs::permissions(path, c.before, fs::perm_options::replace);
        // The permissions were put back first, so this call has to open the file again; otherwise
        // its silence would prove nothing.
        MakeWritable(path.c_str());
        const std::string printed = ::testing::internal::GetCapturedStderr();
        const std::string line = "\"" + path + "\" was read-only: it is made writable so that the game can save it.\n";
        // The capture spans both calls, so equality with a single line shows that the first spoke
        // and the second did not.
        EXPECT_EQ(c.said ? line : std::string(), printed) << c.name;
    }
    // A missing file has no read-only state to lift, so the answer is true.
    EXPECT_TRUE(MakeWritable("/nonexistent-folder/missing.txt"));
}
