#include "app/support/RaceField.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/dynamics/HDVehicle.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/vehicle/TireBrand.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

using namespace qorv;

namespace
{

// Two cars with start places: the player's in slot 0, an AI car in slot 1.
class SlotSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetPlayerSlot(0);
        gCollisionMan.Init();
        mSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir.Path() + "/").c_str());
        // The cars' sounds start from the shared default sound file.
        mSeasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
        gConfig.SetFolder(CONFIG_SEASONDIR, (mSeason.Path() + "/").c_str());
        std::string teams = gConfig.GetFolder(CONFIG_VEHICLESDIR);
        std::replace(teams.begin(), teams.end(), '\\', '/');
        mSeason.Write(teams + "default.aud", "RumbleVolume=1\n");
    }
    void TearDown() override
    {
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaveFolder.c_str());
        gConfig.SetFolder(CONFIG_SEASONDIR, mSeasonFolder.c_str());
        gCollisionMan.Clear();
        gHDVehicle.Clear();
        gGameState.SetState(GSTATE_SETUP);
        gSlots[0].mCurrentDriver = 0;
        gSlots[0].mSlotFlags |= SLOTFLAG_MOVING;
    }
    static Slot& Player() { return gSlots[0]; }

    test::RaceField mField{2};
    test::TempDir mDir;
    std::string mSaveFolder;
    std::string mSeasonFolder;
    test::TempDir mSeason;
};

TEST_F(SlotSessionTest, TheSecondDriverMayStartTheSessionUnderAI)
{
    struct Case
    {
        int32_t startingDriver;
        int32_t aiControlsSecond;
        int32_t arcade;
        int32_t control;
        int32_t currentDriver;
    };
    const Case cases[] = {
        {1, 1, 0, CONTROL_AI, 1},
        {1, 0, 0, CONTROL_PLAYER, 1},
        {0, 1, 0, CONTROL_PLAYER, 0},
    };
    for (const Case& c : cases)
    {
        gPlrFile.DRIVER_starting_driver.Set(c.startingDriver);
        gPlrFile.DRIVER_ai_controls_driver_2.Set(c.aiControlsSecond);
        gPlrFile.GAMEOPT_arcade_mode.Set(c.arcade);
        Player().mVehicle.SetControl(CONTROL_AI, false);
        Player().mCurrentDriver = 0;
        Player().Restart(true);
        EXPECT_EQ(Player().mVehicle.GetControl(), c.control)
            << c.startingDriver << c.aiControlsSecond << c.arcade;
        EXPECT_EQ(Player().mCurrentDriver, c.currentDriver)
            << c.startingDriver << c.aiControlsSecond << c.arcade;
    }
    // Every other car starts with its first driver.
    gSlots[1].mCurrentDriver = 1;
    gSlots[1].Restart(true);
    EXPECT_EQ(gSlots[1].mCurrentDriver, 0);
    EXPECT_EQ(gSlots[1].mVehicle.GetControl(), CONTROL_AI);
}

TEST_F(SlotSessionTest, AFullRestartPutsTheCarOnItsGridSpotAndTheScoreAtItsStart)
{
    // Before a race's start.
    gGameState.mSession = GSESS_RACE1;
    Slot& car = gSlots[1];
    car.mScore.mPlace = 2;
    car.mScore.mLaps = 7;
    car.mVehicle.mPosition = {500.0f, 10.0f, 500.0f};
    car.mVehicle.mVelocity = {0.0f, 0.0f, -30.0f};
    car.Restart(true);
    EXPECT_EQ(car.mScore.mLaps, 0);
    EXPECT_EQ(car.mScore.mStartPlace, 2);
    EXPECT_TRUE(car.mVehicle.mVelocity.IsZero());
    EXPECT_EQ(car.mVehicle.mPitModel.mGridStart, 1);
    Vector3 position;
    Vector3 angles;
    car.mVehicle.GetReferencePose(position, angles);
    // The sample grid is empty: every spot is the origin. Without ground under it the car
    // stays on its spot, counted as put down where no ground was.
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);
    EXPECT_EQ(gGroundlessDrops, 1);
}

TEST_F(SlotSessionTest, APracticeBeforeAnyGridIsSetRestartsWithoutAReport)
{
    // A race weekend opens with practice: no car has a grid place yet, and none is needed.
    gGameState.mSession = GSESS_PRACTICE1;
    Slot& car = gSlots[1];
    car.mScore.mPlace = -1;
    car.mScore.mStartPlace = -1;
    test::BoxProbe boxes;
    car.Restart(true);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.LastText();
    EXPECT_EQ(car.mScore.mStartPlace, -1);
}

TEST_F(SlotSessionTest, InitMakesTheCarACollisionObjectAndTheProfileItsDriver)
{
    gPlrFile.DRIVER_nationality.Set("Finland");
    Player().Init(1, 1);
    EXPECT_TRUE(gCollisionMan.IsActive(Player().mVehicle));
    EXPECT_TRUE(Player().mVehicle.mGraphics.mLoaded);
    EXPECT_TRUE(Player().mVehicle.mSound.mInitialized);
    EXPECT_STREQ(Player().mDriverInfo[0].mNationality, "Finland");
    EXPECT_EQ(Player().mGarageIndex, -1);
    // The car's scene file was made in the save folder and removed again.
    EXPECT_TRUE(std::filesystem::is_empty(mDir.Path()));

    const TireBrand brand;
    Player().mVehicle.mTireBrand = &brand;
    Player().Unload();
    EXPECT_FALSE(gCollisionMan.IsActive(Player().mVehicle));
    // The brand list is freed when the game is left; an unloaded car keeps no pointer into it.
    EXPECT_EQ(Player().mVehicle.mTireBrand, nullptr);
    EXPECT_FALSE(Player().mVehicle.mGraphics.mLoaded);
    EXPECT_FLOAT_EQ(Player().mVehicle.mWeightPenalty, 0.1f);
    EXPECT_STREQ(Player().mDriverInfo[0].mName, "");
    gPlrFile.DRIVER_nationality.Reset();
}

TEST_F(SlotSessionTest, OnlyThePlayersOwnCarChangesHandsBetweenPlayerAndAI)
{
    gGameState.SetState(GSTATE_DYN);
    Player().mVehicle.SetControl(CONTROL_AI, false);
    Player().mVehicle.mFuel = 20.0f;
    Player().mVehicle.mSteering = -0.35f;
    gHWInput.mDriving.mSteering = 0.0f;
    Player().ToggleDriverControl();
    EXPECT_EQ(Player().mVehicle.GetControl(), CONTROL_PLAYER);
    EXPECT_DOUBLE_EQ(gHDVehicle.mFuel, 20.0);
    // The player's steering takes over from where the car's wheel stands.
    EXPECT_FLOAT_EQ(gHWInput.mDriving.mSteering, -0.35f);

    Player().mScore.mValidLap = 1;
    Player().mScore.mCutActive = 1;
    Player().ToggleDriverControl();
    EXPECT_EQ(Player().mVehicle.GetControl(), CONTROL_AI);
    EXPECT_EQ(Player().mScore.mValidLap, 0);
    EXPECT_EQ(Player().mScore.mCutActive, 0);

    for (int32_t control : {CONTROL_REMOTE, CONTROL_PLAYBACK, CONTROL_TIMETRIAL})
    {
        Player().mVehicle.SetControl(control, false);
        Player().ToggleDriverControl();
        EXPECT_EQ(Player().mVehicle.GetControl(), control);
    }
    Player().mVehicle.SetControl(CONTROL_PLAYER, false);
}

// The player who hands his car to the computer under the chequered flag, before his own finish,
// leaves it driving: the take-over's reset keeps the driver released.
TEST_F(SlotSessionTest, TheCarHandedToTheComputerUnderTheFlagDrivesOn)
{
    const int32_t session = gGameState.mSession;
    const int32_t phase = gGameState.mPhase;
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_CHECKERED;
    gGameState.SetState(GSTATE_DYN);
    Player().mVehicle.SetControl(CONTROL_PLAYER, false);
    Player().mScore.mFinishStatus = FINISH_RUNNING;
    Player().mDriver.mDrivingReleased = 0;
    Player().ToggleDriverControl();
    EXPECT_EQ(Player().mVehicle.GetControl(), CONTROL_AI);
    EXPECT_EQ(Player().mDriver.mDrivingReleased, 1);
    Player().mVehicle.SetControl(CONTROL_PLAYER, false);
    gGameState.mSession = session;
    gGameState.mPhase = phase;
}

TEST_F(SlotSessionTest, ACarLinedUpOnItsGridSpotIsLeftWhereItStands)
{
    // Before a race's start, where a car off its spot is put back on it.
    gGameState.mSession = GSESS_RACE1;
    Slot& car = gSlots[1];
    car.mVehicle.SetControl(CONTROL_AI, false);
    gAIDatabase.mGridSpots.assign(2, TrackSpot{});
    gAIDatabase.mGridSpots[1].mPos = {10.0f, 0.0f, 20.0f};
    gAIDatabase.mGridSpots[1].mOri = {0.0f, 0.0f, 0.0f};
    // Its nose along -z: 1 m behind the spot is lined up, 2 m is not.
    for (const float back : {1.0f, 2.0f})
    {
        car.mVehicle.PlaceAt({10.0f, 0.0f, 20.0f + back}, {});
        car.ResetToStartPosition(false, false);
        Vector3 position;
        Vector3 angles;
        car.mVehicle.GetReferencePose(position, angles);
        EXPECT_NEAR(position.z, back == 1.0f ? 21.0f : 20.0f, 1e-4f) << back;
    }
    gAIDatabase = AIDatabase{};
}

} // namespace
