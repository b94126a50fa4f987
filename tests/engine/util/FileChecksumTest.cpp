/*
 * Checks that FileChecksum gives one sum for a file's content whether it is stored plain or
 * enciphered by BlowFishFile, and that the sum depends on the content and on both parameters. The
 * cipher belongs to the class and not to a file object, so the fixture creates it before each test
 * and destroys it afterwards. Fixed sums guard against a change in the arithmetic.
 */
#include "engine/util/FileChecksum.h"
#include "engine/util/BlowFishFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class FileChecksumTest : public ::testing::Test
{
protected:
    void SetUp() override { BlowFishFile::CreateCipher(); }
    void TearDown() override { BlowFishFile::DestroyCipher(); }

    std::unique_ptr<test::TempDir> mDir = std::make_unique<test::TempDir>();
};

// The fixed sums in the last test depend on these 3000 bytes. i * 37 alone would repeat every 256
// bytes; i >> 4 adds 16 over that span.
std::string Content()
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += static_cast<char>(i * 37 + (i >> 4));
    return text;
}

} // namespace

TEST_F(FileChecksumTest, EmptyAndMissingFiles)
{
    // Starting from 99 shows that the call itself writes the zero, even when it fails.
    int32_t sum = 99;
    EXPECT_TRUE(FileChecksum(mDir->Write("empty.gdb", "").c_str(), 1, 2, sum));
    EXPECT_EQ(0, sum);
    sum = 99;
    EXPECT_FALSE(FileChecksum((*mDir / "missing.gdb").c_str(), 1, 2, sum));
    EXPECT_EQ(0, sum);
}

TEST_F(FileChecksumTest, PlainAndEncipheredCopiesGiveOneSum)
{
    const std::string text = Content();
    const std::string plain = mDir->Write("plain.gdb", text);
    const std::string enciphered = *mDir / "enciphered.gdb";
    BlowFishFile writer;
    ASSERT_TRUE(writer.WriteOpen(enciphered.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false));
    writer.Write(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_TRUE(writer.Close());

    int32_t plainSum = 0;
    int32_t encipheredSum = 0;
    ASSERT_TRUE(FileChecksum(plain.c_str(), 17, 3, plainSum));
    ASSERT_TRUE(FileChecksum(enciphered.c_str(), 17, 3, encipheredSum));
    EXPECT_EQ(plainSum, encipheredSum);
    EXPECT_NE(0, plainSum);

    // Other parameters or other content give other sums.
    int32_t other = 0;
    FileChecksum(plain.c_str(), 18, 3, other);
    EXPECT_NE(plainSum, other);
    FileChecksum(plain.c_str(), 17, 4, other);
    EXPECT_NE(plainSum, other);
    std::string changed = text;
    // Flips a single bit, the smallest change the sum has to notice here.
    changed[2000] ^= 1;
    FileChecksum(mDir->Write("changed.gdb", changed).c_str(), 17, 3, other);
    EXPECT_NE(plainSum, other);
}

TEST_F(FileChecksumTest, SumsStayTheSameFromBuildToBuild)
{
    // Machines of one game compare these: the values are part of the multiplayer protocol.
    const std::string path = mDir->Write("fixed.gdb", Content());
    struct Case
    {
        uint8_t modulusSeed;
        uint8_t weightSeed;
        // Needs more than 16 bits and a sign: one expected value is -62670.
        int32_t sum;
    };
    // 163 wraps the modulus to 0, which is raised to the minimum.
    const Case cases[] = {{0, 0, -62670}, {17, 3, -3286}, {200, 255, 40155}, {163, 1, -20244}};
    for (const Case& c : cases)
    {
        int32_t sum = 0;
        ASSERT_TRUE(FileChecksum(path.c_str(), c.modulusSeed, c.weightSeed, sum));
        // The casts print the seeds as numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(c.sum, sum) << int(c.modulusSeed) << " " << int(c.weightSeed);
    }
}
