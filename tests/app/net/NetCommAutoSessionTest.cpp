// Joins by address, the join's progress codes and the automatic host, over a connection
// without sockets.
#include "app/core/CommandLine.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/support/NetCommOnLoopback.h"
#include "engine/network/ConnectionImpl.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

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
        if (c.joinResult != 0)
            ASSERT_TRUE(mNet.GetConnection()->GetImpl()->StoreJoinResult(c.joinResult, "refused"));
        char text[80] = {};
        EXPECT_EQ(mNet.CheckJoinProgress(text), c.code) << c.joinResult;
        // Each result is reported once.
        EXPECT_EQ(mNet.CheckJoinProgress(nullptr), 0) << c.joinResult;
    }
}

TEST_F(NetCommAutoSessionTest, AJoinRequestMakesTheMachineJoin)
{
    EXPECT_FALSE(mNet.SendJoinRequest("127.0.0.1:48942", ""));
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_NONE);
    Loopback().joinAnswer = 0;
    ASSERT_TRUE(mNet.SendJoinRequest("127.0.0.1:48942", "secret"));
    EXPECT_EQ(mNet.GetMode(), NETCOMM_MODE_JOINING);
    EXPECT_EQ(mNet.Impl().mTrackOpen, 1);
    EXPECT_FLOAT_EQ(mNet.Impl().mTimeToNextSync, 5.0f);
    EXPECT_EQ(Loopback().joinsAsked, (std::vector<std::string>{"127.0.0.1:48942 ", "127.0.0.1:48942 secret"}));
}

TEST_F(NetCommAutoSessionTest, AutoHostRoutesToTheHostingPage)
{
    const int32_t savedType = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t savedAnnounce = gPlrFile.MULTI_announce_host.Get();
    gPlrFile.GAMEOPT_settings_type.Set(1);
    gPlrFile.MULTI_announce_host.Set(0);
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
        NetComm net;
        net.ParseCommandLine(CommandLine(c.line));
        test::BoxProbe probe;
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
    const int32_t savedType = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t savedAnnounce = gPlrFile.MULTI_announce_host.Get();
    const int32_t savedResult = gMenuFlowState;
    gNetComm.ParseCommandLine(CommandLine("+host"));
    for (int round = 0; round < 2; ++round)
    {
        gMenuFlowState = MENU_STAY;
        gPlrFile.GAMEOPT_settings_type.Set(1);
        test::BoxProbe probe;
        StartMenus(0, false);
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), 5) << round;
        ASSERT_EQ(probe.Count(), 1u) << round; // no menu file here holds the page
        EXPECT_NE(probe.LastText().find("Game Name entry page"), std::string::npos);
        StartMenus(1, true);
    }
    gNetComm.Impl().mCommandLine = NetCommandLine();
    gMenuFlowState = savedResult;
    gPlrFile.GAMEOPT_settings_type.Set(savedType);
    gPlrFile.MULTI_announce_host.Set(savedAnnounce);
}

} // namespace
} // namespace qorv
