// The monitor and pit pages' texts: the session names by mode, the remaining time, a network
// race's countdown with its warning, the laps, the session that follows and the pit crew's work.
#include "app/ui/pages/SessionTexts.h"

#include "app/support/RaceField.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/APP_TextValue_PitStop.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

namespace qorv
{
namespace
{

// The texts are worked out from global state, so the fixture notes the session, the phase and the
// lap limit before a test and puts them back after it. GoogleTest builds a new fixture object for
// each test, so the saved values belong to that test alone.
class SessionTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSession = gGameState.mSession;
        mPhase = gGameState.mPhase;
        mLaps = gSteward.mMaxLaps;
    }
    // The pause flag, the phase times, the clock and the network mode return to fixed idle values,
    // not to saved ones. A test that changes other globals, such as the database or the player
    // file's options, has to deal with them itself.
    void TearDown() override
    {
        gGameState.mSession = mSession;
        gGameState.mPhase = mPhase;
        gGameState.mPaused = 0;
        gSteward.mMaxLaps = mLaps;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSimClock.mTime = 0.0;
        gNetComm.SetMode(NETCOMM_MODE_NONE);
    }

    test::RaceField mField{2};
    int32_t mSession = 0;
    int32_t mPhase = 0;
    int32_t mLaps = 0;
};

TEST_F(SessionTextsTest, CurrentSessionByModeAndSession)
{
    struct Case
    {
        int32_t mode;
        int32_t session;
        const char* key;
    };
    // The mode can outweigh the session: race 1 reads TIME ATTACK in a time trial and practice 1
    // reads DRIVER DUEL in a duel, while SETTING_RACE goes by the session. GSESS_MAXIMUM has no
    // text and must give a null key.
    const Case cases[] = {
        {SETTING_RACE, GSESS_TESTDAY, "OPEN PRACTICE"}, {SETTING_RACE, GSESS_QUALIFY, "QUALIFYING"},
        {SETTING_RACE, GSESS_RACE2, "SECOND RACE"},     {SETTING_RACE, GSESS_OVERALLRESULT, "EVENT RESULTS"},
        {SETTING_TIMETRIAL, GSESS_RACE1, "TIME ATTACK"}, {SETTING_DRIVERDUEL, GSESS_PRACTICE1, "DRIVER DUEL"},
        {SETTING_RACE, GSESS_MAXIMUM, nullptr},
    };
    for (const Case& c : cases)
    {
        const char* key = Options_CurrentSessionText::Key(c.mode, c.session);
        // A null key is compared as a dash, because a std::string cannot be built from a null
        // pointer.
        EXPECT_EQ(std::string(key != nullptr ? key : "-"), c.key != nullptr ? c.key : "-") << c.mode << " " << c.session;
    }
}

TEST_F(SessionTextsTest, TimeTextBySessionClockAndNetwork)
{
    struct Case
    {
        int32_t netMode;
        int32_t session;
        int32_t phase;
        uint8_t paused;
        float start;
        float end;
        int32_t laps;
        double now;
        const char* text;
        bool warning;
    };
    // The countdown rounds up and the remaining time rounds down. A start at 130 seen at 100 shows
    // 00:31 and one at 109.5 shows 00:10, a whole second more than the 30 and 9 full seconds left;
    // a session ending at 225.9 has 125.9 seconds left and shows 02:05.
    const Case cases[] = {
        // A network race before its start counts down, warning in its last ten seconds.
        {NETCOMM_MODE_CLIENT, GSESS_RACE1, GPHASE_BEFORE, 0, 130.0f, FLT_MAX, 5, 100.0, "00:31", false},
        {NETCOMM_MODE_CLIENT, GSESS_RACE1, GPHASE_BEFORE, 0, 109.5f, FLT_MAX, 5, 100.0, "00:10", true},
        {NETCOMM_MODE_CLIENT, GSESS_RACE2, GPHASE_COUNTDOWN, 0, FLT_MAX, FLT_MAX, 5, 120.0, "00:03", true},
        // Past the start, or offline, a race shows its laps.
        {NETCOMM_MODE_CLIENT, GSESS_RACE1, GPHASE_BEFORE, 0, 90.0f, FLT_MAX, 5, 100.0, "5 laps", false},
        {NETCOMM_MODE_NONE, GSESS_RACE1, GPHASE_BEFORE, 0, 130.0f, FLT_MAX, 1, 100.0, "1 lap", false},
        {NETCOMM_MODE_NONE, GSESS_RACE2, GPHASE_GREEN, 0, 0.0f, FLT_MAX, INT_MAX, 100.0, "2147483647 laps", false},
        // Other sessions: what is left of them.
        {NETCOMM_MODE_NONE, GSESS_PRACTICE1, GPHASE_GREEN, 0, 0.0f, 225.9f, 5, 100.0, "02:05", false},
        {NETCOMM_MODE_NONE, GSESS_QUALIFY, GPHASE_GREEN, 0, 0.0f, 100.0f, 5, 100.0, "00:00", false},
        {NETCOMM_MODE_NONE, GSESS_QUALIFY, GPHASE_GREEN, 1, 0.0f, 900.0f, 5, 100.0, "Paused", false},
        // A session finished by the computer is over, not paused, though the view is.
        {NETCOMM_MODE_NONE, GSESS_PRACTICE2, GPHASE_CHECKERED, 1, 0.0f, 100.0f, 5, 100.0, "00:00", false},
        {NETCOMM_MODE_NONE, GSESS_TESTDAY, GPHASE_GREEN, 0, 0.0f, 900.0f, 5, 100.0, "--:--", false},
    };
    for (const Case& c : cases)
    {
        gNetComm.SetMode(c.netMode);
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        gGameState.mPaused = c.paused;
        gSteward.mPhaseStart = c.start;
        gSteward.mPhaseEnd = c.end;
        gSteward.mMaxLaps = c.laps;
        // Starts as the opposite of the expected value, so the check below fails unless Text
        // writes the flag in both directions, false as well as true.
        bool warning = !c.warning;
        EXPECT_EQ(Options_SessionTimeText::Text(c.now, warning), c.text) << c.session << " " << c.now;
        EXPECT_EQ(warning, c.warning) << c.text;
    }
}

TEST_F(SessionTextsTest, NextSessionFollowsTheRunSwitches)
{
    // With second practice and qualifying switched off, the search from practice 1 has to pass
    // over both and stop at the warmup. Once the warmup is off too, qualifying leads straight to
    // the race.
    gPlrFile.RACECOND_run_practice2.Set(0);
    gPlrFile.RACECOND_run_qualify.Set(0);
    gPlrFile.RACECOND_run_warmup.Set(1);
    EXPECT_STREQ(Options_NextSessionText::Key(GSESS_PRACTICE1), "WARMUP");
    EXPECT_STREQ(Options_NextSessionText::Key(GSESS_QUALIFY), "WARMUP");
    gPlrFile.RACECOND_run_warmup.Set(0);
    EXPECT_STREQ(Options_NextSessionText::Key(GSESS_QUALIFY), "RACE");
    EXPECT_STREQ(Options_NextSessionText::Key(GSESS_RACE1), "SECOND RACE");
    EXPECT_STREQ(Options_NextSessionText::Key(GSESS_REPAIR), "NONE");
}

TEST_F(SessionTextsTest, RaceLengthByModeAndDatabase)
{
    gGameDatabase.Clear();
    DataNode* scoring = gGameDatabase.AddNode("DefaultScoring", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("RaceTimeScaled", "900", nullptr, scoring);
    // Starts non-empty, so the test day case proves that the text is really cleared: true with an
    // empty string differs from false, which leaves the caption alone.
    std::string text = "kept";
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
    ASSERT_TRUE(Options_RaceLengthText::Text(text));
    EXPECT_EQ(text, "");
    // A championship's race of 0.1 of 900 minutes.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    // The length is a fraction of the database's RaceTimeScaled: 0.1 of 900 is 90 minutes, written
    // as 1:30.
    gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Set(0.1f);
    ASSERT_TRUE(Options_RaceLengthText::Text(text));
    EXPECT_EQ(text, "Race Time:  1:30");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
    // The lap count is read from the SETTING_CURRENT entry although the mode is SETTING_RACE, and
    // it counts only while race distance in laps is switched on.
    gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(12);
    ASSERT_TRUE(Options_RaceLengthText::Text(text));
    EXPECT_EQ(text, "Race Laps: 12");
    // Neither laps by distance nor a track's laps: the caption stays.
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(0);
    EXPECT_FALSE(Options_RaceLengthText::Text(text));
}

TEST_F(SessionTextsTest, PitTextsSayWhatTheCrewDoes)
{
    // Key and the timer take no slot, so the current index is pointed at slot 0, the vehicle whose
    // pit model is changed here.
    gDynMan.SetCurrentIndex(0);
    PitModel& pit = gSlots[0].mVehicle.mPitModel;
    struct Case
    {
        int32_t state;
        bool stopGo;
        bool tyres;
        const char* key;
    };
    // The order of precedence shows in the flags: a stop/go penalty hides a tyre change, and
    // leaving the pit hides both even while their flags are still set.
    const Case cases[] = {
        {PITSTATE_SERVICE, true, true, "STOP/GO PENALTY, PLEASE WAIT"},
        {PITSTATE_SERVICE, false, true, "CHANGING TIRES, PLEASE WAIT"},
        {PITSTATE_SERVICE, false, false, "PLEASE WAIT"},
        {PITSTATE_LEAVING, true, true, "GO!"},
    };
    for (const Case& c : cases)
    {
        pit.mState = c.state;
        pit.mServiceFlag[PitModel::SERVICE_STOPGO] = c.stopGo ? 1 : 0;
        pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] = c.tyres ? 1 : 0;
        EXPECT_STREQ(APP_TextValue_PitStopAction::Key(), c.key);
    }
    APP_TextValue_PitStopTimer timer;
    // The loop above left the state at PITSTATE_LEAVING, where the timer shows the finished stop's
    // duration.
    pit.mStopDuration = 23.3f;
    timer.Update();
    EXPECT_STREQ(timer.GetCaptionText(), "23.3");
    pit.mState = PITSTATE_SERVICE;
    // During service the timer runs from the clock instead: 97.3 less 90 gives 7.3, and the stored
    // 23.3 is ignored.
    pit.mServiceStart = 90.0f;
    gSimClock.mTime = 97.3;
    timer.Update();
    EXPECT_STREQ(timer.GetCaptionText(), "7.3");
    // The slots are global, so the pit model is put back to its default for the tests that follow.
    pit = PitModel();
}

// Each race says where its laps come from and what makes its grid (the quick race ran 3 laps
// and the weekend 5, and the quick race a second race on a reversed grid, with nothing saying
// why); nothing outside the races.
TEST_F(SessionTextsTest, ARaceSaysWhereItsLapsComeFromAndWhatMakesItsGrid)
{
    struct Case
    {
        int32_t mode;
        int32_t difficulty;
        int32_t session;
        const char* reverse; // the database's count, or none
        const char* text;
    };
    // The database's count is capped by the field: 8 with three vehicles gives the first 3, while
    // 2 stays 2. Without a count, race 2 starts in the order of race 1's result. Outside the races
    // the text is empty, even with a count present.
    const Case cases[] = {
        {SETTING_QUICKRACE, 1, GSESS_RACE1, "8",
         "THE LAPS ARE THE QUICK RACE DIFFICULTY'S|RACE 1 OF 2: ITS RESULT SETS THE GRID OF RACE 2"},
        {SETTING_RACE, 1, GSESS_RACE2, "8",
         "THE LAPS ARE THE RACE LAPS OF THE RACE OPTIONS|RACE 2: THE FIRST 3 OF RACE 1 START IN REVERSE ORDER"},
        {SETTING_RACE, 1, GSESS_RACE2, "2",
         "THE LAPS ARE THE RACE LAPS OF THE RACE OPTIONS|RACE 2: THE FIRST 2 OF RACE 1 START IN REVERSE ORDER"},
        {SETTING_CHAMPIONSHIP, 1, GSESS_RACE2, nullptr,
         "THE LAPS ARE THE CHAMPIONSHIP'S RACE LENGTH|RACE 2: THE GRID IS THE RESULT OF RACE 1"},
        {SETTING_RACE, 1, GSESS_QUALIFY, "8", ""},
    };
    const int32_t cars = gNumVehicles;
    // Three vehicles make the cap visible, since 3 lies between the two counts tried, 2 and 8.
    gDynMan.SetNumVehicles(3);
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
    gPlrFile.RACECOND_races_in_event.Set(2);
    for (const Case& c : cases)
    {
        // Emptied for each case, or the count of the case before would still be found when reverse
        // is null.
        gGameDatabase.Clear();
        if (c.reverse != nullptr)
            gGameDatabase.AddNode("SecondRaceReverseStartOrderCount", c.reverse, "", nullptr);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_difficulty.Set(c.difficulty);
        gGameState.mSession = c.session;
        EXPECT_EQ(Options_RaceFormatText::Text(), c.text) << c.mode << " " << c.session;
    }
    // None of this is covered by the fixture's TearDown, so the database, the vehicle count and
    // these two options are put back here.
    gGameDatabase.Clear();
    gDynMan.SetNumVehicles(cars);
    gPlrFile.GAMEOPT_settings_type.Reset();
    gPlrFile.GAMEOPT_difficulty.Reset();
}

} // namespace
} // namespace qorv
