/*
 * Checks how a car's condition, its tyre wear and attached body pieces, passes from one session to
 * the next, through repairs and through the slot's saved record. The session tests damage the car
 * between two restarts and then look at which condition the second restart put on it. The record
 * tests fill a slot, save it and load the result into another slot. All of them work on the global
 * slots and the global session, so the fixture resets the computer car before and after each test,
 * and a test that borrows another slot resets that one itself.
 */
#include "app/support/PitRadio.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/race/PitSounds.h"
#include "app/shell/DamageState.h"
#include "app/shell/SlotState.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include "engine/util/LittleEndian.h"
#include "app/support/CarPieces.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

using namespace qorv;

namespace
{

// The player's car in slot 0 and a computer car in slot 1, whose condition goes through the
// sessions of a race weekend.
class SlotConditionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetPlayerSlot(0);
        gCollisionMan.Init();
        // The pieces are made before Reset, because Reset ends in Heal, which marks each body
        // piece as attached.
        mPieces = std::make_unique<test::CarPieces>(Car().mVehicle.mGraphics);
        Reset(Car());
    }
    void TearDown() override
    {
        // Runs while the pieces from SetUp still exist, since Heal goes through the car's body
        // pieces.
        Reset(Car());
        mPieces.reset();
        gCollisionMan.Clear();
    }
    // Clears what Fill, Crash and the restarts leave in a slot. The slots are global, so a value
    // forgotten here would carry over into the next test or table row.
    static void Reset(Slot& slot)
    {
        slot.mCondition = DamageState();
        slot.mStoredCondition = DamageState();
        slot.mConditionCaptured = false;
        slot.mRepairActive = false;
        slot.mStoredConditionSession = 10;
        slot.mRepairTimeBonus = 0.0f;
        slot.mVehicleFile[0] = '\0';
        slot.mDriverInfo[0].mName[0] = '\0';
        slot.mDriverInfo[1].mName[0] = '\0';
        slot.mGarageSpot = -1;
        slot.mNumDrivers = 1;
        slot.mCurrentDriver = 0;
        slot.mSpare = 0;
        slot.mAIDrivingTime = 0.0f;
        slot.mPlayerDrivingTime = 0.0f;
        slot.mVehicle.mWeightPenalty = 0.0f;
        Heal(slot);
    }
    // Undoes Crash on the car itself and leaves the slot's condition records alone. A wear of 1.0
    // is an unworn tyre, and lower values are more worn.
    static void Heal(Slot& slot)
    {
        for (VehicleWheel& wheel : slot.mVehicle.mWheel)
            wheel.mWear = 1.0f;
        for (int32_t k = 0; k < VehGraphics::kNumBodyPieces; ++k)
            slot.mVehicle.mGraphics.Piece(k).attached = 1;
    }
    static Slot& Car() { return gSlots[1]; }
    // Race 1 wore the front left tyre and tore the front wing off.
    static void Crash()
    {
        Car().mVehicle.mWheel[W_FL].mWear = 0.75f;
        Car().mVehicle.mGraphics.mFrontWing.attached = 0;
    }
    // Starts a session for the computer car. The session has to be set before the restart, because
    // what Restart does with the condition depends on it.
    static void Enter(int32_t session)
    {
        gGameState.mSession = session;
        Car().Restart(true);
    }

    test::RaceField mField{2};
    std::unique_ptr<test::CarPieces> mPieces;
};

TEST_F(SlotConditionTest, TheRepairSessionRepairsWhatRaceOneLeftAndRaceTwoKeepsIt)
{
    // The condition is captured here, before the crash, so the stored copy holds an undamaged car.
    Enter(GSESS_RACE1);
    EXPECT_TRUE(Car().mConditionCaptured);
    Crash();
    Car().mRepairTimeBonus = 30.0f;

    Enter(GSESS_REPAIR);
    EXPECT_FALSE(Car().mRepairActive);
    // The budget is the basic 600 plus the slot's bonus of 30. Spent equals budget and no repair
    // is active, so entering the session has already carried the repair through to its end.
    EXPECT_EQ(Car().mCondition.mRepairBudget, 630.0f);
    EXPECT_EQ(Car().mCondition.mRepairSpent, 630.0f);
    // What race 1 left is kept as the repair session's starting condition.
    EXPECT_EQ(Car().mStoredConditionSession, GSESS_REPAIR);
    // The stored copy keeps the damage (0.75, wing off) while the car below is whole again. Entry
    // 0 of the detachable parts is the front wing that Crash tore off.
    EXPECT_EQ(Car().mStoredCondition.mWheel[W_FL].TireWear, 0.75f);
    EXPECT_EQ(Car().mStoredCondition.mDetachableAttached[0], 0);
    // The reloaded car gets the repaired condition.
    EXPECT_EQ(Car().mVehicle.mWheel[W_FL].mWear, 1.0f);
    EXPECT_EQ(Car().mVehicle.mGraphics.mFrontWing.attached, 1);

    // Race 2 starts as the repair left the car, whatever the reloaded car holds.
    Car().mVehicle.mWheel[W_RR].mWear = 0.9f;
    Enter(GSESS_RACE2);
    EXPECT_EQ(Car().mVehicle.mWheel[W_RR].mWear, 1.0f);
    EXPECT_EQ(Car().mVehicle.mGraphics.mFrontWing.attached, 1);
}

TEST_F(SlotConditionTest, SessionStartsCarryTheConditionByCase)
{
    struct Case
    {
        const char* what;
        int32_t first;
        bool requestRestore;
        int32_t second;
        // Tells the outcomes apart: 0.75 means the crash damage stayed on the car, 1.0 means the
        // condition captured at the first session's start was put back.
        float wearAfter;
        bool capturedAfter;
    };
    // In the first row race 1 captures a wear of 1.0, the crash lowers it to 0.75 and race 2
    // brings back 1.0. In the practice rows nothing was captured, so the restart leaves 0.75 on
    // the car; the flag then turns true only where the second session is a race.
    const Case cases[] = {
        {"race 2 after race 1 re-applies race 1's start", GSESS_RACE1, false, GSESS_RACE2, 1.0f, true},
        {"race 1 again keeps what race 1 did", GSESS_RACE1, false, GSESS_RACE1, 0.75f, true},
        {"a restart after the request rolls back", GSESS_RACE1, true, GSESS_RACE1, 1.0f, true},
        {"practice carries nothing into qualifying", GSESS_PRACTICE1, false, GSESS_QUALIFY, 0.75f, false},
        {"practice carries nothing into race 1", GSESS_PRACTICE2, false, GSESS_RACE1, 0.75f, true},
    };
    for (const Case& c : cases)
    {
        // Each row needs an unworn car and no captured condition, which the row before has
        // spoiled.
        Reset(Car());
        Enter(c.first);
        Crash();
        if (c.requestRestore)
            Car().RequestConditionRestore();
        Enter(c.second);
        EXPECT_EQ(Car().mVehicle.mWheel[W_FL].mWear, c.wearAfter) << c.what;
        EXPECT_EQ(Car().mConditionCaptured, c.capturedAfter) << c.what;
        // No restore request outlives the restart, not even in the row that made one, so a later
        // restart will not roll back again.
        EXPECT_FALSE(Car().mRestoreStoredCondition) << c.what;
    }
}

TEST_F(SlotConditionTest, OnlyOneRepairRunsAtATime)
{
    // Sets the session without Enter, because a restart into the repair session would complete the
    // repair at once and leave nothing to step through.
    gGameState.mSession = GSESS_REPAIR;
    const test::PitRadio radio;
    EXPECT_TRUE(Car().StartRepair());
    EXPECT_FALSE(Car().StartRepair());
    EXPECT_TRUE(Car().ContinueRepair(5.0f));
    // Only the 5 passed to ContinueRepair counts as spent; finishing then raises it to the whole
    // budget, 600 here because Reset left no bonus.
    EXPECT_EQ(Car().mCondition.mRepairSpent, 5.0f);
    EXPECT_TRUE(Car().FinishRepair());
    EXPECT_EQ(Car().mCondition.mRepairSpent, 600.0f);
    // Once finished, the repair can be neither finished again nor continued, and the refused calls
    // leave the spent time as it was.
    EXPECT_FALSE(Car().FinishRepair());
    EXPECT_FALSE(Car().ContinueRepair(5.0f));
    EXPECT_EQ(Car().mCondition.mRepairSpent, 600.0f);
    // A computer car's crew says nothing on the radio; the player's says when it starts and
    // when it is done.
    EXPECT_TRUE(test::PitRadio::Take().empty());
    Slot& player = gSlots[0];
    EXPECT_TRUE(player.StartRepair());
    EXPECT_EQ(test::PitRadio::TakeOne(), PIT_SOUND_REPAIRS_UNDERWAY);
    EXPECT_FALSE(player.StartRepair());
    // -1 means no message was waiting: a refused start is silent.
    EXPECT_EQ(test::PitRadio::TakeOne(), -1);
    EXPECT_TRUE(player.FinishRepair());
    EXPECT_EQ(test::PitRadio::TakeOne(), PIT_SOUND_REPAIRS_COMPLETE);
}

// A slot with every field of its record set, names too long for their fields included.
void Fill(Slot& slot)
{
    // With its folders the path is 97 characters long, and strcpy checks no length, so the slot's
    // own field must have room for it. The record drops the folders and cuts the 80-character file
    // name to 63.
    std::strcpy(slot.mVehicleFile, "Teams\\Maker\\Team\\A_vehicle_file_name_that_runs_on_and_on_far_past_the_"
                                   "end_of_its_record_field.veh");
    // 38 characters, of which the record keeps the first 31 and a terminating zero in a 32-byte
    // field.
    std::strcpy(slot.mDriverInfo[0].mName, "Alexandra Konstantinopoulou-Vandermeer");
    std::strcpy(slot.mDriverInfo[1].mName, "Bo Li");
    slot.mGarageSpot = 2;
    slot.mNumDrivers = 2;
    slot.mCurrentDriver = 1;
    slot.mSpare = 77;
    slot.mAIDrivingTime = 123.5f;
    slot.mPlayerDrivingTime = 45.25f;
    slot.mVehicle.mWeightPenalty = 30.0f;
    slot.mCondition.mDamageLevel = 1;
    slot.mCondition.mWheel[W_RL].TireWear = 0.8f;
    slot.mCondition.mDetachableAttached[1] = 0;
    slot.mStoredCondition.mBodyPartAttached[6] = 1;
    slot.mStoredCondition.mRepairBudget = 640.0f;
    slot.mConditionCaptured = true;
    slot.mStoredConditionSession = GSESS_RACE1;
    slot.mRepairTimeBonus = 40.0f;
}

// The parts of the record the slot writes itself; the vehicle, driver, score and pit-model
// blocks belong to their owners' formats.
std::string OwnBytes(const SlotState& state)
{
    // Built with an explicit size because the record contains zero bytes. Each foreign block is
    // overwritten with as many zeros as it had bytes, so the offsets of the later blocks stay
    // valid.
    std::string bytes(reinterpret_cast<const char*>(state.mBytes), SlotState::kSize);
    for (const auto& [offset, size] : {std::pair{SlotState::kVehicleBlock, SlotState::kVehicleBlockSize},
                                       std::pair{SlotState::kDriverBlock, SlotState::kDriverBlockSize},
                                       std::pair{SlotState::kScoreBlock, SlotState::kScoreBlockSize},
                                       std::pair{SlotState::kPitModelBlock, SlotState::kPitModelBlockSize}})
        bytes.replace(offset, size, size, '\0');
    return bytes;
}

} // namespace

TEST_F(SlotConditionTest, TheSavedRecordRestoresAFreshSlot)
{
    Fill(Car());
    auto saved = std::make_unique<SlotState>();
    Car().SaveState(*saved);

    EXPECT_EQ(saved->GetControl(), CONTROL_AI);
    EXPECT_STREQ(saved->GetText(SlotState::kDriverName, SlotState::kDriverNameSize),
                 "Alexandra Konstantinopoulou-Van");
    EXPECT_STREQ(saved->GetText(SlotState::kDriverName + 32, SlotState::kDriverNameSize), "Bo Li");
    EXPECT_EQ(std::strlen(saved->GetText(SlotState::kVehFile, SlotState::kFileSize)), 63u);
    EXPECT_EQ(std::string(saved->GetText(SlotState::kVehFile, SlotState::kFileSize)).rfind("A_vehicle", 0),
              0u);
    EXPECT_EQ(saved->GetGarageSpot(), 2);
    EXPECT_EQ(GetFloat(saved->mBytes, SlotState::kWeightPenalty), 30.0f);
    EXPECT_TRUE(saved->Check(nullptr));

    // A slot beyond the two cars of the field, reset so that the values read back can only come
    // from the record.
    Slot& fresh = gSlots[2];
    Reset(fresh);
    ASSERT_TRUE(fresh.LoadState(*saved));
    EXPECT_EQ(fresh.mNumDrivers, 2);
    EXPECT_EQ(fresh.mCurrentDriver, 1);
    EXPECT_EQ(fresh.mSpare, 77);
    EXPECT_EQ(fresh.mAIDrivingTime, 123.5f);
    EXPECT_EQ(fresh.mPlayerDrivingTime, 45.25f);
    EXPECT_TRUE(fresh.mConditionCaptured);
    EXPECT_EQ(fresh.mStoredConditionSession, GSESS_RACE1);
    EXPECT_EQ(fresh.mRepairTimeBonus, 40.0f);
    EXPECT_EQ(fresh.mCondition.mWheel[W_RL].TireWear, 0.8f);
    EXPECT_EQ(fresh.mCondition.mDetachableAttached[1], 0);
    EXPECT_EQ(fresh.mStoredCondition.mRepairBudget, 640.0f);

    // Saved again, the restored slot gives the same record from its driver counts on.
    auto again = std::make_unique<SlotState>();
    fresh.SaveState(*again);
    // The first range ends just before the weight penalty, the second runs from the vehicle block
    // to the end of the record.
    EXPECT_EQ(std::memcmp(saved->mBytes + SlotState::kNumDrivers, again->mBytes + SlotState::kNumDrivers,
                          SlotState::kWeightPenalty - SlotState::kNumDrivers),
              0);
    EXPECT_EQ(std::memcmp(saved->mBytes + SlotState::kVehicleBlock, again->mBytes + SlotState::kVehicleBlock,
                          SlotState::kSize - SlotState::kVehicleBlock),
              0);
    Reset(fresh);
}

TEST_F(SlotConditionTest, ABrokenRecordIsRefusedAndChangesNothing)
{
    Fill(Car());
    auto saved = std::make_unique<SlotState>();
    Car().SaveState(*saved);
    // The filled slot has two drivers, so a current driver of 5 is out of range; the rest of the
    // record is left as saved.
    PutInt(saved->mBytes, SlotState::kCurrentDriver, 5);

    Slot& fresh = gSlots[2];
    Reset(fresh);
    // Differs from both the reset value 0 and the record's 77, so a load that wrote fields before
    // refusing would show.
    fresh.mSpare = 3;
    EXPECT_FALSE(fresh.LoadState(*saved));
    EXPECT_EQ(fresh.mSpare, 3);
    EXPECT_FALSE(fresh.mConditionCaptured);
}

TEST_F(SlotConditionTest, TheRecordMatchesTheGoldenOne)
{
    Fill(Car());
    auto saved = std::make_unique<SlotState>();
    Car().SaveState(*saved);
    const std::string golden =
        test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/slots/slot-state.bin");
    // Stops the test before the copy below, which would overrun the record if the file were
    // longer.
    ASSERT_EQ(golden.size(), SlotState::kSize);
    auto stored = std::make_unique<SlotState>();
    std::memcpy(stored->mBytes, golden.data(), golden.size());
    // Changing a value in Fill that lands in these bytes breaks the match with the stored file.
    // The comparison sits inside EXPECT_TRUE, so a mismatch does not print two binary strings.
    EXPECT_TRUE(OwnBytes(*saved) == OwnBytes(*stored));

    // What was written reads back into a slot.
    Slot& fresh = gSlots[2];
    Reset(fresh);
    // Loads the stored file rather than the record just saved, so its vehicle, driver, score and
    // pit-model blocks, left out of the comparison, must still be accepted.
    EXPECT_TRUE(fresh.LoadState(*stored));
    EXPECT_EQ(fresh.mCondition.mWheel[W_RL].TireWear, 0.8f);
    Reset(fresh);
}
