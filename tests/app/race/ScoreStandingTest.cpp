// A car's retirement and its undoing, its disqualification, and the race time left when it
// dropped out of the first race.
#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace qorv
{
namespace
{

// These tests change one car's standing through its score and check what is left behind: status,
// reason, points and the race time not driven. Retirement and disqualification arrive as events.
// The time left goes into the slot's mRepairTimeBonus and is worked out from the steward's lap
// count and race window, which SetUp fixes at 20 laps and 100 to 2100 s. The car and the steward
// are globals, so TearDown puts back the fields the tests disturb.
class ScoreStandingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetNumVehicles(1);
        gGameState.mSession = GSESS_RACE1;
        gSteward.mMaxLaps = 20;
        gSteward.mPhaseStart = 100.0f;
        gSteward.mPhaseEnd = 2100.0f;
    }
    void TearDown() override
    {
        Slot& slot = Car();
        slot.mScore.ClearStatus();
        slot.mScore.mDnfReason = 0;
        slot.mScore.mLaps = 0;
        slot.mScore.mRacePoints[0] = slot.mScore.mRacePoints[1] = 0.0f;
        slot.mRepairTimeBonus = 0.0f;
        // The largest values stand for a race with no lap limit and a window not yet known; the
        // last case of the time-left test relies on that reading of FLT_MAX.
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gGameState.mSession = GSESS_PRACTICE1;
        gMainQueue.Clear();
    }

    static Slot& Car() { return *gDynMan.PSlot(0); }
    // Builds the event that HandleDnfEvent takes, for a retirement or its undoing. The reason
    // travels in the first payload byte, where the handler reads it.
    static Event Standing(int32_t type, uint8_t reason)
    {
        Event event;
        event.Set(ECLASS_SYS, type, type == ETYPE_DNF ? 1 : 0, 0, 0.0f, ESEND_GUARANTEED);
        event.mPayload[0] = reason;
        return event;
    }
};

TEST_F(ScoreStandingTest, ARetirementKeepsItsFirstReasonAndAnUndoChangesOnlyARetiredCar)
{
    Score& score = Car().mScore;
    score.mRacePoints[0] = 20.0f;
    score.mRacePoints[1] = 15.0f;
    score.mDnfReason = 0;
    score.HandleDnfEvent(Standing(ETYPE_DNF, 6));
    EXPECT_EQ(score.mFinishStatus, FINISH_DNF);
    EXPECT_EQ(score.mDnfReason, 6);
    // Race 1 clears the points of both races.
    EXPECT_EQ(score.mRacePoints[0], 0.0f);
    EXPECT_EQ(score.mRacePoints[1], 0.0f);

    // A second retirement with reason 2 must not replace the first reason, 6.
    score.HandleDnfEvent(Standing(ETYPE_DNF, 2));
    EXPECT_EQ(score.mDnfReason, 6);

    score.HandleDnfEvent(Standing(ETYPE_UNDO_DNF, 0));
    EXPECT_EQ(score.mFinishStatus, FINISH_RUNNING);
    EXPECT_EQ(Car().mRepairTimeBonus, 0.0f);

    // An undo for a running or finished car changes nothing.
    score.HandleDnfEvent(Standing(ETYPE_UNDO_DNF, 0));
    EXPECT_EQ(score.mFinishStatus, FINISH_RUNNING);
    score.mFinishStatus = FINISH_FINISHED;
    score.HandleDnfEvent(Standing(ETYPE_UNDO_DNF, 0));
    EXPECT_EQ(score.mFinishStatus, FINISH_FINISHED);
    // A finished car does not retire.
    score.HandleDnfEvent(Standing(ETYPE_DNF, 2));
    EXPECT_EQ(score.mFinishStatus, FINISH_FINISHED);
}

// The lap under way counts as driven, so the time left is the window times (maxLaps - laps - 1) /
// maxLaps. With 9 laps of 20 that is 2000 x 10 / 20 = 1000 s, and with 19 laps nothing is left.
// Outside race 1 the result is 0.
TEST_F(ScoreStandingTest, TheTimeLeftAtARetirementFollowsTheLapsNotDriven)
{
    struct Case
    {
        int32_t session;
        int32_t laps;
        int32_t maxLaps;
        float start;
        float end;
        float timeLeft;
    };
    // The race runs 2000 s.
    const Case cases[] = {
        {GSESS_RACE1, 0, 20, 100.0f, 2100.0f, 1900.0f},
        {GSESS_RACE1, 9, 20, 100.0f, 2100.0f, 1000.0f},
        {GSESS_RACE1, 19, 20, 100.0f, 2100.0f, 0.0f},
        {GSESS_RACE2, 9, 20, 100.0f, 2100.0f, 0.0f},
        {GSESS_QUALIFY, 9, 20, 100.0f, 2100.0f, 0.0f},
        // Before the race's window is known nothing is carried.
        {GSESS_RACE1, 0, 20, FLT_MAX, FLT_MAX, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.session << " " << c.laps);
        gGameState.mSession = c.session;
        gSteward.mMaxLaps = c.maxLaps;
        gSteward.mPhaseStart = c.start;
        gSteward.mPhaseEnd = c.end;
        // A leftover of 55 s shows that the cases expecting 0 really write it, rather than leaving
        // the field alone.
        Car().mRepairTimeBonus = 55.0f;
        Car().mScore.mLaps = c.laps;
        Car().mScore.StoreRetirementTimeLeft();
        EXPECT_NEAR(Car().mRepairTimeBonus, c.timeLeft, 1e-2f);
    }
}

TEST_F(ScoreStandingTest, ADisqualificationGoesOutOnceAndStoresTheTimeLeft)
{
    Score& score = Car().mScore;
    score.mLaps = 9;
    score.Disqualify("Test");
    EXPECT_EQ(gMainQueue.NumEvents(), 1);
    Event event;
    ASSERT_EQ(gMainQueue.NextEvent(event), 1);
    EXPECT_EQ(event.GetType(), ETYPE_DISQUALIFY);
    // Disqualify just queues the event; the status and the time left change here, when the event
    // is handled.
    score.HandleDisqualifyEvent(true);
    EXPECT_EQ(score.mFinishStatus, FINISH_DQ);
    EXPECT_NEAR(Car().mRepairTimeBonus, 1000.0f, 1e-2f);
    // A disqualified car is not disqualified again, and stays so at the finish line.
    score.Disqualify("Test");
    // Reading the event above did not lower the count, so a second disqualification would show as
    // 2.
    EXPECT_EQ(gMainQueue.NumEvents(), 1);
    score.SetFinished();
    EXPECT_EQ(score.mFinishStatus, FINISH_DQ);
}

// Places 1, 2 and 10 score 20, 15 and 1 points and place 11 none. A retired or disqualified car
// gets 0 even in second place.
TEST_F(ScoreStandingTest, TheClubCupScoresEachPlaceFromItsOwnEntry)
{
    ASSERT_TRUE(gGameDatabase.Load(CHICANE_SOURCE_DIR "/content/GameData/Championships/Custom/Club_Cup.gdb", nullptr));
    struct Case
    {
        int32_t place;
        int32_t status;
        float points;
    };
    const Case cases[] = {{1, FINISH_RUNNING, 20.0f}, {2, FINISH_RUNNING, 15.0f}, {10, FINISH_FINISHED, 1.0f},
                          {11, FINISH_RUNNING, 0.0f}, {2, FINISH_DNF, 0.0f},      {2, FINISH_DQ, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.place << " " << c.status);
        Car().mScore.mFinishStatus = c.status;
        Car().mScore.SetPlace(c.place, true);
        EXPECT_EQ(Car().mScore.GetRacePoints(0), c.points);
    }
    // TearDown leaves the places alone, so they are cleared here for the tests that follow.
    Car().mScore.mPlace = -1;
    Car().mScore.mClassPlace = -1;
}

// The number of penalties held is counted afresh on loading, up to the first entry with no
// seconds: {10, 5, 0, 7} gives 2, and the 7 after the gap is not counted.
TEST_F(ScoreStandingTest, ARestoredRecordCountsThePenaltiesHeldAndRefusesABadPhase)
{
    struct Case
    {
        int32_t seconds[kMaxStopGos];
        int32_t held;
    };
    const Case cases[] = {{{0, 0, 0, 0}, 0}, {{10, 0, 0, 0}, 1}, {{10, 5, 0, 7}, 2}, {{10, 5, 3, 7}, 4}};
    uint8_t record[Score::kStateSize] = {};
    for (const Case& c : cases)
    {
        Score& score = Car().mScore;
        for (int32_t k = 0; k < kMaxStopGos; ++k)
            score.mStopGo[k] = {3, c.seconds[k]};
        score.SaveState(record, 0.0f);
        ASSERT_TRUE(Score::CheckState(record, nullptr));
        // A wrong count is planted after saving, so the right one can come only from LoadState.
        score.mNumStopGos = 99;
        score.LoadState(record, 0.0f);
        EXPECT_EQ(score.mNumStopGos, c.held);
    }
    // CheckState must refuse a phase of -1 or 11, while the caution phase below passes.
    for (const int32_t phase : {-1, 11})
    {
        Car().mScore.mPhase = phase;
        Car().mScore.SaveState(record, 0.0f);
        EXPECT_FALSE(Score::CheckState(record, nullptr)) << phase;
    }
    Car().mScore.mPhase = kScorePhaseCaution;
    Car().mScore.SaveState(record, 0.0f);
    EXPECT_TRUE(Score::CheckState(record, nullptr));
    Car().mScore.mPhase = 0;
    for (auto& stopGo : Car().mScore.mStopGo)
        stopGo = {};
    Car().mScore.mNumStopGos = 0;
}

} // namespace
} // namespace qorv
