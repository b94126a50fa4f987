// The garage's online setup exchange over a scripted exchange service and a CarSetups tree of
// the test's own, and over the shipped service, which answers nothing: the local folders and
// files, copies by drag and drop (whole or not at all, never over the file itself, never into
// "Common", only of files inside the setup root), drops on the load, favourite and delete
// buttons (the delete asking first), the remote lists (names that are not one bare file name
// left out), the answers' pages and texts, download, rating and remote deletion.
#include "app/ui/pages/SetupExchangePages.h"

#include "app/net/NetComm.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/FakeExchange.h"
#include "app/support/GarageFixture.h"
#include "app/support/KeptGarage.h"
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/GarageFiles.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/OnlineLobbyPages.h"
#include "support/MenuMouse.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Copies the row texts in list order, so one comparison checks the number of rows, their texts and
// their order together.
std::vector<std::string> RowsOf(const Options_SelectBox& list)
{
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        rows.emplace_back(list.GetItemText(i));
    return rows;
}

// Runs the same steps for the garage's and the time trial's description box. Each is given two
// scripted services, its own and the other kind's, so an answer that reaches the wrong box is
// noticed.
TEST(SetupDescription, EachKindShowsItsOwnServicesAnswersAndOnlyAnswersGivenAfterItWasEmptied)
{
    struct Case
    {
        const char* kind;
        bool timeTrial;
    };
    for (const Case c : {Case{"APP_Unique_Selbox_GarageSettingsSetupDescription", false},
                         Case{"APP_Unique_Selbox_TimeTrialSettingsSetupDescription", true}})
    {
        SCOPED_TRACE(c.kind);
        test::FakeExchange mine(c.timeTrial);
        test::FakeExchange other(!c.timeTrial);
        AppOptionsScreens menus;
        Options_Layer* layer = test::AddMenuLayer(menus, "EXCHANGE");
        Options_Page* page = test::AddMenuPage(*layer, "EXCHANGE");
        // The factory returns the base type. The dynamic_cast gives null both for a kind that is
        // not made and for one made as another class, so the assert covers the two.
        auto* description = dynamic_cast<Options_GarageSetupDescription*>(CreateAppGizmo(menus, c.kind));
        ASSERT_NE(description, nullptr);
        // The box is handed to the menus and not deleted here, unlike the slider in the next test,
        // which is on no page and is held by a unique_ptr.
        menus.AddGizmoToPage(description, layer, page);
        description->SetRect(0, 200, 0, 600);
        // Other widgets reach the box through its type index, so the lookup must find the instance
        // on the page and not make a second one.
        EXPECT_EQ(description, GetSetupDescription(&menus, FindAppGizmoType(c.kind))) << "one instance";

        // Answered before the page is entered. OnPageEnter must treat this answer as already seen,
        // or the Update after it would show text about an earlier file.
        mine->Answer({"old answer"});
        description->OnPageEnter();
        description->Update();
        EXPECT_TRUE(RowsOf(*description).empty()) << "an answer from before the page is not shown";

        description->ShowWaiting("Reading Setup Information...");
        EXPECT_EQ(RowsOf(*description), std::vector<std::string>{"Reading Setup Information..."});
        // Only the box's own service may replace the waiting row; this answer must leave it in
        // place.
        other->Answer({"the other service's"});
        description->Update();
        EXPECT_EQ(RowsOf(*description), std::vector<std::string>{"Reading Setup Information..."});

        // Three lines go in and two rows come out: the empty line is dropped, and the waiting row
        // is replaced rather than added to.
        mine->Answer({"Fast and low", "", "by Ada"});
        description->Update();
        EXPECT_EQ(RowsOf(*description), (std::vector<std::string>{"Fast and low", "by Ada"}));
        description->Update();
        EXPECT_EQ(description->GetCount(), 2) << "an answer is shown once";
        // Clearing must not make the last answer count as new again; the Update that follows has
        // to leave the list empty.
        description->Clear();
        description->Update();
        EXPECT_EQ(description->GetCount(), 0);
    }
}

TEST(SetupRatingSlider, IsBoundToTheRatingInWholeStepsAndShowsItAsAPercentage)
{
    AppOptionsScreens menus;
    std::unique_ptr<Options_Gizmo> gizmo(CreateAppGizmo(menus, "App_Slider_Setup_Rating"));
    auto* slider = dynamic_cast<Options_SetupRatingSlider*>(gizmo.get());
    ASSERT_NE(slider, nullptr);
    // Compares addresses, not values: the slider works directly on the global that the rating
    // button later sends.
    EXPECT_EQ(slider->GetBoundValue(), &gSetupRating);
    EXPECT_EQ(slider->mIntValue, 1);
    EXPECT_EQ(slider->mMinValue, 0.0f);
    EXPECT_EQ(slider->mMaxValue, 100.0f);
    // The global is written behind the slider's back, so UpdateValueText has to read the bound
    // value afresh to format 73 %.
    gSetupRating = 73;
    slider->UpdateValueText();
    EXPECT_STREQ(slider->GetCaption(2).c_str(), "73 %");
    // The rating is global and this test has no fixture to reset it.
    gSetupRating = 0;
}


// The exchange page over a CarSetups tree of the test's own: "Harwick" with two setups,
// "North Downs" with one, a setup in the root; its lists and buttons, made as the menu files
// make them, on a page of their own with the pages they open.
class SetupExchangePagesTest : public test::GarageFixture
{
protected:
    // The order matters. The base fixture comes first, then the globals are emptied, then the
    // pages and widgets are made; the setup files are written before EnterPage, because the lists
    // read the folders when the page is entered.
    void SetUp() override
    {
        GarageFixture::SetUp();
        // Gives the player's slot a vehicle under player control; TearDown takes the control away
        // again because the slots outlive the test.
        gSlots[0].mVehicleIndex = 0;
        gSlots[0].mVehicle.SetControl(CONTROL_PLAYER, false);
        gDynMan.SetPlayerSlot(0);
        gGarageSaveName[0] = '\0';
        gGarageDeletePending.clear();
        gSetupDescription[0] = '\0';
        gRatingComment[0] = '\0';
        gJoinFailureMessage = "";
        mLayer = test::AddMenuLayer(mMenus, "GARAGE");
        mPage = test::AddMenuPage(*mLayer, kGarageOnlinePage);
        // These are the pages the buttons go to. They must exist in this small menu, since the
        // tests recognise an outcome by the name of the current page.
        for (const char* page : {kGarageDeletePage, kGarageOnlineDeletePage, kGarageOnlineOverwritePage,
                                 kGarageOnlineDownloadOverwritePage, kJoinFailurePage})
            test::AddMenuPage(*mLayer, page);
        mFolders = Unique<Options_GarageSettingsFolderList>("APP_Unique_Selbox_GarageSettingsFolderList_Online_Local");
        mFiles = Unique<Options_GarageSettingsFileList>(
            "APP_Unique_Selbox_GarageSettingsFolderContentDisplay_Online_Local");
        mRemoteFolders =
            Unique<Options_GarageSettingsFolderList>("APP_Unique_Selbox_GarageSettingsFolderList_Online_Remote");
        mRemoteFiles = Unique<Options_GarageSettingsFileList>(
            "APP_Unique_Selbox_GarageSettingsFolderContentDisplay_Online_Remote");
        mDescription =
            Unique<Options_GarageSetupDescription>("APP_Unique_Selbox_GarageSettingsSetupDescription");
        // The garage's own list, which the garage page's buttons rebuild.
        ASSERT_NE(Unique<Options_GarageFileList>("APP_Unique_Selbox_GarageFileList"), nullptr);
        ASSERT_NE(mFolders, nullptr);
        ASSERT_NE(mFiles, nullptr);
        ASSERT_NE(mRemoteFolders, nullptr);
        ASSERT_NE(mRemoteFiles, nullptr);
        ASSERT_NE(mDescription, nullptr);
        mDescription->SetRect(0, 200, 0, 600);
        for (const char* kind :
             {"APP_Button_Garage_Online_LoadSetup", "APP_Button_Garage_Online_SetSetupAsDefault",
              "APP_Button_Garage_Online_ToDeleteSetup", "APP_Button_Garage_Online_DeleteSetup",
              "APP_Button_Garage_SaveSetupConfirmation_Online", "APP_Button_Garage_Online_Exchange",
              "APP_Button_Garage_Online_Upload", "APP_Button_Garage_Online_UploadSetup",
              "APP_Button_Garage_Online_Download", "App_Button_Garage_Online_DownloadSetupConfirmation",
              "APP_Button_Garage_Online_Rate", "APP_Button_Garage_Online_Rate_Setup",
              "APP_Button_Garage_ToDeleteSetup", "APP_Button_Garage_DeleteSetup"})
        {
            // The cast is unchecked, so a kind added to this list has to be one that is made as an
            // Options_Button. A kind that is not made stays null and is caught by the assert.
            mButtons.emplace_back(static_cast<Options_Button*>(CreateAppGizmo(mMenus, kind)));
            ASSERT_NE(mButtons.back(), nullptr) << kind;
            // The buttons are not added to a page, so the link to the menus, which they need for
            // changing pages and finding the lists, is set by hand.
            mButtons.back()->mParentOptionsScreens = &mMenus;
        }
        WriteSetup("Harwick/Fast.svm", "[GENERAL]\nNotes=\"fast\"\n");
        WriteSetup("Harwick/Wet.svm", "[GENERAL]\nNotes=\"wet\"\n");
        WriteSetup("North Downs/Quali.svm", "[GENERAL]\nNotes=\"quali\"\n");
        WriteSetup("Loose.svm", "[GENERAL]\n");
        mMenus.GoToPage(mPage, false, false);
        EnterPage();
    }
    // The buttons go first, while mMenus, which they point to, and the base fixture's folders
    // still exist. The globals are reset because they would otherwise carry a save name, a pending
    // delete or a rating into the next test.
    void TearDown() override
    {
        gGarageSaveName[0] = '\0';
        gGarageDeletePending.clear();
        gJoinFailureMessage = "";
        gNetComm.mOnlinePageRequest = 0;
        gNetComm.mExchangeLogin = false;
        gSetupRating = 0;
        gSlots[0].mVehicle.SetControl(CONTROL_NONE, false);
        mButtons.clear();
        GarageFixture::TearDown();
    }
    // Makes a widget, puts it on the exchange page and returns it as T. The result is null if the
    // kind is not made or is of another class, which is why SetUp asserts on the pointers before
    // using them.
    template <typename T> T* Unique(const char* kind)
    {
        Options_Gizmo* gizmo = CreateAppGizmo(mMenus, kind);
        if (gizmo != nullptr)
            mMenus.AddGizmoToPage(gizmo, mLayer, mPage);
        return dynamic_cast<T*>(gizmo);
    }
    // Calls OnPageEnter on the five widgets directly, as tests also do to act out coming back to
    // the page. The casts give the braced list a single element type, which the loop needs.
    void EnterPage()
    {
        for (Options_Gizmo* gizmo : {static_cast<Options_Gizmo*>(mFolders), static_cast<Options_Gizmo*>(mFiles),
                                     static_cast<Options_Gizmo*>(mRemoteFolders),
                                     static_cast<Options_Gizmo*>(mRemoteFiles),
                                     static_cast<Options_Gizmo*>(mDescription)})
            gizmo->OnPageEnter();
    }
    // Finds a button by its type index, the number its kind name resolves to. An unlisted kind
    // records a failure and yields the first button, so the caller still gets a valid reference;
    // this relies on SetUp having made at least one.
    Options_Button& Button(const char* kind)
    {
        const int32_t index = FindAppGizmoType(kind);
        for (auto& button : mButtons)
        {
            if (button->mTypeIndex == index)
                return *button;
        }
        ADD_FAILURE() << kind;
        return *mButtons.front();
    }
    // Returns what PreRelease returns: 0 lets the button's menu actions run, while -1 is what the
    // tests expect when the button has dealt with the click itself.
    int32_t Click(const char* kind) { return Button(kind).PreRelease(); }
    // The state is worked out in OnUpdate, so it is run first; without it the answer would be that
    // of an earlier frame. The caption is refreshed by the same call, which one test uses on its
    // own.
    bool Disabled(const char* kind)
    {
        Button(kind).OnUpdate();
        return Button(kind).IsDisabled();
    }
    // Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a
    // comparison with expected content also fails when the file is missing.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Chooses the local folder row and lets a frame pass.
    void EnterFolder(const char* name)
    {
        // Selecting a folder only notes it; the file list is filled by the Update below. A failed
        // assert leaves this helper but not the calling test.
        ASSERT_EQ(mFolders->SelectItemByText(name, false), 0) << name;
        mFiles->Update();
    }
    // Holds the symbol column of the local file list's row of name: the drag starts.
    void StartDrag(const char* name)
    {
        ASSERT_EQ(mFiles->SelectItemByText(name, false), 0) << name;
        // The rectangle runs from 100 to 400 down and from 200 to 500 across. With the edge point
        // at 22 the symbol column ends at 222, so the mouse at 300 is on the text and at 205 on
        // the symbol.
        mFiles->SetRect(100, 400, 200, 500);
        // A negative x means that the third point is not there yet; the check keeps a second drag
        // in the same test from adding the points twice.
        if (mFiles->GetPointX(2) < 0)
        {
            // The scroll column, then the text's edge after the symbol column (at 222).
            mFiles->AddPoint(280, 0);
            mFiles->AddPoint(280, 280);
            mFiles->AddPoint(22, 8);
        }
        test::MenuMouseAt(mMenus, 300, 150);
        // The first hold, on the text, must start nothing. Only the second, in the symbol column,
        // fills mDragName, which shows that the position decides and not the selection.
        mFiles->OnHoldStart();
        ASSERT_STREQ(mFiles->mDragName, "") << "held on the text: no drag";
        test::MenuMouseAt(mMenus, 205, 150);
        mFiles->OnHoldStart();
        ASSERT_STREQ(mFiles->mDragName, name);
    }
    // Drops the drag on the folder list's row (rows 20 units high from 100).
    bool DropOnFolder(int32_t row)
    {
        mFolders->SetRect(100, 400, 600, 900);
        // Aims at the middle of the row: row 2 gives 100 + 40 + 10 = 150, which is 50 below the
        // list's top and so in its third row at 20 units a row.
        test::MenuMouseAt(mMenus, 650, 100 + row * 20 + 10);
        // Fixes the row height and the scroll position, on which the mouse position above depends,
        // whatever the list had worked out for itself.
        mFolders->mRowHeight = 20;
        mFolders->mVisibleRows = 10;
        mFolders->mFirstRow = 0;
        EXPECT_EQ(mFolders->AcceptsDrop(kGarageSettingFileDrag), 1);
        // Passes the list's own mDragName buffer and not a copy. The receiver goes by that buffer:
        // the same text from elsewhere is refused.
        return mFolders->OnDrop(kGarageSettingFileDrag, mFiles->mDragName, 0);
    }

    test::KeptGarage mKept;
    // Declared before mButtons, so it is destroyed after them; the buttons hold a pointer to it.
    AppOptionsScreens mMenus;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    // This pointer and the four below are borrowed: the widgets are handed to mMenus by Unique, so
    // nothing here deletes them.
    Options_GarageSettingsFolderList* mFolders = nullptr;
    Options_GarageSettingsFileList* mFiles = nullptr;
    Options_GarageSettingsFolderList* mRemoteFolders = nullptr;
    Options_GarageSettingsFileList* mRemoteFiles = nullptr;
    Options_GarageSetupDescription* mDescription = nullptr;
    // Holds the only owning pointers to the buttons, which are on no page.
    std::vector<std::unique_ptr<Options_Button>> mButtons;
};

TEST_F(SetupExchangePagesTest, LocalFoldersAreCommonThenTheTrackFoldersAndAFolderEnteredListsOnTheNextFrame)
{
    EXPECT_EQ(RowsOf(*mFolders), (std::vector<std::string>{"Common", "Harwick", "North Downs"}));
    EXPECT_EQ(RowsOf(*mFiles), std::vector<std::string>{"Loose"}) << "the root's own files";
    // No row is selected although files are listed: the setup root is the folder shown until one
    // is chosen.
    EXPECT_EQ(mFolders->GetSelectedIndex(), -1);

    // The choice and the listing are two steps. The old rows must still stand after the selection
    // and change only with the file list's next Update.
    ASSERT_EQ(mFolders->SelectItemByText("Harwick", false), 0);
    EXPECT_EQ(RowsOf(*mFiles), std::vector<std::string>{"Loose"}) << "not before the next frame";
    mFiles->Update();
    EXPECT_EQ(RowsOf(*mFiles), (std::vector<std::string>{"Fast", "Wet"}));
    ASSERT_EQ(mFiles->SelectItemByText("Wet", false), 0);
    EXPECT_EQ(mFiles->SelectedFile(), SetupKey("Harwick", "Wet")) << "a row is keyed by its file";
    // An Update without a new folder must leave the rows alone; filling them again would lose the
    // selected row, index 1.
    mFiles->Update();
    EXPECT_EQ(mFiles->GetSelectedIndex(), 1) << "no new listing, no refill";

    // Leaving puts the selected file's name into the garage's save name; coming back the
    // folder listed is chosen again.
    mFiles->OnPageLeave();
    EXPECT_STREQ(gGarageSaveName, "Wet");
    // Entering again selects the row of the folder last listed. Harwick is index 1, behind Common.
    EnterPage();
    EXPECT_EQ(mFolders->GetSelectedIndex(), 1);
    mFiles->Update();
    EXPECT_EQ(RowsOf(*mFiles), (std::vector<std::string>{"Fast", "Wet"}));

    EnterFolder("Common");
    EXPECT_EQ(RowsOf(*mFiles), std::vector<std::string>{"Loose"});
    // Common shows the root's files, and the root has no row of its own to return to, so the
    // selection is -1 after coming back.
    EnterPage();
    EXPECT_EQ(mFolders->GetSelectedIndex(), -1) << "the root stays listed";

    // Nothing selected: the setup in use names the save, cut to 25 characters.
    const std::string longName = WriteSetup("North Downs/" + std::string(30, 'q') + ".svm", "[GENERAL]\n");
    // The list was just entered again and has no selected file, so OnPageLeave falls back to the
    // loaded setup. Its 30 letters are longer than the save name may be and end up as 25.
    ASSERT_EQ(gGarageAutoLoadData.LoadSetup(SetupKey("North Downs", std::string(30, 'q')).c_str(), true), 0);
    mFiles->OnPageLeave();
    EXPECT_EQ(std::string(gGarageSaveName), std::string(25, 'q'));
}

TEST_F(SetupExchangePagesTest, ADroppedSetupIsCopiedWholeIntoATrackFolderAndNeverOverItselfOrIntoCommon)
{
    EnterFolder("Harwick");
    StartDrag("Fast");
    const std::string copy = Root() + "/North Downs/Fast.svm";
    // The folder rows are Common, Harwick and North Downs, so 2 is North Downs, 1 the dragged
    // file's own folder and 0 Common.
    EXPECT_TRUE(DropOnFolder(2));
    EXPECT_EQ(Read(copy), "[GENERAL]\nNotes=\"fast\"\n");
    EXPECT_EQ(Read(Root() + "/Harwick/Fast.svm"), "[GENERAL]\nNotes=\"fast\"\n") << "the source stays";

    // Over an existing file: replaced whole, and nothing but the file is left in the folder.
    WriteSetup("North Downs/Fast.svm", "older and longer text of the old file");
    EXPECT_TRUE(DropOnFolder(2));
    EXPECT_EQ(Read(copy), "[GENERAL]\nNotes=\"fast\"\n");
    std::vector<std::string> names;
    // Looks for leftovers, such as a temporary file beside the copy. The names are sorted because
    // directory_iterator gives them in no fixed order.
    for (const auto& entry : std::filesystem::directory_iterator(Root() + "/North Downs"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Fast.svm", "Quali.svm"}));

    // Onto its own folder: the same file, neither copied nor removed.
    EXPECT_FALSE(DropOnFolder(1));
    EXPECT_EQ(Read(Root() + "/Harwick/Fast.svm"), "[GENERAL]\nNotes=\"fast\"\n");
    // Onto "Common": nothing.
    EXPECT_FALSE(DropOnFolder(0));
    EXPECT_FALSE(Exists(Root() + "/Fast.svm"));

    // A copy that cannot be written leaves the destination as it was.
    WriteSetup("North Downs/Fast.svm", "kept");
    // Read-only makes the replacement fail while the file can still be read. The permissions are
    // given back right after the drop, so that later steps can write to the file again.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read);
    EXPECT_FALSE(DropOnFolder(2));
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    EXPECT_EQ(Read(copy), "kept");

    // Only the local lists' own drags are copied, and only files inside the setup root.
    EXPECT_FALSE(mFolders->OnDrop(kGarageSettingFileDrag, const_cast<char*>("Fast"), 0));
    EXPECT_EQ(mFolders->AcceptsDrop("Qual Order Object"), 0);
    // The file really exists, so the refusal cannot come from a missing source. The path climbs
    // from CarSetups past the profile folder to UserData, while mDragName stays genuine, which
    // leaves the check of the path as the reason.
    mDir.Write("UserData/Outside.svm", "outside");
    mFiles->mDragPath = GameProfileFolder() + "CarSetups\\..\\..\\Outside.svm";
    EXPECT_FALSE(DropOnFolder(2));
    EXPECT_FALSE(Exists(Root() + "/North Downs/Outside.svm"));
}

// The file acted on is the dragged one, found through the drag's name buffer. Loading and marking
// happen at once; deleting goes through gGarageDeletePending and a second button.
TEST_F(SetupExchangePagesTest, DropsOnLoadAndFavouriteActOnTheDraggedFileAndADeleteDropAsksFirst)
{
    EnterFolder("Harwick");
    StartDrag("Wet");
    const std::string wet = SetupKey("Harwick", "Wet");
    Options_Button& load = Button("APP_Button_Garage_Online_LoadSetup");
    ASSERT_EQ(load.AcceptsDrop(kGarageSettingFileDrag), 1);
    EXPECT_TRUE(load.OnDrop(kGarageSettingFileDrag, mFiles->mDragName, 0));
    EXPECT_EQ(gGarageAutoLoadData.GetCurrentSetupName(), wet);

    Options_Button& favourite = Button("APP_Button_Garage_Online_SetSetupAsDefault");
    // The drop toggles. The first marks Wet as the favourite and the second, with the same file,
    // takes the mark away and leaves an empty selection.
    EXPECT_TRUE(favourite.OnDrop(kGarageSettingFileDrag, mFiles->mDragName, 0));
    EXPECT_EQ(gGarageAutoLoadData.GetSelection(), wet);
    EXPECT_TRUE(favourite.OnDrop(kGarageSettingFileDrag, mFiles->mDragName, 0));
    EXPECT_EQ(gGarageAutoLoadData.GetSelection(), "");

    // The garage page's delete button takes the drop to the confirmation; the file goes only
    // once it is confirmed.
    Options_Button& toDelete = Button("APP_Button_Garage_ToDeleteSetup");
    ASSERT_EQ(toDelete.AcceptsDrop(kGarageSettingFileDrag), 1);
    EXPECT_TRUE(toDelete.OnDrop(kGarageSettingFileDrag, mFiles->mDragName, 0));
    EXPECT_STREQ(mMenus.GetCurrentPageName(), kGarageDeletePage);
    EXPECT_TRUE(Exists(Root() + "/Harwick/Wet.svm"));
    // The confirming button deletes the file noted at the drop and empties the note, so a second
    // click has nothing left to delete.
    Click("APP_Button_Garage_DeleteSetup");
    EXPECT_FALSE(Exists(Root() + "/Harwick/Wet.svm"));
    EXPECT_TRUE(gGarageDeletePending.empty());
    EXPECT_TRUE(Exists(Root() + "/Harwick/Fast.svm"));

    // A name that is not a local list's drag loads, marks and deletes nothing.
    char bare[] = "Fast";
    EXPECT_FALSE(load.OnDrop(kGarageSettingFileDrag, bare, 0));
    EXPECT_FALSE(favourite.OnDrop(kGarageSettingFileDrag, bare, 0));
    EXPECT_FALSE(toDelete.OnDrop(kGarageSettingFileDrag, bare, 0));
    EXPECT_EQ(gGarageAutoLoadData.GetCurrentSetupName(), wet);
    EXPECT_EQ(Button("APP_Button_Garage_Online_ToDeleteSetup").AcceptsDrop(kGarageSettingFileDrag), 0)
        << "the exchange page's delete button is the remote file's";
}

TEST_F(SetupExchangePagesTest, TheOnlineLoadAndFavouriteButtonsTakeTheLocalListsFile)
{
    // No file is selected yet. The three buttons depend on a selection in the local list, not
    // merely on the files shown there.
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_LoadSetup"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_SetSetupAsDefault"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_Upload"));
    EnterFolder("North Downs");
    ASSERT_EQ(mFiles->SelectItemByText("Quali", false), 0);
    EXPECT_FALSE(Disabled("APP_Button_Garage_Online_LoadSetup"));
    EXPECT_FALSE(Disabled("APP_Button_Garage_Online_Upload"));
    EXPECT_EQ(Click("APP_Button_Garage_Online_LoadSetup"), 0);
    EXPECT_EQ(gGarageAutoLoadData.GetCurrentSetupName(), SetupKey("North Downs", "Quali"));
    EXPECT_FALSE(Disabled("APP_Button_Garage_Online_SetSetupAsDefault"));
    EXPECT_STREQ(Button("APP_Button_Garage_Online_SetSetupAsDefault").GetCaptionText(), "SET AS FAVORITE");
    Click("APP_Button_Garage_Online_SetSetupAsDefault");
    // Called for its OnUpdate, not its result: the caption changes to UNSET only when the button
    // is updated after the click.
    Disabled("APP_Button_Garage_Online_SetSetupAsDefault");
    EXPECT_STREQ(Button("APP_Button_Garage_Online_SetSetupAsDefault").GetCaptionText(), "UNSET AS FAVORITE");
}

// No FakeExchange is made in this test, so the buttons talk to the shipped service. They must
// neither leave the page nor report an error when it has nothing to offer.
TEST_F(SetupExchangePagesTest, WithTheShippedServiceTheRemotePaneStaysEmptyAndTheAskingButtonsStopAtReadiness)
{
    EXPECT_EQ(mRemoteFolders->GetCount(), 0);
    EXPECT_EQ(mRemoteFiles->GetCount(), 0);
    mRemoteFiles->Update();
    EXPECT_EQ(mRemoteFiles->GetCount(), 0);
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_Download"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_Rate"));
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_ToDeleteSetup"));
    EnterFolder("Harwick");
    ASSERT_EQ(mFiles->SelectItemByText("Fast", false), 0);
    for (const char* kind : {"APP_Button_Garage_Online_UploadSetup", "APP_Button_Garage_Online_Download",
                             "APP_Button_Garage_Online_ToDeleteSetup", "APP_Button_Garage_Online_Rate_Setup"})
    {
        EXPECT_EQ(Click(kind), 0) << kind << ": its menu actions run";
        EXPECT_STREQ(mMenus.GetCurrentPageName(), kGarageOnlinePage) << kind;
    }
    // Confirmed, the upload is refused by the shipped service: the failure page without a text.
    EXPECT_EQ(Click("APP_Button_Garage_SaveSetupConfirmation_Online"), -1);
    EXPECT_STREQ(mMenus.GetCurrentPageName(), kJoinFailurePage);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "");
}

TEST_F(SetupExchangePagesTest, TheServicesAnswersGiveTheirPagesAndTexts)
{
    test::FakeExchange exchange;
    exchange->localFolder = "Downloads";
    exchange->entries = {"Fast.svm"};
    EnterFolder("Harwick");
    ASSERT_EQ(mFiles->SelectItemByText("Fast", false), 0);
    // Both keys name Fast but in different folders: local is the selected file in Harwick, remote
    // is the place the service's file has in the download folder.
    const std::string local = SetupKey("Harwick", "Fast");
    const std::string remote = SetupKey("Downloads", "Fast");
    mRemoteFiles->Update();
    ASSERT_EQ(mRemoteFiles->SelectItemByText("Fast", false), 0);

    const char* tooLarge = "Setup Upload Failed. File too large.";
    const char* invalid = "Setup Upload Failed. Invalid Setup File.";
    const char* unreadable = "Setup Upload Failed. Could not read setup file.";
    const char* notOwner = "Cannot overwrite setup. You are not the owner of this file.";
    struct Case
    {
        int32_t answer;
        // The page shown after the delete check, the upload's overwrite check and the upload
        // (null: none, the click's result 0), and the failure text ("" left as it was).
        const char* deletePage;
        const char* overwritePage;
        const char* uploadPage;
        const char* text;
        const char* uploadText;
    };
    // Code 14 has a text only in the two checks, not in the upload. Code 23 makes the checks do
    // nothing, with the click's result 0, while the upload still goes to the failure page without
    // a text.
    const Case cases[] = {
        {0, kGarageOnlineDeletePage, kGarageOnlineOverwritePage, kGarageOnlinePage, "", ""},
        {11, kJoinFailurePage, kJoinFailurePage, kJoinFailurePage, tooLarge, tooLarge},
        {12, kJoinFailurePage, kJoinFailurePage, kJoinFailurePage, invalid, invalid},
        {13, kJoinFailurePage, kJoinFailurePage, kJoinFailurePage, unreadable, unreadable},
        {14, kJoinFailurePage, kJoinFailurePage, kJoinFailurePage, notOwner, ""},
        {23, nullptr, nullptr, kJoinFailurePage, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        exchange->deleteAnswer = c.answer;
        exchange->overwriteAnswer = c.answer;
        exchange->uploadAnswer = c.answer;
        // The click is an argument, so it has already run when the lambda reads the page and the
        // message. Afterwards the lambda returns to the exchange page and clears the message, so
        // that a case cannot pass on what the one before left behind.
        const auto expect = [&](int32_t result, const char* page, const char* text) {
            EXPECT_EQ(result, page != nullptr ? -1 : 0);
            EXPECT_STREQ(mMenus.GetCurrentPageName(), page != nullptr ? page : kGarageOnlinePage);
            EXPECT_STREQ(gJoinFailureMessage.c_str(), text);
            mMenus.GoToPage(mPage, false, false);
            gJoinFailureMessage = "";
        };

        // The remote file's deletion is checked only while the exchange holds it.
        exchange->onServer = {};
        expect(Click("APP_Button_Garage_Online_ToDeleteSetup"), nullptr, "");
        exchange->onServer = {remote};
        exchange->requests.clear();
        expect(Click("APP_Button_Garage_Online_ToDeleteSetup"), c.deletePage, c.text);
        EXPECT_EQ(exchange->requests, std::vector<std::string>{"may delete  " + remote});

        // A local file the exchange holds: may it be replaced?
        exchange->onServer = {local};
        expect(Click("APP_Button_Garage_Online_UploadSetup"), c.overwritePage, c.text);
        // One it does not hold is sent at once; so is one whose overwrite was confirmed.
        exchange->onServer = {};
        for (const char* kind : {"APP_Button_Garage_Online_UploadSetup", "APP_Button_Garage_SaveSetupConfirmation_Online"})
        {
            SCOPED_TRACE(kind);
            exchange->requests.clear();
            expect(Click(kind), c.uploadPage, c.uploadText);
            ASSERT_FALSE(exchange->requests.empty());
            // The upload is compared with the first request because a successful one is followed
            // by a refresh, checked below.
            EXPECT_EQ(exchange->requests.front(), "upload   " + local);
            if (c.answer == 0)
            {
                EXPECT_EQ(exchange->requests.back(), "refresh ");
                EXPECT_EQ(RowsOf(*mRemoteFiles), std::vector<std::string>{"Reading Folder..."});
                // Fill is called directly, since the service still has one entry and the waiting
                // list changes only when that count does. The file is then selected again, because
                // the next round's delete check needs it.
                mRemoteFiles->Fill();
                ASSERT_EQ(mRemoteFiles->SelectItemByText("Fast", false), 0);
            }
        }
    }
}

TEST_F(SetupExchangePagesTest, TheRemotePaneListsTheServicesFoldersAndFilesAndAsksForTheOnesChosen)
{
    test::FakeExchange exchange;
    exchange->localFolder = "Downloads";
    // The empty name must give no row, so three folders come out as two.
    exchange->folders = {"Harwick", "", "North Downs"};
    exchange->foldersChanged = true;
    mRemoteFolders->OnPageEnter();
    EXPECT_EQ(RowsOf(*mRemoteFolders), (std::vector<std::string>{"Harwick", "North Downs"}));
    // The service has a new list but its changed flag is not set again, so entering the page keeps
    // the two old rows.
    exchange->folders = {"Other"};
    mRemoteFolders->OnPageEnter();
    EXPECT_EQ(mRemoteFolders->GetCount(), 2) << "refilled only when the service says its list changed";
    EXPECT_EQ(mRemoteFolders->AcceptsDrop(kGarageSettingFileDrag), 0);

    // A folder chosen: the files show "Reading Folder..." until the service's count changes.
    ASSERT_EQ(mRemoteFolders->SelectItemByText("North Downs", false), 0);
    // The folder is chosen first and the refresh asked for second; the other way round would
    // refresh the folder left behind.
    EXPECT_EQ(exchange->requests, (std::vector<std::string>{"select North Downs", "refresh "}));
    EXPECT_EQ(RowsOf(*mRemoteFiles), std::vector<std::string>{"Reading Folder..."});
    mRemoteFiles->Update();
    EXPECT_EQ(RowsOf(*mRemoteFiles), std::vector<std::string>{"Reading Folder..."});
    EXPECT_TRUE(Disabled("APP_Button_Garage_Online_Download")) << "the waiting row is no file";
    // A refused choice stops after the first request, so the service is not asked to read a folder
    // it did not accept.
    exchange->acceptSelect = false;
    exchange->requests.clear();
    ASSERT_EQ(mRemoteFolders->SelectItemByText("Harwick", false), 0);
    EXPECT_EQ(exchange->requests, std::vector<std::string>{"select Harwick"}) << "refused: no refresh";

    // Names that are not one bare file name are left out: none of them names a local file.
    exchange->entries = {"Fast.svm", "../../Tester.PLR", "Harwick/Wet.svm", "..", "", "Wet.v2.svm"};
    mRemoteFiles->Update();
    EXPECT_EQ(RowsOf(*mRemoteFiles), (std::vector<std::string>{"Fast", "Wet.v2"}));

    // A file chosen: its description is asked for under its place in the download folder.
    const std::string fast = SetupKey("Downloads", "Fast");
    exchange->requests.clear();
    ASSERT_EQ(mRemoteFiles->SelectItemByText("Fast", false), 0);
    EXPECT_EQ(exchange->requests, std::vector<std::string>{"information " + fast});
    EXPECT_EQ(RowsOf(*mDescription), std::vector<std::string>{"Reading Setup Information..."});
    exchange->Answer({"Dry and fast", "Rating 80"});
    mDescription->Update();
    EXPECT_EQ(RowsOf(*mDescription), (std::vector<std::string>{"Dry and fast", "Rating 80"}));

    // Download: nothing while the exchange does not hold it; asked first over a local copy.
    EXPECT_FALSE(Disabled("APP_Button_Garage_Online_Download"));
    EXPECT_FALSE(Disabled("APP_Button_Garage_Online_Rate"));
    // The server holds nothing yet, so the click gives 0 and sends nothing. With the file on the
    // server and no local copy, the download below goes out without a question.
    EXPECT_EQ(Click("APP_Button_Garage_Online_Download"), 0);
    exchange->onServer = {fast};
    exchange->requests.clear();
    EXPECT_EQ(Click("APP_Button_Garage_Online_Download"), -1);
    EXPECT_EQ(exchange->requests, std::vector<std::string>{"download " + fast});
    EXPECT_STREQ(mMenus.GetCurrentPageName(), kGarageOnlinePage);
    // Now a local file would be replaced, so the same click opens the question. Only the
    // confirming button sends the download, followed by a refresh that puts the waiting row back.
    WriteSetup("Downloads/Fast.svm", "mine");
    EXPECT_EQ(Click("APP_Button_Garage_Online_Download"), -1);
    EXPECT_STREQ(mMenus.GetCurrentPageName(), kGarageOnlineDownloadOverwritePage);
    exchange->requests.clear();
    EXPECT_EQ(Click("App_Button_Garage_Online_DownloadSetupConfirmation"), -1);
    EXPECT_EQ(exchange->requests, (std::vector<std::string>{"download " + fast, "refresh "}));
    EXPECT_EQ(RowsOf(*mRemoteFiles), std::vector<std::string>{"Reading Folder..."});

    // Rating sends the slider's rating and the comment, then asks for the description again.
    exchange->entries = {"Fast.svm"};
    mRemoteFiles->Update();
    ASSERT_EQ(mRemoteFiles->SelectItemByText("Fast", false), 0);
    gSetupRating = 73;
    std::snprintf(gRatingComment, sizeof gRatingComment, "%s", "grippy");
    exchange->requests.clear();
    EXPECT_EQ(Click("APP_Button_Garage_Online_Rate_Setup"), 0);
    // The order counts: the rating is sent before the description is asked for, so that the new
    // description can include it.
    EXPECT_EQ(exchange->requests,
              (std::vector<std::string>{"rate  " + fast + " 73 grippy", "information " + fast}));

    // Deleting asks the exchange; the local copy of the same name stays.
    exchange->requests.clear();
    EXPECT_EQ(Click("APP_Button_Garage_Online_DeleteSetup"), -1);
    EXPECT_EQ(exchange->requests, (std::vector<std::string>{"delete " + fast, "refresh "}));
    EXPECT_EQ(RowsOf(*mRemoteFiles), std::vector<std::string>{"Reading Folder..."});
    EXPECT_EQ(Read(Root() + "/Downloads/Fast.svm"), "mine");
    // The entry count is the same as before the deletion, so Update would keep waiting; Fill
    // brings the row back for the last check.
    mRemoteFiles->Fill();
    ASSERT_EQ(mRemoteFiles->SelectItemByText("Fast", false), 0);

    // A download folder that is not one bare name gives no path: nothing is asked.
    exchange->localFolder = "../..";
    exchange->requests.clear();
    EXPECT_EQ(Click("APP_Button_Garage_Online_DeleteSetup"), -1);
    EXPECT_EQ(Click("APP_Button_Garage_Online_Download"), 0);
    EXPECT_TRUE(exchange->requests.empty());
}

// Uses menus of its own, with GARAGE FILES as the starting page, because the fixture's menus
// already stand on the exchange page and would not show the change.
TEST_F(SetupExchangePagesTest, TheExchangeButtonOpensTheExchangePageForTheOnlineLobby)
{
    AppOptionsScreens menus;
    Options_Layer* layer = test::AddMenuLayer(menus, "GARAGE");
    test::AddMenuPage(*layer, "GARAGE FILES");
    test::AddMenuPage(*layer, kGarageOnlinePage);
    std::unique_ptr<Options_Gizmo> button(CreateAppGizmo(menus, "APP_Button_Garage_Online_Exchange"));
    ASSERT_NE(button, nullptr);
    button->mParentOptionsScreens = &menus;
    // Not being logged in to the lobby must not stop the button: it opens the page and leaves its
    // request and login flags in gNetComm, which TearDown clears.
    gNetComm.mLobbyLoggedIn = false;
    EXPECT_EQ(button->PreRelease(), 0);
    EXPECT_STREQ(menus.GetCurrentPageName(), kGarageOnlinePage);
    EXPECT_EQ(gNetComm.mOnlinePageRequest, 1);
    EXPECT_TRUE(gNetComm.mExchangeLogin);
}

// Separate from the fixture above because it reads the sample menu file; no folders, slots or
// hand-made widgets are needed.
class SetupExchangeMenusTest : public test::MenuResources
{
};

TEST_F(SetupExchangeMenusTest, TheGarageFilesPageReachesTheExchangePagesWhichMakeEveryWidgetAtItsKind)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // Zero means the file was read; without it the lookups below would have nothing to find.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    for (const char* page : {kGarageOnlinePage, "GARAGE ONLINE UPLOAD", "GARAGE ONLINE RATE", kGarageOnlineOverwritePage,
                             kGarageOnlineDownloadOverwritePage, kGarageOnlineDeletePage})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    const test::MenuWidget widgets[] = {
        {"GARAGE FILES EXCHANGE", "APP_Button_Garage_Online_Exchange"},
        {"GARAGEONLINEPAGE LOCAL FOLDERS", "APP_Unique_Selbox_GarageSettingsFolderList_Online_Local"},
        {"GARAGEONLINEPAGE LOCAL FILES", "APP_Unique_Selbox_GarageSettingsFolderContentDisplay_Online_Local"},
        {"GARAGEONLINEPAGE REMOTE FOLDERS", "APP_Unique_Selbox_GarageSettingsFolderList_Online_Remote"},
        {"GARAGEONLINEPAGE REMOTE FILES", "APP_Unique_Selbox_GarageSettingsFolderContentDisplay_Online_Remote"},
        {"GARAGEONLINEPAGE DESCRIPTION", "APP_Unique_Selbox_GarageSettingsSetupDescription"},
        {"GARAGEONLINEPAGE LOAD", "APP_Button_Garage_Online_LoadSetup"},
        {"GARAGEONLINEPAGE LOAD DEFAULT", "APP_Button_Garage_Online_LoadDefault"},
        {"GARAGEONLINEPAGE FAVOURITE", "APP_Button_Garage_Online_SetSetupAsDefault"},
        {"GARAGEONLINEPAGE UPLOAD", "APP_Button_Garage_Online_Upload"},
        {"GARAGEONLINEPAGE DOWNLOAD", "APP_Button_Garage_Online_Download"},
        {"GARAGEONLINEPAGE RATE", "APP_Button_Garage_Online_Rate"},
        {"GARAGEONLINEPAGE DELETE", "APP_Button_Garage_Online_ToDeleteSetup"},
        {"GARAGE ONLINE UPLOAD DESCRIPTION", "TextInput_Setup_Description"},
        {"GARAGE ONLINE UPLOAD OK", "APP_Button_Garage_Online_UploadSetup"},
        {"GARAGE ONLINE RATE RATING", "App_Slider_Setup_Rating"},
        {"GARAGE ONLINE RATE COMMENT", "TextInput_Rating_Comment"},
        {"GARAGE ONLINE RATE OK", "APP_Button_Garage_Online_Rate_Setup"},
        {"GARAGE_SAVE_FILE_OVERWRITE_CONFIRMATION_ONLINE OK", "APP_Button_Garage_SaveSetupConfirmation_Online"},
        {"GARAGE_ONLINE_DOWNLOAD_SETUP_OVERWRITE_CONFIRMATION OK", "App_Button_Garage_Online_DownloadSetupConfirmation"},
        {"DELETE GARAGE ONLINE SETUP OK", "APP_Button_Garage_Online_DeleteSetup"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    // This call reports success with 1, unlike the reader above, which reports it with 0.
    ASSERT_EQ(menus.GoToPageByName("GARAGE FILES", 0), 1);
    Options_Gizmo* exchange = menus.FindGizmo("GARAGE FILES EXCHANGE");
    ASSERT_NE(exchange, nullptr);
    // The button goes to the exchange page within PreRelease, so no release actions have to be run
    // for it.
    EXPECT_EQ(exchange->PreRelease(), 0);
    EXPECT_STREQ(menus.GetCurrentPageName(), kGarageOnlinePage);
    Options_Gizmo* upload = menus.FindGizmo("GARAGEONLINEPAGE UPLOAD");
    ASSERT_NE(upload, nullptr);
    // Runs the actions written in the menu file and skips PreRelease, so no setup has to be
    // selected; what is tested is that the file leads to the upload page.
    upload->RunReleaseActions(0);
    EXPECT_STREQ(menus.GetCurrentPageName(), "GARAGE ONLINE UPLOAD");
    // The exchange button set both of these, and this fixture has no TearDown of its own to clear
    // them.
    gNetComm.mOnlinePageRequest = 0;
    gNetComm.mExchangeLogin = false;
}

} // namespace
} // namespace qorv
