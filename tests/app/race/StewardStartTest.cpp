// The steward's part of a race start: the weekend's first session by the game mode, the
// session's first stage, the start scheduled on the first tick and the green flag at the
// start time.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/slots/EventQueue.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace qorv
{
namespace
{

class StewardStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimClock.mTime = 100.0;
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Set(0);
        gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Set(0);
        gPlrFile.RACECOND_start_mode.Set(0);
        // The session's set-up chose the standing start.
        gGameState.mStartMode = GSTART_STANDING;
    }
    void TearDown() override
    {
        gSimClock.mTime = 0.0;
        gGameState.mStartMode = GSTART_FORMATION;
    }

    // One frame: the procedure step, race control's session logic, and the events they
    // posted applied as the frame's end applies them.
    static void Tick(double time)
    {
        gSimClock.mTime = time;
        gSteward.UpdateProcedure();
        if ((gGameState.GetMode() & GMODE_SERVER) != 0)
            gSteward.UpdateSession();
        gMainQueue.Process();
    }

    test::RaceField mField{3};
    Steward& mSteward = gSteward;
};

TEST_F(StewardStartTest, TheFirstSessionFollowsTheGameMode)
{
    const struct
    {
        int32_t mode;
        bool runPractice1;
        int32_t expected;
    } cases[] = {
        {SETTING_TESTDAY, true, GSESS_TESTDAY},
        {SETTING_TIMETRIAL, true, GSESS_TESTDAY},
        {SETTING_QUICKRACE, true, GSESS_RACE1},
        {SETTING_RACE, true, GSESS_PRACTICE1},
        {SETTING_RACE, false, GSESS_PRACTICE2},
        // A multiplayer weekend always runs its first practice.
        {SETTING_MULTIPLAYER, false, GSESS_PRACTICE1},
        // A championship keeps the session it is at.
        {SETTING_CHAMPIONSHIP, true, GSESS_QUALIFY},
    };
    for (const auto& c : cases)
    {
        gGameState.mSession = GSESS_QUALIFY;
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.RACECOND_run_practice1.Set(c.runPractice1 ? 1 : 0);
        mSteward.ChooseFirstSession();
        EXPECT_EQ(gGameState.mSession, c.expected) << "mode " << c.mode;
        if (c.mode != SETTING_CHAMPIONSHIP)
        {
            EXPECT_EQ(gPlrFile.GAMEOPT_race_session.Get(), gGameState.mSession) << "mode " << c.mode;
        }
    }
}

TEST_F(StewardStartTest, AStandingStartCountsDownFromTheFirstTickToTheGreenFlag)
{
    mSteward.SetUpRaceStart();
    EXPECT_EQ(gGameState.mStartMode, GSTART_STANDING);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    EXPECT_EQ(mSteward.mLightsTime, FLT_MAX);

    // The first tick schedules the lights 3 s on and the start 5 to 7 s after them, and every
    // car's lap timing from the start.
    Tick(100.0);
    EXPECT_FLOAT_EQ(mSteward.mLightsTime, 103.0f);
    const float start = mSteward.mPhaseStart;
    EXPECT_GE(start, 108.0f);
    EXPECT_LE(start, 110.0f);
    EXPECT_FLOAT_EQ(mSteward.mPhaseEnd, start + mSteward.mRaceDuration);
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(test::RaceField::At(index).mTimingState, 2);
        EXPECT_FLOAT_EQ(test::RaceField::At(index).mLapStartET, start);
    }

    // A later tick keeps the schedule; the start time turns the flag green.
    Tick(start - 0.05);
    EXPECT_EQ(mSteward.mPhaseStart, start);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    Tick(start);
    EXPECT_EQ(gGameState.mPhase, GPHASE_GREEN);
    EXPECT_EQ(mSteward.mPhaseStart, start);
}

TEST_F(StewardStartTest, TheWalkthroughEndsWithTheScheduleWhenNoCinematicPlays)
{
    gSimClock.mTime = 0.0;
    gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Set(1);
    mSteward.SetUpRaceStart();
    EXPECT_EQ(gGameState.mPhase, GPHASE_WALKTHROUGH);
    Tick(1.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_WALKTHROUGH);
    Tick(1.6);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    EXPECT_FLOAT_EQ(mSteward.mLightsTime, 4.6f);
}

TEST_F(StewardStartTest, APlayingPresentationHoldsTheWalkthroughUntilSkippedAndTheFormationLapEndsIt)
{
    const test::TempDir folder;
    const std::string script =
        folder.Write("show.grd", "Show\n{\n  CinematicEvent\n  {\n    Type=COMMENTARY_STOP\n  }\n}\n");
    gSimClock.mTime = 0.0;
    gSimClock.mFrameStep = 0.5;
    gGameState.mStartMode = GSTART_FORMATION;
    gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Set(1);
    mSteward.SetUpRaceStart();
    ASSERT_TRUE(mSteward.mCinematics.LoadScripts(script.c_str()));
    ASSERT_TRUE(mSteward.mCinematics.SelectScript("Show"));
    for (double time : {0.5, 1.0, 1.5, 2.0, 2.5})
        Tick(time);
    EXPECT_EQ(gGameState.mPhase, GPHASE_WALKTHROUGH) << "the presentation plays on";
    EXPECT_TRUE(mSteward.mCinematics.IsActive());

    // A skip is taken once the presentation has played 1.5 s, and stops it.
    mSteward.mSkipRequest = 1;
    Tick(3.0);
    Tick(3.5);
    EXPECT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    EXPECT_EQ(mSteward.mCinematics.GetStatus(), CINEMATIC_IDLE);

    // The formation lap stops a presentation started meanwhile.
    ASSERT_TRUE(mSteward.mCinematics.LoadScripts(script.c_str()));
    ASSERT_TRUE(mSteward.mCinematics.SelectScript("Show"));
    mSteward.mCinematics.Start();
    Tick(4.0);
    EXPECT_EQ(mSteward.mCinematics.GetStatus(), CINEMATIC_IDLE);
    gSimClock.mFrameStep = 0.0;
    mSteward.mCinematics.Reset();
}

TEST_F(StewardStartTest, OnlyRaceControlSchedulesAndOtherStartsWaitForIt)
{
    // A network client waits for the host's schedule (its start mode comes with the
    // session's description).
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    gGameState.mMode = 2;
    gGameState.mStartMode = GSTART_STANDING;
    mSteward.SetUpRaceStart();
    Tick(100.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    EXPECT_EQ(mSteward.mLightsTime, FLT_MAX);
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gGameState.mMode = 3;
}

TEST_F(StewardStartTest, EachFirstStageGetsItsPhaseAndWindow)
{
    gPlrFile.RACECOND_recon_pit_open.Set(300);
    gPlrFile.RACECOND_recon_pit_closed.Set(150);
    const struct
    {
        const char* name;
        int32_t reconnaissance;
        int32_t walkthrough;
        int32_t startMode;
        bool network;
        int32_t phase;
        float start;
        float end;
    } cases[] = {
        {"reconnaissance", 2, 1, GSTART_FORMATION, false, GPHASE_BEFORE, 30.0f, 480.0f},
        {"walk-through", 0, 1, GSTART_FORMATION, false, GPHASE_WALKTHROUGH, 0.0f, 300.0f},
        {"formation lap", 0, 0, GSTART_FORMATION, false, GPHASE_BEFORE, 5.0f, 5.0f},
        {"rolling start", 0, 0, GSTART_ROLLING, false, GPHASE_BEFORE, 5.0f, 5.0f},
        {"networked formation lap", 0, 0, GSTART_FORMATION, true, GPHASE_BEFORE, 120.0f, 120.0f},
        {"standing start", 0, 0, GSTART_STANDING, false, GPHASE_COUNTDOWN, FLT_MAX, FLT_MAX},
    };
    for (const auto& c : cases)
    {
        gGameState.mPhase = GPHASE_CHECKERED;
        gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Set(c.reconnaissance);
        gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Set(c.walkthrough);
        gGameState.mStartMode = c.startMode;
        gNetComm.SetMode(c.network ? NETCOMM_MODE_SERVER : NETCOMM_MODE_NONE);
        mSteward.SetPitExitLight(PITEXIT_GREEN);
        mSteward.SetUpRaceStart();
        EXPECT_EQ(gGameState.mPhase, c.phase) << c.name;
        EXPECT_EQ(mSteward.mPhaseStart, c.start) << c.name;
        EXPECT_EQ(mSteward.mPhaseEnd, c.end) << c.name;
        EXPECT_EQ(mSteward.GetPitExitLight(), PITEXIT_RED) << c.name;
    }
    gNetComm.SetMode(NETCOMM_MODE_NONE);

    // Outside a race nothing is set up.
    gGameState.mSession = GSESS_PRACTICE1;
    gGameState.mPhase = GPHASE_BEFORE;
    mSteward.SetUpRaceStart();
    EXPECT_EQ(gGameState.mPhase, GPHASE_BEFORE);
}

} // namespace
} // namespace qorv
