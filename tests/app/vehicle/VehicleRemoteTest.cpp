#include "app/support/TrackSurface.h"

#include "app/core/SimClock.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/HTree.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qorv;

namespace
{

class VehicleRemoteTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gMainQueue.Process();
        gSimClock.Reset();
        car.mGraphics = VehGraphics{};
        car.mControl = CONTROL_NONE;
        car.mUpdateTime = 0.0f;
        car.mVelocity = {};
        car.mAngularVelocity = {};
        car.mPosition = {};
    }

    Vehicle& car = gSlots[3].mVehicle;
};

TEST_F(VehicleRemoteTest, TerrainEventsAreSentAtMostEveryEighthSecondAndRefreshedAfter4s)
{
    car.mSlotIndex = 3;
    struct Step
    {
        double time;
        int32_t softSkid; // rear right wheel's light-slide level in sevenths before the call
        int32_t sent;
    };
    const std::vector<Step> steps = {
        {0.125, 0, 0}, // the state has not changed since the restart
        {0.2, 3, 1},   // a change goes out
        {0.3, 5, 0},   // the next change within 0.125 s waits
        {0.33, 5, 1},  // and goes out once the interval passed
        {0.6, 5, 0},   // unchanged: nothing
        {4.3, 5, 0},   // still within 4 s of the last one
        {4.34, 5, 1},  // after 4 s the same state is sent again
    };
    for (const Step& step : steps)
    {
        gSimClock.mTime = step.time;
        car.mGraphics.mWheelEffect[W_RR].softSkidAlpha = static_cast<float>(step.softSkid) / 7.0f;
        const int32_t before = gMainQueue.NumEvents();
        car.PostTerrainEvent();
        EXPECT_EQ(gMainQueue.NumEvents() - before, step.sent) << "at " << step.time;
    }
    Event out;
    std::vector<int32_t> sizes;
    while (gMainQueue.NextEvent(out) == 1)
    {
        EXPECT_EQ(out.GetClass(), ECLASS_EFFECT);
        EXPECT_EQ(out.GetType(), ETYPE_TERRAIN);
        sizes.push_back(out.GetSize());
    }
    EXPECT_EQ(sizes, (std::vector<int32_t>{6, 6, 6}));
}

TEST_F(VehicleRemoteTest, OnlyCarsMovedByPhysicsHaveTheirShownPoseExtrapolated)
{
    for (int32_t control : {CONTROL_PLAYER, CONTROL_AI, CONTROL_REMOTE, CONTROL_PLAYBACK, CONTROL_TIMETRIAL})
    {
        car.mControl = control;
        car.mGraphics = VehGraphics{};
        car.mGraphics.mPosition = {-1.0f, -1.0f, -1.0f};
        car.mPosition = {5.0f, 0.0f, 0.0f};
        // Facing along the world's axes, whatever an earlier test left.
        car.mOrientation = EulerToMatrix({});
        car.mVelocity = {10.0f, 0.0f, 0.0f};
        car.mAngularVelocity = {0.0f, 1.0f, 0.0f};
        car.mUpdateTime = 1.0f;
        car.ExtrapolateGraphicsPose(1.02f);
        const bool moved = control <= CONTROL_REMOTE;
        EXPECT_NEAR(car.mGraphics.mPosition.x, moved ? 5.2f : -1.0f, 1e-5f) << control;
        EXPECT_NEAR(car.mGraphics.mAngles.y, moved ? 0.02f : 0.0f, 1e-5f) << control;
        EXPECT_EQ(car.mPosition.x, 5.0f);
    }
}

TEST_F(VehicleRemoteTest, BackfiresAreSentAtMostEvery4AndAHalfSeconds)
{
    car.mSlotIndex = 3;
    car.mLastBackfireTime = -10.0f;
    std::vector<int32_t> sent;
    for (double t : {1.0, 3.0, 5.4, 5.6})
    {
        gSimClock.mTime = t;
        const int32_t before = gMainQueue.NumEvents();
        car.PostBackfireEvent();
        sent.push_back(gMainQueue.NumEvents() - before);
    }
    EXPECT_EQ(sent, (std::vector<int32_t>{1, 0, 0, 1}));
}

TEST_F(VehicleRemoteTest, TheRideHeightFollowsTheSurfaceUnderThePlacedPointWithinATenthOfAMetre)
{
    test::TrackSurface::Flat(1.0f).Build();
    car.mRideHeight = 0.3f;
    const struct
    {
        Vector3 point;
        float smoothed;
    } cases[] = {
        {{2.0f, 1.5f, 3.0f}, 0.35f},     // 0.5 m above: held to 0.4
        {{2.0f, 1.32f, 3.0f}, 0.31f},    // 0.32 m above
        {{2.0f, 1.1f, 3.0f}, 0.25f},     // 0.1 m above: held to 0.2
        {{100.0f, 1.5f, 100.0f}, 0.25f}, // off the track: kept
    };
    for (const auto& c : cases)
    {
        car.UpdateRideHeight(c.point);
        EXPECT_NEAR(car.mSmoothedRideHeight, c.smoothed, 1e-5f) << c.point.y;
    }
    gHTree.Clear();
    car.mRideHeight = 0.0f;
    car.mSmoothedRideHeight = 0.0f;
}

} // namespace
