/*
 * Exercises the OnlineLobby facade, the lobby callbacks of the menus and the exchange services
 * held by gNetComm. The facade gets recording callbacks, so its effects are read from Calls(). The
 * menu handlers act on gOptions, gGameState and gMenuFlowState and are judged by the state they
 * leave there. These globals outlive a test, so the tests clear some of them first and put others
 * back afterwards.
 */
#include "app/lobby/LobbyExchangeService.h"
#include "app/lobby/LobbyMenuHandlers.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"
#include "app/shell/Options.h"
#include "app/ui/StartMenus.h"
#include "app/core/GameState.h"

#include "support/LobbyRecording.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lobbytest::Calls;
using namespace qorv;

TEST(OnlineLobby, StripCommasKeepsTheRestInOrder)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"a,b,c", "abc"}, Case{",,,", ""}, Case{"", ""}, Case{"plain", "plain"},
                         Case{",lead,,trail,", "leadtrail"}})
    {
        // The char overload edits its buffer in place, so the literal is first copied into a
        // writable array; the string overload gets its own copy of the same case.
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.in);
        StripCommas(text);
        EXPECT_STREQ(c.out, text) << c.in;
        std::string s = c.in;
        StripCommas(s);
        EXPECT_EQ(c.out, s) << c.in;
    }
}

TEST(OnlineLobby, ALoginWithNoLobbySetFailsAtOnceAndKeepsTheCleanName)
{
    test::TempDir folder;
    // XDG_CONFIG_HOME is the base folder for per-user settings, so anything the login stores there
    // goes into the temporary folder and not into the user's own. Declared after folder, it is
    // destroyed first.
    test::ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
    Calls().clear();
    OnlineLobby lobby(lobbytest::RecordingCallbacks());
    EXPECT_STREQ("", lobby.GetUserName());
    // 1 reports failure, yet the name is kept without its commas: "d,r,i,v,e,r" becomes "driver",
    // and ",,," further down replaces it with an empty name.
    EXPECT_EQ(1, lobby.Login("d,r,i,v,e,r", false, true, true));
    EXPECT_STREQ("driver", lobby.GetUserName());
    EXPECT_FALSE(gNetComm.mLobbyLoggedIn);
    // Only the login's own clearing: neither request went out.
    EXPECT_EQ((std::vector<std::string>{"players cleared", "servers cleared"}), Calls());
    EXPECT_EQ(1, lobby.Login(",,,", false, false, false));
    EXPECT_STREQ("", lobby.GetUserName());
}

TEST(OnlineLobby, WithEverySlotClearedEventsRunWithNoCallOut)
{
    Calls().clear();
    OnlineLobby lobby(lobbytest::RecordingCallbacks());
    // Empties the slots after construction, so the events below must find their slot empty and
    // skip the call; calling through an empty slot would fail right there.
    lobby.ClearCallbacks();
    for (const uint32_t id : {2u, 3u, 4u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 27u})
    {
        LobbyEvent event;
        event.mId = id;
        event.mValue = 5;
        event.mText = "x";
        const std::vector<uint8_t> payload = EncodeLobbyEvent(event);
        lobby.Client()->HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    lobby.StartPrivateChat(5, "x");
    lobby.Logout();
    lobby.Update();
    EXPECT_TRUE(Calls().empty());
    // Unknown channels: the empty name and no password.
    EXPECT_EQ("", lobby.GetChannelName(12345));
    EXPECT_FALSE(lobby.ChannelHasPassword(12345));
    EXPECT_EQ(nullptr, lobby.GetServer(77));
    // The disconnect slot alone comes back.
    lobby.SetDisconnectCallback(lobbytest::RecordingCallbacks().m_onDisconnected);
    const uint8_t disconnect = LOBBYEVT_DISCONNECT;
    // One byte, the id, is a whole disconnect message; with no text the recorded line ends at its
    // colon.
    lobby.Client()->HandleMessage(&disconnect, 1);
    EXPECT_EQ((std::vector<std::string>{"disconnected:"}), Calls());
    // Destroyed, the facade answers as one with no lobby.
    lobby.Destroy();
    // With no lobby left, Login answers 1 and SendChat answers 0, so the two return values cannot
    // be read by one rule.
    EXPECT_EQ(1, lobby.Login("x", false, false, false));
    EXPECT_EQ(0, lobby.SendChat("x"));
    EXPECT_EQ("", lobby.GetChannelName(1));
}

TEST(OnlineLobby, TheAnnouncedRecordFromTheRaceSettings)
{
    LobbyAnnouncement a;
    a.raceName = "Cup, Sunday";
    a.trackName = "Ring,";
    a.maxPlayers = 20;
    a.gamePort = 27393;
    a.raceMinutes = 30;
    a.qualifying = true;
    a.cockpitForced = true;
    LobbyServerRecord r = OnlineLobby::BuildServerRecord(a);
    EXPECT_EQ("Cup Sunday", r.mName);
    EXPECT_EQ("Ring", r.mTrackName);
    EXPECT_EQ(0u, r.mHostKind) << "the dedicated server's 1";
    EXPECT_EQ(0u, r.mServerId);
    EXPECT_EQ(0u, r.mAddress);
    EXPECT_EQ(1u, r.mSessionType);
    EXPECT_EQ(1u, r.mQualifying);
    EXPECT_EQ(0u, r.mPractice2);
    EXPECT_EQ(1u, r.mCockpitForced);
    EXPECT_EQ(27393u, r.mPort);
    EXPECT_EQ(0u, r.mPassword) << "an empty password";
    a.password = true;
    // The record turns the setting round: hostKind 0 gives mHostKind 1, where the default gave 0
    // above.
    a.hostKind = 0;
    r = OnlineLobby::BuildServerRecord(a);
    EXPECT_EQ(1u, r.mPassword);
    EXPECT_EQ(1u, r.mHostKind);

    // Settings outside what their fields hold are cut to range (and traced), not wrapped.
    a.difficulty = 7;
    a.damageMultiplier = 250;
    a.tyreWear = 3;
    // -1 must end at 0; forced into a single bit it would read as 1. At the other end, 9 is cut to
    // 2 and 250 to 100.
    a.fuelUse = -1;
    a.flagRules = 9;
    r = OnlineLobby::BuildServerRecord(a);
    EXPECT_EQ(3u, r.mDifficulty);
    EXPECT_EQ(100u, r.mDamageMultiplier);
    EXPECT_EQ(1u, r.mTyreWear);
    EXPECT_EQ(0u, r.mFuelUse);
    EXPECT_EQ(2u, r.mFlagRules);
}

TEST(LobbyMenuHandlers, EachSlotReachesTheFlowObject)
{
    const LobbyCallbacks menus = MenuLobbyCallbacks();
    gOptions.ClearLobbyPlayers();
    menus.m_onPlayerAdded(4, "Cara");
    // A second entry for id 4 does not replace the first name, so two players are listed and not
    // three.
    menus.m_onPlayerAdded(4, "Cara again");
    menus.m_onPlayerAdded(5, "Dan");
    ASSERT_EQ(2u, gOptions.LobbyUsers().size());
    EXPECT_EQ("Cara", gOptions.LobbyUsers().at(4));
    menus.m_onPrivateChatWaiting(5, "Dan");
    EXPECT_EQ(1u, gOptions.GetLobbyPage().chatWaiting.count(5));
    menus.m_onChatLine("one");
    // Opening a private chat empties the chat lines and takes the player off the waiting list.
    menus.m_onPrivateChatOpened(5, "Dan");
    EXPECT_TRUE(gOptions.GetLobbyPage().chatLines.empty());
    EXPECT_EQ(0u, gOptions.GetLobbyPage().chatWaiting.count(5));
    menus.m_onPlayerRemoved(4);
    EXPECT_EQ(0u, gOptions.LobbyUsers().count(4));
    menus.m_onPlayersCleared();
    EXPECT_TRUE(gOptions.LobbyUsers().empty());

    LobbyServerRecord record;
    record.mName = "Cup";
    menus.m_onServerListBegin();
    EXPECT_EQ("(Populating...)", gOptions.GetLobbyPage().serverListHeader);
    menus.m_onServerEntry(9, &record, -1);
    // A server is reported first with -1 and again with its measured ping; the second call must
    // update entry 9, not add another.
    menus.m_onServerEntry(9, &record, 42);
    menus.m_onServerListEnd();
    ASSERT_EQ(1u, gOptions.GetLobbyPage().servers.size());
    EXPECT_EQ(42, gOptions.GetLobbyPage().servers.at(9).ping);
    EXPECT_EQ("", gOptions.GetLobbyPage().serverListHeader);
    menus.m_onServersCleared();
    EXPECT_TRUE(gOptions.GetLobbyPage().servers.empty());
    menus.m_onChannelEntry(1, "Main", true, false);
    EXPECT_EQ("Main", gOptions.GetLobbyPage().channels.back().name);
    menus.m_onChannelListRequested();
    EXPECT_EQ(nullptr, menus.m_reserved1);
    EXPECT_EQ(nullptr, menus.m_reserved5);

    // A disconnection notice on a dedicated server changes nothing; elsewhere the running
    // session is left and the menus start over.
    const int32_t before = gOptions.GetLobbyPage().disconnects;
    const int32_t state = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    gNetComm.SetDedicated(true);
    menus.m_onDisconnected("gone");
    gNetComm.SetDedicated(false);
    EXPECT_EQ(before, gOptions.GetLobbyPage().disconnects);
    EXPECT_EQ(GSTATE_DYN, gGameState.GetState());
    EXPECT_NE(MENU_LEAVE_SESSION, gMenuFlowState);
    menus.m_onDisconnected("gone");
    EXPECT_EQ(before + 1, gOptions.GetLobbyPage().disconnects);
    EXPECT_EQ("gone", gOptions.GetLobbyPage().disconnectText);
    EXPECT_EQ(GSTATE_POST, gGameState.GetState());
    EXPECT_EQ("MAIN MENU", gOptions.GetRequestedPage());
    EXPECT_EQ(MENU_LEAVE_SESSION, gMenuFlowState);
    // Both values are global. Left as they are, later tests in the same process would start in the
    // middle of leaving a session.
    gGameState.SetState(state);
    gMenuFlowState = MENU_STAY;

    // The lock is the menu step's: a handler called while it is held on this thread runs.
    {
        // A std::recursive_mutex lets its holder lock it again, so a handler that takes it here
        // goes on. With a plain mutex the thread would block on itself.
        std::lock_guard<std::recursive_mutex> lock(gLobbyCallbackMutex);
        menus.m_onChatLine("inside the menu step");
    }
    EXPECT_EQ("inside the menu step", gOptions.GetLobbyPage().chatLines.back());
}

TEST(LobbyExchangeService, TheShippedServiceIsNeverReadyAndRefusesEveryRequest)
{
    for (LobbyExchangeService* service : {&gNetComm.SetupExchange(), &gNetComm.TimeTrialExchange()})
    {
        EXPECT_FALSE(service->IsReady());
        EXPECT_FALSE(service->TakeFolderListChanged());
        EXPECT_EQ(0, service->GetFolderCount());
        EXPECT_EQ(0, service->GetRemoteCount());
        EXPECT_EQ(0, service->GetInformationCount());
        // With a count of 0 these indexes are below, at and beyond the end, and the answer is an
        // empty string for all four.
        for (const int32_t index : {-1, 0, 1, 1000})
        {
            EXPECT_EQ("", service->GetFolderName(index));
            EXPECT_EQ("", service->GetRemoteName(index));
            EXPECT_EQ("", service->GetInformationLine(index));
        }
        EXPECT_FALSE(service->SelectFolder("Harwick", true));
        EXPECT_EQ("", service->GetLocalFolder());
        EXPECT_FALSE(service->IsOnServer("file.svm"));
        // No answer of the shipped service reads as accepted.
        EXPECT_EQ(EXCHANGE_UNAVAILABLE, service->CheckOverwrite("me", "file.svm"));
        EXPECT_EQ(EXCHANGE_UNAVAILABLE, service->CheckDelete("me", "file.svm"));
        EXPECT_EQ(EXCHANGE_UNAVAILABLE, service->Upload("me", "fast", "file.svm"));
        EXPECT_FALSE(service->Download("file.svm"));
        EXPECT_FALSE(service->Delete("file.svm"));
        EXPECT_FALSE(service->Rate("me", "file.svm", 50.0f, "good"));
    }
}

TEST(LobbyExchangeService, AServiceHandedToTheLayerIsTheOneAskedUntilTheShippedOneIsPutBack)
{
    struct Ready : LobbyExchangeService
    {
        // One override is enough: the base class has bodies for the other calls, so it can be used
        // without them.
        bool IsReady() const override { return true; }
    };
    // Ownership moves into gNetComm through the unique_ptr. Just the setup service is replaced;
    // the time trial one still answers that it is not ready.
    gNetComm.SetSetupExchange(std::make_unique<Ready>());
    EXPECT_TRUE(gNetComm.SetupExchange().IsReady());
    EXPECT_FALSE(gNetComm.TimeTrialExchange().IsReady());
    // Null brings the shipped service back. Without this step the global would keep Ready for
    // later tests in the process.
    gNetComm.SetSetupExchange(nullptr);
    EXPECT_FALSE(gNetComm.SetupExchange().IsReady());
}
