/*
 * Builds archives in memory with zelkMASWriter, lets a callback patch their raw bytes, writes them
 * to a temporary folder and opens them through zelkMASFile. Each result is judged by the return
 * code, the bytes of the entry and the last-error text, which is read right after the call that
 * set it. The patches rely on the layout of a 24-byte header followed by 256-byte directory
 * entries, so a change of format in the writer means changing the offsets here too.
 */
#include "engine/graphics/zelkMASFile.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/util/LittleEndian.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{

std::string LastErrorText()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

std::string Read(zelkMASFile& archive, const char* name)
{
    std::unique_ptr<zelkFileBuffer> buffer(archive.ReadEntry(name));
    if (buffer == nullptr)
        return "<none>";
    EXPECT_EQ(buffer->data[buffer->size], 0) << name; // every entry is also a terminated text
    // The explicit length keeps zero bytes inside binary entries; without it the string would end
    // at the first one.
    return std::string(reinterpret_cast<const char*>(buffer->data), static_cast<size_t>(buffer->size));
}

// Offsets of the first directory entry's fields.
constexpr size_t kEntry = 24;
constexpr size_t kOffset = kEntry + 4;
constexpr size_t kSize = kEntry + 8;
// Length of the packed stream inside the archive, as against kSize, the length once inflated. The
// entry's name follows it at kEntry + 16.
constexpr size_t kStored = kEntry + 12;

class zelkMASFileTest : public testing::Test
{
protected:
    // An archive of writer's entries, patched by edit, opened from disk.
    std::string Write(const zelkMASWriter& writer, void (*edit)(std::string&) = nullptr)
    {
        // The edit works on this local string, so one writer can serve a whole table of cases,
        // each starting from undamaged bytes.
        std::string bytes = writer.Bytes();
        if (edit != nullptr)
            edit(bytes);
        return mDir.Write("test" + std::to_string(mCount++) + ".mas", bytes);
    }

    test::TempDir mDir;
    // googletest makes a new fixture for each test, so the numbering restarts and the first
    // archive a test writes is test0.mas.
    int mCount = 0;
};

TEST_F(zelkMASFileTest, PlainAndCompressedEntriesReadBackByteForByte)
{
    // 70000 bytes are more than a 16-bit size can count, and the pattern repeats every 251 bytes,
    // so data displaced by a power of two would not compare equal.
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7) % 251);
    zelkMASWriter writer;
    writer.Add("Plain.txt", "KEY=value\n", false);
    writer.Add("PACKED.BIN", binary, true);
    writer.Add("empty.dat", "", true);
    writer.Add("PLAIN.TXT", "the second of two equal names", false);
    zelkMASFile archive;
    ASSERT_EQ(archive.Open(Write(writer).c_str()), 0);
    ASSERT_EQ(archive.GetEntryCount(), 4);
    EXPECT_STREQ(archive.GetEntryName(1), "PACKED.BIN");
    // Indexes run from 0 to 3 here; the count itself is already out of range and gives null.
    EXPECT_EQ(archive.GetEntryName(4), nullptr);
    EXPECT_EQ(Read(archive, "plain.txt"), "KEY=value\n"); // the first of two equal names
    // Neither the folders in front of the name nor its letter case count in the lookup, so this
    // finds PACKED.BIN.
    EXPECT_EQ(Read(archive, "gamedata\\cars\\packed.bin"), binary);
    EXPECT_EQ(Read(archive, "EMPTY.DAT"), "");
    EXPECT_EQ(Read(archive, "missing.txt"), "<none>");
    EXPECT_EQ(LastErrorText(), "Could not locate missing.txt in MAS file " + mDir.Path() + "/test0.mas");
}

TEST_F(zelkMASFileTest, WrongMagicAndUnopenableFilesAreRefused)
{
    zelkMASWriter writer;
    writer.Add("A.TXT", "a", false);
    // Bytes 0 and 11 belong to the magic, and a file of 10 bytes is too short to hold it, so it is
    // reported as a wrong version. One entry's directory ends at 24 + 256 = 280, so a file cut to
    // 200 bytes ends inside the directory.
    const struct
    {
        void (*edit)(std::string&);
        int32_t result;
        const char* text;
    } cases[] = {
        {[](std::string& b) { b[11] = '1'; }, -1, "Wrong MAS file version for "},
        {[](std::string& b) { b[0] = 'X'; }, -1, "Wrong MAS file version for "},
        {[](std::string& b) { b.resize(10); }, -1, "Wrong MAS file version for "},
        {[](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), 16, -1); }, -1,
         "Damaged MAS file directory in "},
        {[](std::string& b) { PutInt(reinterpret_cast<uint8_t*>(b.data()), 16, 0x7FFFFFFF); }, -1,
         "Damaged MAS file directory in "},
        {[](std::string& b) { b.resize(200); }, -1, "Damaged MAS file directory in "},
    };
    for (const auto& c : cases)
    {
        const std::string path = Write(writer, c.edit);
        zelkMASFile archive;
        EXPECT_EQ(archive.Open(path.c_str()), c.result);
        EXPECT_EQ(LastErrorText(), c.text + path);
        // A failed Open must leave no entries behind, even where the magic was right and only the
        // directory was bad.
        EXPECT_EQ(archive.GetEntryCount(), 0);
    }
    zelkMASFile archive;
    // An empty name gives -1 like bad contents do, while a path that can't be opened gives -2.
    EXPECT_EQ(archive.Open(""), -1);
    EXPECT_EQ(LastErrorText(), "Invalid MAS file name for ");
    EXPECT_EQ(archive.Open((mDir / "none.mas").c_str()), -2);
    EXPECT_EQ(LastErrorText(), "fopen('" + (mDir / "none.mas") + "') failed\n");
    // On POSIX systems fopen can succeed on a folder, so a null check on its result is not enough
    // to get -2 here.
    EXPECT_EQ(archive.Open(mDir.Path().c_str()), -2); // a folder
}

TEST_F(zelkMASFileTest, DamagedEntriesAreRefusedAndTheArchiveStaysUsable)
{
    // Huge sizes test the range checks against wrapping: in 32 bits, 536 + 0xFFFFFFF0 is 520,
    // which looks like a valid end. Deflate reaches about 1032 to 1 at best, so 200000000 bytes
    // would need some 194000 stored ones and is refused early, while 5000 is plausible and fails
    // only during inflation.
    const struct
    {
        bool compress;
        void (*edit)(std::string&);
        const char* text;
    } cases[] = {
        {false, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kOffset, 1000000); },
         "Error reading file bad from MAS file "},
        {false, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kSize, 0xFFFFFFFF); },
         "Error reading file bad from MAS file "},
        {false, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kSize, 0x7FFFFFFF); },
         "Error reading file bad from MAS file "},
        {true, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kStored, 0xFFFFFFF0); },
         "Error reading compressed file bad from MAS file "},
        {true, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kSize, 200000000); },
         "Error reading compressed file bad from MAS file "}, // more than zlib can make of it
        {true, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kSize, 5000); },
         "Error decompressing file bad from MAS file "}, // the stream gives fewer bytes
        {true, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kSize, 10); },
         "Error decompressing file bad from MAS file "}, // or more
        {true,
         [](std::string& b)
         {
             // The stream's checksum, the last of its stored bytes after the two-entry directory.
             const uint32_t stored = GetU32(reinterpret_cast<const uint8_t*>(b.data()), kStored);
             // The header and two entries take 24 + 512 = 536 bytes, so the stream's last byte is
             // at 535 + stored. Flipping bits there leaves the packed data intact and breaks only
             // the comparison at the end.
             b[24 + 2 * 256 + stored - 1] ^= 0x55;
         },
         "Error decompressing file bad from MAS file "},
    };
    for (const auto& c : cases)
    {
        zelkMASWriter writer;
        // BAD has to be added first, because the patch offsets point into the first directory
        // entry.
        writer.Add("BAD", std::string(4000, 'b'), c.compress);
        writer.Add("GOOD", "still readable", false);
        const std::string path = Write(writer, c.edit);
        zelkMASFile archive;
        // Open succeeds although an entry is damaged; the fault shows only when that entry is
        // read.
        ASSERT_EQ(archive.Open(path.c_str()), 0);
        EXPECT_EQ(Read(archive, "bad"), "<none>");
        EXPECT_EQ(LastErrorText(), c.text + path);
        EXPECT_EQ(Read(archive, "good"), "still readable");
    }
}

// A head is an entry's first bytes with its whole size; a packed entry is inflated only that
// far, and refused when its stream is damaged or ends before them.
TEST_F(zelkMASFileTest, AnEntrysHeadIsItsFirstBytesWithItsWholeSize)
{
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 13) % 251);
    // A limit above the entry's size is no error: 100000 on 70000 bytes keeps 70000. In the case
    // with the size patched to 90000, a limit of 80000 asks for more than the 70000 bytes the
    // stream yields, so the head can't be filled.
    const struct
    {
        bool compress;
        uint32_t limit;
        void (*edit)(std::string&);
        const char* text; // the error, or null for the head
    } cases[] = {
        {false, 128, nullptr, nullptr},
        {true, 128, nullptr, nullptr},
        {true, 1, nullptr, nullptr},
        {true, 70000, nullptr, nullptr},
        {true, 100000, nullptr, nullptr},
        // The stream's own header damaged.
        {true, 128, [](std::string& b) { b[24 + 2 * 256] ^= 0x55; }, "Error decompressing file bad from MAS file "},
        // The directory promises more than the stream holds, and the head lies beyond it.
        {true, 80000, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kSize, 90000); },
         "Error decompressing file bad from MAS file "},
        {true, 128, [](std::string& b) { PutU32(reinterpret_cast<uint8_t*>(b.data()), kStored, 0xFFFFFFF0); },
         "Error reading compressed file bad from MAS file "},
    };
    for (const auto& c : cases)
    {
        zelkMASWriter writer;
        writer.Add("BAD", binary, c.compress);
        writer.Add("GOOD", "still readable", false);
        const std::string path = Write(writer, c.edit);
        zelkMASFile archive;
        ASSERT_EQ(archive.Open(path.c_str()), 0);
        // Starts at a value other than 0, so the check for 0 after a failure proves that the call
        // wrote it.
        uint64_t size = 1;
        std::unique_ptr<zelkFileBuffer> head(archive.ReadEntryHead("bad", c.limit, size));
        if (c.text != nullptr)
        {
            EXPECT_EQ(head, nullptr) << c.limit;
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(LastErrorText(), c.text + path);
            EXPECT_EQ(Read(archive, "good"), "still readable");
            continue;
        }
        ASSERT_NE(head, nullptr) << c.limit << ": " << LastErrorText();
        const size_t kept = std::min<size_t>(c.limit, binary.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head->data), static_cast<size_t>(head->size)),
                  binary.substr(0, kept))
            << c.limit;
        EXPECT_EQ(head->data[head->size], 0);
        EXPECT_EQ(size, binary.size());
    }
}

TEST_F(zelkMASFileTest, AnUnterminatedEntryNameIsCutAt236Characters)
{
    zelkMASWriter writer;
    writer.Add("X", "long name", false);
    const std::string path = Write(writer,
                                   [](std::string& b)
                                   {
                                       // The name field runs from byte 16 to byte 252 of the
                                       // entry, so filling all 236 bytes leaves no terminator.
                                       // Without a bound on the copy, the name would run on into
                                       // the 'Z'.
                                       std::memset(&b[kEntry + 16], 'N', 236);
                                       b[kEntry + 252] = 'Z'; // the reserved word after it
                                   });
    zelkMASFile archive;
    ASSERT_EQ(archive.Open(path.c_str()), 0);
    EXPECT_EQ(std::string(archive.GetEntryName(0)), std::string(236, 'N'));
    // The lookup has to compare the full 236 characters, again without regard to case.
    EXPECT_EQ(Read(archive, std::string(236, 'n').c_str()), "long name");
}

} // namespace
