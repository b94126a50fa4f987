// Deleting a folder of the player's data: everything below it goes, write-protected files
// too, a link as a link (what it points to stays), and only a folder strictly inside the
// user-data folder is touched.
#include "app/ui/DeleteFolderTree.h"

#include "app/core/Config.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder as its current folder, holding a player folder "Jo" in
// the user data and a folder "Elsewhere" beside the user data, which no call may touch.
class DeleteFolderTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The configuration is global, so the folder set here is kept and put back in TearDown.
        mOld = gConfig.GetFolder(CONFIG_SAVEDIR);
        // Relative, so it resolves against the temporary folder that mCurrent makes current.
        gConfig.SetFolder(CONFIG_SAVEDIR, "UserData\\");
        mDir.Write("UserData/Jo/Jo.PLR", "profile");
        mDir.Write("UserData/Jo/Setups/Fast.svm", "setup");
        mDir.Write("Elsewhere/Keep.txt", "keep");
        fs::permissions(mDir / "UserData/Jo/Setups/Fast.svm", fs::perms::owner_read);
        fs::create_directory_symlink(mDir / "Elsewhere", mDir / "UserData/Jo/Linked");
        // By name this lies inside the user data, but its target lies outside.
        fs::create_directory_symlink(mDir / "Elsewhere", mDir / "UserData/Outward");
    }
    void TearDown() override { gConfig.SetFolder(CONFIG_SAVEDIR, mOld.c_str()); }

    // Declared before mCurrent, which is built from its path and destroyed first.
    test::TempDir mDir;
    test::CurrentFolder mCurrent{mDir.Path()};
    std::string mOld;
};

TEST_F(DeleteFolderTreeTest, AFolderInsideTheUserDataGoesWithEverythingBelowItButNotWhatLinksPointTo)
{
    // The case differs from the names on disk, so the match must ignore case.
    EXPECT_TRUE(DeleteFolderTree("userdata\\JO"));
    EXPECT_FALSE(fs::exists(mDir / "UserData/Jo"));
    EXPECT_TRUE(fs::exists(mDir / "Elsewhere/Keep.txt"));
    EXPECT_TRUE(fs::exists(mDir / "UserData"));
    EXPECT_FALSE(DeleteFolderTree("UserData\\Jo")) << "gone already";
}

TEST_F(DeleteFolderTreeTest, PathsThatAreNotStrictlyInsideTheUserDataAreRefused)
{
    // 9 + 1100 = 1109 characters.
    const std::string tooLong = "UserData\\" + std::string(1100, 'x');
    // "UserData\Jo\..\.." climbs from Jo to UserData and then to its parent; "Jo.PLR" is inside
    // but is a file.
    for (const char* path : {"", ".", "..", "/", "UserData", "UserData\\", "UserData\\.", "UserData\\Jo\\..\\..",
                             "UserData\\..\\Elsewhere", "Elsewhere", "UserData\\Outward", "UserData\\Jo\\Linked",
                             "UserData\\Jo\\Jo.PLR", tooLong.c_str()})
    {
        EXPECT_FALSE(DeleteFolderTree(path)) << path;
    }
    EXPECT_FALSE(DeleteFolderTree(nullptr));
    EXPECT_TRUE(fs::exists(mDir / "UserData/Jo/Jo.PLR"));
    EXPECT_TRUE(fs::exists(mDir / "Elsewhere/Keep.txt"));
    // is_symlink looks at the link itself, where exists would follow it to Elsewhere.
    EXPECT_TRUE(fs::is_symlink(mDir / "UserData/Outward"));
    // Absolute, the same folder is inside.
    EXPECT_TRUE(DeleteFolderTree((mDir.Path() + "/UserData/Jo/Setups").c_str()));
    EXPECT_TRUE(fs::exists(mDir / "UserData/Jo/Jo.PLR"));
}

} // namespace
} // namespace qorv
