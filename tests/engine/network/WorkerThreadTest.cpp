// The worker: its passes on a stepped clock (the pass gate, the clamped time step, the periodic
// step, the statistics lines and the exit banner), and on a real thread its pause, resume and
// stop, which it takes only at its sleep point.
#include "engine/network/MainThread.h"
#include "engine/network/WorkerThread.h"

#include "engine/network/Connection.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/Message.h"
#include "engine/network/WSPacket.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"
#include "support/SteppedCounter.h"
#include "support/TransportSoak.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// A loopback whose receive and send processing report work as a test scripts it, per pass,
// and which counts its passes and periodic steps.
class ScriptedConnection : public test::LoopbackConnection
{
public:
    using test::LoopbackConnection::LoopbackConnection;

    // Counts the pass. Scripted compares against this number, so it has to rise before the receive
    // and send calls of the same pass.
    void PruneNodes() override { ++passes; }
    bool ProcessReceive() override { return Scripted(receives); }
    bool ProcessSend() override { return Scripted(sends); }
    // Keeps the seconds handed to each periodic step, so a test can check both how often it ran
    // and how much time it was given.
    bool PeriodicUpdate(float seconds) override
    {
        periodic.push_back(seconds);
        return true;
    }

    // For a pass number, how many calls report work.
    struct Script
    {
        // {2500, 2} means that in pass 2500 the first two calls report work and the third reports
        // none.
        uint32_t pass = 0;
        int32_t working = 0;
    };
    std::vector<Script> receives;
    std::vector<Script> sends;
    // Atomic because the tests on a real thread read it while the worker raises it.
    std::atomic<uint32_t> passes{0};
    std::vector<float> periodic;

private:
    // Returns true until the current pass's entry is used up, then resets the count and returns
    // false. With {2500, 2} the calls of pass 2500 give true, true, false. A further call in that
    // pass would start over, so the caller has to stop at the first false.
    bool Scripted(const std::vector<Script>& script)
    {
        for (const Script& s : script)
        {
            if (s.pass == passes && mCalls[&script == &receives]++ < s.working)
                return true;
        }
        mCalls[&script == &receives] = 0;
        return false;
    }

    // Calls answered so far in this pass. The comparison used as index is 1 for receives and 0 for
    // sends, so the two scripts do not disturb each other.
    int32_t mCalls[2] = {};
};

class WorkerPassesTest : public testing::Test
{
protected:
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const test::LoggedLine& line : mResponse.SystemLines())
            texts.push_back(line.text);
        return texts;
    }

    // The counter and the response are declared before mImpl, which is given pointers or
    // references to them: members are built in this order and destroyed in reverse, so both
    // outlive it.
    test::SteppedCounter mCounter;
    test::RecordingResponse mResponse;
    ScriptedConnection mImpl{test::LoopbackDescription(mResponse, &mCounter)};
};

} // namespace

// Without any advance of the clock no turn gets past the gate, and the exit banner has to divide
// by an elapsed time of zero. It uses 0.0001 s instead: 3 skipped turns / 0.0001 = 30000 per
// second.
TEST_F(WorkerPassesTest, AStillClockSkipsEveryTurnAndTheBannerDividesByATenThousandthOfASecond)
{
    WorkerPasses passes(mImpl);
    for (int i = 0; i < 3; ++i)
        passes.Turn();
    EXPECT_EQ(passes.GetPassCount(), 0u);
    EXPECT_EQ(passes.GetSkippedCount(), 3u);
    passes.LogExit();
    const std::vector<std::string> expected = {
        "------------------------------------------------------------",
        "|**********************************************************|",
        "|**********************************************************|",
        "|**       MainThread() Exiting                           **|",
        "|** 0 passes in     0.00 seconds (   0.000 p/s)",
        "|** 3 passes skipped in     0.00 seconds (30000.000 p/s)",
        "|**********************************************************|",
        "|**********************************************************|",
        "------------------------------------------------------------",
    };
    EXPECT_EQ(Texts(), expected);
    for (const test::LoggedLine& line : mResponse.SystemLines())
        EXPECT_EQ(line.level, 2);
}

TEST_F(WorkerPassesTest, APassWaitsForMoreThanAHundredAndTwentyEighthOfASecond)
{
    WorkerPasses passes(mImpl);
    // 0.0078125 is exactly 1/128 and has an exact binary form, so this turn lands on the limit
    // itself and is skipped; one microsecond more opens the gate.
    mCounter.AdvanceSeconds(0.0078125);
    passes.Turn();
    EXPECT_EQ(passes.GetPassCount(), 0u);
    mCounter.AdvanceSeconds(0.000001);
    passes.Turn();
    EXPECT_EQ(passes.GetPassCount(), 1u);
    // The gate measures from the pass's start.
    passes.Turn();
    EXPECT_EQ(passes.GetPassCount(), 1u);
    // The turn exactly on the limit and the one right after the pass.
    EXPECT_EQ(passes.GetSkippedCount(), 2u);
}

TEST_F(WorkerPassesTest, EveryTwoThousandFiveHundredthPassReportsItsOwnCounts)
{
    // Pass 4999 does work but does not report. The line for pass 5000 must show 0 r, which proves
    // that the counts are those of the reporting pass and not a sum since the last line.
    mImpl.receives = {{2500, 2}, {4999, 3}};
    mImpl.sends = {{2500, 5}, {5000, 1}};
    WorkerPasses passes(mImpl);
    for (int i = 0; i < 5000; ++i)
    {
        // 0.01 s is more than 1/128 s, so each turn is a full pass and the pass number equals the
        // turn number.
        mCounter.AdvanceSeconds(0.01);
        passes.Turn();
    }
    EXPECT_EQ(passes.GetPassCount(), 5000u);
    const std::vector<test::LoggedLine> lines =
        mResponse.LinesStartingWith("<<<<<<<<<<<| Completed MainThread() Pass ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "<<<<<<<<<<<| Completed MainThread() Pass 2500 (3 s / 2 r) dropped: 0 malformed, 0 "
                             "oversized, 0 unknown sender, 0 wrong role or channel, 0 rate-limited, 0 "
                             "connections refused");
    // A search from the back limited to position 0 matches at the very start or not at all, so
    // this is a prefix check; the drop counts behind it are left open.
    EXPECT_EQ(lines[1].text.rfind("<<<<<<<<<<<| Completed MainThread() Pass 5000 (1 s / 0 r) dropped: ", 0), 0u)
        << lines[1].text;
    EXPECT_EQ(lines[1].level, 2);
}

TEST_F(WorkerPassesTest, TheStatisticsLineCarriesTheDropCounters)
{
    // The line's 2 malformed are this counted drop and the two-byte packet below, which is shorter
    // than its counts and is refused by ExtractReceived. So refusals made while cutting out a
    // packet reach the same figure as drops counted directly.
    mImpl.CountDrop(DropReason::Malformed);
    mImpl.CountDrop(DropReason::RateLimited);
    const uint8_t shortPacket[] = {4, 0};
    WSPacket packet;
    EXPECT_FALSE(mImpl.ExtractReceived(packet, shortPacket, sizeof shortPacket));
    WorkerPasses passes(mImpl);
    for (int i = 0; i < 2500; ++i)
    {
        mCounter.AdvanceSeconds(0.01);
        passes.Turn();
    }
    const std::vector<test::LoggedLine> lines = mResponse.LinesStartingWith("<<<<<<<<<<<| Completed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("dropped: 2 malformed, 0 oversized, 0 unknown sender, 0 wrong role or channel, 1 "
                                 "rate-limited"),
              std::string::npos)
        << lines[0].text;
}

// A stall of 25 s is cut to a step of 10 s, and each consumer of the time step has to see the cut
// value.
TEST_F(WorkerPassesTest, ALongStallFeedsExactlyTenSecondsIntoTheQueryIntervalAndThePeriodicStep)
{
    WorkerPasses passes(mImpl);
    mCounter.AdvanceSeconds(0.01);
    passes.Turn();
    // Zeroed after the first pass so that the interval read below holds the stalled pass's step
    // alone.
    mImpl.SetQueryInterval(0.0);
    Message* delayed = mImpl.CheckOutMessage();
    // This delay runs out within the one clamped step, so the message moves from the delayed queue
    // to the outgoing one in that pass.
    delayed->SetDelay(9999);
    mImpl.AppendDelayed(delayed);
    mCounter.AdvanceSeconds(25.0);
    passes.Turn();
    EXPECT_EQ(mImpl.GetQueryInterval(), 10.0);
    ASSERT_EQ(mImpl.periodic.size(), 1u);
    // The periodic step also gets the first pass's 0.01 s, which was too short to trigger it: 0.01
    // + 10 = 10.01.
    EXPECT_FLOAT_EQ(mImpl.periodic[0], 10.01f);
    EXPECT_EQ(mImpl.CountDelayed(), 0);
    EXPECT_EQ(mImpl.CountOutgoing(), 1);
}

TEST_F(WorkerPassesTest, ThePeriodicStepWaitsForMoreThanAThirdOfASecondAndTakesAllOfIt)
{
    WorkerPasses passes(mImpl);
    mCounter.AdvanceSeconds(0.333);
    passes.Turn();
    EXPECT_TRUE(mImpl.periodic.empty()); // exactly 0.333 s waits
    mCounter.AdvanceSeconds(0.01);
    passes.Turn();
    ASSERT_EQ(mImpl.periodic.size(), 1u);
    // The whole 0.333 + 0.01 s is handed over, not just the 0.333 s threshold with the rest kept
    // back.
    EXPECT_NEAR(mImpl.periodic[0], 0.343f, 1e-6f);
}

// The worker is made paused and destroyed before anyone resumes it. Its function still runs to the
// exit banner, but takes no turn, so both the passes and the skipped ones read 0.
TEST(WorkerThread, AStopBeforeTheFirstPassWritesTheBannerWithNoPassAndNoTurn)
{
    test::SteppedCounter counter;
    test::RecordingResponse response;
    Connection* connection = nullptr;
    const int32_t before = test::ThreadCount();
    ASSERT_TRUE(
        Connection::Create(test::LoopbackDescription(response, &counter), connection, test::LoopbackConnection::Make));
    EXPECT_TRUE(connection->GetImpl()->HasWorker());
    EXPECT_EQ(test::ThreadCount(), before + 1);
    EXPECT_TRUE(Connection::Destroy(connection));
    // The thread count is back at once, so Destroy waits for the worker's end instead of leaving
    // it to finish later.
    EXPECT_EQ(test::ThreadCount(), before);
    EXPECT_EQ(response.Created(), 1);
    EXPECT_EQ(response.Destroyed(), 1);
    const std::vector<test::LoggedLine> passes = response.LinesStartingWith("|** 0 passes in ");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].text, "|** 0 passes in     0.00 seconds (   0.000 p/s)");
    EXPECT_EQ(response.LinesStartingWith("|** 0 passes skipped in ").size(), 1u);
}

TEST(WorkerThread, PauseAndResumeWithoutAWorkerSucceedAtOnce)
{
    test::RecordingResponse response;
    // Built directly rather than through Connection::Create, so no worker is made. Pausing and
    // resuming still report success, and StopThread writes no banner.
    test::LoopbackConnection impl(test::LoopbackDescription(response));
    EXPECT_FALSE(impl.HasWorker());
    EXPECT_TRUE(impl.Resume());
    EXPECT_TRUE(impl.Suspend());
    EXPECT_FALSE(impl.HasWorker());
    impl.StopThread();
    EXPECT_TRUE(response.SystemLines().empty());
}

TEST(WorkerThread, APausedWorkerRunsNoPassUntilItIsResumed)
{
    test::RecordingResponse response;
    ScriptedConnection impl(test::LoopbackDescription(response));
    impl.StartThread();
    EXPECT_TRUE(impl.IsWorkerPaused());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(impl.passes.load(), 0u); // made paused

    ASSERT_TRUE(impl.Resume());
    // The worker runs on real time here, so the test polls for two passes with a limit of 5 s. The
    // assertion after the loop tells success from a timeout.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (impl.passes.load() < 2 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(impl.passes.load(), 2u);

    ASSERT_TRUE(impl.Suspend());
    // Read after Suspend has returned: the worker is then held at its sleep point, between passes,
    // so the number can no longer change.
    const uint32_t held = impl.passes.load();
    EXPECT_TRUE(impl.Suspend()); // a second pause changes nothing
    EXPECT_TRUE(impl.IsWorkerPaused());
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(impl.passes.load(), held);

    // Stopping a paused worker lets it go and waits for its end.
    impl.StopThread();
    EXPECT_FALSE(impl.HasWorker());
    // The release by StopThread lets the worker go to its end, not through another pass.
    EXPECT_EQ(impl.passes.load(), held);
    const std::vector<test::LoggedLine> banner = response.LinesStartingWith("|** ");
    // The prefix with its space matches the title and the two count lines; the border lines go on
    // with asterisks and do not match. Index 1 is therefore the passes line.
    ASSERT_EQ(banner.size(), 3u);
    EXPECT_EQ(banner[1].text.find("|** " + std::to_string(held) + " passes in "), 0u) << banner[1].text;
}

TEST(WorkerThread, AWakeOrAStopEndsTheWorkersSleep)
{
    struct Sleeper
    {
        WorkerThread worker;
        std::atomic<int> woken{0};
    };
    for (const bool wake : {true, false})
    {
        Sleeper sleeper;
        // A lambda without captures converts to a plain function pointer, so the sleeper reaches
        // it through the void argument.
        sleeper.worker.Start(
            [](void* argument)
            {
                auto* self = static_cast<Sleeper*>(argument);
                // 60 s is far beyond the test's limit of 10 s, so finishing in time means that the
                // sleep was cut short.
                self->worker.Sleep(60000);
                ++self->woken;
            },
            &sleeper);
        const auto start = std::chrono::steady_clock::now();
        sleeper.worker.Resume();
        if (wake)
        {
            // The worker may not have reached its Sleep yet. The wake has to count even then, or
            // the loop would run out its 10 s and the time check would fail.
            sleeper.worker.Wake();
            while (sleeper.woken.load() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // In the round without a wake this alone has to end the sleep. It returns once the
        // worker's function is done, so woken is already 1 on the next line.
        sleeper.worker.Stop();
        EXPECT_EQ(sleeper.woken.load(), 1) << wake;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << wake;
        EXPECT_FALSE(sleeper.worker.Exists());
    }
}
