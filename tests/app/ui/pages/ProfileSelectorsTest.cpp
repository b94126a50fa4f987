// The selectors: the profile drop-down lists "A" before "b", wraps both ways, saves the profile
// in use before loading the next with its game database, and after a rebuild only selects the
// profile in use; the database box lists the season folder's databases by "Game Name" and keeps
// the database in force when the chosen one does not load; the class box hides without a
// category; the time-attack filter lists each special-class description once and filters both
// time-trial lists.
#include "app/ui/pages/ProfileSelectors.h"

#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/support/ProfileFoldersFixture.h"
#include "app/support/VehicleFixture.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class ProfileSelectorsTest : public test::ProfileFoldersFixture
{
protected:
    void SetUp() override
    {
        ProfileFoldersFixture::SetUp();
        mDir.Write("GameData/SIM_Beta.GDB",
                   "Game Name = Beta Series\nCATEGORY\n{\n  A = Class A\n  B = Class B\n}\n");
        mDir.Write("GameData/SIM_Alpha.gdb", "Game Name = Alpha Series\n");
        mDir.Write("GameData/SIM_Broken.GDB", "");
        mDir.Write("GameData/24H_Night.GDB", "Game Name = Night Race\n");
        mDir.Write("GameData/Other.GDB", "Game Name = Not Listed\n");
    }
    void TearDown() override
    {
        gGameDatabase.Clear();
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        ProfileFoldersFixture::TearDown();
    }
};

// The profile drop-down and its list on a page of their own, shown: the arrows left of x 100
// and right of x 900, so the mouse (at the screen's middle) is on the value between them.
struct DropDownPage
{
    DropDownPage()
    {
        Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
        Options_Page* page = test::AddMenuPage(*layer, "PROFILE SERIES");
        list = new Options_SelectBox();
        list->SetName("PROFILE CHOICE LIST");
        menus.AddGizmoToPage(list, layer, page);
        box = new Options_PlayerProfileDropDown();
        box->SetName("PROFILE CHOICE");
        box->AddFriendName("PROFILE CHOICE LIST");
        for (const int32_t x : {100, 900, 0, 50})
            box->AddPoint(x, 0);
        menus.AddGizmoToPage(box, layer, page);
        menus.GoToPageByName("PROFILE SERIES", 0);
        box->OnPageEnter();
    }

    AppOptionsScreens menus;
    Options_SelectBox* list = nullptr;
    Options_PlayerProfileDropDown* box = nullptr;
};

TEST_F(ProfileSelectorsTest, TheDropDownWrapsBothWaysAndSavesBeforeItLoads)
{
    Make({"b", "A"}, "SIM_Alpha.gdb");
    PlayerFile c;
    ASSERT_EQ(c.Create("c"), 0);
    c.GAMEOPT_gdb.Set("SIM_Beta.GDB");
    c.Save();
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    LoadGameDatabase("GameData\\");

    Options_PlayerProfileDropDown box;
    box.UpdateLayout();
    std::vector<std::string> names;
    for (const ProfileEntry& entry : box.GetEntries())
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(box.GetCurrentIndex(), 1);
    EXPECT_STREQ(box.GetText(), "b");

    // The profile in use is saved first: what changed in it is in its file.
    gPlrFile.SOUND_music_volume.Set(0.25f);
    box.Step(true);
    EXPECT_EQ(Current(), "c");
    EXPECT_STREQ(box.GetText(), "c");
    // The new profile's game database is loaded with it.
    EXPECT_STREQ(gGameDatabase.GetValue("Game Name"), "Beta Series");
    box.Step(true);
    EXPECT_EQ(Current(), "A") << "wraps from the last to the first";
    EXPECT_STREQ(gGameDatabase.GetValue("Game Name"), "Alpha Series");
    box.Step(false);
    EXPECT_EQ(Current(), "c") << "and from the first to the last";
    box.Step(false);
    EXPECT_EQ(Current(), "b");
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_music_volume.Get(), 0.25f);

    // A rebuild selects the profile in use and loads nothing; a profile loaded elsewhere is
    // followed within a frame.
    ASSERT_EQ(gPlrFile.Load("A"), 0);
    box.UpdateLayout();
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(box.GetCurrentIndex(), 0);
    ASSERT_EQ(gPlrFile.Load("c"), 0);
    box.RefreshValue();
    EXPECT_EQ(box.GetCurrentIndex(), 2);
    EXPECT_EQ(Current(), "c");
}

TEST_F(ProfileSelectorsTest, ThePressedDropDownListsTheProfilesAndARowChosenLoadsIt)
{
    Make({"b", "A", "c"}, "SIM_Alpha.gdb");
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    DropDownPage shown;
    Options_SelectBox* list = shown.list;
    Options_PlayerProfileDropDown* box = shown.box;
    EXPECT_FALSE(list->IsVisible()) << "closed when its page shows";

    // A press on the value (no arrow there) opens the list with the profile in use selected.
    box->OnClick();
    ASSERT_TRUE(box->IsOpen());
    EXPECT_TRUE(list->IsVisible());
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_STREQ(list->GetItemText(0), "A");
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    gPlrFile.SOUND_music_volume.Set(0.25f);
    list->SelectItem(3, false);
    box->Update();
    EXPECT_EQ(Current(), "c");
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(list->IsVisible());
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_music_volume.Get(), 0.25f) << "saved before the choice";

    // A second press closes it, choosing nothing.
    box->Update();
    box->OnClick();
    ASSERT_TRUE(box->IsOpen());
    box->OnClick();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(Current(), "b");
}

// Open, the box shows visual state 5, and the release of the press that opened it, a held
// press, the pointer leaving it or coming back change nothing; a press on it closes it in
// state 2, a press outside both in state 0.
TEST_F(ProfileSelectorsTest, TheOpenDropDownKeepsItsStateThroughTheReleaseTheHoldAndTheHighlight)
{
    Make({"b", "A", "c"}, "SIM_Alpha.gdb");
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    DropDownPage shown;
    Options_SelectBox* list = shown.list;
    Options_PlayerProfileDropDown* box = shown.box;

    box->OnClick();
    ASSERT_TRUE(box->IsOpen());
    EXPECT_EQ(box->mState, Options_PlayerProfileDropDown::kOpenState);
    // State 5 is the spin box's pressed increase arrow: a release would show it released and a
    // hold past the repeat delay would step to the next profiles.
    box->mHeldTime = 10.0f;
    EXPECT_EQ(box->OnHold(), 0);
    EXPECT_EQ(box->OnRelease(), 0);
    box->OnLostFocus();
    box->OnFocus();
    box->Update();
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(box->mState, Options_PlayerProfileDropDown::kOpenState);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(Current(), "b") << "no step while open";

    box->OnClick();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->mState, Options_PlayerProfileDropDown::kClosedByPressState);
    EXPECT_FALSE(list->IsVisible());

    // Opened again, a new press away from both closes it: the pointer at (20, 700), taken by an
    // input step, the box and its list above it.
    box->SetRect(100, 131, 400, 935);
    list->SetRect(152, 455, 536, 935);
    box->OnClick();
    ASSERT_TRUE(box->IsOpen());
    gHWInput.mMouse.mNormalisedX = 19.5f / 512.0f;
    gHWInput.mMouse.mNormalisedY = 699.5f / 384.0f;
    shown.menus.Update();
    box->Update();
    EXPECT_TRUE(box->IsOpen()) << "no press";
    gHWInput.mMouse.mButtons[0] = 1;
    box->Update();
    gHWInput.mMouse.mButtons[0] = 0;
    gHWInput.mMouse.mNormalisedX = 0.0f;
    gHWInput.mMouse.mNormalisedY = 0.0f;
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->mState, Options_PlayerProfileDropDown::kClosedState);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(Current(), "b");
}

TEST_F(ProfileSelectorsTest, TheDatabaseBoxKeepsTheDatabaseInForceWhenTheChosenOneFails)
{
    Make({"Tester"}, "SIM_Beta.GDB");
    ASSERT_EQ(gPlrFile.Load("Tester"), 0);
    LoadGameDatabase("GameData\\");
    Options_GameDatabaseSpinBox box;
    box.OnPageEnter();
    std::vector<std::string> shown;
    for (const auto& entry : box.GetEntries())
        shown.push_back(entry.name);
    // By file name: "SIM_Alpha" < "SIM_Beta" < "SIM_Broken"; the empty one shows its file name.
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha Series", "Beta Series", "SIM_Broken.GDB"}));
    EXPECT_EQ(box.GetCurrentIndex(), 1);
    EXPECT_STREQ(box.GetText(), "Beta Series");

    box.Step(true);
    EXPECT_STREQ(gPlrFile.GAMEOPT_gdb.Get().c_str(), "SIM_Beta.GDB") << "the broken one does not load";
    EXPECT_STREQ(gGameDatabase.GetValue("Game Name"), "Beta Series");
    EXPECT_EQ(box.GetCurrentIndex(), 1);
    EXPECT_STREQ(box.GetText(), "Beta Series");
    box.Step(false);
    EXPECT_STREQ(gPlrFile.GAMEOPT_gdb.Get().c_str(), "SIM_Alpha.gdb");
    EXPECT_STREQ(gGameDatabase.GetValue("Game Name"), "Alpha Series");
    EXPECT_STREQ(box.GetText(), "Alpha Series");

    // An endurance event chooses among the "24H" databases.
    gPlrFile.GAMEOPT_endurance_event.Set(1);
    box.OnPageEnter();
    ASSERT_EQ(box.GetEntries().size(), 1u);
    EXPECT_EQ(box.GetEntries()[0].name, "Night Race");
}

TEST_F(ProfileSelectorsTest, TheClassBoxHidesWithoutACategory)
{
    ASSERT_TRUE(gGameDatabase.Load("GameData/SIM_Beta.GDB", nullptr));
    Options_ClassSpinBox box;
    box.OnPageEnter();
    EXPECT_EQ(box.GetLastIndex(), 2);
    EXPECT_TRUE(box.IsVisible());
    EXPECT_STREQ(box.GetText(), "ALL");
    box.Step(false);
    EXPECT_STREQ(box.GetText(), "Class B") << "wraps";
    box.Step(true);
    EXPECT_STREQ(box.GetText(), "ALL");
    gGameDatabase.Clear();
    ASSERT_TRUE(gGameDatabase.Load("GameData/SIM_Alpha.gdb", nullptr));
    box.OnPageEnter();
    EXPECT_EQ(box.GetLastIndex(), 0);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_STREQ(box.GetText(), "ALL");
}

// A manager holding the two time-trial lists.
class FilterMenus : public OptionsScreens
{
public:
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        return id == Options_TimeTrialFileList::kUniqueIndex          ? &list
               : id == Options_TimeTrialOnlineLocalList::kUniqueIndex ? static_cast<Options_Gizmo*>(&online)
                                                                      : nullptr;
    }
    Options_TimeTrialFileList list;
    Options_TimeTrialOnlineLocalList online;
};

class TimeAttackFilterTest : public test::VehicleFixture
{
};

TEST_F(TimeAttackFilterTest, EachSpecialClassDescriptionIsListedOnceAndFiltersTheLists)
{
    mDir.Write("GameData/SIM.gdb",
               "SpecialClasses\n{\n  CLASSIC = Classic Touring\n  SUPER = Super Touring\n}\n");
    ASSERT_TRUE(gGameDatabase.Load((mDir / "GameData/SIM.gdb").c_str(), nullptr));
    const std::string a = WriteCar("A.car", "Description=\"Falcon GT\"\nClasses=\"TOURING super\"\n");
    const std::string b = WriteCar("B.car", "Description=\"Falcon GT\"\nClasses=\"TOURING CLASSIC\"\n");
    const std::string c = WriteCar("C.car", "Description=\"Safety\"\nClasses=\"SAFETY\"\n");
    const std::string d = WriteCar("D.car", "Description=\"Corsa\"\nClasses=\"CLASSIC\"\n");
    const char* paths[] = {a.c_str(), b.c_str(), c.c_str(), d.c_str()};
    gVehMan.LoadVehicles(paths, 4);

    Options_TimeAttackFilterSpinBox box;
    box.UpdateLayout();
    EXPECT_EQ(box.GetValueCount(), 3);
    EXPECT_STREQ(box.GetValueText(0), "SHOW ALL");
    EXPECT_STREQ(box.GetValueText(1), "Falcon GT");
    EXPECT_STREQ(box.GetValueText(2), "Corsa");
    EXPECT_STREQ(box.GetText(), "SHOW ALL");

    // The choice is the car filter of both lists.
    FilterMenus menus;
    OptionsScreens* old = gOptionsObjectPtr;
    gOptionsObjectPtr = &menus;
    box.Step(true);
    EXPECT_EQ(menus.list.GetCarFilter(), "Falcon GT");
    EXPECT_EQ(menus.online.GetCarFilter(), "Falcon GT");
    box.Step(true);
    EXPECT_EQ(menus.online.GetCarFilter(), "Corsa");
    box.Step(false);
    box.Step(false);
    EXPECT_EQ(menus.list.GetCarFilter(), "") << "SHOW ALL";
    EXPECT_EQ(menus.online.GetCarFilter(), "");
    gOptionsObjectPtr = old;
    gVehMan.LoadVehicles(nullptr, 0);
    gGameDatabase.Clear();
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

class ProfileSeriesPageTest : public test::MenuResources
{
};

// The content's profile and series page holds the three selectors, each of its class.
TEST_F(ProfileSeriesPageTest, ThePageHoldsTheSelectors)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    EXPECT_NE(menus.FindPage("PROFILE SERIES"), nullptr);
    EXPECT_NE(dynamic_cast<Options_PlayerProfileDropDown*>(menus.FindGizmo("PROFILE CHOICE")), nullptr);
    EXPECT_NE(dynamic_cast<Options_GameDatabaseSpinBox*>(menus.FindGizmo("SERIES")), nullptr);
    EXPECT_NE(dynamic_cast<Options_ClassSpinBox*>(menus.FindGizmo("CLASS")), nullptr);
    const auto* box = dynamic_cast<Options_PlayerProfileDropDown*>(menus.FindGizmo("PROFILE CHOICE"));
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->GetFriendName(0), "PROFILE CHOICE LIST");
    EXPECT_NE(dynamic_cast<Options_SelectBox*>(menus.FindGizmo("PROFILE CHOICE LIST")), nullptr);
}


} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// Three profiles, "A" with a helmet of its own, the others showing the default helmet.
class ProfileHelmetTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        mOldSaves = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, "UserData\\");
        BlowFishFile::CreateCipher();
        for (const char* name : {"b", "A", "c"})
        {
            PlayerFile made;
            ASSERT_EQ(made.Create(name), 0) << name;
        }
        Write("UserData/A/ProfileIcon.bmp", ZelkWriteBMP(test::MakePlainImage(8, 8, 0xFF0000FF)));
        Write("UIData/ProfileIcon_DFT.bmp", ZelkWriteBMP(test::MakePlainImage(8, 8, 0xFF00FF00)));
        Scan();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        gGameDatabase.Clear();
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        BlowFishFile::DestroyCipher();
        gConfig.SetFolder(CONFIG_SAVEDIR, mOldSaves.c_str());
        MenuResources::TearDown();
    }
    static std::string Current() { return test::CurrentProfileName(); }

    std::string mOldSaves;
};

TEST_F(ProfileHelmetTest, ARebuildOnlySelectsTheProfileInUseAndAStepSavesFirst)
{
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    gPlrFile.SOUND_music_volume.Set(0.3f);
    Options_ProfileHelmetSpinBox box;
    box.mParentOptionsScreens = mMenus.get();
    box.UpdateLayout();
    ASSERT_EQ(box.GetPictureCount(), 3);
    ASSERT_EQ(box.GetEntries().size(), 3u);
    EXPECT_EQ(box.GetEntries()[0].name, "A");
    EXPECT_EQ(box.GetSelectedPicture(), 1);
    EXPECT_STREQ(box.GetCaptionText(), "b");
    // Nothing was loaded: the unsaved change is still there.
    EXPECT_EQ(Current(), "b");
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_music_volume.Get(), 0.3f);

    box.Step(true);
    EXPECT_EQ(Current(), "c");
    box.Step(true);
    EXPECT_EQ(Current(), "A") << "wraps";
    EXPECT_STREQ(box.GetCaptionText(), "A");

    // A profile loaded elsewhere moves the box to it without loading another.
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    EXPECT_FLOAT_EQ(gPlrFile.SOUND_music_volume.Get(), 0.3f) << "saved before the step";
    box.RefreshValue();
    EXPECT_EQ(box.GetSelectedPicture(), 1);
    EXPECT_EQ(Current(), "b");
}

// The series page's helmet box shows a profile's own "ProfileIcon.bmp" and the content's sample
// helmet for the others.
TEST_F(ProfileHelmetTest, TheSeriesPageShowsEachProfilesOwnHelmetElseTheSampleOne)
{
    std::filesystem::remove("UIData/ProfileIcon_DFT.bmp");
    CopyContent("UIData/MainMenus.mnu");
    CopyContent("UIData/Menu/Common/ProfileIcon_DFT.bmp");
    Scan();
    // As the menus' start adds the menu art's folders.
    zelkFileLocator::AddSearchPath("UIData\\Menu\\Common", 0);
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    auto* box = dynamic_cast<Options_ProfileHelmetSpinBox*>(menus.FindGizmo("PROFILE HELMET"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(menus.GetUniqueGizmo(Options_ProfileHelmetSpinBox::kUniqueIndex), box);
    ASSERT_EQ(gPlrFile.Load("b"), 0);
    box->UpdateLayout();
    ASSERT_EQ(box->GetPictureCount(), 3);
    EXPECT_EQ(box->GetEntries()[0].name, "A");
    EXPECT_EQ(box->mPictures[0]->mSurface->mWidth, 8) << "A's own helmet";
    for (const int32_t other : {1, 2})
    {
        EXPECT_EQ(box->mPictures[static_cast<size_t>(other)]->mSurface->mWidth, 64) << "the sample helmet";
        EXPECT_EQ(box->mPictures[static_cast<size_t>(other)]->mSurface->mHeight, 48);
    }
    EXPECT_EQ(box->GetSelectedPicture(), 1);
}

} // namespace
} // namespace qorv
