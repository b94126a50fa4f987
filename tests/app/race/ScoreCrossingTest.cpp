// A car's timing crossings as the score counts them: another machine's crossings of its car,
// the lap index at the ends of the lap arrays, and the valid best lap.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitCrew.h"
#include "app/race/PitModel.h"
#include "app/race/PitSounds.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/PitRadio.h"
#include "app/support/QueuedOutput.h"
#include "engine/util/DataNode.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Drives the score of slot 0 through single crossings and reads the result back from its fields.
// The slot, the steward, the game state, the queue and the message centre are globals that outlive
// a test, so SetUp starts a green practice session with one car and TearDown puts the shared
// values back. A test that changes further globals has to restore them at its own end.
class ScoreCrossingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetNumVehicles(1);
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_GREEN;
        // With no lap limit in reach and a phase end far beyond the crossing times used here, a
        // crossing finishes the car only in the tests that set closer limits.
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = 0.0f;
        gSteward.mPhaseEnd = 1.0e6f;
        // The reset comes after the limits so that it runs with them. A test that changes the lap
        // limit resets the score again for the same reason.
        Score().ResetForSession();
        // Tests put other drivers at the wheel and choose other settings modes, so the values
        // found here are kept for TearDown.
        mControl = gDynMan.PSlot(0)->mVehicle.GetControl();
        mSettingsType = gPlrFile.GAMEOPT_settings_type.Get();
    }
    void TearDown() override
    {
        Slot& slot = *gDynMan.PSlot(0);
        slot.mVehicle.SetControl(mControl, false);
        slot.mScore.ReleaseLapData();
        slot.mScore.ResetSectorTimes();
        slot.mScore.mFinishStatus = FINISH_RUNNING;
        slot.mScore.mValidLap = 0;
        slot.mScore.mLaps = 0;
        slot.mScore.mPhase = 0;
        slot.mScore.mSafetyCarLapDelta = 0;
        slot.mRepairTimeBonus = 0.0f;
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSteward.mHalfTime = 0;
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gMainQueue.Clear();
        gMessageCenter.Clear();
        gPlrFile.DRIVEAIDS_no_ai_control.Set(0);
        gPlrFile.GAMEOPT_settings_type.Set(mSettingsType);
    }

    // The method's name hides the class Score inside the fixture, hence the qualified return type.
    // The reference leads into the global slot, so a write through it changes the car itself.
    static qorv::Score& Score() { return gDynMan.PSlot(0)->mScore; }
    // Builds a crossing as it arrives from another machine. The eight payload bytes hold the value
    // as a float, then the checkpoint and the laps as 16-bit numbers with the low byte first; the
    // time travels in the event's header fields, not in the payload.
    static Event Crossing(float value, int32_t checkpoint, int32_t laps, float time)
    {
        Event event;
        event.Set(ECLASS_SYS, ETYPE_CHECKPOINT, 8, 0, time, ESEND_GUARANTEED);
        PutFloat(event.mPayload, 0, value);
        // Masking before the narrowing keeps the two's complement bytes of a negative number: -1
        // is sent as FF FF and -32768 as 00 80, which lets a test send values that must be
        // refused.
        event.mPayload[4] = static_cast<uint8_t>(checkpoint & 0xFF);
        event.mPayload[5] = static_cast<uint8_t>((checkpoint >> 8) & 0xFF);
        event.mPayload[6] = static_cast<uint8_t>(laps & 0xFF);
        event.mPayload[7] = static_cast<uint8_t>((laps >> 8) & 0xFF);
        return event;
    }

    // The types of the queued events, in order.

    int32_t mControl = CONTROL_NONE;
    int32_t mSettingsType = 0;
};

// The same event goes through the dispatch handler for three kinds of control. Only the remote car
// takes it; for the playback and time trial cars the lap count stays at 0.
TEST_F(ScoreCrossingTest, AReceivedCrossingCountsForARemoteCarButNotForAPlayedBackOne)
{
    struct Case
    {
        int32_t control;
        int32_t lapsAfter;
    };
    const Case cases[] = {{CONTROL_REMOTE, 1}, {CONTROL_PLAYBACK, 0}, {CONTROL_TIMETRIAL, 0}};
    EventHandlers handlers;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.control);
        // Without the reset the lap counted for the remote car would still stand when the playback
        // case expects 0.
        Score().ResetForSession();
        gDynMan.PSlot(0)->mVehicle.SetControl(c.control, false);
        handlers.CrossCheckpoint(*gDynMan.PSlot(0), Crossing(-1.0f, XID_FINISH, 0, 12.5f));
        EXPECT_EQ(Score().mLaps, c.lapsAfter);
        // The remote car's first crossing of a practice session counts a lap without a time
        // and starts its timing at the crossing.
        EXPECT_LT(Score().GetLapTime(0), 0.0f);
        if (c.lapsAfter == 1)
        {
            // The start is the event's own time of 12.5 s, so the lap is timed from the moment of
            // the crossing and not from its arrival.
            EXPECT_FLOAT_EQ(Score().mLapStartET, 12.5f);
        }
    }
}

TEST_F(ScoreCrossingTest, AReceivedCrossingOfAnUnknownLineOrNegativeLapsIsDropped)
{
    struct Case
    {
        int32_t checkpoint;
        int32_t laps;
        bool applied;
    };
    // Both lines named here are accepted, with 0 laps or with 3. Checkpoint 3 and checkpoint -1
    // name no known line, and a negative lap count is refused even at the finish line.
    const Case cases[] = {{XID_FINISH, 0, true}, {XID_SECTOR2, 3, true},  {3, 0, false},
                          {-1, 0, false},        {XID_FINISH, -1, false}, {XID_FINISH, -32768, false}};
    gDynMan.PSlot(0)->mVehicle.SetControl(CONTROL_REMOTE, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.checkpoint << " " << c.laps);
        Score().ResetForSession();
        // The return value tells whether the crossing was used. A refused one must also leave no
        // trace, so lap and sector are checked to be still 0.
        EXPECT_EQ(Score().ApplyReceivedCrossing(Crossing(-1.0f, c.checkpoint, c.laps, 3.0f)), c.applied);
        if (!c.applied)
        {
            EXPECT_EQ(Score().mLaps, 0);
            EXPECT_EQ(Score().mSector, 0);
        }
    }
}

TEST_F(ScoreCrossingTest, LapsPastTheCapacityShareTheLastElement)
{
    // A limit of 400 laps asks for more room than the arrays may have, so the reset is expected to
    // stop at kMaxLapCapacity.
    gSteward.mMaxLaps = 400;
    Score().ResetForSession();
    ASSERT_EQ(Score().mLapCapacity, kMaxLapCapacity);
    // State 2 is a running timed lap; without it the crossing might count a lap but store no time
    // for it.
    Score().mTimingState = 2;
    Score().mLapStartET = 0.0f;
    // The last lap with an element of its own, the first without one, and one well past the end.
    for (const int32_t laps : {kMaxLapCapacity - 1, kMaxLapCapacity, kMaxLapCapacity + 20})
    {
        SCOPED_TRACE(laps);
        Score().mLaps = laps;
        // Each pass uses a different time, so a value left by the pass before cannot satisfy the
        // check: with a capacity of N the three times are 59 + N, 60 + N and 80 + N.
        const float value = 60.0f + static_cast<float>(laps);
        Score().ProcessCrossing(value, 1000.0f, XID_FINISH, laps);
        EXPECT_FLOAT_EQ(Score().GetLapTime(kMaxLapCapacity - 1), value);
        // Only the index into the arrays is held back; the lap count itself goes on past the
        // capacity.
        EXPECT_EQ(Score().mLaps, laps + 1);
    }
    // A lap count below 0 writes the first element, never before it.
    Score().mLaps = -5;
    Score().ProcessCrossing(50.0f, 1100.0f, XID_FINISH, 0);
    EXPECT_FLOAT_EQ(Score().GetLapTime(0), 50.0f);
}

TEST_F(ScoreCrossingTest, OnlyALapThePlayerDroveHimselfSetsTheValidBest)
{
    Score().mTimingState = 2;
    // The first lap is the fastest of the three but not valid, so mValidBest must stay negative,
    // which means that there is none yet.
    Score().mValidLap = 0;
    Score().ProcessCrossing(70.0f, 70.0f, XID_FINISH, 0);
    EXPECT_LT(Score().mValidBest, 0.0f);
    Score().mValidLap = 1;
    Score().ProcessCrossing(72.0f, 142.0f, XID_FINISH, 1);
    EXPECT_FLOAT_EQ(Score().mValidBest, 72.0f);
    // The flag is set again before the crossing so that the lap is valid whatever the last
    // crossing left in it.
    Score().mValidLap = 1;
    Score().ProcessCrossing(75.0f, 217.0f, XID_FINISH, 2);
    EXPECT_FLOAT_EQ(Score().mValidBest, 72.0f);
    // The two bests are kept apart: the 70 s lap remains the overall best, while the valid best is
    // the 72 s lap, which the slower 75 s lap did not replace.
    EXPECT_FLOAT_EQ(Score().mBest[0], 70.0f);
}

TEST_F(ScoreCrossingTest, LapsPastAQualifyingLimitDisqualifyACarTheAIMayNotDriveHome)
{
    struct Case
    {
        int32_t session;
        int32_t noAIControl;
        int32_t control;
        bool disqualified;
    };
    // The rule needs a qualifying session, the option that keeps the AI from driving, and a car
    // driven on this machine. The last four rows each break one of these: option off, remote car,
    // practice, warm-up. An AI at the wheel does not spare the car, as the second row shows.
    const Case cases[] = {
        {GSESS_QUALIFY, 1, CONTROL_PLAYER, true},    {GSESS_QUALIFY2, 1, CONTROL_AI, true},
        {GSESS_QUALIFY, 0, CONTROL_PLAYER, false},   {GSESS_QUALIFY, 1, CONTROL_REMOTE, false},
        {GSESS_PRACTICE1, 1, CONTROL_PLAYER, false}, {GSESS_WARMUP, 1, CONTROL_PLAYER, false},
    };
    gDynMan.SetPlayerSlot(0);
    gDynMan.mLocalPlayer = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.session << " " << c.noAIControl << " " << c.control);
        gGameState.mSession = c.session;
        gSteward.mMaxLaps = 12;
        gPlrFile.DRIVEAIDS_no_ai_control.Set(c.noAIControl);
        gDynMan.PSlot(0)->mVehicle.SetControl(c.control, false);
        Score().ResetForSession();
        // The car has already finished and is still on the track, which is how it can cross the
        // line beyond its limit.
        Score().mFinishStatus = FINISH_FINISHED;
        gMainQueue.Clear();
        gMessageCenter.Clear();
        // The last argument is the number of laps before the crossing. With 12 the car has 13
        // afterwards, one more than the limit of 12, and the message below quotes that new count.
        Score().ProcessCrossing(-1.0f, 900.0f, XID_FINISH, 12);
        EXPECT_EQ(Score().mLaps, 13);
        if (c.disqualified)
        {
            EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_DISQUALIFY});
            // The text is checked for the player's car only; for the AI car the event is enough.
            if (c.control == CONTROL_PLAYER)
            {
                EXPECT_EQ(test::LiveMessages(), std::vector<std::string>{"Disqualified: 13 Laps"});
            }
        }
        else
        {
            EXPECT_TRUE(test::TakeQueuedTypes().empty());
        }
    }
}

TEST_F(ScoreCrossingTest, APracticeCarFinishesAtTheLapLimitOrTheSessionsEnd)
{
    struct Case
    {
        int32_t lapsBefore;
        float t;
        int32_t status;
    };
    // With a limit of 3, a crossing after 1 lap makes 2 and the car runs on, while one after 2
    // makes 3 and finishes it. In the last row the first lap is enough, because a crossing at
    // exactly 3600 s already counts as the session's end.
    const Case cases[] = {
        {1, 100.0f, FINISH_RUNNING}, {2, 100.0f, FINISH_FINISHED}, {0, 3600.0f, FINISH_FINISHED}};
    gSteward.mMaxLaps = 3;
    gSteward.mPhaseEnd = 3600.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lapsBefore);
        Score().ResetForSession();
        Score().ProcessCrossing(-1.0f, c.t, XID_FINISH, c.lapsBefore);
        EXPECT_EQ(Score().mFinishStatus, c.status);
    }
}

TEST_F(ScoreCrossingTest, UnderCautionACarJoinsTheLineAtTheFinishLine)
{
    struct Case
    {
        int32_t flag;
        int32_t otherLaps;
        bool joins;
    };
    // The other car has completed 3 laps; this one crosses after 2 (one down) or 3.
    const Case cases[] = {{RF_SAFETY_CAR_OUT, 3, true},
                          {RF_FULL_COURSE_YELLOW, 3, true},
                          {RF_FULL_COURSE_YELLOW, 4, false},
                          {RF_GREEN, 3, false}};
    // The second car is there only to give the crossing car somebody to be compared with; its laps
    // are written directly and it crosses nothing.
    gDynMan.SetNumVehicles(2);
    gGameState.mSession = GSESS_RACE1;
    gSteward.mMaxLaps = 50;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.otherLaps);
        gSteward.mRaceFlag = c.flag;
        // A car that joined in the row before would still be in the order and hide a row where it
        // must not join.
        gSteward.mTrackOrder.Clear();
        Score().ResetForSession();
        Score().mTimingState = 2;
        Score().mPhase = GPHASE_GREEN;
        // Starting from 5 tells the two outcomes apart: joining the line sets the count to 0, any
        // other crossing of the finish line takes it to 6.
        Score().mSafetyCarLapDelta = 5;
        gDynMan.PSlot(1)->mScore.mLaps = c.otherLaps;
        Score().ProcessCrossing(80.0f, 300.0f, XID_FINISH, 3);
        EXPECT_EQ(Score().mPhase, c.joins ? kScorePhaseCaution : GPHASE_GREEN);
        EXPECT_EQ(gSteward.mTrackOrder.Contains(gDynMan.PSlot(0)), c.joins);
        EXPECT_EQ(Score().mSafetyCarLapDelta, c.joins ? 0 : 6);
    }
    // Already under caution, the car only counts its laps behind the safety car.
    Score().mPhase = kScorePhaseCaution;
    Score().mSafetyCarLapDelta = 0;
    // The order is emptied first, so finding the car in it afterwards would mean that it had been
    // added a second time.
    gSteward.mTrackOrder.Clear();
    gSteward.mRaceFlag = RF_SAFETY_CAR_LAP;
    Score().ProcessCrossing(80.0f, 380.0f, XID_FINISH, 4);
    EXPECT_EQ(Score().mSafetyCarLapDelta, 1);
    EXPECT_FALSE(gSteward.mTrackOrder.Contains(gDynMan.PSlot(0)));
    // TearDown restores neither the second car's laps nor the race flag, the track order or the
    // number of vehicles.
    gDynMan.PSlot(1)->mScore.mLaps = 0;
    gSteward.mRaceFlag = RF_GREEN;
    gSteward.mTrackOrder.Clear();
    gDynMan.SetNumVehicles(1);
}

TEST_F(ScoreCrossingTest, TheSessionsFastestLapIsAnnouncedToThePlayerAndTheTimeTrialsAnnounceTheirOwn)
{
    // The time trials' first lap beats the ghost there is not: the time trial tells the new
    // fastest lap, the driver duel the margin of a won duel.
    struct Case
    {
        int32_t mode;
        int32_t control;
        std::vector<std::string> shown;
    };
    const Case cases[] = {{SETTING_RACE, CONTROL_PLAYER, {"New Fastest Lap: 1:05.123"}},
                          {SETTING_TIMETRIAL, CONTROL_PLAYER, {"New Fastest Lap: 1:05.123"}},
                          {SETTING_DRIVERDUEL, CONTROL_PLAYER, {"You beat the challenge: 0:00.000"}},
                          {SETTING_RACE, CONTROL_AI, {}}};
    gDynMan.SetPlayerSlot(0);
    gDynMan.mLocalPlayer = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.control);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gDynMan.PSlot(0)->mVehicle.SetControl(c.control, false);
        // 255 is not the car's slot, so the 0 expected after the crossing shows that this lap took
        // the record.
        gSteward.mSessionBestSlot[0] = 255;
        Score().ResetForSession();
        Score().ResetSectorTimes();
        // The timing state is set after both resets so that neither can undo it.
        Score().mTimingState = 2;
        gMessageCenter.Clear();
        // 65.123 s is 1 minute and 5.123 s, shown as 1:05.123.
        Score().ProcessCrossing(65.123f, 100.0f, XID_FINISH, 0);
        EXPECT_EQ(gSteward.mSessionBestSlot[0], 0);
        EXPECT_EQ(test::LiveMessages(), c.shown);
        gReplayAux.Post();
        // The duel's end time must not carry over into the next row.
        gReplayAux.mDuelEndTime = 0.0f;
    }
    // A slower lap is no session best.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gDynMan.PSlot(0)->mVehicle.SetControl(CONTROL_PLAYER, false);
    gMessageCenter.Clear();
    // Nothing is reset in between, so the 65.123 s of the last row is still the best and 66 s does
    // not beat it, although the player drives again.
    Score().ProcessCrossing(66.0f, 170.0f, XID_FINISH, 1);
    EXPECT_TRUE(test::LiveMessages().empty());
}

TEST_F(ScoreCrossingTest, ThePlayerHearsAtSectorLineTwoThatAPenaltyIsDueOnThisLap)
{
    const struct
    {
        bool player;
        int32_t lapsLeft[2];
        int32_t held;
        bool heard;
    } cases[] = {
        {true, {2, 1}, 2, true},
        {true, {2, 3}, 2, false},
        {true, {2, 1}, 1, false}, // the second penalty is not held
        {false, {1, 1}, 2, false},
    };
    const test::PitRadio radio;
    for (const auto& c : cases)
    {
        // For the row without a player the player's slot is moved to 1, so slot 0 is a computer
        // car with a penalty due and its driver hears nothing.
        gDynMan.SetPlayerSlot(c.player ? 0 : 1);
        gDynMan.PSlot(0)->mVehicle.SetControl(c.player ? CONTROL_PLAYER : CONTROL_AI, false);
        Score().mNumStopGos = c.held;
        Score().mStopGo[0].lapsLeft = c.lapsLeft[0];
        Score().mStopGo[1].lapsLeft = c.lapsLeft[1];
        Score().mSector = 1;
        Score().ProcessCrossing(30.0f, 10.0f, XID_SECTOR2, 0);
        // 36 is the code of the reminder, and -1 means that nothing was said.
        EXPECT_EQ(test::PitRadio::TakeOne(), c.heard ? 36 : -1) << c.player << " " << c.held;
        // Sector line 1 reminds of nothing.
        Score().ProcessCrossing(15.0f, 5.0f, XID_SECTOR1, 0);
        EXPECT_EQ(test::PitRadio::TakeOne(), -1);
    }
    // TearDown does not clear the penalties, and the last row leaves two of them.
    Score().mNumStopGos = 0;
}

TEST_F(ScoreCrossingTest, AFinishedPlayersCrewBeginsItsLeadActorsCycle)
{
    // The pit model keeps a pointer to the crew and belongs to a global slot, so the crew has to
    // live longer than this test.
    static PitCrew crew;
    gDynMan.SetPlayerSlot(0);
    Slot& slot = *gDynMan.PSlot(0);
    slot.mVehicle.mPitModel.SetActiveCrew(&crew);
    ASSERT_EQ(slot.mVehicle.mPitModel.ActiveCrew(), &crew);
    // A disqualified car does not count as finishing: the call must start no cycle. The same call
    // on a running car sets the status and starts it.
    Score().mFinishStatus = FINISH_DQ;
    Score().SetFinished();
    EXPECT_FALSE(crew.InCycle());
    Score().mFinishStatus = FINISH_RUNNING;
    Score().SetFinished();
    EXPECT_EQ(Score().mFinishStatus, FINISH_FINISHED);
    EXPECT_TRUE(crew.InCycle());
    crew.Reset();
}

TEST_F(ScoreCrossingTest, AnEnduranceRacesQuarterPointsAreAnnouncedToThePlayerAndForetoldByTheLeader)
{
    // Full points are 20, 2 and 0. Half of them gives 10.0, then 1.0 with the singular "point",
    // and for third place nothing, so no award is shown.
    DataNode* table = gGameDatabase.AddNode("SeasonScoringInfo", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("P1", "20", nullptr, table);
    gGameDatabase.AddNode("P2", "2", nullptr, table);
    gGameDatabase.AddNode("P3", "0", nullptr, table);
    struct Case
    {
        bool endurance;
        bool player;
        int32_t classPlace;
        bool warned;
        std::vector<std::string> shown;
    };
    const std::string warning = "Points will be awarded this lap!";
    // The first quarter is worth half a place's points.
    const Case cases[] = {
        {true, true, 1, true, {"You have been awarded 10.0 points"}},
        {true, true, 2, true, {"You have been awarded 1.0 point"}},
        {true, true, 3, true, {}},
        {true, false, 1, false, {warning}},
        {true, false, 3, false, {}},
        {false, true, 1, true, {warning}},
        {false, false, 1, false, {}},
    };
    gDynMan.mLocalPlayer = true;
    gGameState.mSession = GSESS_RACE1;
    gSteward.mPhaseStart = 0.0f;
    gSteward.mPhaseEnd = 400.0f;
    // The race lasts 400 s, so a quarter is 100 s. At 150 s one quarter is complete and the second
    // is still running, which gives the quarter number 1.
    gSimClock.mTime = 150.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.endurance << " " << c.player << " " << c.classPlace);
        // The option's range keeps it off in the menus; a profile may hold it on.
        gPlrFile.GAMEOPT_endurance_event.mValue = c.endurance ? 1 : 0;
        gDynMan.SetPlayerSlot(c.player ? 0 : 1);
        gDynMan.PSlot(0)->mVehicle.SetControl(c.player ? CONTROL_PLAYER : CONTROL_AI, false);
        // Both counters go back to 0, otherwise quarter 1 would already be dealt with after the
        // first row.
        gSteward.mLeaderQuarter = 0;
        Score().mLastQuarter = 0;
        Score().mPlace = 1;
        // The overall place is 1 throughout, so the rows that differ only here show that points
        // and warning follow the place in the class.
        Score().mClassPlace = c.classPlace;
        gMessageCenter.Clear();
        // The warning is already on the screen when the player arrives. In an endurance race the
        // crossing must remove it, even for third place with no points; in another race it stays.
        if (c.warned)
            gMessageCenter.PostMessage(warning.c_str(), 3, MSG_DEFAULT_COLOUR, 5.0f);
        Score().OnCheckpointCrossed(TriggerCrossing{0, XID_FINISH, 1.0f});
        // The quarter is noted whether or not the race is an endurance event.
        EXPECT_EQ(Score().mLastQuarter, 1);
        EXPECT_EQ(test::LiveMessages(), c.shown);
        gMainQueue.Clear();
    }
    gSimClock.mTime = 0.0;
}

TEST_F(ScoreCrossingTest, ThePlayersCarAsksForTheStopPlannedOnTheLapItDrivesInARace)
{
    struct Case
    {
        int32_t session;
        int32_t control;
        int32_t stopLap;
        int32_t state;
        int32_t after;
    };
    const Case cases[] = {
        {GSESS_RACE1, CONTROL_PLAYER, 3, 0, 1},     {GSESS_RACE2, CONTROL_PLAYER, 3, 4, 1},
        {GSESS_RACE1, CONTROL_PLAYER, 4, 0, 0},     {GSESS_RACE1, CONTROL_PLAYER, 2, 0, 0},
        {GSESS_PRACTICE1, CONTROL_PLAYER, 3, 0, 0}, {GSESS_RACE1, CONTROL_AI, 3, 0, 0},
        {GSESS_RACE1, CONTROL_PLAYER, 3, 3, 3},
    };
    gDynMan.SetPlayerSlot(0);
    gDynMan.mLocalPlayer = true;
    gSimClock.mTime = 321.0;
    PitModel& pit = gDynMan.PSlot(0)->mVehicle.mPitModel;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.session << " " << c.control << " " << c.stopLap << " " << c.state);
        gGameState.mSession = c.session;
        gDynMan.PSlot(0)->mVehicle.SetControl(c.control, false);
        pit.mNumPlannedStops = 2;
        // This is the smallest 32-bit number, written as a difference because 2147483648 does not
        // fit an int. No lap matches it, so the stop that counts is found only by looking at the
        // second entry, and arithmetic on the first must not overflow.
        pit.mStop[0].mLap = -2147483647 - 1;
        pit.mStop[1].mLap = c.stopLap;
        pit.mState = c.state;
        pit.mRequestTime = 0.0f;
        // Two laps are complete, so the car is driving its third, and only a stop planned for lap
        // 3 is due. Stops for lap 2 and lap 4 change nothing.
        Score().mLaps = 2;
        Score().mSector = 0;
        Score().ProcessCrossing(30.0f, 320.0f, XID_SECTOR1, 2);
        EXPECT_EQ(pit.mState, c.after);
        // The request carries the clock's 321 s and not the crossing's 320 s. In state 3 the stop
        // is due as well, but the state is kept and no time is written.
        EXPECT_EQ(pit.mRequestTime, c.after == 1 ? 321.0f : 0.0f);
    }
    pit.mNumPlannedStops = 0;
    pit.mState = 0;
    gSimClock.mTime = 0.0;
}

TEST_F(ScoreCrossingTest, APlayerWhoTakesTheChequeredFlagHandsHisCarToTheAI)
{
    struct Case
    {
        int32_t phase;
        int32_t lapsBefore;
        int32_t control;
        int32_t status;
    };
    // The limit is 5 laps. Under green a crossing after 1 lap leaves the car running and one after
    // 4 completes the fifth and finishes it; under the chequered flag the second lap is enough.
    const Case cases[] = {
        {GPHASE_GREEN, 1, CONTROL_PLAYER, FINISH_RUNNING},
        {GPHASE_GREEN, 4, CONTROL_AI, FINISH_FINISHED},
        {GPHASE_CHECKERED, 1, CONTROL_AI, FINISH_FINISHED},
    };
    gDynMan.SetPlayerSlot(0);
    gDynMan.mLocalPlayer = true;
    gGameState.mSession = GSESS_RACE1;
    gSteward.mMaxLaps = 5;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.lapsBefore);
        gGameState.mPhase = c.phase;
        // A finish gives the wheel to the AI, so the player has to be put back before each row.
        gDynMan.PSlot(0)->mVehicle.SetControl(CONTROL_PLAYER, false);
        Score().ResetForSession();
        Score().mFinishStatus = FINISH_RUNNING;
        Score().mTimingState = 2;
        Score().ProcessCrossing(60.0f, 300.0f, XID_FINISH, c.lapsBefore);
        EXPECT_EQ(Score().mFinishStatus, c.status);
        EXPECT_EQ(gDynMan.PSlot(0)->mVehicle.GetControl(), c.control);
    }
    gMainQueue.Clear();
}

} // namespace
} // namespace qorv
