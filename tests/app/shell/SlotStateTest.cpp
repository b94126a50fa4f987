/*
 * Pins down a fixed-size byte record for one slot: where each field and block lies, how text goes
 * in and out, how the garage spot byte is read, and which records the check accepts or refuses.
 * Valid() builds a record that passes, and each refusal case spoils one part of a fresh copy, so a
 * refusal points to that part. Many cases reach inside a block by plain byte offsets added to the
 * block's start, so a change to a block's inner layout means working out those numbers again.
 */
#include "app/shell/SlotState.h"

#include "app/dynamics/HDVehicleState.h"
#include "app/race/PitModel.h"
#include "app/race/Score.h"
#include "app/shell/DamageState.h"
#include "app/vehicle/VehicleSnapshot.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using namespace qorv;

namespace
{

// A record that passes its check: one driver at the wheel, empty names, the vehicle, score,
// pit model and damage blocks as their owners write them new.
SlotState Valid()
{
    SlotState state;
    // The count has to be written because the check refuses a record with 0 drivers.
    PutInt(state.mBytes, SlotState::kNumDrivers, 1);
    VehicleSnapshot().Write(state.mBytes + SlotState::kVehicleBlock);
    Score().SaveState(state.mBytes + SlotState::kScoreBlock, 0.0f);
    PitModel().SaveState(state.mBytes + SlotState::kPitModelBlock);
    // Both damage blocks are written by their owner since zero bytes would not do: a repair time
    // of 0 in the first one is refused. The detailed block is left as it is, and the check accepts
    // that too.
    DamageState().Write(state.mBytes + SlotState::kCondition);
    DamageState().Write(state.mBytes + SlotState::kStoredCondition);
    return state;
}

// NaN compares false with every number, so a test such as value < 0 does not catch it. The cases
// try NaN and infinity apart from plain out-of-range numbers for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

// Writes the expected numbers out instead of deriving them from the constants, so moving or
// resizing a field fails here even when the constants still agree with each other.
TEST(SlotStateTest, TheLayoutIsFrozen)
{
    EXPECT_EQ(SlotState::kSize, 34872u);
    EXPECT_EQ(sizeof(SlotState::mBytes), 34872u);
    EXPECT_EQ(DamageState::kSize, 616u);
    struct Field
    {
        size_t offset;
        size_t expected;
    };
    // The table mixes offsets with block sizes, which lets the blocks be checked end to end: the
    // vehicle block at 220 with 996 bytes ends at 1216, where the driver block starts, and that
    // one's 936 bytes end at 2152, where the score block starts. The last field, at 34868, takes
    // the final 4 of the 34872 bytes.
    const Field fields[] = {
        {SlotState::kControl, 1},
        {SlotState::kDriverName, 2},
        {SlotState::kVehFile, 66},
        {SlotState::kGraphicsFile, 130},
        {SlotState::kGarageSpot, 194},
        {SlotState::kNumDrivers, 196},
        {SlotState::kCurrentDriver, 200},
        {SlotState::kSpare, 204},
        {SlotState::kAIDrivingTime, 208},
        {SlotState::kPlayerDrivingTime, 212},
        {SlotState::kWeightPenalty, 216},
        {SlotState::kVehicleBlock, 220},
        {SlotState::kVehicleBlockSize, 996},
        {SlotState::kDriverBlock, 1216},
        {SlotState::kDriverBlockSize, 936},
        {SlotState::kScoreBlock, 2152},
        {SlotState::kScoreBlockSize, 164},
        {SlotState::kGraphicsBlock, 2316},
        {SlotState::kGraphicsBlockSize, 8028},
        {SlotState::kPitModelBlock, 10344},
        {SlotState::kPitModelBlockSize, 22376},
        {SlotState::kDetailedBlock, 32720},
        {SlotState::kDetailedBlockSize, 904},
        {SlotState::kCondition, 33624},
        {SlotState::kConditionSize, 616},
        {SlotState::kConditionCaptured, 34240},
        {SlotState::kStoredCondition, 34248},
        {SlotState::kStoredConditionSession, 34864},
        {SlotState::kRepairTimeBonus, 34868},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.offset, field.expected);
}

TEST(SlotStateTest, TextsStayInsideTheirFields)
{
    SlotState state;
    // A non-zero fill makes stray writes visible: a neighbour that still reads 0x5A was not
    // touched, and a 0 inside a field must have been put there.
    std::memset(state.mBytes, 0x5A, sizeof state.mBytes);
    const std::string longName(40, 'n');
    // The field has 32 bytes and the name 40 characters, so 31 characters are kept and the last
    // byte holds the terminator.
    state.PutText(SlotState::kDriverName, SlotState::kDriverNameSize, longName.c_str());
    EXPECT_EQ(std::string(state.GetText(SlotState::kDriverName, SlotState::kDriverNameSize)),
              longName.substr(0, 31));
    // The second name's field is untouched.
    EXPECT_EQ(state.mBytes[SlotState::kDriverName + SlotState::kDriverNameSize], 0x5A);

    state.PutText(SlotState::kVehFile, SlotState::kFileSize, "Car.veh");
    EXPECT_STREQ(state.GetText(SlotState::kVehFile, SlotState::kFileSize), "Car.veh");
    // The text takes bytes 0 to 6. The rest of the field must be cleared as well, not just the
    // byte after the text, so nothing of the earlier contents stays in the record.
    for (size_t i = 7; i < SlotState::kFileSize; ++i)
        EXPECT_EQ(state.mBytes[SlotState::kVehFile + i], 0) << i;
    EXPECT_EQ(state.mBytes[SlotState::kGraphicsFile], 0x5A);

    // A null text is stored as an empty one, which reads back as "" and stays distinct from the
    // null that an unterminated field gives.
    state.PutText(SlotState::kGraphicsFile, SlotState::kFileSize, nullptr);
    EXPECT_STREQ(state.GetText(SlotState::kGraphicsFile, SlotState::kFileSize), "");
    // A field without its terminator has no text.
    std::memset(state.mBytes + SlotState::kGraphicsFile, 'x', SlotState::kFileSize);
    EXPECT_EQ(state.GetText(SlotState::kGraphicsFile, SlotState::kFileSize), nullptr);
}

TEST(SlotStateTest, AGarageSpotOutsideItsRangeReadsAsNone)
{
    SlotState state;
    for (int32_t spot : {0, 1, 2})
    {
        state.mBytes[SlotState::kGarageSpot] = static_cast<uint8_t>(spot);
        EXPECT_EQ(state.GetGarageSpot(), spot);
    }
    // The result must be exactly -1 and not the byte taken as signed: 255 would give -1 either
    // way, but 200 would come out as -56 and 3 as 3.
    for (uint8_t stored : {3, 200, 255})
    {
        state.mBytes[SlotState::kGarageSpot] = stored;
        EXPECT_EQ(state.GetGarageSpot(), -1) << int(stored);
    }
}

TEST(SlotStateTest, TheCheckRefusesBrokenRecords)
{
    // Starts out non-null to prove that a passing check clears the reason instead of leaving the
    // caller's old value.
    const char* why = "unset";
    EXPECT_TRUE(Valid().Check(&why));
    EXPECT_EQ(why, nullptr);

    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; kNaN and kInf
        // are constants at namespace scope and need no capture.
        void (*spoil)(SlotState&);
    };
    // In the vehicle block the damage record starts at 4 and the wheels at 796, 32 bytes apart, so
    // 796 + 32 is the second wheel's wear and 800 the first wheel's flat flag. Four wheels end at
    // 796 + 128 = 924, where the compound lies. In the pit model block 3 * 32 is the start of the
    // fourth item.
    const Case cases[] = {
        {"driver name", [](SlotState& s) { std::memset(s.mBytes + SlotState::kDriverName + 32, 'a', 32); }},
        {"vehicle file", [](SlotState& s) { std::memset(s.mBytes + SlotState::kVehFile, 'a', 64); }},
        {"graphics file", [](SlotState& s) { std::memset(s.mBytes + SlotState::kGraphicsFile, 'a', 64); }},
        {"control", [](SlotState& s) { s.mBytes[SlotState::kControl] = 5; }},
        {"no driver", [](SlotState& s) { PutInt(s.mBytes, SlotState::kNumDrivers, 0); }},
        {"three drivers", [](SlotState& s) { PutInt(s.mBytes, SlotState::kNumDrivers, 3); }},
        {"driver at the wheel", [](SlotState& s) { PutInt(s.mBytes, SlotState::kCurrentDriver, 2); }},
        {"negative driver", [](SlotState& s) { PutInt(s.mBytes, SlotState::kCurrentDriver, -1); }},
        {"driving time", [](SlotState& s)
         { PutFloat(s.mBytes, SlotState::kAIDrivingTime, std::numeric_limits<float>::infinity()); }},
        {"repair bonus", [](SlotState& s)
         { PutFloat(s.mBytes, SlotState::kRepairTimeBonus, std::numeric_limits<float>::quiet_NaN()); }},
        {"damage",
         [](SlotState& s) {
             PutFloat(s.mBytes, SlotState::kStoredCondition + 80 + 40,
                      std::numeric_limits<float>::quiet_NaN());
         }},
        {"negative ballast", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kWeightPenalty, -5.0f); }},
        // The vehicle's block: fuel, the damage record, the wheels, the compound and the motion.
        {"fuel NaN", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock, kNaN); }},
        {"negative fuel", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock, -1.0f); }},
        {"damage record NaN",
         [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock + 4 + 8, kNaN); }},
        {"damage instance name open",
         [](SlotState& s) { std::memset(s.mBytes + SlotState::kVehicleBlock + 4 + 648, 'x', 32); }},
        {"failure state 7", [](SlotState& s) { PutInt(s.mBytes, SlotState::kVehicleBlock + 4 + 748, 7); }},
        {"tyre wear NaN", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock + 796, kNaN); }},
        {"tyre wear 0.5",
         [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock + 796 + 32, 0.5f); }},
        {"flat flag 3", [](SlotState& s) { PutInt(s.mBytes, SlotState::kVehicleBlock + 800, 3); }},
        {"compound 1e9", [](SlotState& s) { PutInt(s.mBytes, SlotState::kVehicleBlock + 924, 1000000000); }},
        {"position NaN", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock + 928, kNaN); }},
        {"velocity inf", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock + 952, kInf); }},
        {"limiter timer inf", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kVehicleBlock + 992, kInf); }},
        // The other blocks pass their owners' checks.
        {"driver NaN", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kDriverBlock + 40, kNaN); }},
        {"start place 200", [](SlotState& s) { PutInt(s.mBytes, SlotState::kScoreBlock + 96, 200); }},
        {"start place 0", [](SlotState& s) { PutInt(s.mBytes, SlotState::kScoreBlock + 96, 0); }},
        {"sector 3", [](SlotState& s) { PutInt(s.mBytes, SlotState::kScoreBlock + 12, 3); }},
        {"score NaN", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kScoreBlock + 140, kNaN); }},
        // Ten items of 32 bytes and ten enables ahead of the lane bytes and the state.
        {"pit state 9", [](SlotState& s) { PutInt(s.mBytes, SlotState::kPitModelBlock + 368, 9); }},
        {"tyre item wraps 2",
         [](SlotState& s) { PutInt(s.mBytes, SlotState::kPitModelBlock + 3 * 32 + 28, 2); }},
        {"tyre item without choices",
         [](SlotState& s) { PutInt(s.mBytes, SlotState::kPitModelBlock + 3 * 32 + 16, -1); }},
        {"detailed gear 300",
         [](SlotState& s)
         {
             HDVehicleState detailed;
             for (auto& wheel : detailed.mWheel)
                 wheel.mTireWear = 1.0;
             // The wheels get a wear value first so that the gear is the odd value in this block.
             detailed.mSelectedGear = 300;
             detailed.Write(s.mBytes + SlotState::kDetailedBlock);
         }},
        {"repair time 0", [](SlotState& s) { PutFloat(s.mBytes, SlotState::kCondition + 16, 0.0f); }},
        {"negative rebuild time",
         [](SlotState& s) { PutFloat(s.mBytes, SlotState::kCondition + 56, -10.0f); }},
        {"wheel on and off", [](SlotState& s) { s.mBytes[SlotState::kCondition + 80] = 1; }},
        {"item status 4", [](SlotState& s) { PutInt(s.mBytes, SlotState::kStoredCondition + 532, 4); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a new record; spoiling a shared one would let an earlier fault
        // cause the later refusals.
        SlotState state = Valid();
        c.spoil(state);
        // Cleared before every call, so a reason left by the previous case cannot pass for this
        // one's.
        why = nullptr;
        EXPECT_FALSE(state.Check(&why)) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
    }
    // Two drivers with the second at the wheel, and every control, pass; so do a sound
    // detailed model's block and a carried damage record.
    SlotState state = Valid();
    HDVehicleState detailed;
    for (auto& wheel : detailed.mWheel)
        wheel.mTireWear = 0.9;
    detailed.Write(state.mBytes + SlotState::kDetailedBlock);
    DamageState captured;
    for (auto& wheel : captured.mWheel)
        wheel.TireWear = 0.75f;
    captured.Write(state.mBytes + SlotState::kCondition);
    state.mBytes[SlotState::kConditionCaptured] = 1;
    PutInt(state.mBytes, SlotState::kNumDrivers, 2);
    // Drivers count from 0, so index 1 is the second of two. The table above refuses index 2 and
    // index -1.
    PutInt(state.mBytes, SlotState::kCurrentDriver, 1);
    // The highest control tried that passes; 5 is refused in the table above.
    state.mBytes[SlotState::kControl] = 4;
    // The reason is optional: a caller that wants only the verdict passes null.
    EXPECT_TRUE(state.Check(nullptr));
}
