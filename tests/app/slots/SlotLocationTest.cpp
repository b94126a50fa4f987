#include "app/support/RaceField.h"

#include "app/net/NetComm.h"
#include "app/shell/Game.h"
#include "app/shell/SimClock.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qorv;

namespace
{

class SlotLocationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gMainQueue.Process();
        gNetComm.SetMode(NETMODE_NONE);
        gSimClock.Reset();
        for (Slot& slot : gSlots)
        {
            slot.mLocSendTimer = 0.0f;
            slot.mVehicle.mGraphics = VehGraphics{};
            slot.mVehicle.mGraphics.SetOwner(&slot);
            slot.mVehicle.mHornOn = 0;
            slot.mVehicle.mBrake = 0.0f;
        }
    }

    test::RaceField mField{2};
};

TEST_F(SlotLocationTest, ANetworkCarPostsByItsSendInterval)
{
    gNetComm.SetMode(NETMODE_HOSTING);
    gNetComm.mSendInterval = 0.1f;
    gSimClock.mFrameStep = 0.04;
    Slot& car = gSlots[1];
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
    EXPECT_EQ(posted, (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_NEAR(timers[0], 0.06f, 1e-6f);
    EXPECT_NEAR(timers[1], 0.02f, 1e-6f);
    EXPECT_NEAR(timers[2], 0.08f, 1e-6f);

    // After a stall the timer stays at minus one interval, and the next frame posts again.
    gSimClock.mFrameStep = 1.0;
    car.mLocSendTimer = 0.05f;
    car.PostLocationEvent();
    EXPECT_NEAR(car.mLocSendTimer, -0.1f, 1e-6f);
    gSimClock.mFrameStep = 0.04;
    const int32_t before = gMainQueue.NumEvents();
    car.PostLocationEvent();
    EXPECT_EQ(gMainQueue.NumEvents() - before, 1);
    gNetComm.mSendInterval = 0.1f;
}

TEST_F(SlotLocationTest, OnlyCarsSimulatedHerePostEveryFrame)
{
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
    car.mVehicle.mGraphics.mPosition = {5.0f, 1.0f, -7.0f};
    car.mVehicle.mGraphics.mWheelAttached[2] = 0;
    car.mVehicle.mGraphics.mPieceExists[1] = 1;
    car.mVehicle.mGraphics.mPieceAttached[1] = 0;
    car.mVehicle.mGraphics.mHeadlights = 1;
    car.mVehicle.mGear = -1;
    car.mVehicle.mBrake = 0.5f;
    car.mVehicle.mHornOn = 1;
    car.mCurrentDriver = 1;
    car.SetActive(false);
    Event event;
    car.MakeLocationEvent(event, 12.0f);
    car.SetActive(true);
    EXPECT_EQ(event.mTime, 12.0f);
    ZipLoc loc(event);
    EXPECT_EQ(loc.GetPartFlags(), (1u << 2) | (1u << 5));
    EXPECT_EQ(loc.GetFlagsB() & 0x2Fu, 0x2Fu); // horn, headlights, brakes, driver, inactive
    EXPECT_EQ(loc.GetCurrentDriver(), 1);

    Slot& ghost = gSlots[0];
    ghost.mVehicle.SetControl(CONTROL_PLAYBACK, false);
    ghost.ApplyLocationEvent(event, 12.0f);
    EXPECT_EQ(ghost.mVehicle.mGraphics.mPosition.x, 5.0f);
    EXPECT_EQ(ghost.mVehicle.mGraphics.mReversingLamps, 1);
    EXPECT_EQ(ghost.mVehicle.mGraphics.mBrakeLamps, 1);
    EXPECT_EQ(ghost.mVehicle.mHornOn, 1);
    EXPECT_EQ(ghost.mCurrentDriver, 1);
    // A replayed car whose event says inactive is not drawn.
    EXPECT_EQ(ghost.mSlotFlags & SLOTFLAG_ACTIVE, 0u);
    ghost.SetActive(true);
    ghost.mCurrentDriver = 0;

    // A ghost's own headlights never travel; a remote car's steering stays within full lock.
    ghost.mVehicle.SetControl(CONTROL_TIMETRIAL, false);
    ghost.mVehicle.mGraphics.mHeadlights = 1;
    ghost.MakeLocationEvent(event, 13.0f);
    EXPECT_EQ(ZipLoc(event).GetFlagsB() & 0x2u, 0u);
    event.mPayload[0] = static_cast<uint8_t>(event.mPayload[0] & ~127u);
    ghost.mVehicle.SetControl(CONTROL_REMOTE, false);
    ghost.ApplyLocationEvent(event, 13.0f);
    EXPECT_EQ(ghost.mVehicle.mSteering, -1.0f);
    ghost.mVehicle.SetControl(CONTROL_PLAYER, false);
}

} // namespace
