// The multiplayer pages' join and host buttons over a multiplayer layer without sockets and a
// scripted list of found games: what a join refuses before it asks, the address and password
// it asks with, how its progress ends (refusals by reason, a refusal without one, the
// time-out, the server's acceptance opening the car selection), a host without a circuit, and
// the Internet search refused.
#include "app/ui/pages/MPSessionButtons.h"

#include "app/core/GameState.h"
#include "app/net/ServerQueryFields.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/slots/DynMan.h"
#include "app/support/NetCommOnLoopback.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/GameBrowser.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/SessionDescription.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The tests press the join, search and host buttons over a loopback layer that records each join
// request as text in joinsAsked. JoinMenus supplies the game list the join button looks up, filled
// from answers built in the fixture. A press only starts a join: its progress is made in OnUpdate,
// so a test stores a result or moves the button's clocks back and then calls it. Failures show as
// gJoinFailureMessage together with the failure page, successes as the network mode and the slot
// and menu state.
class JoinMenus : public OptionsScreens
{
public:
    // Only the game list's id is answered and any other gives null. The list is a member, so
    // callers borrow the pointer and must not free it.
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        return id == Options_MPGameListBox::kUniqueTypeIndex ? &games : nullptr;
    }
    Options_MPGameListBox games;
};

// Builds one server answer as the browser reads it, a run of numbered text fields. A port of 0 or
// a null address leaves its field out altogether, which is how the fixture makes a game that
// cannot be reached.
std::string Answer(const char* name, const char* state, const char* address, int32_t port, bool passworded = true)
{
    // Zeroed first because the fields are appended to the text already there, so it has to start
    // as an empty string.
    char text[kServerAnswerSize] = {};
    AppendTextField(text, sizeof text, 1, name);
    AppendTextField(text, sizeof text, 11, state);
    AppendIntField(text, sizeof text, 19, passworded ? 1 : 0);
    if (port != 0)
        AppendIntField(text, sizeof text, 4, port);
    if (address != nullptr)
        AppendTextField(text, sizeof text, kServerAddressKey, address);
    return text;
}

class MPSessionButtonsTest : public test::NetCommOnLoopback
{
protected:
    void SetUp() override
    {
        NetCommOnLoopback::SetUp();
        Options_Layer* layer = test::AddMenuLayer(mMenus, "Join");
        test::AddMenuPage(*layer, "SUMMARY_MPLIST");
        test::AddMenuPage(*layer, "JOIN FAILURE PAGE");
        test::AddMenuPage(*layer, "LOADING PAGE");
        mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
        gOptionsObjectPtr = &mMenus;
        // A game's position here is the result index that Join() takes: 0 can be joined with a
        // password, 1 has no address, 2 is closed and 3 is open without a password. Adding a game
        // in the middle would shift the numbers used by the tests.
        mAnswers = {
            Answer("Sunday league", "openplaying", "127.0.0.1", 46000),
            Answer("No address", "openplaying", nullptr, 46000),
            Answer("Full up", "closedplaying", "127.0.0.1", 46010),
            Answer("Open doors", "openplaying", "127.0.0.1", 46020, false),
        };
        // The list reads through this pointer, so it must be set before Refill(), and TearDown
        // takes it back before mAnswers is destroyed.
        SetFoundServerAnswers(&mAnswers);
        mMenus.games.mParentOptionsScreens = &mMenus;
        mMenus.games.Refill();
        mJoin.mParentOptionsScreens = &mMenus;
        SetJoinFailureMessage(nullptr);
        // With 0 the loopback gives no answer of its own, so a join stays pending until the test
        // stores a result.
        Loopback().joinAnswer = 0;
    }
    void TearDown() override
    {
        SetFoundServerAnswers(nullptr);
        // The typed password is a global buffer, so it is wiped here in case a test ended before a
        // button did so.
        WipeText(gMultiGamePassword, sizeof gMultiGamePassword);
        gOptionsObjectPtr = nullptr;
        gDynMan.mSlotDataReady = false;
        mMenus.FreeAll();
        NetCommOnLoopback::TearDown();
    }
    // Selects the row keyed by the result index and presses JOIN.
    void Join(int32_t result, const char* password = "")
    {
        // The copy stops one byte short of the end and strncpy adds no terminator to a text that
        // fills it, so the last byte has to be zero already. A shorter text is padded with zeros,
        // which also clears what was there.
        std::strncpy(gMultiGamePassword, password, sizeof gMultiGamePassword - 1);
        // Rows need not stand in the order of the answers, so the row is found by its key, the
        // result index as text: result 3 looks for "3". If no row matches, the earlier selection
        // stays.
        for (int32_t row = 0; row < mMenus.games.GetCount(); ++row)
        {
            if (std::to_string(result) == mMenus.games.GetItem(row)->GetKey())
                mMenus.games.SetSelectedIndex(row);
        }
        // The press returns -1 whether the join was started or refused, so tests tell the two
        // apart by the message, the page and the mode.
        EXPECT_EQ(mJoin.PreRelease(), -1);
    }
    std::string Page() { return mMenus.GetCurrentPageName(); }

    JoinMenus mMenus;
    std::vector<std::string> mAnswers;
    // mNet belongs to the base class and so exists before this member is built with its address.
    Options_JoinGameButton mJoin{&mNet};
};

// The loopback's request list is checked once at the end, after all three refusals, so a request
// sent by any of them would show.
TEST_F(MPSessionButtonsTest, AJoinRefusesWhatItCannotJoinBeforeAskingAnything)
{
    // Nothing selected, then the game whose answer names no address, then the closed one.
    EXPECT_EQ(mJoin.PreRelease(), -1);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Please select a game.");
    EXPECT_EQ(Page(), "JOIN FAILURE PAGE");
    const struct
    {
        int32_t result;
        const char* reason;
    } cases[] = {{1, "The game is no longer listed."}, {2, "The session takes no new players now."}};
    for (const auto& c : cases)
    {
        // Each refusal ends on the failure page, so the list page is opened again; otherwise the
        // page check could pass on the previous case's result.
        mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
        Join(c.result, "pit");
        EXPECT_STREQ(gJoinFailureMessage.c_str(), c.reason) << c.result;
        EXPECT_EQ(Page(), "JOIN FAILURE PAGE") << c.result;
        EXPECT_EQ(gMultiGamePassword[0], '\0') << "the typed password is wiped whatever came of it";
    }
    EXPECT_TRUE(Loopback().joinsAsked.empty());
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
}

// The Internet route's search asked nobody and showed nothing: it now says where those games
// are, asks nobody and leaves the last search's games listed. (The local network's search is
// the menus' loopback run's.)
TEST_F(MPSessionButtonsTest, AnInternetSearchIsRefusedOnTheFailurePage)
{
    Options_RefreshGameListButton search(&mNet);
    search.mParentOptionsScreens = &mMenus;
    const int32_t mode = gPlrFile.MULTI_multiplayer_enum_type.Get();
    gPlrFile.MULTI_multiplayer_enum_type.Set(1);
    // Reading the flag also clears it. This call drops the change left by the setup, so that the
    // check below sees just what the press did.
    mNet.TakeServerListChanged();
    EXPECT_EQ(search.PreRelease(), -1);
    // The profile's option is put back right after the press, before any of the checks.
    gPlrFile.MULTI_multiplayer_enum_type.Set(mode);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Internet games are listed in the online lobby.");
    EXPECT_EQ(Page(), "JOIN FAILURE PAGE");
    EXPECT_FALSE(mNet.IsSearchingServers());
    EXPECT_FALSE(mNet.TakeServerListChanged()) << "the last search's games stay listed";
}

// The address search: with no address typed the failure page asks for one and nothing is
// searched; a typed address starts a search of that server, kept as the profile's last host
// address. (Its answer is listed by the menus' loopback run.)
TEST_F(MPSessionButtonsTest, TheAddressSearchLooksForTheTypedServer)
{
    Options_AddServerButton search(&mNet);
    search.mParentOptionsScreens = &mMenus;
    mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
    // Two spaces and not an empty text: a blank address counts as none typed.
    std::snprintf(gHostAddress, sizeof gHostAddress, "%s", "  ");
    mNet.TakeServerListChanged();
    EXPECT_EQ(search.PreRelease(), -1);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Please enter the server's address.");
    EXPECT_EQ(Page(), "JOIN FAILURE PAGE");
    EXPECT_FALSE(mNet.TakeServerListChanged());

    mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
    std::snprintf(gHostAddress, sizeof gHostAddress, "%s", "127.0.0.1:1");
    // A started search returns 0 and stays on the list page, where the refusal above returned -1
    // and moved to the failure page.
    EXPECT_EQ(search.PreRelease(), 0);
    EXPECT_EQ(Page(), "SUMMARY_MPLIST");
    EXPECT_TRUE(mNet.TakeServerListChanged());
    EXPECT_STREQ(gPlrFile.MULTI_host_ip_address.Get().c_str(), "127.0.0.1:1");
    // The search is still running at this point, so it is stopped before the address in the
    // profile and in the typed buffer are cleared.
    mNet.StopServerSearch();
    gPlrFile.MULTI_host_ip_address.Set("");
    gHostAddress[0] = '\0';
}

// Results 2, 3 and 5 are final: each ends the join with its own message. The server's text
// "refused" is the same in all three cases, so the message shown must come from the number.
TEST_F(MPSessionButtonsTest, AJoinAsksAtTheAnsweredAddressAndPortAndARefusalWithAReasonEndsIt)
{
    const struct
    {
        int32_t joinResult;
        const char* reason;
    } cases[] = {
        {2, "The server runs another version of the game."}, {3, "The session is full."}, {5, "Wrong password."}};
    for (const auto& c : cases)
    {
        Loopback().joinsAsked.clear();
        mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
        Join(0, "pit");
        // A request is recorded as address, port and password, here taken from answer 0. A join
        // without a password leaves just the space after the port, as the last check of this test
        // expects.
        EXPECT_EQ(Loopback().joinsAsked, std::vector<std::string>{"127.0.0.1:46000 pit"});
        EXPECT_EQ(gMultiGamePassword[0], '\0');
        EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
        EXPECT_EQ(mJoin.OnUpdate(), 0);
        EXPECT_TRUE(mJoin.mJoining) << "no answer yet";
        EXPECT_EQ(mJoin.PreRelease(), -1) << "a second press while joining does nothing";
        EXPECT_EQ(Loopback().joinsAsked.size(), 1u);
        // Storing the result changes nothing in the button by itself; the next OnUpdate picks it
        // up.
        ASSERT_TRUE(mNet.GetConnection()->GetImpl()->StoreJoinResult(c.joinResult, "refused"));
        mJoin.OnUpdate();
        EXPECT_FALSE(mJoin.mJoining) << c.joinResult;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), c.reason) << c.joinResult;
        EXPECT_EQ(Page(), "JOIN FAILURE PAGE") << c.joinResult;
        EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE) << "the join is left";
        // The button keeps its own copy of the password while a join runs, since the typed one is
        // wiped at the press. That copy must be gone once the join ends.
        EXPECT_TRUE(mJoin.mPassword.empty());
    }
    // A game whose answer says it has no password is asked without the typed one.
    Loopback().joinsAsked.clear();
    mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
    Join(3, "pit");
    EXPECT_EQ(Loopback().joinsAsked, std::vector<std::string>{"127.0.0.1:46020 "});
    EXPECT_EQ(gMultiGamePassword[0], '\0');
    EXPECT_TRUE(mJoin.mPassword.empty());
}

// Result 1 is not final, so the join goes on. The waits are made by moving the button's two clocks
// back: mStarted measures the whole join against the time-out, mAsked the time since the last
// request.
TEST_F(MPSessionButtonsTest, ARefusalWithoutAReasonAsksAgainAndSilenceOrALeaveEndsTheJoin)
{
    // The time-out is fixed at 30 s for the steps below: 11 s is within it, and the further 20 s
    // make 31 s, just past it.
    gPlrFile.MULTI_net_join_timeout.Set(30.0f);
    Join(0, "pit");
    ASSERT_TRUE(mNet.GetConnection()->GetImpl()->StoreJoinResult(1, "not yet"));
    mJoin.OnUpdate();
    EXPECT_TRUE(mJoin.mJoining);
    EXPECT_EQ(Page(), "SUMMARY_MPLIST");
    // 11 s later the request goes again, with the password of the join.
    mJoin.mStarted -= std::chrono::seconds(11);
    mJoin.mAsked -= std::chrono::seconds(11);
    ASSERT_TRUE(mNet.GetConnection()->GetImpl()->StoreJoinResult(1, "not yet"));
    mJoin.OnUpdate();
    // Two equal entries, the first request and the repeat. The typed password was wiped at the
    // press, so the repeat can only have it from the button's copy.
    EXPECT_EQ(Loopback().joinsAsked, std::vector<std::string>(2, "127.0.0.1:46000 pit"));
    // Past the time-out the join is left.
    mJoin.mStarted -= std::chrono::seconds(20);
    mJoin.OnUpdate();
    EXPECT_FALSE(mJoin.mJoining);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Join timed out.");
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
    gPlrFile.MULTI_net_join_timeout.Reset();

    // A player who leaves the page while joining leaves the join; otherwise a leave does nothing.
    mJoin.OnPageLeave();
    mMenus.GoToPageByName("SUMMARY_MPLIST", 0);
    Join(0, "pit");
    ASSERT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    mJoin.OnPageLeave();
    EXPECT_FALSE(mJoin.mJoining);
    EXPECT_TRUE(mJoin.mPassword.empty());
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
}

// The acceptance arrives through the connection's response object, and the button acts on it in
// its next OnUpdate. The session description is put on the connection beforehand because the
// button takes the server's settings from it.
TEST_F(MPSessionButtonsTest, TheServersAcceptanceTakesItsSettingsAndOpensTheCarSelection)
{
    NetSessionInfo info;
    info.SetText(NetSessionInfo::kFieldGameName, "Sunday league");
    WSSessionDescription session;
    ASSERT_TRUE(session.SetAppData(info.Bytes(), static_cast<int32_t>(NetSessionInfo::kSize)));
    mNet.GetConnection()->SetSessionDescription(&session);
    // Three vehicles to begin with, so that the count of 0 afterwards shows the slots were
    // emptied.
    gDynMan.SetNumVehicles(3);
    Join(0);
    Loopback().SetConnectionStatus(CON_STATUS_CLIENT);
    mNet.Impl().mResponse.OnJoinResult(true, "127.0.0.1");
    mJoin.OnUpdate();
    EXPECT_FALSE(mJoin.mJoining);
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_CLIENT);
    EXPECT_STREQ(gMPReturnPageName.c_str(), "SUMMARY_MPLIST") << "a leave before driving comes back here";
    // The cars come from the network game: the load draws no field.
    EXPECT_EQ(gDynMan.NumVehicles(), 0);
    EXPECT_TRUE(gDynMan.mSlotDataReady);
    EXPECT_EQ(gGameState.mMode, 2);
    EXPECT_EQ(gJoinFailureMessage.c_str()[0], '\0');
}

TEST_F(MPSessionButtonsTest, AHostWithoutACircuitSaysSoAndLoadsNothing)
{
    std::strncpy(gMultiGamePassword, "pit", sizeof gMultiGamePassword - 1);
    gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Nowhere\\Nowhere.trk");
    // Set to a known value first, so that the check below can tell that the refused host left the
    // menu flow alone.
    gMenuFlowState = MENU_STAY;
    Options_HostGameButton host(&mNet);
    host.mParentOptionsScreens = &mMenus;
    EXPECT_EQ(host.PreRelease(), -1);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Could not host the session.");
    EXPECT_EQ(Page(), "JOIN FAILURE PAGE");
    EXPECT_EQ(gMultiGamePassword[0], '\0');
    EXPECT_EQ(gMenuFlowState, MENU_STAY);
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
    gPlrFile.SCENE_file.Reset();
}

// A successful host also returns -1, like the failed one above, so success is read from the server
// mode, the session info and the menu flow state. The profile's track has to be in the scene list
// first; the test above, which names a track that is not there, is refused.
TEST_F(MPSessionButtonsTest, AHostDescribesTheProfilesGameUnderTheTypedNameAndLoadsItsFirstSession)
{
    // Not const, because data() then gives the writable pointer passed to AddScene.
    std::string track = "GameData\\Locations\\Eastmoor\\Eastmoor.trk";
    gSceneList.Clear();
    gSceneList.AddScene(track.data());
    gPlrFile.SCENE_file.Set(track.c_str());
    std::strncpy(gMultiGameName, "Sunday league", sizeof gMultiGameName - 1);
    std::strncpy(gMultiGamePassword, "pit", sizeof gMultiGamePassword - 1);
    gMenuFlowState = MENU_STAY;
    Options_HostGameButton host(&mNet);
    host.mParentOptionsScreens = &mMenus;
    EXPECT_EQ(host.PreRelease(), -1);
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_SERVER);
    EXPECT_EQ(mNet.GetPassword(), "pit");
    EXPECT_EQ(gMultiGamePassword[0], '\0') << "the typed password is wiped once used";
    NetSessionInfo info;
    ASSERT_TRUE(mNet.GetSessionInfo(info));
    EXPECT_EQ(info.GetText(NetSessionInfo::kFieldGameName), "Sunday league");
    // The session names the track without folders or extension: the path ending in Eastmoor.trk
    // becomes "Eastmoor".
    EXPECT_EQ(info.GetText(NetSessionInfo::kFieldScene), "Eastmoor");
    EXPECT_EQ(info.Get(NetSessionInfo::kFieldPort), 48942) << "the port the transport took";
    EXPECT_EQ(mNet.mServerName, "Sunday league");
    EXPECT_EQ(gMenuFlowState, MENU_START_SESSION);
    EXPECT_EQ(Page(), "LOADING PAGE");
    EXPECT_TRUE(gDynMan.mSlotDataReady) << "the cars come from the network game";
    EXPECT_EQ(gDynMan.NumVehicles(), 0);
    // The server is ended and the globals set by this test are cleared by hand, since the
    // fixture's own TearDown does not reset the game name, the scene option or the scene list.
    mNet.SetMode(NETCOMM_MODE_NONE);
    gMenuFlowState = MENU_STAY;
    gMultiGameName[0] = '\0';
    gPlrFile.SCENE_file.Reset();
    gSceneList.Clear();
}

} // namespace
} // namespace qorv
