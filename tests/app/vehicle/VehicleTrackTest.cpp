/*
 * Checks a vehicle's off-track and pit-lane answers against one hand-built waypoint placed
 * straight into its cache.
 */
#include "app/track/Waypoint.h"
#include "app/vehicle/Vehicle.h"

#include <gtest/gtest.h>

using namespace qorv;

namespace
{

TEST(VehicleTrackTest, OffTrackAndPitLaneByTheCachedWaypoint)
{
    Waypoint waypoint;
    waypoint.mPos = {100.0f, 0.0f, 50.0f};
    waypoint.mPerp = {1.0f, 0.0f, 0.0f};
    waypoint.mWidth[0] = 5.0f;
    waypoint.mWidth[1] = 6.0f;
    waypoint.mBranchID = BID_MAIN;
    Vehicle car;
    EXPECT_FALSE(car.IsOffTrack());
    EXPECT_FALSE(car.IsInPitLane());

    // The perpendicular runs along x, and a car is off track 2 m past the width: 5 + 2 = 7 m
    // towards lower x, so 93.1 is on and 92.9 off; 6 + 2 = 8 m towards higher x, so 107.9 is on.
    const struct
    {
        float x;
        bool off;
    } cases[] = {{100.0f, false}, {93.1f, false}, {92.9f, true}, {107.9f, false}, {108.1f, true}};
    for (const auto& c : cases)
    {
        car.mPosition = {c.x, 3.0f, 52.0f};
        car.mBestWaypoint = &waypoint;
        car.mBestWaypointPos = car.mPosition;
        EXPECT_EQ(car.IsOffTrack(), c.off) << c.x;
        // The cached waypoint is kept while the car stays within 0.25 m of where it was found.
        car.mPosition.x += 0.2f;
        EXPECT_EQ(car.GetBestWaypoint(), &waypoint);
    }
    waypoint.mBranchID = BID_PIT;
    EXPECT_TRUE(car.IsInPitLane());
    car.mBestWaypoint = nullptr;
}

} // namespace
