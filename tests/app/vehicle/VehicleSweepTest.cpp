// The sweep to the garage over the sample circuit with race control's timing lines: the lines
// the car passes on its way through the pit lane count for its score in their order without
// timing anything, and a car whose crossings do not count stays where it is.
#include "app/support/RaceField.h"
#include "app/support/SampleTrackRace.h"
#include "app/support/TimingLines.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

class VehicleSweepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::LoadSampleCircuit();
        // The finish line reaches across the pit lane beside the straight.
        AddLine("XFINISH", 0.0f, -30.0f);
        AddLine("XSECTOR1", gAIDatabase.mLapLength / 3.0f, -15.0f);
        AddLine("XSECTOR2", 2.0f * gAIDatabase.mLapLength / 3.0f, -15.0f);
        gSteward.FindTriggerPolygons(&mScene);
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSimClock.mTime = 100.0;
        gMainQueue.Clear();
        Slot& slot = Car();
        slot.mGarageIndex = 0;
        slot.mGarageSpot = 0;
        slot.mScore.ResetForSession();
    }
    void TearDown() override
    {
        Slot& slot = Car();
        slot.mScore.ReleaseLapData();
        slot.mGarageIndex = -1;
        slot.mGarageSpot = -1;
        gMainQueue.Clear();
        gSimClock.mTime = 0.0;
        gSteward.FindTriggerPolygons(nullptr);
        test::UnloadSampleCircuit();
    }

    static Slot& Car() { return *gDynMan.PSlot(1); }
    // The first waypoint of the main path at lap distance d or beyond.
    static const Waypoint* MainAt(float d)
    {
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            const Waypoint* w = gAIDatabase.GetWaypoint(i);
            if (w->mBranchID == BID_MAIN && w->mLapDist >= d)
                return w;
        }
        return nullptr;
    }
    // A line half way between the waypoint at lap distance d and the one before it, from
    // `from` metres to its left to 15 m to its right. The sweep steps from waypoint to
    // waypoint, so a line through one would meet only the end of a step, which crosses
    // nothing.
    void AddLine(const char* name, float d, float from)
    {
        const Waypoint* w = MainAt(d);
        ASSERT_TRUE(w != nullptr && w->prev != nullptr);
        const Vector3 along = w->mPos - w->prev->mPos;
        const Vector3 across = Vector3{-along.z, 0.0f, along.x} * (1.0f / along.Length());
        test::AddTriggerQuad(mScene, name, (w->mPos + w->prev->mPos) * 0.5f, across, from, 15.0f);
    }
    // Puts the car on the main path at lap distance d, in sector `sector` with laps laps done
    // and a lap running since 10 s.
    static void MidLap(float d, int32_t sector, int32_t laps)
    {
        const Waypoint* at = MainAt(d);
        ASSERT_NE(at, nullptr);
        Vehicle& car = Car().mVehicle;
        car.mPosition = at->mPos + Vector3{0.5f, 0.0f, 0.5f};
        car.mBestWaypoint = nullptr;
        Score& score = Car().mScore;
        score.mSector = sector;
        score.mLaps = laps;
        score.mTimingState = 2;
        score.mLapStartET = 10.0f;
    }
    // The crossings the score posted: {checkpoint, laps before it}, each untimed.
    static std::vector<std::pair<int32_t, int32_t>> PostedCrossings()
    {
        std::vector<std::pair<int32_t, int32_t>> crossings;
        Event event;
        while (gMainQueue.NextEvent(event) != 0)
        {
            if (event.GetClass() != ECLASS_SYS || event.GetType() != ETYPE_CHECKPOINT)
                continue;
            EXPECT_EQ(GetFloat(event.mPayload, 0), -1.0f) << "a swept crossing is timed";
            crossings.emplace_back(event.mPayload[4], event.mPayload[6]);
        }
        return crossings;
    }

    test::RaceField mField{2};
    zelkScene mScene;
};

TEST_F(VehicleSweepTest, ACarSweptFromMidLapCountsTheLinesOnItsWayWithoutATime)
{
    // Past sector line 1 in its fourth lap: the sweep passes sector line 2 on the main path
    // and the finish line in the pit lane.
    MidLap(1500.0f, 1, 3);
    Score& score = Car().mScore;
    score.OnResetToStart();
    EXPECT_EQ(PostedCrossings(), (std::vector<std::pair<int32_t, int32_t>>{{XID_SECTOR2, 3}, {XID_FINISH, 3}}));
    EXPECT_EQ(score.mLaps, 4);
    EXPECT_EQ(score.mSector, 0);
    // The running lap is abandoned, not ended by the line in the pit lane: no lap time, no
    // best, and the car waits for its next lap to start at the line.
    EXPECT_EQ(score.mTimingState, 1);
    EXPECT_EQ(score.GetLapTime(3), -1.0f);
    EXPECT_EQ(score.mBest[0], -1.0f);
    for (const float split : score.mCurLap)
        EXPECT_EQ(split, -1.0f);
    // It ends in the pit lane just past the finish line.
    const Waypoint* end = gAIDatabase.FindNearestWaypointInList(Car().mVehicle.mPosition, BID_PIT);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->mScoreIndex, 0);
    EXPECT_LT((end->mPos - Car().mVehicle.mPosition).Length(), 1e-3f);
}

TEST_F(VehicleSweepTest, ACarThatStartsOnTheGridIsNotWalkedRoundALapToTheGarage)
{
    // The time trial and the driver duel start their car on the grid: the reset at the
    // session's start swept it from there round the whole lap into the pit lane, so a car that
    // had not moved showed its second lap.
    const int32_t modeBefore = gPlrFile.GAMEOPT_settings_type.Get();
    for (const int32_t mode : {SETTING_TIMETRIAL, SETTING_DRIVERDUEL})
    {
        SCOPED_TRACE(mode);
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        Score& score = Car().mScore;
        score.ResetForSession();
        Vector3 grid;
        Vector3 angles;
        gSteward.GetGridPosition(Car(), grid, angles);
        Car().mVehicle.PlaceAt(grid, angles);
        const Vector3 before = Car().mVehicle.mPosition;
        score.OnResetToStart();
        EXPECT_TRUE(PostedCrossings().empty());
        EXPECT_EQ(score.mLaps, 0);
        EXPECT_EQ((Car().mVehicle.mPosition - before).LengthSquared(), 0.0f);
    }
    gPlrFile.GAMEOPT_settings_type.Set(modeBefore);
}

TEST_F(VehicleSweepTest, ACarWhoseCrossingsDoNotCountStaysWhereItIs)
{
    const struct
    {
        int32_t finishStatus;
        int32_t phase;
    } cases[] = {{FINISH_FINISHED, GPHASE_GREEN}, {FINISH_DQ, GPHASE_GREEN}, {FINISH_RUNNING, GPHASE_BEFORE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.finishStatus * 100 + c.phase);
        MidLap(1500.0f, 1, 3);
        Car().mScore.mFinishStatus = c.finishStatus;
        gGameState.mPhase = c.phase;
        const Vector3 before = Car().mVehicle.mPosition;
        Car().mVehicle.SweepToGarage();
        EXPECT_EQ((Car().mVehicle.mPosition - before).LengthSquared(), 0.0f);
        EXPECT_TRUE(PostedCrossings().empty());
        EXPECT_EQ(Car().mScore.mLaps, 3);
        EXPECT_EQ(Car().mScore.mSector, 1);
    }
    Car().mScore.mFinishStatus = FINISH_RUNNING;
}

} // namespace
} // namespace qorv
