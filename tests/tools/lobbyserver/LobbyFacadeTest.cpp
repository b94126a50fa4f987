#include "LobbyTestSupport.h"

#include "app/lobby/LobbyQuery.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"

using lobbytest::Calls;
using lobbytest::LobbyServerTest;
using namespace qorv;

TEST_F(LobbyServerTest, TheFacadeSendsCleanTextsAndOnlyTheRequestsAskedFor)
{
    lobbyserver::LobbyServer& server = StartServer();
    OnlineLobby lobby(callbacks);
    lobby.Client()->SetServerAddress(server.Address());
    lobby.Client()->SetSleeper([](uint32_t) { platform::SleepMs(2); });

    // No request flags: after the key ack and the login nothing goes out.
    ASSERT_EQ(0, lobby.Login("d,river", false, false, false));
    for (int i = 0; i < 25; ++i)
    {
        lobby.Update();
        platform::SleepMs(2);
    }
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_KEY_ACK, LOBBYREQ_LOGIN_USER}), Ids(server));
    EXPECT_EQ("driver", server.Requests()[1].request.mText);

    // Both flags: the old connection says goodbye; the channel list, then the server list
    // with the empty filter.
    server.ClearRequests();
    ASSERT_EQ(0, lobby.Login("driver", false, true, true));
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() == 5; }));
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_BYE, LOBBYREQ_KEY_ACK, LOBBYREQ_LOGIN_USER, LOBBYREQ_CHANNEL_LIST,
                                     LOBBYREQ_SERVER_LIST}),
              Ids(server));
    EXPECT_EQ(0, server.Requests()[4].request.mFilter.mMask);
    EXPECT_TRUE(gNetComm.mLobbyLoggedIn);

    // Chat texts lose their commas; a private partner takes the chat.
    server.ClearRequests();
    lobby.JoinChannel(1);
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() == 1; }));
    server.ClearRequests();
    lobby.SendChat("a,b,c");
    lobby.SendChat(",,,");
    lobby.StartPrivateChat(lobby.Client()->GetOwnPlayerId(), "me,");
    lobby.SendChat("x,y");
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() == 3; }));
    const auto requests = server.Requests();
    EXPECT_EQ(LOBBYREQ_CHANNEL_CHAT, requests[0].request.mId);
    EXPECT_EQ("abc", requests[0].request.mText);
    EXPECT_EQ("", requests[1].request.mText);
    EXPECT_EQ(LOBBYREQ_PRIVATE_CHAT, requests[2].request.mId);
    EXPECT_EQ("xy", requests[2].request.mText);
    EXPECT_TRUE(Called("chat:Chatting to user me"));

    // The filter page's request goes through the lobby query to this lobby.
    server.ClearRequests();
    LobbyQuery query;
    query.SetLobby(&lobby);
    ServerFilter filter;
    filter.SetMaskBit(SERVER_FILTER_NAME, true);
    filter.SetName("C,up");
    query.SetFilter(filter);
    ASSERT_EQ(0, query.RequestServers());
    ASSERT_TRUE(lobbytest::WaitFor([&] { return !server.Requests().empty(); }));
    EXPECT_STREQ("Cup", server.Requests()[0].request.mFilter.mName);

    lobby.Disconnect();
    EXPECT_FALSE(gNetComm.mLobbyLoggedIn);
}
