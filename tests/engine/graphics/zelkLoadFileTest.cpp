/*
 * Checks loading whole files, loading only their first bytes, and asking whether they are there,
 * for four sources: plain disk files, enciphered disk files, archive entries and memory files,
 * whose names start with ?|. SetUp builds these in a temporary folder and registers that folder
 * and the archive with zelkFileLocator. The locator, the cipher and the memory file do not belong
 * to the fixture object, so TearDown has to clear them. Failed loads return null and leave a text
 * that LastError fetches.
 */
#include "engine/graphics/zelkLoadFile.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/MemFile.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

std::string LastError(int32_t* code = nullptr)
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, code, text);
    return text;
}

class zelkLoadFileTest : public testing::Test
{
protected:
    zelkLoadFileTest() : mCurrent(mDir.Path()) {}

    void SetUp() override
    {
        BlowFishFile::CreateCipher();
        zelkFileLocator::Reset();
        mDir.Write("Data/plain.txt", "plain text\n");
        BlowFishFile secret;
        ASSERT_TRUE(
            secret.WriteOpen((mDir / "Data/secret.txt").c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
        secret.PutString("enciphered text\n");
        ASSERT_TRUE(secret.Close());
        zelkMASWriter writer;
        writer.Add("packed.scn", "archived scene\n", true);
        writer.Add("broken.scn", std::string(100, 'x'), true);
        std::string bytes = writer.Bytes();
        // The entry stays listed under its name, so broken.scn can be found but not read, which
        // separates those two kinds of failure.
        bytes[24 + 256 + 8] = 50; // broken.scn's size no longer matches its stream
        mDir.Write("Data/scenes.mas", bytes);
        // The folder is added first: the archive is opened by a relative name and reported as
        // .\DATA\SCENES.MAS, in that folder.
        zelkFileLocator::AddCurrentDirectory();
        ASSERT_TRUE(zelkFileLocator::OpenArchive(nullptr, "data\\scenes.mas", 0, true));
        // A memory file, and a disk file of the name it would have without its prefix.
        SmartFile memory;
        ASSERT_TRUE(memory.WriteOpen("?|car.scn", SFCOMPRESS_OFF, SFMODE_BINARY, false, false));
        memory.PutString("memory scene\n");
        ASSERT_TRUE(memory.Close());
        mDir.Write("car.scn", "disk scene\n");
    }
    void TearDown() override
    {
        // Closing the SmartFile does not remove the memory file, so it must be destroyed by name
        // or it would outlast the test.
        DestroyMemFile("?|car.scn");
        zelkFileLocator::Reset();
        BlowFishFile::DestroyCipher();
    }

    test::TempDir mDir;
    // Declared after mDir, so it is constructed from a folder object that already exists and
    // destroyed before it.
    test::CurrentFolder mCurrent;
};

TEST_F(zelkLoadFileTest, DiskArchiveAndEncipheredFilesLoad)
{
    const struct
    {
        const char* name;
        const char* bytes;
        const char* resolved;
    } cases[] = {
        {"data/plain.txt", "plain text\n", ".\\DATA\\PLAIN.TXT"},
        {"DATA\\SECRET.TXT", "enciphered text\n", ".\\DATA\\SECRET.TXT"},
        {"anywhere\\packed.scn", "archived scene\n", "PACKED.SCN"},
        {"?|car.scn", "memory scene\n", "?|car.scn"},
        {"?|CAR.SCN", "memory scene\n", "?|CAR.SCN"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<zelkFileBuffer> buffer(ZelkLoadFile(nullptr, c.name));
        ASSERT_NE(buffer, nullptr) << c.name << ": " << LastError();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->data), static_cast<size_t>(buffer->size)),
                  c.bytes);
        // One zero byte follows the data beyond size, so the content can be read as text.
        EXPECT_EQ(buffer->data[buffer->size], 0);
        // Disk names come back in upper case with backslashes, archive entries without their
        // folder, and memory names as they were given.
        EXPECT_STREQ(buffer->name, c.resolved);
        EXPECT_EQ(buffer->position, 0);
    }
}

TEST_F(zelkLoadFileTest, AFilesHeadIsItsFirstBytesWithItsWholeSize)
{
    const struct
    {
        const char* name;
        uint32_t limit;
        const char* bytes;
        uint64_t size;
    } cases[] = {
        {"data/plain.txt", 5, "plain", 11},
        {"data/plain.txt", 100, "plain text\n", 11},
        {"DATA\\SECRET.TXT", 5, "encip", 16},
        {"anywhere\\packed.scn", 8, "archived", 15},
        {"anywhere\\packed.scn", 15, "archived scene\n", 15},
        {"?|car.scn", 6, "memory", 13},
        {"?|car.scn", 100, "memory scene\n", 13},
    };
    for (const auto& c : cases)
    {
        uint64_t size = 0;
        // The limit cuts the bytes but not the size reported: 5 bytes of secret.txt come with 16,
        // the length of its deciphered text. A limit above the length, such as 100 for 11, gives
        // the whole file.
        std::unique_ptr<zelkFileBuffer> head(ZelkLoadFileHead(nullptr, c.name, c.limit, size));
        ASSERT_NE(head, nullptr) << c.name << ": " << LastError();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head->data), static_cast<size_t>(head->size)), c.bytes)
            << c.name;
        EXPECT_EQ(head->data[head->size], 0);
        EXPECT_EQ(size, c.size) << c.name;
    }
    // Starts at 1, so the 0 checked below shows that a failure resets it.
    uint64_t size = 1;
    EXPECT_EQ(ZelkLoadFileHead(nullptr, "data\\missing.txt", 8, size), nullptr);
    EXPECT_EQ(LastError(), "Could not locate file data\\missing.txt");
    EXPECT_EQ(size, 0u);
}

TEST_F(zelkLoadFileTest, EachFailureHasItsText)
{
    const struct
    {
        std::string name;
        std::string text;
    } cases[] = {
        {"data\\missing.txt", "Could not locate file data\\missing.txt"},
        {"broken.scn", "mas('.\\DATA\\SCENES.MAS')->mopen('BROKEN.SCN') failed"},
        {"c:\\none\\x.txt", "fopen('C:\\NONE\\X.TXT') failed"},
        // A memory file is never looked for on disk or in the archives.
        {"?|packed.scn", "Could not locate file ?|packed.scn"},
        {"?|data\\plain.txt", "Could not locate file ?|data\\plain.txt"},
    };
    for (const auto& c : cases)
    {
        ZelkClearLastError(nullptr);
        EXPECT_EQ(ZelkLoadFile(nullptr, c.name.c_str()), nullptr);
        int32_t code = 0;
        EXPECT_EQ(LastError(&code), c.text);
        EXPECT_EQ(code, -2);
    }
    EXPECT_EQ(ZelkLoadFile(nullptr, nullptr), nullptr);
    EXPECT_EQ(ZelkFreeFile(nullptr, nullptr), 0);
}

TEST_F(zelkLoadFileTest, AFileOfTwoGigabytesOrMoreIsRefused)
{
    // Sparse: no disk space is taken.
    const std::string huge = mDir.Write("Data/huge.bin", "");
    // 1 << 31 is 2147483648, one more than a signed 32-bit size can hold.
    std::filesystem::resize_file(huge, uintmax_t{1} << 31);
    // Reset drops the folder and the archives; the folder is added again once the new file is in
    // it.
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    EXPECT_EQ(ZelkLoadFile(nullptr, "data\\huge.bin"), nullptr);
    int32_t code = 0;
    EXPECT_EQ(LastError(&code), "File .\\DATA\\HUGE.BIN is too large");
    EXPECT_EQ(code, -2);

    // A link's own size is small: the size is that of the file it leads to.
    const std::string link = mDir / "Data/Link.bin";
    std::filesystem::create_symlink(huge, link);
    // The link is given by its full path, and that name appears in the error unchanged.
    EXPECT_EQ(ZelkLoadFile(nullptr, link.c_str()), nullptr);
    EXPECT_EQ(LastError(), "File " + link + " is too large");
}

TEST_F(zelkLoadFileTest, WhetherAFileIsThereIsAnsweredWithoutReadingIt)
{
    const std::string huge = mDir.Write("Data/huge.bin", "");
    std::filesystem::resize_file(huge, uintmax_t{1} << 31);
    std::filesystem::create_symlink(mDir / "Data/plain.txt", mDir / "Data/Link.txt");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_TRUE(zelkFileLocator::OpenArchive(nullptr, "data\\scenes.mas", 0, true));
    const struct
    {
        std::string name;
        bool there;
    } cases[] = {
        {"data/plain.txt", true},
        {"DATA\\SECRET.TXT", true},
        {"anywhere\\packed.scn", true},
        // There, though their bytes do not load: the entry's stream is damaged, the file too large.
        {"broken.scn", true},
        {"data\\huge.bin", true},
        {mDir / "Data/Link.txt", true},
        {"data\\missing.txt", false},
        {"c:\\none\\x.txt", false},
        {mDir / "Data", false}, // a folder
        {mDir / "Data/gone.txt", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZelkFileIsThere(c.name.c_str()), c.there) << c.name;
        // Here 0 means present and -2 absent, so the result must not be read as a bool.
        EXPECT_EQ(ZelkFileExists(nullptr, c.name.c_str()), c.there ? 0 : -2) << c.name;
    }
    // The error left is that of the last absent case. The / binds tighter than +, so the path is
    // joined before the text is put in front.
    EXPECT_EQ(LastError(), "Could not locate file " + mDir / "Data/gone.txt");
    EXPECT_FALSE(ZelkFileIsThere(nullptr));
    ZelkClearLastError(nullptr);
    EXPECT_EQ(ZelkFileExists(nullptr, nullptr), -2);
    EXPECT_EQ(LastError(), "");
}

TEST(zelkFileBuffer, ReadsStayInsideTheFileAndNamesAreCut)
{
    zelkFileBuffer buffer;
    buffer.Adopt(new uint8_t[5]{'a', 'b', 'c', 'd', 0}, 4);
    char out[8] = {};
    EXPECT_EQ(buffer.Read(out, 3), 0);
    EXPECT_EQ(buffer.Tell(), 3);
    EXPECT_EQ(buffer.Read(out, 2), -1); // past the end: nothing copied
    EXPECT_EQ(buffer.Tell(), 3);
    // Origin 2 counts back from the end: 4 - 1 = 3, where 'd' stands.
    buffer.Seek(1, 2);
    EXPECT_EQ(buffer.Read(out, 1), 0);
    EXPECT_EQ(out[0], 'd');
    buffer.Seek(-10, 1);
    EXPECT_EQ(buffer.Read(out, 1), -1);
    buffer.Seek(0x7FFFFFFF, 1);
    buffer.Seek(0x7FFFFFFF, 1); // no overflow
    // Even a read of 0 bytes fails while the position is outside the data.
    EXPECT_EQ(buffer.Read(out, 0), -1);
    buffer.Seek(0, 0);
    EXPECT_EQ(buffer.Read(out, -1), -1);

    // The name keeps 63 characters; a longer one is cut and not refused.
    buffer.SetName(std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(buffer.name), std::string(63, 'n'));
}

} // namespace
