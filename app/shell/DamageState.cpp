/*
 * Carries a car's damage between the vehicle models, a fixed-size byte record and a timed repair.
 * A capture reads the car into the state, and an apply puts it back, through either the simple or
 * the detailed model. In between, StartRepair opens a repair, UpdateRepair advances the damaged
 * items side by side, and FinishRepair can spend the remaining budget before closing it. Write,
 * Read and Check walk one shared field list, so the stored layout is defined in a single place. A
 * record should pass Check before Read, and IsCaptured before it is applied.
 */
#include "app/shell/DamageState.h"

#include "app/dynamics/HDVehicle.h"
#include "app/render/VehGraphics.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/RecordFields.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace qorv
{

namespace
{

// 0.6875 is 11/16, which a float holds exactly, so a tyre worn right down to the limit still
// passes the comparison.
constexpr float kDamageStateMinWear = 0.6875f;
constexpr float kMaxWear = 1.0f;

bool WearInRange(float wear)
{
    // A NaN fails both comparisons and so counts as out of range, as does the 0 of a record never
    // captured.
    return wear >= kDamageStateMinWear && wear <= kMaxWear;
}

// A component repaired at a rate of one unit per repairTime seconds: status 3 and something
// left while above 0, else 0 with status 1. A component at or below 0 is left alone.
template <typename T> void RepairComponent(T& value, float repairTime, float dt, int32_t& status, bool& left)
{
    // Leaves the status alone too: an item finished in an earlier step keeps REPAIR_DONE, and one
    // that was never damaged stays REPAIR_UNTOUCHED.
    if (value <= 0)
        return;
    // With a repair time of 1800 s, a step of 450 s takes off 0.25, so damage of 0.6 falls to
    // 0.35.
    value -= static_cast<T>(dt / repairTime);
    if (value > 0)
    {
        status = REPAIR_IN_PROGRESS;
        left = true;
    }
    else
    {
        // A long step can overshoot, so the value is set to exactly 0 rather than left negative.
        value = 0;
        status = REPAIR_DONE;
    }
}

// A missing part refitted after its refit time.
void RefitPart(uint8_t& attached, float refitTime, float& spent, float dt, int32_t* status, bool& left)
{
    if (attached != 0)
        return;
    // The time adds up over calls: with a refit time of 300 s, steps of 200 s and 100 s complete
    // the refit in the second one. A refit time of 0 completes in the first step.
    spent += dt;
    if (spent >= refitTime)
    {
        attached = 1;
        if (status != nullptr)
            *status = REPAIR_DONE;
    }
    else
    {
        if (status != nullptr)
            *status = REPAIR_IN_PROGRESS;
        left = true;
    }
}

// Parts attached or detached in the graphics by the record.
void ApplyPieces(const DamageState& state, VehGraphics& graphics)
{
    // Changes only what is drawn. The loss in the simple model's physics is applied separately, by
    // ApplyToVehicle.
    for (int32_t i = 0; i < 2; ++i)
        graphics.Piece(i).attached = state.mDetachableAttached[i] != 0 ? 1 : 0;
    for (int32_t i = 0; i < DamageState::kNumBodyParts; ++i)
        graphics.mBodyPart[i].attached = state.mBodyPartAttached[i] != 0 ? 1 : 0;
}

// The smallest repair time: a rate divides by it.
constexpr float kMinRepairTime = std::numeric_limits<float>::min();

template <class Wheel, class Visitor> void VisitWheel(Wheel& w, Visitor& v)
{
    // The fields and pads add up to 72 bytes, WheelDamage::kSize, and keep each double at a
    // multiple of 8 from the wheel's start. Moving a field or changing a pad would make records
    // already stored unreadable.
    v.Byte(w.WheelDisconnected, 0, 1);
    v.Pad(7);
    for (int32_t a = 0; a < 2; ++a)
    {
        v.Double(w.mAlignment[a]);
        v.Double(w.mAlignmentSetUp[a]);
    }
    // 0 in a record never captured.
    v.Float(w.TireWear, 0.0f, kMaxWear);
    v.Byte(w.mPunctured, 0, 1);
    v.Pad(3);
    v.Double(w.mSuspensionDamage);
    v.Byte(w.GraphicsWheelAttached, 0, 1);
    v.Pad(3);
    v.Float(w.mWheelChangeSpent);
    v.Float(w.mAlignmentSpent);
    v.Pad(4);
}

// The record's fields in their stored order, with the values each may take: a repair divides
// by the repair times, so none is 0 or below.
template <class State, class Visitor> void VisitFields(State& s, Visitor& v)
{
    // No range is given for the level, and UpdateRepair copes with values outside 0 to 2 by
    // repairing nothing.
    v.Int(s.mDamageLevel);
    v.Float(s.mAeroLoss);
    v.Int(s.mReserved);
    for (int32_t i = 0; i < 3; ++i)
    {
        v.Float(s.mBodyDamage[i]);
        v.Float(s.mBodyRepairTime[i], kMinRepairTime);
    }
    // The fields so far take 36 bytes; the pad brings the next double to offset 40.
    v.Pad(4);
    v.Double(s.mEngineLife);
    v.Double(s.mFullEngineLife, 0.0);
    v.Float(s.mEngineRebuildTime, kMinRepairTime);
    v.Pad(4);
    v.Double(s.mEngineDamage);
    v.Float(s.mEngineDamageRepairTime, kMinRepairTime);
    v.Pad(4);
    // The wheels start at offset 80 and take 4 * 72 = 288 bytes, so the change time follows at
    // offset 368.
    for (auto& wheel : s.mWheel)
        VisitWheel(wheel, v);
    v.Float(s.mWheelChangeTime, 0.0f);
    v.Float(s.mSuspensionRepairTime, kMinRepairTime);
    v.Float(s.mAlignmentTime, 0.0f);
    for (auto& value : s.mReservedZero)
        v.Float(value);
    for (auto& value : s.mReservedSixty)
        v.Float(value);
    v.Byte(s.mFixedPartPresent, 0, 1);
    v.Pad(3);
    v.Float(s.mFixedPartRefitTime, 0.0f);
    v.Float(s.mFixedPartSpent);
    for (int32_t i = 0; i < 2; ++i)
    {
        v.Byte(s.mDetachableAttached[i], 0, 1);
        v.Pad(3);
        v.Float(s.mDetachableRefitTime[i], 0.0f);
        v.Float(s.mDetachableSpent[i]);
    }
    for (auto& attached : s.mBodyPartAttached)
        v.Byte(attached, 0, 1);
    for (auto& time : s.mBodyPartRefitTime)
        v.Float(time, 0.0f);
    for (auto& spent : s.mBodyPartSpent)
        v.Float(spent);
    v.Float(s.mRepairBudget);
    v.Float(s.mRepairSpent);
    v.Byte(s.mRepairing, 0, 1);
    v.Pad(3);
    // The bounds are the first and last values of RepairStatus, so a new status beyond them needs
    // a wider range here.
    for (auto& status : s.mItemStatus)
        v.Int(status, REPAIR_UNTOUCHED, REPAIR_IN_PROGRESS);
    // Rounds the 612 bytes of fields up to kSize, 616.
    v.Pad(4);
}

} // namespace

DamageState::DamageState() = default;

void DamageState::CaptureFromVehicle(const VehGraphics& graphics, const Vehicle& vehicle)
{
    // A capture replaces the damage readings only. Repair times, time already spent, budget and
    // item statuses keep their values, and so do the engine life and full life when the simple
    // model is the source.
    for (float& value : mReservedZero)
        value = 0.0f;
    mDamageLevel = vehicle.mFailureState;
    mAeroLoss = vehicle.GetBodyDamage();
    for (int32_t i = 0; i < 3; ++i)
        mBodyDamage[i] = vehicle.GetBodyDamageValue(i);
    // The simple model has no engine damage.
    mEngineDamage = 0.0;
    mFixedPartPresent = graphics.mFixedPartPresent;
    for (int32_t i = 0; i < 2; ++i)
        mDetachableAttached[i] = graphics.IsWingAttached(i) ? 1 : 0;
    for (int32_t i = 0; i < kNumBodyParts; ++i)
        mBodyPartAttached[i] = graphics.IsBodyPartAttached(i) ? 1 : 0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelDamage& wheel = mWheel[w];
        wheel.GraphicsWheelAttached = graphics.mWheel[w].tire.attached != 0 ? 1 : 0;
        const float wear = vehicle.mWheel[w].mWear;
        DIALOG_ASSERT(
            WearInRange(wear) &&
            "vehicleState.GetTireWear(w[i]) >= (0.6875) && vehicleState.GetTireWear(w[i]) <= (1.0)");
        wheel.TireWear = wear;
        for (int32_t a = 0; a < 2; ++a)
        {
            // The simple model supplies no alignment or suspension damage. With both angles equal
            // to their set-up values and the damage at 0, a repair finds nothing to do for these
            // items.
            wheel.mAlignment[a] = 0.0;
            wheel.mAlignmentSetUp[a] = 0.0;
        }
        wheel.mPunctured = vehicle.mWheel[w].mFlat != 0 ? 1 : 0;
        wheel.mSuspensionDamage = 0.0;
        // Derived from the graphics flag rather than read from the physics, so the two flags are
        // opposites by construction.
        wheel.WheelDisconnected = wheel.GraphicsWheelAttached != 0 ? 0 : 1;
    }
}

void DamageState::CaptureFromHDVehicle(const VehGraphics& graphics, const Vehicle& vehicle,
                                       HDVehicle& detailed)
{
    // Has to come first: it fills in the damage level, aerodynamic loss and attached parts, but
    // also zeroes the engine damage, alignment and suspension damage that the lines below then set
    // from the detailed model.
    CaptureFromVehicle(graphics, vehicle);
    // The detailed model's own damage: its aerodynamic damage as the three body damage
    // components, its engine life, and as engine damage the extra wear of a failing engine.
    for (int32_t i = 0; i < 3; ++i)
        mBodyDamage[i] = static_cast<float>(detailed.GetAeroDamage(i));
    mEngineLife = detailed.mEngineLife;
    mFullEngineLife = detailed.mFullEngineLife;
    mEngineDamage = detailed.mEngineExtraWear;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelDamage& wheel = mWheel[w];
        const HDWheel& from = detailed.GetWheel(w);
        const float wear = static_cast<float>(detailed.GetTireWear(w));
        DIALOG_ASSERT(
            WearInRange(wear) &&
            "physicsState.GetTireWear(w[i]) >= (0.6875) && physicsState.GetTireWear(w[i]) <= (1.0)");
        wheel.TireWear = wear;
        // The alignment is the bend of the wheel's toe and camber; as set up it is straight.
        wheel.mAlignment[0] = from.mBend.y;
        wheel.mAlignment[1] = from.mBend.z;
        wheel.mAlignmentSetUp[0] = wheel.mAlignmentSetUp[1] = 0.0;
        wheel.mPunctured = from.mPunctured ? 1 : 0;
        // Here the flag comes from the physics while GraphicsWheelAttached still comes from the
        // graphics, so the two can disagree; the assertion below tests that.
        wheel.WheelDisconnected = from.mDetached ? 1 : 0;
        // In units of the suspension's bend.
        wheel.mSuspensionDamage = from.mBendAmount / HDVehicle::kBendUnit;
        DIALOG_ASSERT((wheel.GraphicsWheelAttached != wheel.WheelDisconnected) &&
                      "WheelDamage[i].GraphicsWheelAttached != WheelDamage[w[i]].WheelDisconnected");
    }
}

void DamageState::ApplyToVehicle(VehGraphics& graphics, Vehicle& vehicle) const
{
    vehicle.SetBodyDamageValues(mBodyDamage);
    ApplyPieces(*this, graphics);
    // The car loses again what it had lost: the rear wing, the front wing, the body parts.
    // A piece the car's model does not have was never lost.
    if (graphics.mRearWing.ins != nullptr && mDetachableAttached[1] == 0)
        vehicle.ApplyDamage(5);
    if (graphics.mFrontWing.ins != nullptr && mDetachableAttached[0] == 0)
        vehicle.ApplyDamage(4);
    // The damage codes run on from one another: 0 to 3 are the wheels, 4 the front wing, 5 the
    // rear wing and 6 to 13 the body parts, so body part 2 is code 8.
    for (int32_t i = 0; i < kNumBodyParts; ++i)
        if (graphics.mBodyPart[i].ins != nullptr && mBodyPartAttached[i] == 0)
            vehicle.ApplyDamage(6 + i);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelDamage& wheel = mWheel[w];
        DIALOG_ASSERT((wheel.GraphicsWheelAttached != wheel.WheelDisconnected) &&
                      "WheelDamage[i].GraphicsWheelAttached != WheelDamage[i].WheelDisconnected");
        // The compound is chosen before the wear and puncture are written, so the record's tyre
        // condition is what is set last.
        if (vehicle.mTireBrand != nullptr)
            vehicle.SetTireCompound(w, vehicle.mTireCompoundIndex, false);
        graphics.mWheel[w].tire.attached = wheel.GraphicsWheelAttached != 0 ? 1 : 0;
        DIALOG_ASSERT(WearInRange(wheel.TireWear) &&
                      "WheelDamage[i].TireWear >= (0.6875) && WheelDamage[i].TireWear <= (1.0)");
        vehicle.mWheel[w].mWear = wheel.TireWear;
        if (wheel.mPunctured != 0)
            vehicle.mWheel[w].ApplyPuncture();
        if (wheel.WheelDisconnected != 0)
            vehicle.ApplyDamage(w);
    }
}

void DamageState::ApplyToHDVehicle(VehGraphics& graphics, Vehicle& vehicle, HDVehicle& detailed) const
{
    (void)vehicle;
    detailed.mEngineExtraWear = mEngineDamage;
    for (int32_t i = 0; i < 3; ++i)
        detailed.SetAeroDamage(i, mBodyDamage[i]);
    detailed.SetEngineLife(mEngineLife);
    ApplyPieces(*this, graphics);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelDamage& wheel = mWheel[w];
        DIALOG_ASSERT((wheel.GraphicsWheelAttached != wheel.WheelDisconnected) &&
                      "WheelDamage[i].GraphicsWheelAttached != WheelDamage[i].WheelDisconnected");
        // Each wheel is mounted before its condition is set, and taken off again further down if
        // the record has it disconnected.
        detailed.MountWheel(w);
        // Wheels 0 and 1 both take the compound of entry 0, wheels 2 and 3 that of entry 2.
        detailed.SetTireCompoundIndex(w, detailed.mTireCompound[w < 2 ? 0 : 2]);
        graphics.mWheel[w].tire.attached = wheel.GraphicsWheelAttached != 0 ? 1 : 0;
        detailed.SetWheelBend(w, wheel.mAlignment[0], wheel.mAlignment[1]);
        DIALOG_ASSERT(WearInRange(wheel.TireWear) &&
                      "WheelDamage[i].TireWear >= (0.6875) && WheelDamage[i].TireWear <= (1.0)");
        detailed.SetTireWear(w, wheel.TireWear);
        HDWheel& to = detailed.GetWheel(w);
        if (wheel.mPunctured != 0)
            to.Puncture(true);
        if (wheel.WheelDisconnected != 0)
            detailed.DetachWheel(w);
        // The bend came back with the alignment: bending it again by the suspension damage
        // would bend the wheel twice. The damage stays the measure the pit and a repair read.
        to.mBendAmount = std::max(0.0, wheel.mSuspensionDamage) * HDVehicle::kBendUnit;
    }
}

void DamageState::StartRepair(float budget)
{
    // The budget is only stored: UpdateRepair does not stop when it is used up, and FinishRepair
    // alone compares it with the time spent. The time spent on single items is not cleared, so a
    // refit cut short goes on from where it stopped.
    mRepairBudget = budget;
    mRepairSpent = 0.0f;
    mRepairing = 1;
    for (int32_t& status : mItemStatus)
        status = REPAIR_UNTOUCHED;
}

bool DamageState::UpdateRepair(float dt)
{
    // With no repair running, the call changes nothing and only reports whether the car is
    // undamaged.
    if (mRepairing == 0)
        return mDamageLevel == 0;
    mRepairSpent += dt;
    if (mDamageLevel < 0 || mDamageLevel > 2)
        return mDamageLevel == 0;

    bool left = false;
    // Every item receives the whole step, not a share of it, so the total repair takes as long as
    // its slowest item.
    RefitPart(mFixedPartPresent, mFixedPartRefitTime, mFixedPartSpent, dt, &mItemStatus[RITEM_FIXED_PART],
              left);
    for (int32_t i = 0; i < 2; ++i)
        RefitPart(mDetachableAttached[i], mDetachableRefitTime[i], mDetachableSpent[i], dt,
                  &mItemStatus[RITEM_FIRST_DETACHABLE + i], left);
    // Body parts have no status slot, hence the null pointer, but a missing one still sets left
    // and holds the damage level up.
    for (int32_t i = 0; i < kNumBodyParts; ++i)
        RefitPart(mBodyPartAttached[i], mBodyPartRefitTime[i], mBodyPartSpent[i], dt, nullptr, left);

    // The slots are not in component order: the first component reports in slot 4 and the second
    // in slot 3. Use the enumerators, not an index added to a base.
    RepairComponent(mBodyDamage[0], mBodyRepairTime[0], dt, mItemStatus[RITEM_BODY_FIRST], left);
    RepairComponent(mBodyDamage[1], mBodyRepairTime[1], dt, mItemStatus[RITEM_BODY_SECOND], left);
    RepairComponent(mBodyDamage[2], mBodyRepairTime[2], dt, mItemStatus[RITEM_BODY_THIRD], left);

    // Only an engine below 90 percent of its full life is rebuilt, and reaching 90 percent
    // restores it fully. With a full life of 36000, a life of 30000 and a rebuild time of 14400 s,
    // each step of 720 s adds 1800: the first gives 31800, still below 32400, and the second gives
    // 33600, which becomes 36000. A full life of 0, the default, skips the rebuild for any life of
    // 0 or more.
    if (0.9 * mFullEngineLife > mEngineLife)
    {
        mEngineLife += dt * mFullEngineLife / mEngineRebuildTime;
        if (mEngineLife < 0.9 * mFullEngineLife)
        {
            mItemStatus[RITEM_ENGINE_LIFE] = REPAIR_IN_PROGRESS;
            left = true;
        }
        else
        {
            mEngineLife = mFullEngineLife;
            mItemStatus[RITEM_ENGINE_LIFE] = REPAIR_DONE;
        }
    }
    RepairComponent(mEngineDamage, mEngineDamageRepairTime, dt, mItemStatus[RITEM_ENGINE_DAMAGE], left);

    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelDamage& wheel = mWheel[w];
        // A wheel change in progress does not hold the damage level up.
        wheel.mWheelChangeSpent += dt;
        // Runs for all wheels, damaged or not, so a repair of at least the change time also renews
        // sound tyres.
        if (wheel.mWheelChangeSpent >= mWheelChangeTime)
        {
            // Both attachment flags change together, since the capture and apply methods assert
            // that they are opposites.
            wheel.WheelDisconnected = 0;
            wheel.GraphicsWheelAttached = 1;
            wheel.TireWear = 1.0f;
            wheel.mPunctured = 0;
            // Held at the change time, so the count does not grow further while the repair goes
            // on.
            wheel.mWheelChangeSpent = mWheelChangeTime;
            mItemStatus[RITEM_WHEEL_CHANGE + w] = REPAIR_REPLACED;
        }
        else
        {
            mItemStatus[RITEM_WHEEL_CHANGE + w] = REPAIR_IN_PROGRESS;
        }
        RepairComponent(wheel.mSuspensionDamage, mSuspensionRepairTime, dt, mItemStatus[RITEM_SUSPENSION + w],
                        left);
        if (std::fabs(wheel.mAlignment[0] - wheel.mAlignmentSetUp[0]) > 0.0001)
        {
            // Alignment is not reduced bit by bit as suspension damage is: the angles stay as they
            // are until the time is reached, then both jump to their set-up values. At 900 s and
            // steps of 300 s, that is the third step.
            wheel.mAlignmentSpent += dt;
            if (wheel.mAlignmentSpent >= mAlignmentTime)
            {
                wheel.mAlignment[0] = wheel.mAlignmentSetUp[0];
                wheel.mAlignment[1] = wheel.mAlignmentSetUp[1];
                wheel.mAlignmentSpent = mAlignmentTime;
                mItemStatus[RITEM_ALIGNMENT + w] = REPAIR_DONE;
            }
            else
            {
                mItemStatus[RITEM_ALIGNMENT + w] = REPAIR_IN_PROGRESS;
                left = true;
            }
        }
    }
    // Reached with nothing outstanding except perhaps a wheel change, so the level can drop to 0
    // while a wheel is still 5 s into its 20 s.
    if (!left)
        mDamageLevel = 0;
    return mDamageLevel == 0;
}

void DamageState::FinishRepair(bool apply)
{
    // A budget of 600 s with 450 s spent gives one last step of 150 s. The comparison also keeps a
    // negative step from being passed once the budget is overrun.
    if (mRepairing != 0 && apply && mRepairBudget > mRepairSpent)
        UpdateRepair(mRepairBudget - mRepairSpent);
    mRepairing = 0;
}

void DamageState::Write(uint8_t* record) const
{
    // The caller's buffer must hold kSize bytes.
    RecordWriter writer(record, kSize);
    VisitFields(*this, writer);
}

void DamageState::Read(const uint8_t* record)
{
    // Values are taken without reporting a fault, so a record from storage goes through Check
    // first.
    RecordReader reader(record, kSize);
    VisitFields(*this, reader);
}

bool DamageState::Check(const uint8_t* record, const char** why)
{
    RecordChecker checker(record, kSize);
    // Supplies the field list for the walk; being const, it cannot be changed by the checker.
    const DamageState fields;
    VisitFields(fields, checker);
    const char* fault = checker.Fault();
    // The wheel tests compare fields with each other and rely on the flags being 0 or 1, so they
    // run only after the single fields have passed.
    if (fault == nullptr)
    {
        DamageState state;
        state.Read(record);
        for (const WheelDamage& wheel : state.mWheel)
        {
            if (wheel.GraphicsWheelAttached == wheel.WheelDisconnected)
                fault = "a wheel both on and off the car";
            else if (wheel.TireWear != 0.0f && !WearInRange(wheel.TireWear))
                fault = "a tyre wear out of range";
        }
    }
    // On success this stores null, so a caller may test the text instead of the result.
    if (why != nullptr)
        *why = fault;
    return fault == nullptr;
}

bool DamageState::IsCaptured() const
{
    // A newly constructed state has a wear of 0 on each wheel and so returns false.
    return std::all_of(std::begin(mWheel), std::end(mWheel),
                       [](const WheelDamage& wheel) { return WearInRange(wheel.TireWear); });
}

} // namespace qorv
