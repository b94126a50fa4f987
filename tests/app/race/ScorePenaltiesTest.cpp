// Stop/go penalties from award to service or disqualification, passing penalties, and when
// the rules apply.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/QueuedOutput.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// These tests call the penalty methods of two scores directly, without running a race.
// HandleStopGoEvent enters a penalty in the car's list, AgeStopGosAtLine brings its deadline
// closer at each crossing of the line, and ServeStopGo followed by RemoveFirstPenalty takes it off
// again. The posting methods work one step earlier: they queue the event and may tell the player.
// Session, phase, queue and messages are shared globals, set before a test and put back after it.
class ScorePenaltiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gMessageCenter.Clear();
    }
    void TearDown() override
    {
        gGameState.SetState(GSTATE_ENTER);
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gMainQueue.Clear();
        gMessageCenter.Clear();
    }

    // The field must stay declared before the two references: members are initialised in
    // declaration order, so it is built by the time At() is called for them.
    test::RaceField mField{2};
    Score& mPlayer = test::RaceField::At(0);
    Score& mAI = test::RaceField::At(1);
};

// The level asked for is the lowest flag-rules setting that will do: setting 1 fails level 2 but
// passes level 1. Status, state and phase can refuse on their own, as the finished car at level 0
// shows.
TEST_F(ScorePenaltiesTest, RulesApplyByStatusLevelStateAndPhase)
{
    const struct
    {
        int32_t finish;
        int32_t rules;
        int32_t state;
        int32_t phase;
        int32_t level;
        bool applies;
    } cases[] = {
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_GREEN, 2, true},
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_FORMATION, 1, true},
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_SAFETY_CAR, 1, true},
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_CHECKERED, 1, true},
        {FINISH_DNF, 2, GSTATE_DYN, GPHASE_GREEN, 1, true},
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_COUNTDOWN, 1, false},
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_RED, 1, false},
        {FINISH_RUNNING, 2, GSTATE_DYN, GPHASE_BEFORE, 0, false},
        {FINISH_FINISHED, 2, GSTATE_DYN, GPHASE_GREEN, 0, false},
        {FINISH_DQ, 2, GSTATE_DYN, GPHASE_GREEN, 0, false},
        {FINISH_RUNNING, 1, GSTATE_DYN, GPHASE_GREEN, 2, false},
        {FINISH_RUNNING, 1, GSTATE_DYN, GPHASE_GREEN, 1, true},
        {FINISH_RUNNING, 0, GSTATE_DYN, GPHASE_GREEN, 0, true},
        {FINISH_RUNNING, 2, GSTATE_ENTER, GPHASE_GREEN, 1, false},
    };
    for (const auto& c : cases)
    {
        mPlayer.mFinishStatus = c.finish;
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(c.rules);
        gGameState.SetState(c.state);
        gGameState.mPhase = c.phase;
        EXPECT_EQ(mPlayer.RulesApply(c.level), c.applies)
            << c.finish << " " << c.rules << " " << c.state << " " << c.phase << " " << c.level;
    }
    mPlayer.mFinishStatus = FINISH_RUNNING;
}

// A new penalty has three laps left, so the third crossing is the last chance. On the track that
// crossing disqualifies; in the pit lane the car gets until the fourth.
TEST_F(ScorePenaltiesTest, AnUnservedPenaltyDisqualifiesOneCrossingAfterTheLastChance)
{
    for (const bool inPitLane : {true, false})
    {
        // Both passes use the same car, and the first leaves its penalty in the list, so the count
        // and status start afresh.
        mAI.mFinishStatus = FINISH_RUNNING;
        mAI.mNumStopGos = 0;
        mAI.HandleStopGoEvent(10);
        mAI.AgeStopGosAtLine();
        mAI.AgeStopGosAtLine();
        // Drops what the award and the first two crossings queued, so that the next comparison
        // sees the third crossing alone.
        gMainQueue.Clear();
        // The third crossing: into the pit lane it is still served in time.
        mAI.mSlot->mVehicle.mPitModel.mInPitLane = inPitLane ? 1 : 0;
        mAI.AgeStopGosAtLine();
        EXPECT_EQ(test::TakeQueuedTypes(),
                  inPitLane ? std::vector<int32_t>{} : std::vector<int32_t>{ETYPE_DISQUALIFY});
        gMainQueue.Clear();
        mAI.AgeStopGosAtLine();
        EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_DISQUALIFY}) << inPitLane;
        mAI.mSlot->mVehicle.mPitModel.mInPitLane = 0;
        gMainQueue.Clear();
    }
}

// The list holds four penalties. The fifth, of 5 s, is added to the fourth, which grows from 40 to
// 45 s.
TEST_F(ScorePenaltiesTest, AFifthPenaltyExtendsTheFourthAndUnservedOnesCostFifteenSeconds)
{
    for (const int32_t seconds : {10, 20, 30, 40, 5})
        mAI.HandleStopGoEvent(seconds);
    ASSERT_EQ(mAI.mNumStopGos, 4);
    EXPECT_EQ(mAI.mStopGo[3].seconds, 45);
    EXPECT_EQ(mAI.mStopGo[0].lapsLeft, 3);
    EXPECT_EQ(mAI.mSlot->mVehicle.mPitModel.mMod[PMC_STOPGO].number, 2);
    // Serving returns the seconds of the first penalty and queues the event but leaves the entry
    // in place; the removal below takes it off and moves the 20 s one to the front.
    EXPECT_EQ(mAI.ServeStopGo(), 10);
    EXPECT_EQ(test::TakeQueuedTypes(), std::vector<int32_t>{ETYPE_STOPGO_SERVED});
    mAI.RemoveFirstPenalty();
    EXPECT_EQ(mAI.mNumStopGos, 3);
    EXPECT_EQ(mAI.mStopGo[0].seconds, 20);
    mAI.mRaceTime = 100.0f;
    // For a finished car the crossing charges time instead: three penalties are left, so 100 s
    // becomes 100 + 3 x 15 = 145 s, whatever their lengths.
    mAI.mFinishStatus = FINISH_FINISHED;
    mAI.AgeStopGosAtLine();
    EXPECT_EQ(mAI.mRaceTime, 145.0f);
}

TEST_F(ScorePenaltiesTest, NothingToServeOrRemoveAndAnOversizedAwardAreHarmless)
{
    test::BoxProbe probe;
    EXPECT_EQ(mAI.ServeStopGo(), 0);
    EXPECT_TRUE(test::TakeQueuedTypes().empty());
    mAI.RemoveFirstPenalty();
    EXPECT_EQ(mAI.mNumStopGos, 0);
    // 128 is the first value beyond a signed byte's 127. Awards of 128 and 255 leave the list
    // empty.
    mAI.HandleStopGoEvent(128);
    mAI.HandleStopGoEvent(255);
    EXPECT_EQ(mAI.mNumStopGos, 0);
    mAI.HandleStopGoEvent(127);
    mAI.RemoveFirstPenalty();
    EXPECT_EQ(mAI.mNumStopGos, 0);
    EXPECT_EQ(mAI.mSlot->mVehicle.mPitModel.mMod[PMC_STOPGO].number, 1);
    EXPECT_EQ(probe.Count(), 0u);
}

TEST_F(ScorePenaltiesTest, TheAwardTellsThePlayerExceptForBlueFlagsAndPassingOnceInAHundredSeconds)
{
    mPlayer.PostStopGoPenalty("Cut Track", 10);
    EXPECT_EQ(test::LiveMessages(), std::vector<std::string>{"Stop/Go Penalty: Cut Track"});
    gMessageCenter.Clear();
    mPlayer.PostStopGoPenalty("Ignored Blue Flags", 10);
    EXPECT_TRUE(test::LiveMessages().empty());
    mAI.PostStopGoPenalty("Cut Track", 10);
    EXPECT_TRUE(test::LiveMessages().empty());
    // The three posts queued an event each, although just the first one showed a message.
    EXPECT_EQ(test::TakeQueuedTypes(), (std::vector<int32_t>{ETYPE_STOPGO, ETYPE_STOPGO, ETYPE_STOPGO}));
    gMainQueue.Clear();
    mAI.mFinishStatus = FINISH_DNF;
    mAI.PostStopGoPenalty("Cut Track", 10);
    EXPECT_TRUE(test::TakeQueuedTypes().empty());

    // The post at 50 s counts. The one at 150 s, exactly 100 s later, is still held back, and the
    // one at 150.5 s goes through, which makes two events.
    gSimClock.mTime = 50.0;
    mPlayer.PostPassingPenalty("Illegally Passed Before Green");
    gSimClock.mTime = 150.0;
    mPlayer.PostPassingPenalty("Illegally Passed Before Green");
    gSimClock.mTime = 150.5;
    mPlayer.PostPassingPenalty("Illegally Passed Before Green");
    EXPECT_EQ(test::TakeQueuedTypes(), (std::vector<int32_t>{ETYPE_STOPGO, ETYPE_STOPGO}));
    // TearDown does not touch the clock, so the test sets it back itself.
    gSimClock.mTime = 0.0;
}

} // namespace
} // namespace qorv
