// The driving school's pages over a small school: two theories (one choosing lessons by the
// prefix "0", one without "Filter"), a track with five lessons (one in a sub-folder, one that
// disables observing, names of one and two characters), three cars, and a few results.
#include "app/ui/pages/DrivingSchoolPages.h"

#include "app/core/Config.h"
#include "app/player/CareerResults.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/DynMan.h"
#include "app/support/DataFolderFixture.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/Options_InfoTextList.h"
#include "app/ui/Options_SelectBoxItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A lesson of two nodes along x, standing start.
constexpr const char* kSchoolPagesLesson = "StartSpeed=0\nPos=(0,0,0) Perp=(0,0,1) Ori=(0,0,0)\nTime=0 Speed=0 Gear=1\n"
                                "Pedals=(0.5,0)\nPos=(10,0,0) Perp=(0,0,1) Ori=(0,0,0)\nTime=1 Speed=10 "
                                "Gear=1\nPedals=(0.5,0)\n";

// Sets up the folders, tracks, cars and results the pages read, then has the factory make the two
// lists the tests work on. The theory list decides the track and prefix by which the lesson list
// fills itself, so it must be entered first. Much of the state is global, and TearDown puts it
// back or empties it.
class DrivingSchoolPagesTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // The folder setting is kept here because it is global; TearDown restores it after the
        // test has pointed it at its own data.
        mSchoolFolder = gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR);
        gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, (Season() + "DrivingSchool\\").c_str());
        gSceneList.Clear();
        AddScene("Ringway", "TrackName = Ringway Park\n");
        AddScene("Hillside", "TrackName = Hillside\n");
        gSceneList.SetCurrent(1);
        gSceneList.StoreCurrentInPlayerFile(nullptr);

        // The filter takes in 01_Braking, 02_Cornering, 03_Sub and the other track's 04_Hill, and
        // leaves out AB and X. Track and Car name what becomes current when the theory is chosen.
        Write("DrivingSchool/Braking Basics.dst", "DrivingSchool\n{\n  Track = Ringway\n  Car = RW_2\n  Filter = 0\n}\n");
        Write("DrivingSchool/More/Free Run.dst", "DrivingSchool\n{\n  Track = Ringway\n}\n");
        Write("DrivingSchool/Ringway/01_Braking.ds", kSchoolPagesLesson);
        Write("DrivingSchool/Ringway/02_Cornering.ds", std::string("DisableObserve=1\n") + kSchoolPagesLesson);
        Write("DrivingSchool/Ringway/Deep/03_Sub.ds", kSchoolPagesLesson);
        Write("DrivingSchool/Ringway/AB.ds", kSchoolPagesLesson);
        Write("DrivingSchool/Ringway/X.ds", kSchoolPagesLesson);
        // Another track's lesson counts for the theory but is not listed.
        Write("DrivingSchool/Hillside/04_Hill.ds", kSchoolPagesLesson);

        // The cars, named by backslashed paths as the vehicle search gives them.
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            Write(std::string("Teams/") + data, "// data\n");
        std::vector<std::string> files;
        for (const char* car : {"RW_1", "RW_2", "RW_3"})
            files.push_back(Write(std::string("Teams/") + car + ".car",
                                  "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\n"
                                  "Sounds=\"Car.AUD\"\n"));
        // The pointers are taken in a second loop, once the vector of strings has stopped growing.
        // Taken while it grew, they could be left dangling when the strings move.
        std::vector<const char*> paths;
        for (const std::string& file : files)
            paths.push_back(file.c_str());
        ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), 3), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            // Driver and classes are written straight into the loaded vehicles, as the car files
            // above carry neither. The second car gets a driver name of its own to recognise it
            // by, and the third lacks SIM_FULL, so that the class filter has something to drop.
            std::strcpy(gVehMan.GetVehicle(i)->mDrivers[0], i == 1 ? "Two" : "Other");
            std::strcpy(gVehMan.GetVehicle(i)->mClasses, i == 2 ? "TOURING" : "TOURING SIM_FULL");
        }
        // Kept for TearDown, since the settings type is global too.
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);

        CareerResults& results = gPlrFile.mCareerResults;
        results.ResetEntries();
        // A result of 4 counts as gold and 3 as a pass. Under the prefix "0" that makes one gold
        // and one pass, because the result for AB.ds lies outside the prefix.
        results.SetChallengeResult(4, 61.5f, "01_Braking.ds");
        results.SetChallengeResult(3, 70.0f, "02_Cornering.ds");
        results.SetChallengeResult(3, 70.0f, "AB.ds");
        gDynMan.SetPlayerSlot(0);

        mTheories = static_cast<Options_SchoolTheoryList*>(
            CreateAppGizmo(mMenus, "APP_Unique_Selbox_DrivingSchoolTheoryList"));
        mLessons =
            static_cast<Options_SchoolLessonList*>(CreateAppGizmo(mMenus, "APP_Unique_Selbox_DrivingSchoolFileList"));
        ASSERT_NE(mTheories, nullptr);
        ASSERT_NE(mLessons, nullptr);
        // Gizmos reach one another through their manager, so the parent is set before any page is
        // entered. With a manager that holds no theory list, the theory's medal texts stay empty.
        mTheories->mParentOptionsScreens = &mMenus;
        mLessons->mParentOptionsScreens = &mMenus;
        // From here mOwned deletes the two lists; mTheories and mLessons are plain pointers, valid
        // until it is cleared.
        mOwned.emplace_back(mTheories);
        mOwned.emplace_back(mLessons);
    }
    void TearDown() override
    {
        // The gizmos go first, while the lists and results they work on are still filled.
        mOwned.clear();
        gPlrFile.mCareerResults.ResetEntries();
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        // The filtered list is emptied before the vehicles it was made from are dropped by loading
        // none.
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gSceneList.Clear();
        gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, mSchoolFolder.c_str());
        gDrivingSchool.mCurrentLesson.clear();
        gDrivingSchool.ClearGhostLine();
        DataFolderFixture::TearDown();
    }

    // Gives one "text=key" string for each row, in list order, such as "Braking=01_Braking.ds". A
    // null key is written as empty, so a row without a key ends in the equals sign.
    static std::vector<std::string> Rows(const Options_SelectBox& list)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            const char* key = list.GetItem(i)->GetKey();
            rows.push_back(std::string(list.GetItemText(i)) + "=" + (key != nullptr ? key : ""));
        }
        return rows;
    }
    // The kind's gizmo, made by the factory for the manager.
    template <typename Gizmo> Gizmo* Make(const char* kind)
    {
        Options_Gizmo* made = CreateAppGizmo(mMenus, kind);
        // Ownership is taken before the type is checked, so a gizmo of another type is still
        // deleted although the caller gets null.
        mOwned.emplace_back(made);
        auto* gizmo = dynamic_cast<Gizmo*>(made);
        if (gizmo != nullptr)
            gizmo->mParentOptionsScreens = &mMenus;
        return gizmo;
    }
    void EnterPages()
    {
        // The lessons depend on the track and prefix that entering the theory list sets, so this
        // order matters.
        mTheories->OnPageEnter();
        mLessons->OnPageEnter();
    }

    // Declared ahead of mOwned and therefore destroyed after it, so gizmos still held never
    // outlive the manager they point to.
    AppOptionsScreens mMenus;
    Options_SchoolTheoryList* mTheories = nullptr;
    Options_SchoolLessonList* mLessons = nullptr;
    std::vector<std::unique_ptr<Options_Gizmo>> mOwned;
    std::string mSchoolFolder;
    int32_t mMode = 0;
};

// Entering the theory list is enough to choose the first theory and apply it: track, car, driver
// and class filter all follow without a click. The lesson list is then filled from that choice.
TEST_F(DrivingSchoolPagesTest, ATheoryMakesItsTrackAndCarCurrentAndCountsTheLessonsOfItsPrefix)
{
    EnterPages();
    EXPECT_EQ(Rows(*mTheories), (std::vector<std::string>{"Braking Basics=", "Free Run="}));
    ASSERT_STREQ(mTheories->GetSelectedText(), "Braking Basics") << "the first is chosen at the first entry";

    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Ringway");
    EXPECT_NE(std::string(gPlrFile.SCENE_file.Get().c_str()).find("Ringway.TRK"), std::string::npos);
    EXPECT_NE(std::string(gPlrFile.DRIVER_vehicle_file.Get().c_str()).find("RW_2.car"), std::string::npos);
    EXPECT_STREQ(gPlrFile.DRIVER_name.Get().c_str(), "Two");
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), "AND: SIM_FULL");
    EXPECT_EQ(gFilteredVehList.Count(), 2) << "the third car is not SIM_FULL";
    // The index counts within the filtered list. RW_2 is second there and second among all
    // vehicles, so both checks give 1.
    EXPECT_EQ(gFilteredVehList.GetCurrentIndex(), 1);
    EXPECT_EQ(gVehMan.GetCurrentVehicle(), gVehMan.GetVehicle(1));

    EXPECT_EQ(mTheories->mPrefix, "0");
    EXPECT_EQ(mTheories->mGoldCount, 1);
    EXPECT_EQ(mTheories->mPassCount, 1);
    // The count is 01, 02, 03 and 04, the last from the Hillside folder, while the rows below show
    // only the three found under Ringway.
    EXPECT_EQ(mTheories->mLessonCount, 4) << "every track's lessons of the prefix";
    EXPECT_EQ(gGameDatabase.Find("DrivingSchool"), nullptr) << "a theory loads into a tree of its own";

    // The lessons of the prefix on the theory's track, the order prefix cut off, keyed by name.
    mLessons->OnPageEnter();
    // The first three characters of the file name and its extension are dropped for the text, so
    // 01_Braking.ds shows as Braking, while the key keeps the whole name. Lessons in sub-folders
    // are listed without their folder.
    EXPECT_EQ(Rows(*mLessons),
              (std::vector<std::string>{"Braking=01_Braking.ds", "Cornering=02_Cornering.ds", "Sub=03_Sub.ds"}));
    ASSERT_STREQ(mLessons->GetSelectedKey(), "01_Braking.ds");
    mLessons->SelectItemByText("Sub", false);
    EXPECT_NE(mLessons->GetSelectedPath().find("Ringway\\Deep\\03_Sub.ds"), std::string::npos);
    // The info boxes read the texts beside the files found.
    Options_InfoTextList lessonInfo(Options_InfoTextList::kLessonInfo);
    Options_InfoTextList theoryInfo(Options_InfoTextList::kTheoryInfo);
    lessonInfo.mParentOptionsScreens = &mMenus;
    theoryInfo.mParentOptionsScreens = &mMenus;
    // The text file has the path of the selected item with .txt in place of its extension, so the
    // lesson just selected in Deep decides the folder.
    EXPECT_EQ(lessonInfo.GetTextFileName(), Season() + "DrivingSchool\\Ringway\\Deep\\03_Sub.txt");
    EXPECT_EQ(theoryInfo.GetTextFileName(), Season() + "DrivingSchool\\Braking Basics.txt");

    // Entering again keeps both choices.
    mLessons->SelectItemByText("Cornering", false);
    // Choosing the first row is only for the first entry. A later one must not put Cornering back
    // to Braking, although the list is filled again.
    EnterPages();
    EXPECT_STREQ(mTheories->GetSelectedText(), "Braking Basics");
    EXPECT_STREQ(mLessons->GetSelectedKey(), "02_Cornering.ds");
}

TEST_F(DrivingSchoolPagesTest, ATheoryWithoutFilterListsEveryLessonWithNoMedals)
{
    EnterPages();
    // The lower-case text still finds "Free Run". The 0 returned means that a row was found and is
    // not its index, since this theory is the second row.
    ASSERT_EQ(mTheories->SelectItemByText("free run", false), 0);
    mLessons->OnPageEnter();
    EXPECT_EQ(mTheories->mPrefix, "");
    // The results stored in SetUp include a 4 for 01_Braking.ds, but without a prefix no medals
    // are counted.
    EXPECT_EQ(mTheories->mGoldCount, 0);
    EXPECT_EQ(mTheories->mPassCount, 0);
    // The six are the five lessons under Ringway and the one under Hillside.
    EXPECT_EQ(mTheories->mLessonCount, 6);
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Ringway");
    // Names of three characters or fewer show whole.
    EXPECT_EQ(Rows(*mLessons), (std::vector<std::string>{"Braking=01_Braking.ds", "Cornering=02_Cornering.ds",
                                                         "Sub=03_Sub.ds", "AB=AB.ds", "X=X.ds"}));
    auto* gold = Make<Options_MedalText>("App_Text_TechniqueGold");
    auto* pass = Make<Options_MedalText>("App_Text_TechniquePass");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(gold->Text(), "0");
    EXPECT_EQ(pass->Text(), "0 / 6");
}

TEST_F(DrivingSchoolPagesTest, ObserveIsDisabledByTheLessonAndEveryModeStartsIt)
{
    EnterPages();
    auto* attempt = Make<Options_SchoolModeButton>("APP_Button_DrivingSchool_Attempt");
    auto* observe = Make<Options_SchoolModeButton>("APP_Button_DrivingSchool_Observe");
    auto* train = Make<Options_SchoolModeButton>("APP_Button_DrivingSchool_Train");
    auto* load = Make<Options_SchoolLoadButton>("APP_Button_DrivingSchoolLoad");
    auto* confirm = Make<Options_SchoolLoadButton>("APP_Button_DrivingSchoolLoad_Confirm");
    // The order here fixes which character of the states string belongs to which button.
    const std::vector<Options_Button*> buttons{attempt, observe, train, load, confirm};
    for (Options_Button* button : buttons)
        ASSERT_NE(button, nullptr);
    // Updates each button and notes '+' for enabled or '-' for disabled. The update must come
    // first, because that is when a button takes over what the selected lesson allows. "+-+++"
    // thus means that only observing is disabled.
    auto states = [&] {
        std::string s;
        for (Options_Button* button : buttons)
        {
            button->OnUpdate();
            s += button->IsDisabled() ? '-' : '+';
        }
        return s;
    };
    ASSERT_EQ(mLessons->SelectItemByText("Cornering", false), 0);
    EXPECT_TRUE(mLessons->mObserveDisabled);
    EXPECT_EQ(states(), "+-+++");
    ASSERT_EQ(mLessons->SelectItemByText("Braking", false), 0);
    // Selecting another lesson has to clear the flag again, or observing would stay disabled after
    // Cornering.
    EXPECT_FALSE(mLessons->mObserveDisabled);
    EXPECT_EQ(states(), "+++++");

    const struct
    {
        Options_Button* button;
        uint8_t mode;
    } cases[] = {{attempt, DrivingSchool::kAttempt},
                 {observe, DrivingSchool::kObserve},
                 {train, DrivingSchool::kTraining}};
    for (const auto& c : cases)
    {
        // Both names are emptied before each press, so that a button which starts nothing cannot
        // pass on what the previous one left.
        gDrivingSchool.mCurrentLesson.clear();
        gPlrFile.GAMEOPT_drivingschool_lesson.Set("");
        EXPECT_EQ(c.button->PreRelease(), 0) << "the menu actions lead on";
        EXPECT_EQ(gDrivingSchool.mLessonKind, c.mode);
        EXPECT_EQ(gDrivingSchool.mCurrentLesson, "01_Braking");
        // The two nodes of the lesson text show that the file was loaded and not merely named.
        EXPECT_EQ(gDrivingSchool.mNodes.size(), 2u);
        EXPECT_STREQ(gPlrFile.GAMEOPT_drivingschool_lesson.Get().c_str(), "01_Braking.ds");
    }
    // The lesson in the sub-folder starts from where it was found.
    gDrivingSchool.SetAttemptMode();
    ASSERT_EQ(mLessons->SelectItemByText("Sub", false), 0);
    gDrivingSchool.mCurrentLesson.clear();
    EXPECT_EQ(confirm->PreRelease(), 0);
    // The lesson is named by its path below the track's folder, without the extension. The bare
    // key 03_Sub.ds would not tell which folder it lies in.
    EXPECT_EQ(gDrivingSchool.mCurrentLesson, "Deep\\03_Sub");
    gDrivingSchool.mCurrentLesson.clear();
    EXPECT_EQ(load->PreRelease(), 0);
    EXPECT_EQ(gDrivingSchool.mCurrentLesson, "") << "the first load button only leads on";

    // Without a selection every button is disabled and nothing starts.
    mLessons->SetSelectedIndex(-1);
    // The buttons are updated again by the call, so the lost selection reaches all five of them.
    EXPECT_EQ(states(), "-----");
    EXPECT_FALSE(mLessons->StartSelected());
}

// A file name may hold encoded characters. The decoded form serves for the row's text and key,
// while reading and starting must use the path at which the file was found.
TEST_F(DrivingSchoolPagesTest, ALessonIsNeverOpenedByItsDecodedName)
{
    // A file whose decoded name would lead out of the track's folder.
    Write("DrivingSchool/Ringway/+~2E+~2E+~5CEvil.ds", kSchoolPagesLesson);
    // Where the decoded name leads: a lesson that disables observing.
    Write("DrivingSchool/Evil.ds", "DisableObserve=1\n");
    EnterPages();
    ASSERT_EQ(mTheories->SelectItemByText("Free Run", false), 0);
    mLessons->OnPageEnter();
    // The key is two dots, a backslash and Evil.ds. Cutting its first three characters, as for an
    // order prefix, leaves "Evil" as the text to select by.
    ASSERT_EQ(mLessons->SelectItemByText("Evil", false), 0) << testing::PrintToString(Rows(*mLessons));
    EXPECT_STREQ(mLessons->GetSelectedKey(), "..\\Evil.ds");
    // The file at the decoded place disables observing, so a true here would mean that it had been
    // read instead.
    EXPECT_FALSE(mLessons->mObserveDisabled) << "the found file was read";
    EXPECT_TRUE(mLessons->StartSelected());
    EXPECT_EQ(gDrivingSchool.mCurrentLesson, "+~2E+~2E+~5CEvil");
    // Two nodes again point to the found file, as the other one has none.
    EXPECT_EQ(gDrivingSchool.mNodes.size(), 2u);
}

TEST_F(DrivingSchoolPagesTest, MedalTextsCountTheCareerAndTheTheory)
{
    CareerResults& results = gPlrFile.mCareerResults;
    // The totals are set directly, with different values where they could be confused, so each
    // text can be traced to its source.
    results.mGoldCount = 1;
    results.mPassCount = 2;
    results.mLessonCount = 40;
    results.mChampionshipWins = 2;
    results.mChampionshipPlacings = 3;
    results.mUnlockFileCount = 5;
    // The lesson text adds golds to passes, 1 + 2 = 3 of 40. The championship text shows the 3
    // placings alone, without the 2 wins.
    const struct
    {
        const char* kind;
        const char* text;
    } cases[] = {{"App_Text_Gold", "1"},      {"App_Text_Pass", "3 of 40"},        {"App_Text_TechniqueGold", ""},
                 {"App_Text_TechniquePass", ""}, {"App_Text_ChampGold", "2"},   {"App_Text_ChampPass", "3 of 5"}};
    for (const auto& c : cases)
    {
        auto* text = Make<Options_MedalText>(c.kind);
        ASSERT_NE(text, nullptr) << c.kind;
        // The theory's texts without the theory list.
        AppOptionsScreens none;
        // The fresh manager holds no theory list, which is why the two technique texts are
        // expected to be empty; the other kinds read the career results and do not need one.
        text->mParentOptionsScreens = &none;
        text->Update();
        EXPECT_STREQ(text->GetCaptionText(), c.text) << c.kind;
    }
    auto* visible = Make<Options_ModeVisibleButton>("App_SchoolVisible");
    ASSERT_NE(visible, nullptr);
    // Visibility is worked out in the update, so it has to be called again after the settings type
    // changes.
    visible->OnUpdate();
    EXPECT_TRUE(visible->IsVisible());
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    visible->OnUpdate();
    EXPECT_FALSE(visible->IsVisible());
}

} // namespace
} // namespace qorv
