/*
 * Follows the damage record through its whole life with the simple car model. A record starts from
 * defaults or is captured from a car, is written to a fixed byte layout and checked there, is
 * repaired against a time budget, and is applied to another car. A repair has to be started before
 * updating or finishing it has an effect; the time spent, the state of each item and the damage
 * level all live in the record itself. Most tests build a record by hand, run one of these steps
 * and compare fields, bytes or the receiving car.
 */
#include "app/shell/DamageState.h"

#include "app/render/VehGraphics.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/LittleEndian.h"
#include "support/BoxProbe.h"
#include "app/support/CarPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace qorv;

namespace
{

// Every item of the record damaged or missing, with a repair started on a 600 s budget.
DamageState Wrecked()
{
    DamageState state;
    state.mDamageLevel = 2;
    // One component to repair and two, at 0 and below 0, that a repair has to leave alone.
    state.mBodyDamage[0] = 300.0f;
    state.mBodyDamage[1] = 0.0f;
    state.mBodyDamage[2] = -1.0f;
    state.mFullEngineLife = 14400.0;
    // 85 % is below the 90 % at which a repair starts to work on the engine's life.
    state.mEngineLife = 0.85 * 14400.0;
    state.mEngineDamage = 0.5;
    state.mFixedPartPresent = 0;
    state.mDetachableAttached[0] = 0;
    state.mDetachableAttached[1] = 0;
    for (uint8_t& attached : state.mBodyPartAttached)
        attached = 0;
    for (WheelDamage& wheel : state.mWheel)
    {
        wheel.TireWear = 0.7f;
        wheel.mPunctured = 1;
        wheel.mSuspensionDamage = 0.5;
        wheel.mAlignment[0] = 0.01;
        wheel.mAlignment[1] = 0.02;
        wheel.mAlignmentSetUp[0] = 0.0;
        wheel.mAlignmentSetUp[1] = 0.0;
    }
    // The two flags are set as a pair: Check refuses a wheel that is both disconnected and
    // attached.
    state.mWheel[2].WheelDisconnected = 1;
    state.mWheel[2].GraphicsWheelAttached = 0;
    state.StartRepair(600.0f);
    return state;
}

} // namespace

TEST(DamageStateTest, ConstructionGivesTheDefaultsOfTheStoredForm)
{
    DamageState state;
    uint8_t record[DamageState::kSize];
    // The defaults are read at byte offsets and not through the fields, so that a moved field
    // fails here even if Write and Read still agree with each other.
    state.Write(record);
    EXPECT_EQ(GetFloat(record, 12), 1.0f);
    EXPECT_EQ(GetFloat(record, 16), 1.0f);
    EXPECT_EQ(GetFloat(record, 56), 14400.0f);
    EXPECT_EQ(GetFloat(record, 72), 3600.0f);
    EXPECT_EQ(GetFloat(record, 368), 20.0f);
    EXPECT_EQ(GetFloat(record, 372), 1800.0f);
    EXPECT_EQ(GetFloat(record, 376), 900.0f);
    EXPECT_EQ(GetFloat(record, 396), 60.0f);
    EXPECT_EQ(record[412], 1);
    EXPECT_EQ(GetFloat(record, 416), 540.0f);
    EXPECT_EQ(record[424], 1);
    EXPECT_EQ(record[436], 1);
    EXPECT_EQ(GetFloat(record, 440), 300.0f);
    EXPECT_EQ(GetFloat(record, 456 + 28), 60.0f);
    EXPECT_EQ(GetFloat(record, 520), 600.0f);
    // Engine life 86,400 s and engine damage 1.0 as doubles.
    EXPECT_EQ(GetU32(record, 44), 0x40F51800u);
    // This is the upper half of a little-endian double that starts at byte 64; 0x3FF00000 is the
    // upper half of 1.0. In the same way byte 44 belongs to the double at byte 40.
    EXPECT_EQ(GetU32(record, 68), 0x3FF00000u);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // The wheel records are 72 bytes each from byte 80, so the last one starts at 80 + 72 * 3
        // = 296 and ends at 368, where the next value checked above begins.
        EXPECT_EQ(record[80 + 72 * w], 0) << w;
        EXPECT_EQ(record[80 + 72 * w + 56], 1) << w;
    }
}

TEST(DamageStateTest, EveryFieldSurvivesTheStoredFormAndPaddingIsZero)
{
    DamageState state = Wrecked();
    state.mAeroLoss = 0.25f;
    state.mReserved = 7;
    state.mWheel[1].mWheelChangeSpent = 3.0f;
    state.mWheel[3].mAlignmentSpent = 4.0f;
    state.mItemStatus[RITEM_COUNT - 1] = REPAIR_IN_PROGRESS;
    uint8_t record[DamageState::kSize];
    // Filled with a pattern first, so that a padding byte Write skips stays 0xAB and is caught.
    // Unwritten padding would carry stray memory into the stored form.
    std::memset(record, 0xAB, sizeof record);
    state.Write(record);

    for (size_t pad : {36u, 60u, 76u, 612u})
        EXPECT_EQ(GetU32(record, pad), 0u) << pad;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const size_t at = 80 + 72 * static_cast<size_t>(w);
        for (size_t pad : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 45u, 46u, 47u, 57u, 58u, 59u, 68u, 69u, 70u, 71u})
            EXPECT_EQ(record[at + pad], 0) << w << " " << pad;
    }

    DamageState read;
    read.Read(record);
    uint8_t again[DamageState::kSize];
    read.Write(again);
    // Equal bytes show that Read and Write agree, but a field that Write left out would pass as
    // well. The checks below therefore compare with the values Wrecked put in.
    EXPECT_EQ(std::memcmp(record, again, sizeof record), 0);
    EXPECT_EQ(read.mWheel[2].WheelDisconnected, 1);
    EXPECT_EQ(read.mWheel[3].mAlignment[1], 0.02);
    EXPECT_EQ(read.mEngineLife, 0.85 * 14400.0);
}

TEST(DamageStateTest, FinishingRepairsEverythingTheBudgetAllowsInOneStep)
{
    DamageState state = Wrecked();
    // The 600 s are not shared out: every item gets the full time, as if all the work went on side
    // by side. That is why four wheels, the body and the engine all move on by 600 s below.
    state.FinishRepair(true);

    EXPECT_EQ(state.mRepairing, 0);
    EXPECT_EQ(state.mRepairSpent, 600.0f);
    EXPECT_EQ(state.mFixedPartPresent, 1);
    EXPECT_EQ(state.mItemStatus[RITEM_FIXED_PART], REPAIR_DONE);
    EXPECT_EQ(state.mDetachableAttached[0], 1);
    EXPECT_EQ(state.mDetachableAttached[1], 1);
    for (uint8_t attached : state.mBodyPartAttached)
        EXPECT_EQ(attached, 1);
    // Body damage falls by 600 units; a component at or below 0 is left alone.
    EXPECT_EQ(state.mBodyDamage[0], 0.0f);
    // 300 less 600 is held at 0 and does not turn negative, so the item counts as done.
    EXPECT_EQ(state.mItemStatus[RITEM_BODY_FIRST], REPAIR_DONE);
    EXPECT_EQ(state.mBodyDamage[2], -1.0f);
    EXPECT_EQ(state.mItemStatus[RITEM_BODY_THIRD], REPAIR_UNTOUCHED);
    // Engine life below 90 % rises by a 24th of the full life.
    EXPECT_EQ(state.mEngineLife, 0.85 * 14400.0 + 600.0);
    // 12,240 + 600 = 12,840, which is 89.2 % of the full life and still short of the 90 % that
    // would complete it.
    EXPECT_EQ(state.mItemStatus[RITEM_ENGINE_LIFE], REPAIR_IN_PROGRESS);
    // Damage of 1.0 takes 3600 s, so 600 s take off a sixth and leave 0.333.
    EXPECT_NEAR(state.mEngineDamage, 0.5 - 600.0 / 3600.0, 1e-6);
    EXPECT_EQ(state.mItemStatus[RITEM_ENGINE_DAMAGE], REPAIR_IN_PROGRESS);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelDamage& wheel = state.mWheel[w];
        EXPECT_EQ(wheel.TireWear, 1.0f) << w;
        EXPECT_EQ(wheel.mPunctured, 0) << w;
        EXPECT_EQ(wheel.WheelDisconnected, 0) << w;
        EXPECT_EQ(wheel.GraphicsWheelAttached, 1) << w;
        EXPECT_EQ(state.mItemStatus[RITEM_WHEEL_CHANGE + w], REPAIR_REPLACED) << w;
        // 600 s take off a third, so damage of 1.0 would need 1800 s; 0.167 is left.
        EXPECT_NEAR(wheel.mSuspensionDamage, 0.5 - 1.0 / 3.0, 1e-6) << w;
        // Alignment needs 900 s.
        EXPECT_EQ(wheel.mAlignment[0], 0.01) << w;
        // Realigning is all or nothing: the angle keeps its old value until the time is complete,
        // while the time already put in shows in the status.
        EXPECT_EQ(state.mItemStatus[RITEM_ALIGNMENT + w], REPAIR_IN_PROGRESS) << w;
    }
    // Engine, suspension and alignment are unfinished, so the level does not come down.
    EXPECT_EQ(state.mDamageLevel, 2);

    // A second finish spends nothing more.
    state.FinishRepair(true);
    EXPECT_EQ(state.mRepairSpent, 600.0f);
}

TEST(DamageStateTest, RepairStepsByCase)
{
    struct Case
    {
        const char* what;
        int32_t level;
        double lifeShare;
        double alignment;
        float dt;
        double expectLifeShare;
        double expectAlignment;
        // What UpdateRepair should return: true once the damage level has come down to 0.
        bool levelZero;
    };
    // Life rises by one second for each second of repair here: 12,240 + 144 = 12,384, or 86 %.
    // With 1000 s it reaches 13,240, or 91.9 %, and passing 90 % sets it to full. A life of 91 %
    // or an angle of 0.00005 is left as it is and yet does not keep the level from reaching 0.
    // Level 3 blocks the repair itself but not the spending of time.
    const Case cases[] = {
        {"level 3 spends time, changes nothing", 3, 0.5, 0.01, 1000.0f, 0.5, 0.01, false},
        {"91 % life is left alone", 1, 0.91, 0.0, 10.0f, 0.91, 0.0, true},
        {"85 % life rises at full / 14,400", 1, 0.85, 0.0, 144.0f, 0.86, 0.0, false},
        {"past 90 % life jumps to full", 1, 0.85, 0.0, 1000.0f, 1.0, 0.0, true},
        {"a tiny misalignment is not repaired", 1, 1.0, 0.00005, 1000.0f, 1.0, 0.00005, true},
        {"a misalignment is repaired after 900 s", 1, 1.0, 0.01, 900.0f, 1.0, 0.0, true},
    };
    for (const Case& c : cases)
    {
        DamageState state;
        // Everything outside the case is put right first, since it would keep the level above 0. A
        // new record starts with engine damage 1.0, for one.
        state.mBodyDamage[0] = 0.0f;
        state.mEngineDamage = 0.0;
        state.mDamageLevel = c.level;
        state.mFullEngineLife = 14400.0;
        state.mEngineLife = c.lifeShare * 14400.0;
        for (uint8_t& attached : state.mBodyPartAttached)
            attached = 1;
        for (WheelDamage& wheel : state.mWheel)
        {
            wheel.TireWear = 1.0f;
            wheel.mAlignment[0] = c.alignment;
            wheel.mAlignment[1] = c.alignment;
        }
        // More than the longest step of 1000 s, so the budget never cuts a case short.
        state.StartRepair(10000.0f);
        EXPECT_EQ(state.UpdateRepair(c.dt), c.levelZero) << c.what;
        EXPECT_NEAR(state.mEngineLife / 14400.0, c.expectLifeShare, 1e-6) << c.what;
        EXPECT_EQ(state.mWheel[0].mAlignment[0], c.expectAlignment) << c.what;
        EXPECT_EQ(state.mWheel[0].mAlignment[1], c.expectAlignment) << c.what;
        // The time counts as spent even where there was nothing to repair.
        EXPECT_EQ(state.mRepairSpent, c.dt) << c.what;
    }

    // No repair started: nothing moves.
    DamageState idle;
    idle.mDamageLevel = 1;
    idle.mBodyDamage[0] = 5.0f;
    EXPECT_FALSE(idle.UpdateRepair(100.0f));
    EXPECT_EQ(idle.mBodyDamage[0], 5.0f);
    EXPECT_EQ(idle.mRepairSpent, 0.0f);
}

TEST(DamageStateTest, CaptureAndApplyWithTheSimpleModel)
{
    Vehicle vehicle;
    VehGraphics& graphics = vehicle.mGraphics;
    // Gives the graphics their parts before the flags below are cleared on some of them.
    const test::CarPieces pieces(graphics);
    graphics.mRearWing.attached = 0;
    graphics.mBodyPart[3].attached = 0;
    graphics.mWheel[3].tire.attached = 0;
    graphics.mFixedPartPresent = 1;
    vehicle.mWheel[0].mWear = 0.8f;
    vehicle.mWheel[1].mFlat = 1;

    DamageState state;
    // Stale values, to tell what a capture overwrites from what it leaves alone.
    state.mReservedZero[2] = 5.0f;
    state.mEngineLife = 1234.0;
    state.CaptureFromVehicle(graphics, vehicle);
    EXPECT_EQ(state.mReservedZero[2], 0.0f);
    // The capture from the simple model keeps the engine life already in the record, but sets the
    // engine damage, 1.0 by default, to 0.
    EXPECT_EQ(state.mEngineLife, 1234.0);
    EXPECT_EQ(state.mEngineDamage, 0.0);
    EXPECT_EQ(state.mDetachableAttached[0], 1);
    EXPECT_EQ(state.mDetachableAttached[1], 0);
    EXPECT_EQ(state.mBodyPartAttached[3], 0);
    EXPECT_EQ(state.mBodyPartAttached[4], 1);
    EXPECT_EQ(state.mWheel[0].TireWear, 0.8f);
    EXPECT_EQ(state.mWheel[1].mPunctured, 1);
    EXPECT_EQ(state.mWheel[3].GraphicsWheelAttached, 0);
    // One cleared flag on the car's tyre gives both wheel flags in the record, kept opposite to
    // each other.
    EXPECT_EQ(state.mWheel[3].WheelDisconnected, 1);
    // Nothing to realign or straighten after a capture from the simple model.
    for (const WheelDamage& wheel : state.mWheel)
    {
        EXPECT_EQ(wheel.mAlignment[0], wheel.mAlignmentSetUp[0]);
        EXPECT_EQ(wheel.mSuspensionDamage, 0.0);
    }

    Vehicle fresh;
    const test::CarPieces freshPieces(fresh.mGraphics);
    // With the rear wing gone, applying the record has to bring the downforce from 10 down to the
    // damaged value of 4.
    fresh.mIntactDownforce = 10.0f;
    fresh.mDownforce = 10.0f;
    fresh.mDamagedDownforce = 4.0f;
    state.ApplyToVehicle(fresh.mGraphics, fresh);
    // The car has lost its rear wing and its wheel again.
    EXPECT_EQ(fresh.mDownforce, 4.0f);
    EXPECT_EQ(fresh.mPitModel.mMod[7].number, 2);
    EXPECT_EQ(fresh.mFailureState, 2);
    EXPECT_EQ(fresh.mGraphics.mRearWing.attached, 0);
    EXPECT_EQ(fresh.mGraphics.mBodyPart[3].attached, 0);
    EXPECT_EQ(fresh.mGraphics.mFrontWing.attached, 1);
    EXPECT_EQ(fresh.mGraphics.mWheel[3].tire.attached, 0);
    EXPECT_EQ(fresh.mWheel[0].mWear, 0.8f);
    EXPECT_EQ(fresh.mWheel[1].mFlat, 1);
    // Wheel 2 was left whole, which shows that the puncture went to wheel 1 and not to the others.
    EXPECT_EQ(fresh.mWheel[2].mFlat, 0);
}

// A computer car's body damage: its level and its aerodynamic loss are captured, so the car
// drives the next session as slowly as it ended the last one, until a repair puts it right.
TEST(DamageStateTest, AComputerCarsBodyDamageCarriesOverUntilRepaired)
{
    // Every car in this test starts from the same drag and downforce, so a later difference can
    // come from the damage alone.
    auto aero = [](Vehicle& car)
    {
        car.mBaseDragZ = car.mDragZ = 0.3f;
        car.mIntactDownforce = car.mDownforce = 10.0f;
        car.mDamagedDownforce = 4.0f;
    };
    Vehicle damaged;
    const test::CarPieces pieces(damaged.mGraphics);
    aero(damaged);
    damaged.AddAeroDamage(1.0f);
    // Full damage has to add more than 0.15, half the base drag, so that the comparison with the
    // reloaded car is not one of two nearly intact cars.
    ASSERT_GT(damaged.mDragZ, 0.3f + 0.15f);
    ASSERT_LT(damaged.mDownforce, 10.0f);
    ASSERT_EQ(damaged.mFailureState, 1);

    DamageState state;
    state.CaptureFromVehicle(damaged.mGraphics, damaged);
    EXPECT_EQ(state.mDamageLevel, 1);
    EXPECT_FLOAT_EQ(state.mAeroLoss, damaged.GetBodyDamage());
    EXPECT_GT(state.mAeroLoss, 0.0f);

    Vehicle reloaded;
    const test::CarPieces reloadedPieces(reloaded.mGraphics);
    aero(reloaded);
    state.ApplyToVehicle(reloaded.mGraphics, reloaded);
    // This car never had AddAeroDamage called on it by the test; drag, downforce and failure state
    // come back from the record.
    EXPECT_FLOAT_EQ(reloaded.mDragZ, damaged.mDragZ);
    EXPECT_FLOAT_EQ(reloaded.mDownforce, damaged.mDownforce);
    EXPECT_EQ(reloaded.mFailureState, 1);
    EXPECT_FLOAT_EQ(reloaded.GetBodyDamage(), damaged.GetBodyDamage());

    state.StartRepair(600.0f);
    state.FinishRepair(true);
    EXPECT_EQ(state.mDamageLevel, 0);
    Vehicle repaired;
    const test::CarPieces repairedPieces(repaired.mGraphics);
    aero(repaired);
    // The repaired record goes onto a new car, which has to keep its base values: a loss left in
    // the record would show here as extra drag.
    state.ApplyToVehicle(repaired.mGraphics, repaired);
    EXPECT_FLOAT_EQ(repaired.mDragZ, 0.3f);
    EXPECT_FLOAT_EQ(repaired.mDownforce, 10.0f);
    EXPECT_EQ(repaired.mFailureState, 0);
    EXPECT_EQ(repaired.GetBodyDamage(), 0.0f);

    // A failed car's level is captured as it is.
    damaged.mFailureState = 2;
    // The repair left this record at level 0, so the 2 can come from nothing but this capture.
    state.CaptureFromVehicle(damaged.mGraphics, damaged);
    EXPECT_EQ(state.mDamageLevel, 2);
}

TEST(DamageStateTest, WearOutsideItsRangeIsReported)
{
    // Has to exist before the capture, whose report it picks up.
    test::BoxProbe probe;
    Vehicle vehicle;
    vehicle.mWheel[2].mWear = 0.5f;
    DamageState state;
    state.CaptureFromVehicle(vehicle.mGraphics, vehicle);
    EXPECT_NE(probe.LastText().find("vehicleState.GetTireWear(w[i]) >= (0.6875)"), std::string::npos);
    // The report does not correct the value: 0.5 goes into the record as it is, and Check refuses
    // such a record when it is stored.
    EXPECT_EQ(state.mWheel[2].TireWear, 0.5f);
}

TEST(DamageStateTest, AStoredRecordIsCheckedBeforeUse)
{
    struct Case
    {
        const char* what;
        // A plain function pointer will do, because the lambdas below capture nothing.
        void (*spoil)(DamageState&);
    };
    // Each row spoils one field of a default record, which passes as it stands, so the refusal
    // must come from that field. In the last row the wheel is disconnected while its default still
    // says attached.
    const Case cases[] = {
        {"alignment time spent NaN",
         [](DamageState& s) { s.mWheel[3].mAlignmentSpent = std::numeric_limits<float>::quiet_NaN(); }},
        {"engine life infinite",
         [](DamageState& s) { s.mEngineLife = std::numeric_limits<double>::infinity(); }},
        // A repair divides by these: 0 would make infinities, a negative time growing damage.
        {"body repair time 0", [](DamageState& s) { s.mBodyRepairTime[1] = 0.0f; }},
        {"engine rebuild time negative", [](DamageState& s) { s.mEngineRebuildTime = -14400.0f; }},
        {"engine damage repair time 0", [](DamageState& s) { s.mEngineDamageRepairTime = 0.0f; }},
        {"suspension repair time negative", [](DamageState& s) { s.mSuspensionRepairTime = -1.0f; }},
        {"negative refit time", [](DamageState& s) { s.mBodyPartRefitTime[5] = -60.0f; }},
        {"negative full engine life", [](DamageState& s) { s.mFullEngineLife = -1.0; }},
        {"item status 7", [](DamageState& s) { s.mItemStatus[RITEM_ALIGNMENT + 2] = 7; }},
        {"tyre wear 0.5", [](DamageState& s) { s.mWheel[1].TireWear = 0.5f; }},
        {"tyre wear 1.5", [](DamageState& s) { s.mWheel[1].TireWear = 1.5f; }},
        {"wheel both on and off", [](DamageState& s) { s.mWheel[2].WheelDisconnected = 1; }},
    };
    uint8_t record[DamageState::kSize];
    // Not null at the start, so that the check below proves a passing record sets the reason to
    // null.
    const char* why = "unset";
    DamageState().Write(record);
    EXPECT_TRUE(DamageState::Check(record, &why));
    EXPECT_EQ(why, nullptr);
    for (const Case& c : cases)
    {
        DamageState state;
        c.spoil(state);
        state.Write(record);
        // Cleared for each case, so that a reason left by the case before cannot pass for this
        // one's.
        why = nullptr;
        EXPECT_FALSE(DamageState::Check(record, &why)) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
    }
    // A flag byte other than 0 or 1 is refused too.
    DamageState().Write(record);
    record[528] = 2;
    // The reason is optional: with a null pointer the record is still judged.
    EXPECT_FALSE(DamageState::Check(record, nullptr));
}
