/*
 * Drives the platform layer's file writing, sizing, timing and removal calls against real files in
 * a temporary folder, then checks the result through std::filesystem, TempDir::Read or the layer's
 * own queries. Each test makes its own folder, so none depends on what another left behind. A
 * failed open shows as INVALID_FILE, and LastErrorCode then tells why, so it is read before any
 * other platform call. Within a test the order of opens and closes matters, since a file still
 * open decides which later opens are let in.
 */
#include "platform/File.h"
#include "platform/FileSearch.h"
#include "platform/FolderEntry.h"
#include "platform/SystemError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using platform::CloseFile;
using platform::CreateFileForWriting;
using platform::FILE_SHARE_NONE;
using platform::FILE_SHARE_READ_WRITE;
using platform::INVALID_FILE;
using platform::OpenFileForReading;

namespace fs = std::filesystem;

TEST(FileWriting, CreatesOrEmptiesAndWrites)
{
    test::TempDir dir;
    const std::string path = dir.Write("old.txt", "old content");
    const int file = CreateFileForWriting(path);
    ASSERT_NE(INVALID_FILE, file);
    // Empty before anything is written, so the open itself drops the old text. Without that, the
    // three bytes written next would leave "new content".
    EXPECT_EQ("", test::TempDir::Read(path));
    EXPECT_EQ(3, platform::WriteFile(file, "new", 3));
    CloseFile(file);
    EXPECT_EQ("new", test::TempDir::Read(path));

    const int created = CreateFileForWriting(dir / "fresh.txt");
    ASSERT_NE(INVALID_FILE, created);
    CloseFile(created);
    EXPECT_TRUE(fs::is_regular_file(dir / "fresh.txt"));

    EXPECT_EQ(INVALID_FILE, CreateFileForWriting(dir.Path()));
    // A missing parent folder is not created on the way; the open fails with ENOENT.
    EXPECT_EQ(INVALID_FILE, CreateFileForWriting(dir / "missing/file.txt"));
    EXPECT_EQ(ENOENT, platform::LastErrorCode());
}

TEST(FileWriting, AppendsToRegularFilesOnlyAndNeverFollowsALink)
{
    test::TempDir dir;
    const std::string path = dir / "log.txt";
    // The file is opened anew for each line: the first open creates it, the second has to start at
    // its end. Both lines are four bytes long, so a write from the start would leave only "two\n".
    for (const char* line : {"one\n", "two\n"})
    {
        const int file = platform::OpenFileForAppending(path);
        ASSERT_NE(INVALID_FILE, file);
        EXPECT_EQ(4, platform::WriteFile(file, line, 4));
        CloseFile(file);
    }
    EXPECT_EQ("one\ntwo\n", test::TempDir::Read(path));

    // A link, dangling or not, is refused and its target left as it was.
    const std::string target = dir.Write("target.txt", "keep");
    fs::create_symlink(target, dir / "link.txt");
    // Creating through this link would make nowhere.txt, which is why its absence is checked
    // below.
    fs::create_symlink(dir / "nowhere.txt", dir / "dangling.txt");
    EXPECT_EQ(INVALID_FILE, platform::OpenFileForAppending(dir / "link.txt"));
    EXPECT_EQ(INVALID_FILE, platform::OpenFileForAppending(dir / "dangling.txt"));
    EXPECT_EQ("keep", test::TempDir::Read(target));
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));

    EXPECT_EQ(INVALID_FILE, platform::OpenFileForAppending(dir.Path()));
    EXPECT_EQ(INVALID_FILE, platform::OpenFileForAppending(dir / "missing/file.txt"));
}

TEST(FileWriting, AWriterLetsOthersReadButNotWrite)
{
    test::TempDir dir;
    const std::string path = dir.Write("shared.txt", "keep me");

    // Sharing both reading and writing is what lets the writer in while this reader stays open.
    const int reader = OpenFileForReading(path, FILE_SHARE_READ_WRITE);
    ASSERT_NE(INVALID_FILE, reader);
    const int writer = CreateFileForWriting(path);
    ASSERT_NE(INVALID_FILE, writer);
    platform::WriteFile(writer, "written", 7);

    // A second writer is refused and leaves the file as it is.
    EXPECT_EQ(INVALID_FILE, CreateFileForWriting(path));
    EXPECT_EQ(platform::SharingViolationCode(), platform::LastErrorCode());
    // Still "written", so sharing is settled before the file is emptied; the other order would
    // wipe the first writer's data on a refused open.
    EXPECT_EQ("written", test::TempDir::Read(path));
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(path, FILE_SHARE_NONE));
    const int otherReader = OpenFileForReading(path, FILE_SHARE_READ_WRITE);
    EXPECT_NE(INVALID_FILE, otherReader);
    CloseFile(otherReader);
    CloseFile(writer);
    CloseFile(reader);

    // An exclusive reader keeps the writer out.
    const int exclusive = OpenFileForReading(path, FILE_SHARE_NONE);
    ASSERT_NE(INVALID_FILE, exclusive);
    EXPECT_EQ(INVALID_FILE, CreateFileForWriting(path));
    CloseFile(exclusive);
    // The same call that failed a moment ago succeeds, since closing the exclusive reader ends its
    // hold.
    const int again = CreateFileForWriting(path);
    EXPECT_NE(INVALID_FILE, again);
    CloseFile(again);
}

TEST(FileWriting, SizeAndWriteTime)
{
    test::TempDir dir;
    const std::string path = dir.Write("sized.bin", "0123456789");
    const int file = CreateFileForWriting(path);
    ASSERT_NE(INVALID_FILE, file);
    // Set before the resize to show that growing the file from 0 to 20 bytes leaves the position
    // at 3.
    ASSERT_TRUE(platform::SetFilePosition(file, 3));
    EXPECT_TRUE(platform::SetFileSize(file, 20));
    uint64_t value = 0;
    EXPECT_TRUE(platform::GetFileSize(file, value));
    EXPECT_EQ(20u, value);
    EXPECT_TRUE(platform::GetFilePosition(file, value));
    EXPECT_EQ(3u, value);
    // 2^63 is one more than a signed 64-bit size can hold, so it must be refused, not wrapped to a
    // negative size.
    EXPECT_FALSE(platform::SetFileSize(file, uint64_t{1} << 63));
    CloseFile(file);

    platform::FindData before;
    ASSERT_TRUE(platform::StatFindData(path, before));
    // 2001-02-03 04:05:06.7 UTC, and a time before 1970.
    for (const platform::FileTime time :
         {platform::ToFileTime(981173106, 700000000), platform::ToFileTime(-86400, 500)})
    {
        // A file opened only for reading is enough to set the write time.
        const int reader = OpenFileForReading(path, FILE_SHARE_READ_WRITE);
        EXPECT_TRUE(platform::SetFileWriteTime(reader, time));
        CloseFile(reader);
        platform::FindData after;
        ASSERT_TRUE(platform::StatFindData(path, after));
        EXPECT_EQ(time, after.lastWriteTime);
        // Compared with the stamp taken before the loop, so neither pass may touch the access
        // time.
        EXPECT_EQ(before.lastAccessTime, after.lastAccessTime);
    }
}

TEST(FolderEntry, CreatesAndRemoves)
{
    test::TempDir dir;
    EXPECT_TRUE(platform::CreateFolder(dir / "new"));
    // A folder that already exists counts as a failure, and on the next line a missing parent is
    // not made.
    EXPECT_FALSE(platform::CreateFolder(dir / "new"));
    EXPECT_FALSE(platform::CreateFolder(dir / "a/b"));
    dir.Write("new/file.txt", "x");
    // A folder that still holds a file is refused, so the file has to go first.
    EXPECT_FALSE(platform::RemoveFolder(dir / "new"));
    EXPECT_FALSE(platform::DeleteFileEntry(dir / "new"));
    EXPECT_TRUE(platform::DeleteFileEntry(dir / "new/file.txt"));
    EXPECT_TRUE(platform::RemoveFolder(dir / "new"));
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_FALSE(platform::DeleteFileEntry(dir / "missing"));
}

TEST(FolderEntry, ReadOnlyFilesStayAndLinksGoThemselves)
{
    test::TempDir dir;
    const std::string locked = dir.Write("locked.txt", "x");
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    // POSIX unlink goes by the folder's permissions, not the file's, so this refusal has to come
    // from a check of the file's own mode.
    EXPECT_FALSE(platform::DeleteFileEntry(locked));
    EXPECT_EQ(EACCES, platform::LastErrorCode());
    EXPECT_TRUE(fs::exists(locked));

    const std::string target = dir.Write("target/inside.txt", "x");
    fs::create_directory_symlink(dir / "target", dir / "folderLink");
    fs::create_symlink(locked, dir / "fileLink");
    EXPECT_TRUE(platform::DeleteFileEntry(dir / "folderLink"));
    // The link's target is the read-only file, yet the link goes: the write check must not follow
    // links.
    EXPECT_TRUE(platform::DeleteFileEntry(dir / "fileLink"));
    // symlink_status looks at the link itself, where a plain exists would follow it to its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "folderLink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "fileLink")));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(fs::exists(locked));
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
}
