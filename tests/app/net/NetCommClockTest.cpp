// The game clock kept in step with the server's: the correction worked off frame by frame, the
// fixed-point time of the latency report, the sync answer's jump or residual and the client's
// tolerance against the server's latency reports.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/net/ClockValue.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Drives a client's NetComm through its clock calls directly, with no transport: a test sets the
// pending correction or hands over a sync answer or latency report, then reads back the game time,
// the remaining correction and the message centre. A sync answer either moves the clock or leaves
// a residual in mPendingClockCorrection, which ClockAdjust then works off in later frames. The
// game time and the message centre are globals, so tests set them before use, while mNet is new
// for each test.
class NetCommClockTest : public ::testing::Test
{
protected:
    // The message centre outlives a test, so it is emptied on both sides; text left by an earlier
    // test would otherwise satisfy Shows().
    void SetUp() override
    {
        gMessageCenter.Clear();
        mNet.SetMode(NETCOMM_MODE_CLIENT);
    }
    void TearDown() override { gMessageCenter.Clear(); }

    NetCommImpl& Impl() { return mNet.Impl(); }
    // Matches a substring and skips entries that are no longer live, so a removed message counts
    // as gone even if its text is still in the entry.
    static bool Shows(const char* text)
    {
        for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
            if (gMessageCenter.GetEntry(i).IsLive() && std::strstr(gMessageCenter.GetEntry(i).mText, text) != nullptr)
                return true;
        return false;
    }

    NetComm mNet;
};

// One percent of a 1/60 s frame is 1/6000 s, so a correction of 0.5 s takes 0.5 * 6000 = 3000
// frames, in either direction.
TEST_F(NetCommClockTest, ACorrectionIsWorkedOffAtOnePercentOfEachFrame)
{
    const double dt = 1.0 / 60.0;
    for (const double correction : {0.5, -0.5})
    {
        SCOPED_TRACE(correction);
        Impl().mPendingClockCorrection = correction;
        int32_t frames = 0;
        double steered = 0.0;
        // The bound on frames turns a correction that never reaches exactly zero into a failed
        // count instead of an endless loop.
        while (Impl().mPendingClockCorrection != 0.0 && frames < 10000)
        {
            const double step = mNet.ClockAdjust(dt);
            // The frame that finishes the correction adds only what is left, which may be less
            // than one percent, so the step size is checked only while something is still pending.
            if (Impl().mPendingClockCorrection != 0.0)
            {
                EXPECT_NEAR(dt + std::copysign(dt * 0.01, correction), step, 1e-12);
            }
            // Sums what was added beyond the real frame time; the total must equal the correction,
            // so nothing is lost or applied twice.
            steered += step - dt;
            ++frames;
        }
        // One frame either way is allowed because repeated subtraction in floating point can leave
        // a sliver for an extra frame.
        EXPECT_NEAR(3000, frames, 1);
        EXPECT_NEAR(correction, steered, 1e-9);
    }
    EXPECT_EQ(dt, mNet.ClockAdjust(dt)); // nothing pending
}

// One percent of a 1/60 s frame is about 0.000167 s, so 0.0001 s fits into a single step and is
// applied whole. Finishing a correction takes away its own "Clock Adjust" line and must leave
// other messages alone.
TEST_F(NetCommClockTest, ACorrectionBelowOneStepEndsAtOnceAndRemovesTheClockMessage)
{
    for (const double correction : {0.0001, -0.0001})
    {
        gMessageCenter.PostMessage("Clock Adjust:  0.1ms", 3, MSG_DEFAULT_COLOUR, 5.0f);
        gMessageCenter.PostMessage("Synchronizing game", 3, MSG_DEFAULT_COLOUR, 5.0f);
        ASSERT_TRUE(Shows("Clock Adjust"));
        Impl().mPendingClockCorrection = correction;
        EXPECT_DOUBLE_EQ(1.0 / 60.0 + correction, mNet.ClockAdjust(1.0 / 60.0));
        EXPECT_EQ(0.0, Impl().mPendingClockCorrection);
        EXPECT_FALSE(Shows("Clock Adjust"));
        EXPECT_TRUE(Shows("Synchronizing game"));
    }
}

// StepClock takes no NetComm, so this test works on the global gNetComm instead of the fixture's
// mNet. A frame of 0.1 s gains one percent, 0.001 s: the step becomes 0.101, the time 10.101 and
// the correction 0.499.
TEST_F(NetCommClockTest, TheVideoManagersClockStepIsSteered)
{
    double& pending = gNetComm.Impl().mPendingClockCorrection;
    pending = 0.5;
    gVidMan.SetGameTime(10.0f);
    gVidMan.StepClock(0.1);
    EXPECT_NEAR(0.5 - 0.001, pending, 1e-9);
    EXPECT_NEAR(10.101, gSimClock.mTime, 1e-9);
    EXPECT_NEAR(0.101, gSimClock.mFrameStep, 1e-9);
    // The global NetComm outlives the test, and a remaining correction would steer the clock of
    // later ones.
    pending = 0.0;
}

// Values are limited to five seconds either way and stored in units of 0.00025 s. The expected
// numbers fit adding a half and cutting toward zero, which is why negatives come out one nearer
// zero: -1.0 s is -4000, plus 0.5 is -3999.5, stored as -3999. NaN is stored as 0.
TEST_F(NetCommClockTest, ClockValuesHoldFiveSecondsInQuartersOfAMillisecond)
{
    const struct
    {
        float seconds;
        int16_t stored;
    } cases[] = {
        {7.0f, 20000}, {5.0f, 20000}, {-0.00012f, 0}, {0.1f, 400}, {-1.0f, -3999}, {-7.0f, -19999}, {NAN, 0},
    };
    for (const auto& c : cases)
    {
        ClockValue value;
        value.Set(c.seconds);
        EXPECT_EQ(c.stored, value.mValue) << c.seconds;
        EXPECT_FLOAT_EQ(c.stored * 0.00025f, value.Get());
        // The latency report carries the same value.
        Event report;
        MakeLatencyReport(report, c.seconds, 1.0f);
        // Starts at a value that no case yields, so a reader that succeeds without writing its
        // result is noticed.
        float read = 1.0f;
        ASSERT_TRUE(ReadLatencyReport(report, read));
        EXPECT_FLOAT_EQ(value.Get(), read);
    }
}

// Up to half a second is left to ClockAdjust as a residual. At 0.7 s the clock jumps by the excess
// of 0.2 s and keeps 0.5 s, while 2.5 s is jumped whole with no residual. The message gives the
// jump, not the full difference.
TEST_F(NetCommClockTest, ASyncAnswerJumpsOrLeavesAResidual)
{
    // The session the client is already in, with the change flag at 0, so only the clock part of
    // the answer acts.
    const uint8_t same[2] = {static_cast<uint8_t>(gGameState.mSession), 0};
    const struct
    {
        float ahead; // the server's time less this machine's
        double moved;
        double residual;
        const char* message;
    } cases[] = {
        {0.3f, 0.0, 0.3, nullptr},
        {-0.3f, 0.0, -0.3, nullptr},
        {0.7f, 0.2, 0.5, "Synchronizing game (200 ms)"},
        {-0.7f, -0.2, -0.5, "Synchronizing game (-200 ms)"},
        {2.5f, 2.5, 0.0, "Synchronizing game"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ahead);
        gMessageCenter.Clear();
        // An old correction is put in place to show that the answer replaces it: with 0.3 s ahead
        // the result is 0.3, not 0.425.
        Impl().mPendingClockCorrection = 0.125;
        gVidMan.SetGameTime(100.0f);
        Impl().ApplySyncAnswer(100.0f + c.ahead, same, 2);
        EXPECT_NEAR(100.0 + c.moved, gVidMan.GetGameTime(), 0.01);
        EXPECT_NEAR(c.residual, Impl().mPendingClockCorrection, 0.01);
        if (c.message != nullptr)
            EXPECT_TRUE(Shows(c.message));
        else
            EXPECT_FALSE(Shows("Synchronizing"));
        EXPECT_FALSE(Impl().mResyncRequested);
    }
}

// A refused time must leave the clock, the pending correction and the messages as they were.
TEST_F(NetCommClockTest, AServerTimeNoSessionReachesMovesNothing)
{
    const uint8_t same[2] = {static_cast<uint8_t>(gGameState.mSession), 0};
    // Beyond the tick count's range, the answer's "no application time", before the start and
    // not numbers; the largest time the tick count holds still moves the clock.
    const struct
    {
        float serverTime;
        bool moves;
    } cases[] = {
        {1.0e30f, false}, {3.0e38f, false}, {-1.0e38f, false}, {-5.0f, false}, {INFINITY, false},
        {-INFINITY, false}, {NAN, false}, {5368000.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.serverTime);
        gMessageCenter.Clear();
        gVidMan.SetGameTime(100.0f);
        // Tick count and game time are both put back for each case, since an accepted answer moves
        // the clock.
        gDynMan.SetTickFromTime(100.0);
        Impl().mPendingClockCorrection = 0.125;
        Impl().ApplySyncAnswer(c.serverTime, same, 2);
        if (c.moves)
        {
            // Near 5368000 neighbouring floats are 0.5 apart, so a closer tolerance would test the
            // float and not the clock.
            EXPECT_NEAR(c.serverTime, gVidMan.GetGameTime(), 1.0);
            continue;
        }
        EXPECT_NEAR(100.0, gVidMan.GetGameTime(), 0.01);
        // Exact comparison works because 0.125 has an exact binary form and nothing may have
        // touched it.
        EXPECT_EQ(0.125, Impl().mPendingClockCorrection);
        EXPECT_FALSE(Shows("Synchronizing"));
    }
    gVidMan.SetGameTime(0.0f);
    gDynMan.SetTickFromTime(0.0);
}

// The second byte asks the client to follow the server into the session named by the first.
// Following means requesting a resync and bringing the next sync forward from 10 to 2 seconds; the
// session in gGameState is not changed here.
TEST_F(NetCommClockTest, TheSessionChangeFlagMovesTheClientEvenToTheSameSession)
{
    const int32_t session = gGameState.mSession;
    const uint8_t data[][2] = {
        {static_cast<uint8_t>(session), 1},
        {10, 1}, // no session of the game: the clock alone
    };
    for (const auto& d : data)
    {
        Impl().mResyncRequested = false;
        Impl().mTimeToNextSync = 10.0f;
        gVidMan.SetGameTime(50.0f);
        // The server's time equals the local one, so no clock correction mixes with the effect of
        // the flag.
        Impl().ApplySyncAnswer(50.0f, d, 2);
        const bool follows = d[0] < 10;
        EXPECT_EQ(follows, Impl().mResyncRequested) << int(d[0]);
        EXPECT_EQ(follows ? 2.0f : 10.0f, Impl().mTimeToNextSync);
        EXPECT_EQ(session, gGameState.mSession);
    }
    // Data of another length carries no session.
    const uint8_t longer[3] = {static_cast<uint8_t>(session), 1, 0};
    Impl().mResyncRequested = false;
    Impl().ApplySyncAnswer(50.0f, longer, 3);
    EXPECT_FALSE(Impl().mResyncRequested);
}

// The client compares its own measured latency with the one the server reports. Agreement within
// the tolerance narrows it by 5 %, but not below 0.01; disagreement widens it by 0.025 and brings
// the next sync to one second.
TEST_F(NetCommClockTest, TheServersLatencyReportSetsTheClientsTolerance)
{
    // The server's record, node 40, with a full window of 0.2 s samples.
    Impl().mNumPlayers = 1;
    Impl().mNodeIDToIndexMap[40u] = 0;
    Impl().mPlayerNodeInfo[0].mNodeID = 40;
    Impl().mPlayers[0].SetFlags(NetPlayer::kFlagServer | NetPlayer::kFlagReady);
    for (int32_t i = 0; i < NetCommStats::kSamples; ++i)
    {
        Impl().mStats.Update(0.6f);
        Event event;
        event.mNode = 40;
        // Sent at 99.8 and received at 100.0, which makes a latency sample of 0.2 s.
        event.mTime = 99.8f;
        Impl().mStats.OnMessageReceived(event, 100.0f);
    }
    // The order matters, as the tolerance carries over from case to case: 0.01 + 0.025 = 0.035,
    // then 0.035 * 0.95 = 0.03325, then 0.03325 + 0.025 = 0.05825. The report of 0.22 is 0.02 off
    // and agrees only because the case before it widened the tolerance.
    const struct
    {
        float reported;
        float nextSync;
        float tolerance;
    } cases[] = {
        {0.205f, 10.0f, 0.01f},  // agrees: the tolerance stays at its least
        {0.5f, 1.0f, 0.035f},    // disagrees: sync soon, wider
        {0.22f, 10.0f, 0.03325f}, // agrees within the wider tolerance: 5 % narrower
        {-0.1f, 1.0f, 0.05825f},  // a negative report never agrees
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reported);
        Impl().mTimeToNextSync = 10.0f;
        Event report;
        MakeLatencyReport(report, c.reported, 1.0f);
        Impl().HandleLatencyReport(report);
        EXPECT_EQ(c.nextSync, Impl().mTimeToNextSync);
        EXPECT_NEAR(c.tolerance, Impl().mClockTolerance, 1e-5f);
    }
}

} // namespace
} // namespace qorv
