/*
 * Checks the file functions: opening, reading, writing, seeking, file records, searches by
 * pattern, and how names are resolved. The cases work on real files in a temporary folder. A file
 * written through a handle is closed before its content is compared, because output may still be
 * buffered until then. Names match without regard to case or kind of slash, and only regular files
 * open. The failure values differ between functions: null, -1, EOF, or a short count.
 */
#include "framework/FileHandle.h"
#include "framework/KeywordParser.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace qorv;

TEST(FileHandle, NullNameOpensNothing)
{
    EXPECT_EQ(nullptr, FileHandle_Open(nullptr, "rb"));
}

TEST(FileHandle, MissingFileOpensNothing)
{
    test::TempDir dir;
    EXPECT_EQ(nullptr, FileHandle_Open((dir / "missing.txt").c_str(), "rb"));
    platform::FindData record;
    // A missing file and a null name give the same -1.
    EXPECT_EQ(-1, FileHandle_Stat((dir / "missing.txt").c_str(), record));
    EXPECT_EQ(-1, FileHandle_Stat(nullptr, record));
}

TEST(FileHandle, WritesReadsSeeksAndTells)
{
    test::TempDir dir;
    const std::string path = dir / "out.txt";
    FileHandle* out = FileHandle_Open(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(3u, FileHandle_Write("abc", 1, 3, out));
    EXPECT_EQ('d', FileHandle_Putc('d', out));
    EXPECT_GE(FileHandle_Puts("\nline two\n", out), 0);
    // The result is the number of characters written: "lap 12 ok" has 9.
    EXPECT_EQ(9, FileHandle_Printf(out, "lap %d %s", 12, "ok"));
    EXPECT_EQ(0, FileHandle_Flush(out));
    // 3 + 1 + 10 + 9 characters have been written so far.
    EXPECT_EQ(23, FileHandle_Tell(out));
    EXPECT_EQ(0, FileHandle_Close(out));
    EXPECT_EQ("abcd\nline two\nlap 12 ok", test::TempDir::Read(path));

    platform::FindData record;
    EXPECT_EQ(0, FileHandle_Stat(path.c_str(), record));
    EXPECT_EQ(23u, record.size);

    FileHandle* in = FileHandle_Open(path.c_str(), "rb");
    ASSERT_NE(nullptr, in);
    // Room for 7 characters and the terminating zero, which makes the second line come back in
    // parts.
    char line[8];
    ASSERT_EQ(line, FileHandle_Gets(line, sizeof(line), in));
    EXPECT_STREQ("abcd\n", line);
    ASSERT_EQ(line, FileHandle_Gets(line, sizeof(line), in));
    EXPECT_STREQ("line tw", line); // at most size - 1 characters
    EXPECT_EQ(23, FileHandle_Size(in));
    // The two reads took 5 and 7 characters, so the position is 12; asking for the size must not
    // move it.
    EXPECT_EQ(12, FileHandle_Tell(in)); // the size leaves the position
    // Two before the end of 23 is position 21, the 'o' of the closing "ok".
    EXPECT_EQ(0, FileHandle_Seek(in, -2, FILE_SEEK_END));
    EXPECT_EQ('o', FileHandle_Getc(in));
    EXPECT_EQ(0, FileHandle_Seek(in, 1, FILE_SEEK_START));
    // One from the start and one more from there gives position 2, where the 'c' of "abcd" stands.
    EXPECT_EQ(0, FileHandle_Seek(in, 1, FILE_SEEK_CURRENT));
    EXPECT_EQ(2, FileHandle_Tell(in));
    char bytes[2];
    EXPECT_EQ(2u, FileHandle_Read(bytes, 1, 2, in));
    EXPECT_EQ('c', bytes[0]);
    // A seek to before the start is refused, yet it does not set the handle's error mark.
    EXPECT_NE(0, FileHandle_Seek(in, -100, FILE_SEEK_START));
    EXPECT_EQ(0, FileHandle_Error(in));
    EXPECT_EQ(0, FileHandle_Close(in));
}

TEST(FileHandle, EofOnlyAfterAReadHitsTheEnd)
{
    test::TempDir dir;
    const std::string path = dir.Write("two.bin", "xy");
    FileHandle* in = FileHandle_Open(path.c_str(), "rb");
    ASSERT_NE(nullptr, in);
    char bytes[4];
    // Asks for just the 2 bytes the file holds; a larger request would already have run into the
    // end.
    EXPECT_EQ(2u, FileHandle_Read(bytes, 1, 2, in));
    EXPECT_EQ(0, FileHandle_Eof(in)); // at the size, but no read has hit the end yet
    EXPECT_EQ(EOF, FileHandle_Getc(in));
    EXPECT_NE(0, FileHandle_Eof(in));
    EXPECT_EQ(nullptr, FileHandle_Gets(bytes, sizeof(bytes), in));
    // Rewinding clears the end mark as well as the position, so reading works again.
    FileHandle_Rewind(in);
    EXPECT_EQ(0, FileHandle_Eof(in));
    EXPECT_EQ('x', FileHandle_Getc(in));
    EXPECT_EQ(0, FileHandle_Close(in));
}

TEST(FileHandle, AFailedWriteIsReportedAgainByTheClose)
{
    test::TempDir dir;
    // The handle is opened for reading only, which makes the write below fail without needing a
    // full disk.
    FileHandle* in = FileHandle_Open(dir.Write("r.txt", "abc").c_str(), "rb");
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(0u, FileHandle_Write("z", 1, 1, in));
    EXPECT_NE(0, FileHandle_Error(in));
    // The close itself succeeds, but a writer that checks only the close still learns of it.
    EXPECT_EQ(EOF, FileHandle_Close(in));
}

TEST(FileHandle, NamesResolveWithoutRegardToCaseAndSeparator)
{
    test::TempDir dir;
    dir.Write("Data/Cars.TXT", "car");
    // Only the part below the temporary folder changes its case and separators; the file was
    // created as Data/Cars.TXT.
    FileHandle* in = FileHandle_Open((dir.Path() + "\\data\\cars.txt").c_str(), "rb");
    ASSERT_NE(nullptr, in);
    EXPECT_EQ('c', FileHandle_Getc(in));
    EXPECT_EQ(0, FileHandle_Close(in));
    platform::FindData record;
    EXPECT_EQ(0, FileHandle_Stat((dir.Path() + "/DATA/cars.txt").c_str(), record));
}

// CanRead answers what a read open finds, for names in another case and entries that are no file.
TEST(FileHandle, CanReadAgreesWithAReadOpen)
{
    test::TempDir dir;
    dir.Write("Cars/Team.CAR", "car");
    dir.Write("Cars/Folder/inside.txt", "x");
    ASSERT_TRUE(test::MakeFifo(dir / "pipe.txt"));
    const struct
    {
        std::string name;
        bool readable;
    } cases[] = {
        {dir / "Cars/Team.CAR", true},
        {dir.Path() + "\\cars\\team.car", true},
        {dir / "Cars/missing.car", false},
        {dir / "Nowhere/Team.CAR", false},
        {dir / "Cars/Folder", false},
        {dir / "pipe.txt", false},
    };
    for (const auto& c : cases)
    {
        // Keeps what may be said on stderr about the pipe out of the test's own output.
        testing::internal::CaptureStderr();
        const bool readable = FileHandle_CanRead(c.name.c_str());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.readable, readable) << c.name;
        if (c.name.find("pipe") != std::string::npos)
            continue; // opening a pipe is the other test's
        testing::internal::CaptureStderr();
        FileHandle* in = FileHandle_Open(c.name.c_str(), "rb");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(readable, in != nullptr) << c.name;
        if (in != nullptr)
            FileHandle_Close(in);
    }
    EXPECT_FALSE(FileHandle_CanRead(nullptr));
}

TEST(FileHandle, PrintfRefusesNullArguments)
{
    test::TempDir dir;
    const std::string path = dir / "p.txt";
    EXPECT_EQ(-1, FileHandle_Printf(nullptr, "x"));
    FileHandle* out = FileHandle_Open(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    // The refused call must leave nothing behind, as the empty file at the end shows.
    EXPECT_EQ(-1, FileHandle_Printf(out, nullptr));
    EXPECT_EQ(0, FileHandle_Close(out));
    EXPECT_EQ("", test::TempDir::Read(path));
}

TEST(FindFile, NoMatchGivesNoHandle)
{
    test::TempDir dir;
    dir.Write("a.veh", "");
    platform::FindData record;
    // No match, a missing folder and a null pattern all give a null handle, so there is no search
    // to close.
    EXPECT_EQ(nullptr, FindFile_First((dir / "*.gdb").c_str(), record));
    EXPECT_EQ(nullptr, FindFile_First((dir / "missing/*.*").c_str(), record));
    EXPECT_EQ(nullptr, FindFile_First(nullptr, record));
}

TEST(FindFile, WalksEveryMatch)
{
    test::TempDir dir;
    dir.Write("b.veh", "12");
    dir.Write("A.VEH", "1");
    dir.Write("c.txt", "");
    platform::FindData record;
    FindHandle* find = FindFile_First((dir / "*.veh").c_str(), record);
    ASSERT_NE(nullptr, find);
    // A.VEH was written second but comes first, and it matches *.veh in spite of its case.
    EXPECT_EQ("A.VEH", record.name);
    EXPECT_EQ(1u, record.size);
    // Nonzero means that another match was stored in the record, and 0 that there are no more. The
    // handle still has to be closed after the last match.
    EXPECT_NE(0, FindFile_Next(find, record));
    EXPECT_EQ("b.veh", record.name);
    EXPECT_EQ(0, FindFile_Next(find, record));
    EXPECT_NE(0, FindFile_Close(find));
}

// Only regular files open: a pipe is reported by name and never waited on, in any mode;
// the keyword parser's file read goes the same way.
TEST(FileHandle, APipeIsReportedAndNeverWaitedOn)
{
    test::TempDir dir;
    const std::string pipe = dir / "pipe.txt";
    ASSERT_TRUE(test::MakeFifo(pipe));
    // Opening a pipe normally waits for its other end, so each attempt runs under a helper that
    // notices blocking. "rb" comes first and is therefore the only mode expected to produce the
    // message.
    for (const char* mode : {"rb", "wb", "ab+"})
    {
        FileHandle* handle = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(
            test::FinishesWithoutBlocking(pipe, [&] { handle = FileHandle_Open(pipe.c_str(), mode); }))
            << mode;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, handle) << mode;
        if (handle != nullptr)
            FileHandle_Close(handle);
        // Said once for the name, however often it is tried.
        if (std::string(mode) == "rb")
        {
            EXPECT_NE(std::string::npos, said.find("\"" + pipe + "\" is not a regular file")) << said;
        }
        else
        {
            EXPECT_EQ("", said) << mode;
        }
    }
    KeywordParser parser;
    // Starts as true, so the false checked below must have come from parseFile.
    bool parsed = true;
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe, [&] { parsed = parser.parseFile(pipe); }));
    EXPECT_FALSE(parsed);
}
