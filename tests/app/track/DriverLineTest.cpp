// The line decision's look at the cars about a driver: the waypoint of another car, which every
// driver near it asks for in a tick, answers as the search from its current waypoint does.
#include "app/support/DriverFixture.h"

#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "app/track/TrafficList.h"
#include "app/track/Waypoint.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace qorv
{
namespace
{

using DriverLineTest = test::DriverFixture;

// Within a tick (the traffic list open) and outside one, after each change of what the answer
// depends on: the car's place, even by one bit, its current waypoint, the branch asked for and
// the tick.
TEST_F(DriverLineTest, AnotherCarsWaypointIsTheSearchsFromItsPlaceAndCurrentWaypoint)
{
    Driver& other = AI(1);
    Vehicle& car = Car(1).mVehicle;
    ASSERT_NE(other.CurrentWaypoint(), nullptr);
    const auto searched = [&](int32_t branch) {
        return gAIDatabase.FindNearestWaypointOnBranch(car.mPosition, other.CurrentWaypoint(), branch, false);
    };
    const struct
    {
        const char* change;
        std::function<void()> make;
        int32_t branch;
    } steps[] = {
        {"the first ask", [] {}, BID_MAIN},
        {"asked again", [] {}, BID_MAIN},
        {"moved 30 m along", [&] { car.mPosition = car.mPosition + other.CurrentWaypoint()->mDir * 30.0f; },
         BID_MAIN},
        {"moved by one bit", [&] { car.mPosition.x = std::nextafter(car.mPosition.x, 1e9f); }, BID_MAIN},
        {"its current waypoint moved on", [&] { other.mLookAhead[0] = other.CurrentWaypoint()->next; },
         BID_MAIN},
        {"another branch", [] {}, BID_PIT},
        {"the next tick, moved back",
         [&]
         {
             gTrafficList.Close();
             car.mPosition = car.mPosition - other.CurrentWaypoint()->mDir * 60.0f;
             gTrafficList.Open();
         },
         BID_MAIN},
        {"outside a tick, moved on",
         [&]
         {
             gTrafficList.Close();
             car.mPosition = car.mPosition + other.CurrentWaypoint()->mDir * 10.0f;
         },
         BID_MAIN},
    };
    gTrafficList.Open();
    for (const auto& step : steps)
    {
        step.make();
        Waypoint* const expected = searched(step.branch);
        ASSERT_NE(expected, nullptr) << step.change;
        EXPECT_EQ(other.NearestWaypointOnBranch(step.branch), expected) << step.change;
    }
    gTrafficList.Close();
}

// The yaw's cosine and sine, asked in turn with yaws that differ by a bit, by the sign of a zero
// or of a NaN, and asked again: each time std::cos's and std::sin's bits.
TEST_F(DriverLineTest, TheYawsCosineAndSineAreStdCosAndSinOfItsBits)
{
    const Driver& driver = AI(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float yaws[] = {0.5f,   0.5f,        std::nextafter(0.5f, 1.0f), 0.0f,          -0.0f, -0.0f, 0.0f,
                          3.1416f, -3.1416f,   1e30f,                      -nan,          nan,   0.5f};
    for (const float yaw : yaws)
    {
        float cosine = 0.0f;
        float sine = 0.0f;
        driver.YawCosSin(yaw, cosine, sine);
        EXPECT_EQ(std::bit_cast<uint32_t>(cosine), std::bit_cast<uint32_t>(std::cos(yaw))) << yaw;
        EXPECT_EQ(std::bit_cast<uint32_t>(sine), std::bit_cast<uint32_t>(std::sin(yaw))) << yaw;
    }
}

} // namespace
} // namespace qorv
