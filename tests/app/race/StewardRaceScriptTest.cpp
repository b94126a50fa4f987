// A race run headless frame by frame on a 1,000 m ring of 100 waypoints, with the keyboard
// scripted: the start lights after the schedule, the formation lap's end behind its leader,
// the rolling start under the green test, the skip of the formation lap and the chequered
// flag at the leader's finish. Race control's events are applied at each frame's end as the
// game applies them.
#include "app/support/AIWText.h"
#include "app/support/QueuedOutput.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/support/PitRadio.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkEngine.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

class StewardRaceScriptTest : public ::testing::Test
{
protected:
    static constexpr float kRadius = 1000.0f / 6.2831853f;
    static constexpr double kFrame = 1.0 / 40.0;

    void SetUp() override
    {
        test::LoadAIW("lap_length=1000\n" + test::WaypointBlocks(test::CircleLoop(100, kRadius)));
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gSimClock.mTime = 0.0;
        gMessageCenter.Clear();
        gMainQueue.Clear();
        gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Set(0);
        gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Set(0);
        gSteward.mRaceDuration = 3600.0f;
        gSteward.mMaxLaps = 5;
        gSteward.mTrackOrder.Clear();
        gSteward.mTrackOrder.AddToOutsideLine(gDynMan.PSlot(0));
        for (int32_t index = 0; index < 3; ++index)
            Place(index, 990.0f - 10.0f * static_cast<float>(index), 2);
    }
    void TearDown() override
    {
        gMainQueue.Clear();
        gMessageCenter.Clear();
        gHWInput.mKeyboard.mKeyState[KEY_SPACE] = 0;
        gGameState.mStartMode = GSTART_FORMATION;
        gGameState.mMode = 3;
        gSimClock.mTime = 0.0;
    }

    // Puts the car on the waypoint nearest lap distance d, its score in the sector.
    static void Place(int32_t index, float d, int32_t sector)
    {
        Slot& slot = *gDynMan.PSlot(index);
        Waypoint* w = gAIDatabase.GetWaypoint(static_cast<int32_t>(d / 10.0f + 0.5f) % 100);
        slot.mVehicle.mPosition = w->mPos;
        slot.mVehicle.mBestWaypoint = nullptr;
        slot.mScore.mSector = sector;
    }

    // Stands the car still on its grid spot.
    static void LineUp(int32_t index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        Vector3 spot;
        Vector3 angles;
        gSteward.GetGridPosition(slot, spot, angles);
        slot.mVehicle.PlaceAt(spot, angles);
        slot.mVehicle.mVelocity = Vector3{};
    }

    // One frame of the game's: the steward, then the events of the frame applied. The start
    // lights' changes are recorded with their times.
    void Frame()
    {
        gSimClock.mFrameStep = kFrame;
        gSimClock.mTime += kFrame;
        gSteward.Update();
        gMainQueue.Process();
        for (int32_t code : test::PitRadio::Take())
            mHeard.push_back(code);
        const int32_t lights = gSteward.mStartLights.Get();
        if (mLights.empty() || mLights.back().second != lights)
            mLights.emplace_back(gSimClock.mTime, lights);
    }
    void RunUntil(double time)
    {
        while (gSimClock.mTime + 0.5 * kFrame < time)
            Frame();
    }
    // Frames until the phase is reached, at most seconds more; true when it was.
    bool RunToPhase(int32_t phase, double seconds)
    {
        const double end = gSimClock.mTime + seconds;
        while (gGameState.mPhase != phase && gSimClock.mTime < end)
            Frame();
        return gGameState.mPhase == phase;
    }
    static bool Shows(const std::string& text)
    {
        const std::vector<std::string> live = test::LiveMessages();
        return std::find(live.begin(), live.end(), text) != live.end();
    }
    // When the lights first showed state; -1 when they never did.
    double LightsAt(int32_t state) const
    {
        for (const auto& [time, lights] : mLights)
            if (lights == state)
                return time;
        return -1.0;
    }

    test::RaceField mField{3};
    std::vector<std::pair<double, int32_t>> mLights;
    // The pit-radio codes heard, frame by frame.
    std::vector<int32_t> mHeard;
};

TEST_F(StewardRaceScriptTest, TheLightsComeOnASecondApartAfterTheScheduleAndGoOutFiveToSevenSecondsLater)
{
    const struct
    {
        const char* name;
        bool network;
        double delay;
    } cases[] = {
        {"single player", false, 3.0},
        {"network session", true, 2.5},
    };
    for (const auto& c : cases)
    {
        SetUp();
        mLights.clear();
        gNetComm.SetMode(c.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        gSteward.mPlayersOnGrid = gDynMan.NumVehicles();
        gGameState.mStartMode = GSTART_STANDING;
        gSteward.SetUpRaceStart();
        Frame();
        const double scheduled = gSimClock.mTime;
        EXPECT_NEAR(gSteward.mLightsTime, scheduled + c.delay, 1e-3) << c.name;
        ASSERT_TRUE(RunToPhase(GPHASE_GREEN, 15.0)) << c.name;
        for (int32_t light = 1; light <= 5; ++light)
        {
            EXPECT_NEAR(LightsAt(light), scheduled + c.delay + (light - 1), kFrame + 1e-6) << c.name << light;
        }
        const double out = LightsAt(Steward::kStartLightsOut) - LightsAt(1);
        EXPECT_GE(out, 5.0 - kFrame) << c.name;
        EXPECT_LE(out, 7.0 + kFrame) << c.name;
        EXPECT_NEAR(gSteward.mPhaseStart, LightsAt(Steward::kStartLightsOut), kFrame + 1e-6) << c.name;
    }
    gNetComm.SetMode(NETCOMM_MODE_NONE);
}

TEST_F(StewardRaceScriptTest, TheGreenFlagCallBeforeTheLightsIsMadeOnceNotEveryFrame)
{
    const test::PitRadio radio;
    gGameState.mStartMode = GSTART_STANDING;
    gSteward.SetUpRaceStart();
    Frame();
    const double lightsTime = gSteward.mLightsTime;
    RunUntil(lightsTime - 0.5);
    ASSERT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    EXPECT_EQ(mHeard, std::vector<int32_t>{63});
    const std::vector<std::string> live = test::LiveMessages();
    EXPECT_EQ(std::count(live.begin(), live.end(), std::string("Green Flag!")), 1);

    // Once the lights are on, a new schedule (a restart) calls it again, once.
    RunUntil(lightsTime + 0.5);
    const auto now = static_cast<float>(gSimClock.mTime);
    gSteward.ApplyStartSchedule(now + 3.0f, now + 9.0f);
    RunUntil(gSimClock.mTime + 2.0);
    EXPECT_EQ(mHeard, (std::vector<int32_t>{63, 63}));
}

TEST_F(StewardRaceScriptTest, TheFormationLapEndsBehindItsLeaderThenTheGridLinesUpForTheLights)
{
    gGameState.mStartMode = GSTART_FORMATION;
    gSteward.SetUpRaceStart();
    RunUntil(4.9);
    EXPECT_EQ(gGameState.mPhase, GPHASE_BEFORE);
    RunUntil(5.1);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    EXPECT_TRUE(Shows("Press SPACE To Skip Formation Lap"));

    // The leader crosses the line, then sector line 1; short of 0.9 of the lap it goes on.
    Place(0, 100.0f, 0);
    RunUntil(10.0);
    Place(0, 400.0f, 1);
    RunUntil(20.0);
    Place(0, 880.0f, 1);
    RunUntil(30.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    EXPECT_EQ(gSteward.mPhaseEnd, FLT_MAX);
    Place(0, 910.0f, 2);
    // The leader's lap is done: the field waits for its last car to line up on the grid, the
    // player's grid guide showing stop once its car stands on its spot.
    RunUntil(31.0);
    ASSERT_NE(gSteward.mPhaseEnd, FLT_MAX);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    EXPECT_TRUE(Shows("Go to grid position 1"));
    EXPECT_EQ(gOnScreen.GetGridGuideState(), 0);
    LineUp(0);
    LineUp(1);
    RunUntil(50.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    EXPECT_EQ(gOnScreen.GetGridGuideState(), 1);
    LineUp(2);
    ASSERT_TRUE(RunToPhase(GPHASE_COUNTDOWN, 0.1));
    ASSERT_TRUE(RunToPhase(GPHASE_GREEN, 15.0));
    EXPECT_GT(LightsAt(5), 0.0);
    // Every car stood on its spot when the lights went out.
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ(gDynMan.PSlot(index)->mScore.mNumStopGos, 0) << index;

    // The leader's last lap brings the chequered flag.
    Slot& leader = *gDynMan.PSlot(0);
    leader.mScore.mLaps = gSteward.mMaxLaps - 1;
    leader.mScore.ProcessCrossing(60.0f, static_cast<float>(gSimClock.mTime), XID_FINISH, gSteward.mMaxLaps);
    EXPECT_EQ(gGameState.mPhase, GPHASE_CHECKERED);
}

TEST_F(StewardRaceScriptTest, TheGridWaitsThirtySecondsForAStragglerAndTheLightsPenaliseACarOffItsSpot)
{
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(2);
    gGameState.mStartMode = GSTART_FORMATION;
    gSteward.SetUpRaceStart();
    ASSERT_TRUE(RunToPhase(GPHASE_FORMATION, 6.0));
    Place(0, 100.0f, 0);
    RunUntil(8.0);
    Place(0, 400.0f, 1);
    RunUntil(10.0);
    Place(0, 910.0f, 2);
    RunUntil(11.0);
    ASSERT_NE(gSteward.mPhaseEnd, FLT_MAX);
    const double lapEnd = gSteward.mPhaseEnd;
    LineUp(0);
    LineUp(1);
    // Car 2 never reaches its spot: the lights wait for it 30 s past the leader's lap.
    RunUntil(lapEnd + 29.9);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    ASSERT_TRUE(RunToPhase(GPHASE_COUNTDOWN, 0.2));
    // The player creeps 3 m past its spot before the lights go out: a stop/go; the AI car
    // still off its spot goes unpunished.
    Slot& player = *gDynMan.PSlot(0);
    Vector3 spot;
    Vector3 angles;
    gSteward.GetGridPosition(player, spot, angles);
    player.mVehicle.PlaceAt(spot + Vector3{-std::sin(angles.y), 0.0f, -std::cos(angles.y)} * 3.0f, angles);
    ASSERT_TRUE(RunToPhase(GPHASE_GREEN, 15.0));
    EXPECT_EQ(player.mScore.mNumStopGos, 1);
    EXPECT_EQ(gDynMan.PSlot(1)->mScore.mNumStopGos, 0);
    EXPECT_EQ(gDynMan.PSlot(2)->mScore.mNumStopGos, 0);
}

TEST_F(StewardRaceScriptTest, ARollingStartGoesGreenWithoutLightsOnlyWhenTheGreenTestHolds)
{
    gGameState.mStartMode = GSTART_ROLLING;
    gSteward.SetUpRaceStart();
    // The field rolls off behind its leader, which has just crossed the line.
    Place(0, 100.0f, 0);
    RunUntil(5.1);
    ASSERT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    Place(0, 700.0f, 1);
    RunUntil(15.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    // Past 0.75 of the lap the order has just changed: green waits 5 s for it to settle.
    gSteward.mTrackOrder.mChangeTime = static_cast<float>(gSimClock.mTime);
    Place(0, 800.0f, 1);
    RunUntil(19.9);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    ASSERT_TRUE(RunToPhase(GPHASE_GREEN, 3.0));
    EXPECT_NEAR(gSimClock.mTime, 21.0, 0.1);
    EXPECT_TRUE(Shows("Green Flag!"));
    EXPECT_EQ(gSteward.mStartLights.Get(), Steward::kStartLightsOut);
    for (int32_t light = 2; light <= 5; ++light)
        EXPECT_LT(LightsAt(light), 0.0) << light;
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ(gDynMan.PSlot(index)->mScore.mPhase, 9);
}

TEST_F(StewardRaceScriptTest, SpaceSkipsTheFormationLapThreeSecondsLaterSilentlyInANetworkSession)
{
    const struct
    {
        const char* name;
        bool network;
        bool shown;
    } cases[] = {
        {"single player presses SPACE", false, true},
        {"network session skips by its setting", true, false},
    };
    for (const auto& c : cases)
    {
        SetUp();
        gNetComm.SetMode(c.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        gPlrFile.MULTI_skip_formation_lap.Set(c.network ? 1 : 0);
        gSteward.mPlayersOnGrid = gDynMan.NumVehicles();
        gSteward.mSkipTime = FLT_MAX;
        gGameState.mStartMode = GSTART_FORMATION;
        gSteward.SetUpRaceStart();
        ASSERT_TRUE(RunToPhase(GPHASE_FORMATION, 10.0)) << c.name;
        if (!c.network)
        {
            RunUntil(gSimClock.mTime + 1.0);
            EXPECT_EQ(gSteward.mSkipTime, FLT_MAX) << c.name;
            gHWInput.mKeyboard.mKeyState[KEY_SPACE] = HWInput::kKeyFired;
        }
        const double pressed = gSimClock.mTime + kFrame;
        Frame();
        gHWInput.mKeyboard.mKeyState[KEY_SPACE] = 0;
        EXPECT_NEAR(gSteward.mSkipTime, pressed + 3.0, 1e-3) << c.name;
        Frame();
        EXPECT_EQ(Shows("Skipping Formation Lap ..."), c.shown) << c.name;
        ASSERT_TRUE(RunToPhase(GPHASE_COUNTDOWN, 3.5)) << c.name;
        EXPECT_NEAR(gSimClock.mTime, pressed + 3.0, 2 * kFrame) << c.name;
        EXPECT_FALSE(Shows("Skipping Formation Lap ...")) << c.name;
    }
    gNetComm.SetMode(NETCOMM_MODE_NONE);
}

TEST_F(StewardRaceScriptTest, ASkippedFormationLapBlacksThePictureUntilTheCountdown)
{
    test::RecordingDevice::Calls().clear();
    ZelkSetDeviceFactory(&test::RecordingDevice::Make);
    zelkEngine* engine = nullptr;
    zelkEngineParams params;
    params.Init();
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    test::RecordingDevice& device = *test::RecordingDevice::Last();
    gSteward.mSkipTime = FLT_MAX;
    gGameState.mStartMode = GSTART_FORMATION;
    gSteward.SetUpRaceStart();
    ASSERT_TRUE(RunToPhase(GPHASE_FORMATION, 10.0));
    EXPECT_TRUE(device.gammaRamp.empty());
    gHWInput.mKeyboard.mKeyState[KEY_SPACE] = HWInput::kKeyFired;
    Frame();
    gHWInput.mKeyboard.mKeyState[KEY_SPACE] = 0;
    EXPECT_TRUE(device.gammaRamp.empty());

    // The skip takes effect black; the countdown's first frame brings the identity ramp.
    ASSERT_TRUE(RunToPhase(GPHASE_COUNTDOWN, 3.5));
    ASSERT_EQ(device.gammaRamp.size(), 3u * 256u);
    EXPECT_EQ(device.gammaRamp[255], 0);
    Frame();
    EXPECT_EQ(device.gammaRamp[255], 0xFF00);
    EXPECT_EQ(device.gammaRamp[1], 256);
    ZelkDestroyEngine(&engine);
    ZelkSetDeviceFactory(nullptr);
}

} // namespace
} // namespace qorv
