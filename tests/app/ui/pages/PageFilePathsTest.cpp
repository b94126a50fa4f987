/*
 * Checks how typed or listed names become file paths for car setups and time-trial files. Each
 * folder or file name is handled as one component: characters a file name cannot hold are written
 * as escapes, and a name that would lead to another folder is refused. The tests compare whole
 * paths built from the garage's root or the time-trial folder, so the fixture sets both first. A
 * refused setup or time-trial path leaves an empty string in the caller's buffer, whereas a
 * refused rename leaves the caller's string as it was.
 */
#include "app/ui/pages/PageFilePaths.h"

#include "app/core/Config.h"
#include "app/support/GarageFixture.h"
#include "app/vehicle/GarageFileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Gives the tests a known garage root and time-trial folder, both held in globals, and puts the
// configured folder back afterwards.
class PageFilePathsTest : public test::GarageFixture
{
protected:
    void SetUp() override
    {
        GarageFixture::SetUp();
        // Kept as a string of its own, so that the old folder outlives the SetFolder call that
        // replaces it.
        mOldTimeAttack = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
        gConfig.SetFolder(CONFIG_TIMEATTACKDIR, "TimeAttack");
        gGarageFileManager.SetRootToPlayerFolder();
    }
    void TearDown() override
    {
        gConfig.SetFolder(CONFIG_TIMEATTACKDIR, mOldTimeAttack.c_str());
        GarageFixture::TearDown();
    }

    std::string mOldTimeAttack;
};

TEST_F(PageFilePathsTest, EverySetupPathComponentIsEncodedOnItsOwn)
{
    const std::string root = gGarageFileManager.GetRoot();
    // Both tracks have 128 characters, but each '?' becomes the four characters "+~3f". The first
    // still fits, while the second would grow to 512 and is refused.
    const std::string longTrack(128, 'b');
    const std::string longEscapes(128, '?');
    // Tracks get a capital at the start of each word, also after a joined separator: "a/../b"
    // turns into "A_.._B". File names keep their letters. An escape is "+~" and the character's
    // code in hex, so '?' is "+~3f". CON is a device name on Windows, so its C is escaped as
    // "+~43". An empty or null track puts the file in the root itself.
    const struct
    {
        const char* track;
        std::string name;
        const char* expected; // after the root; null: refused
    } cases[] = {
        {"harwick", "Fast.svm", "Harwick\\Fast.svm"},
        {"north downs", "My Setup.svm", "North Downs\\My Setup.svm"},
        {"mt. panorama", "a.b.svm", "Mt. Panorama\\a.b.svm"},
        {"", "Common.svm", "Common.svm"},
        {nullptr, "Common.svm", "Common.svm"},
        // A separator in a description joins its words, as the garage's folders do.
        {"north\\downs", "x.svm", "North_Downs\\x.svm"},
        {"a/../b", "x.svm", "A_.._B\\x.svm"},
        // The name is one component: it never climbs out of the folder or names another.
        {"harwick", "What?.svm", "Harwick\\What+~3f.svm"},
        {"harwick", "CON.svm", "Harwick\\+~43ON.svm"},
        {"..", "x.svm", nullptr},
        {".", "x.svm", nullptr},
        {"harwick", "..", nullptr},
        {"harwick", ".", nullptr},
        {"harwick", "", nullptr},
        {"harwick", "..\\..\\Tester.PLR", nullptr},
        {"harwick", "a/b.svm", nullptr},
        {"harwick", "C:x.svm", nullptr},
        {longTrack.c_str(), "x.svm", nullptr}, // expected built below
        {longEscapes.c_str(), "x.svm", nullptr},
    };
    for (const auto& c : cases)
    {
        // The buffer starts with old text, so a refusal passes only if the call really clears it.
        char out[256] = "old";
        const bool made = MakeSetupFilePath(c.track, c.name.c_str(), false, out, sizeof(out));
        std::string expected = c.expected != nullptr ? root + c.expected : "";
        // Finds the long track's case by its pointer, not its text. Its path is built here because
        // it is too long to write out in the table.
        if (c.track == longTrack.c_str())
            expected = root + "B" + std::string(127, 'b') + "\\x.svm";
        EXPECT_EQ(!expected.empty(), made) << (c.track != nullptr ? c.track : "(none)") << " / " << c.name;
        EXPECT_EQ(expected, out) << (c.track != nullptr ? c.track : "(none)") << " / " << c.name;
    }
}

TEST_F(PageFilePathsTest, ASetupPathThatDoesNotFitIsRefusedNotCut)
{
    const std::string root = gGarageFileManager.GetRoot();
    const std::string expected = root + "Harwick\\Fast.svm";
    // Exactly the path's length plus one for the terminator, the smallest buffer that may succeed.
    // Taking one char off below must make the same call fail and leave an empty string, not a
    // shortened path.
    std::vector<char> out(expected.size() + 1, 'x');
    ASSERT_TRUE(MakeSetupFilePath("harwick", "Fast.svm", false, out.data(), out.size()));
    EXPECT_EQ(expected, out.data());
    out.pop_back();
    EXPECT_FALSE(MakeSetupFilePath("harwick", "Fast.svm", false, out.data(), out.size()));
    EXPECT_STREQ("", out.data());
    // The exchange names no download folder: downloaded setups lie beside the player's own.
    char download[256];
    ASSERT_TRUE(MakeSetupFilePath("harwick", "Fast.svm", true, download, sizeof(download)));
    EXPECT_EQ(expected, download);
}

TEST_F(PageFilePathsTest, ATimeTrialNameIsOneComponentOfAtMost127Characters)
{
    // 124 letters and the three of ".ta" make 127 characters, the longest name accepted. One more
    // letter makes 128, which is refused.
    const std::string name127 = std::string(124, 'm') + ".ta";
    const std::string name128 = "m" + name127;
    const struct
    {
        std::string name;
        const char* expected; // after the folder; null: refused
    } cases[] = {
        {"Mia - 1_23_456.ta", "Mia - 1_23_456.ta"},
        {"Mia?.ta", "Mia+~3f.ta"},
        {"..", nullptr},
        {".", nullptr},
        {"", nullptr},
        {"..\\Mia.ta", nullptr},
        {"Downloads/Mia.ta", nullptr},
        {name127, nullptr}, // expected built below
        {name128, nullptr},
    };
    for (const auto& c : cases)
    {
        char out[256] = "old";
        const bool made = MakeTimeTrialFilePath(c.name.c_str(), true, out, sizeof(out));
        std::string expected = c.expected != nullptr ? std::string("TimeAttack\\") + c.expected : "";
        // This case stands in the table with a null, so its path is filled in here before the null
        // can be read as a refusal.
        if (c.name == name127)
            expected = "TimeAttack\\" + name127;
        EXPECT_EQ(!expected.empty(), made) << c.name;
        EXPECT_EQ(expected, out) << c.name;
    }
    // A listed file's own folder takes a name the same way.
    char renamed[256];
    // The folder is given without a closing separator here and with one in the next call, where
    // ".." is what gets the name refused.
    ASSERT_TRUE(MakeFolderFilePath("time-trial", "TimeAttack\\Downloads", "Tom?.ta", renamed, sizeof(renamed)));
    EXPECT_STREQ("TimeAttack\\Downloads\\Tom+~3f.ta", renamed);
    EXPECT_FALSE(MakeFolderFilePath("time-trial", "TimeAttack\\Downloads\\", "..", renamed, sizeof(renamed)));
    EXPECT_STREQ("", renamed);
    // "TimeAttack\Mia.ta" has 17 characters and needs 18 bytes, so 12 cannot hold it and the
    // result is empty.
    char small[12];
    EXPECT_FALSE(MakeTimeTrialFilePath("Mia.ta", false, small, sizeof(small)));
    EXPECT_STREQ("", small);
}

// Needs no fixture, since the folder is taken from the old path and not from the configuration.
TEST(RenamedFilePathTest, ATypedNameBecomesOneEncodedNameInTheFilesOwnFolder)
{
    // Typed text is made to fit where it can be, unlike a listed name: ".." becomes "__" and
    // separators become "_", so the file stays in its folder. Just an empty or null text is
    // refused.
    const struct
    {
        const char* text;
        const char* expected; // null: refused
    } cases[] = {
        {"Best", "TimeAttack\\Downloads\\Best.ta"},
        {"Tom?", "TimeAttack\\Downloads\\Tom+~3f.ta"},
        {"..", "TimeAttack\\Downloads\\__.ta"},
        {"a/b\\c", "TimeAttack\\Downloads\\a_b_c.ta"},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        std::string path = "old";
        EXPECT_EQ(MakeRenamedFilePath("TimeAttack\\Downloads\\Mia.ta", c.text, ".ta", path), c.expected != nullptr)
            << (c.text != nullptr ? c.text : "(null)");
        // On a refusal the caller's string keeps its old value, here "old".
        EXPECT_EQ(path, c.expected != nullptr ? c.expected : "old");
    }
    // The encoded name holds at most 127 characters, the path a path buffer.
    std::string path;
    EXPECT_TRUE(MakeRenamedFilePath("Mia.ta", std::string(127, 'x').c_str(), ".ta", path));
    EXPECT_FALSE(MakeRenamedFilePath("Mia.ta", std::string(128, 'x').c_str(), ".ta", path));
    // The name of 60 is well within its limit, but 200 + 1 + 60 + 3 makes a path of 264
    // characters, which is too long.
    EXPECT_FALSE(MakeRenamedFilePath(std::string(200, 'f') + "\\Mia.ta", std::string(60, 'x').c_str(), ".ta", path));
}

} // namespace
} // namespace qorv
