// The race soak's spin count: a car whose heading turns away from its way is counted once, a
// car that rolls back from rest (off its grid spot in neutral) is not counted at all.
#include "app/support/RaceQuality.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace
{

using namespace qorv;

constexpr double kFrame = 1.0 / 40.0;

struct Motion
{
    // The car's heading, radians, and its velocity along the world's -z (forward at yaw 0), m/s.
    float yaw;
    float speed;
};

// One computer car away from every garage spot, seen over the motions given frame by frame.
int32_t SpinsSeen(const std::vector<Motion>& frames)
{
    gDynMan.SetNumVehicles(1);
    Vehicle& car = gSlots[0].mVehicle;
    car.mControl = CONTROL_AI;
    car.mPosition = {200.0f, 0.0f, 200.0f};
    car.mGear = 0;
    test::RaceQuality quality;
    quality.Begin(0.0);
    double now = 0.0;
    for (const Motion& m : frames)
    {
        car.mAngles = {0.0f, m.yaw, 0.0f};
        car.mOrientation = EulerToMatrix(car.mAngles);
        car.mVelocity = {0.0f, 0.0f, -m.speed};
        now += kFrame;
        quality.Look(now);
    }
    return quality.Spins();
}

TEST(RaceQuality, ACarRollingBackFromRestHasNotSpunOneTurningAroundHas)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // From rest, backwards along its heading up to 3.5 m/s and back to rest.
    std::vector<Motion> rollingBack;
    for (int32_t i = 0; i <= 20; ++i)
        rollingBack.push_back({0.0f, -0.175f * static_cast<float>(i)});
    for (int32_t i = 20; i >= 0; --i)
        rollingBack.push_back({0.0f, -0.175f * static_cast<float>(i)});
    EXPECT_EQ(SpinsSeen(rollingBack), 0);

    // At 20 m/s the car's heading turns half round while it slides on, then it stops.
    std::vector<Motion> spinning;
    for (int32_t i = 0; i <= 20; ++i)
        spinning.push_back({kPi * static_cast<float>(i) / 20.0f, 20.0f - 0.5f * static_cast<float>(i)});
    spinning.push_back({kPi, 0.0f});
    EXPECT_EQ(SpinsSeen(spinning), 1);

    // The same spin, and the car, come to rest facing back, then rolls on backwards along its new
    // heading: one spin.
    std::vector<Motion> spinThenRoll = spinning;
    for (int32_t i = 0; i <= 20; ++i)
        spinThenRoll.push_back({kPi, 0.175f * static_cast<float>(i)});
    EXPECT_EQ(SpinsSeen(spinThenRoll), 1);
}

} // namespace
