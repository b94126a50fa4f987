// The start of a race through the phase changes: the formation lap with its HUD message, the
// safety car and the lap count, and the green flag.
#include "app/support/AIWText.h"
#include "app/support/RaceField.h"

#include "app/core/Dictionary.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/TvOverlayMan.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/shell/Game.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

using test::RaceField;

constexpr float kLapLength = 1000.0f;
constexpr float kRadius = kLapLength / (2.0f * std::numbers::pi_v<float>);

// A point of a circular track at a distance along the lap.
Vector3 OnLap(float dist)
{
    const float angle = dist / kRadius;
    return {kRadius * std::cos(angle), 0.0f, kRadius * std::sin(angle)};
}

// A circular lap of 100 waypoints with the pole spot and the safety car's spot at the given
// lap distances. The file cannot place the safety car's slot, so it is set in the table.
void BuildTrack(float poleDist, float safetyCarDist)
{
    const Vector3 pole = OnLap(poleDist);
    const Vector3 second = OnLap(poleDist - 8.0f);
    std::ostringstream grid;
    grid << "[GRID]\nGridIndex=0\nPos=(" << pole.x << "," << pole.y << "," << pole.z << ")\n"
         << "GridIndex=1\nPos=(" << second.x << "," << second.y << "," << second.z << ")\n\n";
    test::LoadAIW("[Features]\nstartinggrid=105\n\nlap_length=1000\n" + grid.str() +
                  test::WaypointBlocks(test::CircleLoop(100, kRadius)));
    gAIDatabase.mGridSpots[kMaxRaceVehicles].mPos = OnLap(safetyCarDist);
}

std::vector<std::string> LiveMessages()
{
    std::vector<std::string> texts;
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        if (gMessageCenter.GetEntry(index).IsLive())
            texts.emplace_back(gMessageCenter.GetEntry(index).mText);
    return texts;
}

std::vector<int32_t> Laps()
{
    std::vector<int32_t> laps;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        laps.push_back(RaceField::At(index).mLaps);
    return laps;
}

class StartPhaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_DYN);
        gGameState.mSession = GSESS_RACE1;
        gSafetyCar = SafetyCar{};
        gMessageCenter.Clear();
    }
    void TearDown() override
    {
        gGameState.SetState(mStateBefore);
        gGameState.mStartMode = GSTART_FORMATION;
        gGameState.mMode = 3;
        gSafetyCar = SafetyCar{};
        Slot& safetyCar = gDynMan.RASlot(AV_SAFETY_CAR);
        safetyCar.mDriver = Driver{};
        safetyCar.mDriver.SetOwner(&safetyCar);
        safetyCar.mDriver.SetSlotId(safetyCar.mSlotID);
        gAIDatabase.Post();
        gMessageCenter.Clear();
    }

    RaceField mField{3};
    int32_t mStateBefore = GSTATE_ENTER;
};

struct FormationMessageCase
{
    int32_t netMode;
    uint8_t skipFormation;
    uint8_t reconTimer;
    std::vector<std::string> messages;
};

TEST_F(StartPhaseTest, TheFormationLapIsAnnouncedOnTheHud)
{
    if (gDictionary.Find("Prepare for Race Start...") == nullptr)
        gDictionary.Add("Prepare for Race Start...", "Zum Rennstart bereit machen...");

    const FormationMessageCase cases[] = {
        {NETCOMM_MODE_NONE, 1, 1, {"Begin Formation Lap"}},
        {NETCOMM_MODE_SERVER, 1, 1, {"Zum Rennstart bereit machen..."}},
        {NETCOMM_MODE_CLIENT, 1, 1, {"Zum Rennstart bereit machen..."}},
        {NETCOMM_MODE_SERVER, 0, 1, {"Begin Formation Lap"}},
        {NETCOMM_MODE_NONE, 1, 0, {}},
    };
    for (const FormationMessageCase& c : cases)
    {
        gGameState.mPhase = GPHASE_BEFORE;
        gMessageCenter.Clear();
        gNetComm.SetMode(c.netMode);
        gPlrFile.MULTI_skip_formation_lap.Set(c.skipFormation);
        gPlrFile.RACECOND_recon_timer.Set(c.reconTimer);

        gGame.SetPhase(GPHASE_FORMATION);
        EXPECT_EQ(LiveMessages(), c.messages) << c.netMode << " " << int{c.skipFormation};
    }

    gGameState.mPhase = GPHASE_BEFORE;
    gMessageCenter.Clear();
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gPlrFile.RACECOND_recon_timer.Set(1);
    gGame.SetPhase(GPHASE_FORMATION);
    const MessageCenterEntry& entry = gMessageCenter.GetEntry(0);
    EXPECT_EQ(entry.mPriority, 3);
    EXPECT_EQ(entry.mColour, 0xFFFEA500u); // the default colour of priority 3
    EXPECT_EQ(entry.mSeconds, 5.0f);
}

TEST_F(StartPhaseTest, TheFormationLapShowsThePitBoardWhenTheOptionAsks)
{
    for (const uint8_t option : {uint8_t{1}, uint8_t{0}})
    {
        gGameState.mPhase = GPHASE_BEFORE;
        gTvOverlayMan.HidePitBoard();
        gPlrFile.GAMEOPT_display_pit_board.Set(option);
        gGame.SetPhase(GPHASE_FORMATION);
        EXPECT_EQ(gTvOverlayMan.IsPitBoardShown(), option == 1) << int{option};
    }
    gTvOverlayMan.HidePitBoard();
}

TEST_F(StartPhaseTest, AFormationStartPlacesTheSafetyCarAndResetsTheDrivers)
{
    BuildTrack(970.0f, 990.0f);
    for (int32_t index = 0; index < 3; ++index)
        RaceField::At(index).mSlot->mDriver.mSteering = 0.5f;
    gDynMan.RASlot(AV_SAFETY_CAR).mDriver.mSteering = -0.5f;
    gDynMan.RASlot(AV_SAFETY_CAR).mDriver.TakeOutOfRace();

    gGame.SetPhase(GPHASE_FORMATION);

    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ(RaceField::At(index).mSlot->mDriver.mSteering, 0.0f) << index;
    EXPECT_TRUE(gSafetyCar.mDeployed);
    EXPECT_FALSE(gSafetyCar.mHoldForField);
    EXPECT_NEAR(gSafetyCar.mDeployDist, 990.0f, 0.5f);
    EXPECT_FALSE(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.CheckOutOfRace());
    EXPECT_EQ(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.mSteering, 0.0f);
    // It leads the field away at once: left waiting, it stood on its spot for the whole race
    // and the field queued behind it.
    EXPECT_NE(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.mDrivingReleased, 0);
    // The grid lies behind the safety car: the laps stay.
    EXPECT_EQ(Laps(), (std::vector<int32_t>{0, 0, 0}));
}

// The formation lap's line crossings count no lap, so the lap counts stay at 0 whether or not
// the safety car waits beyond the line: set to -1 there, every car showed lap -1 on its first
// racing lap and the race ran a lap longer than its results said.
TEST_F(StartPhaseTest, AFormationLapLeavesEveryLapCountAtZero)
{
    struct LapCase
    {
        int32_t mode;
        int32_t startMode;
        bool deployed;
        std::vector<int32_t> laps;
    };
    const LapCase cases[] = {
        {3, GSTART_FORMATION, true, {0, 0, 0}},
        {3, GSTART_ROLLING, true, {0, 0, 0}},
        // A network client leaves the safety car to the server.
        {2, GSTART_ROLLING, false, {0, 0, 0}},
        {3, GSTART_STANDING, false, {0, 0, 0}},
    };
    // The pole spot 10 m before the line, the safety car 15 m past it.
    BuildTrack(990.0f, 15.0f);
    for (const LapCase& c : cases)
    {
        gGameState.mPhase = GPHASE_BEFORE;
        gSafetyCar = SafetyCar{};
        for (int32_t index = 0; index < 3; ++index)
            RaceField::At(index).mLaps = 0;
        gGameState.mMode = c.mode;
        gGameState.mStartMode = c.startMode;

        gGame.SetPhase(GPHASE_FORMATION);
        EXPECT_EQ(gSafetyCar.mDeployed, c.deployed) << c.mode << " " << c.startMode;
        EXPECT_EQ(Laps(), c.laps) << c.mode << " " << c.startMode;
    }
}

TEST_F(StartPhaseTest, GreenChecksThePlayerOnceSendsTheSafetyCarInAndStartsTheRun)
{
    BuildTrack(970.0f, 990.0f);
    gGame.SetPhase(GPHASE_FORMATION);
    ASSERT_FALSE(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.CheckOutOfRace());
    gSafetyCar.mSector = 2;
    gSafetyCar.mOnPitPath = 0;
    // The standing start's preparation has called the safety car in, so the player leads
    // the line.
    gSafetyCar.mDeployed = false;
    // Both cars out of line, the player warned: the player's station keeping is judged
    // afresh, the other car's not at all.
    RaceField::At(0).mInLine = 0;
    RaceField::At(1).mInLine = 0;
    gMessageCenter.PostMessage("Warning: Accelerating Too Early", 3, MSG_DEFAULT_COLOUR, 5.0f);

    gGame.SetPhase(GPHASE_GREEN);
    EXPECT_EQ(RaceField::At(0).mInLine, 1);
    EXPECT_EQ(RaceField::At(1).mInLine, 0);
    const std::vector<std::string> shown = LiveMessages();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Warning: Accelerating Too Early"), shown.end());
    EXPECT_TRUE(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.CheckOutOfRace());
    EXPECT_EQ(gSafetyCar.mSector, 0);
    EXPECT_EQ(gSafetyCar.mOnPitPath, 1);
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ(RaceField::At(index).mSlot->mDriver.mStartRun, 2) << index;

    // Green again changes nothing.
    for (int32_t index = 0; index < 3; ++index)
        RaceField::At(index).mSlot->mDriver.mStartRun = 0;
    RaceField::At(0).mInLine = 0;
    gGame.SetPhase(GPHASE_GREEN);
    EXPECT_EQ(RaceField::At(0).mInLine, 0);
    EXPECT_EQ(RaceField::At(0).mSlot->mDriver.mStartRun, 0);
}

TEST_F(StartPhaseTest, GreenOutsideARaceOrAfterAStandingStartSkipsWhatDoesNotApply)
{
    struct GreenCase
    {
        int32_t session;
        int32_t startMode;
        bool localPlayer;
        bool followingChecked;
        int32_t startRun;
    };
    const GreenCase cases[] = {
        {GSESS_RACE2, GSTART_ROLLING, true, true, 2},
        {GSESS_RACE1, GSTART_STANDING, true, false, 2},
        {GSESS_RACE1, GSTART_FORMATION, false, false, 2},
        {GSESS_PRACTICE1, GSTART_FORMATION, true, true, 0},
    };
    for (const GreenCase& c : cases)
    {
        gGameState.mPhase = GPHASE_COUNTDOWN;
        gGameState.mSession = c.session;
        gGameState.mStartMode = c.startMode;
        gDynMan.mLocalPlayer = c.localPlayer;
        RaceField::At(0).mInLine = 0;
        gDynMan.RASlot(AV_SAFETY_CAR).mDriver.ClearOutOfRace();
        RaceField::At(1).mSlot->mDriver.mStartRun = 0;

        gGame.SetPhase(GPHASE_GREEN);
        EXPECT_EQ(RaceField::At(0).mInLine, c.followingChecked ? 1 : 0) << c.session << " " << c.startMode;
        EXPECT_EQ(RaceField::At(1).mSlot->mDriver.mStartRun, c.startRun) << c.session;
        EXPECT_TRUE(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.CheckOutOfRace()) << c.session;
    }
}

TEST_F(StartPhaseTest, OutsideARunningSessionTheStartDoesNothing)
{
    BuildTrack(990.0f, 15.0f);
    gGameState.SetState(GSTATE_LOADING);
    gDynMan.RASlot(AV_SAFETY_CAR).mDriver.TakeOutOfRace();
    RaceField::At(1).mSlot->mDriver.mSteering = 0.5f;

    gGame.SetPhase(GPHASE_FORMATION);
    EXPECT_TRUE(LiveMessages().empty());
    EXPECT_FALSE(gSafetyCar.mDeployed);
    EXPECT_EQ(Laps(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(RaceField::At(1).mSlot->mDriver.mSteering, 0.5f);

    gDynMan.RASlot(AV_SAFETY_CAR).mDriver.ClearOutOfRace();
    RaceField::At(0).mInLine = 0;
    gGame.SetPhase(GPHASE_GREEN);
    EXPECT_EQ(gGameState.GetPhase(), GPHASE_GREEN);
    EXPECT_EQ(RaceField::At(0).mInLine, 0);
    EXPECT_FALSE(gDynMan.RASlot(AV_SAFETY_CAR).mDriver.CheckOutOfRace());
    EXPECT_EQ(RaceField::At(0).mSlot->mDriver.mStartRun, 0);
}

} // namespace
} // namespace qorv
