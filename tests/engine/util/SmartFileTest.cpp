/*
 * Drives SmartFile through plain, gzip and in-memory storage and checks the bytes, positions,
 * return values and assertion boxes that come back. A typical test puts known bytes into a
 * temporary folder, either directly or through a writing SmartFile, closes the writer and then
 * reads the result through SmartFile or straight from disk. Order matters: a BoxProbe has to exist
 * before the call whose box it should catch, and a writer has to be closed before its file is
 * compared. Memory files are found by name and outlive the SmartFile that wrote them, so the tests
 * that create them also destroy them.
 */
#include "engine/util/SmartFile.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/FileUtil.h"
#include "engine/util/MemFile.h"
#include "support/BoxProbe.h"
#include "support/FailingWrite.h"
#include "support/FileSizeLimit.h"
#include "support/Fifo.h"
#include "support/SmartFileLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Appends the value as four bytes, lowest first, whatever the byte order of the machine. For
// example, 7 becomes 07 00 00 00 and -2 becomes FE FF FF FF.
void AppendInt32(std::string& out, int32_t value)
{
    // The cast to unsigned makes the right shift bring in zeros for negative values too; the
    // shifts used are 0, 8, 16 and 24.
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
}

// The 46-byte header: magic, text flag, version, flag, 17 unused, three values, 4 unused.
std::string Header(char text, const std::string& version, char flag, int32_t value1, int32_t value2,
                   int32_t compress)
{
    // The total is 46 only when the version has exactly five characters: 6 magic + 1 text + 5
    // version + 1 flag + 17 unused + 12 for the three values + 4 unused. Nothing here pads or cuts
    // a version of another length.
    std::string out = "//[[vQ";
    out += text;
    out += version;
    out += flag;
    out += std::string(17, '.');
    AppendInt32(out, value1);
    AppendInt32(out, value2);
    AppendInt32(out, compress);
    out += "----";
    return out;
}

// 19 bytes: 12 for the first line with its carriage return and line feed, 7 for the second. Tests
// below use the 19 and the 12 as literal numbers, so a change here must be carried over to them.
const std::string kBody = "first line\r\nsecond\n";

// Collects raw bytes from the current position until Read returns 0, so a caller that wants the
// whole file must be at its start. Zero bytes and line ends are kept, because each piece is
// appended by count and not as a C string.
std::string ReadAll(SmartFile& file)
{
    std::string out;
    char piece[100];
    while (int32_t count = file.Read(piece, sizeof(piece)))
        out.append(piece, static_cast<size_t>(count));
    return out;
}

// Looks at the two gzip magic bytes only and wants at least three bytes in total. Both sides of
// each comparison are plain char, so 0x8b matches whether char is signed or not.
bool IsGzip(const std::string& bytes)
{
    return bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
}

} // namespace

// zlib's reader hands on data without a gzip header as it stands, which lets one read path serve
// packed and unpacked files. That is why a plain file opened for reading still reports a
// compression level and not SFCOMPRESS_OFF.
TEST(SmartFile, PlainFileReadsUnchangedThroughTheGzipReader)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    // The carriage return, the lone line feed and the bytes 0x01 and 0xff would each show up a
    // text translation or a sign mistake in the reader, even though the file is opened in ASCII
    // mode.
    const std::string bytes = "line one\r\nline two\n\x01\xff binary tail";
    dir.Write("Plain.TXT", bytes);
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen((dir / "plain.txt").c_str(), SFMODE_ASCII)); // any letter case
    EXPECT_EQ(SFCOMPRESS_LEVEL1, file.GetCompress());
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_FALSE(file.GetHeader().mPresent);
    EXPECT_EQ(0, file.Tell());
    EXPECT_EQ(bytes, ReadAll(file));
    // ReadAll has left the position at the end, so the line test has to go back first. The first
    // line is 8 letters and spaces plus CR and LF, which gives the position 10 afterwards.
    EXPECT_TRUE(file.Rewind());
    char line[64];
    ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ("line one\r\n", line);
    EXPECT_EQ(10, file.Tell());
    EXPECT_TRUE(file.Close());
    // The first close has already let go of the stream, so a second one reports false and does no
    // harm.
    EXPECT_FALSE(file.Close());
}

TEST(SmartFile, AWholeLineEndsAtItsOwnLineFeedWhateverItHolds)
{
    // Lines longer than a piece are put together; past a zero byte the rest of the line is
    // dropped, and the next line stays a line of its own.
    const std::string longLine = std::string(500, 'w') + "\n";
    // Each pair holds the stored bytes and the line expected back. Strings with a zero byte need
    // an explicit length or a joined piece, since a plain literal would end at the zero. A line
    // cut at a zero also loses its line feed, so "ab", zero, "x", line feed comes back as "ab",
    // while the last entry shows that a final line without a line feed is still returned.
    const std::pair<std::string, std::string> lines[] = {
        {"A=1\n", "A=1\n"},
        {std::string("ab\0x", 4) + "\n", "ab"},
        {"Other=1\n", "Other=1\n"},
        {std::string(10, 'z') + '\0' + std::string(500, 'y') + "\n", std::string(10, 'z')},
        {longLine, longLine},
        {std::string(383, 'v') + std::string("\0", 1) + "\n", std::string(383, 'v')},
        {"END", "END"},
    };
    // All lines go into one file, so a line that ends too early or too late also spoils the
    // comparisons after it.
    std::string bytes;
    for (const auto& line : lines)
        bytes += line.first;
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen(dir.Write("lines.txt", bytes).c_str(), SFMODE_BINARY));
    std::string line;
    for (const auto& expected : lines)
    {
        ASSERT_TRUE(file.ReadWholeLine(line));
        EXPECT_EQ(expected.second, line);
    }
    EXPECT_FALSE(file.ReadWholeLine(line));
}

TEST(SmartFile, MissingAndEmptyFiles)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    SmartFile file;
    // A file that does not exist is an ordinary false, and the same object can be used for another
    // open straight afterwards.
    EXPECT_FALSE(file.ReadOpen((dir / "missing.txt").c_str(), SFMODE_BINARY)); // quietly
    EXPECT_FALSE(file.IsOpen());

    dir.Write("empty.txt", "");
    // A file of zero bytes opens successfully, unlike one that does not exist. The search for a
    // header finds none, and the first read of either kind reports the end.
    ASSERT_TRUE(file.ReadOpen((dir / "empty.txt").c_str(), SFMODE_BINARY));
    EXPECT_FALSE(file.GetHeader().mPresent);
    char line[16];
    EXPECT_EQ(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_EQ(0, file.Read(line, sizeof(line)));
}

TEST(SmartFile, HeaderIsReadAndSkipped)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    // The compression value in the header is only a stored number: it says level 9 here, although
    // one file is not packed at all and the other is packed at level 7. The negative second value
    // checks that the sign survives the four bytes.
    const std::string header = Header('a', "2.314", 'b', 7, -2, SFCOMPRESS_LEVEL9);
    ASSERT_EQ(46u, header.size());
    const std::string plain = dir.Write("plain.dat", header + kBody);

    // The same through a gzip file written by the smart file itself.
    {
        // The inner scope ends the writer before the loop below opens the packed file, so the gzip
        // stream has to be complete once the object is destroyed.
        SmartFile writer;
        ASSERT_TRUE(
            writer.WriteOpen((dir / "packed.dat").c_str(), SFCOMPRESS_LEVEL7, SFMODE_BINARY, false, false));
        EXPECT_EQ(46 + static_cast<int32_t>(kBody.size()), writer.Write((header + kBody).data(), 46 + 19));
    }

    for (const std::string name : {"plain.dat", "packed.dat"})
    {
        SCOPED_TRACE(name);
        SmartFile file;
        ASSERT_TRUE(file.ReadOpen((dir / name).c_str(), SFMODE_BINARY));
        const SmartFileHeader& read = file.GetHeader();
        EXPECT_TRUE(read.mPresent);
        EXPECT_EQ(46, read.mHeaderSize);
        // The file was opened as binary, but the 'a' in its header overrides the mode asked for.
        EXPECT_EQ(SFMODE_ASCII, file.GetMode());
        EXPECT_STREQ("2.314", read.mVersion);
        EXPECT_TRUE(read.mFlag);
        EXPECT_EQ(7, read.mValue1);
        EXPECT_EQ(-2, read.mValue2);
        EXPECT_EQ(SFCOMPRESS_LEVEL9, read.mCompress);

        // Tell counts from the first byte after the header, so it is 0 right after the open and 12
        // after the first line. Rewind goes back to that same place, not to the start of the
        // stored bytes.
        EXPECT_EQ(0, file.Tell());
        char line[64];
        ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
        EXPECT_STREQ("first line\r\n", line);
        EXPECT_EQ(12, file.Tell());
        EXPECT_TRUE(file.Rewind());
        EXPECT_EQ(0, file.Tell());
        EXPECT_EQ(kBody, test::ReadLines(file));

        // Seek counts from the first byte of the header.
        EXPECT_NE(-1, file.Seek(0));
        // Seek and Tell use different origins: stream position 0 minus the header size of 46 gives
        // -46. Code that saves a Tell value must add the header size before it passes it to Seek.
        EXPECT_EQ(-46, file.Tell());
        // A length of 7 leaves room for six characters and the closing zero, which is exactly the
        // magic.
        ASSERT_NE(nullptr, file.ReadLine(line, 7));
        EXPECT_STREQ("//[[vQ", line);
        // Stream position 58 is 46 bytes of header plus the 12 bytes of the first line, so the
        // second line comes next.
        EXPECT_NE(-1, file.Seek(46 + 12));
        ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
        EXPECT_STREQ("second\n", line);
    }
}

TEST(SmartFile, ALineFeedInsideAHeaderPartShiftsTheRest)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    // The version part "1\n" ends after two characters, so every later part starts three
    // bytes early and the data are taken to begin at 43.
    const std::string header = Header('a', "1\n345", 'b', 1, 2, 3);
    dir.Write("short.dat", header + "data\n");
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen((dir / "short.dat").c_str(), SFMODE_BINARY));
    EXPECT_TRUE(file.GetHeader().mPresent);
    EXPECT_EQ(SFMODE_ASCII, file.GetMode());
    EXPECT_STREQ("1\n", file.GetHeader().mVersion);
    EXPECT_FALSE(file.GetHeader().mFlag); // "3" took the flag's place
    EXPECT_EQ(43, file.GetHeader().mHeaderSize);
    char line[32];
    ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ("---data\n", line);
}

TEST(SmartFile, EachCompressionLevelWritesAFileThatReadsBack)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    // Repetitive lines, about 16,700 characters in all, so that each level can pack them well
    // below the quarter checked later. The text must stay longer than 1100 characters for the
    // three-way split in the loop.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Lap " + std::to_string(i) + " sector times 31.402 29.880 33.017\n";
    for (int32_t level : {1, 2, 3, 4, 17}) // the four levels and an unknown value
    {
        SCOPED_TRACE(level);
        const std::string path = dir / ("level" + std::to_string(level) + ".gz");
        SmartFile writer;
        ASSERT_TRUE(writer.WriteOpen(path.c_str(), level, SFMODE_BINARY, false, true));
        // The level is kept as given, so even 17 is reported back unchanged while the file is
        // still written as valid gzip.
        EXPECT_EQ(level, writer.GetHeader().mCompress);
        EXPECT_FALSE(writer.IsReadOnly());
        // The text goes out by three different calls: characters 0 to 99 by PutString, 100 to 1099
        // by FPrintf, and the rest by Write. One comparison of the text read back therefore covers
        // all three and their order.
        EXPECT_TRUE(writer.PutString(text.substr(0, 100).c_str()));
        EXPECT_TRUE(writer.FPrintf("%s", text.substr(100, 1000).c_str()));
        const int32_t rest = static_cast<int32_t>(text.size()) - 1100;
        EXPECT_EQ(rest, writer.Write(text.data() + 1100, rest));
        EXPECT_TRUE(writer.Close());

        const std::string stored = test::TempDir::Read(path);
        EXPECT_TRUE(IsGzip(stored));
        EXPECT_LT(stored.size(), text.size() / 4);
        SmartFile reader;
        ASSERT_TRUE(reader.ReadOpen(path.c_str(), SFMODE_BINARY));
        EXPECT_EQ(text, test::ReadLines(reader));
        EXPECT_FALSE(reader.SeekEnd()); // the gzip layer cannot
        // The position is still the full text length because reading had already come to the end;
        // the refused SeekEnd did not move it.
        EXPECT_EQ(static_cast<int32_t>(text.size()), reader.Tell());
    }
}

TEST(SmartFile, CompressedTextFilesAreWrittenInBinary)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir / "text.gz";
    // Has to be in place before the open, which raises the box and still succeeds.
    test::BoxProbe probe;
    SmartFile writer;
    ASSERT_TRUE(writer.WriteOpen(path.c_str(), SFCOMPRESS_LEVEL9, SFMODE_ASCII, false, false));
    EXPECT_EQ(test::AssertBoxText("!\"Attemping to write a compressed file with ASCII.  Be aware this will "
                                  "probably corrupt your file.\""),
              probe.LastText());
    writer.PutString("one\r\ntwo\n");
    writer.Close();
    // Reads through zlib directly, so that nothing SmartFile does on reading could hide a change
    // made on writing. The writer is closed first because the gzip stream is only complete then.
    gzFile raw = gzopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, raw);
    char bytes[32] = {};
    // 5 bytes for the first line and 4 for the second. A text translation of line feeds would make
    // the count larger than 9.
    EXPECT_EQ(9, gzread(raw, bytes, sizeof(bytes)));
    EXPECT_STREQ("one\r\ntwo\n", bytes);
    gzclose(raw);
}

TEST(SmartFile, UncompressedFilesWriteAppendAndSeek)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir / "plain.txt";
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    const std::string longText(5000, 'x');
    EXPECT_TRUE(file.FPrintf("%s|%d\n", longText.c_str(), 42)); // no length limit on stdio
    EXPECT_TRUE(file.PutString("tail\n"));
    // 5000 letters, 4 characters for "|42" with its line feed, and 5 for "tail" with its line
    // feed.
    EXPECT_EQ(5009, file.Tell());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(longText + "|42\ntail\n", test::TempDir::Read(path));

    ASSERT_TRUE(file.AppendOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false));
    EXPECT_EQ(3, file.Write("end", 3));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(longText + "|42\ntail\nend", test::TempDir::Read(path));

    // Opening for writing starts from nothing, so the positions below count within the ten digits
    // alone and the old 5000 letters are gone.
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false));
    file.Write("0123456789", 10);
    // Success looks different by storage: here Seek returns the new position and Skip returns 0,
    // on gzip both return the new position, and in memory both return 0. Only a comparison with -1
    // holds for all of them.
    EXPECT_EQ(4, file.Seek(4));
    EXPECT_EQ(0, file.Skip(3));
    EXPECT_EQ(7, file.Tell());
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_EQ(10, file.Tell());
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(0, file.Tell());
    file.Close();

    test::BoxProbe probe;
    // Appending cannot be combined with compression: the box is raised, the mode falls back to
    // SFCOMPRESS_OFF and the open still succeeds, so the mark lands as a plain byte after the ten
    // digits.
    ASSERT_TRUE(file.AppendOpen(path.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, false));
    EXPECT_EQ(test::AssertBoxText(
                  "( c == SFCOMPRESS_OFF ) && \"Cannot append open a SmartFile in compressed mode\""),
              probe.LastText());
    EXPECT_EQ(SFCOMPRESS_OFF, file.GetCompress());
    file.PutString("!");
    file.Close();
    EXPECT_EQ("0123456789!", test::TempDir::Read(path));
}

TEST(SmartFile, CheckWritableMakesAReadOnlyFileWritable)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir.Write("locked.txt", "old");
    // Replacing the permissions leaves the owner with read access alone, so the write bit seen
    // after the open must have been set by it.
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    // A name with no file behind it counts as writable, since there is nothing to unlock.
    EXPECT_TRUE(SmartFile::CheckWritable((dir / "missing.txt").c_str()));
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, true, false));
    EXPECT_NE(fs::perms::none, fs::status(path).permissions() & fs::perms::owner_write);
    file.PutString("new");
    file.Close();
    EXPECT_EQ("new", test::TempDir::Read(path));
}

TEST(SmartFile, NamesAreFileSafeEncoded)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    SmartFile file;
    // The star has the code 0x2a and is stored as "+~2a", and GetName returns the encoded path,
    // not the one passed in. The read-open below encodes its name in the same way, so callers can
    // keep using the plain name in any letter case.
    ASSERT_TRUE(file.WriteOpen((dir / "Lap*1.txt").c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false));
    EXPECT_EQ(dir / "Lap+~2a1.txt", file.GetName());
    file.Close();
    EXPECT_TRUE(fs::exists(dir / "Lap+~2a1.txt"));
    EXPECT_TRUE(file.ReadOpen((dir / "lap*1.TXT").c_str(), SFMODE_BINARY));

    char decoded[64];
    EXPECT_TRUE(SmartFile::DecodeFileSafeName("Lap+~2a1.txt", decoded, sizeof(decoded)));
    EXPECT_STREQ("Lap*1.txt", decoded);
    EXPECT_TRUE(SmartFile::EncodeFileSafeName("Lap*1.txt", decoded, sizeof(decoded)));
    EXPECT_STREQ("Lap+~2a1.txt", decoded);
}

TEST(SmartFile, MemoryNamesKeepTheFileInMemory)
{
    SmartFile writer;
    // The leading "?|" selects memory storage and overrides the level asked for. The name is
    // encoded like any other: 0x3f for the question mark and 0x7c for the bar.
    ASSERT_TRUE(writer.WriteOpen("?|Lap.rpl", SFCOMPRESS_LEVEL9, SFMODE_BINARY, true, false));
    EXPECT_EQ(SFCOMPRESS_MEMORY, writer.GetCompress());
    EXPECT_STREQ("+~3f+~7cLap.rpl", writer.GetName());
    EXPECT_TRUE(writer.PutString("alpha\n"));
    EXPECT_TRUE(writer.FPrintf("%s %d\n", "beta", 2));
    EXPECT_EQ(5, writer.Write("gamma", 5));

    {
        test::BoxProbe probe;
        SmartFile early;
        // A memory file can be open only once at a time, and the second open is refused with a box
        // even though it only wants to read. The different letter case still finds the same file.
        EXPECT_FALSE(early.ReadOpen("?|lap.RPL", SFMODE_BINARY));
        EXPECT_EQ(test::AssertBoxText("!\"MemFile open, cannot open again\""), probe.LastText());
    }
    EXPECT_TRUE(writer.Close());
    // A relative name would have landed in the working folder, so its absence there shows that
    // nothing was written to disk.
    EXPECT_FALSE(fs::exists("+~3f+~7cLap.rpl"));

    SmartFile reader;
    ASSERT_TRUE(reader.ReadOpen("?|lap.RPL", SFMODE_BINARY));
    EXPECT_EQ(SFCOMPRESS_MEMORY, reader.GetCompress());
    EXPECT_EQ("alpha\nbeta 2\ngamma", test::ReadLines(reader));
    EXPECT_TRUE(reader.Close());
    // The same object that wrote it reads it too.
    ASSERT_TRUE(writer.ReadOpen("?|Lap.rpl", SFMODE_BINARY));
    EXPECT_EQ("alpha\nbeta 2\ngamma", ReadAll(writer));
    writer.Close();

    ASSERT_TRUE(writer.AppendOpen("?|Lap.rpl", SFCOMPRESS_OFF, SFMODE_BINARY, false));
    writer.PutString("!");
    writer.Close();
    reader.ReadOpen("?|Lap.rpl", SFMODE_BINARY);
    EXPECT_EQ("alpha\nbeta 2\ngamma!", ReadAll(reader));
    reader.Close();

    EXPECT_FALSE(reader.ReadOpen("?|Never written", SFMODE_BINARY));
    // Closing keeps the contents available for the next open; only destroying the file by name
    // makes later opens fail.
    DestroyMemFile("?|Lap.rpl");
    EXPECT_FALSE(reader.ReadOpen("?|Lap.rpl", SFMODE_BINARY));
}

TEST(SmartFile, MemoryFileLinesPositionsAndFormats)
{
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen("?|lines", SFCOMPRESS_OFF, SFMODE_BINARY, false, false));
    const std::string longLine(70, 'L');
    file.PutString((longLine + "\nshort\n\nlast").c_str());
    {
        test::BoxProbe probe;
        // False here means that no characters were written, not that the stream failed.
        EXPECT_FALSE(file.FPrintf("%s", "")); // an empty text writes nothing
        const std::string huge(3000, 'h');
        // The text is too long for the temporary buffer, which raises a box, yet the call succeeds
        // and all 3000 characters arrive. The position check after it, 82 + 3000 = 3082, would
        // show a cut text.
        EXPECT_TRUE(file.FPrintf("%s", huge.c_str()));
        EXPECT_EQ(test::AssertBoxText("( bufferLength < bufSize ) && \"SmartFile::FPrintf() compressed temp "
                                      "buffer not large enough for formatted string\""),
                  probe.LastText());
    }
    EXPECT_EQ(70 + 1 + 6 + 1 + 4 + 3000, file.Tell()); // written whole
    file.Close();

    ASSERT_TRUE(file.ReadOpen("?|lines", SFMODE_BINARY));
    char line[100];
    ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_EQ(longLine + "\n", line);
    // Four bytes of space give three characters and the closing zero. The rest of the line is not
    // lost: the next call continues with "rt" and the line feed.
    ASSERT_NE(nullptr, file.ReadLine(line, 4)); // the space runs out first
    EXPECT_STREQ("sho", line);
    ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ("rt\n", line);
    ASSERT_NE(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ("\n", line);
    // With room for the closing zero alone, the result is an empty string and not a null pointer,
    // so an empty result does not mean the end of the data.
    ASSERT_NE(nullptr, file.ReadLine(line, 1));
    EXPECT_STREQ("", line);

    EXPECT_EQ(0, file.Seek(-5)); // memory seeks clamp to the data
    EXPECT_EQ(0, file.Tell());
    EXPECT_EQ(0, file.Seek(1 << 30));
    EXPECT_EQ(3082, file.Tell());
    // At the end the result is null and the buffer is emptied as well, so a stale line cannot be
    // taken for a new one.
    EXPECT_EQ(nullptr, file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ("", line);
    // From 3082 this would lead to -10, which is held at 0, just as the seek far past the end
    // above was held at 3082.
    EXPECT_EQ(0, file.Skip(-3082 - 10));
    EXPECT_EQ(0, file.Tell());
    EXPECT_EQ(0, file.Skip(71));
    EXPECT_EQ(71, file.Tell());
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_EQ(3082, file.Tell());
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(0, file.Tell());

    test::BoxProbe probe;
    line[0] = 'z';
    // A length of zero or less leaves no room even for the closing zero, so the buffer stays
    // untouched. Each of the two calls raises one box, hence the count of 2.
    EXPECT_EQ(nullptr, file.ReadLine(line, 0));
    EXPECT_EQ(nullptr, file.ReadLine(line, -4));
    EXPECT_EQ('z', line[0]); // nothing written
    EXPECT_EQ(test::AssertBoxText("( length > 0 ) && \"I don't think this code can handle this properly\""),
              probe.LastText());
    EXPECT_EQ(2u, probe.Count());
    file.Close();
    DestroyMemFile("?|lines");
}

TEST(SmartFile, GzipFormatsAndSeeks)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir / "seek.gz";
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_LEVEL4, SFMODE_BINARY, false, false));
    test::BoxProbe probe;
    EXPECT_FALSE(file.FPrintf("%s", ""));
    EXPECT_EQ(0u, probe.Count());
    EXPECT_TRUE(file.FPrintf("%05d|", 12));
    EXPECT_TRUE(file.PutString("abcdefghij"));
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    // The stored bytes are "00012|abcdefghij". Position 8 is the "c", and position 2, sought
    // afterwards, is the third zero, so the three characters there are "012". Going backward also
    // works while reading gzip, as zlib unpacks again from the start.
    EXPECT_EQ(8, file.Skip(8));
    char piece[4] = {};
    EXPECT_EQ(3, file.Read(piece, 3));
    EXPECT_STREQ("cde", piece);
    EXPECT_EQ(2, file.Seek(2));
    EXPECT_EQ(3, file.Read(piece, 3));
    EXPECT_STREQ("012", piece);
    EXPECT_FALSE(file.SeekEnd());
    EXPECT_EQ(5, file.Tell()); // stays

    EXPECT_EQ(-1, file.Seek(-4));
    EXPECT_EQ(test::AssertBoxText("( ret != -1 ) && \"seek failure in SmartFile\""), probe.LastText());
}

TEST(SmartFile, ADamagedGzipStreamEndsTheData)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    // A gzip member header followed by a deflate block of the reserved type.
    const std::string damaged =
        std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "\xff\xff\xff\xff";
    const std::string path = dir.Write("damaged.gz", damaged);
    test::BoxProbe probe;
    SmartFile file;
    testing::internal::CaptureStderr();
    // The open itself succeeds although no data can be unpacked, so a caller learns of the damage
    // only from reads that return nothing. The message is written during the open, which is why
    // only that call is captured.
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    const std::string said = testing::internal::GetCapturedStderr();
    // Looking for the header found the damage; going back to the start is refused, and said as
    // the file's fault, never a box.
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(said.find("damaged.gz\" cannot be read again from its beginning"), std::string::npos) << said;
    char piece[16];
    EXPECT_EQ(0, file.Read(piece, sizeof(piece)));
    // Repeated on purpose: after the damage the file stays at its end, and a loop such as ReadAll
    // comes to a stop.
    EXPECT_EQ(0, file.Read(piece, sizeof(piece)));
    EXPECT_EQ(nullptr, file.ReadLine(piece, sizeof(piece)));
}

TEST(SmartFile, MisuseIsReported)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir.Write("read.txt", "content");
    test::BoxProbe probe;
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    // One refused write raises two boxes in order: first that the file is read-only, then that
    // fewer bytes were written than asked for.
    EXPECT_EQ(0, file.Write("x", 1));
    const auto boxes = probe.Boxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(test::AssertBoxText("( !mReadOnly ) && \"Cannot write to read only SmartFile\""),
              boxes[0].text);
    EXPECT_EQ(test::AssertBoxText(
                  "( bytesWritten == length ) && \"Full write didn't occur in SmartFile::Write()\""),
              boxes[1].text);
    file.Close();
    probe.Clear();

    // After a close the gzip mode stays, with no stream behind it.
    EXPECT_EQ(-1, file.Seek(0));
    // The first box is taken here rather than the last, because it names the cause even if the
    // failing seek raises more than one.
    EXPECT_EQ(
        test::AssertBoxText("( mGZFile != 0 ) && \"Cannot do an SmartFile::Seek() with a NULL gzfile ptr\""),
        probe.Boxes().front().text);
    EXPECT_EQ(-1, file.Tell());
    EXPECT_EQ(
        test::AssertBoxText("( mGZFile != 0 ) && \"Cannot do an SmartFile::Tell() with a NULL gzfile ptr\""),
        probe.LastText());
    char piece[4];
    EXPECT_EQ(0, file.Read(piece, sizeof(piece)));
    EXPECT_EQ(-1, file.Skip(1));
    EXPECT_FALSE(file.Rewind());

    // Clearing here lets the final count of 3 stand for the three failed opens alone, one box
    // each. All three fail because the folder in the path does not exist, and an open does not
    // create it.
    probe.Clear();
    EXPECT_FALSE(
        file.WriteOpen((dir / "no/such/folder.txt").c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false));
    EXPECT_EQ(test::AssertBoxText("( mUncFile != 0 ) && \"Could not open uncompressed SmartFile\""),
              probe.LastText());
    EXPECT_FALSE(
        file.WriteOpen((dir / "no/such/folder.gz").c_str(), SFCOMPRESS_LEVEL1, SFMODE_BINARY, false, false));
    EXPECT_EQ(test::AssertBoxText("( mGZFile != 0 ) && \"Could not open SmartFile for writing\""),
              probe.LastText());
    EXPECT_FALSE(file.AppendOpen((dir / "no/such/folder.txt").c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false));
    EXPECT_EQ(test::AssertBoxText("( mUncFile != 0 ) && \"Could not open SmartFile for appending\""),
              probe.LastText());
    EXPECT_EQ(3u, probe.Count());
}

TEST(SmartFile, ResetForgetsTheFileButKeepsTheTextFlag)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir.Write("header.dat", Header('a', "9.999", 'b', 1, 2, 3) + "x");
    SmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_BINARY));
    EXPECT_EQ(SFMODE_ASCII, file.GetMode());
    file.Reset();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ("", file.GetName());
    EXPECT_EQ(SFCOMPRESS_OFF, file.GetCompress());
    EXPECT_FALSE(file.IsReadOnly());
    // The file was opened as binary and its header switched it to text. Reset leaves that switch
    // alone, while the name, the compression, the read-only state and the header fields go back to
    // their defaults.
    EXPECT_EQ(SFMODE_ASCII, file.GetMode());
    EXPECT_STREQ("1.000", file.GetHeader().mVersion);
    EXPECT_FALSE(file.GetHeader().mPresent);
    EXPECT_EQ(0, file.GetHeader().mHeaderSize);
}

TEST(SmartFile, GoldenGzipFileWithHeaderStillReads)
{
    // Written by this writer at level 9: the header, then three lines.
    SmartFile file;
    // A stored file guards the format itself: a test that writes and reads with the same code
    // would still pass if both sides changed together.
    ASSERT_TRUE(file.ReadOpen(CHICANE_FIXTURES_DIR "/util/smartfile-header.gz", SFMODE_BINARY));
    EXPECT_EQ(SFMODE_ASCII, file.GetMode());
    EXPECT_STREQ("1.250", file.GetHeader().mVersion);
    EXPECT_TRUE(file.GetHeader().mFlag);
    EXPECT_EQ(104, file.GetHeader().mValue1);
    EXPECT_EQ(-1, file.GetHeader().mValue2);
    EXPECT_EQ(SFCOMPRESS_LEVEL9, file.GetHeader().mCompress);
    EXPECT_EQ("[SESSION]\r\nLaps=12\r\nTrack=\"Oschersleben\"\r\n", test::ReadLines(file));
}

// A pipe under a file's name is reported and never waited on, by the gzip reader behind every
// read-open and by the copy of a file.
TEST(SmartFile, APipeIsNeverReadOrWaitedOn)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string pipe = dir / "settings.txt";
    ASSERT_TRUE(test::MakeFifo(pipe));
    SmartFile file;
    // Both start as true, so a false afterwards proves that the call really ran and returned
    // failure.
    bool opened = true;
    bool copied = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(
        test::FinishesWithoutBlocking(pipe, [&] { opened = file.ReadOpen(pipe.c_str(), SFMODE_ASCII); }));
    EXPECT_TRUE(test::FinishesWithoutBlocking(
        pipe, [&] { copied = CopyFile(pipe.c_str(), (dir / "copy.txt").c_str()); }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(copied);
    // The copy must refuse the source before it leaves anything under the target name.
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.txt"));
    EXPECT_NE(std::string::npos, said.find("settings.txt\" is not a regular file")) << said;
}

// A save that fails on the way keeps the old file and raises no assertion: its caller says
// so in plain words.
TEST(SmartFile, AFailedSaveKeepsTheOldFileWithoutAnAssertion)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir.Write("kept.txt", "old content");
    // Three times the buffer size is more than can be held back, so writing has to start before
    // the close.
    const std::string text(3 * AtomicFile::kBufferSize, 'x');
    test::BoxProbe probe;
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false, false));
    {
        test::FailingWrite failure(1);
        file.Write(text.data(), static_cast<int32_t>(text.size()));
        // The result of Write is not looked at; a failure during the save is reported by Close,
        // and that is the result a caller must check before treating the file as saved.
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ(0u, probe.Count()) << probe.LastText();
    EXPECT_EQ("old content", test::TempDir::Read(path));
}

// A compressed save's stream, written through its own descriptor, fails as one write; a save
// given up is discarded; either way the old file stays and nothing is left beside it.
TEST(SmartFile, ACompressedSaveThatFailsOrIsDiscardedKeepsTheOldFile)
{
    const auto dirOwner = std::make_unique<test::TempDir>();
    const test::TempDir& dir = *dirOwner;
    const std::string path = dir.Write("kept.gz", "old content");
    const std::string text(3 * AtomicFile::kBufferSize, 'x');
    for (const int32_t compression : {SFCOMPRESS_OFF, SFCOMPRESS_LEVEL9})
    {
        SCOPED_TRACE(compression);
        SmartFile file;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), compression, SFMODE_BINARY, false, false));
        file.Write(text.data(), static_cast<int32_t>(text.size()));
        // Discard closes the file without putting the new bytes in place of the old ones. The
        // second round uses the same path and relies on the first having left the old content
        // there.
        file.Discard();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ("old content", test::TempDir::Read(path));
    }
    SmartFile file;
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, false, false));
    file.Write(text.data(), static_cast<int32_t>(text.size()));
    {
        // The failure is set up only after the write call, so it strikes what is still to be
        // written when the close finishes the gzip stream.
        test::FailingWrite failure(1);
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ("old content", test::TempDir::Read(path));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.is_regular_file() ? 1 : 0;
    // Only the old file may remain; a partly written companion file would raise the count.
    EXPECT_EQ(entries, 1u);
}

TEST(SmartFile, AScratchFileIsWrittenAndReadInPlaceThroughOneHandle)
{
    test::TempDir dir;
    // The same steps run on a disk file and on a memory file, so both kinds must give the same
    // contents and positions. Seek is compared with -1 only, since its success value differs
    // between them.
    for (const std::string& name : {dir / "scratch.tmp", std::string("?|scratch.tmp")})
    {
        SCOPED_TRACE(name);
        SmartFile file;
        ASSERT_TRUE(file.ScratchOpen(name.c_str()));
        ASSERT_EQ(file.Write("first|", 6), 6);
        ASSERT_EQ(file.Write("second|", 7), 7);
        // Back to the second piece, read it, then on at the end with a third.
        ASSERT_EQ(file.Tell(), 13);
        EXPECT_NE(file.Seek(6), -1);
        char piece[8] = {};
        ASSERT_EQ(file.Read(piece, 7), 7);
        EXPECT_EQ(std::string(piece, 7), "second|");
        ASSERT_TRUE(file.SeekEnd());
        ASSERT_EQ(file.Write("third", 5), 5);
        EXPECT_TRUE(file.Rewind());
        EXPECT_EQ(ReadAll(file), "first|second|third");
        // Written over in place after a read, without a seek between.
        EXPECT_NE(file.Seek(0), -1);
        ASSERT_EQ(file.Read(piece, 6), 6);
        // Reading six bytes leaves the position at 6, so the new word covers bytes 6 to 11 and the
        // bar at 12 stays. Standard C streams require a reposition between a read and a write, so
        // SmartFile has to take care of that itself for this to work.
        ASSERT_EQ(file.Write("SECOND", 6), 6);
        EXPECT_TRUE(file.Rewind());
        EXPECT_EQ(ReadAll(file), "first|SECOND|third");
        EXPECT_TRUE(file.Close());
        if (!SmartFile::IsMemoryName(name.c_str()))
            EXPECT_EQ(test::TempDir::Read(name), "first|SECOND|third");
        else
            DestroyMemFile(name.c_str());
    }
    // Opening again empties the file.
    SmartFile again;
    // The disk file still holds the text of the loop above, so an empty result shows that the open
    // cut it to nothing.
    ASSERT_TRUE(again.ScratchOpen((dir / "scratch.tmp").c_str()));
    EXPECT_EQ(ReadAll(again), "");
}

TEST(SmartFile, AScratchFilesFailedWriteIsAnsweredWithoutABox)
{
    test::TempDir dir;
    SmartFile file;
    ASSERT_TRUE(file.ScratchOpen((dir / "full.tmp").c_str()));
    const std::string block(1000, 'x');
    bool shortWrite = false;
    {
        // With a limit of 2000 bytes the first 1000 are flushed without trouble. The next two
        // writes are still accepted in full by the stream's buffer, but they bring the total to
        // 3000, so the flush after them fails.
        test::FileSizeLimit limit(2000);
        // The stream holds writes back: a flush shows the failure at once.
        ASSERT_EQ(file.Write(block.data(), 1000), 1000);
        EXPECT_TRUE(file.Flush());
        ASSERT_EQ(file.Write(block.data(), 1000), 1000);
        ASSERT_EQ(file.Write(block.data(), 1000), 1000);
        EXPECT_FALSE(file.Flush());
        // Later writes, or the close, answer it too.
        for (int i = 0; i < 64 && !shortWrite; ++i)
            shortWrite = file.Write(block.data(), 1000) != 1000;
        EXPECT_TRUE(shortWrite);
        // The close reports the failure too, but the file is given up all the same, as the check
        // after the scope shows.
        EXPECT_FALSE(file.Close());
    }
    EXPECT_FALSE(file.IsOpen());
}
