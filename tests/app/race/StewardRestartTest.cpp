// The steward's restart: the pit and formation speeds, the weekday, the start time of day,
// the start mode and the time scale from their defaults, the profile and the game
// database's three nodes; the driving school's lone car; the resets every session starts
// with.
#include "app/support/RaceField.h"
#include "app/support/StewardScene.h"
#include "support/LoopbackConnection.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/net/NetSessionInfo.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "engine/util/DataNode.h"
#include "engine/util/RandomTable.h"
#include "platform/LocalClock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Drives the steward's restart through the global game state, profile, game database, replay and
// network objects, then reads the results back from the steward's public fields. Each test seeds
// those globals, calls Restart, ChooseFirstSession or GetSessionStartTime, and compares. The
// table-driven tests write their database entries through Put, where the node number picks the
// level and a later level is expected to override an earlier one. Because the globals outlive a
// single case, whatever a case depends on has to be set again before its restart.
struct RestartNodeValue
{
    int32_t node; // 0 "DefaultScoring", 1 the season entry, 2 "SceneOrder"'s scene node, 3 top level
    const char* key;
    const char* value;
};

// Fixture for restarts in championship mode. The tests that need another mode set it themselves,
// after SetUp has run.
class StewardRestartTest : public test::StewardSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first so that the state and the mode chosen below are the last word
        // before the test body.
        StewardSceneTest::SetUp();
        gGameState.SetState(GSTATE_RESTART);
        // A championship's event keeps the game database's schedule, which these tests read;
        // the modes that follow the player's options start at the chosen hour instead.
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    }

    // As a member it is built before SetUp runs and destroyed after the test is torn down, so the
    // field of 3 is there for the whole test.
    test::RaceField mField{3};
};

// Each row starts from a cleared database and a neutral profile, so a row lists only what differs
// from the defaults. Expected values that no entry touches are the defaults themselves: 80 km/h
// for both speeds, 9:00, a standing start, Wednesday and a time scale of 1.
TEST_F(StewardRestartTest, TheSessionValuesComeFromTheDefaultsTheProfileAndTheNodesInTheirOrder)
{
    // Database speeds are in km/h and the steward's in m/s: 60 km/h becomes about 16.67 and 108
    // km/h becomes 30.
    constexpr float kKph = 1.0f / 3.6f;
    const struct
    {
        const char* what;
        int32_t session;
        // Runs after the profile's baseline is set and before the restart, so a row can replace
        // the baseline start mode or time scale.
        std::function<void()> options;
        // Rows mix nodes on purpose to show which level wins, and some add a key that must be
        // ignored, such as a Race1Start during qualifying.
        std::vector<RestartNodeValue> nodes;
        // In m/s. Practice reads NormalPitKPH, while the warm-up and the test day read RacePitKPH.
        // A value of 0 in a later node does not erase an earlier one: 72 in the defaults and 0 in
        // the season entry still gives 20.
        float pitSpeed;
        float formationSpeed;
        // Seconds since midnight, wrapped into one day. 8:15:30 is 8 * 3600 + 15 * 60 + 30 =
        // 29730, 25:00 is 90000 - 86400 = 3600, and -1:00 is 86400 - 3600 = 82800.
        float startTime;
        // The profile's 0 means standing and 1 formation. A StartMode in the scene's node can
        // override it, even when the text is empty, but the same key in the other two nodes has no
        // effect.
        int32_t startMode;
        // At most ten characters are kept, and the season entry's day replaces the one from the
        // default scoring.
        const char* day;
        // A positive factor at the database's top level replaces the profile's, so 2.5 wins over
        // 4, while 0 leaves the 4 in force.
        float timeScale;
    } cases[] = {
        {"defaults",
         GSESS_PRACTICE1,
         [] {},
         {},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"practice takes the normal pit speed",
         GSESS_PRACTICE1,
         [] {},
         {{0, "NormalPitKPH", "60"}, {0, "RacePitKPH", "100"}, {1, "FormationSpeedKPH", "108"}},
         60.0f * kKph,
         30.0f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"the warm-up the race's",
         GSESS_WARMUP,
         [] {},
         {{0, "NormalPitKPH", "60"}, {2, "RacePitKPH", "100"}},
         100.0f * kKph,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"a speed that is not positive stays out",
         GSESS_TESTDAY,
         [] {},
         {{0, "RacePitKPH", "72"}, {1, "RacePitKPH", "0"}, {2, "FormationSpeedKPH", "-5"}},
         20.0f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"14:30 starts at 52200 s",
         GSESS_RACE1,
         [] {},
         {{1, "Race1Start", "14:30"}},
         22.222222f,
         22.222222f,
         52200.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"one number is no time",
         GSESS_RACE1,
         [] {},
         {{0, "Race1Start", "14"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"the scene's node beats the season entry",
         GSESS_QUALIFY,
         [] {},
         {{1, "QualifyStart", "14:30"}, {2, "QualifyStart", "8:15:30"}, {0, "Race1Start", "16:00"}},
         22.222222f,
         22.222222f,
         29730.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"a start time wraps into the day",
         GSESS_RACE1,
         [] {},
         {{2, "Race1Start", "25:00"}},
         22.222222f,
         22.222222f,
         3600.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"before midnight",
         GSESS_RACE1,
         [] {},
         {{2, "Race1Start", "-1:00"}},
         22.222222f,
         22.222222f,
         82800.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"the day is cut to ten characters",
         GSESS_RACE2,
         [] {},
         {{0, "Race2Day", "Saturday"}, {1, "Race2Day", "Sundaymorningslate"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Sundaymorn",
         1.0f},
        {"the profile's start mode",
         GSESS_RACE1,
         [] { gPlrFile.RACECOND_start_mode.Set(1); },
         {},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_FORMATION,
         "Wednesday",
         1.0f},
        {"\"Standing\" is the standing start by its prefix",
         GSESS_RACE1,
         [] { gPlrFile.RACECOND_start_mode.Set(1); },
         {{2, "StartMode", "Standing"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"\"Formation\" names none",
         GSESS_RACE1,
         [] { gPlrFile.RACECOND_start_mode.Set(0); },
         {{2, "StartMode", "Formation"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"an empty mode is the standing start",
         GSESS_RACE1,
         [] { gPlrFile.RACECOND_start_mode.Set(1); },
         {{2, "StartMode", ""}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"a rolling start without case",
         GSESS_RACE1,
         [] {},
         {{2, "StartMode", "formationROLLING"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_ROLLING,
         "Wednesday",
         1.0f},
        {"only the scene's node gives the start mode",
         GSESS_RACE1,
         [] {},
         {{0, "StartMode", "FormationStandingStart"}, {1, "StartMode", "FormationStandingStart"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         1.0f},
        {"the profile's time scale",
         GSESS_TESTDAY,
         [] { gPlrFile.RACECOND_time_scale_factor.Set(4.0f); },
         {},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         4.0f},
        {"the game database's time scale",
         GSESS_TESTDAY,
         [] { gPlrFile.RACECOND_time_scale_factor.Set(4.0f); },
         {{3, "Time Scale Factor", "2.5"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         2.5f},
        {"a time scale that is not positive is not taken",
         GSESS_TESTDAY,
         [] { gPlrFile.RACECOND_time_scale_factor.Set(4.0f); },
         {{3, "Time Scale Factor", "0"}},
         22.222222f,
         22.222222f,
         32400.0f,
         GSTART_STANDING,
         "Wednesday",
         4.0f},
    };
    for (const auto& c : cases)
    {
        // Without this, a node value written by an earlier row would still be found by the later
        // ones and the expected defaults would not come back.
        gGameDatabase.Clear();
        gPlrFile.RACECOND_start_mode.Set(0);
        gPlrFile.RACECOND_time_scale_factor.Set(1.0f);
        c.options();
        for (const RestartNodeValue& entry : c.nodes)
            Put(entry.node, entry.key, entry.value);
        gGameState.mSession = c.session;
        // No row expects 1 here or for the pit speed, so a restart that left either field alone
        // would fail instead of passing on the previous row's value.
        gSteward.mStartTimeOfDay = 1.0f;
        gSteward.mPitSpeedLimit = 1.0f;
        gSteward.Restart();
        // Expectations rather than assertions, so one failing row still lets the rest run; the
        // row's text tells which one failed.
        EXPECT_FLOAT_EQ(gSteward.mPitSpeedLimit, c.pitSpeed) << c.what;
        EXPECT_FLOAT_EQ(gSteward.mFormationSpeed, c.formationSpeed) << c.what;
        EXPECT_FLOAT_EQ(gSteward.mStartTimeOfDay, c.startTime) << c.what;
        EXPECT_EQ(gGameState.mStartMode, c.startMode) << c.what;
        EXPECT_STREQ(gSteward.mDayName, c.day) << c.what;
        EXPECT_FLOAT_EQ(gSteward.mTimeScale, c.timeScale) << c.what;
    }
}

// Every field is first given a value other than the expected one, so the checks prove that the
// restart wrote it.
TEST_F(StewardRestartTest, EverySessionStartsWithTheFlagGreenTheLightsSetAndNoBests)
{
    gGameState.mSession = GSESS_PRACTICE2;
    gSteward.mRaceFlag = RF_RED;
    gSteward.mSafetyCarLaps = 2;
    gSteward.mPitEnterLightPair.Set(PITENTER_RED);
    gSteward.mHalfTime = 1;
    gSteward.mSkipTime = 5.0f;
    std::memset(gSteward.mSessionBestSlot, 3, sizeof gSteward.mSessionBestSlot);
    std::memset(gSteward.mPlaces, 1, sizeof gSteward.mPlaces);
    gRandomTable.Init(7);
    // Read before the restart, because the green margin must come from the table entry at the
    // index as it stands now. The margin is 50 + 30 * r, so r = 0.5 would give 65.
    const float r = gRandomTable.UniformAt(gRandomTable.Index());
    gSteward.Restart();
    EXPECT_EQ(gSteward.mRaceFlag, RF_GREEN);
    EXPECT_EQ(gSteward.mSafetyCarLaps, 5);
    EXPECT_EQ(gSteward.GetPitEnterLight(), PITENTER_GREEN);
    EXPECT_EQ(gSteward.GetPitExitLight(), PITEXIT_RED);
    EXPECT_EQ(gSteward.mHalfTime, 0);
    // The largest finite float, so no ordinary clock value can lie beyond it.
    EXPECT_EQ(gSteward.mSkipTime, FLT_MAX);
    EXPECT_FLOAT_EQ(gSteward.mGreenMargin, 50.0f + 30.0f * r);
    for (const uint8_t holder : gSteward.mSessionBestSlot)
        EXPECT_EQ(holder, 255);
    // An assertion here ends the test at the first wrong entry instead of reporting each one in
    // the table.
    for (const uint8_t place : gSteward.mPlaces)
        ASSERT_EQ(place, 255);
}

// The session is seeded with race 1 and the field is built for 3, so both the test day and the
// single car must come from choosing the first session.
TEST_F(StewardRestartTest, TheDrivingSchoolRunsATestDayWithOneCar)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_DRIVINGSCHOOL);
    gGameState.mSession = GSESS_RACE1;
    gSteward.ChooseFirstSession();
    EXPECT_EQ(gGameState.mSession, GSESS_TESTDAY);
    EXPECT_EQ(gDynMan.NumVehicles(), 1);
}

// The argument decides whether the session may be chosen anew: with true the mode's first session
// is stored in the game state before its time is looked up, with false the current session is used
// as it is. Steps build on each other, since the database entries accumulate.
TEST_F(StewardRestartTest, TheSessionStartTimeComesFromTheEventOrMinusOne)
{
    // A championship keeps its session.
    gGameState.mSession = GSESS_RACE1;
    EXPECT_EQ(gSteward.GetSessionStartTime(true), -1.0f);
    EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
    // "DefaultScoring" is no event's own.
    Put(0, "Race1Start", "10:00");
    EXPECT_EQ(gSteward.GetSessionStartTime(false), -1.0f);
    Put(1, "Race1Start", "14:30");
    // The season entry's 14:30 is 14 * 3600 + 30 * 60 = 52200; the scene's 7:00 then overrides it
    // with 25200.
    EXPECT_EQ(gSteward.GetSessionStartTime(false), 52200.0f);
    Put(2, "Race1Start", "7:00");
    EXPECT_EQ(gSteward.GetSessionStartTime(false), 25200.0f);

    // A multiplayer weekend starts by its first practice.
    Put(1, "Practice1Start", "9:00");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    EXPECT_EQ(gSteward.GetSessionStartTime(true), 32400.0f);
    EXPECT_EQ(gGameState.mSession, GSESS_TESTDAY);

    // A quick race is its race, a race weekend starts by its first run session; both start at
    // the hour chosen on the weather page, whatever the game database says.
    gPlrFile.RACECOND_race_start_hour.Set(22);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    EXPECT_EQ(gSteward.GetSessionStartTime(true), 79200.0f);
    EXPECT_EQ(gGameState.mSession, GSESS_RACE1);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    // With both practices off and qualifying on, qualifying is the first session to run. Its scene
    // entry of 13:00 would be 46800, so the expected 79200 (22 * 3600) shows that the chosen hour
    // wins.
    gPlrFile.RACECOND_run_practice1.Set(0);
    gPlrFile.RACECOND_run_practice2.Set(0);
    gPlrFile.RACECOND_run_qualify.Set(1);
    Put(2, "QualifyStart", "13:00");
    EXPECT_EQ(gSteward.GetSessionStartTime(true), 79200.0f);
    EXPECT_EQ(gGameState.mSession, GSESS_QUALIFY);
}

// The hour chosen on the weather page ("Race Start Hour") starts every session of the modes
// that follow the player's options; the game database's hour stays where the session's rules
// fix it. The restart and the start time that the effects and the cars' graphics read agree.
TEST_F(StewardRestartTest, TheChosenHourStartsTheSessionsOfTheModesThatFollowThePlayersOptions)
{
    const struct
    {
        const char* what;
        int32_t mode;
        int32_t session;
        int32_t hour;
        bool endurance;
        // Either the chosen hour times 3600 or the database's 52200. Hour 0 is a real choice and
        // must give 0, not count as unset.
        float expected;
    } cases[] = {
        {"a test day at night", SETTING_TESTDAY, GSESS_TESTDAY, 22, false, 79200.0f},
        {"a quick race at midnight", SETTING_QUICKRACE, GSESS_RACE1, 0, false, 0.0f},
        {"a race weekend's practice", SETTING_RACE, GSESS_PRACTICE1, 6, false, 21600.0f},
        {"a race weekend's second race", SETTING_RACE, GSESS_RACE2, 23, false, 82800.0f},
        {"a time trial", SETTING_TIMETRIAL, GSESS_TESTDAY, 20, false, 72000.0f},
        {"a driver duel", SETTING_DRIVERDUEL, GSESS_TESTDAY, 5, false, 18000.0f},
        // The database's 14:30 wherever the rules fix the hour.
        {"a championship's event", SETTING_CHAMPIONSHIP, GSESS_RACE1, 22, false, 52200.0f},
        {"an endurance event", SETTING_RACE, GSESS_RACE1, 22, true, 52200.0f},
        {"a lesson of the driving school", SETTING_DRIVINGSCHOOL, GSESS_TESTDAY, 22, false, 52200.0f},
        {"a multiplayer session", SETTING_MULTIPLAYER, GSESS_PRACTICE1, 22, false, 52200.0f},
    };
    // One time under the key of each session used above, so a row that wrongly read the database
    // would show 52200 whatever its session.
    for (const char* key : {"TestDayStart", "Practice1Start", "Race1Start", "Race2Start"})
        Put(1, key, "14:30");
    for (const auto& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.RACECOND_race_start_hour.Set(c.hour);
        gPlrFile.GAMEOPT_endurance_event.Set(c.endurance ? 1 : 0);
        gGameState.mSession = c.session;
        // Differs from all the expected times, including midnight's 0.
        gSteward.mStartTimeOfDay = 1.0f;
        gSteward.Restart();
        EXPECT_FLOAT_EQ(gSteward.mStartTimeOfDay, c.expected) << c.what;
        EXPECT_FLOAT_EQ(gSteward.GetTimeOfDay(), c.expected) << c.what;
        // Asked with false so that the row's session is kept and not replaced by the mode's first
        // one.
        EXPECT_FLOAT_EQ(gSteward.GetSessionStartTime(false), c.expected) << c.what;
    }
    gPlrFile.GAMEOPT_endurance_event.Set(0);
}

// Shows an order of precedence: the replay's time over the PC's clock, and the PC's clock over the
// database. All three sources are present at the first restart, and they are then taken away one
// at a time.
TEST_F(StewardRestartTest, APlayedBackSessionKeepsItsOwnStartTimeAndTheProfileMayAskForThePCsClock)
{
    Put(1, "Practice1Start", "14:30");
    gGameState.mSession = GSESS_PRACTICE1;
    gReplayMan.mFile.Impl().mStartTimeOfDay = 70000.0f;
    gReplayMan.SetMode(kReplayPlayback);
    gPlrFile.RACECOND_use_system_time.Set(1);
    gSteward.Restart();
    // Playback has to end before the next restart, or the replay's 70000 would win again over the
    // clock.
    gReplayMan.SetMode(0);
    EXPECT_FLOAT_EQ(gSteward.mStartTimeOfDay, 70000.0f);

    const auto secondsNow = []
    {
        const platform::LocalDateTime now = platform::LocalNow();
        // Whole seconds up to 86399, which a float holds exactly, so the comparisons below need no
        // tolerance.
        return static_cast<float>(now.hour * 3600 + now.minute * 60 + now.second);
    };
    // The clock moves on while the test runs, so the restart is bracketed by two readings instead
    // of being compared with one.
    const float before = secondsNow();
    gSteward.Restart();
    const float after = secondsNow();
    // Across midnight the clock starts the day again.
    if (after >= before)
    {
        EXPECT_GE(gSteward.mStartTimeOfDay, before);
        EXPECT_LE(gSteward.mStartTimeOfDay, after);
    }
    gPlrFile.RACECOND_use_system_time.Set(0);
    gSteward.Restart();
    EXPECT_FLOAT_EQ(gSteward.mStartTimeOfDay, 52200.0f);
}

TEST_F(StewardRestartTest, ANetworkRaceStartsAtTheHourOfTheSessionsDescriptionOnHostAndClient)
{
    Put(1, "Race1Start", "14:30");
    Put(1, "Practice1Start", "14:30");
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    // This machine's own hour would give 10800, which no row expects, so taking it by mistake
    // would be noticed.
    gPlrFile.RACECOND_race_start_hour.Set(3);
    // The maker is set before Enter so that the connection used is the test's loopback one.
    gNetComm.SetConnectionMaker(test::LoopbackConnection::Make);
    gNetComm.Enter();
    ASSERT_NE(gNetComm.GetConnection(), nullptr);
    NetSessionInfo info;
    // The described hour 18 is 64800 s, distinct from both the local choice and the database's
    // 52200.
    info.Set(NetSessionInfo::kFieldStartHour, 18);
    const struct
    {
        int32_t mode;
        int32_t session;
        float expected;
    } cases[] = {
        // The description's hour, not this machine's own choice; a practice keeps the database's.
        {NETCOMM_MODE_SERVER, GSESS_RACE1, 64800.0f},
        {NETCOMM_MODE_CLIENT, GSESS_RACE1, 64800.0f},
        {NETCOMM_MODE_CLIENT, GSESS_PRACTICE1, 52200.0f},
    };
    for (const auto& c : cases)
    {
        gNetComm.SetMode(c.mode);
        // The description is given again after each mode change, and the test stops if it is
        // refused, as the times below would then mean nothing.
        ASSERT_TRUE(gNetComm.SetSessionDescription(info));
        gGameState.mSession = c.session;
        gSteward.mStartTimeOfDay = 1.0f;
        gSteward.Restart();
        EXPECT_FLOAT_EQ(gSteward.mStartTimeOfDay, c.expected) << c.mode << " " << c.session;
    }
    // The network object and the profile are globals, so the mode, the connection and the hour are
    // put back for the tests that follow.
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gNetComm.Exit();
    gPlrFile.RACECOND_race_start_hour.Reset();
}

} // namespace
} // namespace qorv
