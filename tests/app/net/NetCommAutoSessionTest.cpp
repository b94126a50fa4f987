// Joins by address, the join's progress codes and the automatic host and join, over a
// connection without sockets and, for the join's wait, a clock of the test's own.
#include "app/core/CommandLine.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "app/slots/DynMan.h"
#include "app/core/GameState.h"
#include "engine/network/SessionDescription.h"
#include "engine/util/HiResTimer.h"
#include "support/MenusInCode.h"
#include "app/support/MainMenuInCode.h"
#include "app/support/NetCommOnLoopback.h"
#include "engine/network/ConnectionImpl.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qorv
{
namespace
{

// Follows a join from its request to its outcome, and the "+host" and "+connect" options from the
// command line to the menus. The tests on this fixture call a NetComm directly and read the
// loopback's record of joins, while the two menu-start tests go through StartMenus and the global
// gNetComm. The automatic join blocks inside AutoJoin, so its tests drive it from the clock: each
// reading moves time on one second and may run a hook that plays the transport's answer. Message
// boxes are caught by a BoxProbe, which has to exist before the call that raises one.
class NetCommAutoSessionTest : public test::NetCommOnLoopback
{
};

TEST_F(NetCommAutoSessionTest, JoinRefusalsMapToTheMenusCodes)
{
    const struct
    {
        int32_t joinResult;
        int32_t code;
    } cases[] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {9, 3}};
    for (const auto& c : cases)
    {
        // Result 0 stands for no answer at all: nothing is stored, and the progress code must be
        // 0.
        if (c.joinResult != 0)
        {
            ASSERT_TRUE(mNet.GetConnection()->GetImpl()->StoreJoinResult(c.joinResult, "refused"));
        }
        char text[80] = {};
        // Results 2, 3 and 5 have codes of their own, 1, 2 and 4. The others, including the
        // unlisted 9, share code 3, which the automatic join treats as a reason to go on waiting.
        EXPECT_EQ(mNet.CheckJoinProgress(text), c.code) << c.joinResult;
        // Each result is reported once.
        EXPECT_EQ(mNet.CheckJoinProgress(nullptr), 0) << c.joinResult;
    }
}

TEST_F(NetCommAutoSessionTest, AJoinRequestMakesTheMachineJoin)
{
    EXPECT_FALSE(mNet.SendJoinRequest("127.0.0.1:48942", ""));
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
    // With the loopback's answer set to 0 the request is accepted; until then it fails and leaves
    // the mode at NONE.
    Loopback().joinAnswer = 0;
    ASSERT_TRUE(mNet.SendJoinRequest("127.0.0.1:48942", "secret"));
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    EXPECT_EQ(mNet.Impl().mTrackOpen, 1);
    EXPECT_FLOAT_EQ(mNet.Impl().mTimeToNextSync, 5.0f);
    // The refused request is recorded as well, so the list holds both attempts in order.
    EXPECT_EQ(Loopback().joinsAsked, (std::vector<std::string>{"127.0.0.1:48942 ", "127.0.0.1:48942 secret"}));
}

TEST_F(NetCommAutoSessionTest, AutoHostRoutesToTheHostingPage)
{
    const int32_t savedType = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t savedAnnounce = gPlrFile.MULTI_announce_host.Get();
    gPlrFile.GAMEOPT_settings_type.Set(1);
    gPlrFile.MULTI_announce_host.Set(0);
    // This NetComm has parsed no "+host", so AutoHost declines and leaves the settings type alone.
    EXPECT_FALSE(mNet.AutoHost());
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), 1);

    // No menus are loaded here: the routing fails and says which page it wanted.
    const struct
    {
        const char* line;
        const char* report;
    } cases[] = {
        {"+host", "Game Name entry page"},
        {"+host +gamename \"Sunday\"", "Circuit Select page"},
    };
    for (const auto& c : cases)
    {
        // A NetComm for each case keeps one command line from reaching the next case or the
        // fixture's own object.
        NetComm net;
        net.ParseCommandLine(CommandLine(c.line));
        test::BoxProbe probe;
        // The result says that hosting was asked for, not that the page was reached: it is true
        // although the routing ends in a message box.
        EXPECT_TRUE(net.AutoHost()) << c.line;
        ASSERT_EQ(probe.Count(), 1u) << c.line;
        EXPECT_NE(probe.LastText().find(c.report), std::string::npos) << probe.LastText();
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), 5);
        EXPECT_EQ(gPlrFile.MULTI_announce_host.Get(), 1);
    }
    gPlrFile.GAMEOPT_settings_type.Set(savedType);
    gPlrFile.MULTI_announce_host.Set(savedAnnounce);
}

TEST(NetCommAutoHost, RunsAtEveryMenuStart)
{
    const test::MainMenuInCode mainMenu;
    const int32_t savedType = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t savedAnnounce = gPlrFile.MULTI_announce_host.Get();
    const int32_t savedResult = gMenuFlowState;
    gNetComm.ParseCommandLine(CommandLine("+host"));
    // The second round shows that the option is not used up by the first menu start.
    for (int round = 0; round < 2; ++round)
    {
        gMenuFlowState = MENU_STAY;
        // Set back to 1 in each round, so that the 5 read below must come from this round's
        // StartMenus.
        gPlrFile.GAMEOPT_settings_type.Set(1);
        test::BoxProbe probe;
        StartMenus(0, false);
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), 5) << round;
        ASSERT_EQ(probe.Count(), 1u) << round; // no menu file here holds the page
        EXPECT_NE(probe.LastText().find("Game Name entry page"), std::string::npos);
        StartMenus(1, true);
    }
    // gNetComm outlives the test, so its command line is emptied; otherwise a later menu start in
    // this process would try to host again.
    gNetComm.Impl().mCommandLine = NetCommandLine();
    gMenuFlowState = savedResult;
    gPlrFile.GAMEOPT_settings_type.Set(savedType);
    gPlrFile.MULTI_announce_host.Set(savedAnnounce);
}

TEST(NetCommAutoJoin, RunsAtEveryMenuStart)
{
    const test::MainMenuInCode mainMenu;
    const int32_t savedResult = gMenuFlowState;
    gNetComm.ParseCommandLine(CommandLine("+connect 127.0.0.1:48942"));
    for (int round = 0; round < 2; ++round)
    {
        gMenuFlowState = MENU_STAY;
        test::BoxProbe probe;
        StartMenus(0, false);
        // No connection was made here: the join cannot start.
        ASSERT_EQ(probe.Count(), 1u) << round;
        EXPECT_NE(probe.LastText().find("Could not autojoin session"), std::string::npos);
        StartMenus(1, true);
    }
    // Emptied for the same reason as after the host test: a leftover "+connect" would make later
    // menu starts try to join.
    gNetComm.Impl().mCommandLine = NetCommandLine();
    gMenuFlowState = savedResult;
}

// Seconds that advance by one at every reading; the hook sees each reading's second first.
class JoinClock : public HiResCounter
{
public:
    // At 1000 ticks a second, the value Read returns is whole seconds: the 32nd reading gives
    // 31000 ticks, which is 31 s.
    uint64_t Frequency() override { return 1000; }
    uint64_t Read() override
    {
        // The count starts at 0 and is taken before it is raised, so the first reading is second
        // 0.
        const uint64_t now = mReadings++;
        if (mHook)
            mHook(static_cast<int32_t>(now));
        // The hook has already run by now, so the caller finds its effects in place when it learns
        // the time.
        return now * 1000;
    }
    std::function<void(int32_t second)> mHook;

private:
    uint64_t mReadings = 0;
};

// The join's two pages in a manager of the test's own, which the menu frames of the wait run.
class NetCommAutoJoinTest : public test::NetCommOnLoopback
{
protected:
    void SetUp() override
    {
        NetCommOnLoopback::SetUp();
        Options_Layer* layer = test::AddMenuLayer(mMenus, "Join");
        test::AddMenuPage(*layer, "Start");
        test::AddMenuPage(*layer, "AutoJoin Wait Page");
        test::AddMenuPage(*layer, "AutoJoin Failure Page");
        mMenus.GoToPageByName("Start", 0);
        // The menu code reaches the pages through this global, so it has to be set before AutoJoin
        // runs.
        gOptionsObjectPtr = &mMenus;
        gPlrFile.MULTI_net_join_timeout.Set(30.0f);
        mNet.SetAutoJoinCounter(&mClock);
        SetJoinFailureMessage(nullptr);
        mNet.ParseCommandLine(CommandLine("+connect 127.0.0.1:48942 +password \"pit\""));
        // The join requests themselves succeed, so the outcome depends on what a test's hook
        // delivers later.
        Loopback().joinAnswer = 0;
    }
    void TearDown() override
    {
        // The global is cleared before the pages are freed, so it never points at a manager
        // without its pages.
        gOptionsObjectPtr = nullptr;
        mMenus.FreeAll();
        NetCommOnLoopback::TearDown();
    }
    size_t Joins() { return Loopback().joinsAsked.size(); }

    OptionsScreens mMenus;
    JoinClock mClock;
};

TEST_F(NetCommAutoJoinTest, SilenceRetriesEveryTenSecondsAndFailsAfterTheTimeOut)
{
    EXPECT_FALSE(mNet.AutoJoin());
    // Asked at the start and again once more than 10 s went by (at 12 and 23 s on this
    // clock of whole seconds); the wait ends at 31 s.
    EXPECT_EQ(Loopback().joinsAsked, std::vector<std::string>(3, "127.0.0.1:48942 pit"));
    // The page was added as "AutoJoin Failure Page"; the name comes back in capitals.
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "AUTOJOIN FAILURE PAGE");
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Join timed out.");
    EXPECT_EQ(mNet.GetJoinStatusText(), "Joining Session: 0");
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
}

TEST_F(NetCommAutoJoinTest, ARefusalWithAReasonEndsTheWaitAtOnce)
{
    // The transport's refusals of another application, a full session and a wrong password.
    for (const int32_t joinResult : {2, 3, 5})
    {
        // The round before left the mode at JOINING and the menus on the failure page, so both are
        // put back before the next join.
        mNet.SetMode(NETCOMM_MODE_NONE);
        Loopback().joinsAsked.clear();
        SetJoinFailureMessage(nullptr);
        mMenus.GoToPageByName("Start", 0);
        // A new clock starts again at second 0, so the refusal comes at 5 s in each round.
        JoinClock clock;
        mNet.SetAutoJoinCounter(&clock);
        int32_t lastSecond = 0;
        clock.mHook = [&](int32_t second) {
            lastSecond = second;
            if (second == 5)
                mNet.GetConnection()->GetImpl()->StoreJoinResult(joinResult, "refused");
        };
        EXPECT_FALSE(mNet.AutoJoin()) << joinResult;
        EXPECT_STREQ(mMenus.GetCurrentPageName(), "AUTOJOIN FAILURE PAGE") << joinResult;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), "Join timed out.");
        // No reading follows the one that delivered the refusal, so the wait ended in that same
        // pass. That is also short of the first retry, which leaves one request.
        EXPECT_EQ(lastSecond, 5) << joinResult;
        EXPECT_EQ(Joins(), 1u) << joinResult;
    }
    // The counter is held by pointer and the last round's clock is gone, so the fixture's clock is
    // put back.
    mNet.SetAutoJoinCounter(&mClock);
}

TEST_F(NetCommAutoJoinTest, AnAcceptedJoinTakesTheServersSettingsAndOpensTheCarSelection)
{
    NetSessionInfo info;
    info.SetText(NetSessionInfo::kFieldGameName, "Sunday league");
    WSSessionDescription session;
    ASSERT_TRUE(session.SetAppData(info.Bytes(), static_cast<int32_t>(NetSessionInfo::kSize)));
    session.SetMaxNodes(8);
    mNet.GetConnection()->SetSessionDescription(&session);
    // Three vehicles beforehand make the 0 checked after the join mean that the join emptied the
    // field.
    gDynMan.SetNumVehicles(3);
    gMPReturnPageName.Assign("");
    // Refused without a reason at 5 s, then taken at 45 s, past the time-out of 30 s.
    mClock.mHook = [&](int32_t second) {
        if (second == 5)
            mNet.GetConnection()->GetImpl()->StoreJoinResult(1, "refused");
        // The last request went out at 34 s and another would be due at 45 s, 11 s later. The hook
        // runs before that reading is returned, so the join is already accepted and the count
        // stays at 4.
        if (second == 45)
        {
            Loopback().SetConnectionStatus(CON_STATUS_CLIENT);
            mNet.Impl().mResponse.OnJoinResult(true, "127.0.0.1");
        }
    };
    EXPECT_TRUE(mNet.AutoJoin());
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_CLIENT);
    EXPECT_EQ(Joins(), 4u); // at the start, 12, 23 and 34 s
    EXPECT_STREQ(gMPReturnPageName.c_str(), "AUTOJOIN WAIT PAGE") << "the car selection remembered the wait page";
    EXPECT_EQ(gDynMan.NumVehicles(), 0);
    EXPECT_TRUE(gDynMan.mSlotDataReady) << "the cars come from the network game: the load draws no field";
    // gDynMan is shared with other tests, so the flag raised by the join is lowered again.
    gDynMan.mSlotDataReady = false;
    EXPECT_EQ(gGameState.mMode, 2);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_MULTIPLAYER);
    EXPECT_STREQ(mMenus.GetCurrentPageName(), "AUTOJOIN WAIT PAGE");
    // Without "+connect" nothing happens.
    NetComm plain;
    EXPECT_FALSE(plain.AutoJoin());
}

} // namespace
} // namespace qorv
