// Computer-driven sample cars round the sample circuit on the simple model: they leave the
// grid at the green, follow the racing line, brake for the corners and stay on the track,
// keeping to their lateral targets through the bends and to the road passing a broken car on
// the inside of one; one whose brakes fail at speed pulls off to the edge without sliding; one
// whose engine fails at speed rolls off the driving line, and the car behind goes by it.
#include "app/support/SampleTrackRace.h"

#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/DriverShared.h"
#include "app/track/Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qorv
{
namespace
{

class DriverDrivingTest : public test::SampleTrackRace
{
protected:
    // How far along the lap from the line the car at mapped index is, laps included, m.
    float Along(int32_t index) const { return Driven(index) + mStartDist[index]; }
};

TEST_F(DriverDrivingTest, ACarDrivesALapOnTheTrack)
{
    StartField(1, 3);
    Run(1.0f);
    Slot& slot = gSlots[0];
    EXPECT_EQ(slot.mDriver.mDrivingReleased, 0);
    EXPECT_LT(slot.mVehicle.GetSpeed(), 0.5f);
    GoGreen();
    float worst = 0.0f;
    float top = 0.0f;
    for (int32_t second = 0; second < 120 && Driven(0) < gAIDatabase.mLapLength; ++second)
    {
        Run(1.0f);
        const Waypoint* w = slot.mDriver.CurrentWaypoint();
        ASSERT_NE(w, nullptr);
        const float lateral = Vector3::Dot(slot.mVehicle.mPosition - w->mPos, w->mPerp);
        const float room = lateral < 0.0f ? w->mWidth[0] : w->mWidth[1];
        worst = std::max(worst, std::fabs(lateral) - room);
        top = std::max(top, slot.mVehicle.GetSpeed());
    }
    EXPECT_GE(Driven(0), gAIDatabase.mLapLength);
    // The car's centre may touch the verge, never more.
    EXPECT_LT(worst, 2.0f);
    EXPECT_GT(top, 35.0f);
}

// A car alone keeps to its lateral target through the bends of two laps. Its front wheels were
// turned by the whole bearing of an aim point some 30 m ahead, which turns a car some six times
// tighter than the arc through that point: it ran up to 4.9 m inside its target in the bends
// from 600 to 1,000 m, 5.0 m from 2,400 to 2,470 m (where a car passing a broken one on the
// inside ran past the road's edge) and 5.8 m at worst over the lap.
TEST_F(DriverDrivingTest, ACarAloneKeepsToItsTargetThroughTheBends)
{
    struct Stretch
    {
        float from;
        float to;
        // The farthest the car may be from its lateral target there, m.
        float within;
    };
    const float lap = gAIDatabase.mLapLength;
    const Stretch stretches[] = {{600.0f, 1000.0f, 1.5f}, {2400.0f, 2470.0f, 1.0f}, {0.0f, lap, 3.0f}};
    float worst[std::size(stretches)] = {};
    StartField(1, 3);
    Run(1.0f);
    GoGreen();
    const Driver& driver = gSlots[0].mDriver;
    for (int32_t tick = 0; tick < 40 * 240 && Along(0) < 3.0f * lap; ++tick)
    {
        Run(0.025f);
        if (Along(0) < lap)
            continue;
        const float at = std::fmod(Along(0), lap);
        for (size_t k = 0; k < std::size(stretches); ++k)
            if (at >= stretches[k].from && at < stretches[k].to)
                worst[k] = std::max(worst[k], std::fabs(driver.mLateral - driver.mLateralTarget));
    }
    EXPECT_GE(Along(0), 3.0f * lap);
    for (size_t k = 0; k < std::size(stretches); ++k)
        EXPECT_LT(worst[k], stretches[k].within)
            << "from " << stretches[k].from << " to " << stretches[k].to << " m";
}

// A car broken down at the outside of the bend at 2,443 m, 2.4 m off the driving line, is passed
// on the inside with the passing car's whole body on the road. Cutting 4 to 5 m inside its target
// there, the passing car ran with its centre 0.3 m past the road's edge.
TEST_F(DriverDrivingTest, ACarPassingABrokenCarOnTheInsideOfABendStaysOnTheRoad)
{
    constexpr float kAt = 2443.0f;
    // The bend turns to the waypoints' -mPerp side: the broken car stands on the +mPerp side.
    constexpr float kOffLine = 2.4f;
    // Half the sample car's width, m.
    constexpr float kHalfWidth = 1.0f;
    StartField(2, 3);
    Run(1.0f);
    GoGreen();
    const float lap = gAIDatabase.mLapLength;
    for (int32_t tick = 0; tick < 40 * 200 && Along(1) < lap + 1800.0f; ++tick)
        Run(0.025f);
    ASSERT_GE(Along(1), lap + 1800.0f);
    const Waypoint* spot = nullptr;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint* w = gAIDatabase.GetWaypoint(i);
        if (w->mBranchID == BID_MAIN &&
            (spot == nullptr || std::fabs(w->mLapDist - kAt) < std::fabs(spot->mLapDist - kAt)))
            spot = w;
    }
    ASSERT_NE(spot, nullptr);
    // The car ahead stands there with its gearbox jammed, found at its driver's next review.
    Vehicle& broken = gSlots[0].mVehicle;
    broken.PlaceAt(spot->mPathPoint + spot->mPerp * kOffLine, {0.0f, spot->mHeading, 0.0f});
    broken.ResetMotion();
    broken.mGearboxFailed = 1;
    broken.mFailureState = 1;
    gSlots[0].mDriver.mNextQuarterReview = gSlots[0].mDriver.mTickTime;
    // The least room the passing car's centre leaves to the road's edge, from 80 m short of the
    // spot until it is 60 m past it.
    Vehicle& passing = gSlots[1].mVehicle;
    float least = 99.0f;
    const auto on = [&] { return std::fmod(Along(1), lap); };
    for (int32_t tick = 0; tick < 40 * 60 && on() < kAt + 60.0f; ++tick)
    {
        Run(0.025f);
        const Waypoint* w = passing.GetBestWaypoint();
        if (on() < kAt - 80.0f || w == nullptr)
            continue;
        const float across = Vector3::Dot(passing.mPosition - w->mPos, w->mPerp);
        least = std::min(least, (across < 0.0f ? w->mWidth[0] : w->mWidth[1]) - std::fabs(across));
    }
    EXPECT_GE(on(), kAt + 60.0f);
    EXPECT_LT(broken.GetSpeed(), 0.5f);
    EXPECT_GT(least, kHalfWidth) << "its centre " << least << " m from the road's edge";
    broken.mGearboxFailed = 0;
    broken.mFailureState = 0;
}

// A car whose brakes fail as it brakes from racing speed for a bend pulls off to the nearer edge
// of the road, its nose along its way, and comes to a stop there. Sent to the edge in one step
// at 50 m/s, it swerved, slid sideways over the road and back with its nose turned up to 80
// degrees from its way, and came to a stop mid-road, in the line of the cars behind.
TEST_F(DriverDrivingTest, ACarWhoseBrakesFailAtSpeedPullsOffToTheEdgeWithoutSliding)
{
    StartField(1, 3);
    Run(1.0f);
    GoGreen();
    Slot& slot = gSlots[0];
    Vehicle& v = slot.mVehicle;
    for (int32_t tick = 0; tick < 4000 && !(v.mBrake > 0.1f && v.GetSpeed() > 45.0f); ++tick)
        Run(0.025f);
    ASSERT_GT(v.GetSpeed(), 45.0f);
    // The brakes' failure as it strikes: one axle's brakes all but gone. The driver's review
    // that sends the car to the edge comes at the next tick.
    v.mFrontBrake.mTorquePerInput *= 1.0f / 32.0f;
    v.mFailureState = 2;
    slot.mDriver.mNextQuarterReview = slot.mDriver.mTickTime;
    float worstCosine = 1.0f;
    for (int32_t tick = 0; tick < 800 && v.GetSpeed() > 0.5f; ++tick)
    {
        Run(0.025f);
        if (v.GetSpeed() > 5.0f)
            worstCosine = std::min(worstCosine, v.GetHeadingCosine());
    }
    EXPECT_LT(v.GetSpeed(), 0.5f);
    // Within some 25 degrees of its way all along (it turned right round before).
    EXPECT_GT(worstCosine, 0.9f);
    const Waypoint* w = slot.mDriver.CurrentWaypoint();
    ASSERT_NE(w, nullptr);
    const float across = HorizontalDot(v.mPosition - w->mPathPoint, w->mPerp);
    const float edge = slot.mDriver.mWeave;
    // Off the driving line, nearer the edge it pulled off to than the line.
    EXPECT_GT(across * edge, 0.0f);
    EXPECT_GT(std::fabs(across), 0.5f * std::fabs(edge));
    v.mFailureState = 0;
}

// A car whose gearbox jams at racing speed rolls on once its driver has stopped its engine,
// leaves the driving line for the edge of the road and comes to rest there, and the car
// following it goes by at speed. Its brakes clamped on as its engine stopped, it stood within
// 3 s on the driving line, in the way of the cars behind, until race control removed it 20 s
// later.
TEST_F(DriverDrivingTest, ACarThatBreaksDownAtSpeedLeavesTheLineAndTheCarBehindGoesBy)
{
    StartField(2, 3);
    Run(1.0f);
    GoGreen();
    Slot& slot = gSlots[0];
    Vehicle& v = slot.mVehicle;
    Vehicle& behind = gSlots[1].mVehicle;
    // At speed on the driving line, the other car following 12 to 150 m behind.
    const auto cruising = [&]
    {
        const float gap = Along(0) - Along(1);
        const Waypoint* c = slot.mDriver.CurrentWaypoint();
        return c != nullptr && std::fabs(HorizontalDot(v.mPosition - c->mPathPoint, c->mPerp)) < 1.0f &&
               v.GetSpeed() > 35.0f && v.mBrake == 0.0f && Driven(0) > 300.0f && gap > 12.0f && gap < 150.0f;
    };
    for (int32_t tick = 0; tick < 4000 && !cruising(); ++tick)
        Run(0.025f);
    ASSERT_TRUE(cruising());
    // The gearbox's failure as it strikes; the driver's review that finds it comes at the next
    // tick and stops the engine.
    v.mGearboxFailed = 1;
    v.mFailureState = 1;
    slot.mDriver.mNextQuarterReview = slot.mDriver.mTickTime;
    // The slowest the car behind goes within 50 m of it, until it is 20 m past.
    float slowest = behind.GetSpeed();
    const auto step = [&]
    {
        Run(0.025f);
        if (Along(0) - Along(1) < 50.0f && Along(1) < Along(0) + 20.0f)
            slowest = std::min(slowest, behind.GetSpeed());
    };
    const float from = Along(0);
    for (int32_t tick = 0; tick < 2400 && v.GetSpeed() > 0.5f; ++tick)
        step();
    const float rolled = Along(0) - from;
    EXPECT_LT(v.GetSpeed(), 0.5f);
    const Waypoint* w = slot.mDriver.CurrentWaypoint();
    ASSERT_NE(w, nullptr);
    const float across = HorizontalDot(v.mPosition - w->mPathPoint, w->mPerp);
    // Clear of a car passing on the driving line: its own half width and the other's.
    EXPECT_GT(std::fabs(across), 2.0f) << "stood " << across << " m across, " << rolled << " m on";
    // The car behind goes by it, at no less than a slow bend's speed.
    for (int32_t tick = 0; tick < 1200 && Along(1) < Along(0) + 20.0f; ++tick)
        step();
    EXPECT_GT(Along(1), Along(0) + 20.0f);
    EXPECT_GT(slowest, 15.0f);
    v.mGearboxFailed = 0;
    v.mFailureState = 0;
}

} // namespace
} // namespace qorv
