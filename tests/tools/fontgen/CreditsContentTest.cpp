// The shipped credits are the generator's, enciphered, and read back as the lines of its plain
// text.
#include "tools/fontgen/CreditsContent.h"

#include "app/ui/pages/HelpAndCredits.h"
#include "engine/util/BlowFishFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A byte comparison with a freshly written copy comes first, so a change to the generator's text
// fails here until the shipped file is written again.
TEST(CreditsContent, TheShippedCreditsAreTheGeneratorsEncipheredText)
{
    const std::string shipped = std::string(CHICANE_SOURCE_DIR) + "/content/UIData/credits.dok";
    test::TempDir dir;
    ASSERT_TRUE(fontgen::WriteCredits(dir.Path()));
    EXPECT_EQ(test::TempDir::Read(shipped), test::TempDir::Read(dir.Path() + "/content/UIData/credits.dok"));

    const std::string bytes = test::TempDir::Read(shipped);
    ASSERT_GE(bytes.size(), 4u);
    // The length is stored low byte first: 2C 01 00 00 gives 44 + 256 = 300. Casting through
    // uint8_t keeps bytes from 0x80 up from sign-extending into the higher ones.
    const uint32_t length = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                            static_cast<uint8_t>(bytes[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
    EXPECT_EQ(length, fontgen::CreditsText().size()) << "the length word of an enciphered file";

    std::vector<std::string> expected;
    // getline drops each newline, and one at the very end adds no empty line: "a\nb\n" gives two
    // entries.
    std::istringstream plain{std::string(fontgen::CreditsText())};
    for (std::string line; std::getline(plain, line);)
        expected.push_back(line);
    BlowFishFile::CreateCipher();
    {
        // The inner block ends the file's life before the cipher is destroyed.
        BlowFishFile file;
        ASSERT_TRUE(file.ReadOpen(shipped.c_str(), SFMODE_ASCII));
        EXPECT_EQ(file.GetFileMode(), BlowFishFile::MODE_ENCRYPTED);
        EXPECT_EQ(qorv::ReadMenuTextLines(file), expected);
        file.Close();
    }
    BlowFishFile::DestroyCipher();
}

} // namespace
