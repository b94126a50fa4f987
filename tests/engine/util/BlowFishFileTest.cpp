/*
 * Checks a file class that collects text while writing and stores it as a 4-byte little-endian
 * length followed by enciphered 8-byte blocks. The fixture supplies a shared cipher and a
 * temporary folder; the tests write or plant files there, open them again and compare mode,
 * position, text and raw bytes. Opening decides from the size and the length field whether a file
 * is enciphered or plain, and the same reading calls then serve both kinds. A written file reaches
 * its path only when it is closed. Wrong use is watched through a probe that collects assertion
 * boxes.
 */
#include "engine/util/BlowFishFile.h"
#include "framework/BlowFish.h"
#include "support/BoxProbe.h"
#include "support/SmartFileLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The content of the golden enciphered file.
const std::string kGoldenText =
    "// Touring car data\r\nDriver = \"Jan Kowalski\"\r\nTeam\r\n{\r\n  Name = Falcon "
    "Racing\r\n  Number = 17\r\n}\r\n";

// Builds the length field without the class under test, lowest byte first: 13 gives 0D 00 00 00
// and -1 gives four FF bytes. The cast to unsigned keeps the shifts plain for negative lengths.
std::string Int32LE(int32_t value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
    return out;
}

// The cipher is made through static calls and shared by the file objects. CreateCipher raises a
// box when one already exists, so SetUp relies on the TearDown before it having destroyed its own.
class BlowFishFileTest : public ::testing::Test
{
protected:
    void SetUp() override { BlowFishFile::CreateCipher(); }
    void TearDown() override { BlowFishFile::DestroyCipher(); }

    // Writes text enciphered and returns the file's path.
    std::string WriteEnciphered(const std::string& name, const std::string& text)
    {
        const std::string path = *mDir / name;
        BlowFishFile file;
        // EXPECT is used since the ASSERT macros return without a value, which a function
        // returning a string does not allow.
        EXPECT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        EXPECT_EQ(static_cast<int32_t>(text.size()),
                  file.Write(text.data(), static_cast<int32_t>(text.size())));
        EXPECT_TRUE(file.Close());
        return path;
    }

    std::unique_ptr<test::TempDir> mDir = std::make_unique<test::TempDir>();
};

} // namespace

TEST_F(BlowFishFileTest, WrittenFilesReadBack)
{
    // Written in mixed case and opened below in capitals: the open has to find the file although
    // the case differs, while GetName keeps the caller's spelling.
    const std::string path = *mDir / "Profile.plr";
    BlowFishFile writer;
    ASSERT_TRUE(writer.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    EXPECT_EQ(BlowFishFile::MODE_WRITEENCRYPTED, writer.GetFileMode());
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_TRUE(writer.PutString("[PLAYER]\r\n"));
    EXPECT_TRUE(writer.FPrintf("Name=\"%s\"\r\nRaces=%d\r\n", "Anna", 12));
    EXPECT_EQ(5, writer.Write("Last\n", 5));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(BlowFishFile::MODE_NONE, writer.GetFileMode());

    const std::string text = "[PLAYER]\r\nName=\"Anna\"\r\nRaces=12\r\nLast\n";
    const std::string stored = test::TempDir::Read(path);
    // The text is 38 bytes, padded to 40 for whole blocks, so the file has 44 with its length
    // field. The field holds 38, not 40, which tells reading where the padding starts.
    EXPECT_EQ(4 + BlowFish::PaddedLength(static_cast<uint32_t>(text.size())), stored.size());
    EXPECT_EQ(Int32LE(static_cast<int32_t>(text.size())), stored.substr(0, 4));
    EXPECT_EQ(std::string::npos, stored.find("PLAYER"));

    BlowFishFile reader;
    ASSERT_TRUE(reader.ReadOpen((*mDir / "PROFILE.PLR").c_str(), SFMODE_BINARY));
    EXPECT_EQ(BlowFishFile::MODE_ENCRYPTED, reader.GetFileMode());
    EXPECT_STREQ((*mDir / "PROFILE.PLR").c_str(), reader.GetName()); // as given
    EXPECT_EQ(text, test::ReadLines(reader));
    EXPECT_TRUE(reader.Rewind());
    char all[100] = {};
    EXPECT_EQ(static_cast<int32_t>(text.size()), reader.Read(all, sizeof(all)));
    EXPECT_EQ(text, all);
    EXPECT_EQ(static_cast<int32_t>(text.size()), reader.Tell());
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
}

// Thirteen bytes take two 8-byte blocks, and the length field brings the 16 to 20. The reads ask
// for more than the text but get 13, since padding is not handed out.
TEST_F(BlowFishFileTest, ThirteenBytesMakeATwentyByteFile)
{
    const std::string path = WriteEnciphered("13.dat", "thirteen byte");
    EXPECT_EQ(20u, fs::file_size(path));
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    char bytes[32] = {};
    EXPECT_EQ(13, file.Read(bytes, 8) + file.Read(bytes + 8, 20));
    EXPECT_STREQ("thirteen byte", bytes);
    EXPECT_EQ(13, file.Tell());
    EXPECT_EQ(0, file.Read(bytes, 1));
}

TEST_F(BlowFishFileTest, ClassifiesFilesBySizeAndLengthField)
{
    struct Case
    {
        int32_t size;
        int32_t length; // the first four bytes, when the file has them
        bool enciphered;
    };
    // A file is enciphered when the length is not negative and the size is exactly 4 plus the
    // length rounded up to a multiple of 8: length 9 needs 4 + 16 = 20, so with size 12 it is
    // plain. Rounding -1 or -7 up gives 0, which would fit size 4, so the sign must count by
    // itself. INT32_MAX checks that rounding up does not overflow into a match.
    const Case cases[] = {
        {0, 0, false},  {3, 0, false},         {4, 0, true},   {4, -1, false},  {4, -7, false},
        {4, -8, false}, {4, 1, false},         {12, 0, false}, {12, 1, true},   {12, 8, true},
        {12, 9, false}, {20, 9, true},         {20, 16, true}, {20, 17, false}, {21, 16, false},
        {11, 7, false}, {4, INT32_MAX, false},
    };
    test::BoxProbe probe;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " length " << c.length);
        std::string bytes = Int32LE(c.length);
        bytes.resize(static_cast<size_t>(c.size), 'x');
        const std::string path = mDir->Write("classify.dat", bytes);
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
        EXPECT_EQ(c.enciphered ? BlowFishFile::MODE_ENCRYPTED : BlowFishFile::MODE_PLAIN, file.GetFileMode());

        // Neither kind reads past its data or goes negative.
        char piece[5];
        int32_t total = 0;
        while (int32_t count = file.Read(piece, sizeof(piece)))
            total += count;
        // An enciphered file yields as many bytes as its length field says; a plain one yields the
        // whole file, with the four bytes that looked like a length. Size 20 gives 9 for length 9,
        // but 20 for length 17.
        EXPECT_EQ(c.enciphered ? c.length : c.size, total);
        EXPECT_EQ(total, file.Tell());
        EXPECT_EQ(nullptr, file.ReadLine(piece, sizeof(piece)));
    }
    EXPECT_EQ(0u, probe.Count());
}

// A length field of a text length that the size does not fit marks a damaged enciphered file
// (read as plain text); it is cut short only when it promises more than the blocks hold.
TEST_F(BlowFishFileTest, ALengthFieldTheSizeDoesNotFitIsWrongAndCutShortWhenItPromisesMore)
{
    struct Case
    {
        int32_t size;
        int32_t length;
        bool wrong;
        bool cutShort;
    };
    // Length 9 in 12 bytes promises more than the 8 held, so it is wrong and cut short. Length 8
    // in 20 bytes is wrong because it needs only 12, but nothing is lacking. Size 3 has no whole
    // field, and -1 and 0x41414141 are not taken as text lengths, while 64 MiB still is.
    const Case cases[] = {
        {12, 1, false, false},         {12, 9, true, true},  {20, 8, true, false}, {3, 0, false, false},
        {4, 0, false, false},          {4, -1, false, false}, {12, 0x41414141, false, false},
        {28, 64 * 1024 * 1024, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " length " << c.length);
        std::string bytes = Int32LE(c.length);
        bytes.resize(static_cast<size_t>(c.size), 'x');
        const std::string path = mDir->Write("length.dat", bytes);
        // Both start at -1 so that the checks prove they are set to 0 when the answer is no, not
        // left as they were.
        int32_t promised = -1;
        int32_t held = -1;
        EXPECT_EQ(BlowFishFile::HasWrongLength(path.c_str(), promised, held), c.wrong);
        EXPECT_EQ(promised, c.wrong ? c.length : 0);
        EXPECT_EQ(held, c.wrong ? c.size - 4 : 0);
        EXPECT_EQ(BlowFishFile::IsCutShort(path.c_str(), promised, held), c.cutShort);
    }
}

// The whole text comes back only from an enciphered file that a write of it would give again,
// byte for byte: not from a plain file, nor from one whose padding deciphers to other bytes.
TEST_F(BlowFishFileTest, TheWholeTextComesOnlyFromAFileItsWriteWouldGive)
{
    const std::string text = "thirteen byte";
    const std::string written = test::TempDir::Read(WriteEnciphered("whole.dat", text));
    std::string padded = written;
    padded.back() = static_cast<char>(padded.back() ^ 0x5A); // the last block deciphers to other bytes
    struct Case
    {
        const char* what;
        std::string bytes;
        bool whole;
    };
    const Case cases[] = {
        {"written", written, true},
        {"other padding", padded, false},
        {"plain", text, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = mDir->Write("whole-case.dat", c.bytes);
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        // Four bytes take three characters and a terminator, which leaves the position inside the
        // text; the whole image must not depend on where reading stands.
        char first[4];
        ASSERT_NE(nullptr, file.ReadLine(first, sizeof(first))); // read partly before
        // The marker text shows that a refused call leaves the given image alone.
        BlowFishImage whole{"unchanged", ""};
        EXPECT_EQ(c.whole, file.GetWholeImage(whole));
        EXPECT_EQ(c.whole ? text : "unchanged", whole.text);
        EXPECT_EQ(c.whole ? written.substr(4) : "", whole.blocks);
    }
}

// A write that takes unchanged blocks from an earlier image puts the bytes a write without it
// puts, whatever the earlier text shares with the new one, and its image reads back as such.
TEST_F(BlowFishFileTest, BlocksTakenFromAnEarlierImageAreTheBytesEncipheringGives)
{
    const std::string earlier = "Name=\"Anna\"\r\nRaces=12\r\nWins=3\r\nLast line\r\n"; // 43 bytes
    BlowFishImage image;
    {
        const std::string path = WriteEnciphered("earlier.plr", earlier);
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
        ASSERT_TRUE(file.GetWholeImage(image));
    }
    BlowFishImage unlike = image;
    unlike.blocks.pop_back(); // blocks that cannot belong to the text are not taken
    // One changed bit in the first block gives blocks that fit the text in length but that
    // enciphering would not produce.
    std::string otherBlocks = image.blocks;
    otherBlocks[3] = static_cast<char>(otherBlocks[3] ^ 1);
    struct Case
    {
        const char* what;
        std::string text;
        const BlowFishImage& previous;
    };
    const BlowFishImage none;
    // The earlier text fills five blocks and part of a sixth, 48 bytes when padded. Changing 12 to
    // 13 alters the third block alone; 24 characters leave three full blocks, 40 leave five
    // without padding, and the added line needs a seventh.
    const Case cases[] = {
        {"the same", earlier, image},
        {"one block changed", "Name=\"Anna\"\r\nRaces=13\r\nWins=3\r\nLast line\r\n", image},
        {"the last partial block changed", earlier.substr(0, 42) + "!", image},
        {"shorter in the last block", earlier.substr(0, 41), image},
        {"shorter by blocks", earlier.substr(0, 24), image},
        {"a block longer", earlier + "Extra=1\r\n", image},
        {"a whole block's padding", earlier.substr(0, 40), image},
        {"a byte past the end that masks to zero", earlier + "E", image},
        {"empty", "", image},
        {"no earlier image", earlier, none},
        {"blocks of another length", earlier, unlike},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An ordinary write of the same text gives the expected file, so a block wrongly taken
        // from the image shows as a difference.
        const std::string plain = test::TempDir::Read(WriteEnciphered("plain.plr", c.text));
        const std::string path = *mDir / "reused.plr";
        BlowFishFile file;
        BlowFishImage written;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        ASSERT_EQ(static_cast<int32_t>(c.text.size()),
                  file.Write(c.text.data(), static_cast<int32_t>(c.text.size())));
        // Takes the place of Close: it finishes the file and also fills the second image with the
        // new text and blocks, which could serve a next write as its earlier image.
        ASSERT_TRUE(file.CloseReusing(c.previous, written));
        EXPECT_EQ(plain, test::TempDir::Read(path));
        EXPECT_EQ(c.text, written.text);
        EXPECT_EQ(plain.substr(4), written.blocks);
    }
    // The taken blocks are those of the image, not enciphered again: a block of the image that
    // encipherment would not give shows in the file.
    BlowFishImage forged{earlier, otherBlocks};
    BlowFishImage written;
    BlowFishFile file;
    const std::string path = *mDir / "forged.plr";
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    ASSERT_TRUE(file.PutString(earlier.c_str()));
    ASSERT_TRUE(file.CloseReusing(forged, written));
    // The text equals the image's text, so its blocks are all taken and the changed bit turns up
    // in the file. Enciphering afresh would have given the unchanged blocks.
    EXPECT_EQ(otherBlocks, test::TempDir::Read(path).substr(4));
}

// Empty text makes a file of the length field alone, four zero bytes, which still counts as
// enciphered. Seeking to 0 succeeds because the end is a valid position.
TEST_F(BlowFishFileTest, EmptyEncipheredFileReadsAsEmpty)
{
    const std::string path = WriteEnciphered("empty.dat", "");
    EXPECT_EQ(Int32LE(0), test::TempDir::Read(path));
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_EQ(BlowFishFile::MODE_ENCRYPTED, file.GetFileMode());
    char line[8];
    EXPECT_EQ(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_EQ(0, file.Read(line, sizeof(line)));
    EXPECT_EQ(1, file.Seek(0));
}

TEST_F(BlowFishFileTest, WriteBufferGrowsUntilAWriteFits)
{
    const std::string path = *mDir / "grow.dat";
    BlowFishFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    EXPECT_EQ(0, file.GetCapacity());
    std::string text;
    std::vector<int32_t> capacities;
    for (int32_t length : {300, 200, 20, 5000})
    {
        std::string piece(static_cast<size_t>(length), '\0');
        // The pattern runs on from piece to piece as the low byte of the position in the whole
        // text, so bytes lost or misplaced when the buffer grows show up below. It includes zero
        // bytes, which must not end a write.
        for (size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<char>(text.size() + i);
        EXPECT_EQ(length, file.Write(piece.data(), length));
        text += piece;
        capacities.push_back(file.GetCapacity());
    }
    // 300 grows 256 to 512, 500 fit, 520 double it, and 5,520 need more than one doubling.
    EXPECT_EQ((std::vector<int32_t>{512, 512, 1024, 8192}), capacities);
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    std::string back(text.size() + 10, '\0');
    EXPECT_EQ(static_cast<int32_t>(text.size()), file.Read(back.data(), static_cast<int32_t>(back.size())));
    back.resize(text.size());
    EXPECT_EQ(text, back);
}

TEST_F(BlowFishFileTest, PlainTextReadsLineByLineLikeASmartFile)
{
    const std::string text = "[GEARS]\r\nRatio=(3.15,2.1)\n\nno line end";
    const std::string path = mDir->Write("gears.txt", text);
    BlowFishFile file;
    SmartFile smart;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    ASSERT_TRUE(smart.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_EQ(BlowFishFile::MODE_PLAIN, file.GetFileMode());
    EXPECT_EQ(SFCOMPRESS_OFF, file.GetCompress());
    // A buffer of 512 takes these lines whole, 5 cuts them into pieces of up to four characters,
    // and 2 gives one character at a time beside the terminator.
    for (int32_t size : {512, 5, 2})
    {
        SCOPED_TRACE(size);
        EXPECT_TRUE(file.Rewind());
        EXPECT_TRUE(smart.Rewind());
        EXPECT_EQ(test::ReadLines(smart, size), test::ReadLines(file, size));
    }
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(text, test::ReadLines(file));
    // On a plain file Seek returns the new position and Skip returns 0. On an enciphered one Seek
    // returns 1 and Skip the new position. A refused Seek gives -1 in both.
    EXPECT_EQ(3, file.Seek(3));
    EXPECT_EQ(3, file.Tell());
    EXPECT_EQ(0, file.Skip(2));
    EXPECT_EQ(5, file.Tell());
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_EQ(static_cast<int32_t>(text.size()), file.Tell());
    EXPECT_EQ(-1, file.Seek(-1));
}

TEST_F(BlowFishFileTest, EncipheredPositions)
{
    const std::string path = WriteEnciphered("pos.dat", "line one\nline two\n");
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_TRUE(file.IsOpen());
    char line[32] = "untouched";
    // A size of 1 has room for the terminator only, so the call returns null, writes nothing and
    // keeps the position.
    EXPECT_EQ(nullptr, file.ReadLine(line, 1));
    EXPECT_EQ(0, file.Tell());
    EXPECT_STREQ("untouched", line);

    EXPECT_EQ(1, file.Seek(18)); // exactly the end
    EXPECT_EQ(0, file.Read(line, sizeof(line)));
    // The text has 18 bytes, so 19 is the first position refused. Refused seeks leave the position
    // where it was.
    EXPECT_EQ(-1, file.Seek(19));
    EXPECT_EQ(-1, file.Seek(-1));
    EXPECT_EQ(18, file.Tell());
    // From 5, skipping 4 reaches 9, the start of the second line. Skipping -10 would give -1 and
    // skipping 10 would give 19, both outside 0 to 18, so the ReadLine after these refusals still
    // starts at 9.
    EXPECT_EQ(1, file.Seek(5));
    EXPECT_EQ(9, file.Skip(4));
    EXPECT_EQ(-1, file.Skip(-10));
    EXPECT_EQ(-1, file.Skip(10));
    ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ("line two\n", line);
    EXPECT_EQ(0, file.Read(line, -3));
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_EQ(18, file.Tell());
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(0, file.Tell());
}

// A line longer than the buffer comes in pieces that each fill it, and the last line needs
// no line feed.
TEST_F(BlowFishFileTest, EncipheredLinesLongerThanTheBufferAndWithoutAnEnd)
{
    const std::string path = WriteEnciphered("lines.dat", "abcdefghij\n\nklm");
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    char line[5];
    // Five bytes hold four characters and the terminator, so the ten letters come as 4, 4 and 2
    // with their line feed. The empty line comes as a line feed of its own, which keeps it apart
    // from the end, where the call returns null.
    for (const char* expected : {"abcd", "efgh", "ij\n", "\n", "klm"})
    {
        ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line))) << expected;
        EXPECT_STREQ(expected, line);
    }
    EXPECT_EQ(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_EQ(15, file.Tell());
}

TEST_F(BlowFishFileTest, TheTargetIsReplacedOnlyAtClose)
{
    const std::string path = mDir->Write("keep.dat", "old content");
    {
        BlowFishFile file;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        file.PutString("new content");
        EXPECT_EQ("old content", test::TempDir::Read(path)); // not truncated at the open
    }                                                        // destroyed without Close: the write is dropped
    EXPECT_EQ("old content", test::TempDir::Read(path));
    {
        BlowFishFile file;
        ASSERT_TRUE(file.WriteOpen((*mDir / "new.dat").c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    }
    EXPECT_FALSE(fs::exists(*mDir / "new.dat"));
    // Only keep.dat is in the folder: a dropped write leaves no temporary file behind either.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(mDir->Path()), fs::directory_iterator()));

    BlowFishFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    file.PutString("new content");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(1, std::distance(fs::directory_iterator(mDir->Path()), fs::directory_iterator()));
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_EQ("new content", test::ReadLines(file));
}

TEST_F(BlowFishFileTest, ReadOpenFinishesAFileStillBeingWritten)
{
    const std::string path = *mDir / "pending.dat";
    BlowFishFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    file.PutString("pending\n");
    // The same object opens the path it is still writing, so the pending text has to be stored
    // first; otherwise there would be no file to open.
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_EQ(BlowFishFile::MODE_ENCRYPTED, file.GetFileMode());
    EXPECT_EQ("pending\n", test::ReadLines(file));
}

TEST_F(BlowFishFileTest, CloseReportsAFailedWrite)
{
    fs::create_directory(*mDir / "gone");
    const std::string path = *mDir / "gone/file.dat";
    BlowFishFile file;
    // Opening succeeds because the folder still exists. The loss comes up only at the close, so a
    // caller who ignores the result of Close would not learn of it.
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    file.PutString("lost");
    fs::remove_all(*mDir / "gone"); // the folder vanishes before the file is written
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(fs::exists(*mDir / "gone"));
}

TEST_F(BlowFishFileTest, WriteOpenRefusesWhatCannotBeWritten)
{
    const std::string locked = mDir->Write("locked.dat", "keep");
    fs::permissions(locked, fs::perms::owner_read, fs::perm_options::replace);
    test::BoxProbe probe;
    BlowFishFile file;
    EXPECT_FALSE(file.WriteOpen(locked.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    EXPECT_EQ(test::AssertBoxText("( mUncFile != 0 ) && \"Could not open BlowfishFile for writing\""),
              probe.LastText());
    EXPECT_FALSE(
        file.WriteOpen((*mDir / "no/such/folder.dat").c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    fs::create_directory(*mDir / "folder.dat");
    EXPECT_FALSE(file.WriteOpen((*mDir / "folder.dat").c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    // One box for each refusal: the read-only file, the path through a missing folder and the path
    // that is itself a folder.
    EXPECT_EQ(3u, probe.Count());
    EXPECT_EQ("keep", test::TempDir::Read(locked));

    // Checking writability makes the file writable first.
    ASSERT_TRUE(file.WriteOpen(locked.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
    file.PutString("replaced");
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.ReadOpen(locked.c_str(), SFMODE_BINARY));
    EXPECT_EQ("replaced", test::ReadLines(file));
}

TEST_F(BlowFishFileTest, WritingLinksReplacesTheFileTheyName)
{
    const std::string target = WriteEnciphered("target.dat", "old");
    fs::create_symlink(target, *mDir / "link.dat");
    // Writes by the link's name. Were a new file simply put in place of that name, the link would
    // be lost and the target would still hold the old text.
    WriteEnciphered("link.dat", "new");
    EXPECT_TRUE(fs::is_symlink(*mDir / "link.dat"));
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(target.c_str(), SFMODE_BINARY));
    EXPECT_EQ("new", test::ReadLines(file));
}

// A plain file that starts with a smart file's header (a found input of the smart file's fuzz
// entry) seeks past the header: that is the file's fault, said once naming it, never a box.
TEST_F(BlowFishFileTest, APlainFileWithAHeaderSeeksPastItAndSaysSoOnce)
{
    // The size is passed because the zeros inside would end a C string early. The literal is split
    // before the a, which would otherwise count as a further digit of the last hex escape. The
    // first four characters read as a length far beyond 16 bytes, so the file opens as plain.
    const std::string path = mDir->Write("header.dat", std::string("//[[vQ\0\0\0\xff\xff\xff\xff\xff\xff" "a", 16));
    test::BoxProbe probe;
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    ASSERT_EQ(BlowFishFile::MODE_PLAIN, file.GetFileMode());
    // Only the two seeks are captured; the second is there to show that the message is not
    // repeated.
    testing::internal::CaptureStderr();
    const int32_t first = file.Seek(0);
    file.Seek(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, first);
    EXPECT_EQ(0u, probe.Count());
    const std::string text = "Header in unencrypted Blowfishfile";
    ASSERT_NE(said.find(text), std::string::npos) << said;
    EXPECT_NE(said.find("header.dat"), std::string::npos) << said;
    EXPECT_EQ(said.find(text), said.rfind(text)) << "said once: " << said;
}

TEST_F(BlowFishFileTest, MisuseIsReported)
{
    test::BoxProbe probe;
    const std::string path = WriteEnciphered("misuse.dat", "abc");
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    // A file open for reading refuses writes with 0 or false and a box, and it stays open for the
    // calls that follow.
    EXPECT_EQ(0, file.Write("x", 1));
    EXPECT_EQ(test::AssertBoxText("m_mode == MODE_WRITEENCRYPTED"), probe.LastText());
    EXPECT_FALSE(file.PutString("x"));
    EXPECT_EQ(test::AssertBoxText("m_mode == MODE_WRITEENCRYPTED"), probe.LastText());
    EXPECT_FALSE(file.PutString(nullptr));
    EXPECT_EQ(test::AssertBoxText("string != NULL"), probe.LastText());
    EXPECT_EQ(0, file.Write(nullptr, 1));
    // The null box is looked up one before the last because this Write goes on to raise another
    // box after it.
    EXPECT_EQ(test::AssertBoxText("pData != NULL"), probe.Boxes()[probe.Count() - 2].text);

    file.Reset();
    EXPECT_EQ(test::AssertBoxText("!\"Not Implemented!\""), probe.LastText());
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_FALSE(file.AppendOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false));
    EXPECT_EQ(test::AssertBoxText("!\"Not Implemented!\""), probe.LastText());

    EXPECT_TRUE(file.Close());
    // Cleared so that the box checked next can only come from the Read.
    probe.Clear();
    char line[8];
    EXPECT_EQ(0, file.Read(line, sizeof(line))); // neither copy nor file after the close
    EXPECT_EQ(test::AssertBoxText("mUncFile != 0"), probe.LastText());

    probe.Clear();
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, false, false));
    // Compression and binary mode are reported in that order but do not stop the open; the file
    // then counts as uncompressed.
    ASSERT_EQ(2u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("c == SFCOMPRESS_OFF"), probe.Boxes()[0].text);
    EXPECT_EQ(test::AssertBoxText("m == SFMODE_ASCII"), probe.Boxes()[1].text);
    EXPECT_EQ(SFCOMPRESS_OFF, file.GetCompress());
    EXPECT_EQ(0, file.Read(line, sizeof(line)));
    EXPECT_EQ(test::AssertBoxText("m_mode != MODE_WRITEENCRYPTED"), probe.LastText());

    const std::string huge(2100, 'h');
    // An empty result counts as failure here, while 2100 characters, too many for the temporary
    // buffer, raise a box and still succeed. Reading the file back shows that the text was not
    // cut.
    EXPECT_FALSE(file.FPrintf("%s", ""));
    EXPECT_TRUE(file.FPrintf("%s", huge.c_str()));
    EXPECT_EQ(
        test::AssertBoxText("( bufferLength < bufSize ) && \"BlowFishFile::FPrintf() compressed temp buffer "
                            "not large enough for formatted string\""),
        probe.LastText());
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_EQ(huge, test::ReadLines(file)); // written whole
}

TEST_F(BlowFishFileTest, TheCipherIsCreatedOnce)
{
    test::BoxProbe probe;
    BlowFishFile::CreateCipher();
    EXPECT_EQ(test::AssertBoxText("m_BlowFish == 0"), probe.LastText());
    BlowFishFile::DestroyCipher();
    BlowFishFile::DestroyCipher(); // nothing left to destroy
    BlowFishFile::CreateCipher();
    // The one box is from creating a cipher on top of SetUp's. Destroying twice and creating after
    // a destroy raise none, and the last cipher is left for TearDown.
    EXPECT_EQ(1u, probe.Count());
}

TEST_F(BlowFishFileTest, GoldenEncipheredFile)
{
    // Written by this writer: any change to the key, the mask or the layout shows here.
    const std::string golden = CHICANE_FIXTURES_DIR "/util/blowfishfile-enciphered.txt";
    BlowFishFile file;
    ASSERT_TRUE(file.ReadOpen(golden.c_str(), SFMODE_BINARY));
    EXPECT_EQ(BlowFishFile::MODE_ENCRYPTED, file.GetFileMode());
    EXPECT_EQ(kGoldenText, test::ReadLines(file));

    // Reading and writing are each compared with stored bytes, because a change made alike to both
    // would still pass a round trip.
    const std::string path = WriteEnciphered("again.txt", kGoldenText);
    EXPECT_EQ(test::TempDir::Read(golden), test::TempDir::Read(path));
}
