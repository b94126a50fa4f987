// A car's damage that survives from one session of a race weekend to the next and that a
// repair between the races can undo: body damage, engine life and damage, the detachable
// parts and, per wheel, tyre wear, puncture, attachment, suspension damage and alignment.
// It carries its own repair clock: each damaged item is repaired after a fixed time, and the
// items are worked on in parallel. Stored as 616 little-endian bytes.
#pragma once

#include "app/vehicle/WheelIndex.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

class HDVehicle;
class VehGraphics;
class Vehicle;

// One wheel's part of the record.
struct WheelDamage
{
    static constexpr size_t kSize = 72;

    // The wheel is off the car in the physics; always the opposite of GraphicsWheelAttached
    // in a consistent record.
    uint8_t WheelDisconnected = 0;
    // The first and the second alignment angle, current and as set up.
    double mAlignment[2] = {};
    double mAlignmentSetUp[2] = {};
    // 1.0 new, never below 0.6875.
    float TireWear = 0.0f;
    uint8_t mPunctured = 0;
    double mSuspensionDamage = 0.0;
    uint8_t GraphicsWheelAttached = 1;
    float mWheelChangeSpent = 0.0f;
    float mAlignmentSpent = 0.0f;
};

// The status of one item of a repair.
enum RepairStatus : int32_t
{
    REPAIR_UNTOUCHED = 0,
    REPAIR_DONE = 1,
    REPAIR_REPLACED = 2,
    REPAIR_IN_PROGRESS = 3,
};

// The status slots, in their stored order.
enum RepairItem : int32_t
{
    RITEM_FIXED_PART = 0,
    RITEM_FIRST_DETACHABLE = 1,
    RITEM_SECOND_DETACHABLE = 2,
    RITEM_BODY_SECOND = 3,
    RITEM_BODY_FIRST = 4,
    RITEM_BODY_THIRD = 5,
    RITEM_ENGINE_LIFE = 6,
    RITEM_ENGINE_DAMAGE = 7,
    RITEM_SUSPENSION = 8,    // + wheel
    RITEM_WHEEL_CHANGE = 12, // + wheel
    RITEM_ALIGNMENT = 16,    // + wheel
    RITEM_COUNT = 20,
};

struct DamageState
{
    static constexpr size_t kSize = 616;
    static constexpr int32_t kNumBodyParts = 8;

    DamageState();

    // Fills the record from the simple model and the car's graphics.
    void CaptureFromVehicle(const VehGraphics& graphics, const Vehicle& vehicle);
    // Fills it from the detailed model of the player's car.
    void CaptureFromHDVehicle(const VehGraphics& graphics, const Vehicle& vehicle, HDVehicle& detailed);
    // Write the record back onto the car.
    void ApplyToVehicle(VehGraphics& graphics, Vehicle& vehicle) const;
    void ApplyToHDVehicle(VehGraphics& graphics, Vehicle& vehicle, HDVehicle& detailed) const;

    // Sets the budget, no time spent, repairing, every item untouched.
    void StartRepair(float budget);
    // Advances the repair by dt seconds; true when the damage level is 0 afterwards.
    bool UpdateRepair(float dt);
    // With apply and budget left, spends the rest in one step; always stops repairing.
    void FinishRepair(bool apply);

    // The 616-byte stored form, one field list walked by the writer, the checker and the
    // reader; padding is zero.
    void Write(uint8_t* record) const;
    // Reads a record that passed Check.
    void Read(const uint8_t* record);
    // Whether a stored record may be used: every number finite, no repair or rebuild time of
    // 0 or below (a repair divides by them), no negative refit or change time, flags 0 or 1,
    // item statuses 0 to 3, each wheel either on or off the car and each tyre wear 0 (never
    // captured) or 0.6875 to 1. On failure, why names the first fault.
    static bool Check(const uint8_t* record, const char** why);
    // Every tyre wear lies in 0.6875..1, as in a record captured from a car: only such a
    // record may be applied.
    bool IsCaptured() const;

    // 0 none, 1 damaged, 2 a part lost; a repair works only while it is 0, 1 or 2.
    int32_t mDamageLevel = 0;
    // Aerodynamic loss from body damage.
    float mAeroLoss = 0.0f;
    int32_t mReserved = 0;
    // The three body damage components and their repair times, seconds per unit.
    float mBodyDamage[3] = {1.0f, 0.0f, 0.0f};
    float mBodyRepairTime[3] = {1.0f, 1.0f, 1.0f};
    // Engine life left and the full life, seconds; the time to restore a full life.
    double mEngineLife = 86400.0;
    double mFullEngineLife = 0.0;
    float mEngineRebuildTime = 14400.0f;
    // Detailed model only; 0 from the simple model.
    double mEngineDamage = 1.0;
    float mEngineDamageRepairTime = 3600.0f;
    WheelDamage mWheel[W_MAX];
    float mWheelChangeTime = 20.0f;
    float mSuspensionRepairTime = 1800.0f;
    float mAlignmentTime = 900.0f;
    // Zeroed by construction and by every capture.
    float mReservedZero[4] = {};
    float mReservedSixty[4] = {60.0f, 60.0f, 60.0f, 60.0f};
    // A part whose presence the graphics reports: captured and repaired, never applied.
    uint8_t mFixedPartPresent = 1;
    float mFixedPartRefitTime = 540.0f;
    float mFixedPartSpent = 0.0f;
    // The front wing (first) and the rear wing (second).
    uint8_t mDetachableAttached[2] = {1, 1};
    float mDetachableRefitTime[2] = {300.0f, 300.0f};
    float mDetachableSpent[2] = {};
    uint8_t mBodyPartAttached[kNumBodyParts] = {};
    float mBodyPartRefitTime[kNumBodyParts] = {60.0f, 60.0f, 60.0f, 60.0f, 60.0f, 60.0f, 60.0f, 60.0f};
    float mBodyPartSpent[kNumBodyParts] = {};
    float mRepairBudget = 600.0f;
    float mRepairSpent = 0.0f;
    uint8_t mRepairing = 0;
    int32_t mItemStatus[RITEM_COUNT] = {};
};

} // namespace qorv
