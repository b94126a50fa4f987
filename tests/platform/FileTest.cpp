/*
 * Checks the file layer on real files, pipes, folders and links: descriptors with Windows-like
 * sharing rules, stdio streams, positions and sizes, mappings, and the look at a path that
 * ResolveDataPath hands on to a later open. Failed opens give INVALID_FILE or null, with the
 * reason in LastErrorCode or a notAFile flag. Opens that meet a pipe run under
 * FinishesWithoutBlocking, since a plain open would wait for the pipe's other end. A descriptor
 * counts in the sharing rules until CloseFile gives it back.
 */
#include "platform/File.h"
#include "platform/MappedFile.h"
#include "platform/SystemError.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using platform::CloseFile;
using platform::FILE_SHARE_NONE;
using platform::FILE_SHARE_READ_WRITE;
using platform::INVALID_FILE;
using platform::OpenFileForReading;

TEST(File, SharingRulesHoldBetweenOurOwnOpens)
{
    test::TempDir dir;
    const std::string path = dir.Write("shared.bin", "0123456789");
    std::filesystem::create_symlink(path, dir / "alias.bin");

    // Two shared opens may live side by side. An exclusive open needs the file to itself, and
    // while it lasts even a shared open is refused.
    const int first = OpenFileForReading(path, FILE_SHARE_READ_WRITE);
    const int second = OpenFileForReading(path, FILE_SHARE_READ_WRITE);
    ASSERT_NE(INVALID_FILE, first);
    ASSERT_NE(INVALID_FILE, second);
    // The same file under another name is still the same file.
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(dir / "alias.bin", FILE_SHARE_NONE));
    EXPECT_EQ(platform::SharingViolationCode(), platform::LastErrorCode());
    CloseFile(first);
    // The second shared open still holds the file, so closing the first must not free it: holders
    // have to be counted.
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(path, FILE_SHARE_NONE));
    CloseFile(second);

    const int exclusive = OpenFileForReading(path, FILE_SHARE_NONE);
    ASSERT_NE(INVALID_FILE, exclusive);
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(path, FILE_SHARE_READ_WRITE));
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(path, FILE_SHARE_NONE));
    CloseFile(exclusive);
    // This succeeds only if the refused opens above left no trace in the sharing rules.
    const int again = OpenFileForReading(path, FILE_SHARE_NONE);
    EXPECT_NE(INVALID_FILE, again);
    CloseFile(again);
    // Closing INVALID_FILE is allowed, so a caller can close without first checking whether the
    // open worked.
    CloseFile(INVALID_FILE);
}

// A file some static object still holds as the process exits is closed from that object's
// destructor, which runs after the destructors of every static made later than it.
TEST(File, AFileStillHeldAsTheProcessExitsClosesCleanly)
{
    // The statement runs in a child process, so its exit does not end the tests. Holder is
    // constructed before the open, so statics first made by that open are destroyed before ~Holder
    // calls CloseFile. Status 1 would mean the open failed, and a crash while closing would not
    // give 0 either.
    EXPECT_EXIT(
        {
            struct Holder
            {
                int file = INVALID_FILE;
                ~Holder() { CloseFile(file); }
            };
            static Holder holder;
            holder.file = OpenFileForReading("/proc/self/exe", FILE_SHARE_READ_WRITE);
            std::exit(holder.file == INVALID_FILE ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(File, FoldersAndMissingFilesDoNotOpen)
{
    test::TempDir dir;
    // The system itself lets a folder be opened for reading, so this refusal and its EISDIR have
    // to come from the platform code.
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(dir.Path(), FILE_SHARE_READ_WRITE));
    EXPECT_EQ(EISDIR, platform::LastErrorCode());
    EXPECT_EQ(INVALID_FILE, OpenFileForReading(dir / "missing", FILE_SHARE_READ_WRITE));
    EXPECT_EQ(ENOENT, platform::LastErrorCode());
    // A folder refused does not stay in the sharing table.
    dir.Write("f.txt", "x");
    const int file = OpenFileForReading(dir / "f.txt", FILE_SHARE_NONE);
    EXPECT_NE(INVALID_FILE, file);
    CloseFile(file);
}

TEST(File, OnlyRegularFilesOpenAndPipesNeverBlock)
{
    test::TempDir dir;
    const std::string pipe = dir / "pipe";
    ASSERT_TRUE(test::MakeFifo(pipe));
    int reader = 0;
    int writer = 0;
    int error = 0;
    // The error is fetched right behind the open, inside the callback, before other calls can
    // replace it.
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe,
                                              [&]
                                              {
                                                  reader = OpenFileForReading(pipe, FILE_SHARE_READ_WRITE);
                                                  error = platform::LastErrorCode();
                                              }));
    EXPECT_EQ(INVALID_FILE, reader);
    EXPECT_EQ(platform::AccessDeniedCode(), error);
    // Opening a pipe for writing waits as well, for a reader, so that direction needs its own
    // check.
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe, [&] { writer = platform::CreateFileForWriting(pipe); }));
    EXPECT_EQ(INVALID_FILE, writer);
    // Both are INVALID_FILE when the checks above hold; the closes matter when one of them failed.
    CloseFile(reader);
    CloseFile(writer);
}

TEST(File, StreamsOpenOnlyRegularFilesAndNeverWaitOnAPipe)
{
    test::TempDir dir;
    const std::string pipe = dir / "pipe";
    ASSERT_TRUE(test::MakeFifo(pipe));
    std::filesystem::create_directory(dir / "folder");
    // The modes read, empty and append, with and without +, b and t, because a pipe can hold up an
    // open from either end and a refusal must not depend on the mode.
    for (const char* mode : {"rb", "r+b", "wb", "w", "ab+", "at+"})
    {
        for (const std::string& path : {pipe, dir / "folder"})
        {
            std::FILE* stream = nullptr;
            // Made anew for each case, so a true from the case before cannot pass for this one's
            // answer.
            bool notAFile = false;
            EXPECT_TRUE(test::FinishesWithoutBlocking(
                pipe, [&] { stream = platform::OpenFileStream(path, mode, &notAFile); }))
                << mode << " " << path;
            EXPECT_EQ(nullptr, stream) << mode << " " << path;
            EXPECT_TRUE(notAFile) << mode << " " << path;
            if (stream != nullptr)
                std::fclose(stream);
        }
    }
    bool notAFile = false;
    int descriptor = 0;
    EXPECT_TRUE(test::FinishesWithoutBlocking(
        pipe, [&] { descriptor = platform::OpenStreamForReading(pipe, &notAFile); }));
    EXPECT_EQ(INVALID_FILE, descriptor);
    EXPECT_TRUE(notAFile);

    // A regular file opens in every mode; "w" empties it only then, a missing one is made.
    const std::string file = dir.Write("plain.txt", "old text");
    // notAFile is still true from the pipe above, so the false below shows that a successful open
    // clears it.
    std::FILE* stream = platform::OpenFileStream(file, "rb", &notAFile);
    ASSERT_NE(nullptr, stream);
    EXPECT_FALSE(notAFile);
    char text[9] = {};
    EXPECT_EQ(8u, std::fread(text, 1, 8, stream));
    EXPECT_STREQ("old text", text);
    std::fclose(stream);
    // An append mode writes at the end, so the old eight characters stay and the ! follows them.
    // The flag is left out here, which is allowed.
    stream = platform::OpenFileStream(file, "ab+");
    ASSERT_NE(nullptr, stream);
    std::fputs("!", stream);
    std::fclose(stream);
    EXPECT_EQ("old text!", test::TempDir::Read(file));
    stream = platform::OpenFileStream(file, "w");
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);
    EXPECT_EQ("", test::TempDir::Read(file));
    // A missing file also gives null but leaves notAFile false: the flag tells a wrong kind of
    // object from one that is not there.
    EXPECT_EQ(nullptr, platform::OpenFileStream(dir / "missing.txt", "rb", &notAFile));
    EXPECT_FALSE(notAFile);
    stream = platform::OpenFileStream(dir / "made.txt", "wb");
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "made.txt"));
    // A mode that does not begin with r, w or a is refused, even for a file that exists.
    EXPECT_EQ(nullptr, platform::OpenFileStream(file, "x"));
}

TEST(File, PositionsAndSizes)
{
    test::TempDir dir;
    const int file = OpenFileForReading(dir.Write("p.bin", "abcdef"), FILE_SHARE_READ_WRITE);
    ASSERT_NE(INVALID_FILE, file);
    uint64_t size = 0, position = 99;
    EXPECT_TRUE(platform::GetFileSize(file, size));
    EXPECT_EQ(6u, size);
    EXPECT_TRUE(platform::SetFilePosition(file, 4));
    // 2^63 does not fit a signed 64-bit offset, so the call fails and the position stays at 4.
    EXPECT_FALSE(platform::SetFilePosition(file, uint64_t{1} << 63));
    EXPECT_TRUE(platform::GetFilePosition(file, position));
    EXPECT_EQ(4u, position);
    char bytes[8] = {};
    // From position 4 of 6 bytes two are left, so asking for 8 gives 2. The next read, at the end,
    // gives 0, which is distinct from the -1 of a failure.
    EXPECT_EQ(2, platform::ReadFile(file, bytes, 8));
    EXPECT_EQ(0, platform::ReadFile(file, bytes, 8));
    // A read at a position leaves the file's own where it was.
    EXPECT_EQ(3, platform::ReadFileAt(file, 1, bytes, 3));
    EXPECT_EQ("bcd", std::string(bytes, 3));
    // Offset 6 is the end of the file and gives 0 bytes, while an offset past the signed range is
    // an error.
    EXPECT_EQ(0, platform::ReadFileAt(file, 6, bytes, 8));
    EXPECT_EQ(-1, platform::ReadFileAt(file, uint64_t{1} << 63, bytes, 8));
    EXPECT_TRUE(platform::GetFilePosition(file, position));
    EXPECT_EQ(6u, position);
    CloseFile(file);
    EXPECT_EQ(-1, platform::ReadFile(INVALID_FILE, bytes, 8));
    EXPECT_EQ(-1, platform::ReadFileAt(INVALID_FILE, 0, bytes, 8));
}

TEST(File, OnDiskSizeIsTheSizeUnlessSparse)
{
    test::TempDir dir;
    const std::string small = dir.Write("small.bin", "12345");
    uint64_t onDisk = 0;
    ASSERT_TRUE(platform::GetOnDiskSize(small, onDisk));
    // File systems commonly give a small file a whole block, yet the answer is 5: allocated space
    // may lower the result below the file's size but not raise it.
    EXPECT_EQ(5u, onDisk);

    const std::string sparse = dir / "sparse.bin";
    {
        std::ofstream out(sparse, std::ios::binary);
        // Seeking 64 MiB ahead before writing one byte leaves a hole that takes no space on a file
        // system with sparse files. The file's size is then 64 MiB + 1, with far less stored. The
        // stream closes with this block, so its byte is written out before the size is asked for.
        out.seekp(64 * 1024 * 1024);
        out.put('x');
    }
    ASSERT_TRUE(platform::GetOnDiskSize(sparse, onDisk));
    EXPECT_LT(onDisk, 64u * 1024 * 1024);
    EXPECT_FALSE(platform::GetOnDiskSize(dir / "missing", onDisk));
}

// A mapping holds the file's bytes as they are; anything that is not a regular file with
// bytes, within the size asked for, maps nothing.
TEST(File, AMappingHoldsTheWholeFileOrNothing)
{
    test::TempDir dir;
    const std::string path = dir.Write("mapped.bin", "0123456789");
    dir.Write("empty.bin", "");
    // The size limit is inclusive: ten bytes map with a limit of 10 but not of 9. An empty file
    // has no byte to point at, so it is refused like a missing one, and a true from Open goes
    // together with a non-null Data.
    const struct
    {
        const char* name;
        std::string path;
        size_t maxSize;
        bool maps;
    } cases[] = {
        {"a file", path, 10, true},
        {"a file over the size allowed", path, 9, false},
        {"an empty file", dir / "empty.bin", 100, false},
        {"a missing file", dir / "missing.bin", 100, false},
        {"a folder", dir.Path(), 100, false},
    };
    for (const auto& c : cases)
    {
        platform::MappedFile mapped;
        EXPECT_EQ(c.maps, mapped.Open(c.path, c.maxSize)) << c.name;
        EXPECT_EQ(c.maps, mapped.Data() != nullptr) << c.name;
        EXPECT_EQ(c.maps ? 10u : 0u, mapped.Size()) << c.name;
        if (c.maps)
        {
            // The mapped bytes have no closing zero, so the string is built from pointer and
            // length.
            EXPECT_EQ("0123456789", std::string(reinterpret_cast<const char*>(mapped.Data()), mapped.Size()));
        }
    }
}

// The resolver's look at a path stands for the look before an open only where it saw no link:
// a link to a pipe is followed and refused, a look at another path is not taken, and a file
// seen missing by the look is still made by a write open.
TEST(File, TheResolversLookStandsForTheLookBeforeTheOpen)
{
    test::TempDir dir;
    const std::string file = dir.Write("Data.txt", "abc");
    const std::string pipe = dir / "pipe";
    ASSERT_TRUE(test::MakeFifo(pipe));
    std::filesystem::create_symlink(pipe, dir / "LinkToPipe");

    // ResolveDataPath fills this record, and the calls after it take it along with the path it
    // returned. The one object serves all the resolves below, so each has to overwrite what the
    // last one left.
    platform::DataPathLook look;
    EXPECT_EQ(file, platform::ResolveDataPath(dir.Path() + "/Data.txt", &look));
    EXPECT_TRUE(look.looked);
    EXPECT_TRUE(platform::IsReadableFile(file, nullptr, &look));
    std::FILE* stream = platform::OpenFileStream(file, "rb", nullptr, &look);
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);
    const std::string linkToData = dir / "LinkToData";
    std::filesystem::create_symlink(file, linkToData);
    // The resolver returns the link's own name, not its target's. The calls below must then follow
    // the link to find the regular file behind it.
    ASSERT_EQ(linkToData, platform::ResolveDataPath(linkToData, &look));
    EXPECT_TRUE(platform::IsReadableFile(linkToData, nullptr, &look));
    stream = platform::OpenFileStream(linkToData, "rb", nullptr, &look);
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);

    struct Case
    {
        std::string name;
        bool looked;
    };
    // An exactly spelled name leaves a look behind, while one matched by case, such as PIPE for
    // pipe, has looked set to false even though the case before left it true. With or without a
    // look, the pipe has to be refused.
    for (const Case& c : {Case{"pipe", true}, Case{"PIPE", false}, Case{"LinkToPipe", true}, Case{"linktopipe", false}})
    {
        SCOPED_TRACE(c.name);
        const std::string path = platform::ResolveDataPath(dir.Path() + "/" + c.name, &look);
        EXPECT_EQ(c.looked, look.looked);
        bool notAFile = false;
        EXPECT_FALSE(platform::IsReadableFile(path, &notAFile, &look));
        EXPECT_TRUE(notAFile);
        EXPECT_TRUE(test::FinishesWithoutBlocking(pipe,
                                                  [&]
                                                  {
                                                      // IsReadableFile already set the flag, so it is
                                                      // cleared to make the stream's own answer count.
                                                      notAFile = false;
                                                      EXPECT_EQ(nullptr,
                                                                platform::OpenFileStream(path, "rb", &notAFile, &look));
                                                      EXPECT_TRUE(notAFile);
                                                  }));
    }

    // A look at the file stands for nothing at the pipe's path.
    ASSERT_EQ(file, platform::ResolveDataPath(file, &look));
    bool notAFile = false;
    // The look describes a regular file, so using it for the pipe's path would wrongly give true.
    EXPECT_FALSE(platform::IsReadableFile(pipe, &notAFile, &look));
    EXPECT_TRUE(notAFile);

    // A missing file counts as looked at, with ENOENT as the finding. That is enough to refuse
    // reading, but the wb open must go on and create the file rather than take ENOENT as its
    // result.
    const std::string made = platform::ResolveDataPath(dir.Path() + "/New.txt", &look);
    ASSERT_TRUE(look.looked);
    EXPECT_EQ(ENOENT, look.error);
    EXPECT_FALSE(platform::IsReadableFile(made, nullptr, &look));
    stream = platform::OpenFileStream(made, "wb", nullptr, &look);
    ASSERT_NE(nullptr, stream);
    std::fclose(stream);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "New.txt"));
}
