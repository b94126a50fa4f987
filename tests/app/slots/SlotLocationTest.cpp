/*
 * Tests how a car's state is packed into a location event and unpacked onto another car. In most
 * tests slot 1 writes the event with MakeLocationEvent and slot 0, switched to a remote, playback
 * or time-trial control, takes it through ApplyLocationEvent, without going through the queue. Two
 * tests look at the queue instead: when a network car posts, and which cars post. The slots,
 * clock, queue and network mode are globals, so state left behind by one test would reach the
 * next.
 */
#include "app/support/RaceField.h"

#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "engine/util/Rotation.h"
#include "app/support/CarPieces.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qorv;

namespace
{

// The fixture does not reset control type, active flag or current driver, so a test that changes
// one of these on a slot has to put it back itself.
class SlotLocationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Events left in the queue would upset a later test that expects an exact number of them.
        gMainQueue.Process();
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gSimClock.Reset();
        for (Slot& slot : gSlots)
        {
            slot.mLocSendTimer = 0.0f;
            slot.mVehicle.mGraphics = VehGraphics{};
            // Assigning a fresh VehGraphics also replaces its owner, so the slot must be set again
            // afterwards.
            slot.mVehicle.mGraphics.SetOwner(&slot);
            slot.mVehicle.mHornOn = 0;
            slot.mVehicle.mBrake = 0.0f;
            slot.mVehicle.mPosition = {};
            slot.mVehicle.mVelocity = {};
            slot.mVehicle.mUpdateTime = 0.0f;
        }
    }

    test::RaceField mField{2};
};

TEST_F(SlotLocationTest, ANetworkCarPostsByItsSendInterval)
{
    gNetComm.SetMode(NETCOMM_MODE_SERVER);
    Slot& car = gSlots[1];
    // A standing, active car waits 2.25 update intervals.
    gNetComm.Impl().mUpdateInterval = 0.1f / 2.25f;
    // 2.25 times 0.1 / 2.25 gives a send interval of 0.1 s, the figure the timer values below rest
    // on.
    ASSERT_NEAR(gNetComm.GetSlotUpdateInterval(1, -1.0f), 0.1f, 1e-6f);
    gSimClock.mFrameStep = 0.04;
    car.mLocSendTimer = 0.1f;
    std::vector<float> timers;
    std::vector<int32_t> posted;
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        const int32_t before = gMainQueue.NumEvents();
        car.PostLocationEvent();
        posted.push_back(gMainQueue.NumEvents() - before);
        timers.push_back(car.mLocSendTimer);
    }
    // With 0.04 s frames the timer runs 0.1, 0.06, 0.02, then -0.02: the third frame posts and
    // adds one interval, giving 0.08. The fourth frame is still above zero and posts nothing.
    EXPECT_EQ(posted, (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_NEAR(timers[0], 0.06f, 1e-6f);
    EXPECT_NEAR(timers[1], 0.02f, 1e-6f);
    EXPECT_NEAR(timers[2], 0.08f, 1e-6f);

    // After a stall the timer stays at minus one interval, and the next frame posts again.
    gSimClock.mFrameStep = 1.0;
    // 0.05 less a 1 s frame is -0.95, and adding one interval still leaves -0.85. The timer is
    // held at -0.1 instead, so a long stall does not cause a long run of catch-up posts.
    car.mLocSendTimer = 0.05f;
    car.PostLocationEvent();
    EXPECT_NEAR(car.mLocSendTimer, -0.1f, 1e-6f);
    gSimClock.mFrameStep = 0.04;
    const int32_t before = gMainQueue.NumEvents();
    car.PostLocationEvent();
    EXPECT_EQ(gMainQueue.NumEvents() - before, 1);
}

TEST_F(SlotLocationTest, OnlyCarsSimulatedHerePostEveryFrame)
{
    // With slot 0 remote, slot 1 is the one car left that is simulated here, hence one event with
    // owner 1.
    gSlots[0].mVehicle.SetControl(CONTROL_REMOTE, false);
    gMainQueue.GenerateLocations();
    EXPECT_EQ(gMainQueue.NumEvents(), 1);
    Event out;
    ASSERT_EQ(gMainQueue.NextEvent(out), 1);
    EXPECT_EQ(out.GetOwner(), 1);
    EXPECT_TRUE(out.IsExpandedZipLoc());
    gSlots[0].mVehicle.SetControl(CONTROL_PLAYER, false);
}

TEST_F(SlotLocationTest, TheCarsStateTravelsAndIsApplied)
{
    Slot& car = gSlots[1];
    car.mVehicle.mPosition = {5.0f, 1.0f, -7.0f};
    // The same time as the event's, so the pose is not moved on and x arrives as 5.
    car.mVehicle.mUpdateTime = 12.0f;
    car.mVehicle.mGraphics.mWheel[2].tire.attached = 0;
    const test::CarPieces rearWing(car.mVehicle.mGraphics, 0x2u);
    car.mVehicle.mGraphics.mRearWing.attached = 0;
    car.mVehicle.mGraphics.mHeadlightsOn = 1;
    car.mVehicle.mGear = -1;
    car.mVehicle.mBrake = 0.5f;
    car.mVehicle.mHornOn = 1;
    car.mCurrentDriver = 1;
    // Inactive just while the event is written: the flag is stored in the event, so reactivating
    // the car afterwards does not change it.
    car.SetActive(false);
    Event event;
    car.MakeLocationEvent(event, 12.0f);
    car.SetActive(true);
    EXPECT_EQ(event.mTime, 12.0f);
    ZipLoc loc(event);
    // Bit 2 is the detached wheel 2 and bit 5 the detached rear wing.
    EXPECT_EQ(loc.GetPartFlags(), (1u << 2) | (1u << 5));
    EXPECT_EQ(loc.GetFlagsB() & 0x2Fu, 0x2Fu); // horn, headlights, brakes, driver, inactive
    EXPECT_EQ(loc.GetCurrentDriver(), 1);

    Slot& ghost = gSlots[0];
    ghost.mVehicle.SetControl(CONTROL_PLAYBACK, false);
    ghost.ApplyLocationEvent(event, 12.0f);
    EXPECT_EQ(ghost.mVehicle.mGraphics.mPosition.x, 5.0f);
    // The reverse light follows from gear -1 and the brake light from the brake at 0.5; neither
    // light was set on the source.
    EXPECT_EQ(ghost.mVehicle.mGraphics.mReverseLightOn, 1);
    EXPECT_EQ(ghost.mVehicle.mGraphics.mBrakeLightOn, 1);
    EXPECT_EQ(ghost.mVehicle.mHornOn, 1);
    EXPECT_EQ(ghost.mCurrentDriver, 1);
    // A replayed car whose event says inactive is not drawn.
    EXPECT_EQ(ghost.mSlotFlags & SLOTFLAG_ACTIVE, 0u);
    ghost.SetActive(true);
    ghost.mCurrentDriver = 0;

    // A ghost's own headlights never travel; a remote car's steering stays within full lock.
    ghost.mVehicle.SetControl(CONTROL_TIMETRIAL, false);
    ghost.mVehicle.mGraphics.mHeadlightsOn = 1;
    ghost.MakeLocationEvent(event, 13.0f);
    EXPECT_EQ(ZipLoc(event).GetFlagsB() & 0x2u, 0u);
    // Clearing the low seven bits gives the lowest steering code, which must decode to exactly -1
    // and not beyond it.
    event.mPayload[0] = static_cast<uint8_t>(event.mPayload[0] & ~127u);
    ghost.mVehicle.SetControl(CONTROL_REMOTE, false);
    ghost.ApplyLocationEvent(event, 13.0f);
    EXPECT_EQ(ghost.mVehicle.mSteering, -1.0f);
    ghost.mVehicle.SetControl(CONTROL_PLAYER, false);
}

TEST_F(SlotLocationTest, ARemoteCarTakesThePoseControlsAndCuesOfItsEvent)
{
    Slot& source = gSlots[1];
    Vehicle& car = source.mVehicle;
    // The pose written is the one shown at the event's time: 0.1 s on from the physics.
    car.mPosition = {117.5f, 3.2f, -47.6f};
    car.mOrientation = EulerToMatrix({0.05f, 1.2f, -0.02f});
    car.mUpdateTime = 19.9f;
    // No rotation, so the yaw of 1.2 is still the same after the 0.1 s step.
    car.mAngularVelocity = {};
    car.mVelocity = {30.0f, 0.5f, -4.0f};
    car.mAcceleration = {2.0f, 0.0f, -1.0f};
    car.mEngineSpeed = 600.0f;
    car.mThrottle = 0.75f;
    car.mGear = 3;
    car.mSteering = 0.25f;
    car.mWheel[0].mSpin = -80.0f;
    car.mGraphics.mWheelOffset[0] = 0.1f;
    car.mGraphics.mPitLimiterLamp = 1;
    car.mGraphics.mHeadlightsOn = 1;
    car.mHornOn = 1;
    car.mTractionControl = 0.6f;
    Event event;
    source.MakeLocationEvent(event, 20.0f);

    Slot& remote = gSlots[0];
    remote.mVehicle.SetControl(CONTROL_REMOTE, false);
    remote.ApplyLocationEvent(event, 20.0f);
    const Vehicle& applied = remote.mVehicle;
    // 117.5 + 30 * 0.1 = 120.5, and z is -47.6 - 4 * 0.1 = -48. The acceleration is left out: its
    // 0.01 m in x would exceed the tolerance.
    EXPECT_NEAR(applied.mPosition.x, 120.5f, 1e-3f);
    EXPECT_NEAR(applied.mPosition.z, -48.0f, 1e-3f);
    EXPECT_NEAR(applied.mAngles.y, 1.2f, 1e-3f);
    EXPECT_NEAR(applied.mVelocity.x, 30.0f, 0.1f);
    EXPECT_NEAR(applied.mEngineSpeed, 600.0f, 5.0f);
    EXPECT_NEAR(applied.mThrottle, 0.75f, 0.02f);
    // The test sets no fuel on the source; the remote car is expected to hold half of its own
    // capacity.
    EXPECT_NEAR(applied.mFuel, 0.5f * applied.mFuelCapacity, 1e-4f);
    EXPECT_EQ(applied.mGear, 3);
    EXPECT_NEAR(applied.mSteering, 0.25f, 0.02f);
    EXPECT_NEAR(applied.mWheel[0].mSpin, -80.0f, 1.0f);
    EXPECT_NEAR(applied.mSound.mPosition.x, 120.5f, 1e-3f);
    EXPECT_EQ(applied.mGraphics.mPitLimiterLamp, 1);
    EXPECT_EQ(applied.mGraphics.mHeadlightsOn, 1);
    EXPECT_EQ(applied.mHornOn, 1);
    EXPECT_NEAR(applied.mTractionControl, 0.6f, 1.0f / 15.0f);
    EXPECT_EQ(applied.mGraphics.mGear, 3);
    remote.mVehicle.SetControl(CONTROL_PLAYER, false);
}

TEST_F(SlotLocationTest, DetachedPiecesFollowARemoteCarEvery15sAndAGhostAtEveryEvent)
{
    Slot& source = gSlots[1];
    Event intact;
    source.MakeLocationEvent(intact, 1.0f);
    source.mVehicle.mGraphics.mWheel[3].tire.attached = 0;
    Event broken;
    source.MakeLocationEvent(broken, 2.0f);

    struct Case
    {
        int32_t control;
        std::vector<float> times;
        std::vector<int32_t> attached; // the wheel's flag after each event
    };
    // The remote car refreshes its pieces at 1 s, so the broken events at 2 s and 10 s come too
    // early and the one at 16.5 s, 15.5 s later, takes the wheel off. The other two controls lose
    // it at the first broken event.
    const Case cases[] = {
        {CONTROL_REMOTE, {1.0f, 2.0f, 10.0f, 16.5f}, {1, 1, 1, 0}},
        {CONTROL_TIMETRIAL, {1.0f, 2.0f, 10.0f, 16.5f}, {1, 0, 0, 0}},
        {CONTROL_PLAYBACK, {1.0f, 2.0f}, {1, 0}},
    };
    for (const Case& c : cases)
    {
        Slot& car = gSlots[0];
        car.mVehicle.SetControl(c.control, false);
        // Makes the first event count as overdue, so the 15 s run from it and not from the
        // previous case.
        car.mLastLocRefreshTime = -FLT_MAX;
        car.mVehicle.mGraphics.mWheel[3].tire.attached = 1;
        for (size_t i = 0; i < c.times.size(); ++i)
        {
            car.ApplyLocationEvent(i == 0 ? intact : broken, c.times[i]);
            EXPECT_EQ(car.mVehicle.mGraphics.mWheel[3].tire.attached, c.attached[i]) << c.control << " event " << i;
        }
        car.SetActive(true);
    }
    gSlots[0].mVehicle.SetControl(CONTROL_PLAYER, false);
}

TEST_F(SlotLocationTest, ARetiredCarsNextEventHidesItsDriver)
{
    Slot& source = gSlots[1];
    source.mVehicle.mGraphics.mDriverPresent = 0;
    Event event;
    source.MakeLocationEvent(event, 3.0f);
    // Bit 3 carries the driver's presence and must be clear once he has left the car.
    EXPECT_EQ(ZipLoc(event).GetFlagsB() & (1u << 3), 0u);
    Slot& shown = gSlots[0];
    shown.mVehicle.SetControl(CONTROL_REMOTE, false);
    shown.mVehicle.mGraphics.mViewMode = 0;
    shown.ApplyLocationEvent(event, 3.0f);
    EXPECT_EQ(shown.mVehicle.mGraphics.mDriverPresent, 0);
    shown.mVehicle.SetControl(CONTROL_PLAYER, false);
}

} // namespace
