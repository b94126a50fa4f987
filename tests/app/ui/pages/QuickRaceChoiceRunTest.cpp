// A player's way through the shipped menus, driven through the scripted input devices and the
// mouse's window messages a frame at a time: the main menu's RACE, the quick race, the car page,
// a make, a car of another model, Escape back to the track page, the sample circuit, Escape to
// the game modes, and a quit; the profile on disk then holds the mode, the car and the track.
// And the rules and opponents set on the options pages (each settings page reached from
// the game options and left by its BACK), then the quick race started from the circuit page: the
// menu step prepares the session, and race control reads those rules. And a saved replay played
// from the replay browser, and the way back to the main menu. And the driving school: its
// button, the sample theory chosen with its track and car, START, then on the lessons' monitor
// an attempt of the theory's lesson started, its end recorded as the flow records it, and the
// lesson's text and the medal count showing the gold. No session is loaded.
#include "app/core/Config.h"
#include "app/core/GameTypes.h"
#include "app/input/HWInput.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/race/Score.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/support/ProfileFixture.h"
#include "app/support/ReleasedInput.h"
#include "app/support/SampleContent.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Page.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "app/ui/pages/Options_InfoTextList.h"
#include "app/ui/pages/ReplayFiles.h"
#include "app/ui/pages/VehicleChoice.h"
#include "app/vehicle/TireManager.h"
#include "engine/graphics/zelkFileLocator.h"
#include "platform/ScriptedInputDevices.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr ConfigFolder kFolders[] = {CONFIG_SEASONDIR, CONFIG_TRACKSDIR, CONFIG_VEHICLESDIR};
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int32_t kEscapeKey = 1;

class QuickRaceChoiceRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/";
        fs::copy(content + "UIData", mDir / "UIData", fs::copy_options::recursive);
        fs::create_directories(mDir / "GameData/Locations/Eastmoor");
        fs::copy(content + "GameData/Teams", mDir / "GameData/Teams", fs::copy_options::recursive);
        fs::create_directories(mDir / "GameData/shared");
        fs::copy_file(content + "GameData/shared/Standard.HED", mDir / "GameData/shared/Standard.HED");
        for (const char* file : {"2006_Eastmoor.trk", "2006_Eastmoor.gdb"})
            fs::copy_file(content + "GameData/Locations/Eastmoor/" + file, mDir.Path() + "/GameData/Locations/Eastmoor/" + file);
        fs::copy_file(content + "GameData/SIM_OFFICIAL.gdb", mDir / "GameData/SIM_OFFICIAL.gdb");
        test::CopySampleDifficultyDatabase(mDir / "GameData");
        mCurrent = std::make_unique<test::CurrentFolder>(mDir.Path());
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        for (size_t f = 0; f < std::size(kFolders); ++f)
            mSaved[f] = gConfig.GetFolder(kFolders[f]);
        gConfig.SetFolder(CONFIG_SEASONDIR, "GAMEDATA\\");
        gConfig.SetFolder(CONFIG_TRACKSDIR, "LOCATIONS\\");
        gConfig.SetFolder(CONFIG_VEHICLESDIR, "TEAMS\\");
        mProfile = std::make_unique<test::ProfileFixture>(mDir.Path(), gPlrFile);

        // What the game's start has done before the menus: the game database, the scene and
        // vehicle lists, and a valid car of the player's.
        gGameDatabase.Clear();
        ASSERT_TRUE(gGameDatabase.Load("GAMEDATA\\SIM_OFFICIAL.gdb", nullptr));
        ASSERT_EQ(gSceneList.Build(), 1);
        ASSERT_GT(gVehMan.LoadVehicles(), 0);
        gFilteredVehList.SetFilter(gGameDatabase.GetValue("Game Filter"));
        const VehData* first = test::SampleCar("34");
        ASSERT_NE(first, nullptr);
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
        ASSERT_TRUE(ChoosePlayerVehicle(first));
        gPlrFile.SCENE_file.Set("");
        gPlrFile.mAskForProfile = false;

        // The input: the scripted keyboard under the game's keyboard, the mouse over a
        // 1024 x 768 window.
        gHWInput.SetDevices(&mDevices);
        ASSERT_EQ(gHWInput.mKeyboard.Setup(mDevices, 2), 0);
        gHWInput.mMouse.SetBounds(0, 0, 1023, 767);
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        if (gOptionsObjectPtr != nullptr)
            StartMenus(mFrame, true);
        gMenuFlowState = MENU_STAY;
        gHWInput.mKeyboard.mPressedKeys.clear();
        for (int32_t button = 0; button < 3; ++button)
            gHWInput.mMouse.OnMouseMessage(0, 0, button, 0);
        test::ReleaseInput();
        gHWInput.SetDevices(nullptr);
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gSceneList.Clear();
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
        mProfile.reset();
        for (size_t f = 0; f < std::size(kFolders); ++f)
            gConfig.SetFolder(kFolders[f], mSaved[f].c_str());
        zelkFileLocator::Reset();
        mCurrent.reset();
    }

    // One frame of the front end: the keyboard polled, then the menu step.
    void Frame()
    {
        gHWInput.mKeyboard.Poll(kFrameSeconds, true);
        StartMenus(mFrame++, false);
    }
    // The pointer to (x, y) in menu units, a left press and its release, a frame each.
    void Click(int32_t x, int32_t y)
    {
        gHWInput.mMouse.OnMouseMessage(x, y, -1, 0);
        Frame();
        gHWInput.mMouse.OnMouseMessage(0, 0, 0, 1);
        Frame();
        gHWInput.mMouse.OnMouseMessage(0, 0, 0, 0);
        Frame();
    }
    // The current page's gizmo of that name (pages share names: BACK).
    static const Options_Gizmo* PageGizmo(const char* name)
    {
        const Options_Page* page = gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName());
        const Options_Gizmo* gizmo = page != nullptr ? page->mFirstGizmo : nullptr;
        while (gizmo != nullptr && !gizmo->HasName(name))
            gizmo = gizmo->GetNextSibling();
        return gizmo;
    }
    // The gizmo's middle clicked.
    void ClickGizmo(const char* name)
    {
        const Options_Gizmo* gizmo = PageGizmo(name);
        ASSERT_NE(gizmo, nullptr) << name;
        Click((gizmo->mLeft + gizmo->mRight) / 2, (gizmo->mTop + gizmo->mBottom) / 2);
    }
    // The button of the model in the car page's column of models clicked.
    void ClickModel(const char* model)
    {
        const Options_Gizmo* models = PageGizmo("MODELS");
        ASSERT_NE(models, nullptr);
        for (const Options_Gizmo* button = models->GetFirstChild(); button != nullptr; button = button->GetNextSibling())
        {
            if (std::strcmp(button->GetCaption(3).c_str(), model) == 0)
                return Click((button->mLeft + button->mRight) / 2, (button->mTop + button->mBottom) / 2);
        }
        FAIL() << "no button of " << model;
    }
    // A spin box's increase arrow (its right end) clicked.
    void ClickIncrease(const char* name)
    {
        const Options_Gizmo* gizmo = PageGizmo(name);
        ASSERT_NE(gizmo, nullptr) << name;
        Click(gizmo->mRight - 2, (gizmo->mTop + gizmo->mBottom) / 2);
    }
    void PressKey(int32_t code)
    {
        mDevices.SetKey(code, true);
        Frame();
        mDevices.SetKey(code, false);
        Frame();
    }
    static std::string PageName() { return gOptionsObjectPtr->GetCurrentPageName(); }

    test::TempDir mDir;
    std::unique_ptr<test::CurrentFolder> mCurrent;
    std::unique_ptr<test::ProfileFixture> mProfile;
    std::string mSaved[std::size(kFolders)];
    ScriptedInputDevices mDevices;
    int32_t mFrame = 0;
};

TEST_F(QuickRaceChoiceRunTest, KeysAndClicksPickTheModeCarAndCircuitThatTheProfileOnDiskKeeps)
{
    Frame();
    ASSERT_NE(gOptionsObjectPtr, nullptr);
    ASSERT_EQ(PageName(), "MAIN MENU");
    ClickGizmo("RACE");
    ASSERT_EQ(PageName(), "GAME MODE");
    ClickGizmo("QUICKRACE");
    ASSERT_EQ(PageName(), "SELECTCIRCUITPAGE");
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_QUICKRACE);

    ClickGizmo("CHOOSE CAR");
    ASSERT_EQ(PageName(), "SELECTCARPAGE");
    ClickGizmo("MAKE CORVID");
    EXPECT_STREQ(gVehMan.GetCurrentVehicle()->mMake, "Corvid");
    ClickModel("Corvid R Super Touring");
    EXPECT_STREQ(gVehMan.GetCurrentVehicle()->mModel, "Corvid R Super Touring");
    const std::string car = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    ClickGizmo("PHOTO STUDIO");
    ASSERT_EQ(PageName(), "PHOTO STUDIO");
    ClickGizmo("BACK");
    ASSERT_EQ(PageName(), "SELECTCARPAGE");
    EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), car.c_str()) << "the studio keeps the car";
    PressKey(kEscapeKey);
    ASSERT_EQ(PageName(), "SELECTCIRCUITPAGE");

    ClickGizmo("EASTMOOR");
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "2006_Eastmoor");
    PressKey(kEscapeKey);
    ASSERT_EQ(PageName(), "GAME MODE");
    EXPECT_EQ(gMenuFlowState, MENU_STAY) << "no session was started";

    // The quit frees the menus and saves the profile.
    EXPECT_EQ(StartMenus(mFrame++, true), MENU_QUIT);
    // Read back from the file into options set to something else.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
    gPlrFile.DRIVER_vehicle_file.Set("");
    gPlrFile.SCENE_file.Set("");
    gPlrFile.SCENE_desc.Set("");
    ASSERT_EQ(gPlrFile.LoadCurrent(), 0);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_QUICKRACE);
    EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), car.c_str());
    EXPECT_NE(car.find("CV_5.car"), std::string::npos) << car;
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "2006_Eastmoor");
    EXPECT_NE(std::string(gPlrFile.SCENE_file.Get().c_str()).find("2006_Eastmoor"), std::string::npos);
}

TEST_F(QuickRaceChoiceRunTest, RulesSetOnTheOptionsPagesReachTheQuickRaceThatTheCircuitPageStarts)
{
    // A custom difficulty: a preset would fill the quick race's rules as the mode is chosen.
    gPlrFile.GAMEOPT_difficulty.Set(0);
    // The set in force still holds other values than the ones the pages will store.
    gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(1);
    gPlrFile.GAMEOPT_fuel_mult[SETTING_QUICKRACE].Set(1);
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(1);
    gPlrFile.MECHFAIL_rate[SETTING_QUICKRACE].Set(1);
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(2);
    gPlrFile.RACECOND_flag_rules[SETTING_QUICKRACE].Set(2);
    // The player's last mode was the quick race; the options' mode box turns it into the race
    // weekend, whose entry the laps box then edits.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Set(5);
    gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Set(7);
    gPlrFile.GAMEOPT_opponents[SETTING_QUICKRACE].Set(7);

    Frame();
    ASSERT_EQ(PageName(), "MAIN MENU");
    ClickGizmo("OPTIONS");
    ASSERT_EQ(PageName(), "GAME OPTIONS");
    ClickGizmo("RULES");
    ASSERT_EQ(PageName(), "RACE RULES");
    // The arrows: fuel use Normal to X2, flag rules Full to Black Only, failures Normal to Time
    // Scaled.
    ClickGizmo("FUEL USAGE MORE");
    ClickGizmo("FLAG RULES LESS");
    ClickGizmo("FAILURES MORE");
    EXPECT_EQ(gPlrFile.GAMEOPT_fuel_mult[SETTING_QUICKRACE].Get(), 2);
    EXPECT_EQ(gPlrFile.RACECOND_flag_rules[SETTING_QUICKRACE].Get(), 1);
    EXPECT_EQ(gPlrFile.MECHFAIL_rate[SETTING_QUICKRACE].Get(), 2);
    ClickGizmo("BACK");
    ASSERT_EQ(PageName(), "GAME OPTIONS");

    // The race weekend's laps 5 to 6, the quick race's opponents 7 to 8.
    ClickGizmo("RACE LENGTH");
    ASSERT_EQ(PageName(), "RACE LENGTH PAGE");
    ClickIncrease("RACE LAPS");
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_RACE);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Get(), 6);
    ClickGizmo("BACK");
    ASSERT_EQ(PageName(), "GAME OPTIONS");
    ClickGizmo("OPPONENTS");
    ASSERT_EQ(PageName(), "OPPONENTS PAGE");
    ClickIncrease("QUICKRACE OPPONENTS");
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_QUICKRACE].Get(), 8);
    ClickGizmo("BACK");
    ASSERT_EQ(PageName(), "GAME OPTIONS");
    // Every race settings page's BACK returns to the options.
    for (const auto& [button, page] :
         {std::pair{"RACE LENGTH", "RACE LENGTH PAGE"}, std::pair{"OPPONENTS", "OPPONENTS PAGE"},
          std::pair{"DIFFICULTY", "DIFFICULTY PAGE"}, std::pair{"DRIVING AIDS", "DRIVING AIDS PAGE"}})
    {
        ClickGizmo(button);
        ASSERT_EQ(PageName(), page);
        ClickGizmo("BACK");
        ASSERT_EQ(PageName(), "GAME OPTIONS");
    }
    ClickGizmo("BACK");
    ASSERT_EQ(PageName(), "MAIN MENU");

    ClickGizmo("RACE");
    ClickGizmo("QUICKRACE");
    ASSERT_EQ(PageName(), "SELECTCIRCUITPAGE");
    ClickGizmo("EASTMOOR");
    ClickGizmo("START");
    ASSERT_EQ(gMenuFlowState, MENU_START_SESSION);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_QUICKRACE);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_session.Get(), GSESS_RACE1);

    // Race control and the cars read the set in force.
    EXPECT_EQ(GetFlagRules(), 1);
    EXPECT_EQ(gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get(), 2);
    EXPECT_EQ(gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get(), 2);
    // The opponents the grid is filled with; the length page left the race counted in laps.
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Get(), 8);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_distance_in_laps.Get(), 1);
}

// A saved replay chosen on the browser that REPLAYS opens: its row selected and PLAY clicked
// hand the file to the replay manager and leave the menus for the replay studio's session; the
// way back from the studio comes to the browser, and its BACK to the main menu. The session
// between is not loaded here.
TEST_F(QuickRaceChoiceRunTest, AReplayPlayedFromTheBrowserLeavesForTheStudioAndComesBackToTheMainMenu)
{
    const std::string replays = gConfig.GetFolder(CONFIG_REPLAYDIR);
    gConfig.SetFolder(CONFIG_REPLAYDIR, "ReplayData\\");
    mDir.Write("ReplayData/Eastmoor Park_061022_1530.Vcr",
               test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/replay/two-cars.kwrb"));
    Frame();
    ASSERT_EQ(PageName(), "MAIN MENU");
    ClickGizmo("REPLAYS");
    ASSERT_EQ(PageName(), "REPLAY_STUDIO_SIMMAIN");
    Options_ReplayFileList* list = FindReplayFileList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    // The rows take their height when the list is first drawn, which this run does not do: the
    // row is selected as a press on it selects it.
    ASSERT_EQ(list->SelectItem(1, false), 0);
    ASSERT_STREQ(list->GetSelectedText(), "Eastmoor Park_061022_1530");
    ClickGizmo("PLAY REPLAY");
    EXPECT_EQ(gMenuFlowState, MENU_START_SESSION);
    EXPECT_EQ(gReplayMan.GetMode(), kReplayPlayback);
    EXPECT_EQ(gReplayMan.mFile.Impl().mPlaybackFileName, "ReplayData\\Eastmoor Park_061022_1530.Vcr");
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_REPLAY_PLAYBACK);
    EXPECT_EQ(Options::MonitorPageName(SETTING_REPLAY_PLAYBACK, GSESS_RACE1, false), std::string("REPLAY STUDIO PAGE"));

    // The studio's way back, as BACK TO REPLAYS takes it.
    gMenuFlowState = MENU_STAY;
    gReplayMan.SetMode(0);
    gDynMan.mSlotDataReady = false;
    gOptions.ReturnToMenus();
    Frame();
    ASSERT_EQ(PageName(), "REPLAY_STUDIO_SIMMAIN");
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_TESTDAY);
    ClickGizmo("BACK");
    EXPECT_EQ(PageName(), "MAIN MENU");
    gReplayMan.mFile.Impl().mPlaybackFileName.clear();
    gConfig.SetFolder(CONFIG_REPLAYDIR, replays.c_str());
}

TEST_F(QuickRaceChoiceRunTest, TheDrivingSchoolsTheoryChoosesTheTrackAndCarAndItsLessonsAttemptShowsItsMedal)
{
    namespace fs = std::filesystem;
    fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/DrivingSchool", mDir / "GameData/DrivingSchool",
             fs::copy_options::recursive);
    const std::string schoolFolder = gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR);
    gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, "GAMEDATA\\DRIVINGSCHOOL\\");
    gPlrFile.mCareerResults.ResetEntries();
    gDynMan.SetPlayerSlot(0);
    // The instructor's car loads with the lesson, its tyres from the brands the game's start reads.
    gTireMan.LoadBrands();

    Frame();
    ASSERT_NE(gOptionsObjectPtr, nullptr);
    ClickGizmo("RACE");
    ClickGizmo("DRIVING SCHOOL");
    ASSERT_EQ(PageName(), "DRIVINGSCHOOL");
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_DRIVINGSCHOOL);
    // The only theory is chosen on entry: its track and its car are the player's.
    const auto* theories = dynamic_cast<const Options_SchoolTheoryList*>(PageGizmo("DRIVINGSCHOOL THEORIES"));
    ASSERT_NE(theories, nullptr);
    EXPECT_STREQ(theories->GetSelectedText(), "Eastmoor Basics");
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "2006_Eastmoor");
    EXPECT_NE(std::string(gPlrFile.DRIVER_vehicle_file.Get().c_str()).find("AW_12.car"), std::string::npos);
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), "AND: SIM_FULL");
    EXPECT_EQ(theories->mLessonCount, 2);
    ClickGizmo("DRIVINGSCHOOL START");
    ASSERT_EQ(gMenuFlowState, MENU_START_SESSION);

    // The loaded track's monitor, its LESSONS: the theory's first lesson, attempted.
    gMenuFlowState = MENU_STAY;
    gOptionsObjectPtr->GoToPageByName("MONITOR_SCHOOL", 0);
    ASSERT_EQ(PageName(), "MONITOR_SCHOOL");
    Frame();
    ClickGizmo("MONITOR_SCHOOL LESSONS");
    ASSERT_EQ(PageName(), "DRIVINGSCHOOL LESSONS");
    const auto* lessons = dynamic_cast<const Options_SchoolLessonList*>(PageGizmo("DRIVINGSCHOOL LESSON LIST"));
    ASSERT_NE(lessons, nullptr);
    EXPECT_STREQ(lessons->GetSelectedText(), "StartStraight");
    ClickGizmo("DRIVINGSCHOOL ATTEMPT");
    EXPECT_EQ(gDrivingSchool.mLessonKind, DrivingSchool::kAttempt);
    EXPECT_EQ(gDrivingSchool.mCurrentLesson, "01_StartStraight");
    EXPECT_FALSE(gDrivingSchool.mNodes.empty());

    // The attempt graded gold, as the school grades the line's last node, is recorded as the
    // flow's return to the menus records it (without a session there is no car to reset).
    gDrivingSchool.mBestGrade = DrivingSchool::kResultGold;
    gDrivingSchool.mBestTime = 20.5f;
    ASSERT_TRUE(gPlrFile.mCareerResults.SetChallengeResult(gDrivingSchool.mBestGrade, gDrivingSchool.mBestTime, nullptr));
    gOptionsObjectPtr->GoToPageByName("DRIVINGSCHOOL LESSONS", 0);
    ASSERT_EQ(PageName(), "DRIVINGSCHOOL LESSONS");
    Frame();
    const auto* text = dynamic_cast<const Options_InfoTextList*>(PageGizmo("DRIVINGSCHOOL LESSON TEXT"));
    ASSERT_NE(text, nullptr);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < text->GetCount(); ++i)
        rows.emplace_back(text->GetItemText(i));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Status: PASSED"), rows.end()) << testing::PrintToString(rows);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Best Time: 0:20.500"), rows.end());
    // Leaving the track returns to the theory page, which counts the gold.
    gOptionsObjectPtr->GoToPageByName("DRIVINGSCHOOL", 0);
    Frame();
    EXPECT_STREQ(PageGizmo("DRIVINGSCHOOL GOLD")->GetCaptionText(), "1");

    // As the session's end does: the instructor's replay unloaded.
    gDrivingSchool.mInstructor.Unload();
    gDrivingSchool.ClearGhostLine();
    gDrivingSchool.mCurrentLesson.clear();
    gPlrFile.mCareerResults.ResetEntries();
    gTireMan.Clear();
    gConfig.SetFolder(CONFIG_DRIVINGSCHOOLDIR, schoolFolder.c_str());
}

} // namespace
} // namespace qorv
