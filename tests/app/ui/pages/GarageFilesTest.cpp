// The garage's setup files page over a CarSetups tree of the test's own (two track folders, a
// file in the root that is not listed, a read-only file, files with "CreatedBy", "Car" and
// notes): the rows and their fonts, the favourite's mark and button, the filters, the names of
// the setup in use with "*" while it is changed, save with the overwrite confirmation (the
// read-only state kept until the overwrite is confirmed), the save name's limit, delete, and a
// track description that names no folder of its own.
#include "app/ui/pages/GarageFiles.h"

#include "app/support/GarageFixture.h"
#include "app/support/KeptGarage.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/BoxProbe.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Runs the setup files page on real files with gizmos made by the factory. The list and the notes
// sit on a page of the menus, while the buttons, texts and filters are held in mGizmos and tied to
// the menus by a pointer. A test writes setups, enters the page or steps a filter to rebuild the
// list, selects a row and clicks a button. It then checks the rows, the files on disk and the
// shared globals gSetupModel, gGarageAutoLoadData and gGarageSaveName. Buttons and texts are
// updated before their state or caption is read.
class GarageFilesTest : public test::GarageFixture
{
protected:
    void SetUp() override
    {
        GarageFixture::SetUp();
        gSlots[0].mVehicleIndex = 0;
        gSlots[0].mVehicle.SetControl(CONTROL_PLAYER, false);
        gDynMan.SetPlayerSlot(0);
        // The save name is a global buffer. The save test expects the button to be disabled at
        // first, which holds only if no name is left over.
        gGarageSaveName[0] = '\0';
        mLayer = test::AddMenuLayer(mMenus, "GARAGE");
        mPage = test::AddMenuPage(*mLayer, "FILES");
        // The save button switches to this page by name when the file already exists, so the page
        // has to be there even though the tests put nothing on it.
        test::AddMenuPage(*mLayer, kGarageOverwritePage);
        mList = static_cast<Options_GarageFileList*>(Unique("APP_Unique_Selbox_GarageFileList"));
        mNotes = static_cast<Options_GarageNotesDisplay*>(Unique("APP_Unique_GarageNotesDisplay"));
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mNotes, nullptr);
        mNotes->SetRect(0, 200, 0, 600);
        for (const char* kind :
             {"APP_Button_Garage_LoadDefault", "APP_Button_Garage_LoadSetup", "APP_Button_Garage_SaveSetup",
              "APP_Button_Garage_SaveSetupConfirmation", "APP_Button_Garage_ToDeleteSetup",
              "APP_Button_Garage_DeleteSetup", "APP_Button_Garage_SetSetupAsDefault",
              "APP_TextValue_FavoriteGarageSetup", "APP_TextValue_CurrentVehicleSetup",
              "APP_SpinBoxGarageTrackFilter", "APP_SpinBoxGarageCarFilter"})
        {
            mGizmos.emplace_back(CreateAppGizmo(mMenus, kind));
            ASSERT_NE(mGizmos.back(), nullptr) << kind;
            // These gizmos don't go through AddGizmoToPage as the list and the notes do, so their
            // link to the menus is set by hand.
            mGizmos.back()->mParentOptionsScreens = &mMenus;
        }
        mMenus.GoToPage(mPage, false, false);
    }
    void TearDown() override
    {
        gSlots[0].mVehicle.SetControl(CONTROL_NONE, false);
        gGarageSaveName[0] = '\0';
        // The last test points the track description at a folder of its own choosing, and the
        // option is global.
        gPlrFile.SCENE_desc.Reset();
        // The gizmos hold a pointer to mMenus, so they are freed while the menus and the base
        // fixture's garage are still in place.
        mGizmos.clear();
        GarageFixture::TearDown();
    }
    Options_Gizmo* Unique(const char* kind)
    {
        Options_Gizmo* gizmo = CreateAppGizmo(mMenus, kind);
        // A null gizmo is returned as it is and not added, which leaves the check to the caller.
        if (gizmo != nullptr)
            mMenus.AddGizmoToPage(gizmo, mLayer, mPage);
        return gizmo;
    }
    Options_Gizmo& Gizmo(const char* kind)
    {
        const int32_t index = FindAppGizmoType(kind);
        for (auto& gizmo : mGizmos)
        {
            if (gizmo->mTypeIndex == index)
                return *gizmo;
        }
        // ADD_FAILURE marks the test as failed but doesn't stop it, and a reference must still be
        // returned, so the first gizmo is handed back in place of the missing one.
        ADD_FAILURE() << kind;
        return *mGizmos.front();
    }
    Options_Button& Button(const char* kind) { return static_cast<Options_Button&>(Gizmo(kind)); }
    // The buttons act in PreRelease. Its result is dropped here; the save test calls PreRelease
    // itself because it needs the value.
    void Click(const char* kind) { Button(kind).PreRelease(); }
    bool Disabled(const char* kind)
    {
        // OnUpdate works out the disabled state from the current selection and save name, so
        // reading it without this call would give the state of an earlier moment.
        Button(kind).OnUpdate();
        return Button(kind).IsDisabled();
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < mList->GetCount(); ++i)
            rows.emplace_back(mList->GetItemText(i));
        return rows;
    }
    // Harwick holds two files and North Downs one, and only Wet names another car. Each filter
    // therefore removes a different set of rows.
    void FillTree()
    {
        WriteSetup("Harwick/Fast.svm", std::string("[GENERAL]\nNotes=\"dry") + '\xFF' +
                                      "low wing\"\nCreatedBy=\"Ada\"\nCar=\"Touring 7\"\n");
        WriteSetup("Harwick/Wet.svm", "[GENERAL]\nCreatedBy=\"Bo\"\nCar=\"Other Car\"\n");
        WriteSetup("North Downs/Quali.svm", "[GENERAL]\nCreatedBy=\"Cy\"\nCar=\"Touring 7\"\n");
        WriteSetup("Loose.svm", "[GENERAL]\n");
    }
    // Compares the key of each item, not its text, so the favourite's mark doesn't disturb the
    // search. The result counts from 0, or is -1 if the row is absent, while SelectItem counts
    // from 1, so callers add 1.
    int32_t RowOf(const std::string& key) const
    {
        for (int32_t i = 0; i < mList->GetCount(); ++i)
        {
            if (key == mList->GetItem(i)->GetKey())
                return i;
        }
        return -1;
    }

    // Members are destroyed from last to first: mGizmos goes before the mMenus it points to, and
    // mKept goes last of all.
    test::KeptGarage mKept;
    AppOptionsScreens mMenus;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    Options_GarageFileList* mList = nullptr;
    Options_GarageNotesDisplay* mNotes = nullptr;
    std::vector<std::unique_ptr<Options_Gizmo>> mGizmos;
};

TEST_F(GarageFilesTest, WithoutFilesOnlyTheDefaultRowIsListedAndDeleteStaysDisabled)
{
    mList->OnPageEnter();
    // The text before the first tab is the favourite's mark. It is empty here, which is why the
    // row starts with a tab.
    EXPECT_EQ(Rows(), std::vector<std::string>{"\tDEFAULT SETUP\t-\t-\tTouring 7"});
    EXPECT_TRUE(Disabled("APP_Button_Garage_ToDeleteSetup"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_LoadSetup")) << "nothing selected";
    // SelectItem counts from 1, so this is the default row, the one GetSelectedIndex reports as 0.
    // It can be loaded but neither deleted nor made the favourite.
    mList->SelectItem(1, false);
    EXPECT_FALSE(Disabled("APP_Button_Garage_LoadSetup"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_ToDeleteSetup"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_SetSetupAsDefault"));
    EXPECT_STREQ(Button("APP_Button_Garage_SetSetupAsDefault").GetCaptionText(), "SET AS FAVORITE");
    // Cleared first, so that the true after the click can only come from the load.
    gSetupModel.mChanged = false;
    Click("APP_Button_Garage_LoadSetup");
    EXPECT_TRUE(gSetupModel.mChanged) << "the defaults were loaded";
    EXPECT_EQ(mList->GetSelectedIndex(), 0) << "the place is kept";
    EXPECT_EQ(mNotes->GetCount(), 1);
    EXPECT_STREQ(mNotes->GetItemText(0), "DEFAULT SETUP");
}

TEST_F(GarageFilesTest, TheRowsListEveryTrackFoldersFilesAndMarkTheFavouriteAndTheSetupInUse)
{
    FillTree();
    mList->OnPageEnter();
    const std::vector<std::string> rows = {
        "\tDEFAULT SETUP\t-\t-\tTouring 7", "\tFast\tOTHER\tAda\tTouring 7", "\tWet\tOTHER\tBo\tOther Car",
        "\tQuali\tOTHER\tCy\tTouring 7"};
    EXPECT_EQ(Rows(), rows) << "the file in the root is not listed";
    // In the text columns font 1 marks the setup in use and font 2 the others; column 0, which
    // holds the mark, has font 0.
    EXPECT_EQ(mList->GetItem(0)->GetFontIndex(1), 1) << "the default setup is in use";
    EXPECT_EQ(mList->GetItem(1)->GetFontIndex(1), 2);
    EXPECT_EQ(mList->GetItem(1)->GetFontIndex(0), 0);
    EXPECT_EQ(RowOf(SetupKey("Harwick", "Fast")), 1);
    // The notes of the row chosen.
    mList->SelectItem(2, false);
    ASSERT_GE(mNotes->GetCount(), 1);
    EXPECT_NE(std::string(mNotes->GetItemText(0)).find("dry"), std::string::npos);

    // Loaded: its row in the normal font, every other grey; the names of the setup in use.
    Click("APP_Button_Garage_LoadSetup");
    EXPECT_EQ(gGarageAutoLoadData.GetCurrentSetupName(), SetupKey("Harwick", "Fast"));
    EXPECT_EQ(mList->GetItem(1)->GetFontIndex(1), 1);
    EXPECT_EQ(mList->GetItem(0)->GetFontIndex(1), 2);
    EXPECT_EQ(mList->GetItem(3)->GetFontIndex(2), 2);
    // The caption is filled in by Update. It gives the bare name, without the folder, although no
    // favourite has been set yet.
    Gizmo("APP_TextValue_FavoriteGarageSetup").Update();
    EXPECT_STREQ(Gizmo("APP_TextValue_FavoriteGarageSetup").GetCaptionText(), "Fast");
    Gizmo("APP_TextValue_CurrentVehicleSetup").Update();
    EXPECT_STREQ(Gizmo("APP_TextValue_CurrentVehicleSetup").GetCaptionText(), "Harwick\\Fast");
    // Moves the fuel one step away from the loaded file and raises the flag by hand, so the name
    // in use must gain its "*".
    gSetupModel.SetSettingIndex(VM_FUEL, gSetupModel.mVehicleMod[VM_FUEL].setting + 1);
    gSetupModel.mChanged = true;
    Gizmo("APP_TextValue_CurrentVehicleSetup").Update();
    EXPECT_STREQ(Gizmo("APP_TextValue_CurrentVehicleSetup").GetCaptionText(), "Harwick\\Fast*");

    // The favourite: "!" after the rebuild and the button's caption; pressed again it goes.
    EXPECT_FALSE(Disabled("APP_Button_Garage_SetSetupAsDefault"));
    // The click adds the entry and rebuilds the rows itself, with no OnPageEnter, while the
    // caption waits for OnUpdate.
    Click("APP_Button_Garage_SetSetupAsDefault");
    EXPECT_EQ(mList->GetItemText(1), std::string("!\tFast\tOTHER\tAda\tTouring 7"));
    Button("APP_Button_Garage_SetSetupAsDefault").OnUpdate();
    EXPECT_STREQ(Button("APP_Button_Garage_SetSetupAsDefault").GetCaptionText(), "UNSET AS FAVORITE");
    ASSERT_EQ(gGarageAutoLoadData.NumEntries(), 1);
    // The entry stores the track in lower case although the folder is called Harwick.
    EXPECT_EQ(gGarageAutoLoadData.GetEntry(0).mTrack, "harwick");
    // The same button takes the favourite back, and the entry is removed rather than left blank,
    // so the count returns to 0.
    Click("APP_Button_Garage_SetSetupAsDefault");
    EXPECT_EQ(mList->GetItemText(1), std::string("\tFast\tOTHER\tAda\tTouring 7"));
    EXPECT_EQ(gGarageAutoLoadData.NumEntries(), 0);
    Button("APP_Button_Garage_SetSetupAsDefault").OnUpdate();
    EXPECT_STREQ(Button("APP_Button_Garage_SetSetupAsDefault").GetCaptionText(), "SET AS FAVORITE");
}

TEST_F(GarageFilesTest, TheTrackAndCarFiltersNarrowTheListAndShowAllBringsItBack)
{
    FillTree();
    auto& tracks = static_cast<Options_GarageTrackFilterSpinBox&>(Gizmo("APP_SpinBoxGarageTrackFilter"));
    auto& cars = static_cast<Options_GarageCarFilterSpinBox&>(Gizmo("APP_SpinBoxGarageCarFilter"));
    tracks.UpdateLayout();
    ASSERT_EQ(tracks.mFolders, (std::vector<std::string>{"Harwick", "North Downs"}));
    // Position 0 shows all tracks, 1 is Harwick and 2 is North Downs. The step rebuilds the list
    // by itself, and the default row passes each filter: 1 + 2 rows for Harwick, 1 + 1 for North
    // Downs.
    tracks.Step(true);
    EXPECT_EQ(mList->mTrackFilter, "Harwick");
    EXPECT_EQ(Rows().size(), 3u);
    tracks.Step(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"\tDEFAULT SETUP\t-\t-\tTouring 7", "\tQuali\tOTHER\tCy\tTouring 7"}));
    // Two steps down from position 2 lead back to 0, where the filter is empty and all 4 rows
    // return.
    tracks.Step(false);
    tracks.Step(false);
    EXPECT_EQ(mList->mTrackFilter, "");
    EXPECT_EQ(Rows().size(), 4u);
    // The vehicle list's only car: the files of another car go.
    cars.UpdateLayout();
    // The range runs from 0 for all cars to 1 for Touring 7. Other Car, named only in Wet.svm,
    // gets no position of its own.
    EXPECT_EQ(cars.mMax, 1);
    cars.Step(true);
    EXPECT_EQ(mList->mCarFilter, "Touring 7");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"\tDEFAULT SETUP\t-\t-\tTouring 7", "\tFast\tOTHER\tAda\tTouring 7",
                                               "\tQuali\tOTHER\tCy\tTouring 7"}));
    cars.Step(false);
    cars.OnPageEnter();
    EXPECT_EQ(mList->mCarFilter, "") << "SHOW ALL";
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(GarageFilesTest, ASaveOverAFileGoesThroughTheConfirmationAndOnlyThenClearsReadOnly)
{
    FillTree();
    mList->OnPageEnter();
    EXPECT_TRUE(Disabled("APP_Button_Garage_SaveSetup")) << "no name";
    // A new name is written at once into the current track's folder.
    std::strcpy(gGarageSaveName, "Fast One");
    EXPECT_FALSE(Disabled("APP_Button_Garage_SaveSetup"));
    // PreRelease returns 0 when the file was written and -1 when it opened the confirmation page
    // instead.
    EXPECT_EQ(Button("APP_Button_Garage_SaveSetup").PreRelease(), 0);
    EXPECT_TRUE(Exists(Root() + "/Harwick/Fast One.svm"));
    EXPECT_EQ(gGarageAutoLoadData.GetCurrentSetupName(), SetupKey("Harwick", "Fast One"));
    // Row 0 is the default setup, so a saved file stands at 1 or later; -1 would mean the list
    // wasn't rebuilt after the save.
    EXPECT_GE(RowOf(SetupKey("Harwick", "Fast One")), 1);

    // An existing read-only file: the confirmation page first, the file untouched.
    const std::string wet = Root() + "/Harwick/Wet.svm";
    ASSERT_EQ(chmod(wet.c_str(), 0444), 0);
    std::strcpy(gGarageSaveName, "Wet");
    EXPECT_EQ(Button("APP_Button_Garage_SaveSetup").PreRelease(), -1);
    EXPECT_STREQ(mMenus.GetCurrentPageName(), kGarageOverwritePage);
    struct stat status = {};
    ASSERT_EQ(stat(wet.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u) << "read-only until the overwrite is confirmed";
    EXPECT_NE(test::TempDir::Read(wet).find("Bo"), std::string::npos);
    // The confirmation works from the same gGarageSaveName, still "Wet", so the name isn't given a
    // second time.
    Click("APP_Button_Garage_SaveSetupConfirmation");
    ASSERT_EQ(stat(wet.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & 0200, 0u);
    // Searches for the name with its quotes, so that a longer word containing these letters in the
    // new file doesn't count as the old author.
    EXPECT_EQ(test::TempDir::Read(wet).find("\"Bo\""), std::string::npos) << "overwritten";
    EXPECT_EQ(gGarageAutoLoadData.GetCurrentSetupName(), SetupKey("Harwick", "Wet"));

    // Delete: the file, its favourite entry and its row go.
    mList->SelectItem(RowOf(SetupKey("Harwick", "Wet")) + 1, false);
    // Makes Wet a favourite first, so that the deletion has an entry to remove and the count of 0
    // below means something.
    gGarageAutoLoadData.SetAutoLoadFile(SetupKey("Harwick", "Wet").c_str(), nullptr, true);
    EXPECT_FALSE(Disabled("APP_Button_Garage_ToDeleteSetup"));
    Click("APP_Button_Garage_DeleteSetup");
    EXPECT_FALSE(Exists(wet));
    EXPECT_EQ(RowOf(SetupKey("Harwick", "Wet")), -1);
    EXPECT_EQ(gGarageAutoLoadData.NumEntries(), 0);
    EXPECT_EQ(gGarageAutoLoadData.GetSelection(), "");
}

TEST_F(GarageFilesTest, TheSaveNameTakesTwentyFiveCharactersAndATrackNameStaysInsideTheRoot)
{
    Options_Gizmo* made = Unique("TextInput_Garage_SaveFile");
    auto* input = dynamic_cast<Options_GarageSaveFileInput*>(made);
    ASSERT_NE(input, nullptr);
    input->UpdateLayout();
    EXPECT_EQ(input->GetMaxLength(), 26);
    // The limit reads 26 but 25 characters get through, so 30 letters are cut to 25. SetText also
    // passes the text on to gGarageSaveName, where the save button finds it.
    input->SetText(std::string(30, 'a').c_str());
    EXPECT_EQ(std::strlen(gGarageSaveName), 25u) << "a 26th character is refused";
    // A track description that climbs out is one folder below the root, never outside it.
    mList->OnPageEnter();
    gPlrFile.SCENE_desc.Set("..\\..\\Evil");
    std::strcpy(gGarageSaveName, "x");
    char path[256] = {};
    ASSERT_TRUE(MakeGarageSavePath(path, sizeof path));
    const std::string root = GameProfileFolder() + "CarSetups\\";
    // rfind from position 0 is a test for the prefix: the path must begin with the root. The
    // search for "..\" starts after the root, so it covers only the folder and file name built
    // from the track description and the save name.
    EXPECT_EQ(std::string(path).rfind(root, 0), 0u) << path;
    EXPECT_EQ(std::string(path).find("..\\", root.size()), std::string::npos) << path;
}

} // namespace
} // namespace qorv
