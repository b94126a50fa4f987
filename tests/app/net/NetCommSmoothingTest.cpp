// The smoothing of remote cars, the chat lines held for the next frame and the update interval.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qorv
{
namespace
{

// Feeds made-up positions and event ages to the network layer and checks what it shows for a
// remote car. Latency comes first, because the strength of the smoothing is taken from the
// estimated latency; Dampen or Drive then passes locations through DampenEvent, and the tests read
// the spring, damping, position and velocity kept for slot 0. That state carries over from one
// Dampen to the next, so a fresh start within a test needs ResetDamping. The last tests check the
// chat queue and the update interval.
constexpr float kFrame = 1.0f / 60.0f;
constexpr NODEID kDriver = 40;

// A client whose player table holds node 40, which drives the remote car of slot 0.
class NetCommSmoothingTest : public ::testing::Test
{
protected:
    // Node 40 must sit in the table and own slot 0, and the slot must be remote, for that node's
    // latency samples to steer the damping of slot 0.
    void SetUp() override
    {
        mNet.SetMode(NETCOMM_MODE_CLIENT);
        Impl().mNumPlayers = 1;
        Impl().mNodeIDToIndexMap[static_cast<uint32_t>(kDriver)] = 0;
        Impl().mSlotNodes[0] = kDriver;
        gSlots[0].mVehicle.mControl = CONTROL_REMOTE;
    }
    void TearDown() override
    {
        // gSlots and the player file are global and outlive the fixture, while mNet is made anew
        // for each test.
        gSlots[0].mVehicle.mControl = CONTROL_NONE;
        gPlrFile.MULTI_collision_threshold.Reset();
    }

    NetCommImpl& Impl() { return mNet.Impl(); }
    SlotDamping& Damping() { return Impl().mDamping[0]; }
    // samples events that node 40 made `late` seconds before they arrived.
    void Latency(float late, int32_t samples = NetCommStats::kSamples)
    {
        for (int32_t i = 0; i < samples; ++i)
        {
            // A node gives at most two samples a second, so 0.6 s passes before each event; with
            // much shorter steps 16 calls would leave the window short.
            Impl().mStats.Update(0.6f);
            Event event;
            event.mNode = static_cast<uint32_t>(kDriver);
            event.mTime = 100.0f - late;
            Impl().mStats.OnMessageReceived(event, 100.0f);
        }
    }
    // Slot 0's location at position, as the interpolator hands it on, after dampening.
    Vector3 Dampen(const Vector3& position, float frameTime = kFrame)
    {
        Event event;
        event.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, 0, 1.0f, ESEND_NORMAL);
        event.mNode = static_cast<uint32_t>(kDriver);
        ZipLoc(event).SetExpandedPose(position, Vector3{0.1f, 0.2f, 0.3f});
        Impl().DampenEvent(event, frameTime);
        const Vector3 angles = ZipLoc(event).GetExpandedAngles();
        EXPECT_FLOAT_EQ(0.2f, angles.y) << "the orientation is the interpolator's";
        return ZipLoc(event).GetExpandedPosition();
    }
    // A car at 30 m/s along x whose one position arrives 0.5 m early: frames of 1/60 s.
    // The largest difference between what is shown and what arrived.
    float Drive()
    {
        // The car moves 0.5 m a frame, and frame 10 arrives at 5.5 m instead of 5. Unsmoothed
        // positions come back unchanged, so a result of exactly 0 means no smoothing.
        float largest = 0.0f;
        for (int32_t frame = 0; frame < 20; ++frame)
        {
            Vector3 raw{30.0f * kFrame * static_cast<float>(frame), 0.0f, 5.0f};
            if (frame == 10)
                raw.x += 0.5f;
            const Vector3 shown = Dampen(raw);
            largest = std::max(largest, (shown - raw).Length());
        }
        return largest;
    }

    NetComm mNet;
};

TEST_F(NetCommSmoothingTest, TheSpringFollowsTheDriversLatency)
{
    struct Case
    {
        float latency;
        int32_t samples;
        bool smoothed;
        float spring;
    };
    // More latency gives a softer spring: 72.5 at 0.2 s lies halfway between 120 and 25, and from
    // 0.3 s on it stays at 25.
    const Case cases[] = {
        {0.05f, 16, false, SlotDamping::kResetSpring},
        {0.1f, 16, false, SlotDamping::kResetSpring}, // at the threshold: none
        {0.2f, 16, true, 72.5f},                      // t = 0.5
        {0.3f, 16, true, 25.0f},
        {0.8f, 16, true, 25.0f},
        {0.3f, 15, false, SlotDamping::kResetSpring}, // no full window yet
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.latency << " s, " << c.samples << " samples");
        Impl().mStats.Reset(true);
        Impl().ResetDamping();
        Latency(c.latency, c.samples);
        const float largest = Drive();
        if (c.smoothed)
            EXPECT_GT(largest, 0.05f);
        else
            EXPECT_EQ(0.0f, largest);
        EXPECT_NEAR(c.spring, Damping().mSpring, 0.01f);
        // Twice the root of the spring is critical damping for a unit mass: the car closes in
        // without swinging past. A spring of 25 gives 10.
        EXPECT_NEAR(c.smoothed ? 2.0f * std::sqrt(c.spring) : SlotDamping::kResetDamping, Damping().mDamping, 0.01f);
    }
}

TEST_F(NetCommSmoothingTest, ASmallChangeOfTheTargetKeepsTheSpring)
{
    Latency(0.2f); // target 72.5
    // 67.5 and 77.5 are exactly 5 from the target and are kept; 67.4 below is 5.1 away and is
    // replaced. A damping of 1 fits none of these springs, so a recalculation would show.
    for (const float held : {67.5f, 70.0f, 77.5f})
    {
        Damping().mSpring = held;
        Damping().mDamping = 1.0f;
        Dampen({1.0f, 0.0f, 0.0f});
        EXPECT_EQ(held, Damping().mSpring);
        EXPECT_EQ(1.0f, Damping().mDamping);
    }
    Damping().mSpring = 67.4f;
    Dampen({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(72.5f, Damping().mSpring, 0.01f);
}

TEST_F(NetCommSmoothingTest, ACollisionThresholdAtOrBelowTheSmoothingThresholdTurnsSmoothingOff)
{
    Latency(0.3f);
    for (const float threshold : {0.1f, 0.05f})
    {
        gPlrFile.MULTI_collision_threshold.Set(threshold);
        Impl().ResetDamping();
        EXPECT_EQ(0.0f, Drive()) << threshold;
    }
}

TEST_F(NetCommSmoothingTest, AJumpBeyondSixteenMetresIsTakenAsMeasured)
{
    Latency(0.3f);
    for (const float jump : {16.5f, 40.0f})
    {
        Impl().ResetDamping();
        // Measured from the reset position at 0, 16.5 m in 0.02 s stores 825 m/s: neither the
        // spring nor the acceleration limit touches a jump.
        const Vector3 shown = Dampen({jump, 0.0f, 0.0f}, 0.02f);
        EXPECT_EQ(jump, shown.x);
        EXPECT_EQ(jump, Damping().mPos.x);
        EXPECT_FLOAT_EQ(jump / 0.02f, Damping().mVel.x);
    }
    // Within 16 m the spring pulls.
    Impl().ResetDamping();
    EXPECT_LT(Dampen({15.0f, 0.0f, 0.0f}, 0.02f).x, 15.0f);
}

TEST_F(NetCommSmoothingTest, ALongFrameIsIntegratedAsAThirtiethOfASecond)
{
    Latency(0.3f);
    Dampen({0.0f, 0.0f, 0.0f});
    // 1 m in 0.1 s would measure 10 m/s; with the frame cut to 1/30 s it measures 30.
    Dampen({1.0f, 0.0f, 0.0f}, 0.1f);
    EXPECT_FLOAT_EQ(30.0f, Damping().mLastVel.x);
}

TEST_F(NetCommSmoothingTest, TheMeasuredAccelerationIsLimitedToFiftyMetresPerSecondSquared)
{
    Latency(0.3f);
    // On the prediction and at the measured speed: only the measured acceleration acts.
    // 3 m/s gained within 1/30 s is 90 m/s^2, taken as 50.
    const float dt = 1.0f / 30.0f;
    const Vector3 measured{3.0f * dt, 0.0f, 0.0f};
    SlotDamping& d = Damping();
    d.mVel = {3.0f, 0.0f, 0.0f};
    // Set one step behind the measured point, the car is predicted to land on it, which leaves the
    // spring nothing to pull.
    d.mPos = measured - d.mVel * dt;
    const Vector3 start = d.mPos;
    const Vector3 shown = Dampen(measured, dt);
    EXPECT_NEAR(3.0f + 50.0f * dt, d.mVel.x, 1e-4f);
    // The position advances by the mean of the old and new speed: (3 + 4.667) / 2 over 1/30 s is
    // about 0.128 m.
    EXPECT_NEAR(start.x + 0.5f * dt * (3.0f + d.mVel.x), shown.x, 1e-5f);
    EXPECT_EQ(0.0f, d.mVel.y);
}

TEST_F(NetCommSmoothingTest, ChatLinesBeforeAFrameKeepTheNewestSixtyFour)
{
    for (int32_t i = 0; i < 70; ++i)
        Impl().AppendChatLine("line " + std::to_string(i));
    ASSERT_EQ(64u, Impl().mChatQueue.size());
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ("line " + std::to_string(i + 6), Impl().mChatQueue[i]);
    mNet.Update();
    EXPECT_TRUE(Impl().mChatQueue.empty());
}

TEST_F(NetCommSmoothingTest, TheUpdateIntervalFollowsTheAgreedRate)
{
    EXPECT_FLOAT_EQ(1.0f / 24.0f, Impl().mUpdateInterval);
    for (const float rate : {6.0f, 10.0f, 20.0f})
    {
        Impl().SetMaxUpdates(rate);
        EXPECT_FLOAT_EQ(1.0f / rate, Impl().mUpdateInterval);
    }
    Impl().SetMaxUpdates(10.0f);
    const uint32_t flags = gSlots[0].mSlotFlags;
    gSlots[0].mSlotFlags |= SLOTFLAG_ACTIVE;
    gSlots[0].mVehicle.mVelocity = {40.0f, 0.0f, 0.0f};
    // A base of -1 selects the agreed interval. An active car at 40 m/s gets no extra wait, so the
    // 0.1 s comes back unchanged.
    EXPECT_FLOAT_EQ(0.1f, mNet.GetSlotUpdateInterval(0, -1.0f));
    gSlots[0].mVehicle.mVelocity = {};
    gSlots[0].mSlotFlags = flags;
}

} // namespace
} // namespace qorv
