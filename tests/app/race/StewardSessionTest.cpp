// The session set-up at the restart: each session's phase, window, lap limit and pit exit,
// the game database's session values from its three nodes, a race's laps from the profile and
// its length factor from the game database, the assertions on a session without time or
// laps, and the stages of the timed sessions on each tick.
#include "app/support/RaceField.h"
#include "app/support/StewardScene.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/OnScreen.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Options.h"
#include "engine/util/DataNode.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

namespace qorv
{
namespace
{

class StewardSessionTest : public test::StewardSceneTest
{
protected:
    void SetUp() override
    {
        StewardSceneTest::SetUp();
        gPlrFile.RACECOND_start_mode.Set(0);
    }

    void SetUpSession(int32_t session)
    {
        gGameState.mSession = session;
        mSteward.SetUpSession();
    }

    test::RaceField mField{3};
    Steward mSteward;
};

TEST_F(StewardSessionTest, EachSessionGetsItsPhaseWindowLapLimitAndPitExit)
{
    gPlrFile.GAMEOPT_qualify_laps[SETTING_CURRENT].Set(8);
    const struct
    {
        int32_t session;
        int32_t phase;
        float start;
        float end;
        int32_t laps;
        int32_t pitExit;
    } cases[] = {
        {GSESS_TESTDAY, GPHASE_GREEN, 0.0f, FLT_MAX, INT_MAX, PITEXIT_GREEN},
        {GSESS_PRACTICE1, GPHASE_BEFORE, 30.0f, 3630.0f, INT_MAX, PITEXIT_RED},
        {GSESS_PRACTICE2, GPHASE_BEFORE, 30.0f, 3630.0f, INT_MAX, PITEXIT_RED},
        {GSESS_QUALIFY, GPHASE_BEFORE, 30.0f, 3630.0f, 8, PITEXIT_RED},
        {GSESS_QUALIFY2, GPHASE_BEFORE, 30.0f, 3630.0f, 8, PITEXIT_RED},
        {GSESS_WARMUP, GPHASE_BEFORE, 30.0f, 1830.0f, INT_MAX, PITEXIT_RED},
        {GSESS_REPAIR, GPHASE_BEFORE, 30.0f, 630.0f, INT_MAX, PITEXIT_RED},
        {GSESS_OVERALLRESULT, GPHASE_BEFORE, 30.0f, 90.0f, INT_MAX, PITEXIT_RED},
        // A standing start without walk-through waits in the countdown for its schedule.
        {GSESS_RACE1, GPHASE_COUNTDOWN, FLT_MAX, FLT_MAX, 5, PITEXIT_RED},
        {GSESS_RACE2, GPHASE_COUNTDOWN, FLT_MAX, FLT_MAX, 5, PITEXIT_RED},
    };
    for (const auto& c : cases)
    {
        gGameState.mPhase = GPHASE_CHECKERED;
        mSteward.mMaxLaps = 77;
        mSteward.SetPitExitLight(PITEXIT_BLUE);
        SetUpSession(c.session);
        EXPECT_EQ(gGameState.mPhase, c.phase) << "session " << c.session;
        EXPECT_EQ(mSteward.mPhaseStart, c.start) << "session " << c.session;
        EXPECT_EQ(mSteward.mPhaseEnd, c.end) << "session " << c.session;
        EXPECT_EQ(mSteward.mMaxLaps, c.laps) << "session " << c.session;
        EXPECT_EQ(mSteward.GetPitExitLight(), c.pitExit) << "session " << c.session;
    }
}

TEST_F(StewardSessionTest, TheGameDatabaseSessionValuesOverrideInTheirOrder)
{
    // The season entry overrides "DefaultScoring"; a value that is no number keeps the one
    // before it.
    Put(0, "Practice1Duration", "20");
    Put(1, "Practice1Duration", "45.5");
    Put(2, "Practice1Duration", "soon");
    Put(0, "Practice1Laps", "9");
    SetUpSession(GSESS_PRACTICE1);
    EXPECT_FLOAT_EQ(mSteward.mPhaseEnd, 30.0f + 45.5f * 60.0f);
    EXPECT_EQ(mSteward.mMaxLaps, 9);

    // The scene's "SceneOrder" node has the last word over the profile's qualifying laps.
    gPlrFile.GAMEOPT_qualify_laps[SETTING_CURRENT].Set(8);
    Put(1, "QualifyLaps", "6");
    Put(2, "QualifyLaps", "4");
    SetUpSession(GSESS_QUALIFY);
    EXPECT_EQ(mSteward.mMaxLaps, 4);
    EXPECT_FLOAT_EQ(mSteward.mPhaseEnd, 3630.0f);
    // Another session's keys are not its own.
    SetUpSession(GSESS_QUALIFY2);
    EXPECT_EQ(mSteward.mMaxLaps, 8);
}

TEST_F(StewardSessionTest, ARaceTakesItsLapsFromTheProfileAndItsLengthFactorFromTheGameDatabase)
{
    gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(14);
    gPlrFile.GAMEOPT_speed_comp[SETTING_CURRENT].Set(1);
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
    Put(1, "Race1Laps", "41");
    SetUpSession(GSESS_RACE1);
    EXPECT_EQ(mSteward.mMaxLaps, 14);
    // A race over laps ends by them, its time running out only after 30 hours.
    EXPECT_FLOAT_EQ(mSteward.mRaceDuration, 108000.0f);
    EXPECT_FLOAT_EQ(mSteward.mRaceLengthFactor, 42.0f / 15.0f);
    EXPECT_EQ(mSteward.mSpeedCompensation, 1);

    // Without the game database's laps the race is as long as it is; a race by time takes
    // its length from the game database, not from the race before it.
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(0);
    Put(0, "RaceTime", "45");
    SetUpSession(GSESS_RACE2);
    EXPECT_EQ(mSteward.mMaxLaps, 14);
    EXPECT_FLOAT_EQ(mSteward.mRaceLengthFactor, 1.0f);
    EXPECT_FLOAT_EQ(mSteward.mRaceDuration, 2700.0f);
}

TEST_F(StewardSessionTest, ARaceOfNoLapsRunsByItsTime)
{
    // A lap limit of 0 would wave the chequered flag at the first line crossing.
    gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(0);
    Put(1, "Race1Laps", "41");
    SetUpSession(GSESS_RACE1);
    EXPECT_EQ(mSteward.mMaxLaps, INT_MAX);
    EXPECT_FLOAT_EQ(mSteward.mRaceLengthFactor, 1.0f);
}

TEST_F(StewardSessionTest, ADurationOrLapCountThatIsNotPositiveKeepsTheOneBeforeIt)
{
    test::BoxProbe probe;
    Put(0, "WarmupDuration", "20");
    Put(1, "WarmupDuration", "0");
    Put(2, "WarmupDuration", "-3");
    SetUpSession(GSESS_WARMUP);
    EXPECT_FLOAT_EQ(mSteward.mPhaseEnd, 30.0f + 20.0f * 60.0f);

    gPlrFile.GAMEOPT_qualify_laps[SETTING_CURRENT].Set(8);
    Put(2, "Qualify2Laps", "0");
    SetUpSession(GSESS_QUALIFY2);
    EXPECT_EQ(mSteward.mMaxLaps, 8);
    Put(1, "Qualify2Duration", "nan");
    Put(2, "Qualify2Duration", "inf");
    SetUpSession(GSESS_QUALIFY2);
    EXPECT_FLOAT_EQ(mSteward.mPhaseEnd, 3630.0f);
    EXPECT_EQ(probe.Count(), 0u);

    SetUpSession(GSESS_MAXIMUM);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"Bad session\""));
}

TEST_F(StewardSessionTest, ATimedSessionGoesGreenAtItsStartAndEndsAtItsEnd)
{
    SetUpSession(GSESS_PRACTICE2);
    const auto tick = [this](double time, double step)
    {
        gSimClock.mTime = time;
        gSimClock.mFrameStep = step;
        mSteward.UpdateProcedure();
    };
    tick(29.9, 0.1);
    EXPECT_EQ(gGameState.mPhase, GPHASE_BEFORE);
    EXPECT_EQ(mSteward.GetPitExitLight(), PITEXIT_RED);
    tick(30.0, 0.1);
    EXPECT_EQ(gGameState.mPhase, GPHASE_GREEN);
    EXPECT_EQ(mSteward.GetPitExitLight(), PITEXIT_GREEN);

    // A red flag stops the clock: the end moves on by each frame's step.
    gGameState.mPhase = GPHASE_RED;
    tick(100.0, 0.5);
    tick(100.5, 0.5);
    EXPECT_FLOAT_EQ(mSteward.mPhaseEnd, 3631.0f);
    gGameState.mPhase = GPHASE_GREEN;
    tick(3630.9, 0.1);
    EXPECT_EQ(gGameState.mPhase, GPHASE_GREEN);
    tick(3631.0, 0.1);
    EXPECT_EQ(gGameState.mPhase, GPHASE_CHECKERED);
    EXPECT_EQ(mSteward.GetPitExitLight(), PITEXIT_RED);
}

TEST_F(StewardSessionTest, ARacesPitExitOpensOnceACarReachesTheFirstSector)
{
    SetUpSession(GSESS_RACE1);
    gGameState.mPhase = GPHASE_GREEN;
    for (int32_t index = 0; index < 3; ++index)
        test::RaceField::At(index).mSector = 0;
    mSteward.UpdateProcedure();
    EXPECT_EQ(mSteward.GetPitExitLight(), PITEXIT_RED);
    test::RaceField::At(2).mSector = 1;
    mSteward.UpdateProcedure();
    EXPECT_EQ(mSteward.GetPitExitLight(), PITEXIT_GREEN);
}

TEST_F(StewardSessionTest, AFinishedRaceAsksOnceForItsEndWhileItsFinishPageWaits)
{
    const struct
    {
        const char* what;
        int32_t session;
        int32_t phase;
        int32_t mode;
        bool menus;
        int32_t finishState;
        bool ends;
    } cases[] = {
        {"finished race", GSESS_RACE1, GPHASE_CHECKERED, 3, false, 1, true},
        {"second race under green", GSESS_RACE2, GPHASE_GREEN, 3, false, 1, true},
        {"formation lap", GSESS_RACE1, GPHASE_FORMATION, 3, false, 1, true},
        {"countdown", GSESS_RACE1, GPHASE_COUNTDOWN, 3, false, 1, false},
        {"finish page not waiting", GSESS_RACE1, GPHASE_CHECKERED, 3, false, 0, false},
        {"menus shown", GSESS_RACE1, GPHASE_CHECKERED, 3, true, 1, false},
        {"not race control", GSESS_RACE1, GPHASE_CHECKERED, 2, false, 1, false},
        {"practice", GSESS_PRACTICE1, GPHASE_CHECKERED, 3, false, 1, false},
    };
    for (const auto& c : cases)
    {
        gOptions = Options();
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        gGameState.mMode = c.mode;
        gGameState.mMenuMode = c.menus;
        gOnScreen.mFinishState = c.finishState;
        mSteward.Update();
        EXPECT_EQ(gOptions.IsSessionEndRequested(), c.ends) << c.what;
        EXPECT_EQ(gOnScreen.mFinishState, c.ends ? 4 : c.finishState) << c.what;
    }
    gGameState.mMode = 3;
    gGameState.mMenuMode = false;
}

TEST_F(StewardSessionTest, TheSessionTimersRunOnEveryMachineUnlessPausedOrPlayingBack)
{
    const struct
    {
        const char* what;
        int32_t mode;
        uint8_t paused;
        int32_t replayMode;
        int32_t phase;
    } cases[] = {
        {"race control", 3, 0, 0, GPHASE_GREEN},
        {"a client's own timers", 2, 0, 0, GPHASE_GREEN},
        {"paused", 3, 1, 0, GPHASE_BEFORE},
        {"playing back", 3, 0, kReplayPlayback, GPHASE_BEFORE},
    };
    for (const auto& c : cases)
    {
        SetUpSession(GSESS_PRACTICE1);
        gGameState.mMode = c.mode;
        gGameState.mPaused = c.paused;
        gReplayMan.SetMode(c.replayMode);
        gSimClock.mTime = 31.0;
        mSteward.Update();
        EXPECT_EQ(gGameState.mPhase, c.phase) << c.what;
    }
    gGameState.mMode = 3;
    gGameState.mPaused = 0;
    gReplayMan.SetMode(0);
}

} // namespace
} // namespace qorv
