// The "Autopit" aid on the sample circuit's test day, its pit lane's lines in place: the
// player's car waits in its garage until the player accelerates, the aid drives it down the
// pit lane and on along the pit exit, and lets go of it on the track, in gear and pointing
// along it. It drove off with no key pressed, and let go at the pit-out line, where the exit
// road still runs on to the track: a player who did nothing found the car stopped beside the
// track in neutral, facing the grass.
#include "app/support/SampleRace.h"
#include "app/support/ScriptedDriving.h"

#include "app/core/GameState.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qorv
{
namespace
{

double Wrapped(double a)
{
    while (a > std::numbers::pi)
        a -= 2.0 * std::numbers::pi;
    while (a < -std::numbers::pi)
        a += 2.0 * std::numbers::pi;
    return a;
}

TEST(TestDayAutopitTest, TheCarWaitsForThePlayerAndIsHandedOverOnTheTrackInGear)
{
    test::TempDir dir;
    test::SampleRace race;
    race.mPilotPlayerCar = false;
    ASSERT_TRUE(race.Start(dir.Path() + "/content", 1)) << race.Error();
    race.RestartTimedSession(1, GSESS_TESTDAY);
    ASSERT_NE(gHDVehicle.mAidLevel[AID_AUTOPIT], 0) << "the profile's aid, on by default";
    Vehicle& car = gDynMan.PSlot(0)->mVehicle;
    ASSERT_TRUE(car.IsInGarage());
    const Vector3 garage = car.mPosition;

    DrivingControls in;
    test::SetDrivingInputs(in);
    race.Run(3.0);
    EXPECT_TRUE(car.IsInGarage());
    // Settled on its springs, where it stood.
    EXPECT_LT((car.mPosition - garage).Length(), 0.3f) << "no key pressed";

    // The player presses the throttle for a moment and leaves the rest to the aid.
    in.mThrottle = 1.0f;
    test::SetDrivingInputs(in);
    race.Run(0.5);
    in.mThrottle = 0.0f;
    test::SetDrivingInputs(in);
    bool leftThePitLane = false;
    bool handedOver = false;
    for (int32_t step = 0; step < 400 && !handedOver; ++step)
    {
        race.Run(0.1);
        leftThePitLane = leftThePitLane || car.mPitModel.mInPitLane == 0;
        handedOver = leftThePitLane && !gHDVehicle.mAutoPitDriving;
    }
    ASSERT_TRUE(handedOver);
    const Waypoint* w = car.GetBestWaypoint();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mBranchID, BID_MAIN) << "on the track";
    EXPECT_GE(gHDVehicle.mGear, 1) << "in gear";
    EXPECT_GT(car.GetSpeed(), 10.0f);
    const double heading = std::atan2(-car.mOrientation(0, 2), -car.mOrientation(2, 2));
    EXPECT_LT(std::fabs(Wrapped(heading - std::atan2(w->mDir.x, w->mDir.z))), 0.25) << "along the track";
}

} // namespace
} // namespace qorv
