// The server query as the multiplayer layer runs it on 127.0.0.1: the responder of a served
// session from its load to its end, and the server list's search by address, its results, status
// text and sort.
#include "app/net/NetComm.h"

#include "app/net/NetCommImpl.h"
#include "app/net/NetCommSearch.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/support/NetCommOnLoopback.h"
#include "app/support/ServerQueryProbe.h"
#include "support/BoxProbe.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qorv
{
namespace
{

class NetCommSearchTest : public test::NetCommOnLoopback
{
protected:
    // The profile's query port range: 16 ports of which the first two are taken.
    void SetUp() override
    {
        NetCommOnLoopback::SetUp();
        mBase = test::FreePortRun(16);
        ASSERT_NE(mBase, 0);
        gPlrFile.MULTI_lan_search_port_start.Set(mBase);
        gPlrFile.MULTI_lan_search_port_end.Set(static_cast<uint16_t>(mBase + 16));
        mNet.Impl().mLanHost.Enter(test::LoopbackQuerySettings(0));
    }
    // The responder's answer to a full search; "" when none came.
    std::string Ask(uint16_t port, uint32_t waitMs = 2000)
    {
        test::Probe client;
        client.SendTo(port, test::SearchRequest());
        return client.Receive(waitMs);
    }
    LanHostState& Host() { return mNet.Impl().mLanHost; }

    uint16_t mBase = 0;
};

TEST_F(NetCommSearchTest, AServedSessionAnswersFromItsLoadToItsEnd)
{
    test::Probe taken0(mBase);
    test::Probe taken1(static_cast<uint16_t>(mBase + 1));
    ASSERT_TRUE(taken0.socket.isValid() && taken1.socket.isValid());

    // A client answers nobody.
    mNet.Init();
    EXPECT_FALSE(Host().IsResponderRunning());

    mNet.SetMode(NETCOMM_MODE_SERVER);
    mNet.Init();
    ASSERT_TRUE(Host().IsResponderRunning());
    EXPECT_TRUE(Host().IsVisible());
    const uint16_t port = Host().GetQuery()->GetResponderPort();
    EXPECT_EQ(port, mBase + 2);

    // Three clients and the host, who drives.
    NetSessionInfo session;
    session.SetText(NetSessionInfo::kFieldGameName, "Sunday league");
    session.Set(NetSessionInfo::kFieldClientNodes, 3);
    ServerAnswerState state;
    Host().Publish(session, state);
    const std::string reply = Ask(port);
    ASSERT_FALSE(reply.empty());
    char value[kServerValueSize];
    EXPECT_EQ(ReadIntField(reply.data(), reply.size(), 8, -1), 4);
    EXPECT_STREQ(ReadTextField(reply.data(), reply.size(), 1, "", value), "Sunday league");
    EXPECT_STREQ(ReadTextField(reply.data(), reply.size(), 2, "", value), kServerGameName);

    // The menus may keep the responder over the session's end; otherwise it stops.
    gOptions.mKeepResponder = true;
    mNet.Post();
    EXPECT_FALSE(Ask(port).empty());
    gOptions.mKeepResponder = false;
    mNet.SetMode(NETCOMM_MODE_SERVER);
    mNet.Post();
    EXPECT_FALSE(Host().IsResponderRunning());
    EXPECT_EQ(Ask(port, 300), "");

    // A server announced to the online lobby does not answer.
    mNet.mLobbyAnnounced = true;
    mNet.SetMode(NETCOMM_MODE_SERVER);
    mNet.Init();
    EXPECT_FALSE(Host().IsResponderRunning());
    EXPECT_FALSE(Host().IsVisible());
    EXPECT_EQ(Ask(port, 300), "");
    mNet.mLobbyAnnounced = false;
    mNet.Init();
    EXPECT_TRUE(Host().IsResponderRunning());
    mNet.Exit();
    EXPECT_FALSE(Host().IsResponderRunning());
    EXPECT_EQ(Host().GetQuery(), nullptr);
    mNet.Enter();
}

// The searcher's sockets come from the settings file: 127.0.0.1 and a free port.
class NetCommSearchByAddressTest : public NetCommSearchTest
{
protected:
    void SetUp() override
    {
        NetCommSearchTest::SetUp();
        test::Probe free;
        const uint16_t searchPort = free.Port();
        free.socket = SafePointer<network::Socket>();
        std::filesystem::create_directories(mConfig / "chicane");
        std::ofstream(mConfig / "chicane/settings") << "BindAddress=127.0.0.1\nServerSearchPort=" << searchPort << "\n";
        mNet.SetSearchPinger([](const std::string& address) { return address == "127.0.0.1" ? 7u : 0u; });
    }

    test::TempDir mConfig;
    test::ScopedEnv mConfigHome{"XDG_CONFIG_HOME", mConfig.Path().c_str()};
};

TEST_F(NetCommSearchByAddressTest, AnAddressWithAPortFindsThatServer)
{
    mNet.SetMode(NETCOMM_MODE_SERVER);
    mNet.Init();
    ASSERT_TRUE(Host().IsResponderRunning());
    NetSessionInfo served;
    served.SetText(NetSessionInfo::kFieldGameName, "Sunday league");
    served.Set(NetSessionInfo::kFieldPort, 48942);
    ServerAnswerState state;
    state.acceptingJoins = true;
    state.trackName = "Eastmoor";
    Host().Publish(served, state);
    const uint16_t port = Host().GetQuery()->GetResponderPort();

    EXPECT_FALSE(mNet.TakeServerListChanged());
    mNet.SearchAddress(("127.0.0.1:" + std::to_string(port)).c_str());
    EXPECT_TRUE(mNet.TakeServerListChanged());
    ServerQuery& query = mNet.GetSearchQuery();
    ASSERT_TRUE(test::WaitFor([&] { return query.GetResultCount() >= 1; }));
    EXPECT_TRUE(mNet.TakeServerListChanged()); // the result came
    EXPECT_FALSE(mNet.TakeServerListChanged());
    EXPECT_EQ(mNet.GetLobbyStatusText(), "Added 127.0.0.1");

    NetSessionInfo found;
    char track[16];
    bool closed = true;
    ASSERT_TRUE(mNet.GetSearchResult(0, found, track, sizeof track, closed));
    EXPECT_FALSE(closed);
    EXPECT_EQ(found.GetText(NetSessionInfo::kFieldGameName), "Sunday league");
    EXPECT_EQ(found.Get(NetSessionInfo::kFieldPort), 48942);
    EXPECT_STREQ(track, "Eastmoor");
    // The round trip is measured apart from the menus; its answer marks the list changed.
    bool measured = false;
    ASSERT_TRUE(test::WaitFor([&] { return measured = measured || mNet.TakeServerListChanged(); }));
    ASSERT_TRUE(mNet.GetSearchResult(0, found, track, sizeof track, closed));
    EXPECT_EQ(found.Get(NetSessionInfo::kFieldPing), 7);
    {
        test::BoxProbe probe;
        EXPECT_FALSE(mNet.GetSearchResult(1, found, track, sizeof track, closed));
        EXPECT_EQ(probe.Count(), 1u);
    }

    // A new search starts from no results; the session's end clears them too.
    mNet.SearchAddress(("127.0.0.1:" + std::to_string(port + 1)).c_str());
    EXPECT_EQ(query.GetResultCount(), 0u);
    mNet.SearchAddress(("127.0.0.1:" + std::to_string(port)).c_str());
    ASSERT_TRUE(test::WaitFor([&] { return query.GetResultCount() >= 1; }));
    query.StopSearch();
    mNet.Post();
    EXPECT_EQ(query.GetResultCount(), 0u);
}

TEST_F(NetCommSearchTest, TheSortFlipsForItsColumnAndMarksTheListWhenAsked)
{
    const struct
    {
        int32_t column;
        bool toggle;
        bool refresh;
        bool descending;
        int32_t stored;
        bool changed;
    } steps[] = {
        {1, true, false, true, 1, false}, // the stored column: the order flips
        {1, true, true, false, 1, true},
        {2, true, false, true, 2, false},  // another column: descending
        {2, false, true, true, 2, true},   // no toggle: the order stays
        {9, false, false, true, 3, false}, // the column within the option's limits
    };
    gPlrFile.MULTI_game_list_sort_method.Set(1);
    mNet.GetSearchQuery();
    for (const auto& step : steps)
    {
        mNet.SetServerSort(step.column, step.toggle, step.refresh);
        EXPECT_EQ(mNet.IsServerSortDescending(), step.descending) << step.column;
        EXPECT_EQ(gPlrFile.MULTI_game_list_sort_method.Get(), step.stored) << step.column;
        EXPECT_EQ(mNet.TakeServerListChanged(), step.changed) << step.column;
    }
}

} // namespace
} // namespace qorv
