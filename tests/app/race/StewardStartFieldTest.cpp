// The field at the start: the standing start hands the cars back to their drivers, the
// rolling start sets them rolling from their raw grid spots; a retiree, a time-trial car and
// the player's car under the menus are left alone.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

constexpr int32_t kFieldCars = 4;
constexpr float kUntouched = -1.0f;

class StewardStartFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAIDatabase.AllocateSpots();
        for (size_t i = 0; i < gAIDatabase.mGridSpots.size(); ++i)
        {
            gAIDatabase.mGridSpots[i].mPos = {2.0f, 0.0f, 8.0f * static_cast<float>(i) + 1.0f};
            gAIDatabase.mGridSpots[i].mOri = {0.0f, 0.0f, 0.0f};
        }
        for (size_t i = 0; i < gAIDatabase.mGarageSpots.size(); ++i)
            gAIDatabase.mGarageSpots[i].mPos = {60.0f, 0.0f, 3.0f * static_cast<float>(i) + 1.0f};
        gAIDatabase.mPitSpots[0].mPos = {50.0f, 0.0f, -5.0f};
        gGameState.mSession = GSESS_RACE1;
        gSimClock.mTime = 50.0;
        for (int32_t index = 0; index < kFieldCars; ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            slot.mDriver.mCheckTime = kUntouched;
            slot.mVehicle.PlaceAt({-30.0f, 0.0f, -30.0f - 5.0f * static_cast<float>(index)}, {});
            slot.mScore.mSector = 0;
            slot.mScore.mSafetyCarLapDelta = 3;
        }
        gSafetyCar.mDeployed = true;
    }
    void TearDown() override
    {
        gMainQueue.Clear();
        gGameState.mMenuMode = false;
        gSafetyCar.mDeployed = false;
        gAIDatabase.Post();
        gSimClock.mTime = 0.0;
    }
    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }
    // The car at index does not start: its driver retires it when asked.
    static void DoesNotStart(int32_t index)
    {
        gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(1);
        Car(index).mDriver.mRaceEvents[0] = {0, 5};
    }
    static bool DriverReset(int32_t index) { return Car(index).mDriver.mCheckTime != kUntouched; }
    static Vector3 Where(int32_t index)
    {
        Vector3 pos;
        Vector3 angles;
        Car(index).mVehicle.GetReferencePose(pos, angles);
        return pos;
    }
    static bool OnRawSpot(int32_t index, int32_t spot)
    {
        return (Where(index) - gAIDatabase.mGridSpots[static_cast<size_t>(spot)].mPos).LengthSquared() < 1e-4f;
    }

    test::RaceField mField{kFieldCars};
};

TEST_F(StewardStartFieldTest, TheStandingStartResetsEveryDriverButRetireesTimeTrialCarsAndThePlayerUnderTheMenus)
{
    Car(3).mVehicle.SetControl(CONTROL_TIMETRIAL, false);
    for (const bool menus : {false, true})
    {
        for (int32_t index = 0; index < kFieldCars; ++index)
            Car(index).mDriver.mCheckTime = kUntouched;
        Car(2).mDriver = Driver{};
        Car(2).mDriver.SetOwner(&Car(2));
        Car(2).mDriver.SetSlotId(2);
        Car(2).mScore.mFinishStatus = FINISH_RUNNING;
        gSafetyCar.mDeployed = true;
        gMainQueue.Clear();
        gGameState.mMenuMode = menus;
        DoesNotStart(2);
        gSteward.PrepareStandingStart();
        EXPECT_EQ(DriverReset(0), !menus) << "menus " << menus;
        EXPECT_TRUE(DriverReset(1)) << "menus " << menus;
        // The car that does not start is retired instead.
        EXPECT_EQ(Car(2).mScore.mFinishStatus, FINISH_DNF) << "menus " << menus;
        EXPECT_FALSE(DriverReset(3)) << "menus " << menus;
        EXPECT_FALSE(gSafetyCar.mDeployed) << "menus " << menus;
    }
}

TEST_F(StewardStartFieldTest, TheRollingStartSetsTheFieldRollingFromItsRawGridSpots)
{
    gSteward.mFormationSpeed = 20.0f;
    // Start places 1, 3, 2, 4: each car takes the spot of its place.
    Car(1).mScore.mStartPlace = 3;
    Car(2).mScore.mStartPlace = 2;
    Car(1).mScore.mNumStopGos = 2;
    Car(1).mScore.mStopGo[0] = {0, 10};
    Car(1).mScore.mStopGo[1] = {0, 30};
    DoesNotStart(3);
    gSteward.RollingRaceStart();

    const int32_t spots[] = {0, 2, 1};
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_TRUE(OnRawSpot(index, spots[index])) << index;
        EXPECT_EQ(Car(index).mScore.mSector, 2) << index;
        EXPECT_EQ(Car(index).mScore.mSafetyCarLapDelta, 0) << index;
        EXPECT_TRUE(DriverReset(index)) << index;
    }
    // The computer cars roll at three quarters of the formation pace, along their heading.
    for (int32_t index = 1; index < 3; ++index)
        EXPECT_NEAR(Car(index).mVehicle.mVelocity.Length(), 15.0f, 1e-3f) << index;
    EXPECT_EQ(Car(1).mScore.mNumStopGos, 1);
    EXPECT_EQ(Car(1).mScore.mStopGo[0].seconds, 30);
    // The car that does not start stays out of it.
    EXPECT_FALSE(OnRawSpot(3, 3));
    EXPECT_FALSE(DriverReset(3));
    EXPECT_FALSE(gSafetyCar.mDeployed);
}

// The player's car rolls off under its computer driver and is handed back 3 s later; a
// hand-over already pending is left as it is.
TEST_F(StewardStartFieldTest, TheRollingStartHandsThePlayersCarToTheAIForThreeSeconds)
{
    ASSERT_EQ(Car(0).mVehicle.GetControl(), CONTROL_PLAYER);
    ASSERT_FALSE(gSteward.IsToggleAIControlETSet());
    gSteward.RollingRaceStart();
    EXPECT_EQ(Car(0).mVehicle.GetControl(), CONTROL_AI);
    EXPECT_TRUE(OnRawSpot(0, 0));
    EXPECT_TRUE(gSteward.IsToggleAIControlETSet());
    EXPECT_FLOAT_EQ(gDynMan.mDriveHandOverTime, 53.0f);
    // The physics tick follows the simulation clock.
    EXPECT_EQ(gDynMan.mTickCount, 50 * DynMan::kTicksPerSecond);

    Car(0).mVehicle.SetControl(CONTROL_PLAYER, false);
    gSimClock.mTime = 51.0;
    gSteward.RollingRaceStart();
    EXPECT_EQ(Car(0).mVehicle.GetControl(), CONTROL_PLAYER);
    EXPECT_FLOAT_EQ(gDynMan.mDriveHandOverTime, 53.0f);
}

TEST_F(StewardStartFieldTest, TheRollingStartPlacesNoneWhenTheTrackHasNoFirstGridSpot)
{
    gAIDatabase.mGridSpots[0].mPos = {};
    gSteward.RollingRaceStart();
    for (int32_t index = 0; index < kFieldCars; ++index)
    {
        EXPECT_FALSE(DriverReset(index)) << index;
        EXPECT_EQ(Car(index).mScore.mSector, 0) << index;
    }
    EXPECT_TRUE(gSafetyCar.mDeployed);
}

// The player's car waits under the menus while the field rolls off.
TEST_F(StewardStartFieldTest, TheRollingStartLeavesThePlayersCarUnderTheMenus)
{
    gGameState.mMenuMode = true;
    gSteward.RollingRaceStart();
    EXPECT_FALSE(OnRawSpot(0, 0));
    EXPECT_FALSE(DriverReset(0));
    EXPECT_TRUE(OnRawSpot(1, 1));
}

} // namespace
} // namespace qorv
