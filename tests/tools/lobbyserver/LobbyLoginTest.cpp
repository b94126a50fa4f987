/*
 * Drives a lobby client against a lobby server started inside the test, through login,
 * registration, logout and disconnect. Each test looks at both ends: the client's result, state
 * and socket, and the requests the server recorded. Callbacks land in the list behind Calls(),
 * which tests clear just before the step they examine. Requests reach the server's record some
 * time after the client sends them, so tests wait for them with WaitFor, while events from the
 * server are taken in by updating the client.
 */
#include "LobbyTestSupport.h"

#include "support/BoxProbe.h"

using lobbytest::Calls;
using lobbytest::LobbyServerTest;
using namespace qorv;

namespace
{

// One scripted login: the first fields set up the server and the kind of login, the last three say
// how the client must end up.
struct Transcript
{
    const char* name;
    bool offerKey;
    // The event the server sends in place of going on, before or after the handshake; 0 sends
    // none.
    uint32_t refuseBefore;
    uint32_t refuseAfter;
    bool refuseLogin;
    bool asServer;
    // 0 is a login that succeeded, 1 a failure before the handshake was done, 7 a failure after
    // it.
    int32_t result;
    LobbyConnectionState state;
    // Not implied by the result: a disconnect after the handshake and a refused login both give 7,
    // but only the first calls the disconnected callback.
    bool disconnectedCalled;
};

} // namespace

TEST_F(LobbyServerTest, LoginTranscripts)
{
    const Transcript transcripts[] = {
        {"user logs in", true, 0, 0, false, false, 0, LoggedIn, false},
        {"server logs in", true, 0, 0, false, true, 0, LoggedInAsServer, false},
        {"no key offer", false, 0, 0, false, false, 1, NotConnected, false},
        {"error before the handshake", true, LOBBYEVT_ERROR, 0, false, false, 1, NotConnected, false},
        {"disconnect before the handshake", true, LOBBYEVT_DISCONNECT, 0, false, false, 1, NotConnected, true},
        {"shutting down before the handshake", true, LOBBYEVT_SHUTTING_DOWN, 0, false, false, 1, NotConnected, true},
        {"elsewhere before the handshake", true, LOBBYEVT_LOGGED_IN_ELSEWHERE, 0, false, false, 1, NotConnected, true},
        {"disconnect after the handshake", true, 0, LOBBYEVT_DISCONNECT, false, false, 7, NotConnected, true},
        {"shutting down after the handshake", true, 0, LOBBYEVT_SHUTTING_DOWN, false, false, 7, NotConnected, true},
        {"elsewhere after the handshake", true, 0, LOBBYEVT_LOGGED_IN_ELSEWHERE, false, false, 7, NotConnected, true},
        {"login refused", true, 0, 0, true, false, 7, NotConnected, false},
    };
    for (const Transcript& t : transcripts)
    {
        lobbyserver::ServerOptions options;
        options.offerKey = t.offerKey;
        options.refuseBeforeHandshake = t.refuseBefore;
        options.refuseAfterHandshake = t.refuseAfter;
        options.refuseLogin = t.refuseLogin;
        lobbyserver::LobbyServer& server = StartServer(options);
        auto client = MakeClient(server);
        // Cleared after the client is made and before it logs in, so that entries 0 and 1 below
        // are the first things the login itself did.
        Calls().clear();
        EXPECT_EQ(t.result, client->Login("driver", t.asServer)) << t.name;
        EXPECT_EQ(t.state, client->GetState()) << t.name;
        // A socket is left exactly when the login succeeded; each failing row must have closed it.
        EXPECT_EQ(t.result == 0, client->HasSocket()) << t.name;
        EXPECT_EQ(t.disconnectedCalled, Called("disconnected:")) << t.name;
        // Every login starts with empty lists.
        ASSERT_GE(Calls().size(), 2u) << t.name;
        EXPECT_EQ("players cleared", Calls()[0]);
        EXPECT_EQ("servers cleared", Calls()[1]);
        if (t.offerKey)
        {
            // The acknowledgement is the id and a zero byte.
            ASSERT_TRUE(lobbytest::WaitFor([&] { return !server.Requests().empty(); })) << t.name;
            EXPECT_EQ((std::vector<uint8_t>{0x01, 0x00}), server.Requests()[0].payload) << t.name;
        }
        // Only a successful login is sure to have sent a second request: entry 0 is the key
        // acknowledgement, entry 1 the login.
        if (t.result == 0)
        {
            ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() >= 2; }));
            const std::vector<lobbyserver::ReceivedRequest> requests = server.Requests();
            const lobbyserver::ReceivedRequest& login = requests[1];
            if (t.asServer)
                EXPECT_EQ((std::vector<uint8_t>{0x03, 0x00}), login.payload) << "the id alone, padded to even";
            else
                EXPECT_EQ("driver", login.request.mText);
        }
    }
}

TEST_F(LobbyServerTest, WithoutALobbyServerSetNoConnectionIsTried)
{
    LobbyClient client(callbacks);
    // The sleeper fails the test if it is called at all, which proves that the client gives up
    // before its first wait.
    client.SetSleeper([](uint32_t) { FAIL() << "no wait without an address"; });
    EXPECT_EQ(1, client.Login("driver", false));
    EXPECT_FALSE(client.HasSocket());
    EXPECT_EQ(NotConnected, client.GetState());

    // The setting names it: "host:port", or the host alone for port 807.
    lobbyserver::LobbyServer& server = StartServer();
    // The file is written after the client was built and has failed once, so the address must be
    // looked up at each login and not kept from the first try.
    folder.Write("chicane/settings", "# lobby\nLobbyServer = " + server.Address() + "\n");
    client.SetSleeper([](uint32_t) { platform::SleepMs(2); });
    EXPECT_EQ(0, client.Login("driver", false));
}

TEST_F(LobbyServerTest, AConnectionRefusedFailsAfterTheTimeOut)
{
    // A port that was just free: nothing listens there.
    uint16_t port = 0;
    {
        // Starting and stopping a server is how the test gets a port number that the system had
        // free a moment ago.
        lobbyserver::LobbyServer& probe = StartServer();
        port = probe.Port();
        probe.Stop();
    }
    LobbyClient client(callbacks);
    client.SetServerAddress("127.0.0.1:" + std::to_string(port));
    client.SetLoginTimeout(0.3f);
    int sleeps = 0;
    client.SetSleeper([&](uint32_t ms) {
        // The client asks for 100 ms but really sleeps 1 ms. The time-out therefore has to be
        // counted from the waits asked for, not from a clock, or far more than four sleeps would
        // be seen.
        EXPECT_EQ(100u, ms);
        ++sleeps;
        platform::SleepMs(1);
    });
    EXPECT_EQ(1, client.Login("driver", false));
    EXPECT_EQ(NotConnected, client.GetState());
    EXPECT_FALSE(client.HasSocket());
    // 0.1 s per wait until more than the time-out has passed.
    EXPECT_EQ(4, sleeps);
}

TEST_F(LobbyServerTest, LogoutDisconnectAndTheirMessages)
{
    lobbyserver::LobbyServer& server = StartServer();
    auto client = MakeClient(server);
    // Disconnecting a client that never connected sends nothing and keeps it unconnected.
    client->Disconnect();
    EXPECT_EQ(NotConnected, client->GetState());

    ASSERT_EQ(0, client->Login("driver", false));
    // Both the acknowledgement and the login must have arrived before the record is cleared; a
    // late one would otherwise turn up beside the logout and break the exact comparison.
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() == 2; }));
    server.ClearRequests();
    Calls().clear();
    client->Logout();
    ASSERT_TRUE(lobbytest::WaitFor([&] { return !server.Requests().empty(); }));
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_LOGOUT}), Ids(server));
    EXPECT_EQ((std::vector<std::string>{"players cleared", "servers cleared"}), Calls());
    // Logging out keeps the connection.
    EXPECT_EQ(LoggedIn, client->GetState());
    EXPECT_TRUE(client->HasSocket());

    server.ClearRequests();
    client->Disconnect();
    EXPECT_EQ(NotConnected, client->GetState());
    EXPECT_FALSE(client->HasSocket());
    ASSERT_TRUE(lobbytest::WaitFor([&] { return !server.Requests().empty(); }));
    EXPECT_EQ((std::vector<uint32_t>{LOBBYREQ_BYE}), Ids(server));
    // The server may record the goodbye before it has acted on it, so the count of players is
    // waited for separately.
    EXPECT_TRUE(lobbytest::WaitFor([&] { return server.LoggedIn() == 0; }));

    // A second login on the same client disconnects nothing more and logs in again.
    EXPECT_EQ(0, client->Login("driver", false));
    EXPECT_TRUE(lobbytest::WaitFor([&] { return server.LoggedIn() == 1; }));
}

TEST_F(LobbyServerTest, SessionNoticesOnlyTellTheMenus)
{
    lobbyserver::LobbyServer& server = StartServer();
    auto client = MakeClient(server);
    ASSERT_EQ(0, client->Login("driver", false));
    Calls().clear();
    LobbyEvent notice;
    notice.mId = LOBBYEVT_SHUTTING_DOWN;
    // The same event during a login ends the connection, as the transcripts show; once logged in,
    // the client reports it and stays logged in.
    server.Broadcast(notice);
    ASSERT_TRUE(UpdateUntil(*client, [] { return !Calls().empty(); }));
    EXPECT_EQ("disconnected:Lobby is shutting down", Calls()[0]);
    EXPECT_EQ(LoggedIn, client->GetState());

    // A second login under the same name elsewhere ends this one.
    auto other = MakeClient(server);
    ASSERT_EQ(0, other->Login("driver", false));
    // The other client's login recorded its own two list clearings. They are dropped here, before
    // the first client is updated and takes in its notice.
    Calls().clear();
    ASSERT_TRUE(UpdateUntil(*client, [] { return !Calls().empty(); }));
    EXPECT_EQ("disconnected:Your account was used to login from another location", Calls()[0]);
}

TEST_F(LobbyServerTest, ARegistrationGoesEncipheredInPlaceOfTheLoginAndANameIsTakenOnce)
{
    lobbyserver::LobbyServer& server = StartServer();
    auto client = MakeClient(server);
    EXPECT_EQ(0, client->Register("Ann", "secret12", "ann@example.org"));
    EXPECT_EQ(LoggedIn, client->GetState());
    ASSERT_TRUE(lobbytest::WaitFor([&] { return server.Requests().size() >= 2; }));
    // Entry 0 is the key acknowledgement, so the account sits where a login would. The fields
    // compared below are the texts as the server read them.
    const lobbyserver::ReceivedRequest account = server.Requests()[1];
    EXPECT_EQ(static_cast<uint32_t>(LOBBYREQ_REGISTER), account.request.mId);
    EXPECT_EQ("Ann", account.request.mText);
    EXPECT_EQ("secret12", account.request.mPassword);
    EXPECT_EQ("ann@example.org", account.request.mEMail);
    ASSERT_TRUE(UpdateUntil(*client, [&] { return client->GetOwnPlayerId() != 0; }));

    // The same name again is refused after the handshake; another is taken.
    auto second = MakeClient(server);
    // 7 is the code a refused login gives too. The same client then registers under another name,
    // so a refusal leaves it usable, and an empty e-mail address is accepted.
    EXPECT_EQ(7, second->Register("Ann", "other123", ""));
    EXPECT_EQ(NotConnected, second->GetState());
    EXPECT_EQ(0, second->Register("Mia", "other123", ""));
    // A refusing lobby refuses the account like a login.
    lobbyserver::ServerOptions refusing;
    refusing.refuseLogin = true;
    auto third = MakeClient(StartServer(refusing));
    EXPECT_EQ(7, third->Register("Tom", "secret12", ""));

    // A lobby that asks for the account before keying the cipher gets nothing; a login there
    // still goes, as it carries no secret.
    lobbyserver::ServerOptions unkeyed;
    unkeyed.offerKey = false;
    // Without this option a server that offers no key makes a plain login fail with 1, as in the
    // "no key offer" transcript.
    unkeyed.loginWithoutKey = true;
    lobbyserver::LobbyServer& plain = StartServer(unkeyed);
    auto fourth = MakeClient(plain);
    EXPECT_EQ(1, fourth->Register("Eve", "secret12", ""));
    EXPECT_EQ(NotConnected, fourth->GetState());
    EXPECT_EQ(0, fourth->Login("Eve", false));
    // Waiting for a request first keeps the loop below from passing over an empty list.
    ASSERT_TRUE(lobbytest::WaitFor([&] { return !plain.Requests().empty(); }));
    for (const lobbyserver::ReceivedRequest& request : plain.Requests())
        EXPECT_NE(static_cast<uint32_t>(LOBBYREQ_REGISTER), request.request.mId);
}
