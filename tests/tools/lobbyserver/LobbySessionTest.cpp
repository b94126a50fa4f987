#include "LobbyTestSupport.h"

#include "app/lobby/OnlineLobby.h"
#include "platform/Socket.h"
#include "platform/SocketAddress.h"

#include <algorithm>

using lobbytest::Calls;
using lobbytest::LobbyServerTest;
using namespace qorv;

namespace
{

LobbyAnnouncement Cup()
{
    LobbyAnnouncement a;
    a.raceName = "Sunday, Cup";
    a.trackName = "Ring";
    a.maxPlayers = 20;
    a.gamePort = 27393;
    a.raceLaps = 12;
    return a;
}

} // namespace

TEST_F(LobbyServerTest, AnAnnouncedServerAnswersPollsIsListedAndWithdraws)
{
    lobbyserver::LobbyServer& server = StartServer();
    auto host = MakeClient(server);
    ASSERT_EQ(0, host->Login("", true));
    host->SetPlayerCounter([] { return 1; });
    host->Announce(OnlineLobby::BuildServerRecord(Cup()));
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Servers().size() == 1; }));
    const LobbyServerRecord listed = server.Servers()[0];
    EXPECT_EQ("Sunday Cup", listed.mName);
    EXPECT_EQ(0x7F000001u, listed.mAddress);
    EXPECT_EQ(27393u, listed.mPort);
    EXPECT_EQ(1u, listed.mSessionType);

    // With one player counted the status says 0; between tracks the session type is 254.
    auto lastStatus = [&](lobbyserver::LobbyServer& s) {
        const auto requests = s.Requests();
        for (auto r = requests.rbegin(); r != requests.rend(); ++r)
        {
            if (r->request.mId == LOBBYREQ_STATUS)
                return r->request.mStatus;
        }
        return LobbyServerStatus{"none", 99, 99};
    };
    server.PollStatus();
    ASSERT_TRUE(UpdateUntil(*host, [&] { return lastStatus(server).mPlayerCount != 99; }));
    EXPECT_EQ(0u, lastStatus(server).mPlayerCount);
    EXPECT_EQ(1u, lastStatus(server).mSessionType);
    EXPECT_EQ("Ring", lastStatus(server).mTrackName);
    host->SetAnnouncedTrack("Loop");
    host->SetAnnouncedSessionType(-2);
    server.ClearRequests();
    server.PollStatus();
    ASSERT_TRUE(UpdateUntil(*host, [&] { return lastStatus(server).mPlayerCount != 99; }));
    EXPECT_EQ(254u, lastStatus(server).mSessionType);
    EXPECT_EQ("Loop", lastStatus(server).mTrackName);

    // A user sees it in the list.
    auto user = MakeClient(server);
    user->SetPinger([](PingJob& job, const PingSetup&) { job.result = 5; });
    ASSERT_EQ(0, user->Login("driver", false));
    Calls().clear();
    user->RequestServers();
    ASSERT_TRUE(UpdateUntil(*user, [] { return Calls().size() >= 4; }));
    const std::string id = std::to_string(listed.mServerId);
    // The entry comes first without its ping; its ping lands when the ping ends, which may be
    // before the list's end has come in or after it.
    ASSERT_EQ(4u, Calls().size());
    EXPECT_EQ((std::vector<std::string>{"list begin", "server:" + id + ":Sunday Cup:-1"}),
              std::vector<std::string>(Calls().begin(), Calls().begin() + 2));
    std::vector<std::string> rest(Calls().begin() + 2, Calls().end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ((std::vector<std::string>{"list end", "server:" + id + ":Sunday Cup:5"}), rest);

    // Logging out withdraws first; the server is gone from the list.
    server.ClearRequests();
    host->Logout();
    EXPECT_FALSE(host->IsAnnounced());
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() == 2; }));
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_WITHDRAW, LOBBYREQ_LOGOUT}), Ids(server));
    EXPECT_TRUE(server.Servers().empty());
    // Without an announcement a poll is not answered.
    server.ClearRequests();
    server.PollStatus();
    for (int i = 0; i < 20; ++i)
    {
        host->Update();
        platform::SleepMs(2);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LobbyServerTest, TwoUsersChatInAChannelAndPrivately)
{
    lobbyserver::LobbyServer& server = StartServer();
    auto anna = MakeClient(server);
    auto bob = MakeClient(server);
    ASSERT_EQ(0, anna->Login("Anna", false));
    ASSERT_EQ(0, bob->Login("Bob", false));
    auto both = [&] {
        anna->Update();
        bob->Update();
    };

    Calls().clear();
    anna->RequestChannels();
    ASSERT_TRUE(UpdateUntil(*anna, [] { return Calls().size() >= 4; }));
    // The closed channel says only that it has a password.
    EXPECT_EQ((std::vector<std::string>{"channels requested", "channel:1:Main:01", "channel:2:Quiet:00",
                                        "channel:3:Closed:10"}),
              Calls());

    anna->JoinChannel(1);
    bob->JoinChannel(1);
    ASSERT_TRUE(lobbytest::WaitFor([&] {
        both();
        return anna->Players().size() == 2 && bob->Players().size() == 2;
    }));
    Calls().clear();
    bob->SendChannelChat("hello");
    ASSERT_TRUE(lobbytest::WaitFor([&] {
        both();
        return std::count(Calls().begin(), Calls().end(), "chat:Bob: hello") == 2;
    }));

    // A private chat from Bob waits on Anna's side until she opens it.
    Calls().clear();
    bob->StartPrivateChat(anna->GetOwnPlayerId(), "Anna");
    bob->SendPrivateChat("psst");
    const std::string waiting = "waiting:" + std::to_string(bob->GetOwnPlayerId()) + ":Bob";
    ASSERT_TRUE(lobbytest::WaitFor([&] {
        both();
        return Called(waiting);
    }));
    Calls().clear();
    anna->StartPrivateChat(bob->GetOwnPlayerId(), "Bob");
    EXPECT_TRUE(Called("chat:Bob: psst"));

    // A full channel and a closed one refuse the join; an unknown one does not exist.
    Calls().clear();
    anna->JoinChannel(2);
    bob->JoinChannel(2);
    bob->JoinChannel(3);
    bob->JoinChannel(9);
    ASSERT_TRUE(lobbytest::WaitFor([&] {
        both();
        return Called("chat:Chat channel doesn't exist");
    }));
    // Bob never asked for the channel list, so the channel has no name on his side.
    EXPECT_TRUE(Called("chat:Chat channel is full"));
    EXPECT_TRUE(Called("chat:Chat channel 'Closed' needs a password"));
}

TEST_F(LobbyServerTest, ADamagedBlockEndsTheConnection)
{
    lobbyserver::LobbyServer& server = StartServer();
    auto client = MakeClient(server);
    ASSERT_EQ(0, client->Login("driver", false));
    Calls().clear();
    // Sixteen bytes that decipher to no valid block.
    server.BroadcastRaw(std::vector<uint8_t>(16, 0x5A));
    ASSERT_TRUE(UpdateUntil(*client, [] { return !Calls().empty(); }));
    EXPECT_EQ((std::vector<std::string>{"disconnected:"}), Calls());
    EXPECT_EQ(NotConnected, client->GetState());
    EXPECT_FALSE(client->HasSocket());
    // The next login starts over.
    EXPECT_EQ(0, client->Login("driver", false));
}

// Connections that never log in cannot shut logins out: the lobby takes a few waiting ones from
// one address, each for a few seconds, and says so once; a real login goes through meanwhile.
TEST_F(LobbyServerTest, ConnectionsThatNeverLogInCannotShutLoginsOut)
{
    lobbyserver::LobbyServer& server = StartServer();
    platform::Ipv4Endpoint target;
    target.address = {127, 0, 0, 1};
    target.port = server.Port();
    const platform::Ipv4SocketAddress to = platform::EncodeIpv4SocketAddress(target);
    platform::Ipv4Endpoint other;
    other.address = {127, 0, 0, 2};
    const platform::Ipv4SocketAddress from = platform::EncodeIpv4SocketAddress(other);
    std::vector<platform::SocketHandle> idle;
    ::testing::internal::CaptureStderr();
    for (size_t i = 0; i < lobbyserver::LobbyServer::kMaxConnections + 32; ++i)
    {
        const platform::SocketHandle socket = platform::OpenSocket(true);
        ASSERT_NE(socket, platform::kInvalidSocket);
        ASSERT_TRUE(platform::BindSocket(socket, from.data(), platform::kIpv4SocketAddressLength));
        platform::SetSocketNonBlocking(socket, true);
        platform::ConnectSocket(socket, to.data(), platform::kIpv4SocketAddressLength);
        idle.push_back(socket);
    }
    for (const platform::SocketHandle socket : idle)
    {
        if (platform::WaitForSocket(socket, platform::SocketWait::Writable, 100) == 1)
            platform::SendSocket(socket, "x", 1);
    }
    // All but the few it lets wait are turned away at once: more than its places.
    EXPECT_TRUE(lobbytest::WaitFor([&] { return server.Refused() >= lobbyserver::LobbyServer::kMaxConnections; }))
        << server.Refused() << " refused of " << idle.size();
    auto client = MakeClient(server);
    EXPECT_EQ(0, client->Login("driver", false));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const size_t first = said.find("connections refused");
    EXPECT_NE(std::string::npos, first) << said;
    EXPECT_EQ(std::string::npos, said.find("connections refused", first + 1)) << said;
    for (const platform::SocketHandle socket : idle)
        platform::CloseSocket(socket);
}
