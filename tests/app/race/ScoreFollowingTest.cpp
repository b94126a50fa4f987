// Station keeping in the formation and caution lines on a 3,000 m ring: a pass of the car to
// follow by the moment it is judged at, falling back behind it, the front of the line against
// the pace, and the follow target the player reads.
#include "app/support/AIWText.h"
#include "app/support/QueuedOutput.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitModel.h"
#include "app/race/PitSounds.h"
#include "app/support/PitRadio.h"
#include "app/race/SafetyCar.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Place assumes this length together with SetUp's 300 waypoints: 3,000 / 300 puts one every 10 m.
// Changing the lap alone would leave cars at other distances than the tests name.
constexpr float kLap = 3000.0f;
constexpr float kTick = 0.025f;
constexpr float kPace = 20.0f;

// Holds three cars on the ring and drives the player's following check by hand. A test sets the
// order with LineUp, puts the cars down with Place, then calls CheckFollowing itself, once or tick
// by tick through RunUntilEvent. Results are read from the message centre, the pit radio, the
// event queue, the line and the player's Score fields. Because the checks work on global race
// state, SetUp fills it in and each test changes only what it needs.
class ScoreFollowingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The radius is the lap divided by two pi, about 477.5 m, so the circle's circumference
        // agrees with the lap_length given in the same text.
        test::LoadAIW("lap_length=3000\n" + test::WaypointBlocks(test::CircleLoop(300, kLap / 6.2831853f)));
        // The waypoints' directions along the lap.
        gAIDatabase.Restart();
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_FORMATION;
        // Tests with clock times of their own count from this 100 s: a location time of 98 is 2 s
        // old, for example.
        gSimClock.mTime = 100.0;
        gSteward.mFormationSpeed = kPace;
        gSteward.mRaceFlag = RF_GREEN;
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        // The passing and line tests run with the flag rules at 2. The test of the enforced check
        // sets 0 and 1 itself.
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(2);
        for (int32_t index = 0; index < 3; ++index)
        {
            Car(index).mScore.mSector = 1;
            // The messages expected below show these numbers without the thousand: car 1 holds
            // 1002 and is named "#2 Team Saloon", car 2 holds 1003 and is named "#3 Team Saloon".
            Car(index).mNumber = 1001 + index;
            std::strcpy(Car(index).mTeamName, "Team");
            std::strcpy(Car(index).mVehicleName, "Saloon");
        }
        gDynMan.RASlot(AV_SAFETY_CAR).mScore.mSector = 1;
    }
    // The race state sits in globals that outlast the fixture, so events, messages, waypoints and
    // clock time left here would carry over into the next test.
    void TearDown() override
    {
        for (int32_t index = 0; index < 3; ++index)
            Car(index).mScore.ClearStatus();
        gDynMan.RASlot(AV_SAFETY_CAR).mVehicle.Clear();
        gMainQueue.Clear();
        gMessageCenter.Clear();
        gAIDatabase = AIDatabase{};
        gSimClock.mTime = 0.0;
    }

    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }
    static Score& Player() { return Car(0).mScore; }

    // Puts the car on the ring at lap distance d, moving along the lap at speed.
    static void Place(Slot& slot, float d, float speed)
    {
        const int32_t count = gAIDatabase.mNumWaypoints;
        // Rounds to the nearest waypoint and wraps round the lap: 530 m gives waypoint 53, while
        // 2,996 m rounds to 300 and wraps to 0. Positions therefore move in 10 m steps, and a
        // distance that is not a multiple of 10 is not kept exactly.
        const int32_t index = (static_cast<int32_t>(d / 10.0f + 0.5f) % count + count) % count;
        Waypoint* w = gAIDatabase.GetWaypoint(index);
        Vector3 forward = w->mToNextCentre;
        forward.Normalize();
        slot.mVehicle.mPosition = w->mPos;
        slot.mVehicle.mVelocity = forward * speed;
        // The waypoint held here belonged to the place the car was lifted from, so it is dropped
        // with the jump.
        slot.mVehicle.mBestWaypoint = nullptr;
    }
    // The cars in the outside line, front first.
    static void LineUp(std::initializer_list<int32_t> cars)
    {
        gSteward.mTrackOrder.Clear();
        for (int32_t index : cars)
            gSteward.mTrackOrder.AddToOutsideLine(&Car(index));
    }
    // Slot IDs of the outside line, front first, in the same form LineUp takes, so that a test can
    // compare the whole order at once.
    static std::vector<int32_t> Line()
    {
        std::vector<int32_t> ids;
        const TrackOrder::Line& line = gSteward.mTrackOrder.mOutside;
        for (int32_t i = 0; i < line.count; ++i)
            ids.push_back(line.entries[i].slotID);
        return ids;
    }
    // Runs the ordinary check for seconds of 40 Hz ticks, the clock moving on; stops at the
    // first event queued and answers the seconds run then (-1 when none was queued).
    // Ticks until an event is queued; the pit-radio codes heard go to mHeard.
    float RunUntilEvent(float seconds)
    {
        // Adding a half rounds to whole ticks, as the float quotient may fall just short: 4.95 s
        // is 198 ticks and 0.1 s is 4. The car is not moved between ticks; its speed comes from
        // the velocity Place gave it.
        for (int32_t tick = 1; tick <= static_cast<int32_t>(seconds / kTick + 0.5f); ++tick)
        {
            gSimClock.mTime += kTick;
            Player().CheckFollowing(kTick, PEN_IMM_NONE);
            // Collected before the queue is looked at, so codes from the tick that queues the
            // event are kept too. mHeard is never emptied here and grows over successive runs,
            // which is why tests look at its last entry.
            for (int32_t code : test::PitRadio::Take())
                mHeard.push_back(code);
            if (gMainQueue.NumEvents() > 0)
                return static_cast<float>(tick) * kTick;
        }
        return -1.0f;
    }
    // The text must equal a whole live message; part of one does not count.
    static bool Shows(const std::string& text)
    {
        const std::vector<std::string> live = test::LiveMessages();
        return std::find(live.begin(), live.end(), text) != live.end();
    }

    test::RaceField mField{3};
    test::PitRadio mRadio;
    std::vector<int32_t> mHeard;
};

// One check per case, with the target fixed at 500 m, so the outcome depends on the player's
// place, his lap difference, the kind of check, the flag and whether a pass was sanctioned before.
TEST_F(ScoreFollowingTest, APassIsWarnedOrPenalisedByTheMomentItIsJudgedAt)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        float myDist;     // the target stands at 500 m
        int32_t lapDelta; // the player's line crossings under caution less the target's
        uint8_t reported; // a pass was sanctioned already
        int32_t raceFlag;
        bool warned;
        const char* penalty; // the stop/go's reason, or null
        int32_t event;       // the event posted, or -1
        uint8_t inLine;
        uint8_t reportedAfter;
    };
    // At 510 m the player is 10 m ahead, inside the 15 m front: the ordinary check warns but
    // leaves him in line, the pit entry lets him off yet marks the pass as reported, and the
    // finish penalises him all the same. Laps count as well: one lap more at 400 m is 3,000 - 100
    // = 2,900 m ahead, which costs no disqualification, while two laps more at 530 m is 6,030 m
    // ahead and does.
    const Case cases[] = {
        {"ordinary check 30 m ahead", PEN_IMM_NONE, 530.0f, 0, 0, RF_GREEN, true, nullptr, -1, 0, 0},
        {"ordinary check within the 15 m front", PEN_IMM_NONE, 510.0f, 0, 0, RF_GREEN, true, nullptr, -1, 1,
         0},
        {"at green", PEN_IMM_GREEN, 530.0f, 0, 0, RF_GREEN, false, "Illegally Passed Before Green",
         ETYPE_STOPGO, 0, 1},
        {"at the finish", PEN_IMM_FINISH, 510.0f, 0, 0, RF_GREEN, false, "Illegally Passed Before Finish",
         ETYPE_STOPGO, 1, 1},
        {"at the pit entry beyond 15 m", PEN_IMM_PITENTER, 530.0f, 0, 0, RF_GREEN, false,
         "Illegally Passed Before Pit Entrance", ETYPE_STOPGO, 0, 1},
        {"at the pit entry within 15 m", PEN_IMM_PITENTER, 510.0f, 0, 0, RF_GREEN, false, nullptr, -1, 1, 1},
        {"at green once sanctioned", PEN_IMM_GREEN, 530.0f, 0, 1, RF_GREEN, true, nullptr, -1, 0, 1},
        {"at green a lap ahead", PEN_IMM_GREEN, 400.0f, 1, 0, RF_GREEN, false, nullptr, -1, 0, 1},
        {"a lap ahead, behind on the track", PEN_IMM_NONE, 400.0f, 1, 0, RF_GREEN, true, nullptr, -1, 0, 0},
        {"at a restart", PEN_IMM_GREEN, 530.0f, 0, 0, RF_RESTART, false, nullptr, -1, 1, 0},
        {"two laps ahead and ahead on the track", PEN_IMM_NONE, 530.0f, 2, 0, RF_GREEN, false, nullptr,
         ETYPE_DISQUALIFY, 1, 0},
        {"three laps ahead", PEN_IMM_NONE, 400.0f, 3, 0, RF_GREEN, false, nullptr, ETYPE_DISQUALIFY, 1, 0},
        {"behind on the same lap", PEN_IMM_GREEN, 400.0f, 0, 0, RF_GREEN, false, nullptr, -1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineUp({1, 0});
        Place(Car(1), 500.0f, kPace);
        Place(Car(0), c.myDist, kPace);
        gSteward.mRaceFlag = c.raceFlag;
        // State left by the previous case would change the verdict, so it is cleared, and the
        // fields the case depends on are then set again.
        Player().ClearStatus();
        Player().mSector = 1;
        Player().mInLine = 1;
        Player().mSafetyCarLapDelta = c.lapDelta;
        Player().mPassReported = c.reported;
        // Puts the last penalty far in the past. Without this, the limit of one passing penalty in
        // 100 s would swallow those of the later cases, since the clock stands still through the
        // loop.
        Player().mLastPassPenalty = -1.0e30f;
        // Discards codes heard before the check, so that the list taken after it belongs to this
        // case alone.
        test::PitRadio::Take();
        gMessageCenter.Clear();
        gMainQueue.Clear();

        Player().CheckFollowing(kTick, c.kind);
        const std::vector<int32_t> heard = test::PitRadio::Take();

        EXPECT_EQ(Shows("Warning: You Are Ahead Of The Car You Should Be Following"), c.warned);
        if (c.warned)
        {
            EXPECT_TRUE(Shows("Stay Behind #2 Team Saloon"));
            EXPECT_EQ(heard, std::vector<int32_t>{69});
        }
        if (c.penalty != nullptr)
        {
            EXPECT_TRUE(Shows(std::string("Stop/Go Penalty: ") + c.penalty));
        }
        const std::vector<int32_t> events = test::TakeQueuedTypes();
        // Comparing the whole list also catches a second event, such as a stop/go posted along
        // with a disqualification.
        EXPECT_EQ(events, c.event < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.event});
        EXPECT_EQ(Player().mPassReported, c.reportedAfter);
        EXPECT_EQ(Player().mInLine, c.inLine);
    }
}

// The table above expects no sanction from a check made when the flag is already RF_RESTART. The
// penalty here therefore has to come out of the flag change itself, with no call to CheckFollowing
// from the test.
TEST_F(ScoreFollowingTest, TheRestartFlagPenalisesThePlayersPassAtOnce)
{
    // The player 30 m ahead of the car he should follow as the safety car comes in.
    LineUp({1, 0});
    Place(Car(1), 500.0f, kPace);
    Place(Car(0), 530.0f, kPace);
    gSteward.mRaceFlag = RF_SAFETY_CAR_IN;
    Player().mInLine = 1;
    Player().mLastPassPenalty = -1.0e30f;
    gMainQueue.Clear();
    gSteward.SetFlag(RF_RESTART, 255);
    EXPECT_TRUE(Shows("Stop/Go Penalty: Illegally Passed Before Green"));
    EXPECT_FALSE(Shows("Warning: You Are Ahead Of The Car You Should Be Following"));
    EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_STOPGO});
    EXPECT_EQ(Player().mPassReported, 1);
}

// Pit entry is reached through PitModel, not by calling the check. The same 30 m lead is used
// throughout, so only who enters, under which phase and from where can make the difference. A car
// already marked as in the lane is not judged again.
TEST_F(ScoreFollowingTest, ThePlayerEnteringThePitLaneUnderCautionIsJudgedForItsPassOnce)
{
    struct Case
    {
        const char* name;
        int32_t car;
        int32_t scorePhase;
        uint8_t inLane;
        bool penalised;
    };
    const Case cases[] = {
        {"the player under caution", 0, kScorePhaseCaution, 0, true},
        {"the player already in the lane", 0, kScorePhaseCaution, 1, false},
        {"the player under green", 0, 9, 0, false},
        {"another car under caution", 2, kScorePhaseCaution, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineUp({1, c.car});
        Place(Car(1), 500.0f, kPace);
        Place(Car(c.car), 530.0f, kPace);
        Score& score = Car(c.car).mScore;
        score.ClearStatus();
        score.mSector = 1;
        score.mPhase = c.scorePhase;
        score.mInLine = 1;
        score.mLastPassPenalty = -1.0e30f;
        PitModel& pits = Car(c.car).mVehicle.mPitModel;
        pits.mInPitLane = c.inLane;
        gMainQueue.Clear();

        pits.EnterPitLane();

        EXPECT_EQ(pits.mInPitLane, 1);
        // Only events of class ECLASS_SYS are taken for the comparison.
        EXPECT_EQ(test::TakeQueuedTypes(ECLASS_SYS),
                  c.penalised ? std::vector<int32_t>{ETYPE_STOPGO} : std::vector<int32_t>{});
        pits.mInPitLane = 0;
    }
}

// Penalties are spaced by the clock. The first falls at 100 s; 150 and 199 are 50 and 99 s later
// and give none; 201 is 101 s later and gives one. The refused passes must not restart the wait,
// or 201 would come only 2 s after 199.
TEST_F(ScoreFollowingTest, OnePassingPenaltyIn100Seconds)
{
    LineUp({1, 0});
    Place(Car(1), 500.0f, kPace);
    Place(Car(0), 530.0f, kPace);
    std::vector<size_t> penalties;
    for (double t : {100.0, 150.0, 199.0, 201.0})
    {
        gSimClock.mTime = t;
        // Cleared every time, since a pass already reported brings a warning in place of a penalty
        // and would hide the effect of the time limit.
        Player().mPassReported = 0;
        Player().CheckFollowing(0.0f, PEN_IMM_GREEN);
        penalties.push_back(test::TakeQueuedTypes().size());
        gMainQueue.Clear();
    }
    EXPECT_EQ(penalties, (std::vector<size_t>{1, 0, 0, 1}));
}

// With nobody ahead of the player in the line, the deployed safety car becomes his target. It is
// held as -2, a value that no slot in the line uses.
TEST_F(ScoreFollowingTest, PassingTheDeployedSafetyCarNamesIt)
{
    LineUp({0});
    gSafetyCar.mDeployed = true;
    Place(gDynMan.RASlot(AV_SAFETY_CAR), 500.0f, kPace);
    Place(Car(0), 530.0f, kPace);
    Player().CheckFollowing(kTick, PEN_IMM_NONE);
    EXPECT_TRUE(Shows("Warning: You Are Ahead Of The Car You Should Be Following"));
    EXPECT_TRUE(Shows("Stay Behind The Safety Car"));
    EXPECT_EQ(Player().mFollowTarget, -2);
}

TEST_F(ScoreFollowingTest, ARemoteTargetHeardFromLongAgoIsNotJudged)
{
    LineUp({1, 0});
    Car(1).mVehicle.SetControl(CONTROL_REMOTE, false);
    Place(Car(1), 500.0f, kPace);
    Place(Car(0), 530.0f, kPace);
    // Heard from 2 s ago it still keeps its place in line, but its place is too old to judge.
    Car(1).mLastLocTime = 98.0f;
    // The clock stays at 100 s, so this position is 2 s old and the next one 0.5 s. The skipped
    // check must also leave the pass unreported, or the second would only warn and no stop/go
    // would be queued.
    Player().CheckFollowing(kTick, PEN_IMM_GREEN);
    EXPECT_TRUE(test::TakeQueuedTypes().empty());
    Car(1).mLastLocTime = 99.5f;
    Player().CheckFollowing(kTick, PEN_IMM_GREEN);
    EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_STOPGO});
}

// The player starts 1,600 m behind. On this ring that is also 1,400 m ahead the other way round,
// so the cases depend on the long gap still being taken as falling behind.
TEST_F(ScoreFollowingTest, FallingFarBehindMovesTheCarToTheEndOfItsLine)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int32_t> line;
        int32_t phase;
        // Gaining 1 m/s closes 40 m over the run, enough to keep the place in line. As Place works
        // in 10 m steps, the check sees four jumps of 10 m, not a steady approach.
        float closing; // m/s the player gains on its target
        bool moved;
        bool penalised;
    };
    const Case cases[] = {
        {"a car behind", {1, 0, 2}, GPHASE_FORMATION, 0.0f, true, false},
        {"a car behind, gaining", {1, 0, 2}, GPHASE_FORMATION, 1.0f, false, false},
        {"the last car on the formation lap", {1, 0}, GPHASE_FORMATION, 0.0f, false, true},
        {"the last car after the start", {1, 0}, GPHASE_SAFETY_CAR, 0.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGameState.mPhase = c.phase;
        LineUp(c.line);
        Player().ClearStatus();
        Player().mSector = 1;
        Player().mNumStopGos = 0;
        gMainQueue.Clear();
        gMessageCenter.Clear();
        // 1,600 m behind its target: more than half a lap.
        float gap = 1600.0f;
        Place(Car(1), 2000.0f, kPace);
        Place(Car(0), 2000.0f - gap, kPace);
        bool moved = false;
        bool penalised = false;
        // 1,600 ticks of 0.025 s, or 40 s, with both cars put down by hand so that the gap is
        // exactly the one the case asks for.
        for (int32_t tick = 0; tick < 40 * 40; ++tick)
        {
            gSimClock.mTime += kTick;
            gap -= c.closing * kTick;
            Place(Car(0), 2000.0f - gap, kPace);
            Player().CheckFollowing(kTick, PEN_IMM_NONE);
            moved = moved || Line().back() == 0;
            penalised = penalised || gMainQueue.NumEvents() > 0;
        }
        // In the two-car lines the player is last from the outset, so moved turns true on the
        // first tick. The size test keeps those cases from counting as a move.
        EXPECT_EQ(moved && Line().size() == 3, c.moved);
        EXPECT_EQ(penalised, c.penalised);
    }
}

TEST_F(ScoreFollowingTest, AFarGapNotYetJudgedKeepsTheCarInLine)
{
    // Within 250 m nothing is judged; beyond, a fresh target is given 3 s.
    LineUp({1, 0, 2});
    Place(Car(1), 2000.0f, kPace);
    Place(Car(0), 400.0f, kPace);
    Player().CheckFollowing(kTick, PEN_IMM_NONE);
    EXPECT_EQ(Player().mSlowTimer, 0.0f);
    EXPECT_EQ(Player().mLastGap, 1600.0f);
    EXPECT_EQ(Player().mInLine, 1);
    // Takes the clock past the 3 s allowed for a new target. The timer then holds a single tick
    // and not 3.1 s: it adds up the time passed to the check once judging has begun, and the gap
    // at that moment is kept as the one to improve on.
    gSimClock.mTime += 3.1;
    Player().CheckFollowing(kTick, PEN_IMM_NONE);
    EXPECT_FLOAT_EQ(Player().mSlowTimer, kTick);
    EXPECT_EQ(Player().mSlowStartGap, 1600.0f);
}

// Standing still at the front, the player is run for 198 ticks, just short of 5 s, and then for up
// to 4 more, which cross the limit at tick 200. Code 70 is heard while he still has his place and
// code 72 once he loses it.
TEST_F(ScoreFollowingTest, TooSlowAtTheFrontGoesToTheEndOfTheLineAfter5Seconds)
{
    LineUp({0, 1});
    Place(Car(0), 500.0f, 0.0f);
    Place(Car(1), 800.0f, 0.0f);
    RunUntilEvent(4.95f);
    EXPECT_EQ(Line(), (std::vector<int32_t>{0, 1}));
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(mHeard.empty());
    EXPECT_EQ(mHeard.back(), 70);
    RunUntilEvent(0.1f);
    EXPECT_EQ(Line(), (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(Shows("Driving Too Slow: Moved To End Of Line"));
    EXPECT_EQ(mHeard.back(), 72);

    // The last car of its line stays where it is.
    LineUp({0});
    gMessageCenter.Clear();
    // Starts the timing from zero again, so that the lone car gets a full 5 s run of its own.
    Player().mEarlyTimer = 0.0f;
    RunUntilEvent(5.1f);
    EXPECT_EQ(Line(), (std::vector<int32_t>{0}));
    EXPECT_FALSE(Shows("Driving Too Slow: Moved To End Of Line"));
}

// The time allowed shrinks as the excess grows: at 30 m/s against a pace of 20 the penalty comes
// after 5 s, at 40 m/s after 1.5 s. Under a full-course yellow or at a restart even 40 m/s goes
// unpunished.
TEST_F(ScoreFollowingTest, AcceleratingEarlyAtTheFrontCostsAStopGo)
{
    struct Case
    {
        const char* name;
        float speed;
        int32_t raceFlag;
        float penaltyAfter; // seconds (to the tick after), -1 none within 10 s
    };
    const Case cases[] = {
        {"at the pace", kPace, RF_GREEN, -1.0f},
        {"a little fast", 1.5f * kPace, RF_GREEN, 5.0f},
        {"far too fast", 2.0f * kPace, RF_GREEN, 1.5f},
        {"under a full-course yellow", 2.0f * kPace, RF_FULL_COURSE_YELLOW, -1.0f},
        {"at a restart", 2.0f * kPace, RF_RESTART, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineUp({0, 1});
        Place(Car(0), 500.0f, c.speed);
        gSteward.mRaceFlag = c.raceFlag;
        Player().mEarlyTimer = 0.0f;
        gMainQueue.Clear();
        gMessageCenter.Clear();
        // The tolerance of 0.0375 s lets the penalty fall one tick early or late, as adding up
        // ticks in floats may do. The -1 for no event passes through the same comparison.
        EXPECT_NEAR(RunUntilEvent(10.0f), c.penaltyAfter, 1.5f * kTick);
        if (c.penaltyAfter > 0.0f)
        {
            // The penalty sets the timer below the zero each case starts from, so the count does
            // not simply resume at the limit.
            EXPECT_EQ(Player().mEarlyTimer, -5.0f);
            EXPECT_TRUE(Shows("Stop/Go Penalty: Accelerated Too Early"));
        }
    }
}

// Text appears only when the target differs from the one shown before, and the phase picks between
// "Formation Lap" and "Caution Lap".
TEST_F(ScoreFollowingTest, TheFollowTargetIsShownOnceWhileTheLeaderHasLapsToGo)
{
    struct Case
    {
        const char* name;
        int32_t phase;
        int32_t leaderLaps;
        int32_t shownBefore;
        int32_t target;
        bool safetyCarOut;
        const char* text; // null: nothing shown
    };
    const Case cases[] = {
        {"a car on the formation lap", GPHASE_FORMATION, 0, -2, 1, false,
         "Formation Lap: Stay Behind #2 Team Saloon"},
        {"a car under caution", GPHASE_SAFETY_CAR, 3, -99, 2, false,
         "Caution Lap: Stay Behind #3 Team Saloon"},
        {"the same car again", GPHASE_SAFETY_CAR, 3, 2, 2, false, nullptr},
        {"the safety car out", GPHASE_SAFETY_CAR, 3, -99, -2, true,
         "Caution Lap: Stay Behind The Safety Car"},
        {"the safety car in", GPHASE_SAFETY_CAR, 3, -99, -2, false, nullptr},
        {"the last lap", GPHASE_SAFETY_CAR, 9, -99, 1, false, nullptr},
        {"the chequered flag", GPHASE_CHECKERED, 3, -99, 1, false, nullptr},
    };
    // With 10 laps to run, a leader on 3 still has 7 to go and the target is shown; on 9 he is on
    // the last lap and nothing appears.
    gSteward.mMaxLaps = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGameState.mPhase = c.phase;
        gSafetyCar.mDeployed = c.safetyCarOut;
        Player().mLaps = c.leaderLaps;
        Player().mShownTarget = c.shownBefore;
        gMessageCenter.Clear();
        Player().ShowFollowTarget(c.target);
        const std::vector<std::string> live = test::LiveMessages();
        EXPECT_EQ(live, c.text == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // The target is recorded even when no text was shown, as with the safety car in or on the
        // last lap, so it counts as already seen at the next call.
        EXPECT_EQ(Player().mShownTarget, c.target);
    }
}

// mInLine tells whether a check took place: 30 m ahead is beyond the 15 m front, so a check that
// runs takes the player out of line. With the rules at 0 it stays 1, and at 1 it drops to 0.
TEST_F(ScoreFollowingTest, TheEnforcedCheckNeedsTheRulesAndACarNotDrivenByTheAI)
{
    LineUp({1, 0});
    Place(Car(1), 500.0f, kPace);
    Place(Car(0), 530.0f, kPace);
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(0);
    Player().CheckFollowingWhenEnforced(kTick);
    EXPECT_EQ(Player().mInLine, 1);
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(1);
    Player().CheckFollowingWhenEnforced(kTick);
    EXPECT_EQ(Player().mInLine, 0);
}

// Each field is first given a value unlike the one expected, so that a reset left out would show.
// INT32_MAX and -99 match neither a slot in the field nor the safety car's -2, so the first target
// under the new caution counts as a change and can be shown.
TEST_F(ScoreFollowingTest, ACautionStartsTheFollowingStateAfresh)
{
    Player().mPassReported = 1;
    Player().mSlowTimer = 7.0f;
    Player().mLastGap = 300.0f;
    Player().mFollowTarget = 2;
    Player().mShownTarget = 2;
    Player().mInLine = 0;
    Player().SetCaution(true);
    EXPECT_EQ(Player().mPassReported, 0);
    EXPECT_EQ(Player().mSlowTimer, 0.0f);
    EXPECT_EQ(Player().mLastGap, 0.0f);
    EXPECT_EQ(Player().mFollowTarget, INT32_MAX);
    EXPECT_EQ(Player().mShownTarget, -99);
    EXPECT_EQ(Player().mInLine, 1);
}

} // namespace
} // namespace qorv
