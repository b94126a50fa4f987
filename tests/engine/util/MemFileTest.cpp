/*
 * Drives named in-memory files through their whole life: open by name, write or read at a moving
 * position, close, destroy. The files sit in one global table that outlives a test, so each test
 * destroys what it made, and table sizes are compared with a count taken just before. A file must
 * be closed before it can be opened again or destroyed, and a later open for reading or appending
 * finds the same object.
 */
#include "engine/util/MemFile.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Byte i is the low byte of i * 31 + 7: 7, 38, 69 and so on. As 31 is odd, 256 neighbouring bytes
// are all different, so a shifted read shows up.
std::string Pattern(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(i * 31 + 7);
    return bytes;
}

// Reads from the current position until Read returns 0. Pieces of 700 bytes do not line up with
// the blocks: the sixth covers 3500 to 4199 and so crosses 4096.
std::string ReadAll(MemFile* file)
{
    std::string out;
    char piece[700];
    while (int32_t count = file->Read(piece, sizeof(piece)))
        out.append(piece, static_cast<size_t>(count));
    return out;
}

} // namespace

TEST(MemFile, BytesWrittenComeBackIdentical)
{
    const std::string bytes = Pattern(5000);
    MemFile* file = MemFile::OpenForWrite("roundtrip", false);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(5000, file->Write(bytes.data(), 5000));
    EXPECT_EQ(2, file->NumBlocks());
    EXPECT_EQ(5000, file->Size());
    EXPECT_EQ(5000, file->Position());
    MemFile::Close(file);

    // Opening for reading finds the object that was written and puts its position back to 0,
    // without which ReadAll would start at the end.
    ASSERT_EQ(file, MemFile::OpenForRead("roundtrip"));
    EXPECT_EQ(0, file->Position());
    EXPECT_EQ(bytes, ReadAll(file));
    MemFile::Close(file);
    MemFile::Destroy("roundtrip");
    EXPECT_EQ(nullptr, MemFile::OpenForRead("roundtrip"));
}

TEST(MemFile, StoresEachByteXoredWithItsPositionsLowByte)
{
    const std::string bytes = Pattern(4200);
    MemFile* file = MemFile::OpenForWrite("stored", false);
    file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    for (int32_t p : {0, 1, 255, 256, 257, 4095, 4096, 4199})
    {
        // Position 4199 is byte 103 of block 1, and its low byte is 103 as well. The casts to
        // unsigned char keep the comparison independent of whether char is signed.
        const unsigned char stored = file->BlockData(p / MemFile::kBlockSize)[p % MemFile::kBlockSize];
        EXPECT_EQ(static_cast<unsigned char>(bytes[static_cast<size_t>(p)] ^ (p & 0xFF)), stored) << p;
    }
    // The low byte of 256 is 0, so this byte is stored unchanged, while position 1 turns 38 into
    // 39.
    EXPECT_EQ(static_cast<unsigned char>(bytes[256]), file->BlockData(0)[256]);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1] ^ 1), file->BlockData(0)[1]);
    MemFile::Close(file);
    MemFile::Destroy("stored");
}

TEST(MemFile, NamesDifferingOnlyInCaseShareOneFile)
{
    MemFile* file = MemFile::OpenForWrite("Replay+~3fLap", false);
    file->Write("abc", 3);
    MemFile::Close(file);
    EXPECT_EQ(file, MemFile::OpenForRead("REPLAY+~3FLAP"));
    EXPECT_EQ("abc", ReadAll(file));
    MemFile::Close(file);
    EXPECT_EQ(file, MemFile::OpenForWrite("replay+~3flap", true));
    EXPECT_STREQ("replay+~3flap", file->Name()); // the latest open's spelling
    MemFile::Close(file);
    // One destroy under a third spelling must lower the count by exactly one, which shows that the
    // three opens made a single entry.
    const int32_t count = gMemFiles.Count();
    MemFile::Destroy("REPLAY+~3FLAP");
    EXPECT_EQ(count - 1, gMemFiles.Count());
}

TEST(MemFile, AnOpenFileCannotBeOpenedAgainOrDestroyed)
{
    test::BoxProbe probe;
    MemFile* file = MemFile::OpenForWrite("busy", false);
    file->Write("data", 4);

    EXPECT_EQ(nullptr, MemFile::OpenForRead("busy"));
    EXPECT_EQ(test::AssertBoxText("!\"MemFile open, cannot open again\""), probe.LastText());
    // Opening for writing without append discards the old contents first, so the refusal speaks of
    // deleting rather than opening.
    EXPECT_EQ(nullptr, MemFile::OpenForWrite("BUSY", false));
    EXPECT_EQ(test::AssertBoxText("!\"MemFile open, cannot delete\""), probe.LastText());
    MemFile::Destroy("busy");
    EXPECT_EQ(test::AssertBoxText("!\"MemFile open, cannot destroy\""), probe.LastText());
    // One box for each refused call, and none from the opens and writes that succeeded.
    EXPECT_EQ(3u, probe.Count());

    // Nothing of the refused opens touched the file.
    MemFile::Close(file);
    ASSERT_EQ(file, MemFile::OpenForRead("busy"));
    EXPECT_EQ("data", ReadAll(file));
    MemFile::Close(file);
    MemFile::Close(nullptr);
    EXPECT_EQ(test::AssertBoxText("file != 0"), probe.LastText());
    MemFile::Destroy("busy");
}

TEST(MemFile, AppendContinuesAtTheEndAndRewritingEmpties)
{
    MemFile* file = MemFile::OpenForWrite("append", false);
    file->Write("first", 5);
    MemFile::Close(file);
    file = MemFile::OpenForWrite("append", true);
    EXPECT_EQ(5, file->Position());
    file->Write("+second", 7);
    MemFile::Close(file);
    MemFile::OpenForRead("append");
    EXPECT_EQ("first+second", ReadAll(file));
    MemFile::Close(file);

    // Without append the 12 bytes written above are dropped together with their blocks.
    file = MemFile::OpenForWrite("append", false);
    EXPECT_EQ(0, file->Size());
    EXPECT_EQ(0, file->NumBlocks());
    MemFile::Close(file);
    MemFile::Destroy("append");
}

TEST(MemFile, ReadsStopAtTheEndAndWritesInTheMiddleOverwrite)
{
    MemFile* file = MemFile::OpenForWrite("middle", false);
    const std::string bytes = Pattern(4100);
    file->Write(bytes.data(), 4100);
    file->SetPosition(4090);
    // The result is the position after the write, not the number of bytes written: 4090 + 10 =
    // 4100.
    EXPECT_EQ(4100, file->Write("0123456789", 10)); // across the block boundary, not past the end
    EXPECT_EQ(4100, file->Size());
    EXPECT_EQ(4105, file->Write("ABCDE", 5));
    EXPECT_EQ(4105, file->Size());

    char out[64];
    file->SetPosition(4088);
    // 4105 - 4088 leaves 17 bytes: two of the pattern, the ten digits and the five letters.
    EXPECT_EQ(17, file->Read(out, sizeof(out))); // across the end: only what is there
    EXPECT_EQ(bytes.substr(4088, 2) + "0123456789ABCDE", std::string(out, 17));
    EXPECT_EQ(0, file->Read(out, sizeof(out)));
    EXPECT_EQ(0, file->Read(out, -5));

    // Positions are clamped to the range from 0 to the size.
    file->SetPosition(-20);
    EXPECT_EQ(0, file->Position());
    file->SetPosition(99999);
    EXPECT_EQ(4105, file->Position());
    MemFile::Close(file);
    MemFile::Destroy("middle");
}

TEST(MemFile, DestroyMemFileEncodesTheName)
{
    MemFile* file = MemFile::OpenForWrite("+~3f+~7cTrack", false);
    MemFile::Close(file);
    const int32_t count = gMemFiles.Count();
    // The plain name is encoded before the lookup: '?' becomes +~3f and '|' becomes +~7c. This one
    // matches no file, so the table keeps its count.
    DestroyMemFile("?|Missing");
    EXPECT_EQ(count, gMemFiles.Count());
    DestroyMemFile("?|track");
    EXPECT_EQ(count - 1, gMemFiles.Count());
    EXPECT_EQ(nullptr, MemFile::OpenForRead("+~3f+~7cTrack"));
}
