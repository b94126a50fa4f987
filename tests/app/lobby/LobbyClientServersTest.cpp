/*
 * Checks how a LobbyClient queues, starts, reports and cancels server pings, using a ping function
 * that blocks until the test lets it go. Encoded events go in through HandleMessage, Update starts
 * jobs and collects their results, and the recorded callback lines show what came out. The ping
 * threads and the test share the atomic counters at the top, which the fixture resets before a
 * test body runs.
 */
#include "app/lobby/LobbyClient.h"

#include "platform/Clock.h"
#include "support/LobbyRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

using lobbytest::Calls;
using namespace qorv;

namespace
{

// Pings that wait for a ticket: the test lets them finish a few at a time.
std::atomic<int> sAllowed{0};
std::atomic<int> sTickets{0};
std::atomic<int> sRunning{0};
std::atomic<int> sMostRunning{0};
std::atomic<int> sStarted{0};

// Counts itself in, takes the next ticket and waits until sAllowed exceeds it or the job is
// cancelled. With sAllowed at 5, tickets 0 to 4 pass and ticket 5 waits. The result is 100 plus
// the server id, so a line ending in 107 belongs to server 7.
void GatedPing(PingJob& job, const PingSetup& setup)
{
    ++sStarted;
    const int running = ++sRunning;
    int most = sMostRunning.load();
    // A failed exchange reloads most, so the loop also ends once another thread has stored a peak
    // at least as high.
    while (running > most && !sMostRunning.compare_exchange_weak(most, running))
    {
    }
    const int ticket = sTickets++;
    while (ticket >= sAllowed.load() && !setup.cancel->load())
        platform::SleepMs(1);
    job.result = 100 + static_cast<uint32_t>(job.serverID);
    --sRunning;
}

class LobbyClientServersTest : public ::testing::Test
{
protected:
    LobbyClientServersTest()
    {
        // The counters are global and outlive the fixture, so leftovers of an earlier test are
        // cleared; zero allowed keeps new pings waiting.
        Calls().clear();
        sAllowed = 0;
        sTickets = 0;
        sRunning = 0;
        sMostRunning = 0;
        sStarted = 0;
        client.SetPinger(&GatedPing);
    }

    void Server(uint32_t id, const std::string& name)
    {
        LobbyEvent event;
        event.mId = LOBBYEVT_SERVER;
        event.mRecord.mServerId = id;
        event.mRecord.mName = name;
        event.mRecord.mAddress = 0x7F000001;
        Deliver(event);
    }
    void Deliver(const LobbyEvent& event)
    {
        const std::vector<uint8_t> payload = EncodeLobbyEvent(event);
        client.HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    void Simple(uint32_t id)
    {
        LobbyEvent event;
        event.mId = id;
        Deliver(event);
    }
    // Frames until no ping job is left.
    void UpdateUntilDone()
    {
        ASSERT_TRUE(lobbytest::WaitFor([&] {
            client.Update();
            EXPECT_LE(client.RunningPingThreads(), LobbyClient::kMaxPingThreads);
            return client.PingJobCount() == 0;
        }));
    }

    LobbyCallbacks callbacks = lobbytest::RecordingCallbacks();
    // Built from callbacks, so it must stay declared after it: members are initialised in
    // declaration order.
    LobbyClient client{callbacks};
};

} // namespace

TEST_F(LobbyClientServersTest, AtMostTenPingsRunAndMoreStartAsTheyEnd)
{
    Simple(LOBBYEVT_SERVER_LIST_BEGIN);
    for (uint32_t id = 1; id <= 25; ++id)
        Server(id, "s" + std::to_string(id));
    Simple(LOBBYEVT_SERVER_LIST_END);
    EXPECT_EQ(27u, Calls().size());
    EXPECT_EQ("server:1:s1:-1", Calls()[1]);

    client.Update();
    EXPECT_EQ(10, client.RunningPingThreads());
    ASSERT_TRUE(lobbytest::WaitFor([] { return sStarted == 10; }));
    // Five end: the next frames start five more, never more than ten at once.
    sAllowed = 5;
    // Tickets 0 to 4 pass while 5 to 9 still wait, so the count goes from 10 to 10 + 5 and stops
    // there.
    ASSERT_TRUE(lobbytest::WaitFor([&] {
        client.Update();
        return sStarted == 15;
    }));
    EXPECT_LE(sMostRunning.load(), 10);
    sAllowed = 1000;
    UpdateUntilDone();
    EXPECT_LE(sMostRunning.load(), 10);
    EXPECT_EQ(25, sStarted.load());
    // Every result reached the menus with the stored record.
    for (uint32_t id = 1; id <= 25; ++id)
    {
        const std::string line = "server:" + std::to_string(id) + ":s" + std::to_string(id) + ":" + std::to_string(100 + id);
        // Threads finish in no fixed order, so the line is searched for instead of expected at an
        // index.
        EXPECT_NE(Calls().end(), std::find(Calls().begin(), Calls().end(), line)) << line;
    }
}

TEST_F(LobbyClientServersTest, WithoutAServerEntryHandlerNothingIsPinged)
{
    LobbyCallbacks none;
    LobbyClient quiet(none);
    quiet.SetPinger(&GatedPing);
    LobbyEvent event;
    event.mId = LOBBYEVT_SERVER;
    event.mRecord.mServerId = 4;
    const std::vector<uint8_t> payload = EncodeLobbyEvent(event);
    quiet.HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
    quiet.Update();
    quiet.Update();
    EXPECT_EQ(0, quiet.RunningPingThreads());
    // The job stays queued and the record below is still stored; just the start of the ping is
    // held back.
    EXPECT_EQ(1u, quiet.PingJobCount());
    EXPECT_EQ(0, sStarted.load());
    ASSERT_NE(nullptr, quiet.GetServer(4));
}

TEST_F(LobbyClientServersTest, ARepeatedIdKeepsTheFirstRecord)
{
    Server(7, "first");
    const LobbyServerRecord* first = client.GetServer(7);
    Server(7, "second");
    EXPECT_EQ("server:7:second:-1", Calls().back());
    ASSERT_EQ(first, client.GetServer(7));
    EXPECT_EQ("first", first->mName);
    sAllowed = 1000;
    UpdateUntilDone();
    // Both jobs report, with the stored record.
    EXPECT_EQ("server:7:first:107", Calls().back());
    EXPECT_EQ(nullptr, client.GetServer(8));
}

TEST_F(LobbyClientServersTest, ALatePingForAServerOfAnEarlierListIsDropped)
{
    Server(1, "old");
    client.Update();
    ASSERT_TRUE(lobbytest::WaitFor([] { return sStarted == 1; }));
    const LobbyServerRecord* old = client.GetServer(1);
    Simple(LOBBYEVT_SERVER_LIST_BEGIN);
    Server(2, "new");
    EXPECT_EQ(nullptr, client.GetServer(1));
    // The menus may still hold the old record: it stays readable.
    EXPECT_EQ("old", old->mName);
    Calls().clear();
    sAllowed = 1000;
    UpdateUntilDone();
    // Server 1's ping is let go too, but its id is no longer in the list, so 100 + 2 is the one
    // result reported.
    EXPECT_EQ((std::vector<std::string>{"server:2:new:102"}), Calls());
}

TEST_F(LobbyClientServersTest, StoppingCancelsRunningPingsWithoutWaitingForThem)
{
    for (uint32_t id = 1; id <= 12; ++id)
        Server(id, "s");
    client.Update();
    ASSERT_TRUE(lobbytest::WaitFor([] { return sStarted == 10; }));
    // Nothing is allowed to finish: only the cancel ends them.
    client.StopPings();
    // Ten jobs were running and two still queued. Both kinds are gone when StopPings returns, and
    // the ten threads have left GatedPing through its cancel check.
    EXPECT_EQ(0u, client.PingJobCount());
    EXPECT_EQ(0, sRunning.load());
    Calls().clear();
    client.Update();
    EXPECT_TRUE(Calls().empty());
}
