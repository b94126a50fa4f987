// The profile pages: the list of the profiles on disk by their decoded names, a new profile
// from the typed name (blanks dropped, the name tested as the disk will have it, the
// placeholder going with the first real one), a taken name opening "PROFILE EXISTS PAGE", the
// delete loading the first profile left or asking for a new one, the load button, and a
// profile whose folder holds an escape loaded, saved and deleted in that very folder. Only a
// folder directly inside the save folder, and not a link, is ever deleted.
#include "app/ui/pages/Options_PlayerList.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/support/ProfileFoldersFixture.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/ProfileButtons.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

namespace fs = std::filesystem;

// Runs the profile list and buttons against real folders below a test directory, with a small set
// of menu pages. A button's outcome is read from its result, the current page, the list's entries,
// the loaded profile and the files on disk.
class ProfilePagesTest : public test::ProfileFoldersFixture
{
protected:
    void SetUp() override
    {
        ProfileFoldersFixture::SetUp();
        mOldManager = gOptionsObjectPtr;
        // The buttons in the tests are given no manager of their own, so the global has to point
        // at this one while a test runs.
        gOptionsObjectPtr = &mMenus;
        Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
        // These are the pages that the buttons under test lead to. They are made before any button
        // runs, so that a change of page can be seen by its name.
        for (const char* name : {"PROFILE", "PROFILE EXISTS PAGE", "POPUP_ADDPROFILE_FORCED",
                                 "PROFILE_SELECT_SIMMAIN", "MAIN MENU"})
            test::AddMenuPage(*layer, name);
        mList = static_cast<Options_PlayerList*>(mMenus.CreateUniqueGizmo(Options_PlayerList::kTypeIndex));
        mMenus.AddGizmoToPage(mList, layer, mMenus.FindPage("PROFILE"));
        mMenus.GoToPageByName("PROFILE", 0);
        gNewProfileName[0] = '\0';
    }
    void TearDown() override
    {
        // The old manager goes back before mMenus is destroyed, so the global is not left pointing
        // at a dead object. The two flags belong to the global player file and would otherwise
        // carry over into the next test.
        gOptionsObjectPtr = mOldManager;
        gPlrFile.mPlaceholderProfile = false;
        gPlrFile.mAskForProfile = false;
        gNewProfileName[0] = '\0';
        ProfileFoldersFixture::TearDown();
    }

    // A copy of Tester's profile file as folder/file (on-disk names).
    void CopyProfile(const std::string& folder, const std::string& file)
    {
        // Tester's file must exist already, so tests call Make with "Tester" first. The names are
        // used as given, without encoding, which lets a test lay down a folder that holds an
        // escape.
        fs::create_directories(mDir / ("UserData/" + folder));
        fs::copy_file(mDir / "UserData/Tester/Tester.PLR", mDir / ("UserData/" + folder + "/" + file));
    }
    std::vector<std::string> Names() const
    {
        // Reads the entries as the list holds them, without a rebuild, so a check after a button
        // also shows that the list was brought up to date.
        std::vector<std::string> names;
        for (const ProfileEntry& entry : mList->GetEntries())
            names.push_back(entry.name);
        return names;
    }
    std::string Page() const { return mMenus.GetCurrentPageName(); }
    void Select(const std::string& name)
    {
        // The list is rebuilt first because files may have been added behind its back.
        // SelectItemByText gives 0 when it found the name.
        mList->Rebuild();
        ASSERT_TRUE(mList->SelectItemByText(name.c_str(), false) == 0) << name;
    }
    int32_t Add(const char* typed)
    {
        // strncpy fills the rest with zeros, so nothing of a longer earlier name stays behind a
        // short one.
        std::strncpy(gNewProfileName, typed, kProfileNameSize - 1);
        Options_AddProfileButton button;
        return button.PreClick();
    }
    int32_t Delete(const std::string& name)
    {
        // An empty name leaves the selection as it is, which lets a test press the button with
        // nothing selected.
        if (!name.empty())
            Select(name);
        Options_DeleteProfileButton button;
        return button.PreRelease();
    }
    bool Exists(const std::string& name) const { return fs::exists(mDir / ("UserData/" + name)); }

    AppOptionsScreens mMenus;
    OptionsScreens* mOldManager = nullptr;
    Options_PlayerList* mList = nullptr;
};

TEST_F(ProfilePagesTest, TheListShowsDecodedNamesByNameWithTheProfileInUseSelected)
{
    // Letter case plays no part in the order: "a.b" comes before "Ann" because '.' sorts before
    // 'N', and "bob" lies between "Ann" and "Tester".
    Make({"Tester", "bob", "Ann"});
    // Only the last extension is cut; an escape shows as its character.
    CopyProfile("a.b", "a.b.PLR");
    // "+~2b" is the escape for '+', whose code is 2b in hex. The list shows "X+Y", but the entry's
    // path must keep the name on disk, or the file could not be opened.
    CopyProfile("X+~2bY", "X+~2bY.PLR");
    ASSERT_EQ(gPlrFile.Load("bob"), 0);
    mList->OnPageEnter();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.b", "Ann", "bob", "Tester", "X+Y"}));
    ASSERT_NE(mList->GetSelectedEntry(), nullptr);
    EXPECT_EQ(mList->GetSelectedEntry()->name, "bob");
    EXPECT_STREQ(mList->GetItemText(4), "X+Y");
    EXPECT_EQ(mList->GetEntries()[4].path, "UserData\\X+~2bY\\X+~2bY.PLR");
}

TEST_F(ProfilePagesTest, ANewNameIsTestedAsTheDiskWillHaveIt)
{
    Make({"Tester", "A_B"});
    ASSERT_EQ(gPlrFile.Load("Tester"), 0);
    struct Case
    {
        const char* typed;
        int32_t result;
        const char* folder; // made, or null
    };
    // The typed text is trimmed and encoded before it is compared with the disk: "A.B " loses its
    // blank, the dot becomes "_", and the result "A_B" is taken. "Cy.d" goes the same way to the
    // free name "Cy_d".
    const Case cases[] = {
        {"Ann   ", 0, "Ann"},                          // trailing blanks dropped
        {"tESTER", -1, nullptr},                       // taken in another letter case
        {"A/B", -1, nullptr},                          // becomes "A_B", which is taken: never written over
        {"A.B ", -1, nullptr},   {"   ", -1, nullptr}, // nothing left
        {"Cy.d", 0, "Cy_d"},
    };
    for (const Case& c : cases)
    {
        // Each case starts on the profile page with no message, so a page or text left by the case
        // before cannot satisfy the checks.
        mMenus.GoToPageByName("PROFILE", 0);
        mMenus.SetTextBuffer(nullptr);
        // The file's time is taken before and after each case, to show that a clash with "A_B"
        // leaves the existing profile unwritten.
        const auto before = fs::last_write_time(mDir / "UserData/A_B/A_B.PLR");
        EXPECT_EQ(Add(c.typed), c.result) << c.typed;
        if (c.folder != nullptr)
        {
            EXPECT_TRUE(
                fs::is_regular_file(mDir / (std::string("UserData/") + c.folder + "/" + c.folder + ".PLR")))
                << c.typed;
            EXPECT_EQ(Current(), c.folder) << "the newest profile is loaded";
            EXPECT_EQ(Page(), "PROFILE");
        }
        else
        {
            EXPECT_EQ(Page(), "PROFILE EXISTS PAGE") << c.typed;
            EXPECT_STREQ(mMenus.GetTextBuffer(), "Profile already exists");
        }
        EXPECT_EQ(fs::last_write_time(mDir / "UserData/A_B/A_B.PLR"), before) << c.typed;
    }
    // Upper-casing decides this order: 'N' (4E) sorts before '_' (5F), so "Ann" precedes "A_B".
    // With lower-case letters, 'n' (6E) would come after it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "A_B", "Cy_d", "Tester"}))
        << "in byte order of the upper-cased names";
    EXPECT_STREQ(gNewProfileName, "Cy.d") << "the typed text without its trailing blanks";
}

TEST_F(ProfilePagesTest, ThePlaceholderGoesWithTheFirstRealProfileAndItsOwnNameMayBeTaken)
{
    // The first name is the placeholder's own. It must count as free, although the placeholder in
    // use already carries it.
    for (const char* typed : {"PlayerNameNeverUsed", "Ann"})
    {
        // With the save folder gone there is no profile to load, so LoadFirstProfile falls back to
        // the placeholder and still returns 0.
        fs::remove_all(mDir / "UserData");
        ASSERT_EQ(gPlrFile.LoadFirstProfile(), 0);
        ASSERT_TRUE(gPlrFile.mPlaceholderProfile);
        mList->Rebuild();
        EXPECT_EQ(Add(typed), 0) << typed;
        EXPECT_FALSE(gPlrFile.mPlaceholderProfile);
        EXPECT_EQ(Names(), std::vector<std::string>{typed}) << "the placeholder is not saved again";
        EXPECT_EQ(Current(), typed);
    }
}

TEST_F(ProfilePagesTest, DeletingLoadsTheFirstProfileLeftOrAsksForANewOne)
{
    Make({"Ann", "Bob", "Cid"});
    ASSERT_EQ(gPlrFile.Load("Bob"), 0);
    // Another profile than the one in use: the newest left is loaded, which is another one.
    EXPECT_EQ(Delete("Cid"), 0);
    EXPECT_FALSE(Exists("Cid"));
    EXPECT_EQ(Page(), "PROFILE_SELECT_SIMMAIN");
    EXPECT_TRUE(Current() == "Ann" || Current() == "Bob") << Current();
    // The one in use goes, and is not saved back.
    mMenus.GoToPageByName("PROFILE", 0);
    // Ann is loaded so that the profile in use is the one deleted. Saving it on the way to Bob
    // would make its folder again, which the next checks would catch.
    ASSERT_EQ(gPlrFile.Load("Ann"), 0);
    EXPECT_EQ(Delete("Ann"), 0);
    EXPECT_FALSE(Exists("Ann"));
    EXPECT_EQ(Current(), "Bob");
    EXPECT_EQ(Names(), std::vector<std::string>{"Bob"});
    // Nothing selected, then the last one: a new profile is asked for.
    mMenus.GoToPageByName("PROFILE", 0);
    mList->Rebuild();
    // With no selection the button deletes nothing, returns -1 and opens the page for a new
    // profile. Deleting the last profile ends with the same result and page, but the folder is
    // gone.
    mList->SetSelectedIndex(-1);
    EXPECT_EQ(Delete(""), -1);
    EXPECT_EQ(Page(), "POPUP_ADDPROFILE_FORCED");
    EXPECT_TRUE(Exists("Bob"));
    mMenus.GoToPageByName("PROFILE", 0);
    EXPECT_EQ(Delete("Bob"), -1);
    EXPECT_FALSE(Exists("Bob"));
    EXPECT_EQ(Page(), "POPUP_ADDPROFILE_FORCED");
    // The placeholder stands in, and a save does not bring the deleted profile back.
    EXPECT_EQ(Current(), PlayerFile::kPlaceholderProfile);
    EXPECT_TRUE(gPlrFile.mPlaceholderProfile);
    // The save succeeds under the placeholder, so Bob's folder must not come back through a name
    // still held in the player file.
    EXPECT_EQ(gPlrFile.Save(), 0);
    EXPECT_FALSE(Exists("Bob"));
}

TEST_F(ProfilePagesTest, AFolderWithAnEscapeIsLoadedSavedAndDeletedWhereItLies)
{
    Make({"Tester"});
    // The folder's name on disk differs from the name it is shown by, so a step that rebuilt the
    // path from "X+Y" would miss this folder or make a second one.
    CopyProfile("X+~2bY", "X+~2bY.PLR");
    ASSERT_EQ(gPlrFile.Load("Tester"), 0);
    Select("X+Y");
    EXPECT_EQ(mList->LoadSelectedProfile(), 0);
    EXPECT_EQ(Current(), "X+Y");
    mList->Rebuild();
    ASSERT_NE(mList->GetSelectedEntry(), nullptr) << "the list finds the profile in use";
    EXPECT_EQ(mList->GetSelectedEntry()->name, "X+Y");
    // The save has to go back to the folder the profile was loaded from. That no "X+Y" folder
    // appears is checked next.
    EXPECT_EQ(gPlrFile.Save(), 0);
    EXPECT_FALSE(Exists("X+Y")) << "no second profile of another folder";
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tester", "X+Y"}));
    EXPECT_EQ(Delete("X+Y"), 0);
    EXPECT_FALSE(Exists("X+~2bY"));
    EXPECT_FALSE(Exists("X+Y"));
    EXPECT_EQ(Current(), "Tester");
}

TEST_F(ProfilePagesTest, TheLoadButtonLoadsTheSelectedProfileAsARaceWeekendAndTheListButtonsNeedASelection)
{
    Make({"Ann", "Bob"});
    ASSERT_EQ(gPlrFile.Load("Bob"), 0);
    // Set to something other than SETTING_RACE before the load, since the button has to leave the
    // race weekend type behind.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    Options_ProfileListButton load;
    load.mTypeIndex = Options_ProfileListButton::kLoadProfileIndex;
    Options_ProfileListButton toDelete;
    // Both buttons are of one class and the type index picks the behaviour. The index below the
    // load button's needs a selection too, but its release loads nothing.
    toDelete.mTypeIndex = Options_ProfileListButton::kLoadProfileIndex - 1;
    mList->Rebuild();
    mList->SetSelectedIndex(-1);
    // The disabled state is worked out in OnUpdate, so it has to run again after each change of
    // the selection.
    load.OnUpdate();
    EXPECT_TRUE(load.IsDisabled());
    Select("Ann");
    load.OnUpdate();
    toDelete.OnUpdate();
    EXPECT_FALSE(load.IsDisabled());
    EXPECT_FALSE(toDelete.IsDisabled());
    EXPECT_EQ(toDelete.PreRelease(), 0);
    EXPECT_EQ(Current(), "Bob") << "the delete page's button only leads on";
    EXPECT_EQ(load.PreRelease(), 0);
    EXPECT_EQ(Current(), "Ann");
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_RACE);
    EXPECT_EQ(Page(), "MAIN MENU");
}

TEST_F(ProfilePagesTest, OnlyAProfileFolderDirectlyInTheSaveFolderIsDeletedAndNeverALink)
{
    Make({"Tester"});
    // This profile lies two folders deep, which makes it a real file that still must not be
    // deleted.
    CopyProfile("Deep/Inner", "Inner.PLR");
    fs::create_directories(mDir / "Elsewhere");
    fs::copy_file(mDir / "UserData/Tester/Tester.PLR", mDir / "Elsewhere/Linked.PLR");
    // The link sits directly in the save folder like a profile, but its files lie outside it.
    // Following it would delete the contents of Elsewhere.
    fs::create_directory_symlink(mDir / "Elsewhere", mDir / "UserData/Linked");
    // In turn: a folder too deep, a link, a file in the save folder itself, a file with no folder,
    // and two paths with "..". The third and the fifth name the save folder as the file's folder,
    // so deleting it would take every profile along.
    for (const char* path :
         {"UserData\\Deep\\Inner\\Inner.PLR", "UserData\\Linked\\Linked.PLR", "UserData\\Tester.PLR",
          "Tester.PLR", "UserData\\Tester\\..\\Tester.PLR", "UserData\\..\\Elsewhere\\Linked.PLR"})
        EXPECT_FALSE(DeleteProfileFolder(path)) << path;
    EXPECT_TRUE(fs::exists(mDir / "UserData/Deep/Inner/Inner.PLR"));
    EXPECT_TRUE(fs::exists(mDir / "Elsewhere/Linked.PLR"));
    EXPECT_TRUE(fs::is_symlink(mDir / "UserData/Linked"));
    // The path's letter case differs from the disk's, and the folder is still found and deleted.
    EXPECT_TRUE(DeleteProfileFolder("userdata\\TESTER\\Tester.PLR"));
    EXPECT_FALSE(Exists("Tester"));
}

TEST_F(ProfilePagesTest, TheAddButtonWaitsForANameAndTheNameTextShowsTheProfileInUse)
{
    Make({"Ann"});
    ASSERT_EQ(gPlrFile.Load("Ann"), 0);
    Options_AddProfileButton add;
    // SetUp left the typed name empty, so the button starts disabled. A single character is enough
    // to enable it at the next update.
    add.OnUpdate();
    EXPECT_TRUE(add.IsDisabled());
    std::strcpy(gNewProfileName, "B");
    add.OnUpdate();
    EXPECT_FALSE(add.IsDisabled());

    // Turned on first, so that the 0 read after the layout shows that the text's layout switches
    // this setting off.
    gPlrFile.GAMEOPT_display_driver_stats.Set(1);
    Options_ProfileNameText text;
    text.UpdateLayout();
    EXPECT_EQ(gPlrFile.GAMEOPT_display_driver_stats.Get(), 0);
    // The caption is read after an Update, which follows the layout here, and shows the name of
    // the loaded profile.
    text.Update();
    EXPECT_STREQ(text.GetCaptionText(), "Ann");
}

} // namespace
} // namespace qorv
