/*
 * Drives the dedicated server through starting, loading events, changing sessions, votes, console
 * output and stopping, with a fake world, a recording console and a stepped clock in place of the
 * real ones. A test gives the server a settings file, queues commands through its controls or
 * changes the fake world's fields, and then runs passes. The server acts on such changes only
 * during a pass, so they have to be made before the passes that should see them. What it did is
 * read back from the lists that the world and the console keep. As the clock moves by hand,
 * minutes of server time take no real waiting.
 */
#include "app/net/DedicatedServer.h"
#include "app/net/DedicatedWorld.h"

#include "support/FakeDedicatedWorld.h"
#include "support/RecordingDedicatedConsole.h"
#include "support/SteppedCounter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qorv;

namespace
{

using test::FakeDedicatedWorld;

// A server with all it depends on. The order of the members matters: the counter and the folder
// come before the world and the path, which are built from them, and the server comes last so that
// it is destroyed before the objects it was given.
struct ServerFixture
{
    // An empty text writes no file at all, so the server then runs on its default settings and
    // takes its events from the scenes the world offers.
    explicit ServerFixture(const std::string& file = "")
        : world(&counter), path(folder / DedicatedServerSettings::kFileName)
    {
        if (!file.empty())
            folder.Write(DedicatedServerSettings::kFileName, file);
        // The settings are read here, before the test body runs. A test that changes the file or
        // the world's scenes afterwards has to call ReadSettings again.
        server = std::make_unique<DedicatedServer>(world, console, path, counter);
        server->ReadSettings();
    }
    // Passes one after another, 1/60 s apart.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before the pass, so even the first pass sees time gone by. Sixty
            // passes make one second.
            counter.AdvanceSeconds(DedicatedServer::kPassTime);
            server->Pass();
        }
    }
    // Started and the first event loaded.
    void Start()
    {
        // The first pass hosts and moves on to loading, the second loads the event, and the third
        // is one ordinary pass in the running state.
        server->Controls().AddCommand(DEDICATED_START);
        Passes(3);
        ASSERT_EQ(server->GetState(), DEDICATED_RUNNING);
    }

    test::SteppedCounter counter;
    test::TempDir folder;
    FakeDedicatedWorld world;
    test::RecordingDedicatedConsole console;
    std::string path;
    std::unique_ptr<DedicatedServer> server;
};

} // namespace

TEST(DedicatedServer, NextSessionTypes)
{
    // As the case names show, 1 and 2 are the practice sessions, 3 is qualifying, 5 the warm-up, 6
    // the race, 7 the repair session, 8 the second race and 9 the results. The choice skips
    // sessions that are turned off: from 1 with only the race on it goes straight to 6, and with
    // nothing on to 7. A number it does not know gives 10.
    const struct
    {
        const char* name;
        int32_t from;
        bool practice2, qualify, race, secondRace;
        int32_t next;
    } cases[] = {
        {"only the race after practice 1", 1, false, false, true, false, 6},
        {"nothing enabled: repair", 1, false, false, false, false, 7},
        {"race without a second race: repair", 6, false, false, true, false, 7},
        {"practice 2 first", 1, true, true, true, true, 2},
        {"qualifying after practice 2", 2, true, true, true, true, 3},
        {"repair then the second race", 7, false, false, true, true, 8},
        {"repair, no second race: results", 7, false, false, true, false, 9},
        {"second race: results", 8, true, true, true, true, 9},
        {"results: practice 1", 9, false, false, false, false, 1},
        {"warm-up: race first", 5, false, false, true, true, 6},
        {"warm-up: second race before repair", 5, false, false, false, true, 8},
        {"warm-up: repair", 5, false, false, false, false, 7},
        {"unknown", 12, false, false, false, false, 10},
    };
    for (const auto& c : cases)
    {
        DedicatedServerSettings settings;
        settings.mSessionPractice2 = c.practice2;
        settings.mSessionQualify1 = c.qualify;
        settings.mSessionRace = c.race;
        settings.mSessionSecondRace = c.secondRace;
        EXPECT_EQ(DedicatedServer::NextSessionType(c.from, settings), c.next) << c.name;
    }
}

TEST(DedicatedServer, SessionFlowOnAFakeClock)
{
    // One situation in a running session: the cars before and after a change, what the session
    // reports, and how long the server is then left alone.
    struct Case
    {
        const char* name;
        bool secondRace;
        int32_t session;
        int32_t carsBefore, carsAfter;
        bool timeOver, allFinished;
        double secondsAfter; // time run with carsAfter
        int32_t state;       // the state the server moved to, or 5 while it stays
    };
    const Case cases[] = {
        {"the last car leaves the race, second race on: next session", true, 6, 2, 0, false, false, 0.1,
         DEDICATED_RUNNING},
        {"the last car leaves the race, no second race: the event again", false, 6, 2, 0, false, false, 0.1,
         DEDICATED_RUNNING},
        // Not cut short to the repair session: it waits for the next driver.
        {"the last car leaves practice, second race on: it goes on", true, 1, 1, 0, false, false, 30.0,
         DEDICATED_RUNNING},
        {"the last car leaves practice, no second race: it goes on", false, 1, 1, 0, false, false, 30.0,
         DEDICATED_RUNNING},
        {"practice over with cars: 59 s go on", false, 1, 2, 2, true, false, 59.0, DEDICATED_RUNNING},
        {"practice over with cars: 61 s advance", false, 1, 2, 2, true, false, 61.0, DEDICATED_RUNNING},
        {"finished race: 119 s wait", false, 6, 2, 2, false, true, 119.0, DEDICATED_RUNNING},
        {"finished race: 121 s, no second race, event again", false, 6, 2, 2, false, true, 121.0,
         DEDICATED_RUNNING},
        {"cars present, session time left: goes on", false, 1, 2, 2, false, false, 300.0, DEDICATED_RUNNING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own server and clock, so a wait begun in one case cannot run on into
        // the next.
        ServerFixture f;
        f.server->Settings().mSessionSecondRace = c.secondRace;
        f.Start();
        f.world.session = c.session;
        f.world.vehicles = c.carsBefore;
        // The server has to see the first car count in a pass of its own, otherwise there would be
        // no last car that leaves.
        f.Passes(2);
        f.world.vehicles = c.carsAfter;
        f.world.timeOver = c.timeOver;
        f.world.allFinished = c.allFinished;
        // Start has already loaded one event, so the checks below compare with the counts taken
        // here.
        const size_t loads = f.world.loads.size();
        const size_t sessions = f.world.sessions.size();
        // The extra pass makes sure the stated time is really exceeded: 61 s become 3661 passes,
        // while 59 s become 3541 and still stay below the limit of 60 s.
        f.Passes(static_cast<int>(c.secondsAfter * 60.0) + 1);
        EXPECT_EQ(f.server->GetState(), c.state);
        // Two things end a session. A race ends as soon as its last car has gone, and a session
        // that is over or finished by all ends after a wait of 60 s, or 120 s in the race.
        // Practice that loses its cars is not on the list, so it goes on.
        const bool advanced = (c.carsAfter == 0 && c.session == 6) ||
                              ((c.timeOver || c.allFinished) && c.secondsAfter > (c.session == 6 ? 120.0 : 60.0));
        // Without a second race, the end of the race leads to the next event and not to another
        // session. Practice that ran out with two cars present still changes session: carsAfter is
        // 2 and the session is 1, so this is false.
        const bool again = advanced && !c.secondRace && (c.carsAfter == 0 || c.session == 6);
        EXPECT_EQ(f.world.loads.size(), loads + (again ? 1 : 0));
        EXPECT_EQ(f.world.sessions.size(), sessions + (advanced && !again ? 1 : 0));
        if (again)
        {
            // Without a track list the first event is 2006_Eastmoor as well, so it is the count
            // above that proves a new load.
            EXPECT_EQ(f.world.loads.back(), "2006_Eastmoor");
        }
    }
}

TEST(DedicatedServer, AResultsSessionEndsIntoTheNextEventAndTheLastWrapsToTheFirst)
{
    ServerFixture f("[TRACKS]\nFirst\nSecond\n");
    // A result of 0 means that the lobby accepted the login; without it no event would be told to
    // the lobby.
    f.world.lobbyResult = 0;
    f.Start();
    EXPECT_EQ(f.world.loads, (std::vector<std::string>{"First"}));
    for (int i = 0; i < 2; ++i)
    {
        // Each round sets up a results session whose time is over while a car is still there. The
        // 61 s cover one wait of 60 s but not a second one, so each round moves on by a single
        // event. Afterwards the world is reset, so that the next round begins its wait anew.
        f.world.session = 9;
        f.world.vehicles = 1;
        f.world.timeOver = true;
        f.Passes(61 * 60);
        f.world.vehicles = 0;
        f.world.timeOver = false;
        f.Passes(2);
    }
    EXPECT_EQ(f.world.loads, (std::vector<std::string>{"First", "Second", "First"}));
    // The lobby is told each event the server loads.
    EXPECT_EQ(f.world.lobbyTracks, f.world.loads);
    EXPECT_EQ(f.server->GetCurrentEvent(), "First");
}

TEST(DedicatedServer, AStopWhileLoadingWaitsForRunningOrIdle)
{
    ServerFixture f;
    f.server->Controls().AddCommand(DEDICATED_START);
    // The stop is asked for before the first pass, so it is pending through both starting and
    // loading.
    f.server->Controls().RequestStop(DEDICATED_STOP_SIGNAL);
    f.server->Pass(); // starting
    EXPECT_EQ(f.server->GetState(), DEDICATED_LOAD_NEXT_EVENT);
    // The pass still returns true: the load is finished first, and the stop is taken in the first
    // running pass.
    EXPECT_TRUE(f.server->Pass()); // loading
    EXPECT_EQ(f.server->GetState(), DEDICATED_RUNNING);
    EXPECT_EQ(f.world.loads.size(), 1u);
    EXPECT_EQ(f.world.posts, 0);
    EXPECT_FALSE(f.server->Pass()); // running: the stop is taken and the session posted
    EXPECT_EQ(f.world.posts, 1);

    // A server that was never started takes the stop in its first pass and ends without having
    // hosted.
    ServerFixture idle;
    idle.server->Controls().RequestStop(DEDICATED_STOP_CONSOLE);
    EXPECT_FALSE(idle.server->Pass());
    EXPECT_EQ(idle.world.hosted, 0);
}

TEST(DedicatedServer, TheLoopSleepsBetweenPassesAndFiveMillisecondsWithoutCars)
{
    ServerFixture f;
    int passes = 0;
    // Ctrl+C after two seconds.
    f.console.onPoll = [&passes, &f](DedicatedControls&)
    {
        // The interrupt is raised as a flag of the world and not through the controls, so the loop
        // has to look for it there.
        if (++passes == 120)
            f.world.interrupted = true;
    };
    // No start command is queued here, yet a session is hosted: Run starts the server by itself.
    EXPECT_TRUE(f.server->Run());
    EXPECT_EQ(f.world.hosted, 1);
    // Every pass without cars ends with a 5 ms sleep; the rest of each 1/60 s is slept too,
    // never spun.
    const auto empty = std::count(f.world.sleeps.begin(), f.world.sleeps.end(), DedicatedServer::kEmptySleep);
    // The bound is one below the 120 passes, which leaves room for the last one to end without its
    // sleep.
    EXPECT_GE(empty, 119);
    for (double seconds : f.world.sleeps)
        EXPECT_GT(seconds, 0.0);
    // One sleep for the empty server and one for the rest of the step make about 240 in 120
    // passes. Far more would mean that the loop wakes up in small slices.
    EXPECT_LT(f.world.sleeps.size(), 400u);
    // The settings are written back when the loop ends.
    EXPECT_FALSE(test::TempDir::Read(f.path).empty());
}

TEST(DedicatedServer, StartingWithoutALobbyHostingFailureAndTheReporter)
{
    {
        // The fake lobby cannot be reached unless a test sets a result, so this covers a server
        // that wants to broadcast and can't. It starts all the same.
        ServerFixture f("LiveUpdates=1\nLiveUpdatePeriod=\"30\"\nLobbyBroadcast=1\n");
        f.Start();
        EXPECT_EQ(f.world.notices, std::vector<std::string>{"Could not connect to the server!  Cannot Broadcast to Lobby."});
        EXPECT_FALSE(f.server->IsBroadcasting());
        EXPECT_EQ(f.world.lobbyLogins, std::vector<std::string>{"Unnamed server"});
        ASSERT_EQ(f.world.reporter.size(), 1u);
        EXPECT_EQ(f.world.reporter[0], (std::vector<std::string>{"30", "My Server", "/games/chicane dir"}));
        EXPECT_TRUE(f.console.notices.empty());
    }
    {
        // None ships with the game: the operator is told, once, and the server serves on.
        ServerFixture f("LiveUpdates=1\nLiveUpdatePeriod=\"30\"\nLobbyBroadcast=0\n");
        f.world.reporterStarts = false;
        f.Start();
        // Ten more passes would bring a second notice if the failed start were tried or told
        // again.
        f.Passes(10);
        EXPECT_EQ(f.console.notices, std::vector<std::string>{DedicatedServer::kNoReporterNotice});
        EXPECT_EQ(f.server->GetState(), DEDICATED_RUNNING);
    }
    // 0 is an accepted login and 7 a refused one. Both servers start, but only the first tells the
    // lobby its event, is announced and later withdrawn.
    for (const int32_t login : {0, 7})
    {
        ServerFixture f("RaceName=\"Night Cup\"\n");
        f.world.lobbyResult = login;
        f.Start();
        EXPECT_EQ(f.world.lobbyLogins, std::vector<std::string>{"Night Cup"});
        EXPECT_TRUE(f.world.notices.empty()) << "a refused login says nothing";
        EXPECT_EQ(f.server->IsBroadcasting(), login == 0);
        EXPECT_EQ(f.world.lobbyTracks.size(), login == 0 ? 1u : 0u);
        // Announced with its first event only when logged in, and withdrawn on stop.
        ASSERT_EQ(f.world.announced.size(), login == 0 ? 1u : 0u);
        f.server->Controls().RequestStop(DEDICATED_STOP_SIGNAL);
        EXPECT_FALSE(f.server->Pass());
        EXPECT_EQ(f.world.withdrawals, login == 0 ? 1 : 0);
        if (login == 0)
        {
            EXPECT_EQ(f.world.announced[0].raceName, "Night Cup");
            EXPECT_EQ(f.world.announced[0].trackName, "2006_Eastmoor");
        }
    }
    {
        ServerFixture f("LobbyBroadcast=0\n");
        // When hosting fails, the same pass that took the start command ends in the stopping
        // state, before any lobby login or load.
        f.world.hostWorks = false;
        f.server->Controls().AddCommand(DEDICATED_START);
        f.Passes(1);
        EXPECT_EQ(f.server->GetState(), DEDICATED_STOPPING);
        EXPECT_TRUE(f.server->HasFailed());
        EXPECT_TRUE(f.world.notices.empty());
        EXPECT_TRUE(f.world.lobbyLogins.empty());
        EXPECT_TRUE(f.world.loads.empty());
    }
}

TEST(DedicatedServer, AnEmptyTrackListIsReportedAndIdlesAndAnEventThatCannotLoadStops)
{
    ServerFixture f;
    // The fixture has already read the settings with scenes present, so they are read again once
    // the scenes are gone.
    f.world.scenes.clear();
    f.server->ReadSettings();
    EXPECT_TRUE(f.server->Tracks().empty());
    ASSERT_EQ(f.world.traces.size(), 1u);
    EXPECT_NE(f.world.traces.back().find("no event to run"), std::string::npos);
    f.server->Controls().AddCommand(DEDICATED_START);
    // The start command is accepted but has no event to act on, so the server stays idle and does
    // not count as failed.
    f.Passes(5);
    EXPECT_EQ(f.server->GetState(), DEDICATED_IDLE);
    EXPECT_EQ(f.world.hosted, 0);
    f.server->ReadSettings();
    EXPECT_EQ(f.world.traces.size(), 1u) << "said once";

    ServerFixture broken("[TRACKS]\nBroken\n");
    broken.server->Controls().AddCommand(DEDICATED_START);
    // Unlike an unknown event, this one is tried: the first pass hosts, the second fails to load
    // it, and the server stops as failed without going on to another event.
    broken.Passes(2);
    EXPECT_EQ(broken.server->GetState(), DEDICATED_STOPPING);
    EXPECT_NE(broken.world.traces.back().find("could not load the event \"Broken\""), std::string::npos);
    EXPECT_TRUE(broken.server->HasFailed());

    // A Ctrl+C that ended the load stops the server without blaming the event.
    ServerFixture stopped;
    // The world raises its interrupt during the load, so the server has to tell a load that was
    // broken off from one that went wrong.
    stopped.world.interruptWhileLoading = true;
    stopped.server->Controls().AddCommand(DEDICATED_START);
    stopped.Passes(2);
    EXPECT_EQ(stopped.server->GetState(), DEDICATED_STOPPING);
    EXPECT_TRUE(stopped.world.traces.empty());
    EXPECT_FALSE(stopped.world.interrupted) << "the request was taken";
    EXPECT_FALSE(stopped.server->HasFailed());
}

// An event the game does not know is skipped, said once, for the next one, and kept in the
// list as written; a list of such events alone stops the server as failed before it hosts.
TEST(DedicatedServer, AnUnknownEventIsSkippedForTheNextAndAListOfThemAloneFails)
{
    ServerFixture f("[TRACKS]\nUnknown\n2006_Eastmoor\n");
    f.Start();
    EXPECT_EQ(f.world.loads, std::vector<std::string>{"2006_Eastmoor"});
    ASSERT_EQ(f.world.traces.size(), 1u);
    EXPECT_NE(f.world.traces[0].find("The event \"Unknown\" named in"), std::string::npos) << f.world.traces[0];
    EXPECT_NE(f.world.traces[0].find("it is skipped"), std::string::npos);
    // Going back to loading makes the server walk the list again. After the second entry it wraps
    // round to "Unknown", passes over it a second time and loads 2006_Eastmoor, this time without
    // a word.
    f.server->SetState(DEDICATED_LOAD_NEXT_EVENT);
    f.Passes(1);
    EXPECT_EQ(f.server->GetState(), DEDICATED_RUNNING);
    EXPECT_EQ(f.world.loads, (std::vector<std::string>{"2006_Eastmoor", "2006_Eastmoor"}));
    EXPECT_EQ(f.world.traces.size(), 1u) << "said once";
    EXPECT_EQ(f.server->Tracks(), (std::vector<std::string>{"Unknown", "2006_Eastmoor"}));
    EXPECT_FALSE(f.server->HasFailed());

    ServerFixture none("[TRACKS]\nUnknown\n");
    none.server->Controls().AddCommand(DEDICATED_START);
    none.Passes(2);
    EXPECT_EQ(none.server->GetState(), DEDICATED_STOPPING);
    EXPECT_TRUE(none.server->HasFailed());
    EXPECT_EQ(none.world.hosted, 0);
    EXPECT_TRUE(none.world.loads.empty());
    ASSERT_FALSE(none.world.traces.empty());
    EXPECT_NE(none.world.traces.back().find("None of the events named in"), std::string::npos);
}

TEST(DedicatedServer, CommandsChatAndBoots)
{
    ServerFixture f;
    f.Start();
    // Boots name a slot while kicks name a node. Slot 4 has a driver and is kicked as node 104;
    // slot 9 is empty and leads to no kick.
    f.world.drivers[4] = "Ann";
    f.server->Controls().AddCommand(DEDICATED_START_CLIENTS);
    f.server->Controls().SetChat("Vote passed.");
    f.server->Controls().AddBoot(4);
    f.server->Controls().AddBoot(9); // no one there
    f.Passes(1);
    ASSERT_EQ(f.world.chat.size(), 2u);
    // The node -1 stands for no single receiver, so both lines are meant for everyone. The command
    // to start the clients travels as a chat line too.
    EXPECT_EQ(f.world.chat[0], std::make_pair(NODEID{-1}, std::string("/startclient")));
    EXPECT_EQ(f.world.chat[1], std::make_pair(NODEID{-1}, std::string("Vote passed.")));
    EXPECT_EQ(f.world.kicks, (std::vector<std::pair<NODEID, int32_t>>{{104, 0}}));
    f.server->Controls().AddCommand(DEDICATED_NEXT_SESSION);
    f.Passes(1);
    // From practice 1, with the default settings, the next session is 7, the repair session.
    EXPECT_EQ(f.world.sessions, std::vector<int32_t>{7});
    f.server->Controls().AddCommand(DEDICATED_NEXT_EVENT);
    f.Passes(1);
    EXPECT_EQ(f.world.loads.size(), 2u);
    // A long line is cut to what a chat event holds.
    f.server->SendServerChat(std::string(300, 'x'), 5);
    // Of the 300 characters 159 are left.
    EXPECT_EQ(f.world.chat.back().second.size(), 159u);
}

TEST(DedicatedServer, ChatVotesReachTheVoteAndEveryLineTheConsole)
{
    ServerFixture f;
    f.Start();
    // The return value tells whether the line was taken as a command. Plain chat gives false, but
    // the console shows both lines.
    EXPECT_TRUE(f.server->HandleChatCommand("/CallVote nextsession", "Ann", 2));
    EXPECT_FALSE(f.server->HandleChatCommand("hello", "Ann", 2));
    EXPECT_EQ(f.console.chatShown, (std::vector<std::string>{"Ann: /CallVote nextsession", "Ann: hello"}));
    // One node: the vote passes at the next update.
    f.Passes(30);
    EXPECT_EQ(f.world.sessions, std::vector<int32_t>{7});
}

TEST(DedicatedServer, StatusTextsAndButtons)
{
    // The upload speed of 0 is read as 22, which gives the modem text below. Of the 8 places one
    // belongs to the server's own record, so players are counted out of 7.
    ServerFixture f("UploadSpeed=0\nMaxPlayers=8\n");
    // Right after the start the layer's table is still empty.
    f.world.ownRecordTold = false;
    f.Start();
    f.Passes(60);
    // The server takes its own record off the count of players. With that record not yet in the
    // table, the count must still read 0 and not drop below it.
    EXPECT_EQ(f.console.status.players, "0 / 7");
    f.world.ownRecordTold = true;
    f.Passes(60);
    EXPECT_EQ(f.console.status.frameRate, "N/A");
    EXPECT_EQ(f.console.status.connection, "Modem (22 kbps)");
    EXPECT_EQ(f.console.status.players, "0 / 7");
    EXPECT_EQ(f.console.status.version, "0.100");
    EXPECT_EQ(f.console.status.session, "Practice 1");
    EXPECT_EQ(f.console.status.vote, "No vote in progress");
    EXPECT_EQ(f.console.status.drops, "drops: transport 7, layer 3");
    EXPECT_EQ(f.console.buttons.nextSessionText, "Next Session");
    // With nobody connected there is no session worth moving on, so the button is off.
    EXPECT_FALSE(f.console.buttons.nextSession);

    f.world.drivers[3] = "Ann";
    f.world.vehicles = 1;
    f.world.session = 6;
    f.world.phase = 5;
    // The button offers a restart in the last race of the event. That is session 6 while the
    // second race is off and session 8 when it is on, as the steps below go through.
    f.server->Settings().mSessionSecondRace = false;
    f.Passes(60);
    EXPECT_NE(f.console.status.frameRate, "N/A");
    EXPECT_EQ(f.console.status.session, "Race - Green");
    EXPECT_EQ(f.console.clients, (std::map<int32_t, std::string>{{3, "Ann (id: 3)"}}));
    EXPECT_EQ(f.console.buttons.nextSessionText, "Restart Race");
    EXPECT_TRUE(f.console.buttons.nextSession);
    f.server->Settings().mSessionSecondRace = true;
    f.Passes(10);
    EXPECT_EQ(f.console.buttons.nextSessionText, "Next Session");
    f.world.session = 8;
    f.Passes(10);
    EXPECT_EQ(f.console.buttons.nextSessionText, "Restart Race");

    f.world.drivers.clear();
    f.Passes(60);
    EXPECT_TRUE(f.console.clients.empty());
    // The console is told of the change by slot: the entry "-3" is the removal of slot 3.
    EXPECT_EQ(f.console.clientChanges.back(), "-3");
}

TEST(DedicatedServer, ConnectionNames)
{
    // Each step is tested on both sides: ISDN starts at 36, broadband at 76 and LAN at 10000.
    // These limits are for display and differ from those NetConnectionType uses for type 5.
    const std::pair<int32_t, const char*> cases[] = {{1, "Modem"}, {35, "Modem"}, {36, "ISDN"},    {75, "ISDN"},
                                                     {76, "Broadband"}, {9999, "Broadband"}, {10000, "LAN"}};
    for (const auto& [kbps, name] : cases)
        EXPECT_EQ(DedicatedServer::ConnectionName(kbps), name) << kbps;
}

TEST(DedicatedServer, RefusedConnectionsAreSaidOnceOnTheConsole)
{
    ServerFixture f;
    f.Start();
    f.Passes(120);
    EXPECT_TRUE(f.console.notices.empty());
    // The count rises twice, to 3 and then to 40, but only the first rise gives a notice, so a
    // stream of refusals cannot flood the console.
    f.world.refused = 3;
    f.Passes(120);
    f.world.refused = 40;
    f.Passes(120);
    EXPECT_EQ(f.console.notices, std::vector<std::string>{DedicatedServer::kRefusedNotice});
}

TEST(DedicatedServer, TheReporterGetsItsWordsApart)
{
    DedicatedServerSettings settings;
    // The arguments are kept as separate words, so the double blank and the quotes in the name and
    // the blank in the path need no escaping.
    settings.mLiveUpdatePeriod = "45";
    EXPECT_EQ(DedicatedServer::ReporterArguments(settings, "Night  Cup \"2\"", "/opt/my games"),
              (std::vector<std::string>{"45", "Night  Cup \"2\"", "/opt/my games"}));
    settings.mLiveReporting = true;
    settings.mLivePeriod = "5";
    // The period is stored as text and comes out as a number; 0 means that live reporting is off,
    // whatever the period says.
    EXPECT_EQ(DedicatedServer::LiveResultsInterval(settings), 5);
    settings.mLiveReporting = false;
    EXPECT_EQ(DedicatedServer::LiveResultsInterval(settings), 0);
}

// The console's set-up forms reach the settings and the events with the next start: an event
// no scene has is left out and said; a running server then loads the next event and writes
// the file.
TEST(DedicatedServer, SetUpFormsChangeTheSettingsAndTheEvents)
{
    ServerFixture f("[TRACKS]\nEastmoor 300\n");
    // The console learns the current events and the available ones already when the settings are
    // read, so its forms are filled before any start.
    EXPECT_EQ(f.console.events, std::vector<std::string>{"Eastmoor 300"});
    EXPECT_EQ(f.console.availableEvents, f.world.SceneDescriptions());
    EXPECT_FALSE(f.console.availableEvents.empty());
    f.Start();
    // Setting lines go through the same rules as the file, so a key in lower case is found as
    // well. Nothing changes until the start command is taken.
    f.server->Controls().AddSettingLine("MaxPlayers=8");
    f.server->Controls().AddSettingLine("racename=\"Night Cup\"");
    f.server->Controls().SetEvents({"Unknown", "Coast 100", "Eastmoor 300"});
    f.server->Controls().AddCommand(DEDICATED_START);
    // This pass takes over the forms, and the next one loads the first event of the new list.
    f.Passes(1);
    EXPECT_EQ(f.server->Settings().mMaxPlayers, 8);
    EXPECT_EQ(f.server->Settings().mRaceName, "Night Cup");
    EXPECT_EQ(f.server->Tracks(), (std::vector<std::string>{"Coast 100", "Eastmoor 300"}));
    EXPECT_EQ(f.console.events, f.server->Tracks());
    EXPECT_EQ(f.console.notices, std::vector<std::string>{"No such event, left out: Unknown"});
    f.Passes(1);
    EXPECT_EQ(f.world.loads.back(), "Coast 100");
    const std::string written = test::TempDir::Read(f.path);
    EXPECT_NE(written.find("MaxPlayers=8\n"), std::string::npos);
    EXPECT_NE(written.find("[TRACKS]\nCoast 100\nEastmoor 300\n"), std::string::npos);

    // None of those chosen exists: the events stay.
    f.server->Controls().SetEvents({"Unknown"});
    f.server->Controls().AddCommand(DEDICATED_START);
    f.Passes(1);
    // An empty choice would leave a running server with nothing to load, so the old list is kept.
    EXPECT_EQ(f.server->Tracks(), (std::vector<std::string>{"Coast 100", "Eastmoor 300"}));
}
