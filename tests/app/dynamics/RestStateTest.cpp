// The player's car parked in its garage on the sample circuit's test day comes to rest: its
// steps then hold it as it stands, with no drift, while its engine idles and warms on, and the
// throttle, a contact, a move from outside, a flat tyre, the crew or a wetter surface wakes it. Before, the parked car was
// simulated as a moving one for as long as it stood, creeping on its springs.
#include "app/support/SampleRace.h"
#include "app/support/ScriptedDriving.h"

#include "app/core/GameState.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace qorv
{
namespace
{

class ParkedCar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRace.mPilotPlayerCar = false;
        ASSERT_TRUE(mRace.Start(mDir.Path() + "/content", 1)) << mRace.Error();
        mRace.RestartTimedSession(1, GSESS_TESTDAY);
        ASSERT_TRUE(Car().IsInGarage());
        test::SetDrivingInputs(mIn);
        // Its engine started and settled on its springs, then a second still.
        mRace.Run(5.0);
        ASSERT_TRUE(gHDVehicle.IsAtRest()) << "speed " << gHDVehicle.GetSpeed();
    }

    static Vehicle& Car() { return gDynMan.PSlot(0)->mVehicle; }

    test::TempDir mDir;
    test::SampleRace mRace;
    DrivingControls mIn;
};

TEST_F(ParkedCar, RestsWhereItStandsWhileItsEngineIdlesOn)
{
    double pose[3];
    std::copy(gHDVehicle.mPosition, gHDVehicle.mPosition + 3, pose);
    const double angles[3] = {gHDVehicle.mAngles[0], gHDVehicle.mAngles[1], gHDVehicle.mAngles[2]};
    const Vector3 shown = Car().mPosition;
    const double engine = gHDVehicle.mEngineSpeed;
    const double oil = gHDVehicle.mOilTemp;
    mRace.Run(10.0);
    EXPECT_TRUE(gHDVehicle.IsAtRest());
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(gHDVehicle.mPosition[i], pose[i]) << "no drift, axis " << i;
        EXPECT_EQ(gHDVehicle.mAngles[i], angles[i]) << "the same pose, angle " << i;
    }
    EXPECT_EQ((Car().mPosition - shown).Length(), 0.0f) << "the car as the game shows it";
    EXPECT_TRUE(Car().IsInGarage());
    EXPECT_GT(gHDVehicle.mEngineSpeed, 50.0) << "the engine still idles";
    EXPECT_EQ(gHDVehicle.mEngineSpeed, engine);
    EXPECT_NE(gHDVehicle.mOilTemp, oil) << "its oil's temperature goes on as it would";
}

TEST_F(ParkedCar, TheThrottleWakesItAndTheAidDrivesItOut)
{
    const Vector3 garage = Car().mPosition;
    mIn.mThrottle = 1.0f;
    test::SetDrivingInputs(mIn);
    mRace.Run(0.5);
    EXPECT_FALSE(gHDVehicle.IsAtRest());
    mIn.mThrottle = 0.0f;
    test::SetDrivingInputs(mIn);
    mRace.Run(3.0);
    EXPECT_GT((Car().mPosition - garage).Length(), 2.0f) << "it drove off";
}

// Each wakes the resting car, which then settles and rests again.
TEST_F(ParkedCar, AContactAMoveAFlatTyreACrewOrAWetterSurfaceWakesIt)
{
    const struct
    {
        const char* what;
        std::function<void()> change;
    } wakes[] = {
        {"a contact",
         []
         {
             const double point[3] = {gHDVehicle.mPosition[0], gHDVehicle.mPosition[1], gHDVehicle.mPosition[2]};
             const double force[3] = {2000.0, 0.0, 0.0};
             gHDVehicle.AddCollisionForce(point, force);
         }},
        {"moved from outside",
         []
         {
             const double offset[3] = {0.0, 0.05, 0.0};
             gHDVehicle.Translate(offset);
         }},
        {"a flat tyre", [] { gHDVehicle.GetWheel(W_FL).Puncture(true); }},
        {"the crew's wedge", [] { gHDVehicle.ApplyPitModification(VM_WEDGE, gHDVehicle.mWedge + 0.01); }},
        {"a wetter surface",
         [] { gWeather.mConditions.onPathWetness = gWeather.mConditions.offPathWetness = 0.6f; }},
    };
    for (const auto& wake : wakes)
    {
        ASSERT_TRUE(gHDVehicle.IsAtRest()) << "before " << wake.what;
        wake.change();
        mRace.Frame();
        EXPECT_FALSE(gHDVehicle.IsAtRest()) << wake.what;
        mRace.Run(3.0);
    }
}

} // namespace
} // namespace qorv
