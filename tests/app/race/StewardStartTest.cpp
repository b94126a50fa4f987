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

#include <gtest/gtest.h>

#include <cfloat>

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

    void Tick(Steward& steward, double time)
    {
        gSimClock.mTime = time;
        steward.UpdateRaceStart();
    }

    test::RaceField mField{3};
    Steward mSteward;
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
    Tick(mSteward, 100.0);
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
    Tick(mSteward, start - 0.05);
    EXPECT_EQ(mSteward.mPhaseStart, start);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    Tick(mSteward, start);
    EXPECT_EQ(gGameState.mPhase, GPHASE_GREEN);
    EXPECT_EQ(mSteward.mPhaseStart, start);
}

TEST_F(StewardStartTest, TheWalkthroughEndsWithTheScheduleWhenNoCinematicPlays)
{
    gSimClock.mTime = 0.0;
    gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Set(1);
    mSteward.SetUpRaceStart();
    EXPECT_EQ(gGameState.mPhase, GPHASE_WALKTHROUGH);
    Tick(mSteward, 1.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_WALKTHROUGH);
    Tick(mSteward, 1.6);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    EXPECT_FLOAT_EQ(mSteward.mLightsTime, 4.6f);
}

TEST_F(StewardStartTest, OnlyRaceControlSchedulesAndOtherStartsWaitForIt)
{
    // A network client waits for the host's schedule (its start mode comes with the
    // session's description).
    gNetComm.SetMode(NETMODE_CLIENT);
    gGameState.mStartMode = GSTART_STANDING;
    mSteward.SetUpRaceStart();
    Tick(mSteward, 100.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_COUNTDOWN);
    EXPECT_EQ(mSteward.mLightsTime, FLT_MAX);
    gNetComm.SetMode(NETMODE_NONE);

    // A formation lap and reconnaissance laps are not set up here: the phase stays.
    Steward other;
    gGameState.mPhase = GPHASE_BEFORE;
    gGameState.mStartMode = GSTART_FORMATION;
    other.SetUpRaceStart();
    EXPECT_EQ(gGameState.mPhase, GPHASE_BEFORE);
    gGameState.mStartMode = GSTART_STANDING;
    gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Set(2);
    other.SetUpRaceStart();
    EXPECT_EQ(gGameState.mPhase, GPHASE_BEFORE);
    // Outside a race nothing is set up.
    gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Set(0);
    gGameState.mSession = GSESS_PRACTICE1;
    other.SetUpRaceStart();
    Tick(other, 200.0);
    EXPECT_EQ(gGameState.mPhase, GPHASE_BEFORE);
}

} // namespace
} // namespace qorv
