// The per-node statistics: samples, estimates, the time window and the resets.
#include "app/net/NetCommStats.h"

#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

// A client whose player table holds nodes 40, 41 ... at indices 0, 1 ...; node 40 drives the
// remote car of slot 0.
class NetCommStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mNet.SetMode(NETCOMM_MODE_CLIENT);
        Players(4);
        Impl().mSlotNodes[0] = 40;
        gSlots[0].mVehicle.mControl = CONTROL_REMOTE;
    }
    void TearDown() override { gSlots[0].mVehicle.mControl = CONTROL_NONE; }

    NetCommImpl& Impl() { return mNet.Impl(); }
    NetCommStats& Stats() { return Impl().mStats; }
    void Players(int32_t count)
    {
        Impl().mNumPlayers = count;
        for (int32_t i = 0; i < count; ++i)
            Impl().mNodeIDToIndexMap[static_cast<uint32_t>(40 + i)] = static_cast<uint8_t>(i);
    }
    // One sample per call: an event from node made `late` seconds before now.
    float Sample(NODEID node, float late, float now = 100.0f)
    {
        Stats().Update(0.6f);
        Event event;
        event.mNode = static_cast<uint32_t>(node);
        event.mTime = now - late;
        Stats().OnMessageReceived(event, now);
        return event.mTime;
    }

    NetComm mNet;
};

TEST_F(NetCommStatsTest, ANodeHeardEveryFrameGivesAtMostTwoSamplesASecond)
{
    float now = 0.0f;
    for (int32_t frame = 0; frame < 24; ++frame) // 3 s of frames of 0.125 s
    {
        now += 0.125f;
        Stats().Update(0.125f);
        Event event;
        event.mNode = 41;
        event.mTime = now - 0.05f;
        Stats().OnMessageReceived(event, now);
    }
    EXPECT_EQ(Stats().GetSampleCount(1), 4);
    EXPECT_EQ(Stats().GetTimeSinceLastMessage(41), 0.0f);
    EXPECT_EQ(Stats().GetSampleCount(0), 0);
}

TEST_F(NetCommStatsTest, TheEstimateIsTheMeanOfTheMiddleThirdOfTheSortedSamples)
{
    float seconds = 0.0f;
    EXPECT_FALSE(Stats().GetLatency(40, seconds, false));
    EXPECT_FLOAT_EQ(seconds, 9.999f);
    for (float late : {0.010f, 0.050f, 0.030f})
        Sample(40, late);
    EXPECT_FALSE(Stats().GetLatency(40, seconds, false)); // fewer than 16
    EXPECT_NEAR(seconds, 0.030f, 1e-6f);
    EXPECT_FALSE(Stats().GetLatency(40, seconds, true));
    EXPECT_FLOAT_EQ(seconds, 9.999f);

    // 16 samples 10 .. 160 ms, out of order: sorted positions 5 to 9 are 60 .. 100.
    Stats().Reset(true);
    const int ms[16] = {160, 10, 150, 20, 140, 30, 130, 40, 120, 50, 110, 60, 100, 70, 90, 80};
    for (int m : ms)
        Sample(40, static_cast<float>(m) * 0.001f);
    EXPECT_TRUE(Stats().GetLatency(40, seconds, true));
    EXPECT_NEAR(seconds, 0.080f, 1e-6f);
    float delay = 1.0f;
    EXPECT_FALSE(Stats().GetPendingDelay(40, delay)); // within the 0.35 s window
    EXPECT_EQ(delay, 0.0f);
}

TEST_F(NetCommStatsTest, LateSamplesSaturateAndTheirDelayIsSigned)
{
    for (int i = 0; i < 16; ++i)
        Sample(40, 0.5f); // 500 ms: beyond 255, which eight bits would have wrapped
    float seconds = 0.0f;
    ASSERT_TRUE(Stats().GetLatency(40, seconds, true));
    EXPECT_NEAR(seconds, 0.5f, 1e-6f);
    float delay = 0.0f;
    ASSERT_TRUE(Stats().GetPendingDelay(40, delay));
    EXPECT_NEAR(delay, -0.15f, 1e-6f); // window 0.35 s less 0.5 s
    // The pending delay moves the node's event times on.
    Stats().Update(0.01f);
    Event event;
    event.mNode = 40;
    event.mTime = 99.0f;
    Stats().OnMessageReceived(event, 100.0f);
    EXPECT_NEAR(event.mTime, 99.15f, 1e-4f);

    // Far beyond what 16 bits of milliseconds hold.
    Stats().Reset(true);
    for (int i = 0; i < 16; ++i)
        Sample(41, 1.0e6f, 2.0e6f);
    ASSERT_TRUE(Stats().GetLatency(41, seconds, true));
    EXPECT_NEAR(seconds, 65.535f, 1e-3f);
    ASSERT_TRUE(Stats().GetPendingDelay(41, delay));
    EXPECT_NEAR(delay, -32.768f, 1e-3f);
}

TEST_F(NetCommStatsTest, EventTimesAreHeldWithinTheWindowOfThePast)
{
    const float window = Stats().GetLatencyWindow();
    ASSERT_FLOAT_EQ(window, 0.35f);
    const struct
    {
        float late;
        float held;
    } cases[] = {
        {-2.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.3f, 1.3f}, {5.0f, 1.35f}, {1.0e9f, 1.35f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(100.0f - Sample(42, c.late), c.held, 1e-4f) << c.late;
    // A node not in the table is left alone.
    EXPECT_NEAR(100.0f - Sample(77, 5.0f), 5.0f, 1e-4f);
}

TEST_F(NetCommStatsTest, OwnAndLocalCarsReadNoLatency)
{
    float seconds = 1.0f;
    // Node 41 drives no slot and is not this machine: no samples, no estimate.
    EXPECT_FALSE(Stats().GetLatency(41, seconds, false));
    gSlots[0].mVehicle.mControl = CONTROL_AI;
    EXPECT_TRUE(Stats().GetLatency(40, seconds, false));
    EXPECT_EQ(seconds, 0.0f);
}

TEST_F(NetCommStatsTest, AFullResetClearsEveryEntry)
{
    Players(NetCommStats::kNodes);
    for (int32_t i = 0; i < NetCommStats::kNodes; ++i)
        Sample(40 + i, 0.02f);
    Stats().Update(3.0f);
    EXPECT_GT(Stats().GetMessagesPerSecond(), 0.0f);
    Stats().Reset(true);
    EXPECT_EQ(Stats().GetMessagesPerSecond(), 0.0f);
    EXPECT_EQ(Stats().GetBytesPerSecond(), 0.0f);
    for (int32_t i = 0; i < NetCommStats::kNodes; ++i)
    {
        EXPECT_EQ(Stats().GetSampleCount(i), 0) << i;
        EXPECT_EQ(Stats().GetTimeSinceLastMessage(40 + i), 0.0f) << i;
    }
    // After the first reset the window follows the options.
    EXPECT_FLOAT_EQ(Stats().GetLatencyWindow(), 0.5f);
}

} // namespace
} // namespace qorv
