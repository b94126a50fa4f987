// The flow object's steps around a session that the player hears and sees: the sound served
// for driving once a session is prepared, cold tyres in a new session's garage, the arcade
// mode's place call at the line, the radio stream stopped on each side of a drive, the
// garage's changes taken by the car, the pit crew waiting at the box, and the network game
// left on the way back to the menus.
#include "app/audio/AudioFixture.h"
#include "app/support/KeptGarage.h"
#include "app/support/PitRadio.h"
#include "app/support/ProfileFixture.h"
#include "app/support/RaceField.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitCrew.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/shell/Options.h"
#include "app/slots/Slot.h"
#include "app/ui/StartMenus.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"
#include "platform/AudioRecorder.h"
#include "platform/DataPath.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

using test::RaceField;

// A running race of three cars, the player's in slot 0.
class OptionsSessionStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_DYN);
        gGameState.mSession = GSESS_RACE1;
        gMenuFlowState = MENU_STAY;
        mModeBefore = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    }
    void TearDown() override
    {
        gGameState.SetState(mStateBefore);
        gGameState.mMenuMode = false;
        gMenuFlowState = MENU_STAY;
        gPlrFile.GAMEOPT_settings_type.Set(mModeBefore);
        gPlrFile.GAMEOPT_arcade_mode.mValue = 0;
        gSteward.mMaxLaps = INT_MAX;
    }

    RaceField mField{3};
    Options mOptions;
    int32_t mStateBefore = GSTATE_ENTER;
    int32_t mModeBefore = SETTING_TESTDAY;
};

// The same with the sound manager on a recording output whose streams play until stopped,
// and the pit ambience's file in a sound folder of its own.
class OptionsSoundStepsTest : public OptionsSessionStepsTest
{
protected:
    void SetUp() override
    {
        mDir.Write("Sounds/Pit/pitSounds.wav", test::WavBytes(2000));
        gConfig.SetFolder(CONFIG_SOUNDDIR, "Sounds\\");
        auto recorder = std::make_unique<AudioRecorder>();
        recorder->SetStreamsHeld(true);
        TonkSystem::Instance().SetStreamThread(false);
        TonkSystem::Instance().UseOutput(std::move(recorder));
        ASSERT_EQ(gSound.Enter(), 0);
        ASSERT_NE(gSound.mTonk, nullptr);
        OptionsSessionStepsTest::SetUp();
    }
    void TearDown() override
    {
        OptionsSessionStepsTest::TearDown();
        gSound.Exit();
        TonkSystem::Instance().UseOutput(nullptr);
        TonkSystem::Instance().SetStreamThread(true);
    }

    test::TempDir mDir;
    test::CurrentFolder mFolder{mDir.Path()};
};

// The menus over a session serve the sound for the menus; a session the menus start serves it
// for driving again, and its garage shows cold tyres, not the last drive's readings.
TEST_F(OptionsSoundStepsTest, APreparedSessionServesTheSoundForDrivingAndItsGarageShowsColdTyres)
{
    const test::KeptGarage keptGarage;
    for (auto& wheel : gSetupModel.mTireSurfaceTemp)
        for (float& zone : wheel)
            zone = 360.0f;
    mOptions.EnterSessionMenus();
    EXPECT_EQ(TonkSystem::Instance().GetServiceMode(), 0);
    EXPECT_EQ(mOptions.PrepareSession(), 0);
    EXPECT_EQ(TonkSystem::Instance().GetServiceMode(), 1);
    for (const auto& wheel : gSetupModel.mTireSurfaceTemp)
        for (const float zone : wheel)
            EXPECT_FLOAT_EQ(zone, 293.16f);
    char text[32];
    gSetupModel.FormatTemperature(text, sizeof text, gSetupModel.mTireSurfaceTemp[2][1]);
    EXPECT_NE(std::string(text).find("20"), std::string::npos) << text;
}

// In the arcade mode the pit radio bleeps as the player crosses the line and then says his
// place: the first ten by number, "nowhere" behind them. The simulation mode says nothing.
TEST_F(OptionsSessionStepsTest, TheArcadeModeCallsOutThePlaceAtTheLine)
{
    const test::PitRadio radio;
    gSteward.mMaxLaps = 10;
    Slot& player = gSlots[0];
    player.mScore.mLaps = 3;
    struct Case
    {
        int32_t arcade;
        int32_t place;
        std::vector<int32_t> first;
        std::vector<int32_t> then;
    };
    const Case cases[] = {
        {1, 3, {PIT_SOUND_BLEEP}, {PIT_SOUND_RUNNING_FIRST + 2}},
        {1, 1, {PIT_SOUND_BLEEP}, {PIT_SOUND_RUNNING_FIRST}},
        {1, 12, {PIT_SOUND_BLEEP}, {PIT_SOUND_RUNNING_NOWHERE}},
        {0, 3, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.arcade) + " " + std::to_string(c.place));
        // The profile's limits keep the option off; a test sets it past them.
        gPlrFile.GAMEOPT_arcade_mode.mValue = static_cast<uint8_t>(c.arcade);
        player.mScore.mPlace = c.place;
        mOptions.OnRaceLap(player);
        EXPECT_EQ(test::PitRadio::Take(), c.first);
        gPitSounds.Update();
        EXPECT_EQ(test::PitRadio::Take(), c.then);
        gPitSounds.Update();
        EXPECT_TRUE(test::PitRadio::Take().empty()) << "said once";
    }
    // A computer car at the line calls nothing out.
    gPlrFile.GAMEOPT_arcade_mode.mValue = 1;
    mOptions.OnRaceLap(gSlots[1]);
    gPitSounds.Update();
    EXPECT_TRUE(test::PitRadio::Take().empty());
}

// The garage's pit ambience, played on the radio stream under the menus, stops as the player
// drives off; leaving the drive stops what the radio was saying.
TEST_F(OptionsSoundStepsTest, TheRadioStreamStopsOnEachSideOfADrive)
{
    mOptions.SetMenuMode(true);
    gSound.PlayPitAmbience();
    ASSERT_TRUE(gSound.IsRadioPlaying());
    mOptions.EnterRace();
    EXPECT_FALSE(gSound.IsRadioPlaying());

    gSound.PlayPitAmbience();
    ASSERT_TRUE(gSound.IsRadioPlaying());
    mOptions.LeaveRace(false);
    EXPECT_FALSE(gSound.IsRadioPlaying());
}

// A setup changed in the garage under the menus is the one the car drives when the player
// goes back on track: it is written where the car reads its setup, still marked unsaved.
TEST_F(OptionsSessionStepsTest, TheCarDrivesOffWithTheSetupTheGarageChanged)
{
    const test::KeptGarage keptGarage;
    test::TempDir dir;
    test::ProfileFixture profile(dir.Path(), gPlrFile);
    gGarageAutoLoadData.LoadAll(gPlrFile);
    const std::string carSetup = platform::ResolveDataPath(gGarageAutoLoadData.GetTempSetupPath());
    std::ofstream(carSetup) << "Notes=\"before the garage\"\n";
    gSetupModel.mNotes.Assign("after the garage");
    gSetupModel.mChanged = true;

    mOptions.SetMenuMode(true);
    mOptions.EnterRace();
    EXPECT_NE(test::TempDir::Read(carSetup).find("after the garage"), std::string::npos);
    EXPECT_TRUE(gSetupModel.mChanged);
}

// Back on track the player's crew stands idle at his box, whatever stop it was in the middle of.
TEST_F(OptionsSessionStepsTest, BackOnTrackThePlayersCrewWaitsIdleAtHisBox)
{
    Slot& player = gSlots[0];
    auto crew = std::make_unique<PitCrew>();
    crew->mSlot = &player;
    crew->mFlags = PitCrew::kInCycle | PitCrew::kTimetable | PitCrew::kFinished;
    crew->mStopState = 4;
    crew->mPitBoxPosition = {999.0f, 999.0f, 999.0f};
    PitCrew* placed = crew.get();
    player.mVehicle.mPitModel.mNormalPitCrew = std::move(crew);

    mOptions.SetMenuMode(true);
    mOptions.EnterRace();
    EXPECT_FALSE(placed->InCycle());
    EXPECT_EQ(placed->mFlags & (PitCrew::kTimetable | PitCrew::kFinished), 0u);
    EXPECT_EQ(placed->mStopState, 0);
    PitCrew reference;
    reference.mSlot = &player;
    reference.PlaceAtPitBox();
    EXPECT_EQ(placed->mPitBoxPosition.x, reference.mPitBoxPosition.x);
    EXPECT_EQ(placed->mPitBoxPosition.z, reference.mPitBoxPosition.z);
    player.mVehicle.mPitModel.mNormalPitCrew.reset();
}

// A network game is left when its session ends for the menus.
TEST_F(OptionsSessionStepsTest, ReturningToTheMenusFromANetworkGameLeavesIt)
{
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    EXPECT_EQ(mOptions.ReturnToMenus(), 0);
    EXPECT_FALSE(gNetComm.IsActive());
}

} // namespace
} // namespace qorv
