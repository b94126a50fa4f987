// Race control's timing: a car's moves across the trigger polygons of the scene become timing
// crossings in the lines' order, with the lap count, lap and split times and the end of the
// race at the finish line, the driver's events of each line, and the pit lane's entry and
// exit.
#include "app/support/TimingLines.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/Driver.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace qorv
{
namespace
{

constexpr float kTick = 0.025f;

class StewardTimingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lines across the x axis at 10, 20 and 30 m, crossed along +x; the pit lane's across
        // z at x = 40, crossed along +z.
        const Vector3 alongZ{0.0f, 0.0f, 1.0f};
        const Vector3 alongX{-1.0f, 0.0f, 0.0f};
        test::AddTriggerQuad(mScene, "XSECTOR1", {10.0f, 0.0f, 0.0f}, alongZ, -5.0f, 5.0f);
        test::AddTriggerQuad(mScene, "XSECTOR2", {20.0f, 0.0f, 0.0f}, alongZ, -5.0f, 5.0f);
        test::AddTriggerQuad(mScene, "XFINISH", {30.0f, 0.0f, 0.0f}, alongZ, -5.0f, 5.0f);
        test::AddTriggerQuad(mScene, "XPITIN", {40.0f, 0.0f, 15.0f}, alongX, -5.0f, 5.0f);
        test::AddTriggerQuad(mScene, "XPITOUT", {40.0f, 0.0f, 25.0f}, alongX, -5.0f, 5.0f);
        gSteward.FindTriggerPolygons(&mScene);
        gDynMan.SetNumVehicles(1);
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSteward.mMaxLaps = 2;
        gSteward.mPhaseStart = 0.0f;
        gSteward.mPhaseEnd = 1.0e6f;
        gSimClock.mTime = 0.0;
        Score& score = Car().mScore;
        score.ResetForSession();
        score.mPlace = 1;
        score.StartTiming(0.0f);
        // A prepared driver's event list.
        Car().mDriver.mEventCapacity = Driver::kEventCapacity;
        gPitOccupancy.Restart();
    }
    void TearDown() override
    {
        gSteward.FindTriggerPolygons(nullptr);
        Slot& slot = Car();
        slot.mVehicle.mGraphics.mBody.ins = nullptr;
        slot.mScore.ReleaseLapData();
        slot.mScore.mPlace = -1;
        slot.mScore.mFinishStatus = FINISH_RUNNING;
        slot.mVehicle.mPitModel.ExitPitLane();
        slot.mDriver = Driver{};
        slot.mDriver.SetOwner(&slot);
        slot.mDriver.SetSlotId(slot.mSlotID);
        gPitOccupancy.Restart();
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSteward.mHalfTime = 0;
        gGameState.mSession = GSESS_PRACTICE1;
        gGameState.mPhase = GPHASE_BEFORE;
        gSimClock.mTime = 0.0;
        gMainQueue.Clear();
    }

    static Slot& Car() { return *gDynMan.PSlot(0); }
    static void PlaceAt(const Vector3& p)
    {
        Car().mVehicle.SetPosition(p, {});
        gSteward.TestTriggerPolygons();
    }
    // Moves the car a metre a tick (40 m/s) from start, steps metres.
    static void Drive(const Vector3& start, const Vector3& step, int32_t steps)
    {
        PlaceAt(start);
        for (int32_t k = 1; k <= steps; ++k)
        {
            gSimClock.mTime += kTick;
            PlaceAt(start + step * static_cast<float>(k));
        }
    }

    zelkScene mScene;
};

TEST_F(StewardTimingTest, ALapAcrossTheLinesInTheirOrderCountsWithItsTimesAndTheDriverHearsTheFinish)
{
    const Vector3 start{0.5f, 0.0f, 0.0f};
    Drive(start, {1.0f, 0.0f, 0.0f}, 35);
    const Score& score = Car().mScore;
    EXPECT_EQ(score.mLaps, 1);
    EXPECT_EQ(score.mSector, 0);
    // Sector line 1 is crossed half way through the tenth tick: 0.2375 s.
    EXPECT_NEAR(score.mCurLap[1], 0.2375f, 1e-4f);
    EXPECT_NEAR(score.mCurLap[2], 0.4875f, 1e-4f);
    EXPECT_NEAR(score.GetLapTime(0), 0.7375f, 1e-4f);
    EXPECT_NEAR(score.mLapStartET, 0.7375f, 1e-4f);
    EXPECT_EQ(score.mFinishStatus, FINISH_RUNNING);
    EXPECT_EQ(gSteward.mHalfTime, 1);
    // The finish line's event: the end-of-lap review 2 s after the crossing's tick.
    EXPECT_NEAR(Car().mDriver.mNextReview, 30.0f * kTick + 2.0f, 1e-4f);

    // Put back before the first line, the car crosses nothing; the finish line then, out of
    // order, counts nothing.
    Drive({26.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 8);
    EXPECT_EQ(score.mLaps, 1);
    EXPECT_EQ(score.mSector, 0);

    // The second lap is the race's last: the car finishes and the chequered flag is out.
    Drive(start, {1.0f, 0.0f, 0.0f}, 35);
    EXPECT_EQ(score.mLaps, 2);
    EXPECT_EQ(score.mFinishStatus, FINISH_FINISHED);
    EXPECT_EQ(gGameState.mPhase, GPHASE_CHECKERED);
    EXPECT_NEAR(score.mRaceTime, static_cast<float>(gSimClock.mTime) - 5.0f * kTick - 0.5f * kTick, 1e-3f);
}

TEST_F(StewardTimingTest, ACarThatHasNotCrossedTheFirstLineCountsNoLapUntilItsTimingStarts)
{
    // Waiting behind the line in a race: sector 2, not timed. Its first finish-line crossing
    // counts no lap and starts its timing.
    Score& score = Car().mScore;
    score.ResetForSession();
    Drive({0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 25);
    EXPECT_EQ(score.mTimingState, 0);
    EXPECT_EQ(score.mSector, 2);
    Drive({25.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10);
    EXPECT_EQ(score.mLaps, 0);
    EXPECT_EQ(score.mSector, 0);
    EXPECT_EQ(score.mTimingState, 2);
    EXPECT_NEAR(score.mLapStartET, static_cast<float>(gSimClock.mTime) - 5.5f * kTick, 1e-4f);
}

TEST_F(StewardTimingTest, ACarWithAnInstanceIsTimedByItsContactWithTheLine)
{
    // The steward's actor and responses; the scene binds the finish line to the pair and
    // gives the car's instance the actor and its slot as tag A.
    gSteward.Setup();
    zelkInstance* finish = mScene.FindInstance("XFINISH", nullptr);
    ASSERT_NE(finish, nullptr);
    finish->SetMeshFlag(1, 0);
    ASSERT_EQ(mScene.AddInstanceResponse(finish, "VEHICLE", "TIMING"), 0);
    zelkInstance* body = nullptr;
    mScene.CreateInstance(&body, "CARBODY", ZELK_INSTANCE_MOVEABLE);
    ASSERT_EQ(mScene.SetInstanceActor(body, "VEHICLE"), 0);
    body->SetTag(static_cast<uint32_t>(Car().mSlotID), 2048);
    const float segment[1][6] = {{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}};
    body->CreateCollisionPoints(segment, 1);

    // Both sector lines by the move test; then the car has an instance, and its move across
    // the finish line no longer counts.
    Drive({0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 25);
    ASSERT_EQ(Car().mScore.mSector, 2);
    Car().mVehicle.mGraphics.mBody.ins = body;
    Drive({25.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10);
    EXPECT_EQ(Car().mScore.mLaps, 0);
    gMainQueue.Clear();

    // Its segment from 29.5 m to 30.5 m meets the line half way: the lap ends half a tick
    // before now.
    body->SetPosition(29.5f, 0.0f, 0.0f);
    body->TestCollision(finish, 1);
    const Score& score = Car().mScore;
    EXPECT_EQ(score.mLaps, 1);
    EXPECT_EQ(score.mSector, 0);
    EXPECT_NEAR(score.mLapStartET, static_cast<float>(gSimClock.mTime) - 0.5f * kTick, 1e-4f);
    Event event;
    ASSERT_NE(gMainQueue.NextEvent(event), 0);
    EXPECT_EQ(event.GetType(), ETYPE_CHECKPOINT);
    EXPECT_EQ(event.GetOwner(), Car().mSlotID);
    // The response cleared the contact, so the crossing is reported once.
    zelkCollisionContact contact;
    EXPECT_EQ(body->GetCollisionContact(0, contact), 0);
}

TEST_F(StewardTimingTest, ASweptCarWithAnInstanceIsTestedByItsSegmentsAgainstTheTimingLinesAlone)
{
    gSteward.Setup();
    zelkInstance* finish = mScene.FindInstance("XFINISH", nullptr);
    zelkInstance* pitIn = mScene.FindInstance("XPITIN", nullptr);
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(pitIn, nullptr);
    ASSERT_EQ(mScene.AddInstanceResponse(finish, "VEHICLE", "TIMING"), 0);
    ASSERT_EQ(mScene.AddInstanceResponse(pitIn, "VEHICLE", "PITSTOP"), 0);
    // The pit-lane entry would collide; the finish line collides only for the sweep's test.
    pitIn->SetMeshFlag(1, 0);
    zelkInstance* body = nullptr;
    mScene.CreateInstance(&body, "CARBODY", ZELK_INSTANCE_MOVEABLE);
    ASSERT_EQ(mScene.SetInstanceActor(body, "VEHICLE"), 0);
    body->SetTag(static_cast<uint32_t>(Car().mSlotID), 2048);
    // One segment across the finish line, one across the pit-lane entry.
    const float segments[2][6] = {{29.5f, 0.0f, 0.0f, 30.5f, 0.0f, 0.0f}, {40.0f, 0.0f, 14.5f, 40.0f, 0.0f, 15.5f}};
    body->CreateCollisionPoints(segments, 2);
    Car().mVehicle.mGraphics.mBody.ins = body;
    Car().mScore.mSector = 2;

    gSteward.TestSweptCar(Car(), {});
    EXPECT_EQ(Car().mScore.mLaps, 1);
    EXPECT_EQ(Car().mScore.mSector, 0);
    EXPECT_EQ(Car().mVehicle.mPitModel.mInPitLane, 0);
    EXPECT_EQ(finish->GetMeshFlag(0), 0);
    zelkCollisionContact contact;
    EXPECT_EQ(body->GetCollisionContact(0, contact), 0);
    EXPECT_EQ(body->GetCollisionContact(1, contact), 0);
}

TEST_F(StewardTimingTest, ThePitLanesLinesTellTheDriverAndThePitModel)
{
    Driver& driver = Car().mDriver;
    const float limit = gSteward.mPitSpeedLimit;
    Drive({40.0f, 0.0f, 10.5f}, {0.0f, 0.0f, 1.0f}, 8);
    EXPECT_EQ(Car().mVehicle.mPitModel.mInPitLane, 1);
    EXPECT_TRUE(gPitOccupancy.IsSet(Car().mSlotID));
    EXPECT_EQ(driver.mPitApproach, 1);
    EXPECT_EQ(driver.mSpeedLimit, limit);
    EXPECT_EQ(Car().mScore.mLaps, 0);

    Drive({40.0f, 0.0f, 20.5f}, {0.0f, 0.0f, 1.0f}, 8);
    EXPECT_EQ(Car().mVehicle.mPitModel.mInPitLane, 0);
    EXPECT_FALSE(gPitOccupancy.IsSet(Car().mSlotID));
    EXPECT_EQ(driver.mSpeedLimit, 99999.0f);
    EXPECT_EQ(driver.mRacing, 1);
}

} // namespace
} // namespace qorv
