// The menu step with the UI manager: its first step builds the game's manager from the shipped
// menu files, and, recorded, takes the build's steps in order (a dedicated server takes none);
// a profile made at the start forces the profile popup once, every step runs the manager's
// input, the callers' drawing runs the pages and draws, a quit frees the manager and saves the
// profile whatever the pages decided, only the outermost of nested steps frees it, a session
// started from the menus releases their scenes before the checks and the preparation, menus
// shown over a replay's playback leave the driving keys alone, and the game's own step plays
// the intro only where someone sees or hears it.
#include "app/ui/StartMenus.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommDedicated.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/MainMenuInCode.h"
#include "app/support/ProfileFixture.h"
#include "app/support/SampleContent.h"
#include "app/support/VehicleFixture.h"
#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/render/VidMan.h"
#include "platform/AudioRecorder.h"
#include "platform/ScriptedInputDevices.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/shell/Game.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/Options_PlayerList.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/FakeDedicatedWorld.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"
#include "support/RecordingDedicatedConsole.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

TEST(StartMenusTest, TheMenuStepRunsTheManagersInputAndAQuitFreesIt)
{
    const test::MainMenuInCode mainMenu;
    ASSERT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    ASSERT_NE(gOptionsObjectPtr, nullptr);
    EXPECT_EQ(gOptionsObjectPtr->GetPhase(), 2);
    OptionsScreens* menus = gOptionsObjectPtr;
    Options_Layer* layer = menus->FindLayer("MAIN");
    Options_Page* page = menus->FindPage("MAIN MENU");
    ASSERT_TRUE(layer != nullptr && page != nullptr);
    auto* probe = new test::ProbeGizmo();
    menus->AddGizmoToPage(probe, layer, page);
    menus->GoToPage(page, false, false);
    // The Escape key clicks the page's ESCTARGET in the step.
    page->mEscTarget = "PROBE";
    gHWInput.mKeyboard.mPressedKeys = {1};
    EXPECT_EQ(StartMenus(1, false), MENU_STAY);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_EQ(probe->Count("OnClick"), 1);
    // Each step's input runs the pages while the menus start; the drawing does not run them twice.
    EXPECT_EQ(probe->Count("Update"), 1);
    DrawMenus();
    EXPECT_EQ(probe->Count("Update"), 1);
    EXPECT_EQ(StartMenus(2, true), MENU_QUIT);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
    DrawMenus();
}

// The shipped menus and a profile folder in a temporary folder that is the current one.
class StartMenusContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData", mDir / "UIData",
                 fs::copy_options::recursive);
        test::CopySampleDifficultyDatabase(mDir / "GameData");
        mCurrent = std::make_unique<test::CurrentFolder>(mDir.Path());
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir.Path() + "/UserData").c_str());
        gConfig.SetFolder(CONFIG_SEASONDIR, (mDir.Path() + "/GameData").c_str());
        BlowFishFile::CreateCipher();
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        if (gOptionsObjectPtr != nullptr)
            StartMenus(1, true);
        gMenuFlowState = MENU_STAY;
        BlowFishFile::DestroyCipher();
        zelkFileLocator::Reset();
        mCurrent.reset();
    }

    test::TempDir mDir;
    std::unique_ptr<test::CurrentFolder> mCurrent;
};

TEST_F(StartMenusContentTest, TheFirstStepBuildsTheMainMenusInAFreshManager)
{
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    auto* menus = dynamic_cast<AppOptionsScreens*>(gOptionsObjectPtr);
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->FindPage("LOAD MENU"), nullptr) << "the loading page's manager was replaced";
    EXPECT_NE(menus->FindPage("MAIN MENU"), nullptr);
    EXPECT_NE(menus->FindPage("POPUP_ADDPROFILE_FORCED"), nullptr);
    EXPECT_STREQ(menus->GetCurrentPageName(), "MAIN MENU");
    EXPECT_EQ(menus->GetPhase(), 2);
    EXPECT_EQ(menus->GetStartedFlag(), 1);
    Options_Gizmo* race = menus->FindGizmo("RACE");
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->mTypeIndex, 0);
    // The menus' keyboard: Enter once a press.
    EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[28], 0);

    // A second step leaves the manager as it is; Escape on the main menu asks, and the
    // question's QUIT quits.
    EXPECT_EQ(StartMenus(1, false), MENU_STAY);
    EXPECT_EQ(gOptionsObjectPtr, menus);
    gHWInput.mKeyboard.mPressedKeys = {1};
    EXPECT_EQ(StartMenus(2, false), MENU_STAY);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_STREQ(menus->GetCurrentPageName(), "QUIT PAGE");
    menus->ClickGizmo("QUIT");
    EXPECT_EQ(StartMenus(3, false), MENU_QUIT);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
}

// Every attribute set of the shipped menu files is defined once, before a gizmo names it: a set
// named twice is refused with all its keywords, and a gizmo naming a set not yet defined is left
// without it. (This folder holds no menu pictures, so their absence is reported and not counted.)
// A main menu file that shows no page (missing, empty, cut before its pages) says so naming it,
// and the menus end with the program's status 1; one that lost only its last line, which shows
// the first page, says so and shows the main menu. No box either way.
TEST_F(StartMenusContentTest, AMainMenuFileThatShowsNoPageIsSaidAndEndsTheMenusWithStatusOne)
{
    const std::string whole = test::TempDir::Read(mDir / "UIData/MainMenus.mnu");
    const size_t lastLine = whole.rfind("DOPAGE");
    ASSERT_NE(lastLine, std::string::npos);
    const struct
    {
        const char* what;
        std::string bytes;
        bool shows;
    } cases[] = {
        {"missing", "", false},
        {"empty", "", false},
        {"cut before its pages", whole.substr(0, whole.find("PAGE=")), false},
        {"without its last line", whole.substr(0, lastLine), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "missing")
            std::filesystem::remove(mDir / "UIData/MainMenus.mnu");
        else
            mDir.Write("UIData/MainMenus.mnu", c.bytes);
        gGame.SetExitStatus(0);
        gMenuFlowState = MENU_STAY;
        testing::internal::CaptureStderr();
        const int32_t result = StartMenus(0, false);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Assert"), std::string::npos) << said;
        EXPECT_NE(said.find("The menu file \""), std::string::npos) << said;
        EXPECT_NE(said.find("MainMenus.mnu\""), std::string::npos) << said;
        if (c.shows)
        {
            EXPECT_EQ(result, MENU_STAY);
            ASSERT_NE(gOptionsObjectPtr, nullptr);
            EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "MAIN MENU");
            EXPECT_EQ(gGame.GetExitStatus(), 0);
            EXPECT_EQ(StartMenus(1, true), MENU_QUIT);
        }
        else
        {
            EXPECT_EQ(result, MENU_QUIT);
            EXPECT_EQ(gOptionsObjectPtr, nullptr);
            EXPECT_EQ(gGame.GetExitStatus(), 1);
            EXPECT_NE(said.find("the game cannot show its menus and stops"), std::string::npos) << said;
        }
    }
    gGame.SetExitStatus(0);
    gMenuFlowState = MENU_STAY;
}

// The loading page's and the time trial's menu files that cannot be opened are said once,
// naming each, and the menus go on to the main menu without their pages.
TEST_F(StartMenusContentTest, AnotherMenuFileThatCannotBeOpenedIsSaidAndTheMenusGoOn)
{
    for (const char* name : {"PreMenu.mnu", "TimeAttack.mnu"})
    {
        SCOPED_TRACE(name);
        const std::string whole = test::TempDir::Read(mDir / (std::string("UIData/") + name));
        std::filesystem::remove(mDir / (std::string("UIData/") + name));
        testing::internal::CaptureStderr();
        EXPECT_EQ(StartMenus(0, false), MENU_STAY);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(name) + "\" cannot be opened: the menus go on without its pages"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Assert"), std::string::npos) << said;
        ASSERT_NE(gOptionsObjectPtr, nullptr);
        EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "MAIN MENU");
        EXPECT_EQ(StartMenus(1, true), MENU_QUIT);
        mDir.Write(std::string("UIData/") + name, whole);
    }
    gMenuFlowState = MENU_STAY;
}

TEST_F(StartMenusContentTest, TheShippedMenuFilesDefineEachAttributeSetOnceBeforeItsUse)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    const std::string trace = test::TraceCapture::Take();
    EXPECT_EQ(test::Occurrences(trace, "unknown attribute set"), 0) << trace;
    EXPECT_EQ(test::Occurrences(trace, "unknown keyword"), 0) << trace;
}

TEST_F(StartMenusContentTest, AProfileMadeAtTheStartForcesTheProfilePopupOnce)
{
    ASSERT_EQ(gPlrFile.LoadFirstProfile(), 0);
    ASSERT_TRUE(gPlrFile.mAskForProfile);
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    EXPECT_FALSE(gPlrFile.mAskForProfile);
    EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "POPUP_ADDPROFILE_FORCED");
    Options_Gizmo* forced = gOptionsObjectPtr->GetKeyFocusGizmo();
    ASSERT_NE(forced, nullptr) << "the click gives the gizmo the keys";
    EXPECT_STREQ(forced->GetName(), "ADD PROFILE FORCED");
    gOptionsObjectPtr->ClearFocusGizmo();
    EXPECT_EQ(StartMenus(1, false), MENU_STAY);
    EXPECT_EQ(gOptionsObjectPtr->GetKeyFocusGizmo(), nullptr) << "clicked once, never again";
    EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "POPUP_ADDPROFILE_FORCED");

    // A quit saves the profile.
    std::filesystem::remove(mDir / "UserData/PlayerNameNeverUsed/PlayerNameNeverUsed.PLR");
    EXPECT_EQ(StartMenus(2, true), MENU_QUIT);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    EXPECT_TRUE(std::filesystem::exists(mDir / "UserData/PlayerNameNeverUsed/PlayerNameNeverUsed.PLR"));
}

TEST_F(StartMenusContentTest, TheForcedPopupMakesTheFirstProfileAndTheProfilePageListsIt)
{
    ASSERT_EQ(gPlrFile.LoadFirstProfile(), 0);
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    ASSERT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "POPUP_ADDPROFILE_FORCED");
    Options_Gizmo* make = gOptionsObjectPtr->FindGizmo("MAKE PROFILE");
    ASSERT_NE(make, nullptr);
    std::strcpy(gNewProfileName, "Ann  ");
    make->Update();
    EXPECT_EQ(make->OnClick(), 0);
    gNewProfileName[0] = '\0';
    EXPECT_TRUE(std::filesystem::is_regular_file(mDir / "UserData/Ann/Ann.PLR"));
    EXPECT_FALSE(std::filesystem::exists(mDir / "UserData/PlayerNameNeverUsed"));
    EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "MAIN MENU") << "the popup is dropped";

    // The profile page lists the profiles with the one in use selected, and names it.
    gOptionsObjectPtr->GoToPageByName("PROFILE_SELECT_SIMMAIN", 0);
    auto* list = dynamic_cast<Options_PlayerList*>(gOptionsObjectPtr->FindGizmo("PROFILE LIST"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_STREQ(list->GetSelectedText(), "Ann");
    Options_Gizmo* name = gOptionsObjectPtr->FindGizmo("PROFILE NAME");
    ASSERT_NE(name, nullptr);
    name->Update();
    EXPECT_STREQ(name->GetCaptionText(), "Ann");
    for (const char* gizmo : {"LOAD PROFILE", "NEW PROFILE", "TO DELETE PROFILE", "ADD PROFILE", "NEW PROFILE NAME",
                              "DELETE PROFILE", "OK"})
        EXPECT_NE(gOptionsObjectPtr->FindGizmo(gizmo), nullptr) << gizmo;
    EXPECT_NE(gOptionsObjectPtr->FindPage("PROFILE EXISTS PAGE"), nullptr);

    // Deleting the last profile from the delete popup asks for a new one.
    gOptionsObjectPtr->GoToPageByName("DELETE PROFILE PAGE", 0);
    Options_Gizmo* remove = gOptionsObjectPtr->FindGizmo("DELETE PROFILE");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->PreRelease(), -1);
    EXPECT_FALSE(std::filesystem::exists(mDir / "UserData/Ann"));
    EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), "POPUP_ADDPROFILE_FORCED");
}

// The menus' first step on the main menu built in code (test::MainMenuInCode in force), then
// the gizmos on its page, the first one its Enter target; false when the step made no manager.
bool FirstStepOnAPage(std::initializer_list<Options_Gizmo*> gizmos)
{
    gMenuFlowState = MENU_STAY;
    StartMenus(0, false);
    if (gOptionsObjectPtr == nullptr)
        return false;
    Options_Layer* layer = gOptionsObjectPtr->FindLayer("MAIN");
    Options_Page* page = gOptionsObjectPtr->FindPage("MAIN MENU");
    if (layer == nullptr || page == nullptr)
        return false;
    for (Options_Gizmo* gizmo : gizmos)
        gOptionsObjectPtr->AddGizmoToPage(gizmo, layer, page);
    gOptionsObjectPtr->GoToPage(page, false, false);
    page->mEnterTarget = (*gizmos.begin())->GetName();
    return true;
}

TEST(StartMenusTest, AQuitSavesTheProfileAndFreesTheManagerWhateverThePagesDecided)
{
    const test::MainMenuInCode mainMenu;
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    const std::filesystem::path saved = dir / "UserData/Tester/Tester.PLR";
    ASSERT_TRUE(std::filesystem::exists(saved));
    for (const int32_t decided : {MENU_START_SESSION, MENU_RESUME})
    {
        auto* probe = new test::ProbeGizmo("GO");
        int clicks = 0;
        probe->onClick = [decided, &clicks](test::ProbeGizmo&)
        {
            ++clicks;
            gMenuFlowState = decided;
        };
        ASSERT_TRUE(FirstStepOnAPage({probe}));
        std::filesystem::remove(saved);
        gHWInput.mKeyboard.mPressedKeys = {28};
        EXPECT_EQ(StartMenus(1, true), MENU_QUIT) << decided;
        gHWInput.mKeyboard.mPressedKeys.clear();
        EXPECT_EQ(clicks, 1) << decided;
        EXPECT_EQ(gOptionsObjectPtr, nullptr) << decided;
        EXPECT_TRUE(std::filesystem::exists(saved)) << decided;
    }
    gMenuFlowState = MENU_STAY;
}

// A session started from the menus, with a car taking part that the vehicle list does not know
// and a profile track that no scene's name begins.
class StartMenusSessionTest : public test::VehicleFixture
{
protected:
    void SetUp() override
    {
        VehicleFixture::SetUp();
        const std::string first = WriteCar("First.car", "Description=\"First\"\n");
        const char* paths[] = {first.c_str()};
        ASSERT_EQ(gVehMan.LoadVehicles(paths, 1), 1);
        gDynMan.SetNumVehicles(1);
        std::snprintf(gDynMan.PSlot(0)->mVehicleFile, sizeof gDynMan.PSlot(0)->mVehicleFile, "%s",
                      "Gone.car");
        Write("Locations/Eastmoor/2006_Eastmoor.trk", "// scene\n");
        std::string scene = Season() + "Locations\\Eastmoor\\2006_Eastmoor.trk";
        gSceneList.AddScene(scene.data());
        gSceneList.SetCurrent(0);
        gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Nowhere\\Nowhere.trk");
        gPlrFile.GAMEOPT_settings_type.Set(2);
        gGameState.mMenuMode = false;
    }
    void TearDown() override
    {
        if (gOptionsObjectPtr != nullptr)
            StartMenus(1, true);
        gMenuFlowState = MENU_STAY;
        gGameState.mMenuMode = false;
        gVehMan.LoadVehicles(nullptr, 0);
        gSlots[0].Clear();
        gDynMan.SetNumVehicles(0);
        VehicleFixture::TearDown();
    }

    const test::MainMenuInCode mMainMenu;
};

// A 3D view among the pages: what the session checks and the session's preparation have done
// when the menus release its scene.
class SceneGizmo : public test::ProbeGizmo
{
public:
    SceneGizmo() : ProbeGizmo("SCENE") {}
    bool OnReleaseScene() override
    {
        seen = std::string(gDynMan.PSlot(0)->mVehicleFile) + "|" + gPlrFile.SCENE_file.Get().c_str() + "|" +
               (gGameState.mMenuMode ? "prepared" : "not prepared");
        return true;
    }
    std::string seen;
};

TEST_F(StartMenusSessionTest, ASessionStartReleasesTheScenesThenChecksTheCarsAndTrackThenPrepares)
{
    auto* start = new test::ProbeGizmo("GO");
    start->onClick = [](test::ProbeGizmo&) { gMenuFlowState = MENU_START_SESSION; };
    auto* scene = new SceneGizmo();
    ASSERT_TRUE(FirstStepOnAPage({start, scene}));
    gOptionsObjectPtr->RegisterReleaseGizmo(scene);
    gHWInput.mKeyboard.mPressedKeys = {28};
    EXPECT_EQ(StartMenus(1, false), MENU_START_SESSION);
    gHWInput.mKeyboard.mPressedKeys.clear();

    EXPECT_EQ(scene->seen, "Gone.car|GAMEDATA\\Locations\\Nowhere\\Nowhere.trk|not prepared")
        << "released first";
    EXPECT_STREQ(gDynMan.PSlot(0)->mVehicleName, "First");
    EXPECT_NE(std::string(gPlrFile.SCENE_file.Get().c_str()).find("2006_Eastmoor"), std::string::npos);
    EXPECT_TRUE(gGameState.mMenuMode) << "the session prepared";
}

TEST(StartMenusTest, ANestedStepsQuitLeavesTheManagerToTheOutermostStep)
{
    const test::MainMenuInCode mainMenu;
    gMenuFlowState = MENU_STAY;
    StartMenus(0, false);
    OptionsScreens* menus = gOptionsObjectPtr;
    ASSERT_NE(menus, nullptr);
    Options_Layer* layer = menus->FindLayer("MAIN");
    ASSERT_NE(layer, nullptr);
    Options_Page* page = test::AddMenuPage(*layer, "WAIT");
    auto* probe = new test::ProbeGizmo("WAIT");
    // A wait loop inside a step runs steps of its own; one of them is asked to quit.
    bool aliveAfterInner = false;
    probe->onClick = [&](test::ProbeGizmo&)
    {
        gHWInput.mKeyboard.mPressedKeys.clear();
        EXPECT_EQ(StartMenus(0, true), MENU_QUIT);
        aliveAfterInner = gOptionsObjectPtr == menus;
    };
    menus->AddGizmoToPage(probe, layer, page);
    menus->GoToPage(page, false, false);
    page->mEnterTarget = "WAIT";
    gHWInput.mKeyboard.mPressedKeys = {28};
    EXPECT_EQ(StartMenus(1, false), MENU_QUIT);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_TRUE(aliveAfterInner);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
}

TEST(StartMenusTest, MenusOverAReplaysPlaybackKeepTheDrivingKeys)
{
    const test::MainMenuInCode mainMenu;
    gMenuFlowState = MENU_STAY;
    StartMenus(0, false);
    ASSERT_NE(gOptionsObjectPtr, nullptr);
    const int32_t stateBefore = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    // Cursor up repeats in the menus and fires on every poll while driving.
    constexpr int32_t kUp = 200;
    gReplayMan.SetMode(2);
    StartMenus(0, false);
    EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[kUp], 2) << "a replay playing back";
    gReplayMan.SetMode(0);
    StartMenus(0, false);
    EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[kUp], 1);
    EXPECT_EQ(gOptionsObjectPtr->GetStartedFlag(), 1);
    gGameState.SetState(stateBefore);
    EXPECT_EQ(StartMenus(1, true), MENU_QUIT);
    gMenuFlowState = MENU_STAY;
}

TEST(StartMenusTest, AWordSetBetweenStepsIsHandedBackUntilThePagesDecide)
{
    const test::MainMenuInCode mainMenu;
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    gMenuFlowState = MENU_LEAVE_SESSION;
    EXPECT_EQ(StartMenus(1, false), MENU_LEAVE_SESSION);
    EXPECT_EQ(StartMenus(2, false), MENU_LEAVE_SESSION);
    EXPECT_EQ(StartMenus(3, true), MENU_QUIT);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
}

// A gizmo that says in the build's record when its page shows and when it is laid out.
class StepGizmo : public test::ProbeGizmo
{
public:
    explicit StepGizmo(std::vector<std::string>& log) : mLog(log) {}
    void OnPageEnter() override { mLog.push_back(std::string("page ") + mPage->GetName()); }
    void UpdateLayout() override { mLog.push_back("layout"); }

private:
    std::vector<std::string>& mLog;
};

// The game's manager that records which single-instance gizmo is asked for (with the mouse
// cursor's state) and the menus' keyboard, each with the game mode of the moment, and its own
// deletion.
class RecordedMenus : public AppOptionsScreens
{
public:
    explicit RecordedMenus(std::vector<std::string>& log) : mLog(log) {}
    ~RecordedMenus() override { mLog.push_back("delete manager"); }
    Options_Gizmo* GetUniqueGizmo(int32_t index) override
    {
        mLog.push_back("unique " + std::to_string(index) + InMode() +
                       (gHWInput.IsMouseCursorVisible() ? ", cursor shown" : ", cursor hidden"));
        return AppOptionsScreens::GetUniqueGizmo(index);
    }
    void OnEnterMenus() override
    {
        mLog.push_back("menu keyboard" + InMode());
        AppOptionsScreens::OnEnterMenus();
    }

private:
    static std::string InMode() { return " in mode " + std::to_string(gPlrFile.GAMEOPT_settings_type.Get()); }

    std::vector<std::string>& mLog;
};

// The build's steps recorded in order; the menu files are pages built in code: the loading
// page, and the main menu with the page the command line's automatic host opens.
class RecordedBuild : public MenuBuildSteps
{
public:
    RecordedBuild() { SetMenuBuildSteps(this); }
    ~RecordedBuild() override { SetMenuBuildSteps(nullptr); }

    void AddSearchPath(const char* folder) override { log.push_back(std::string("folder ") + folder); }
    OptionsScreens* NewManager() override
    {
        log.push_back("new manager");
        return new RecordedMenus(log);
    }
    bool ReadMenuFile(OptionsScreens& menus) override
    {
        const std::string file = menus.GetMenuFileName();
        log.push_back("read " + file);
        if (file == "UIData\\PreMenu.mnu")
            AddPageWithStep(menus, "LOAD MENU");
        else if (file == "UIData\\MainMenus.mnu")
        {
            AddPageWithStep(menus, "MAIN MENU");
            AddPageWithStep(menus, "MULTIPLAYER_CREATEGAME");
        }
        return true;
    }
    void PlayMovie(const char* file) override { log.push_back(std::string("movie ") + file); }
    void DrawFrame(OptionsScreens& menus) override
    {
        log.push_back(std::string("frame ") + menus.GetCurrentPageName());
    }

    std::vector<std::string> log;

private:
    void AddPageWithStep(OptionsScreens& menus, const char* name)
    {
        Options_Layer* layer = menus.FindLayer("MAIN");
        if (layer == nullptr)
            layer = test::AddMenuLayer(menus, "MAIN");
        menus.AddGizmoToPage(new StepGizmo(log), layer, test::AddMenuPage(*layer, name));
    }
};

// A failed automatic join says so in a box, which goes into the build's record.
class RecordedBoxes : public test::BoxProbe
{
public:
    explicit RecordedBoxes(std::vector<std::string>& log) : mLog(log) {}
    int Show(const std::string& caption, const std::string& text, unsigned style) override
    {
        if (text.find("Could not autojoin") != std::string::npos)
            mLog.push_back("auto join");
        return BoxProbe::Show(caption, text, style);
    }

private:
    std::vector<std::string>& mLog;
};

TEST(StartMenusTest, TheFirstStepTakesTheBuildsStepsInOrder)
{
    std::vector<std::string> folders;
    for (const char* folder : {"UIData",
                               "UIData\\Images",
                               "UIData\\Menu\\Common",
                               "UIData\\Menu\\Main Menu",
                               "UIData\\Menu\\Race Weekend Menu",
                               "UIData\\Menu\\Track Select",
                               "UIData\\Menu\\Car Select",
                               "UIData\\Menu\\Car Class Select",
                               "UIData\\Menu\\Car Setup",
                               "UIData\\Menu\\Settings",
                               "UIData\\Menu\\Timing Menu",
                               "UIData\\Menu\\Session info",
                               "UIData\\Menu\\Race monitor",
                               "UIData\\Menu\\Settings In-game",
                               "UIData\\Menu\\HUD",
                               "UIData\\Menu\\Results",
                               "UIData\\Menu\\Driver Duel",
                               "UIData\\Menu\\Driver Select",
                               "UIData\\Menu\\Pop up window",
                               "UIData\\Menu\\Repair",
                               "UIData\\Menu\\Replay browser",
                               "UIData\\Menu\\Replay mode",
                               "UIData\\Menu\\Player profile",
                               "UIData\\Menu\\Beginners Tips",
                               "UIData\\Menu\\Track Info",
                               "UIData\\Menu\\Driver Info",
                               "UIData\\Menu\\Multiplayer",
                               "UIData\\Menu\\Time Attack",
                               "UIData\\Menu\\Trophy screen",
                               "UIData\\Menu\\Loading screen",
                               "UIData\\Menu\\Pitstop",
                               "UIData\\Menu\\Car info"})
        folders.push_back(std::string("folder ") + folder);
    ASSERT_EQ(folders.size(), 32u);

    // The career statistics are refreshed before the cursor shows; the command line's join
    // (which fails here, with a box) and its host (which sets the mode and opens its page) run
    // after that and before the keyboard of the menus' first frame; the two switches exclude
    // each other.
    struct Case
    {
        const char* commandLine;
        std::vector<std::string> netSteps;
        const char* pageAfter;
    };
    const Case cases[] = {
        {"", {"unique 16 in mode 1, cursor hidden", "menu keyboard in mode 1"}, nullptr},
        {"+connect 127.0.0.1:48942",
         {"unique 16 in mode 1, cursor hidden", "auto join", "menu keyboard in mode 5"},
         nullptr},
        {"+host",
         {"unique 16 in mode 1, cursor hidden", "menu keyboard in mode 5"},
         "MULTIPLAYER_CREATEGAME"},
    };
    bool firstBuild = true;
    for (const Case& c : cases)
    {
        gMenuFlowState = MENU_STAY;
        gPlrFile.GAMEOPT_settings_type.Set(1);
        gHWInput.HideMouseCursor();
        RecordedBuild build;
        RecordedBoxes boxes(build.log);
        gNetComm.ParseCommandLine(CommandLine(c.commandLine));
        EXPECT_EQ(StartMenus(0, false), MENU_STAY) << c.commandLine;
        gNetComm.Impl().mCommandLine = NetCommandLine();

        // The first manager, gone once its one frame of the loading page is drawn; then the
        // main menus in a fresh one. Each gizmo is laid out as it is added, and the main menus'
        // all again once both files are read.
        std::vector<std::string> expected = {"new manager"};
        // The folders are added once for the whole program.
        if (std::exchange(firstBuild, false))
            expected.insert(expected.end(), folders.begin(), folders.end());
        for (const char* step : {"read UIData\\PreMenu.mnu", "layout", "movie UIData\\Movies\\Intro1.bik",
                                 "movie UIData\\Movies\\Intro2.bik", "frame LOAD MENU", "delete manager",
                                 "new manager", "read UIData\\MainMenus.mnu", "layout", "layout",
                                 "read UIData\\TimeAttack.mnu", "layout", "layout"})
            expected.push_back(step);
        expected.insert(expected.end(), c.netSteps.begin(), c.netSteps.end());
        ASSERT_GE(build.log.size(), expected.size()) << c.commandLine;
        // What the first frame's input step does afterwards is not the build's.
        build.log.resize(expected.size());
        EXPECT_EQ(build.log, expected) << c.commandLine;
        EXPECT_TRUE(gHWInput.IsMouseCursorVisible()) << c.commandLine;
        if (c.pageAfter != nullptr)
            EXPECT_STREQ(gOptionsObjectPtr->GetCurrentPageName(), c.pageAfter);
        EXPECT_EQ(StartMenus(1, true), MENU_QUIT);
        EXPECT_EQ(gOptionsObjectPtr, nullptr);
    }
    gMenuFlowState = MENU_STAY;
}

TEST(StartMenusTest, ADedicatedServerHasNoMenus)
{
    test::TempDir dir;
    test::CurrentFolder current(dir.Path());
    gMenuFlowState = MENU_STAY;
    RecordedBuild build;
    test::FakeDedicatedWorld world;
    // The server stops at its first pass, as on the operator's Ctrl+C.
    world.interrupted = true;
    test::RecordingDedicatedConsole console;
    console.startAtBegin = false;
    SetDedicatedServerParts(&world, &console);
    gNetComm.SetDedicated(true);
    EXPECT_EQ(StartMenus(0, false), MENU_QUIT);
    EXPECT_EQ(gMenuFlowState, MENU_QUIT);
    EXPECT_GE(console.polls, 1) << "the server ran";
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    EXPECT_TRUE(build.log.empty()) << "no manager, no folder, no menu file";
    gNetComm.SetDedicated(false);
    SetDedicatedServerParts(nullptr, nullptr);
    gMenuFlowState = MENU_STAY;
}

// The game's own intro step on the null device: without a sound system nobody sees or hears
// the intro (over a second long), so the step plays none of it (no frame of it reads the
// keyboard, nor are the movie libraries loaded for it); with one, its sound is heard and it
// plays (Escape ends it after its first frame).
TEST(StartMenusTest, TheGamesIntroStepPlaysOnlyWhereSomeoneSeesOrHearsIt)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "UIData/Movies");
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Movies/Intro1.bik",
                               dir / "UIData/Movies/Intro1.bik");
    test::CurrentFolder current(dir.Path());
    ASSERT_EQ(gVidMan.Enter(), 0);
    ScriptedInputDevices devices;
    ASSERT_EQ(gHWInput.mKeyboard.Setup(devices, 0), 0);
    int32_t reads = 0;
    devices.mBeforeKeyboardRead = [&reads](int32_t) { ++reads; };
    MenuBuildSteps steps;
    steps.PlayMovie("UIData\\Movies\\Intro1.bik");
    EXPECT_EQ(reads, 0) << "no frame of the movie played";

    auto recorder = std::make_unique<AudioRecorder>();
    AudioRecorder& output = *recorder;
    TonkSystem& tonk = TonkSystem::Instance();
    tonk.SetStreamThread(false);
    tonk.UseOutput(std::move(recorder));
    ASSERT_EQ(tonk.Startup(nullptr), 0);
    gSound.mTonk = &tonk;
    devices.SetKey(KEY_ESCAPE, true);
    steps.PlayMovie("UIData\\Movies\\Intro1.bik");
    EXPECT_GE(reads, 1) << "the movie's frames read the keyboard";
    int32_t opened = 0;
    for (const AudioCall& call : output.Calls())
        opened += call.name == "OpenStream" ? 1 : 0;
    EXPECT_EQ(opened, 1);

    gHWInput.mKeyboard.Release();
    gHWInput.mKeyboard.Reset();
    gSound.mTonk = nullptr;
    tonk.Shutdown();
    tonk.UseOutput(nullptr);
    tonk.SetStreamThread(true);
    gVidMan.Exit();
}

} // namespace
} // namespace qorv
