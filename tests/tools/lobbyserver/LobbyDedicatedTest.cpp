// A dedicated server with lobby broadcast on, against our lobby server: its loop on a stepped
// clock over a world whose lobby calls are the program's own (the multiplayer layer's lobby).
#include "LobbyTestSupport.h"

#include "app/lobby/OnlineLobby.h"
#include "app/net/DedicatedGameWorld.h"
#include "app/net/DedicatedServer.h"
#include "app/net/NetComm.h"
#include "support/FakeDedicatedWorld.h"
#include "support/RecordingDedicatedConsole.h"
#include "support/SteppedCounter.h"

using lobbytest::LobbyServerTest;
using namespace qorv;

namespace
{

// The fake game with the program's lobby calls.
class LobbyWorld : public test::FakeDedicatedWorld
{
public:
    explicit LobbyWorld(test::SteppedCounter* counter) : FakeDedicatedWorld(counter) {}
    int32_t LobbyLogin(const std::string& serverName) override { return mGame.LobbyLogin(serverName); }
    void SetLobbyTrack(const std::string& event) override { mGame.SetLobbyTrack(event); }
    void LobbyAnnounce(const LobbyAnnouncement& announcement) override { mGame.LobbyAnnounce(announcement); }
    void LobbyWithdraw() override { mGame.LobbyWithdraw(); }

private:
    DedicatedGameWorld mGame;
};

} // namespace

TEST_F(LobbyServerTest, ADedicatedServerLogsInAsAServerAnnouncesItselfAndWithdrawsOnStop)
{
    lobbyserver::LobbyServer& server = StartServer();
    OnlineLobby& lobby = *gNetComm.GetLobby();
    lobby.Client()->SetServerAddress(server.Address());
    lobby.Client()->SetSleeper([](uint32_t) { platform::SleepMs(2); });

    test::SteppedCounter counter;
    LobbyWorld world(&counter);
    test::RecordingDedicatedConsole console;
    DedicatedServer dedicated(world, console, folder / DedicatedServerSettings::kFileName, counter);
    folder.Write(DedicatedServerSettings::kFileName,
                 "[SETTINGS]\nRaceName=\"Night, Cup\"\nPassword=\"pit\"\nMaxPlayers=12\n[TRACKS]\nEastmoor 300\n");
    dedicated.ReadSettings();
    dedicated.Controls().AddCommand(DEDICATED_START);
    for (int pass = 0; pass < 3; ++pass)
    {
        counter.AdvanceSeconds(DedicatedServer::kPassTime);
        dedicated.Pass();
    }
    ASSERT_EQ(DEDICATED_RUNNING, dedicated.GetState());
    EXPECT_TRUE(dedicated.IsBroadcasting());
    EXPECT_TRUE(world.notices.empty());
    EXPECT_TRUE(gNetComm.mLobbyLoggedIn);
    EXPECT_TRUE(gNetComm.mLobbyAnnounced);

    // A server's login, then the announcement of the race with its first event.
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Servers().size() == 1; }));
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_KEY_ACK, LOBBYREQ_LOGIN_SERVER, LOBBYREQ_ANNOUNCE}), Ids(server));
    const LobbyServerRecord listed = server.Servers()[0];
    EXPECT_EQ("Night Cup", listed.mName);
    EXPECT_EQ("Eastmoor 300", listed.mTrackName);
    EXPECT_EQ(1u, listed.mPassword);
    EXPECT_EQ(12u, listed.mMaxPlayers);
    EXPECT_EQ(0u, listed.mHostKind);

    // The load told the lobby it is between tracks; the lobby's frame answers its poll.
    server.ClearRequests();
    server.PollStatus();
    ASSERT_TRUE(UpdateUntil(*lobby.Client(), [&] { return !server.Requests().empty(); }));
    ASSERT_EQ(LOBBYREQ_STATUS, server.Requests()[0].request.mId);
    EXPECT_EQ(254u, server.Requests()[0].request.mStatus.mSessionType);
    EXPECT_EQ("Eastmoor 300", server.Requests()[0].request.mStatus.mTrackName);

    // Stopped: withdrawn before the logout, and gone from the list.
    server.ClearRequests();
    dedicated.Controls().RequestStop(DEDICATED_STOP_CONSOLE);
    counter.AdvanceSeconds(DedicatedServer::kPassTime);
    EXPECT_FALSE(dedicated.Pass());
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() == 3; }));
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_WITHDRAW, LOBBYREQ_LOGOUT, LOBBYREQ_BYE}), Ids(server));
    // The lobby records a request as it comes and updates its list once it has handled it.
    EXPECT_TRUE(lobbytest::WaitFor([&] { return server.Servers().empty(); }));
    EXPECT_FALSE(gNetComm.mLobbyAnnounced);
    EXPECT_FALSE(gNetComm.mLobbyLoggedIn);
    lobby.Client()->SetServerAddress("");
}
