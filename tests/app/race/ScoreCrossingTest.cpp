// A car's timing crossings as the score counts them: another machine's crossings of its car,
// the lap index at the ends of the lap arrays, and the valid best lap.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace qorv
{
namespace
{

class ScoreCrossingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetNumVehicles(1);
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = 0.0f;
        gSteward.mPhaseEnd = 1.0e6f;
        Score().ResetForSession();
        mControl = gDynMan.PSlot(0)->mVehicle.GetControl();
    }
    void TearDown() override
    {
        Slot& slot = *gDynMan.PSlot(0);
        slot.mVehicle.SetControl(mControl, false);
        slot.mScore.ReleaseLapData();
        slot.mScore.ResetSectorTimes();
        slot.mScore.mFinishStatus = FINISH_RUNNING;
        slot.mScore.mValidLap = 0;
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSteward.mHalfTime = 0;
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gMainQueue.Clear();
    }

    static qorv::Score& Score() { return gDynMan.PSlot(0)->mScore; }
    static Event Crossing(float value, int32_t checkpoint, int32_t laps, float time)
    {
        Event event;
        event.Set(ECLASS_SYS, ETYPE_CHECKPOINT, 8, 0, time, ESEND_GUARANTEED);
        PutFloat(event.mPayload, 0, value);
        event.mPayload[4] = static_cast<uint8_t>(checkpoint & 0xFF);
        event.mPayload[5] = static_cast<uint8_t>((checkpoint >> 8) & 0xFF);
        event.mPayload[6] = static_cast<uint8_t>(laps & 0xFF);
        event.mPayload[7] = static_cast<uint8_t>((laps >> 8) & 0xFF);
        return event;
    }

    int32_t mControl = CONTROL_NONE;
};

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
        Score().ResetForSession();
        gDynMan.PSlot(0)->mVehicle.SetControl(c.control, false);
        handlers.CrossCheckpoint(*gDynMan.PSlot(0), Crossing(-1.0f, XID_FINISH, 0, 12.5f));
        EXPECT_EQ(Score().mLaps, c.lapsAfter);
        // The remote car's first crossing of a practice session counts a lap without a time
        // and starts its timing at the crossing.
        EXPECT_LT(Score().GetLapTime(0), 0.0f);
        if (c.lapsAfter == 1)
            EXPECT_FLOAT_EQ(Score().mLapStartET, 12.5f);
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
    const Case cases[] = {{XID_FINISH, 0, true}, {XID_SECTOR2, 3, true}, {3, 0, false},
                          {-1, 0, false},        {XID_FINISH, -1, false}, {XID_FINISH, -32768, false}};
    gDynMan.PSlot(0)->mVehicle.SetControl(CONTROL_REMOTE, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.checkpoint << " " << c.laps);
        Score().ResetForSession();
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
    gSteward.mMaxLaps = 400;
    Score().ResetForSession();
    ASSERT_EQ(Score().mLapCapacity, kMaxLapCapacity);
    Score().mTimingState = 2;
    Score().mLapStartET = 0.0f;
    for (const int32_t laps : {kMaxLapCapacity - 1, kMaxLapCapacity, kMaxLapCapacity + 20})
    {
        SCOPED_TRACE(laps);
        Score().mLaps = laps;
        const float value = 60.0f + static_cast<float>(laps);
        Score().ProcessCrossing(value, 1000.0f, XID_FINISH, laps);
        EXPECT_FLOAT_EQ(Score().GetLapTime(kMaxLapCapacity - 1), value);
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
    Score().mValidLap = 0;
    Score().ProcessCrossing(70.0f, 70.0f, XID_FINISH, 0);
    EXPECT_LT(Score().mValidBest, 0.0f);
    Score().mValidLap = 1;
    Score().ProcessCrossing(72.0f, 142.0f, XID_FINISH, 1);
    EXPECT_FLOAT_EQ(Score().mValidBest, 72.0f);
    Score().mValidLap = 1;
    Score().ProcessCrossing(75.0f, 217.0f, XID_FINISH, 2);
    EXPECT_FLOAT_EQ(Score().mValidBest, 72.0f);
    EXPECT_FLOAT_EQ(Score().mBest[0], 70.0f);
}

} // namespace
} // namespace qorv
