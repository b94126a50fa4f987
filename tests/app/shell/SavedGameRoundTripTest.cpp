// A saved game taken back whole: a race on the sample content is saved while it runs, the
// game is left, entered again and restored from the state file, and every car stands where
// it stood, moving as it moved, with its place, its pit state, its damage and wear, the
// player's detailed model with its fuel, gear and engine, and the garage's setup marked as
// changed; in a quick race and in a championship.
#include "app/support/KeptGarage.h"
#include "app/support/SampleRace.h"

#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/DamageState.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kCars = 4;
// A car that loses its front wing and wears a tyre before the save.
constexpr int32_t kDamagedCar = 2;

// What the save must bring back of one car.
struct CarState
{
    std::string vehicleFile;
    int32_t control = 0;
    int32_t place = 0;
    int32_t startPlace = 0;
    int32_t laps = 0;
    Vector3 position;
    Vector3 angles;
    Vector3 velocity;
    float fuel = 0.0f;
    float wear[W_MAX] = {};
    int32_t failureState = 0;
    int32_t pitState = 0;
    std::vector<uint8_t> condition;
};

CarState Look(const Slot& slot)
{
    CarState car;
    car.vehicleFile = slot.mVehicleFile;
    car.control = slot.mVehicle.GetControl();
    car.place = slot.mScore.mPlace;
    car.startPlace = slot.mScore.mStartPlace;
    car.laps = slot.mScore.mLaps;
    slot.mVehicle.GetReferencePose(car.position, car.angles);
    car.velocity = slot.mVehicle.mVelocity;
    car.fuel = slot.mVehicle.mFuel;
    for (int32_t w = 0; w < W_MAX; ++w)
        car.wear[w] = slot.mVehicle.mWheel[w].mWear;
    car.failureState = slot.mVehicle.mFailureState;
    car.pitState = slot.mVehicle.mPitModel.mState;
    car.condition.resize(DamageState::kSize);
    slot.mCondition.Write(car.condition.data());
    return car;
}

std::vector<CarState> LookAtField()
{
    std::vector<CarState> field;
    for (int32_t i = 0; i < gNumVehicles; ++i)
        field.push_back(Look(*gDynMan.PSlot(i)));
    return field;
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The detailed model's part that a restore must bring back.
struct DetailedState
{
    double fuel = 0.0;
    double engineLife = 0.0;
    int32_t gear = 0;
};

DetailedState LookAtDetailedModel()
{
    HDVehicleState state;
    gHDVehicle.SaveState(state);
    return {state.mFuel, state.mEngineLife, state.mSelectedGear};
}

class SavedGameRoundTripTest : public ::testing::TestWithParam<int32_t>
{
protected:
    // The player's changed, unnamed setup set below goes with the test.
    test::KeptGarage mGarage;
};

TEST_P(SavedGameRoundTripTest, ASavedRaceComesBackWithTheSameCarsInTheSamePlaces)
{
    test::TempDir dir;
    const std::string folder = dir.Path() + "/content";
    std::vector<CarState> saved;
    DetailedState detailed;
    {
        test::SampleRace race;
        ASSERT_TRUE(race.Start(folder, kCars, GetParam())) << race.Error();
        race.RestartAndGoGreen(11);
        race.Run(4.0);
        Slot& damaged = *gDynMan.PSlot(kDamagedCar);
        damaged.mVehicle.ApplyDamage(4);
        damaged.mVehicle.mWheel[W_RL].mWear = 0.8125f;
        damaged.CaptureCondition();
        gDynMan.PSlot(1)->mVehicle.mPitModel.RequestStop();
        race.Run(0.5);
        saved = LookAtField();
        ASSERT_TRUE(gDynMan.PPlayerOrNull() != nullptr && gDynMan.PPlayerOrNull()->ServedByDetailedModel());
        detailed = LookAtDetailedModel();
        // The player changed the garage's setup, one of no name of its own, and did not save it.
        gGarageAutoLoadData.SetCurrentSetupName("");
        char shown[64];
        bool modified = true;
        gGarageAutoLoadData.GetSetupName(shown, sizeof(shown), modified);
        EXPECT_FALSE(modified);
        gSetupModel.mChanged = true;
        gStateMan.SaveState();
        race.Stop();
    }
    ASSERT_EQ(saved.size(), static_cast<size_t>(kCars));

    test::SampleRace again;
    ASSERT_TRUE(again.Resume(folder)) << again.Error();
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), GetParam());
    // The first frame puts the session in place and hands the car to the player; a later one
    // puts it in place again and waits paused.
    again.Frame();
    again.Frame();
    EXPECT_FALSE(gStateMan.IsRestorePending());
    ASSERT_EQ(gNumVehicles, kCars);
    const std::vector<CarState> restored = LookAtField();
    for (int32_t i = 0; i < kCars; ++i)
    {
        const CarState& before = saved[static_cast<size_t>(i)];
        const CarState& after = restored[static_cast<size_t>(i)];
        const std::string car = "car " + std::to_string(i);
        EXPECT_EQ(after.vehicleFile, before.vehicleFile) << car;
        EXPECT_EQ(after.control, before.control) << car;
        EXPECT_EQ(after.place, before.place) << car;
        EXPECT_EQ(after.startPlace, before.startPlace) << car;
        EXPECT_EQ(after.laps, before.laps) << car;
        ExpectNear(after.position, before.position, 1.0e-3f, car + " position");
        ExpectNear(after.angles, before.angles, 1.0e-4f, car + " angles");
        ExpectNear(after.velocity, before.velocity, 1.0e-3f, car + " velocity");
        EXPECT_NEAR(after.fuel, before.fuel, 1.0e-3f) << car;
        for (int32_t w = 0; w < W_MAX; ++w)
            EXPECT_EQ(after.wear[w], before.wear[w]) << car << " wheel " << w;
        EXPECT_EQ(after.failureState, before.failureState) << car;
        EXPECT_EQ(after.pitState, before.pitState) << car;
        EXPECT_TRUE(after.condition == before.condition) << car << " condition";
    }
    EXPECT_LT(restored[kDamagedCar].wear[W_RL], 0.82f) << "the worn tyre stays worn";
    EXPECT_EQ(restored[1].pitState, 1);
    const DetailedState now = LookAtDetailedModel();
    EXPECT_NEAR(now.fuel, detailed.fuel, 1.0e-6);
    EXPECT_EQ(now.engineLife, detailed.engineLife);
    EXPECT_EQ(now.gear, detailed.gear);
    // The garage shows the restored setup still marked as changed.
    char shown[64];
    bool modified = false;
    gGarageAutoLoadData.GetSetupName(shown, sizeof(shown), modified);
    EXPECT_TRUE(modified);
}

INSTANTIATE_TEST_SUITE_P(QuickRaceAndChampionship, SavedGameRoundTripTest,
                         ::testing::Values(SETTING_QUICKRACE, SETTING_CHAMPIONSHIP));

} // namespace
} // namespace qorv
