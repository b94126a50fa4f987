// The menu step with the UI manager: its first step builds the game's manager from the shipped
// menu files, a profile made at the start forces the profile popup once, every step runs the
// manager's input, the callers' drawing runs the pages and draws, a quit frees the manager and
// saves the profile whatever the pages decided, only the outermost of nested steps frees it, and
// menus shown over a replay's playback leave the driving keys alone.
#include "app/ui/StartMenus.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/support/SampleContent.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "support/CurrentFolder.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace qorv
{
namespace
{

TEST(StartMenusTest, TheMenuStepRunsTheManagersInputAndAQuitFreesIt)
{
    ASSERT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    ASSERT_NE(gOptionsObjectPtr, nullptr);
    EXPECT_EQ(gOptionsObjectPtr->GetPhase(), 2);
    OptionsScreens* menus = gOptionsObjectPtr;
    Options_Layer* layer = test::AddMenuLayer(*menus, "MAIN");
    Options_Page* page = test::AddMenuPage(*layer, "MAIN MENU");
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
        fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData", mDir / "UIData", fs::copy_options::recursive);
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

    // A second step leaves the manager as it is; Escape on the main menu clicks EXIT, which quits.
    EXPECT_EQ(StartMenus(1, false), MENU_STAY);
    EXPECT_EQ(gOptionsObjectPtr, menus);
    gHWInput.mKeyboard.mPressedKeys = {1};
    EXPECT_EQ(StartMenus(2, false), MENU_QUIT);
    gHWInput.mKeyboard.mPressedKeys.clear();
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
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

TEST(StartMenusTest, AQuitFreesTheManagerWhateverThePagesDecided)
{
    for (const int32_t decided : {MENU_START_SESSION, MENU_RESUME})
    {
        gMenuFlowState = MENU_STAY;
        StartMenus(0, false);
        ASSERT_NE(gOptionsObjectPtr, nullptr);
        OptionsScreens* menus = gOptionsObjectPtr;
        Options_Layer* layer = test::AddMenuLayer(*menus, "MAIN");
        Options_Page* page = test::AddMenuPage(*layer, "MAIN MENU");
        auto* probe = new test::ProbeGizmo("GO");
        probe->onClick = [decided](test::ProbeGizmo&) { gMenuFlowState = decided; };
        menus->AddGizmoToPage(probe, layer, page);
        menus->GoToPage(page, false, false);
        page->mEnterTarget = "GO";
        gHWInput.mKeyboard.mPressedKeys = {28};
        EXPECT_EQ(StartMenus(1, true), MENU_QUIT) << decided;
        gHWInput.mKeyboard.mPressedKeys.clear();
        EXPECT_EQ(gOptionsObjectPtr, nullptr) << decided;
    }
    gMenuFlowState = MENU_STAY;
}

TEST(StartMenusTest, ANestedStepsQuitLeavesTheManagerToTheOutermostStep)
{
    gMenuFlowState = MENU_STAY;
    StartMenus(0, false);
    OptionsScreens* menus = gOptionsObjectPtr;
    ASSERT_NE(menus, nullptr);
    Options_Layer* layer = test::AddMenuLayer(*menus, "MAIN");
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
    gMenuFlowState = MENU_STAY;
    EXPECT_EQ(StartMenus(0, false), MENU_STAY);
    gMenuFlowState = MENU_LEAVE_SESSION;
    EXPECT_EQ(StartMenus(1, false), MENU_LEAVE_SESSION);
    EXPECT_EQ(StartMenus(2, false), MENU_LEAVE_SESSION);
    EXPECT_EQ(StartMenus(3, true), MENU_QUIT);
    EXPECT_EQ(gOptionsObjectPtr, nullptr);
    gMenuFlowState = MENU_STAY;
}

} // namespace
} // namespace qorv
