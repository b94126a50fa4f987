// The steward's saved state, the holders of the session's bests, the places outside races
// and the race quarters the cars reach.
#include "app/support/RaceField.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

const std::string kStewardStateFixture = std::string(CHICANE_FIXTURES_DIR) + "/app/race/steward-state.bin";

// Reads the fixture as text and copies it byte for byte into a new vector. Each call returns its
// own copy, so a test can damage one record and still get an intact one from the next call.
std::vector<uint8_t> GoldenStewardState()
{
    const std::string text = test::TempDir::Read(kStewardStateFixture);
    return {text.begin(), text.end()};
}

// The steward the golden state was saved from, 130 s into the session.
void FillGoldenSteward(Steward& steward)
{
    // These values have to agree with the fixture file: changing one here, or the layout SaveState
    // writes, breaks the byte comparison. With the clock at 130 s the window of 30..3630 s has run
    // for 100 s and has 3500 s left.
    steward.mMaxLaps = 12;
    steward.mPhaseStart = 30.0f;
    steward.mPhaseEnd = 3630.0f;
    steward.mRaceDuration = 2700.0f;
    steward.mRaceLengthFactor = 1.5f;
    steward.mStartTimeOfDay = 52200.0f;
    steward.mRaceFlag = RF_FULL_COURSE_YELLOW;
    steward.mSafetyCarLaps = 3;
    steward.SetPitExitLight(PITEXIT_GREEN_AND_BLUE);
    steward.mPitEnterLightPair.Set(PITENTER_RED);
    steward.mTrackOrderTimer = 0.75f;
    TrackOrder& order = steward.mTrackOrder;
    order.Clear();
    order.mTwoLines = 1;
    order.mInside.entries[0] = {5, 10.5f};
    order.mInside.entries[1] = {9, 20.0f};
    order.mInside.count = 2;
    order.mChangeTime = 12.5f;
    // The packed order repeats the inside line's two slots, 5 and 9, each followed by a 0xC0 byte.
    // mPackedCount is therefore 2 for four bytes: it counts cars, not bytes.
    order.mPacked[0] = 5;
    order.mPacked[1] = 0xC0;
    order.mPacked[2] = 9;
    order.mPacked[3] = 0xC0;
    order.mPackedCount = 2;
    // 255 is a holder value that a restore accepts, while 104, 200 and 254 are refused further
    // down.
    steward.mSessionBestSlot[0] = 3;
    steward.mSessionBestSlot[1] = 70;
    steward.mSessionBestSlot[2] = 255;
}

// Every test gets a new field of three cars. The sim clock is global and several tests set it, so
// it is reset after each one.
class StewardStateTest : public ::testing::Test
{
protected:
    void TearDown() override { gSimClock.Reset(); }

    test::RaceField mField{3};
};

TEST_F(StewardStateTest, TheSavedStateIsItsGoldenBytes)
{
    Steward steward;
    FillGoldenSteward(steward);
    // The clock must be set before the save, because the saved state depends on how far the phase
    // window has run by then.
    gSimClock.mTime = 130.0;
    // The buffer starts as 0xCD rather than zero, so a byte that SaveState forgets to write does
    // not pass for a written 0.
    std::vector<uint8_t> record(Steward::kStateSize, 0xCD);
    steward.SaveState(record.data());
    EXPECT_EQ(record, GoldenStewardState());
}

TEST_F(StewardStateTest, ARestoreKeepsTheRemainingTimeAndBothPitLights)
{
    const std::vector<uint8_t> golden = GoldenStewardState();
    // RestoreState takes a bare pointer and no length, so the size is asserted first; a short
    // fixture would otherwise be read past its end.
    ASSERT_EQ(golden.size(), Steward::kStateSize);
    // The clock is 100 s later than at the save. With 100 s of the window already run, the start
    // becomes 230 - 100 = 130 and the end 130 + 3600 = 3730, which leaves the same 3500 s.
    gSimClock.mTime = 230.0;
    Steward steward;
    ASSERT_TRUE(steward.RestoreState(golden.data()));
    // Saved 100 s into a window of 30..3630 s at 130 s: the window moves to the clock now.
    EXPECT_FLOAT_EQ(steward.mPhaseStart, 130.0f);
    EXPECT_FLOAT_EQ(steward.mPhaseEnd - 230.0f, 3500.0f);
    EXPECT_EQ(steward.GetPitExitLight(), PITEXIT_GREEN_AND_BLUE);
    EXPECT_EQ(steward.GetPitEnterLight(), PITENTER_RED);
    EXPECT_EQ(steward.mRaceFlag, RF_FULL_COURSE_YELLOW);
    EXPECT_EQ(steward.mMaxLaps, 12);
    EXPECT_EQ(steward.mTrackOrder.mInside.count, 2);
    EXPECT_EQ(steward.mSessionBestSlot[1], 70);
    std::vector<uint8_t> again(Steward::kStateSize);
    // The restore moved the window, so the clock and both ends go back to their values at the
    // save. What is left to compare is whether every other field survived the round trip into the
    // same bytes.
    gSimClock.mTime = 130.0;
    steward.mPhaseStart = 30.0f;
    steward.mPhaseEnd = 3630.0f;
    steward.SaveState(again.data());
    EXPECT_EQ(again, golden);
}

TEST_F(StewardStateTest, AStateWithAValueNoSessionHasIsRefusedWhole)
{
    // Offsets are bytes into the record. The track order starts at 48 and its inside entries 4
    // bytes later, 8 bytes apart with the slot first. The outside entries lie 836 bytes after the
    // inside ones, so the last case hits entry 103 at 48 + 4 + 836 + 824 = 1712. A change of
    // layout has to be carried over to these numbers.
    const struct
    {
        const char* what;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"lap limit 0", 0, 0},
        {"flag 9", 28, 9},
        {"flag -1", 28, -1},
        {"pit exit 5", 36, 5},
        {"pit entry 3", 40, 3},
        {"pit entry -1", 40, -1},
        {"order entry 104", 48 + 4, 104},
        {"order entry -1", 48 + 4 + 8 * 3, -1},
        {"outside entry 200", 48 + 4 + 836 + 8 * 103, 200},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> record = GoldenStewardState();
        PutInt(record.data(), c.offset, c.value);
        EXPECT_FALSE(Steward::IsStateSound(record.data())) << c.what;
        Steward steward;
        // 77 differs from the record's 12, so a restore that copied the lap limit before finding
        // the bad value would show here.
        steward.mMaxLaps = 77;
        EXPECT_FALSE(steward.RestoreState(record.data())) << c.what;
        EXPECT_EQ(steward.mMaxLaps, 77) << c.what;
    }
    // Byte 1836 + 2 is the third holder, 255 in the intact record. 104 is the first value past the
    // slots, and 254 shows that only 255 itself is exempt.
    for (const uint8_t holder : {uint8_t(104), uint8_t(200), uint8_t(254)})
    {
        std::vector<uint8_t> record = GoldenStewardState();
        record[1836 + 2] = holder;
        EXPECT_FALSE(Steward::IsStateSound(record.data())) << int(holder);
    }
    std::vector<uint8_t> record = GoldenStewardState();
    // NaN compares false with everything, so a plain test for too small or too large would let it
    // through.
    PutFloat(record.data(), 8, NAN);
    EXPECT_FALSE(Steward::IsStateSound(record.data()));
}

TEST_F(StewardStateTest, TheSessionBestGoesToTheFasterCarAndAnEqualTimeToTheNewcomer)
{
    gGameState.mSession = GSESS_QUALIFY;
    Score& first = test::RaceField::At(0);
    Score& second = test::RaceField::At(1);
    const int32_t firstID = gDynMan.PSlot(0)->mSlotID;
    const int32_t secondID = gDynMan.PSlot(1)->mSlotID;
    // A time of -1 means none was set. It is smaller than 80, so a bare less-than would hand the
    // best to a car without a time. The forced case takes the best with the slower 81 s.
    const struct
    {
        const char* what;
        float heldTime;
        float newTime;
        bool force;
        bool taken;
    } cases[] = {
        {"faster", 80.0f, 79.0f, false, true},  {"equal", 80.0f, 80.0f, false, true},
        {"slower", 80.0f, 81.0f, false, false}, {"no time", 80.0f, -1.0f, false, false},
        {"forced", 80.0f, 81.0f, true, true},   {"holder without a time", -1.0f, 90.0f, false, true},
    };
    for (const auto& c : cases)
    {
        Steward steward;
        steward.mSessionBestSlot[1] = static_cast<uint8_t>(firstID);
        first.mBest[1] = c.heldTime;
        second.mBest[1] = c.newTime;
        // Clears what the director last heard, so that -1 afterwards means this case told it
        // nothing.
        gCamMan.OnNewBestSplit(-1, 0);
        EXPECT_EQ(steward.UpdateSessionBest(1, secondID, c.force), c.taken) << c.what;
        EXPECT_EQ(steward.mSessionBestSlot[1], c.taken ? secondID : firstID) << c.what;
        // The director hears of a best taken on its times only.
        EXPECT_EQ(gCamMan.GetBestSplitSlot(), c.taken && !c.force ? secondID : -1) << c.what;
    }
}

TEST_F(StewardStateTest, AHolderCountsByItsSlotInUseNotByTheNumberOfCars)
{
    // Three cars in slots 0..2; slot IDs 3 and 70 hold no car.
    Score& car = test::RaceField::At(0);
    const int32_t carID = gDynMan.PSlot(0)->mSlotID;
    car.mBest[0] = 90.0f;
    for (const int32_t holderID : {3, 70})
    {
        Steward steward;
        steward.mSessionBestSlot[0] = static_cast<uint8_t>(holderID);
        // A faster time is left in a slot without a car. It must not defend the best against 90 s;
        // ID 3 lies just past the cars and 70 far past them.
        gSlots[holderID].mScore.mBest[0] = 60.0f;
        EXPECT_TRUE(steward.UpdateSessionBest(0, carID, false)) << holderID;
    }
    // A holder in use keeps its faster time, whatever its slot ID.
    const int32_t holderID = gDynMan.PSlot(2)->mSlotID;
    test::RaceField::At(2).mBest[0] = 60.0f;
    Steward steward;
    steward.mSessionBestSlot[0] = static_cast<uint8_t>(holderID);
    EXPECT_FALSE(steward.UpdateSessionBest(0, carID, false));
    EXPECT_EQ(steward.mSessionBestSlot[0], holderID);
}

TEST_F(StewardStateTest, APlaceIsTheRacePlaceInARaceAndTheBestLapOrderOtherwise)
{
    const int32_t ids[3] = {gDynMan.PSlot(0)->mSlotID, gDynMan.PSlot(1)->mSlotID, gDynMan.PSlot(2)->mSlotID};
    // Without a lap the first car ranks behind both others: 84 s is first, 85 s second, no time
    // third.
    test::RaceField::At(0).mBest[0] = -1.0f;
    test::RaceField::At(1).mBest[0] = 85.0f;
    test::RaceField::At(2).mBest[0] = 84.0f;
    gGameState.mSession = GSESS_PRACTICE1;
    EXPECT_EQ(gSteward.GetPlace(ids[0]), 3);
    EXPECT_EQ(gSteward.GetPlace(ids[1]), 2);
    EXPECT_EQ(gSteward.GetPlace(ids[2]), 1);
    // Disqualified cars come last, even with the best lap.
    test::RaceField::At(2).mFinishStatus = FINISH_DQ;
    EXPECT_EQ(gSteward.GetPlace(ids[2]), 3);
    EXPECT_EQ(gSteward.GetPlace(ids[1]), 1);
    // In a race the stored place is returned as it stands, whatever the best laps say.
    gGameState.mSession = GSESS_RACE1;
    EXPECT_EQ(gSteward.GetPlace(ids[2]), test::RaceField::At(2).mPlace);
}

TEST_F(StewardStateTest, SetAllFinishedEndsTheFirstRunningCarOnly)
{
    test::RaceField::At(0).mFinishStatus = FINISH_DNF;
    // The retired car is passed over and one running car is finished per call, so ending the
    // session for the whole field takes repeated calls.
    gSteward.SetAllFinished();
    EXPECT_EQ(test::RaceField::At(0).mFinishStatus, FINISH_DNF);
    EXPECT_EQ(test::RaceField::At(1).mFinishStatus, FINISH_FINISHED);
    EXPECT_EQ(test::RaceField::At(2).mFinishStatus, FINISH_RUNNING);
    EXPECT_FALSE(gSteward.AllVehiclesFinished());
    gSteward.SetAllFinished();
    // The retired car counts as finished here, since it kept its DNF status.
    EXPECT_TRUE(gSteward.AllVehiclesFinished());
}

TEST_F(StewardStateTest, ACarReachesTheRaceQuarterOfItsTimeNeverBeyondTheLeaders)
{
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_GREEN;
    Slot& leader = *gDynMan.PSlot(0);
    Slot& other = *gDynMan.PSlot(1);
    leader.mScore.mPlace = 1;
    other.mScore.mPlace = 2;
    // The window is 0..100 s, so t reads as a percentage: 24 is still quarter 0, 26 is quarter 1
    // and 99 quarter 3. The chequered flag gives quarter 4 even at 60.
    const struct
    {
        float t;
        int32_t phase;
        int32_t quarter;
    } cases[] = {
        {24.0f, GPHASE_GREEN, 0},  {26.0f, GPHASE_GREEN, 1},     {99.0f, GPHASE_GREEN, 3},
        {100.0f, GPHASE_GREEN, 4}, {60.0f, GPHASE_CHECKERED, 4},
    };
    for (const auto& c : cases)
    {
        Steward steward;
        steward.mPhaseStart = 0.0f;
        steward.mPhaseEnd = 100.0f;
        gGameState.mPhase = c.phase;
        // The score outlives the case while the steward does not, so the quarter kept by the case
        // before is cleared.
        leader.mScore.mLastQuarter = 0;
        steward.RecordRaceQuarter(leader, c.t);
        EXPECT_EQ(steward.mLeaderQuarter, c.quarter) << c.t;
        // The car's score keeps the quarter it reached.
        EXPECT_EQ(leader.mScore.mLastQuarter, c.quarter) << c.t;
    }

    // The second car reaches quarter 3 while the leader is in quarter 1: nothing is kept.
    gGameState.mPhase = GPHASE_GREEN;
    Steward steward;
    steward.mPhaseStart = 0.0f;
    steward.mPhaseEnd = 100.0f;
    // 30 of 100 s puts the leader in quarter 1, which is the limit for the second car below.
    steward.RecordRaceQuarter(leader, 30.0f);
    other.mScore.mLastQuarter = 0;
    EXPECT_EQ(steward.RecordRaceQuarter(other, 80.0f), -1);
    EXPECT_EQ(other.mScore.mLastQuarter, 0);
    // Quarter 1 equals the leader's and is kept: a car may draw level with the leader's quarter
    // but not pass it.
    steward.RecordRaceQuarter(other, 26.0f);
    EXPECT_EQ(other.mScore.mLastQuarter, 1);

    // No window, or no time, no quarter.
    steward.mPhaseEnd = 0.0f;
    EXPECT_EQ(steward.RecordRaceQuarter(leader, 50.0f), -1);
    steward.mPhaseEnd = 100.0f;
    EXPECT_EQ(steward.RecordRaceQuarter(leader, NAN), -1);
    // The refused calls left the leader's quarter as it was.
    EXPECT_EQ(steward.mLeaderQuarter, 1);
}

} // namespace
} // namespace qorv
