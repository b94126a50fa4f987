// Aerodynamic damage to the detailed model and the crew's repairs. A hit at the front breaks
// the front wing and the radiator, one at the side the radiator and the body by a random
// share, one at the rear the rear wing and the body: each raises drag and takes downforce
// away, within the caps of its part. The pit model reads the body damage and the
// aerodynamic condition, and the damage record carries each part's damage as one amount.
#include "app/dynamics/HDVehicle.h"

#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Shares of a front or rear hit taken by the wing; the rest goes to the radiator (front) or
// the body (rear).
constexpr double kWingShare = 0.25;
constexpr double kOtherShare = 0.75;
// Body drag per unit of damage, and the most it rises.
constexpr double kBodyDragPerDamage = 0.37;
constexpr double kMostBodyDragDamage = 0.4;

} // namespace

void HDVehicle::EvaluateFrontWing()
{
    mFrontWingPart.Evaluate(mFrontWingSetting, mFrontWingAero.mForce[AeroDirectional::NEG_Z].z,
                            mFrontWingBaseLift);
}

void HDVehicle::EvaluateRearWing()
{
    mRearWingPart.Evaluate(mRearWingSetting, mRearWingAero.mForce[AeroDirectional::NEG_Z].z, mRearWingLift);
}

void HDVehicle::EvaluateRadiator()
{
    mRadiatorPart.Evaluate(mRadiatorSetting, mRadiatorDrag, mRadiatorLift);
    mBodyAero.mForce[AeroDirectional::NEG_Z].y = mBodyLift + mRadiatorLift;
    mRadiatorCooling = mRadiatorCoolingParams[1] * mRadiatorSetting + mRadiatorCoolingParams[0];
}

void HDVehicle::DamageFrontWing(double amount)
{
    mFrontWingPart.Damage(amount);
    EvaluateFrontWing();
}

void HDVehicle::DamageRearWing(double amount)
{
    mRearWingPart.Damage(amount);
    EvaluateRearWing();
}

void HDVehicle::DamageRadiator(double amount)
{
    mRadiatorPart.Damage(amount);
    EvaluateRadiator();
}

void HDVehicle::DamageBodyDrag(double amount)
{
    mBodyDragBase = std::clamp(mBodyDragBase + kBodyDragPerDamage * amount, mUndamagedBodyDragBase,
                               mUndamagedBodyDragBase + kMostBodyDragDamage);
}

void HDVehicle::ApplyFrontImpact(double amount)
{
    DamageFrontWing(kWingShare * amount);
    DamageRadiator(kOtherShare * amount);
}

void HDVehicle::ApplySideImpact(double amount)
{
    const double share = gRandomTable.NextUniform();
    DamageRadiator(share * amount);
    DamageBodyDrag((1.0 - share) * amount);
}

void HDVehicle::ApplyRearImpact(double amount)
{
    DamageRearWing(kWingShare * amount);
    DamageBodyDrag(kOtherShare * amount);
}

void HDVehicle::RepairFrontWing()
{
    mFrontWingPart.Repair();
    EvaluateFrontWing();
}

void HDVehicle::RepairRearWing()
{
    mRearWingPart.Repair();
    EvaluateRearWing();
}

void HDVehicle::RepairBody()
{
    mRadiatorPart.Repair();
    EvaluateRadiator();
    mBodyDragBase = mUndamagedBodyDragBase;
}

void HDVehicle::RepairAll()
{
    RepairFrontWing();
    RepairBody();
    RepairRearWing();
    for (int32_t w = 0; w < W_MAX; ++w)
        StraightenSuspension(w);
    if (mSlot != nullptr)
        mSlot->mVehicle.mPitModel.SetItemNeeded(false, kPitItemSuspension);
}

double HDVehicle::GetAeroDamage(int32_t part) const
{
    switch (part)
    {
    case AERO_FRONT:
        return mFrontWingPart.DamageAmount();
    case AERO_BODY:
        return std::max(mRadiatorPart.DamageAmount(),
                        (mBodyDragBase - mUndamagedBodyDragBase) / kBodyDragPerDamage);
    case AERO_REAR:
        return mRearWingPart.DamageAmount();
    default:
        return 0.0;
    }
}

void HDVehicle::SetAeroDamage(int32_t part, double amount)
{
    switch (part)
    {
    case AERO_FRONT:
        RepairFrontWing();
        DamageFrontWing(amount);
        break;
    case AERO_BODY:
        RepairBody();
        DamageRadiator(amount);
        DamageBodyDrag(amount);
        break;
    case AERO_REAR:
        RepairRearWing();
        DamageRearWing(amount);
        break;
    default:
        break;
    }
}

float HDVehicle::GetBodyDamage() const
{
    const double damage = (mRadiatorPart.mLiftParams[0] - mRadiatorPart.mUndamagedLift) +
                          (mRadiatorPart.mDragParams[0] - mRadiatorPart.mUndamagedDrag);
    DIALOG_ASSERT(damage >= 0.0 && "bodyDamage >= 0.0F");
    return static_cast<float>(damage);
}

float HDVehicle::GetAeroCondition() const
{
    const double radiator = 4.0 * std::fabs(mRadiatorPart.mDragParams[0] - mRadiatorPart.mUndamagedDrag) +
                            5.0 * (mRadiatorPart.mLiftParams[0] - mRadiatorPart.mUndamagedLift);
    const double body = 2.5 * std::fabs(mBodyDragBase - mUndamagedBodyDragBase);
    return static_cast<float>(1.0f - 0.2f * (2.0 * radiator + body));
}

} // namespace qorv
