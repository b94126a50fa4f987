// The navigation buttons by game mode on pages built in code: the suffix tables of both
// families, the cut names, the button without an action, the main page button's pages, and
// the two leaving buttons.
#include "app/ui/pages/Options_NavButtons.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Action.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/Options_ExitGameButton.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Checks the two suffix functions alone, without menus or a profile: mode, server and endurance go
// in as arguments. The button tests further down set the same things through gPlrFile and
// gNetComm.
TEST(ModeNavSuffixTest, EachModeHasTheSuffixOfItsFamily)
{
    struct Case
    {
        int32_t mode;
        bool server;
        bool endurance;
        // What RealtimeNavSuffix and, below, ModeNavSuffix must give; null means that the mode has
        // no page.
        const char* realtime;
        const char* own;
    };
    // The realtime family puts practice, the races and the championship together under "_SINGLE";
    // the other one tells them apart. Endurance changes the suffix of the quick race and the race,
    // but a championship stays "_CHAMP" even with it set. The server flag parts the host from the
    // client.
    const Case cases[] = {
        {SETTING_TESTDAY, false, false, "_SINGLE", "_PRACTICE"},
        {SETTING_QUICKRACE, false, false, "_SINGLE", "_GRANDPRIX"},
        {SETTING_QUICKRACE, false, true, "_SINGLE", "_ENDURANCE"},
        {SETTING_RACE, false, false, "_SINGLE", "_GRANDPRIX"},
        {SETTING_RACE, false, true, "_SINGLE", "_ENDURANCE"},
        {SETTING_CHAMPIONSHIP, false, true, "_SINGLE", "_CHAMP"},
        {SETTING_MULTIPLAYER, true, false, "_MPHOST", "_MPHOST"},
        {SETTING_MULTIPLAYER, false, false, "_MPCLIENT", "_MPCLIENT"},
        {SETTING_TIMETRIAL, false, false, "_TIMETRIAL", "_GHOST"},
        {SETTING_DRIVERDUEL, false, false, "_DRIVERDUEL", "_DRIVERDUEL"},
        {SETTING_DRIVINGSCHOOL, false, false, "_SCHOOL", "_SCHOOL"},
        {SETTING_REPLAY_PLAYBACK, false, false, nullptr, nullptr},
        {SETTING_CURRENT, false, false, nullptr, nullptr},
        {SETTING_MAXIMUM, true, true, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const char* realtime = RealtimeNavSuffix(c.mode, c.server);
        const char* own = ModeNavSuffix(c.mode, c.server, c.endurance);
        // "-" stands for null on both sides, as a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(std::string(realtime != nullptr ? realtime : "-"), c.realtime != nullptr ? c.realtime : "-")
            << c.mode;
        EXPECT_EQ(std::string(own != nullptr ? own : "-"), c.own != nullptr ? c.own : "-") << c.mode;
    }
}

TEST(ModeNavSuffixTest, NamesAreCutToTheButtonsLimit)
{
    // With "_SINGLE" the name has 47 characters. The realtime button cuts it to 31, which here
    // loses the whole suffix, and the mode button keeps it all.
    const std::string target(40, 'P');
    EXPECT_EQ(NavPageName(target.c_str(), "_SINGLE", Options_RealtimeNavButton::kNameLimit),
              std::string(31, 'P'));
    EXPECT_EQ(NavPageName(target.c_str(), "_SINGLE", Options_ModeNavButton::kNameLimit), target + "_SINGLE");
    // Without a suffix or a target the name is empty, not the bare target.
    EXPECT_EQ(NavPageName("MONITOR", nullptr, 63), "");
    EXPECT_EQ(NavPageName(nullptr, "_SCHOOL", 63), "");
}

// Puts a button on a start page among a few target pages and tells by the page shown afterwards
// what a release did. The mode, the network mode and the menu flow state are globals, so TearDown
// sets them back.
class ModeNavButtonTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mStart = test::AddMenuPage(*mLayer, "START");
        // The plain MONITOR and FROM_THE_FILE are there so that a button's own action, if it runs,
        // is seen in the page reached.
        for (const char* name : {"MONITOR", "MONITOR_MPCLIENT", "MONITOR_SCHOOL", "SELECTCIRCUITPAGE",
                                 "CHAMPIONSHIP MAIN", "MPLOBBY", "FROM_THE_FILE"})
            test::AddMenuPage(*mLayer, name);
        mMenus->GoToPage(mStart, false, false);
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        gMenuFlowState = MENU_STAY;
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gMenuFlowState = MENU_STAY;
        GizmoFixture::TearDown();
    }
    // The button on the start page, with a RELEASE action to target unless it is null.
    void Place(Options_Button* button, const char* target)
    {
        // The button is handed to the page and not deleted by the tests.
        button->SetName("B");
        // Covers x from 300 to 400 and y from 300 to 340, so the mouse at 350, 320 in Release is
        // on it.
        button->SetRect(300, 340, 300, 400);
        button->AttachFrame(mFrame);
        mMenus->AddGizmoToPage(button, mLayer, mStart);
        if (target != nullptr)
            button->AddReleaseAction(new Options_Action(ACTION_DO_PAGE, target, ""));
        mMenus->GoToPage(mStart, false, false);
    }
    // Pressed and released with the mouse on it; the page shown afterwards.
    std::string Release(Options_Button* button)
    {
        // Back to the start page first, so that "START" as the result means that nothing moved.
        mMenus->GoToPage(mStart, false, false);
        MouseAt(350, 320);
        button->OnClick();
        button->OnRelease();
        return mMenus->GetCurrentPageName();
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mStart = nullptr;
    int32_t mMode = 0;
};

TEST_F(ModeNavButtonTest, TheModeNavigationGoesToTheSuffixedPageInsteadOfItsActions)
{
    auto* button = new Options_ModeNavButton();
    Place(button, "MONITOR");
    EXPECT_EQ(button->mActionArgument, 0);
    // In multiplayer the network mode chooses between host and client; a client gets "_MPCLIENT".
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    EXPECT_EQ(Release(button), "MONITOR_MPCLIENT");
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    EXPECT_EQ(Release(button), "MONITOR_SCHOOL");
    // The replay studio has no page: nothing is shown instead and the action does not run.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_REPLAY_PLAYBACK);
    EXPECT_EQ(Release(button), "START");
    // The -1 is what holds the release actions back; otherwise the line above would have seen
    // MONITOR.
    EXPECT_EQ(button->PreRelease(), -1);
}

TEST_F(ModeNavButtonTest, TheRealtimeNavigationInReplayAndWithoutAnActionDoesNothing)
{
    auto* button = new Options_RealtimeNavButton();
    Place(button, "MONITOR");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_REPLAY_PLAYBACK);
    EXPECT_EQ(Release(button), "START");
    EXPECT_EQ(button->PreRelease(), -1);

    auto* bare = new Options_RealtimeNavButton();
    Place(bare, nullptr);
    // This mode has a suffix, so what is missing is only the action that names the target. The
    // answer is 0, not -1, and the page stays.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    EXPECT_EQ(bare->PreRelease(), 0);
    EXPECT_STREQ(mMenus->GetCurrentPageName(), "START");
}

TEST_F(ModeNavButtonTest, TheMainPageButtonPicksTheModesFirstPageAndItsActionsRunToo)
{
    struct Case
    {
        int32_t mode;
        const char* page;
    };
    // A null page means that the button itself leads nowhere in that mode.
    const Case cases[] = {
        {SETTING_TESTDAY, "SELECTCIRCUITPAGE"},
        {SETTING_RACE, "SELECTCIRCUITPAGE"},
        {SETTING_CHAMPIONSHIP, "CHAMPIONSHIP MAIN"},
        {SETTING_MULTIPLAYER, "MPLOBBY"},
        {SETTING_TIMETRIAL, nullptr},
        {SETTING_DRIVINGSCHOOL, nullptr},
    };
    // One button serves all the cases, since the mode is read at each release.
    auto* button = new Options_MainPageNavButton();
    Place(button, nullptr);
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        EXPECT_EQ(Release(button), c.page != nullptr ? c.page : "START") << c.mode;
    }
    auto* withAction = new Options_MainPageNavButton();
    Place(withAction, "FROM_THE_FILE");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    EXPECT_EQ(Release(withAction), "FROM_THE_FILE");
    // Two moves in one release: first the mode's own page, then the action's. The previous page is
    // the proof of the first.
    EXPECT_STREQ(mMenus->GetPreviousPageName(), "SELECTCIRCUITPAGE");
}

TEST_F(ModeNavButtonTest, TheExitButtonEndsTheProgramAfterItsActionsAndIsNeverDisabled)
{
    const int32_t index = FindAppGizmoType("APP_Button_ExitGame");
    ASSERT_GE(index, 0);
    auto* button = static_cast<Options_ExitGameButton*>(kAppGizmoTypes[index].make(index));
    Place(button, "FROM_THE_FILE");
    // Update has to lift the disabled state again, before the button is pressed.
    button->SetDisabled(true);
    button->Update();
    EXPECT_FALSE(button->IsDisabled());
    // The action's page is reached and the flow state asks to quit, both from one release.
    EXPECT_EQ(Release(button), "FROM_THE_FILE");
    EXPECT_EQ(gMenuFlowState, MENU_QUIT);
}

TEST_F(ModeNavButtonTest, BackToMainGoesToTheModesReturnPageAndSuppressesItsActions)
{
    test::AddMenuPage(*mLayer, "MAIN MENU");
    OptionsScreens* const oldManager = gOptionsObjectPtr;
    // The global manager is set to the fixture's, so that code going through it finds the pages
    // built here.
    gOptionsObjectPtr = mMenus.get();
    // The same class as the exit button, made from another row; the row's index is passed to make.
    const int32_t index = FindAppGizmoType("APP_Button_BackToMain");
    ASSERT_GE(index, 0);
    auto* button = static_cast<Options_ExitGameButton*>(kAppGizmoTypes[index].make(index));
    Place(button, "FROM_THE_FILE");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    EXPECT_EQ(Release(button), "MAIN MENU");
    EXPECT_NE(gMenuFlowState, MENU_QUIT);
    // Unlike the exit button, this one holds its actions back, so FROM_THE_FILE is not reached.
    EXPECT_EQ(button->PreRelease(), -1);
    // Put back before TearDown, so that the global does not keep pointing at the fixture's
    // manager.
    gOptionsObjectPtr = oldManager;
}

} // namespace
} // namespace qorv
