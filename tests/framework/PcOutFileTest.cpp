/*
 * Checks PcOutFile through the OutFile interface against a real file in a temporary directory. The
 * fixture opens the file before each test, and the tests compare the object's own position with
 * the size on disk and the bytes read back by path. Writes, resizes and readers taken from the
 * file act on one position, so a move made through one shows in the others. The last tests cover
 * how long the handle stays open and what comes back when the handle can't write.
 */
#include "framework/PcOutFile.h"
#include "platform/File.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using qorv::InFile;
using qorv::OutFile;
using qorv::PcOutFile;
using qorv::SafePointer;
using qorv::SeekableInBuffer;

namespace
{

class PcOutFileTest : public ::testing::Test
{
protected:
    PcOutFileTest() : path(dir / "out.dat") { reopen(); }

    void reopen()
    {
        // The old pointer goes first because a second open for writing is refused while the first
        // handle lives.
        file = SafePointer<OutFile>();
        const platform::FileDescriptor handle = platform::CreateFileForWriting(path);
        ASSERT_NE(platform::INVALID_FILE, handle);
        file = SafePointer<OutFile>(new PcOutFile(handle));
    }

    uint64_t sizeOnDisk() const { return std::filesystem::file_size(path); }

    // True while another open that wants to write is kept out: the handle is still open.
    bool handleOpen() const
    {
        const platform::FileDescriptor other = platform::CreateFileForWriting(path);
        platform::CloseFile(other);
        return other == platform::INVALID_FILE;
    }

    // The order of these members matters: path is built from dir, and file is destroyed before
    // dir, so it lets go of its handle while the directory still exists.
    test::TempDir dir;
    std::string path;
    SafePointer<OutFile> file;
};

} // namespace

TEST_F(PcOutFileTest, WriteMovesThePositionAndGrowsTheFile)
{
    EXPECT_EQ(10u, file->write("0123456789", 10));
    EXPECT_EQ(10u, file->getPosition());
    EXPECT_EQ(10u, sizeOnDisk());
    EXPECT_EQ(0u, file->write(std::string()));
    EXPECT_EQ(10u, file->getPosition());
    EXPECT_EQ(3u, file->write(std::string("abc")));
    EXPECT_EQ("0123456789abc", test::TempDir::Read(path));
}

// The position afterwards is the larger of the old position and the new size: position 40 with new
// size 10 stays 40, while position 20 with new size 30 becomes 30.
TEST_F(PcOutFileTest, SetSizeKeepsThePositionOrMovesItToTheNewEnd)
{
    const struct
    {
        uint64_t fileSize;
        uint64_t position;
        uint64_t newSize;
        uint64_t positionAfter;
    } cases[] = {
        {100, 40, 10, 40},   // cut below the position: the position stays past the end
        {10, 10, 100, 100},  // grown: the position goes to the new end
        {100, 100, 60, 100}, // cut at the end
        {50, 20, 30, 30},    // grown past the position from below: the new end
        {0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileSize);
        reopen();
        file->write(std::string(c.fileSize, 'x'));
        ASSERT_TRUE(file->getSeekableInBuffer()->setPosition(c.position));
        EXPECT_TRUE(file->setSize(c.newSize));
        EXPECT_EQ(c.newSize, sizeOnDisk());
        EXPECT_EQ(c.positionAfter, file->getPosition());
    }
}

TEST_F(PcOutFileTest, WriteAfterCuttingBelowThePositionFillsTheGapWithZeros)
{
    file->write(std::string(100, 'x'));
    file->getSeekableInBuffer()->setPosition(40);
    ASSERT_TRUE(file->setSize(10));
    // The write starts at 40, not at the new end 10, so the file ends at 45 and bytes 10 to 39
    // read as zeros.
    EXPECT_EQ(5u, file->write("hello", 5));
    EXPECT_EQ(45u, sizeOnDisk());
    EXPECT_EQ(std::string(10, 'x') + std::string(30, '\0') + "hello", test::TempDir::Read(path));
}

TEST_F(PcOutFileTest, ReadersShareTheOnePosition)
{
    file->write("abcdefgh", 8);
    const SafePointer<SeekableInBuffer> reader = file->getSeekableInBuffer();
    ASSERT_TRUE(reader->setPosition(0));
    char back[8] = {};
    EXPECT_EQ(8u, reader->read(back, 8));
    EXPECT_EQ("abcdefgh", std::string(back, 8));
    EXPECT_EQ(8u, reader->getSize());

    // Reading eight bytes from 0 brought the shared position back to 8, so these two land after
    // "h" without a seek, and the reader then reports 10.
    file->write("ij", 2);
    EXPECT_EQ(10u, reader->getPosition());
    EXPECT_EQ("abcdefghij", test::TempDir::Read(path));
}

TEST_F(PcOutFileTest, HandleLivesWhileAnyPointerHoldsIt)
{
    SafePointer<InFile> reader = file->getInFile();
    file->write("data", 4);
    // From here only the reader keeps the handle open; dropping it as well closes the file.
    file = SafePointer<OutFile>();
    EXPECT_TRUE(handleOpen());
    EXPECT_EQ(4u, reader->getSize());
    reader = SafePointer<InFile>();
    EXPECT_FALSE(handleOpen());
}

TEST_F(PcOutFileTest, FailuresShowInResults)
{
    // A file on a handle that only reads: every write and resize fails.
    const platform::FileDescriptor readOnly =
        platform::OpenFileForReading(path, platform::FILE_SHARE_READ_WRITE);
    // The fixture's file still has this path open for writing, which is why the open above shares
    // both reading and writing.
    ASSERT_NE(platform::INVALID_FILE, readOnly);
    const SafePointer<OutFile> reading(new PcOutFile(readOnly));
    EXPECT_EQ(0u, reading->write("x", 1));
    // The position still moves as after a resize.
    EXPECT_FALSE(reading->setSize(5));
    EXPECT_EQ(5u, reading->getPosition());

    const SafePointer<OutFile> invalid(new PcOutFile(platform::INVALID_FILE));
    EXPECT_EQ(0u, invalid->write("x", 1));
    EXPECT_EQ(0u, invalid->getPosition());
    EXPECT_FALSE(invalid->setSize(5));
}
