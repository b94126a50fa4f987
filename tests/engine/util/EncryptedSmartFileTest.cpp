/*
 * Checks that text and bytes written through EncryptedSmartFile land on disk as one continuous
 * scrambled stream and come back unchanged. Most tests open a file, switch scrambling on and start
 * the scrambler with the stream seed, in that order, and do the same again to read. Expected bytes
 * come from a stored fixture or from a separate ByteScrambler run. Further tests cover headers
 * that decide the scrambling on opening, refused calls, and reopening an object that still holds a
 * block, with BoxProbe collecting the assertion boxes.
 */
#include "engine/util/EncryptedSmartFile.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Goes to the open calls, which compare it with the seed named in a file's header; OpenForWriting
// scrambles with kStreamSeed instead.
constexpr ScrambleSeed kOpenSeed = EncryptedSmartFile::kPlayerDataOpenSeed;
constexpr int32_t kStreamSeed = EncryptedSmartFile::kPlayerDataStreamSeed;

// Credits and challenge results as the player file keeps them; the tenth line starts six
// characters before the end of the first 512-byte block.
std::vector<std::string> GoldenLines()
{
    std::vector<std::string> lines{"[PlayerCredits]", "Credits=125000", "[Challenges]"};
    for (int i = 1; i <= 7; ++i)
        lines.push_back("Challenge" + std::to_string(i) + "=Gold,1:3" + std::to_string(i) +
                        ".415,Anderstorp Raceway,Touring Car Championship,Round " + std::to_string(i));
    lines.push_back("Challenge8=Silver,2:01.007,Oschersleben,Touring Car Championship,Final");
    // An empty line must come back as an empty string and not be taken for the end of the file.
    lines.push_back("");
    lines.push_back("End");
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string Scrambled(const std::string& plain, int32_t seed)
{
    ByteScrambler scrambler;
    // Runs once, before the loop, so the key stream carries on from piece to piece; starting it
    // again for each piece would change the bytes from the second piece on.
    scrambler.Init(seed);
    std::string out;
    for (size_t at = 0; at < plain.size(); at += ByteScrambler::kWorkBufferSize)
    {
        const std::string piece = plain.substr(at, ByteScrambler::kWorkBufferSize);
        out.append(reinterpret_cast<const char*>(
                       scrambler.Scramble(piece.data(), static_cast<int32_t>(piece.size()))),
                   piece.size());
    }
    return out;
}

// Scrambling is set after WriteOpen because opening decides it from the file already at the path,
// as the header test shows.
bool OpenForWriting(EncryptedSmartFile& file, const std::string& path)
{
    if (!file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, kOpenSeed, false, false))
        return false;
    file.SetScrambling(true);
    file.GetScrambler().Init(kStreamSeed);
    return true;
}

// ReadOpen leaves scrambling off for a file without a header, so both settings must follow it and
// be made again after a later open.
bool OpenForReading(EncryptedSmartFile& file, const std::string& path)
{
    if (!file.ReadOpen(path.c_str(), kOpenSeed))
        return false;
    file.SetScrambling(true);
    file.GetScrambler().Init(kStreamSeed);
    return true;
}

// Collects lines until ReadLine returns null. The buffer holds exactly size bytes, terminator
// included, so size 8 gives lines of at most seven characters.
std::vector<std::string> ReadLines(EncryptedSmartFile& file, int32_t size = 256)
{
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    while (const char* line = file.ReadLine(buffer.data(), size))
        lines.emplace_back(line);
    return lines;
}

} // namespace

TEST(EncryptedSmartFile, WritesTheStoredScrambledBytes)
{
    const std::string golden = test::TempDir::Read(CHICANE_FIXTURES_DIR "/util/encrypted-player-data.bin");
    const std::vector<std::string> lines = GoldenLines();
    // No header is written and scrambling keeps the length, so both must be equally long; a
    // mismatch means GoldenLines and the fixture have drifted apart.
    ASSERT_EQ(Joined(lines).size(), golden.size());

    test::TempDir dir;
    const std::string path = dir / "Credits.dat";
    {
        EncryptedSmartFile file;
        ASSERT_TRUE(OpenForWriting(file, path));
        // One formatted call writes the first two lines, so the loop goes on at index 2; how the
        // text is split into calls must not show in the bytes.
        EXPECT_TRUE(file.FPrintf("%s\n%s=%d\n", lines[0].c_str(), "Credits", 125000));
        for (size_t i = 2; i < lines.size(); ++i)
            EXPECT_TRUE(file.PutString((lines[i] + "\n").c_str()));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(golden, test::TempDir::Read(path));
}

TEST(EncryptedSmartFile, ReadsTheStoredScrambledBytesLineByLine)
{
    test::TempDir dir;
    const std::string path =
        dir.Write("credits.dat", test::TempDir::Read(CHICANE_FIXTURES_DIR "/util/encrypted-player-data.bin"));
    EncryptedSmartFile file;
    ASSERT_TRUE(OpenForReading(file, path));
    EXPECT_EQ(GoldenLines(), ReadLines(file));
    char buffer[16];
    EXPECT_EQ(nullptr, file.ReadLine(buffer, sizeof(buffer)));

    // Rewind starts the lines and the key stream again.
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(GoldenLines(), ReadLines(file));
}

TEST(EncryptedSmartFile, LinesAcrossBlockBoundariesComeBackWhole)
{
    // Where the line after the filler starts, and how long it is.
    const struct
    {
        size_t start;
        size_t length;
    } cases[] = {{500, 30}, {505, 7},   {510, 2},  {511, 1},  {511, 0},
                 {512, 5},  {506, 600}, {3, 1400}, {1020, 40}};
    // With blocks of 512 bytes, {505, 7} fills bytes 505 to 511 and puts its line feed first in
    // the next block, {511, 0} is just a line feed in a block's last byte, and {506, 600} runs to
    // byte 1105, across the whole second block.
    for (const auto& c : cases)
    {
        std::vector<std::string> lines;
        // The filler and its line feed together take start bytes, so the tested line begins
        // exactly there. At start 0 there is no room for them, and start - 1 would wrap around.
        if (c.start > 0)
            lines.push_back(std::string(c.start - 1, 'f'));
        lines.push_back(std::string(c.length, 'L'));
        lines.push_back("tail");

        test::TempDir dir;
        const std::string path = dir / "lines.dat";
        {
            // There is no Close here: leaving the scope must finish the file before it is opened
            // for reading.
            EncryptedSmartFile file;
            ASSERT_TRUE(OpenForWriting(file, path));
            EXPECT_TRUE(file.PutString(Joined(lines).c_str()));
        }
        EncryptedSmartFile file;
        ASSERT_TRUE(OpenForReading(file, path));
        EXPECT_EQ(lines, ReadLines(file, 2048)) << c.start << " " << c.length;
    }
}

TEST(EncryptedSmartFile, LastLineWithoutLineFeedAtTheBlockEnd)
{
    // These are whole file lengths: 512 and 1024 end exactly with a block, 511 and 513 lie one
    // byte to either side.
    for (size_t size : {511u, 512u, 513u, 1024u})
    {
        test::TempDir dir;
        const std::string path = dir / "end.dat";
        const std::string text = "first\n" + std::string(size - 6, 'x');
        {
            EncryptedSmartFile file;
            ASSERT_TRUE(OpenForWriting(file, path));
            EXPECT_EQ(static_cast<int32_t>(text.size()),
                      file.Write(text.data(), static_cast<int32_t>(text.size())));
        }
        EncryptedSmartFile file;
        ASSERT_TRUE(OpenForReading(file, path));
        EXPECT_EQ((std::vector<std::string>{"first", std::string(size - 6, 'x')}), ReadLines(file, 2048))
            << size;
    }
}

TEST(EncryptedSmartFile, ReadLineStaysInsideTheCallersBuffer)
{
    test::TempDir dir;
    const std::string path = dir / "short.dat";
    const std::string longLine(40, 'a');
    // The second long line straddles the first block boundary.
    const std::string text = longLine + "\n" + std::string(490, 'b') + "\n" + longLine + "\nok\n";
    {
        EncryptedSmartFile file;
        ASSERT_TRUE(OpenForWriting(file, path));
        EXPECT_TRUE(file.PutString(text.c_str()));
    }
    // Eight bytes hold seven characters and the terminator. What does not fit is skipped up to the
    // line feed, so the next call starts on the next line and not among the remaining a's.
    EncryptedSmartFile file;
    ASSERT_TRUE(OpenForReading(file, path));
    // Exactly sized buffers, so that the address sanitizer sees any byte written beyond them.
    EXPECT_EQ((std::vector<std::string>{"aaaaaaa", "bbbbbbb", "aaaaaaa", "ok"}), ReadLines(file, 8));

    EXPECT_TRUE(file.Rewind());
    // A one-byte buffer has room for the terminator only; the call still returns the buffer,
    // because null would mean the end of the file.
    std::vector<char> one(1);
    EXPECT_EQ(one.data(), file.ReadLine(one.data(), 1));
    EXPECT_EQ('\0', one[0]);
}

TEST(EncryptedSmartFile, LongWritesAndReadsGoInPieces)
{
    std::string bytes;
    // Multiplying by 13 alone would repeat every 256 bytes; i / 256 shifts each run by one. Zero
    // bytes and line feeds occur too, and Write must pass them through.
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i * 13 + i / 256);
    const std::string printed = std::string(1500, 'p') + "|" + std::to_string(7);
    const std::string tooLong(2100, 'q');

    test::TempDir dir;
    const std::string path = dir / "big.dat";
    {
        test::BoxProbe probe;
        EncryptedSmartFile file;
        ASSERT_TRUE(OpenForWriting(file, path));
        EXPECT_EQ(3000, file.Write(bytes.data(), 3000));
        EXPECT_TRUE(file.FPrintf("%s|%d", std::string(1500, 'p').c_str(), 7));
        EXPECT_TRUE(file.PutString(tooLong.c_str()));
        // Past the formatting limit: reported, then written whole.
        EXPECT_TRUE(file.FPrintf("%s", tooLong.c_str()));
        EXPECT_EQ(test::AssertBoxText(
                      "( bufferLength < bufSize ) && \"EncryptedSmartFile::FPrintf() compressed temp "
                      "buffer not large enough for formatted string\""),
                  probe.LastText());
        // One box in all: PutString takes the same 2100 characters without a report, and so does
        // the FPrintf of 1502.
        EXPECT_EQ(1u, probe.Count());
        EXPECT_TRUE(file.FPrintf("%s", ""));
    }
    const std::string plain = bytes + printed + tooLong + tooLong;
    // The same bytes as one scramble of the whole stream.
    EXPECT_EQ(Scrambled(plain, kStreamSeed), test::TempDir::Read(path));

    EncryptedSmartFile file;
    ASSERT_TRUE(OpenForReading(file, path));
    // The stream is 3000 + 1502 + 2 * 2100 = 8702 bytes, so after these 2500 the second read asks
    // for 8702 and gets the remaining 6202.
    std::vector<char> first(2500);
    EXPECT_EQ(2500, file.Read(first.data(), 2500));
    std::vector<char> rest(plain.size()); // more than is left
    EXPECT_EQ(static_cast<int32_t>(plain.size() - 2500),
              file.Read(rest.data(), static_cast<int32_t>(rest.size())));
    EXPECT_EQ(plain, std::string(first.data(), first.size()) + std::string(rest.data(), plain.size() - 2500));
    EXPECT_EQ(0, file.Read(rest.data(), 10));
}

TEST(EncryptedSmartFile, WithoutScramblingTheFileIsPlain)
{
    test::TempDir dir;
    const std::string path = dir / "plain.dat";
    {
        EncryptedSmartFile file;
        ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, kOpenSeed, false, false));
        EXPECT_TRUE(file.SetScrambling(false));
        EXPECT_TRUE(file.PutString("one\ntwo\n"));
    }
    EXPECT_EQ("one\ntwo\n", test::TempDir::Read(path));

    // A file without a header is read plain; SmartFile's lines keep their line feeds.
    EncryptedSmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), kOpenSeed));
    EXPECT_EQ((std::vector<std::string>{"one\n", "two\n"}), ReadLines(file));

    // Rewriting an existing file without a header: unscrambled unless switched on.
    EncryptedSmartFile writer;
    ASSERT_TRUE(writer.WriteOpen(path.c_str(), SFCOMPRESS_OFF, kOpenSeed, false, false));
    EXPECT_TRUE(writer.PutString("three\n"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ("three\n", test::TempDir::Read(path));
}

TEST(EncryptedSmartFile, HeaderNamingTheSeedKeepsScramblingOn)
{
    // Builds a 46-byte header: 13 characters, 17 blanks and four 32-bit values, each stored lowest
    // byte first. The second value is the one compared with the open seed.
    const auto header = [](int32_t value2)
    {
        std::string bytes = "//[[vQb1.000b" + std::string(17, ' ');
        for (int32_t value : {int32_t{ByteScrambler::kKindId}, value2, int32_t{0}, int32_t{0}})
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
        return bytes;
    };
    const int32_t seed = static_cast<int32_t>(kOpenSeed);
    test::TempDir dir;
    // The key stream starts with the first byte after the header, so the content is scrambled on
    // its own.
    const std::string named = dir.Write("named.dat", header(seed) + Scrambled("lap\ntime\n", seed));
    const std::string other = dir.Write("other.dat", header(seed + 1) + "lap\ntime\n");

    EncryptedSmartFile file;
    ASSERT_TRUE(file.ReadOpen(named.c_str(), kOpenSeed));
    EXPECT_EQ((std::vector<std::string>{"lap", "time"}), ReadLines(file));
    // Close alone would leave the buffered block in the object, and the next open would report it,
    // as the reopening test shows.
    file.Reset();
    ASSERT_TRUE(file.ReadOpen(other.c_str(), kOpenSeed));
    EXPECT_EQ((std::vector<std::string>{"lap\n", "time\n"}), ReadLines(file));
    file.Reset();

    // Rewritten under the seed its header names: scrambled with that seed, without a header.
    ASSERT_TRUE(file.WriteOpen(named.c_str(), SFCOMPRESS_OFF, kOpenSeed, false, false));
    EXPECT_TRUE(file.PutString("new\n"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Scrambled("new\n", seed), test::TempDir::Read(named));
}

TEST(EncryptedSmartFile, RefusesSeekingAndAppending)
{
    test::TempDir dir;
    const std::string path = dir.Write("seek.dat", "abc\n");
    test::BoxProbe probe;
    EncryptedSmartFile file;
    ASSERT_TRUE(file.ReadOpen(path.c_str(), kOpenSeed));
    EXPECT_EQ(0, file.Seek(2));
    EXPECT_EQ(0, file.Skip(1));
    EXPECT_FALSE(file.SeekEnd());
    // Refused before the open file is touched: the read below still works on it.
    EXPECT_FALSE(file.AppendOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_BINARY, false));
    ASSERT_EQ(4u, probe.Count());
    for (const test::ShownBox& box : probe.Boxes())
        EXPECT_EQ(test::AssertBoxText("!\"function not allowed\""), box.text);
    EXPECT_EQ((std::vector<std::string>{"abc\n"}), ReadLines(file)); // the position did not move
}

TEST(EncryptedSmartFile, ReopeningWithABufferedBlockDropsIt)
{
    test::TempDir dir;
    const std::string first = dir / "first.dat";
    const std::string second = dir / "second.dat";
    for (const auto& [path, text] : {std::pair{first, "one\ntwo\n"}, std::pair{second, "three\n"}})
    {
        EncryptedSmartFile file;
        ASSERT_TRUE(OpenForWriting(file, path));
        EXPECT_TRUE(file.PutString(text));
    }

    EncryptedSmartFile file;
    ASSERT_TRUE(OpenForReading(file, first));
    char buffer[32];
    // Taking one line loads the block that also holds "two"; Close leaves that remainder in the
    // object.
    ASSERT_NE(nullptr, file.ReadLine(buffer, sizeof(buffer)));
    EXPECT_TRUE(file.Close());

    test::BoxProbe probe;
    ASSERT_TRUE(file.ReadOpen(second.c_str(), kOpenSeed));
    EXPECT_EQ(test::AssertBoxText("!\"EncryptedSmartFile::ReadOpen() improperly opened file.\""),
              probe.LastText());
    file.SetScrambling(true);
    file.GetScrambler().Init(kStreamSeed);
    // "two" would come first here if the old block had survived the reopening.
    EXPECT_EQ((std::vector<std::string>{"three"}), ReadLines(file));
    EXPECT_TRUE(file.Close());

    // The lines were read to the end this time, yet the block still counts as held, so WriteOpen
    // reports it as well.
    ASSERT_TRUE(file.WriteOpen(first.c_str(), SFCOMPRESS_OFF, kOpenSeed, false, false));
    EXPECT_EQ(test::AssertBoxText("!\"EncryptedSmartFile::WriteOpen() improperly opened file.\""),
              probe.LastText());
    EXPECT_EQ(2u, probe.Count());
}
