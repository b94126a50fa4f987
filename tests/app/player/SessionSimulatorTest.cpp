// The session simulator: repeatable with a fixed seed, its reference lap, the time limit,
// the lap limit and endurance, retirements, the weight penalty's cost and the player's car
// left alone.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SessionSimulator.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Options.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kCars = 5;

// A race of five cars, the player in slot 0 at place 1 and four computer drivers of
// different abilities, over ten laps of a 3 km track with no time limit.
class SessionSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStateBefore = gGameState.GetState();
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSteward.mMaxLaps = 10;
        gSteward.mPhaseStart = 0.0f;
        gSteward.mPhaseEnd = FLT_MAX;
        gSteward.mTimeScale = 1.0f;
        gAIDatabase.mLapLength = 3000.0f;
        gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(0);
        gSimClock.mTime = 0.0;
        for (int32_t id = 0; id < kCars; ++id)
        {
            Slot& slot = gSlots[id];
            slot.mDriver.mRaceAbility = 0.95f - 0.05f * static_cast<float>(id);
            slot.mDriver.mQualifyingAbility = slot.mDriver.mRaceAbility;
            slot.mDriver.mCrash = 0.0f;
            for (WheelGraphics& wheel : slot.mVehicle.mGraphics.mWheel)
                wheel.tire.attached = 1;
        }
        StartScores();
        Seed();
    }
    void TearDown() override
    {
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSteward.mHalfTime = 0;
        gSimClock.mTime = 0.0;
        gReplayMan.SetActivation(0);
        gGameState.SetState(mStateBefore);
        for (int32_t id = 0; id < kCars; ++id)
        {
            gSlots[id].mVehicle.mWeightPenalty = 0.0f;
            gSlots[id].mScore.mDnfReason = 0;
            gSlots[id].mScore.mRaceTime = 0.0f;
        }
    }

    // Every car on the grid in its slot's order, no lap run.
    static void StartScores()
    {
        for (int32_t id = 0; id < kCars; ++id)
        {
            Score& s = gSlots[id].mScore;
            s.mLaps = 0;
            s.mPlace = id + 1;
            s.mFinishStatus = FINISH_RUNNING;
            s.mBest[0] = -1.0f;
            s.mBestLapSplits[0] = -1.0f;
            s.mRaceTime = 0.0f;
            s.mLapStartET = 0.0f;
            s.mLastQuarter = 0;
            gSlots[id].mDriver.ClearOutOfRace();
        }
    }
    static void Seed()
    {
        gRandomTable.Init(7);
        gRandomTable.SetIndex(0);
        std::srand(7);
    }

    // Steps until the session is over; the number of steps.
    static int32_t RunToTheEnd(SessionSimulator& simulator, float timeLimit = 0.0f)
    {
        uint8_t done = 1;
        int32_t steps = 1;
        while (simulator.Step(done, timeLimit) == 1 && steps < 1000)
            ++steps;
        EXPECT_EQ(done, 0);
        return steps;
    }

    struct Result
    {
        int32_t laps;
        int32_t place;
        int32_t status;
        float raceTime;
        bool operator==(const Result&) const = default;
    };
    static std::vector<Result> Results()
    {
        std::vector<Result> results;
        for (int32_t id = 0; id < kCars; ++id)
        {
            const Score& s = gSlots[id].mScore;
            results.push_back({s.mLaps, s.mPlace, s.mFinishStatus, s.mRaceTime});
        }
        return results;
    }

    test::RaceField mField{kCars};
    int32_t mStateBefore = GSTATE_ENTER;
};

TEST_F(SessionSimulatorTest, AFixedSeedGivesTheSameScoresTwiceAndLeavesThePlayersCar)
{
    {
        SessionSimulator simulator;
        RunToTheEnd(simulator);
    }
    const std::vector<Result> first = Results();
    EXPECT_EQ(gGameState.GetPhase(), GPHASE_CHECKERED);
    EXPECT_EQ(gSteward.mHalfTime, 1);
    // The player's car ran no lap; every computer car ran the ten laps; all are finished.
    EXPECT_EQ(first[0].laps, 0);
    std::vector<bool> taken(kCars + 1, false);
    for (int32_t id = 0; id < kCars; ++id)
    {
        EXPECT_EQ(first[id].status, FINISH_FINISHED) << id;
        if (id > 0)
        {
            EXPECT_EQ(first[id].laps, 10) << id;
        }
        ASSERT_GE(first[id].place, 1);
        ASSERT_LE(first[id].place, kCars);
        EXPECT_FALSE(taken[first[id].place]) << "place " << first[id].place << " twice";
        taken[first[id].place] = true;
    }
    // The better drivers finish ahead; the player without a lap is last.
    EXPECT_EQ(first[0].place, kCars);
    EXPECT_LT(first[1].raceTime, first[4].raceTime);

    // The same field and seed again.
    StartScores();
    gGameState.mPhase = GPHASE_GREEN;
    gSimClock.mTime = 0.0;
    Seed();
    {
        SessionSimulator simulator;
        RunToTheEnd(simulator);
    }
    EXPECT_EQ(Results(), first);
}

TEST_F(SessionSimulatorTest, TheReferenceLapComesFromTheBestLapsOrTheSeasonRace)
{
    DataNode* races = gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
    DataNode* track = gGameDatabase.AddNode("Harwick", nullptr, nullptr, races);
    gGameDatabase.AddNode("Race Laptime", "100.0", nullptr, track);
    gGameDatabase.AddNode("Qualify Laptime", "90.0", nullptr, track);
    struct Case
    {
        int32_t session;
        float strength;
        float expected;
    };
    // Nobody has a lap yet: the season race's time, up to 30 % slower for weak opponents.
    const Case cases[] = {
        {GSESS_RACE1, 1.0f, 100.0f},     {GSESS_RACE2, 0.0f, 130.0f},     {GSESS_QUALIFY, 1.0f, 90.0f},
        {GSESS_PRACTICE2, 0.5f, 103.5f}, {GSESS_PRACTICE1, 1.0f, 100.0f}, {GSESS_WARMUP, 0.8f, 106.0f},
    };
    for (const Case& c : cases)
    {
        SessionSimulator simulator;
        simulator.ComputeReferenceLapTime(c.session, "Harwick", c.strength);
        EXPECT_TRUE(simulator.mReferenceReady);
        EXPECT_FLOAT_EQ(simulator.mReferenceLapTime, c.expected) << c.session;
    }
    // A track without a season race keeps 600 seconds.
    SessionSimulator none;
    none.ComputeReferenceLapTime(GSESS_RACE1, "Nowhere", 1.0f);
    EXPECT_FLOAT_EQ(none.mReferenceLapTime, 600.0f);

    // With best laps: from the fastest and the slowest within 15 % of it, by their abilities;
    // the player's best lap does not count.
    gSlots[0].mScore.mBest[0] = 50.0f;
    gSlots[1].mScore.mBest[0] = 80.0f;
    gSlots[2].mScore.mBest[0] = 88.0f;
    gSlots[3].mScore.mBest[0] = 95.0f;
    gSlots[1].mDriver.mRaceAbility = 0.9f;
    gSlots[2].mDriver.mRaceAbility = 0.6f;
    SessionSimulator timed;
    timed.ComputeReferenceLapTime(GSESS_RACE1, "Harwick", 0.5f);
    // 80 - (1 - 0.9) x (88 - 80) / (0.9 - 0.6) = 77.333, not below 80 x 0.97 = 77.6.
    EXPECT_FLOAT_EQ(timed.mReferenceLapTime, 77.6f);
    gSlots[2].mDriver.mRaceAbility = 0.2f;
    timed.ComputeReferenceLapTime(GSESS_RACE1, "Harwick", 0.5f);
    EXPECT_FLOAT_EQ(timed.mReferenceLapTime, 80.0f - 0.1f * 8.0f / 0.7f);
    gGameDatabase.Clear();
}

TEST_F(SessionSimulatorTest, AWeightPenaltyOf100KgMakesEveryLap115PercentSlower)
{
    SessionSimulator simulator;
    Seed();
    const float light = simulator.RollLapTime(gSlots[2], 100.0f);
    gSlots[2].mVehicle.mWeightPenalty = 100.0f;
    Seed();
    const float heavy = simulator.RollLapTime(gSlots[2], 100.0f);
    EXPECT_FLOAT_EQ(heavy / light, 1.0115f);
}

TEST_F(SessionSimulatorTest, ATimeLimitReachedOnTheFirstStepFinishesEveryCarAtOnce)
{
    gSimClock.mTime = 120.0;
    SessionSimulator simulator;
    EXPECT_EQ(RunToTheEnd(simulator, 100.0f), 1);
    for (int32_t id = 0; id < kCars; ++id)
    {
        EXPECT_EQ(gSlots[id].mScore.mFinishStatus, FINISH_FINISHED) << id;
        // The lap under way is completed, no further one.
        EXPECT_EQ(gSlots[id].mScore.mLaps, id == 0 ? 0 : 1) << id;
    }
}

TEST_F(SessionSimulatorTest, EnduranceIgnoresTheLapLimitUntilTheSessionEnds)
{
    gPlrFile.GAMEOPT_endurance_event.mValue = 1;
    gSteward.mMaxLaps = 3;
    gSteward.mPhaseEnd = 3000.0f;
    SessionSimulator simulator;
    RunToTheEnd(simulator);
    for (int32_t id = 1; id < kCars; ++id)
    {
        EXPECT_EQ(gSlots[id].mScore.mFinishStatus, FINISH_FINISHED) << id;
        EXPECT_GT(gSlots[id].mScore.mLaps, 3) << id;
    }
    EXPECT_GE(gSimClock.mTime, 3000.0);
    gPlrFile.GAMEOPT_endurance_event.mValue = 0;
}

TEST_F(SessionSimulatorTest, ALostWheelRetiresTheCarAsAnAccident)
{
    gSlots[3].mVehicle.mGraphics.mWheel[2].tire.attached = 0;
    SessionSimulator simulator;
    RunToTheEnd(simulator);
    EXPECT_EQ(gSlots[3].mScore.mFinishStatus, FINISH_DNF);
    EXPECT_EQ(gSlots[3].mScore.mDnfReason, SessionSimulator::kAccidentReason);
    EXPECT_EQ(gSlots[3].mScore.mLaps, 1) << "it retires at the first line crossing the simulation runs";
    EXPECT_EQ(gSlots[2].mScore.mFinishStatus, FINISH_FINISHED);
    gSlots[3].mVehicle.mGraphics.mWheel[2].tire.attached = 1;
}

// The damage that stops a car (a failed engine, brakes or suspension) retires it at its next
// line crossing with a mechanical reason, not as an accident.
TEST_F(SessionSimulatorTest, ADamageThatStopsTheCarRetiresItWithAFailure)
{
    gSlots[2].mVehicle.mFailureState = 2;
    SessionSimulator simulator;
    RunToTheEnd(simulator);
    EXPECT_EQ(gSlots[2].mScore.mFinishStatus, FINISH_DNF);
    EXPECT_NE(gSlots[2].mScore.mDnfReason, SessionSimulator::kAccidentReason);
    EXPECT_EQ(gSlots[2].mScore.mLaps, 1);
    // Impaired is not failed: the car runs on.
    gSlots[2].mVehicle.mFailureState = 1;
    StartScores();
    SessionSimulator again;
    RunToTheEnd(again);
    EXPECT_EQ(gSlots[2].mScore.mFinishStatus, FINISH_FINISHED);
    gSlots[2].mVehicle.mFailureState = 0;
}

// A practice car completed by simulation runs the laps of its driver's run and then stays in
// its garage; in a race the plan's runs do not count.
TEST_F(SessionSimulatorTest, APracticeCarRunsTheLapsOfItsPlannedRun)
{
    const int32_t runLaps[kCars] = {0, 3, 5, 7, 9};
    for (const int32_t session : {GSESS_PRACTICE1, GSESS_RACE1})
    {
        SCOPED_TRACE(session);
        gGameState.mSession = session;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = 0.0;
        gSteward.mMaxLaps = 20;
        StartScores();
        for (int32_t id = 1; id < kCars; ++id)
        {
            gSlots[id].mDriver.mStopIndex = 0;
            gSlots[id].mDriver.mPlan[0].mLap = runLaps[id];
        }
        SessionSimulator simulator;
        // Time enough for every car to run out its laps at the reference's ten minutes a lap.
        RunToTheEnd(simulator, session == GSESS_RACE1 ? 0.0f : 20000.0f);
        for (int32_t id = 1; id < kCars; ++id)
        {
            if (session == GSESS_RACE1)
                EXPECT_GT(gSlots[id].mScore.mLaps, runLaps[id]) << id;
            else
                EXPECT_EQ(gSlots[id].mScore.mLaps, runLaps[id]) << id;
        }
    }
    for (int32_t id = 1; id < kCars; ++id)
        gSlots[id].mDriver.mPlan[0].mLap = 0;
}

TEST_F(SessionSimulatorTest, FailureReasonsFollowTheirBands)
{
    const std::pair<float, int32_t> cases[] = {{0.0f, 1},  {0.29f, 1}, {0.3f, 2},  {0.5f, 3},  {0.7f, 4},
                                               {0.88f, 5}, {0.9f, 7},  {0.92f, 8}, {0.95f, 9}, {0.97f, 0}};
    for (const auto& [u, reason] : cases)
        EXPECT_EQ(SessionSimulator::FailureReason(u), reason) << u;
}

TEST_F(SessionSimulatorTest, DataWithoutSizeOrScaleDividesByNothing)
{
    // Finishing before any preparation counts no lap.
    SessionSimulator fresh;
    fresh.FinishAll();
    for (int32_t id = 0; id < kCars; ++id)
        EXPECT_EQ(gSlots[id].mScore.mLaps, 0) << id;

    for (int32_t id = 0; id < kCars; ++id)
        gSlots[id].mScore.mFinishStatus = FINISH_RUNNING;
    // No track length: the whole lap is still to run. A time scale of 0 gives the normal
    // failure rate after the assertion.
    gAIDatabase.mLapLength = 0.0f;
    gSteward.mTimeScale = 0.0f;
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(1);
    test::BoxProbe probe;
    SessionSimulator simulator;
    simulator.mSessionType = GSESS_RACE1;
    simulator.Prepare(0.0f, false);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_FLOAT_EQ(simulator.mFailureScale, 1.0f);
    EXPECT_TRUE(simulator.mFailuresEnabled);
    for (int32_t id = 1; id < kCars; ++id)
    {
        EXPECT_GT(gSlots[id].mScore.mRaceTime, 500.0f) << id;
        EXPECT_TRUE(std::isfinite(gSlots[id].mScore.mRaceTime)) << id;
    }
    gSteward.mTimeScale = 1.0f;
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

TEST_F(SessionSimulatorTest, LeavingARaceEarlyFinishesItThroughTheSimulationForTheSeason)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    gGameState.SetState(GSTATE_DYN);
    gSlots[0].mScore.mLaps = 2;
    gOptions.LeaveRace(true);
    // The player retired; every other car ran to the flag and the race counts.
    EXPECT_EQ(gSlots[0].mScore.mFinishStatus, FINISH_DNF);
    for (int32_t id = 1; id < kCars; ++id)
    {
        EXPECT_EQ(gSlots[id].mScore.mFinishStatus, FINISH_FINISHED) << id;
        EXPECT_EQ(gSlots[id].mScore.mLaps, 10) << id;
    }
    EXPECT_EQ(gGameState.GetPhase(), GPHASE_CHECKERED);
    EXPECT_EQ(gSteward.mHalfTime, 1);
    EXPECT_TRUE(gPlrFile.AdvanceChampionshipRace());
    gOptions.SetMenuMode(false);
}

} // namespace
} // namespace qorv
