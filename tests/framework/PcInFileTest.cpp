/*
 * Checks the reading file on top of a platform handle: partial reads, positions, skips, the
 * invalid handle and closing. Each test writes its own temporary file, and most open it through
 * Open, which ties the handle to a counted pointer. Reads and skips move one shared position, so
 * the expected numbers in a test depend on the calls before them.
 */
#include "framework/PcInFile.h"
#include "framework/SafePointer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using qorv::PcInFile;
using qorv::SafePointer;

namespace
{

// The handle passes to the PcInFile and that object to the pointer, so the caller has nothing to
// close. Sharing allows both reading and writing, and so doesn't get in the way of other opens.
SafePointer<PcInFile> Open(const std::string& path)
{
    return SafePointer<PcInFile>(
        new PcInFile(platform::OpenFileForReading(path, platform::FILE_SHARE_READ_WRITE)));
}

} // namespace

TEST(PcInFile, ReadsPartlyAndToTheEnd)
{
    test::TempDir dir;
    const SafePointer<PcInFile> file = Open(dir.Write("ten.bin", "0123456789"));
    char bytes[100] = {};
    EXPECT_EQ(10u, file->getSize());
    EXPECT_FALSE(file->isAtEnd());
    EXPECT_EQ(4u, file->read(bytes, 4));
    EXPECT_EQ(4u, file->getPosition());
    // Asks for more than is left: 10 - 4 = 6 bytes come back, and that is not an error. At the
    // end, the next read gives 0.
    EXPECT_EQ(6u, file->read(bytes, 100));
    EXPECT_EQ("456789", std::string(bytes, 6));
    EXPECT_TRUE(file->isAtEnd());
    EXPECT_EQ(0u, file->read(bytes, 100));

    std::string text = "ab";
    EXPECT_TRUE(file->setPosition(7));
    // The string is resized to the 5 bytes asked for and its old content is replaced. Only 3 bytes
    // are left from position 7, so the last two stay zero, and callers need the returned count to
    // know how much is real.
    EXPECT_EQ(3u, file->read(text, 5));
    // The length is given explicitly, because a plain literal would end at the first zero byte.
    EXPECT_EQ(std::string("789\0\0", 5), text);
    EXPECT_EQ("NotImplemented!", file->toString());
}

TEST(PcInFile, PositionsPastTheEndAndHugeSkips)
{
    test::TempDir dir;
    const SafePointer<PcInFile> file = Open(dir.Write("ten.bin", "0123456789"));
    char bytes[4] = {};
    // A position beyond the end is accepted and kept. It counts as being at the end, and reads
    // there give nothing.
    EXPECT_TRUE(file->setPosition(20));
    EXPECT_TRUE(file->isAtEnd());
    EXPECT_EQ(0u, file->read(bytes, 4));

    EXPECT_TRUE(file->setPosition(0));
    EXPECT_EQ(4u, file->read(bytes, 4));
    // The distance is unsigned but may wrap: 4 + 2^64 - 2 is 2 modulo 2^64, so a huge skip moves
    // backwards.
    EXPECT_TRUE(file->skip(UINT64_MAX - 1)); // 2^64 - 2: two bytes back
    EXPECT_EQ(2u, file->getPosition());
    EXPECT_TRUE(file->skip(2));
    // From 4, this would land at -1. A skip that fails leaves the position where it was.
    EXPECT_FALSE(file->skip(UINT64_MAX - 4)); // 2^64 - 5 would land before the start
    EXPECT_EQ(4u, file->getPosition());
    // 2^63 doesn't fit a signed 64-bit offset, so it is refused, again without moving.
    EXPECT_FALSE(file->setPosition(uint64_t{1} << 63));
    EXPECT_EQ(4u, file->getPosition());
}

TEST(PcInFile, EmptyFileIsAtItsEndAtOnce)
{
    test::TempDir dir;
    const SafePointer<PcInFile> file = Open(dir.Write("empty.bin", ""));
    EXPECT_TRUE(file->isAtEnd());
    EXPECT_EQ(0u, file->getSize());
}

TEST(PcInFile, TheInvalidHandleFailsEverything)
{
    PcInFile file(platform::INVALID_FILE);
    char bytes[4] = {};
    EXPECT_EQ(0u, file.getSize());
    EXPECT_EQ(0u, file.getPosition());
    // Reporting the end lets a loop that reads until isAtEnd stop at once on a file that could not
    // be opened.
    EXPECT_TRUE(file.isAtEnd());
    EXPECT_EQ(0u, file.read(bytes, 4));
    EXPECT_FALSE(file.setPosition(0));
    EXPECT_FALSE(file.skip(1));
    EXPECT_EQ(platform::INVALID_FILE, file.getHandle());
}

TEST(PcInFile, TheLastPointerClosesTheFile)
{
    test::TempDir dir;
    const std::string path = dir.Write("closed.bin", "abc");
    {
        const SafePointer<PcInFile> file = Open(path);
        // An open that shares with nobody fails while another handle exists, so this serves to
        // detect that the file is still open.
        EXPECT_EQ(platform::INVALID_FILE, platform::OpenFileForReading(path, platform::FILE_SHARE_NONE));
    }
    const int exclusive = platform::OpenFileForReading(path, platform::FILE_SHARE_NONE);
    EXPECT_NE(platform::INVALID_FILE, exclusive);
    // This handle was never given to a PcInFile, so it has to be closed by hand.
    platform::CloseFile(exclusive);
}
