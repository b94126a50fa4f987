// The multiplayer connection pages on pages built in code, with a lobby of the test's own: the
// route buttons and the lobby logins they cancel, the enumeration, announce and load-delay
// boxes, the status texts, the way back from a client page and out of the lobby, and the car
// selection of an automatic join with the leave before driving.
#include "app/ui/pages/MPConnectionPages.h"

#include "app/lobby/LobbyService.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/support/MenuWidgetKinds.h"
#include "app/support/RecordingLobby.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/GizmoFixture.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Each test here calls the hooks of widgets built in code (PreRelease, PreClick, OnPageEnter,
// Update, Step) and reads back the state they touch: gNetComm, gPlrFile, the failure text and the
// current page. The fixture points gOptionsObjectPtr at its own menus and gives the pages a
// recording lobby whose counters show logouts and rooms left. Those globals outlive a test, so
// SetUp and TearDown both put them in the same known state. JoinCarSelectTest adds a small class
// database on top, while MultiplayerMenusTest reads a whole menu file and follows its buttons from
// page to page.
class MPConnectionPagesTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mLayer = test::AddMenuLayer(*mMenus, "MP");
        mStart = test::AddMenuPage(*mLayer, "START");
        // The buttons and the car selection move to these pages by name, and the tests compare
        // Current() with the same names, so a renamed page has to change here too.
        for (const char* name : {"SUMMARY_MPLIST", "ONLINE_LOBBY", "MPJOIN_PAGE_SELECT_CAR",
                                 "MPJOIN_PAGE_SELECT_CAR_KVLS87", "MPJOIN_PAGE_SELECT_CAR_CUP"})
            test::AddMenuPage(*mLayer, name);
        mMenus->GoToPage(mStart, false, false);
        // The previous manager is kept so that TearDown can put it back; the global merely borrows
        // the menus, which the fixture owns.
        mOldManager = gOptionsObjectPtr;
        gOptionsObjectPtr = mMenus.get();
        SetConnectionPagesLobby(&mLobby);
        // Other tests leave texts and options behind.
        SetJoinFailureMessage(nullptr);
        gNetComm.SetLobbyStatusText("");
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gNetComm.mLobbyLoggedIn = false;
        // The starting values as the box tests below read them: enumeration type 0 is "LAN" and
        // load delay 1 is "Garage Only".
        gPlrFile.MULTI_multiplayer_enum_type.Set(0);
        gPlrFile.MULTI_announce_host.Set(0);
        gPlrFile.MULTI_delay_join_loading.Set(1);
    }
    void TearDown() override
    {
        // The pages hold a plain pointer to mLobby, a member that dies with the fixture, so it is
        // taken back first. The menu manager goes back before the base TearDown for the same
        // reason.
        SetConnectionPagesLobby(nullptr);
        gOptionsObjectPtr = mOldManager;
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gNetComm.mOnlinePageRequest = 0;
        gNetComm.mExchangeLogin = false;
        gNetComm.mAddressJoinLogin = false;
        gNetComm.mAddressJoinLoginDone = false;
        gNetComm.mLobbyLoggedIn = false;
        gNetComm.SetLobbyStatusText("");
        gPlrFile.MULTI_multiplayer_enum_type.Set(0);
        gPlrFile.MULTI_announce_host.Set(0);
        gPlrFile.MULTI_delay_join_loading.Set(1);
        SetJoinFailureMessage(nullptr);
        gMPReturnPageName.Assign("");
        GizmoFixture::TearDown();
    }
    std::string Current() const { return mMenus->GetCurrentPageName(); }

    test::RecordingLobby mLobby;
    Options_Layer* mLayer = nullptr;
    Options_Page* mStart = nullptr;
    OptionsScreens* mOldManager = nullptr;
};

// Each case sets up the pending logins, presses one route button and counts the rooms the lobby
// was told to leave. An online page request and a join by address count separately: {1, true, 1,
// 2} has both pending and leaves two rooms, {0, true, 0, 1} has just the second and leaves one.
TEST_F(MPConnectionPagesTest, ARouteCancelsEachPendingLobbyLoginOnceAndWritesTheEnumType)
{
    struct Case
    {
        int32_t onlinePage; // the online page asked for
        bool addressJoin;   // a login before a join by address
        int32_t route;
        int32_t roomsLeft;
    };
    const Case cases[] = {
        {0, false, 0, 0}, {2, false, 1, 1}, {0, true, 0, 1}, {1, true, 1, 2}, {1, true, 0, 2},
    };
    for (const Case& c : cases)
    {
        // One lobby serves all the cases, so its counter starts again from zero for each.
        mLobby.roomsLeft = 0;
        // The option starts at the opposite of the route, for example 1 for route 0, so finding
        // the route there afterwards proves that the button wrote it.
        gPlrFile.MULTI_multiplayer_enum_type.Set(1 - c.route);
        gNetComm.mOnlinePageRequest = c.onlinePage;
        // The exchange login is pending for any non-zero page, so pages 1 and 2 each stand for a
        // single login.
        gNetComm.mExchangeLogin = c.onlinePage != 0;
        gNetComm.mAddressJoinLogin = c.addressJoin;
        gNetComm.mAddressJoinLoginDone = c.addressJoin;
        Options_MPConnectionRouteButton button(c.route);
        EXPECT_EQ(button.PreRelease(), 0) << "the file's actions choose the page";
        EXPECT_EQ(mLobby.roomsLeft, c.roomsLeft) << c.onlinePage << c.addressJoin;
        EXPECT_EQ(gPlrFile.MULTI_multiplayer_enum_type.Get(), c.route);
        EXPECT_EQ(gNetComm.mOnlinePageRequest, 0);
        EXPECT_FALSE(gNetComm.mExchangeLogin);
        EXPECT_FALSE(gNetComm.mAddressJoinLogin);
        EXPECT_FALSE(gNetComm.mAddressJoinLoginDone);
    }
    // The factory's two kinds carry their routes.
    std::unique_ptr<Options_Gizmo> online(Options_MPConnectionRouteButton::CreateOnline(0));
    // The route comes from which creator was called and not from its argument: CreateOnline(0)
    // still yields route 1. The cast is needed because the gizmo is held through its base pointer.
    EXPECT_EQ(static_cast<Options_MPConnectionRouteButton*>(online.get())->mRoute, 1);
}

// The value stops at both ends and does not wrap: a step down from 0 stays at 0, and a second step
// up from 1 stays at 1. The 7 is put straight into mValue because the point is how the box shows a
// value that stepping cannot reach.
TEST_F(MPConnectionPagesTest, TheEnumTypeBoxShowsLanForAnythingButOneAndStepsWithinItsLimits)
{
    Options_MPEnumTypeSpinBox box;
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "LAN");
    box.Step(false);
    EXPECT_EQ(gPlrFile.MULTI_multiplayer_enum_type.Get(), 0);
    box.Step(true);
    EXPECT_STREQ(box.GetText(), "Internet");
    box.Step(true);
    EXPECT_EQ(gPlrFile.MULTI_multiplayer_enum_type.Get(), 1);
    gPlrFile.MULTI_multiplayer_enum_type.mValue = 7; // written around the limits
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "LAN");
}

// The check state runs opposite to the option: option 1 gives state 0 and option 0 gives state 1.
// The first press therefore takes the option from 1 to 0 and the state from 0 to 1, and the second
// takes both back.
TEST_F(MPConnectionPagesTest, TheAnnounceBoxFollowsAndFlipsTheOption)
{
    Options_AnnounceHostCheckBox box;
    gPlrFile.MULTI_announce_host.Set(1);
    box.OnPageEnter();
    EXPECT_EQ(box.mCheckState, 0);
    EXPECT_EQ(box.PreClick(), 0);
    EXPECT_EQ(gPlrFile.MULTI_announce_host.Get(), 0);
    EXPECT_EQ(box.mCheckState, 1);
    box.PreClick();
    EXPECT_EQ(gPlrFile.MULTI_announce_host.Get(), 1);
    EXPECT_EQ(box.mCheckState, 0);
}

// On a server or dedicated server the box shows a fixed text in place of the option's own, without
// writing the option. The same box is then entered again as a client, which shows that the
// disabled state is worked out anew on page entry and does not stick.
TEST_F(MPConnectionPagesTest, TheLoadDelayReadsAlwaysAndIsDisabledOnAServerOnly)
{
    Options_JoinLoadDelaySpinBox box;
    box.mParentOptionsScreens = mMenus.get();
    // Value 2 reads "Safe Speed" on a client, so the "Always" seen on a server cannot come from
    // the option.
    gPlrFile.MULTI_delay_join_loading.Set(2);
    for (const int32_t mode : {NETCOMM_MODE_SERVER, NETCOMM_MODE_DEDICATED})
    {
        gNetComm.SetMode(mode);
        box.OnPageEnter();
        box.RefreshValue();
        EXPECT_TRUE(box.IsDisabled()) << mode;
        EXPECT_STREQ(box.GetText(), "Always") << mode;
        EXPECT_EQ(gPlrFile.MULTI_delay_join_loading.Get(), 2) << "the option stays";
    }
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    box.OnPageEnter();
    box.RefreshValue();
    EXPECT_FALSE(box.IsDisabled());
    EXPECT_STREQ(box.GetText(), "Safe Speed");
    box.Step(false);
    EXPECT_EQ(gPlrFile.MULTI_delay_join_loading.Get(), 1);
    EXPECT_STREQ(box.GetText(), "Garage Only");
    // The first of these two steps goes from 1 to 0, and the second must stay at the lower limit.
    box.Step(false);
    box.Step(false);
    EXPECT_EQ(gPlrFile.MULTI_delay_join_loading.Get(), 0);
}

// The search text copies the lobby status on every Update, and an emptied status empties the
// caption too. The failure text takes the stored message on page entry and also in Update, so a
// message that arrives while the page is open still shows.
TEST_F(MPConnectionPagesTest, StatusTextsFollowTheMultiplayerLayerAndTheFailureText)
{
    Options_EnumStatusText search;
    Options_JoinFailureText failure;
    Options_MPStatusText status;
    search.Update();
    EXPECT_STREQ(search.GetCaptionText(), "");
    gNetComm.SetLobbyStatusText("Update Complete");
    search.Update();
    EXPECT_STREQ(search.GetCaptionText(), "Update Complete");
    gNetComm.SetLobbyStatusText("");
    search.Update();
    EXPECT_STREQ(search.GetCaptionText(), "");

    failure.OnPageEnter();
    EXPECT_STREQ(failure.GetCaptionText(), "") << "nothing stored yet";
    // The bar between the two sentences has to reach the caption unchanged.
    SetJoinFailureMessage("Wrong password.|Ask the host.");
    failure.OnPageEnter();
    EXPECT_STREQ(failure.GetCaptionText(), "Wrong password.|Ask the host.");
    SetJoinFailureMessage("Join timed out.");
    failure.Update();
    EXPECT_STREQ(failure.GetCaptionText(), "Join timed out.");

    Options_JoinStatusText join;
    join.Update();
    // Compared with the layer's own text and not a literal, so this checks that the widget passes
    // the text on, whatever its wording.
    EXPECT_STREQ(join.GetCaptionText(), gNetComm.GetJoinStatusText().c_str());
    status.Update();
    EXPECT_STREQ(status.GetCaptionText(), "Driver");
}

// The login flag decides where the back button leads: without a login to the game list and with no
// logout, with one to the lobby page and with one logout. The exit button is then pressed on the
// same lobby, so the single room left is the total for all three presses.
TEST_F(MPConnectionPagesTest, BackFromAClientPageAndOutOfTheLobby)
{
    Options_MPClientBackButton back;
    back.mParentOptionsScreens = mMenus.get();
    EXPECT_EQ(back.PreRelease(), 0);
    EXPECT_EQ(Current(), "SUMMARY_MPLIST");
    EXPECT_EQ(mLobby.logouts, 0);
    gNetComm.mLobbyLoggedIn = true;
    back.PreRelease();
    EXPECT_EQ(Current(), "ONLINE_LOBBY");
    EXPECT_EQ(mLobby.logouts, 1);

    Options_OnlineExitButton exit;
    EXPECT_EQ(exit.PreRelease(), 0);
    EXPECT_EQ(mLobby.roomsLeft, 1);
    EXPECT_FALSE(gNetComm.mLobbyLoggedIn);
}

// The game database's three special classes, in a folder of the test's own.
class JoinCarSelectTest : public MPConnectionPagesTest
{
protected:
    void SetUp() override
    {
        MPConnectionPagesTest::SetUp();
        // SetUp changes the mode and the test changes the class mask, so both are saved here,
        // before the first change, for TearDown to restore.
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        mMask = gPlrFile.MULTI_car_filter_index.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
        // Three classes give the mask three meaningful bits, 0 to 2. A mask of 8 sets bit 3, which
        // matches no class in this file.
        const std::string path = mFolder.Write("Classes.gdb", "SpecialClasses\n{\nWorks = Works cars\n"
                                                              "Touring = Touring cars\nCup = Cup cars\n}\n");
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // the saved mode and mask are restored even when the load fails.
        ASSERT_TRUE(gGameDatabase.Load(path.c_str(), nullptr));
    }
    void TearDown() override
    {
        // The database is global, so it is emptied here and later tests do not find these classes.
        gGameDatabase.Clear();
        gPlrFile.MULTI_car_filter_index.Set(mMask);
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        MPConnectionPagesTest::TearDown();
    }

    test::TempDir mFolder;
    int32_t mMode = 0;
    uint32_t mMask = 0;
};

// The highest set bit of the mask picks the page. Mask 3 has bits 0 and 1 set, so bit 1 wins and
// the KVLS87 page opens; mask 7 adds bit 2 and opens the CUP page.
TEST_F(JoinCarSelectTest, TheHighestAllowedClassDecidesTheCarPageAndTheStartPageIsRemembered)
{
    struct Case
    {
        uint32_t mask;
        const char* page;
    };
    const Case cases[] = {
        {7, "MPJOIN_PAGE_SELECT_CAR_CUP"},
        {3, "MPJOIN_PAGE_SELECT_CAR_KVLS87"},
        {1, "MPJOIN_PAGE_SELECT_CAR"},
        {8, "START"}, // a class past the three has no page
        {0, "START"}, // none allowed
    };
    for (const Case& c : cases)
    {
        // Going back to START before each case makes the last two meaningful: still being on START
        // shows that no page was opened.
        mMenus->GoToPage(mStart, false, false);
        gPlrFile.MULTI_car_filter_index.mValue = c.mask;
        // The result is 3 in every case, with or without a car page, so it does not tell a caller
        // whether the page changed.
        EXPECT_EQ(ShowJoinCarSelectPage(), 3) << c.mask;
        EXPECT_EQ(Current(), c.page) << c.mask;
        EXPECT_STREQ(gMPReturnPageName.c_str(), "START");
    }

    // Leaving before driving ends the network game and goes back.
    gPlrFile.MULTI_car_filter_index.mValue = 7;
    // The last case ended on START, so that is the page remembered here and the one the leave
    // button must return to.
    ShowJoinCarSelectPage();
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    Options_LeaveClientCarSelectButton leave;
    EXPECT_EQ(leave.PreRelease(), 0);
    EXPECT_EQ(gNetComm.GetMode(), NETCOMM_MODE_NONE);
    EXPECT_EQ(Current(), "START");
}

// Adds nothing to MenuResources; it gives the menu file test a suite name of its own.
class MultiplayerMenusTest : public test::MenuResources
{
};

// First the file must hold the pages and widgets by name, then two buttons are followed from the
// game mode page. PreRelease and RunReleaseActions are called separately because they do different
// work: the first writes the enumeration type, the second runs the actions that change the page.
TEST_F(MultiplayerMenusTest, TheSampleMenusReachTheMultiplayerPagesAndMakeEveryWidgetAtItsKind)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // An ASSERT, because the lookups that follow mean nothing if the file was not read.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    for (const char* page :
         {"MPLOBBY", "SUMMARY_MPLIST", "MULTIPLAYER_CREATEGAME", "MPJOIN_PAGE_SELECT_CAR",
          "MPJOIN_PAGE_SELECT_CAR_KVLS87", "MPJOIN_PAGE_SELECT_CAR_CUP", "AUTOJOIN WAIT PAGE", "AUTOJOIN FAILURE PAGE", "JOIN FAILURE PAGE", "LEAVE GAME PAGE"})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    const test::MenuWidget widgets[] = {
        {"FIND GAMES", "App_Button_MP_Direct"},
        {"SEARCH", "APP_SpinBox_MultiGameEnumerationType"},
        {"LOAD DELAY", "App_Spinbox_MultiplayerLoadDelay"},
        {"SORT PING", "APP_MPSortButton"},
        {"GAME LIST", "APP_Unique_Selbox_Multiplayer_GameList"},
        {"GAME SETTINGS", "APP_MPGameInfo"},
        {"SEARCH STATUS", "APP_TextValue_MP_Enum_Status"},
        {"ANNOUNCE", "APP_SpinBox_MultiGameAnnounce"},
        {"JOIN STATUS", "APP_TextValue_MP_Join_Status"},
        {"FAILURE TEXT", "APP_TextValue_MP_Join_Failure_Message"},
        {"STATUS", "App_TextValue_MPStatus"},
        {"CAR RUI SANTOS", "APP_Button_Select_Team"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    // The game mode page's ONLINE button leads to the connection page, and its route button to
    // the browser.
    ASSERT_EQ(menus.GoToPageByName("GAME MODE", 0), 1);
    Options_Gizmo* online = menus.FindGizmo("ONLINE");
    ASSERT_NE(online, nullptr);
    online->RunReleaseActions(0);
    EXPECT_STREQ(menus.GetCurrentPageName(), "MPLOBBY");
    // Set to 1 so that the 0 checked at the end can be seen to come from pressing FIND GAMES.
    gPlrFile.MULTI_multiplayer_enum_type.Set(1);
    Options_Gizmo* find = menus.FindGizmo("FIND GAMES");
    EXPECT_EQ(find->PreRelease(), 0);
    find->RunReleaseActions(0);
    EXPECT_STREQ(menus.GetCurrentPageName(), "SUMMARY_MPLIST");
    EXPECT_EQ(gPlrFile.MULTI_multiplayer_enum_type.Get(), 0);
    menus.FreeAll();
}

} // namespace
} // namespace qorv
