#include "app/shell/DamageState.h"

#include "app/dynamics/HDVehicle.h"
#include "app/render/VehGraphics.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

constexpr float kMinWear = 0.6875f;
constexpr float kMaxWear = 1.0f;
// The graphics' pieces: the front wing, the rear wing, then the eight body parts.
constexpr int32_t kFirstBodyPiece = 2;

bool WearInRange(float wear)
{
    return wear >= kMinWear && wear <= kMaxWear;
}

// A component repaired at a rate of one unit per repairTime seconds: status 3 and something
// left while above 0, else 0 with status 1. A component at or below 0 is left alone.
template <typename T> void RepairComponent(T& value, float repairTime, float dt, int32_t& status, bool& left)
{
    if (value <= 0)
        return;
    value -= static_cast<T>(dt / repairTime);
    if (value > 0)
    {
        status = REPAIR_IN_PROGRESS;
        left = true;
    }
    else
    {
        value = 0;
        status = REPAIR_DONE;
    }
}

// A missing part refitted after its refit time.
void RefitPart(uint8_t& attached, float refitTime, float& spent, float dt, int32_t* status, bool& left)
{
    if (attached != 0)
        return;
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
    for (int32_t i = 0; i < 2; ++i)
        graphics.mPieceAttached[i] = state.mDetachableAttached[i] != 0 ? 1 : 0;
    for (int32_t i = 0; i < DamageState::kNumBodyParts; ++i)
        graphics.mPieceAttached[kFirstBodyPiece + i] = state.mBodyPartAttached[i] != 0 ? 1 : 0;
}

} // namespace

DamageState::DamageState() = default;

void DamageState::CaptureFromVehicle(const VehGraphics& graphics, const Vehicle& vehicle)
{
    for (float& value : mReservedZero)
        value = 0.0f;
    // The damage level, the aerodynamic loss and the body damage components are the car's
    // damage model's; it fills them once it exists. The simple model has no engine damage.
    mEngineDamage = 0.0;
    mFixedPartPresent = graphics.mFixedPartPresent;
    for (int32_t i = 0; i < 2; ++i)
        mDetachableAttached[i] = graphics.mPieceExists[i] != 0 && graphics.mPieceAttached[i] != 0 ? 1 : 0;
    for (int32_t i = 0; i < kNumBodyParts; ++i)
    {
        const int32_t piece = kFirstBodyPiece + i;
        mBodyPartAttached[i] =
            graphics.mPieceExists[piece] != 0 && graphics.mPieceAttached[piece] != 0 ? 1 : 0;
    }
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelDamage& wheel = mWheel[w];
        wheel.GraphicsWheelAttached = graphics.mWheelAttached[w] != 0 ? 1 : 0;
        const float wear = vehicle.mWheel[w].mWear;
        DIALOG_ASSERT(
            WearInRange(wear) &&
            "vehicleState.GetTireWear(w[i]) >= (0.6875) && vehicleState.GetTireWear(w[i]) <= (1.0)");
        wheel.TireWear = wear;
        for (int32_t a = 0; a < 2; ++a)
        {
            wheel.mAlignment[a] = 0.0;
            wheel.mAlignmentSetUp[a] = 0.0;
        }
        wheel.mPunctured = vehicle.mWheel[w].mFlat != 0 ? 1 : 0;
        wheel.mSuspensionDamage = 0.0;
        wheel.WheelDisconnected = wheel.GraphicsWheelAttached != 0 ? 0 : 1;
    }
}

void DamageState::CaptureFromHDVehicle(const VehGraphics& graphics, const Vehicle& vehicle,
                                       HDVehicle& detailed)
{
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
        wheel.WheelDisconnected = from.mDetached ? 1 : 0;
        // In units of the suspension's bend.
        wheel.mSuspensionDamage = from.mBendAmount / HDVehicle::kBendUnit;
        DIALOG_ASSERT((wheel.GraphicsWheelAttached != wheel.WheelDisconnected) &&
                      "WheelDamage[i].GraphicsWheelAttached != WheelDamage[w[i]].WheelDisconnected");
    }
}

void DamageState::ApplyToVehicle(VehGraphics& graphics, Vehicle& vehicle) const
{
    ApplyPieces(*this, graphics);
    // The car loses again what it had lost: the rear wing, the front wing, the body parts.
    // A piece the car's model does not have was never lost.
    if (graphics.mPieceExists[1] != 0 && mDetachableAttached[1] == 0)
        vehicle.ApplyDamage(5);
    if (graphics.mPieceExists[0] != 0 && mDetachableAttached[0] == 0)
        vehicle.ApplyDamage(4);
    for (int32_t i = 0; i < kNumBodyParts; ++i)
        if (graphics.mPieceExists[kFirstBodyPiece + i] != 0 && mBodyPartAttached[i] == 0)
            vehicle.ApplyDamage(6 + i);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelDamage& wheel = mWheel[w];
        DIALOG_ASSERT((wheel.GraphicsWheelAttached != wheel.WheelDisconnected) &&
                      "WheelDamage[i].GraphicsWheelAttached != WheelDamage[i].WheelDisconnected");
        if (vehicle.mTireBrand != nullptr)
            vehicle.SetTireCompound(w, vehicle.mTireCompoundIndex, false);
        graphics.mWheelAttached[w] = wheel.GraphicsWheelAttached != 0 ? 1 : 0;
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
        detailed.MountWheel(w);
        detailed.SetTireCompoundIndex(w, detailed.mTireCompound[w < 2 ? 0 : 2]);
        graphics.mWheelAttached[w] = wheel.GraphicsWheelAttached != 0 ? 1 : 0;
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
    mRepairBudget = budget;
    mRepairSpent = 0.0f;
    mRepairing = 1;
    for (int32_t& status : mItemStatus)
        status = REPAIR_UNTOUCHED;
}

bool DamageState::UpdateRepair(float dt)
{
    if (mRepairing == 0)
        return mDamageLevel == 0;
    mRepairSpent += dt;
    if (mDamageLevel < 0 || mDamageLevel > 2)
        return mDamageLevel == 0;

    bool left = false;
    RefitPart(mFixedPartPresent, mFixedPartRefitTime, mFixedPartSpent, dt, &mItemStatus[RITEM_FIXED_PART],
              left);
    for (int32_t i = 0; i < 2; ++i)
        RefitPart(mDetachableAttached[i], mDetachableRefitTime[i], mDetachableSpent[i], dt,
                  &mItemStatus[RITEM_FIRST_DETACHABLE + i], left);
    for (int32_t i = 0; i < kNumBodyParts; ++i)
        RefitPart(mBodyPartAttached[i], mBodyPartRefitTime[i], mBodyPartSpent[i], dt, nullptr, left);

    RepairComponent(mBodyDamage[0], mBodyRepairTime[0], dt, mItemStatus[RITEM_BODY_FIRST], left);
    RepairComponent(mBodyDamage[1], mBodyRepairTime[1], dt, mItemStatus[RITEM_BODY_SECOND], left);
    RepairComponent(mBodyDamage[2], mBodyRepairTime[2], dt, mItemStatus[RITEM_BODY_THIRD], left);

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
        if (wheel.mWheelChangeSpent >= mWheelChangeTime)
        {
            wheel.WheelDisconnected = 0;
            wheel.GraphicsWheelAttached = 1;
            wheel.TireWear = 1.0f;
            wheel.mPunctured = 0;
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
    if (!left)
        mDamageLevel = 0;
    return mDamageLevel == 0;
}

void DamageState::FinishRepair(bool apply)
{
    if (mRepairing != 0 && apply && mRepairBudget > mRepairSpent)
        UpdateRepair(mRepairBudget - mRepairSpent);
    mRepairing = 0;
}

void DamageState::Write(uint8_t* record) const
{
    std::memset(record, 0, kSize);
    PutInt(record, 0, mDamageLevel);
    PutFloat(record, 4, mAeroLoss);
    PutInt(record, 8, mReserved);
    for (int32_t i = 0; i < 3; ++i)
    {
        PutFloat(record, 12 + 8 * i, mBodyDamage[i]);
        PutFloat(record, 16 + 8 * i, mBodyRepairTime[i]);
    }
    PutDouble(record, 40, mEngineLife);
    PutDouble(record, 48, mFullEngineLife);
    PutFloat(record, 56, mEngineRebuildTime);
    PutDouble(record, 64, mEngineDamage);
    PutFloat(record, 72, mEngineDamageRepairTime);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelDamage& wheel = mWheel[w];
        const size_t at = 80 + WheelDamage::kSize * static_cast<size_t>(w);
        record[at] = wheel.WheelDisconnected;
        for (int32_t a = 0; a < 2; ++a)
        {
            PutDouble(record, at + 8 + 16 * a, wheel.mAlignment[a]);
            PutDouble(record, at + 16 + 16 * a, wheel.mAlignmentSetUp[a]);
        }
        PutFloat(record, at + 40, wheel.TireWear);
        record[at + 44] = wheel.mPunctured;
        PutDouble(record, at + 48, wheel.mSuspensionDamage);
        record[at + 56] = wheel.GraphicsWheelAttached;
        PutFloat(record, at + 60, wheel.mWheelChangeSpent);
        PutFloat(record, at + 64, wheel.mAlignmentSpent);
    }
    PutFloat(record, 368, mWheelChangeTime);
    PutFloat(record, 372, mSuspensionRepairTime);
    PutFloat(record, 376, mAlignmentTime);
    for (int32_t i = 0; i < 4; ++i)
    {
        PutFloat(record, 380 + 4 * i, mReservedZero[i]);
        PutFloat(record, 396 + 4 * i, mReservedSixty[i]);
    }
    record[412] = mFixedPartPresent;
    PutFloat(record, 416, mFixedPartRefitTime);
    PutFloat(record, 420, mFixedPartSpent);
    for (int32_t i = 0; i < 2; ++i)
    {
        record[424 + 12 * i] = mDetachableAttached[i];
        PutFloat(record, 428 + 12 * i, mDetachableRefitTime[i]);
        PutFloat(record, 432 + 12 * i, mDetachableSpent[i]);
    }
    for (int32_t i = 0; i < kNumBodyParts; ++i)
    {
        record[448 + i] = mBodyPartAttached[i];
        PutFloat(record, 456 + 4 * i, mBodyPartRefitTime[i]);
        PutFloat(record, 488 + 4 * i, mBodyPartSpent[i]);
    }
    PutFloat(record, 520, mRepairBudget);
    PutFloat(record, 524, mRepairSpent);
    record[528] = mRepairing;
    for (int32_t i = 0; i < RITEM_COUNT; ++i)
        PutInt(record, 532 + 4 * i, mItemStatus[i]);
}

void DamageState::Read(const uint8_t* record)
{
    mDamageLevel = GetInt(record, 0);
    mAeroLoss = GetFloat(record, 4);
    mReserved = GetInt(record, 8);
    for (int32_t i = 0; i < 3; ++i)
    {
        mBodyDamage[i] = GetFloat(record, 12 + 8 * i);
        mBodyRepairTime[i] = GetFloat(record, 16 + 8 * i);
    }
    mEngineLife = GetDouble(record, 40);
    mFullEngineLife = GetDouble(record, 48);
    mEngineRebuildTime = GetFloat(record, 56);
    mEngineDamage = GetDouble(record, 64);
    mEngineDamageRepairTime = GetFloat(record, 72);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelDamage& wheel = mWheel[w];
        const size_t at = 80 + WheelDamage::kSize * static_cast<size_t>(w);
        wheel.WheelDisconnected = record[at] != 0 ? 1 : 0;
        for (int32_t a = 0; a < 2; ++a)
        {
            wheel.mAlignment[a] = GetDouble(record, at + 8 + 16 * a);
            wheel.mAlignmentSetUp[a] = GetDouble(record, at + 16 + 16 * a);
        }
        wheel.TireWear = GetFloat(record, at + 40);
        wheel.mPunctured = record[at + 44] != 0 ? 1 : 0;
        wheel.mSuspensionDamage = GetDouble(record, at + 48);
        wheel.GraphicsWheelAttached = record[at + 56] != 0 ? 1 : 0;
        wheel.mWheelChangeSpent = GetFloat(record, at + 60);
        wheel.mAlignmentSpent = GetFloat(record, at + 64);
    }
    mWheelChangeTime = GetFloat(record, 368);
    mSuspensionRepairTime = GetFloat(record, 372);
    mAlignmentTime = GetFloat(record, 376);
    for (int32_t i = 0; i < 4; ++i)
    {
        mReservedZero[i] = GetFloat(record, 380 + 4 * i);
        mReservedSixty[i] = GetFloat(record, 396 + 4 * i);
    }
    mFixedPartPresent = record[412] != 0 ? 1 : 0;
    mFixedPartRefitTime = GetFloat(record, 416);
    mFixedPartSpent = GetFloat(record, 420);
    for (int32_t i = 0; i < 2; ++i)
    {
        mDetachableAttached[i] = record[424 + 12 * i] != 0 ? 1 : 0;
        mDetachableRefitTime[i] = GetFloat(record, 428 + 12 * i);
        mDetachableSpent[i] = GetFloat(record, 432 + 12 * i);
    }
    for (int32_t i = 0; i < kNumBodyParts; ++i)
    {
        mBodyPartAttached[i] = record[448 + i] != 0 ? 1 : 0;
        mBodyPartRefitTime[i] = GetFloat(record, 456 + 4 * i);
        mBodyPartSpent[i] = GetFloat(record, 488 + 4 * i);
    }
    mRepairBudget = GetFloat(record, 520);
    mRepairSpent = GetFloat(record, 524);
    mRepairing = record[528] != 0 ? 1 : 0;
    for (int32_t i = 0; i < RITEM_COUNT; ++i)
        mItemStatus[i] = GetInt(record, 532 + 4 * i);
}

bool DamageState::IsFinite() const
{
    bool finite = std::isfinite(mAeroLoss) && std::isfinite(mEngineLife) && std::isfinite(mFullEngineLife) &&
                  std::isfinite(mEngineRebuildTime) && std::isfinite(mEngineDamage) &&
                  std::isfinite(mEngineDamageRepairTime) && std::isfinite(mWheelChangeTime) &&
                  std::isfinite(mSuspensionRepairTime) && std::isfinite(mAlignmentTime) &&
                  std::isfinite(mFixedPartRefitTime) && std::isfinite(mFixedPartSpent) &&
                  std::isfinite(mRepairBudget) && std::isfinite(mRepairSpent);
    for (int32_t i = 0; i < 3; ++i)
        finite = finite && std::isfinite(mBodyDamage[i]) && std::isfinite(mBodyRepairTime[i]);
    for (int32_t i = 0; i < 4; ++i)
        finite = finite && std::isfinite(mReservedZero[i]) && std::isfinite(mReservedSixty[i]);
    for (int32_t i = 0; i < 2; ++i)
        finite = finite && std::isfinite(mDetachableRefitTime[i]) && std::isfinite(mDetachableSpent[i]);
    for (int32_t i = 0; i < kNumBodyParts; ++i)
        finite = finite && std::isfinite(mBodyPartRefitTime[i]) && std::isfinite(mBodyPartSpent[i]);
    for (const WheelDamage& wheel : mWheel)
    {
        finite = finite && std::isfinite(wheel.mAlignment[0]) && std::isfinite(wheel.mAlignment[1]) &&
                 std::isfinite(wheel.mAlignmentSetUp[0]) && std::isfinite(wheel.mAlignmentSetUp[1]) &&
                 std::isfinite(wheel.TireWear) && std::isfinite(wheel.mSuspensionDamage) &&
                 std::isfinite(wheel.mWheelChangeSpent) && std::isfinite(wheel.mAlignmentSpent);
    }
    return finite;
}

} // namespace qorv
