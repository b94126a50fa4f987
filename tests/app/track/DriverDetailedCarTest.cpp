// The computer driver of the player's car, which runs the detailed model, in the sample race:
// told to slow from speed for a stretch ahead it brakes with what the detailed car's brakes
// and anti-lock brakes can take. It braked as the simple model's brakes would have been held
// on the detailed tyres' grip of the moment: 0.4 to 0.7 of the pedal on the straights, down to
// none in a bend, late and weakly.
#include "app/support/SampleRace.h"

#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"
#include "app/track/Waypoint.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

TEST(DriverDetailedCarTest, SlowingFromSpeedItBrakesWithWhatTheDetailedBrakesTake)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir.Path() + "/content", 2)) << race.Error();
    race.RestartAndGoGreen(1);
    Slot& player = *gDynMan.PPlayerOrNull();
    ASSERT_EQ(player.mVehicle.GetControl(), CONTROL_PLAYER);
    Vehicle& car = player.mVehicle;
    Driver& driver = player.mDriver;
    // At speed in the long bend after the start-finish straight, its inner wheels light.
    while ((car.GetSpeed() < 30.0f || std::fabs(driver.mSteering) < 0.06f) && race.Now() < 40.0)
        race.Run(1.0 / 40.0);
    ASSERT_GE(car.GetSpeed(), 30.0f);

    // From a few waypoints on the road is held to 10 m/s, as a pit lane is.
    const float limit = gSteward.mPitSpeedLimit;
    gSteward.mPitSpeedLimit = 10.0f;
    Waypoint* w = driver.CurrentWaypoint();
    ASSERT_NE(w, nullptr);
    for (int32_t i = 0; i < 4; ++i)
        w = w->next;
    for (int32_t i = 0; i < 40; ++i, w = w->next)
        w->mWpse[0] = 1;

    const float from = car.GetSpeed();
    float pedal = 0.0f;
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        race.Run(1.0 / 40.0);
        pedal += driver.mBrakes / 40.0f;
    }
    gSteward.mPitSpeedLimit = limit;
    // The pedal over the second: the whole of it on the anti-lock brakes, eased by the traction
    // control where the light inner rear slides. Held to the simple model's brakes on the
    // detailed tyres' grip of each tick it was 0.3 (at times none), and the car lost 4 m/s.
    EXPECT_GT(pedal, 0.7f);
    EXPECT_GT(from - car.GetSpeed(), 7.0f);
}

} // namespace
} // namespace qorv
