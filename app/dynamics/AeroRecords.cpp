/*
 * Turns airspeed, spin and setting values into aerodynamic forces and coefficients.
 * AeroDirectional sums one force vector per axis, AeroYawShape gives a factor for the flow's yaw,
 * and the part records evaluate quadratics of a setting. Their coefficients must be filled in
 * before evaluation. Damage moves only the constant terms, which shifts a curve equally at every
 * setting.
 */
#include "app/dynamics/AeroRecords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
// The squared component times the coefficient vector of its sign.
Vector3d Directional(double v, const Vector3d& positive, const Vector3d& negative)
{
    // Squaring loses the sign of the speed, so the sign picks the vector instead.
    return (v > 0.0 ? positive : negative) * (v * v);
}

double RotationalDrag(double w, double coefficient)
{
    if (w == 0.0)
        return 0.0;
    // The sign is opposite to the spin, so a positive coefficient slows rotation either way.
    return (w > 0.0 ? -1.0 : 1.0) * w * w * coefficient;
}

// constant + linear s + quadratic s^2.
double Quadratic(const double p[3], double s)
{
    return (p[2] * s + p[1]) * s + p[0];
}

// How far a hit raises a setting part's drag and lift per unit of damage, and the most.
constexpr double kDragPerDamage = 0.23;
constexpr double kMostDragDamage = 0.25;
constexpr double kLiftPerDamage = 0.18;
constexpr double kMostLiftDamage = 0.2;

} // namespace

void AeroYawShape::Init(double reduction, double peakYaw, double peakFactor)
{
    mReduction = reduction;
    mTwicePeakYaw = 2.0 * peakYaw;
    // Without a positive peak yaw, Factor's range test fails for every yaw and the bump is
    // skipped, so this 0 is a harmless filler.
    mPiOverPeakYaw = peakYaw > 0.0 ? std::numbers::pi / peakYaw : 0.0;
    mPeakTerm = (peakFactor - 1.0) * 0.5;
}

double AeroYawShape::Factor(double x, double z) const
{
    double f = 1.0;
    if (mPeakTerm != 0.0)
    {
        // Forward travel is along -z, so negating z makes straight ahead yaw 0; the absolute value
        // treats left and right alike.
        const double yaw = std::fabs(std::atan2(x, -z));
        // With peak yaw 0.2 and peak factor 1.5 the term is 0.25: the factor is 1 at yaw 0, 1.5 at
        // 0.2 and back to 1 at 0.4, where the bump ends without a step.
        if (yaw < mTwicePeakYaw)
            f = 1.0 + mPeakTerm * (1.0 - std::cos(yaw * mPiOverPeakYaw));
    }
    const double d = x * x + z * z;
    if (d > 0.0)
    {
        // This is the squared cosine of the yaw. At 45 degrees it is 0.5, its fourth power 0.0625,
        // so 0.9375 of the reduction applies; at 90 degrees all of it does.
        const double q = z * z / d;
        f *= 1.0 - (1.0 - q * q * q * q) * mReduction;
    }
    return f;
}

void AeroDirectional::Set(const double (*directions)[3], const double rotation[3])
{
    for (int32_t i = 0; i < NUM_DIRECTIONS; ++i)
        mForce[i] = {directions[i][0], directions[i][1], directions[i][2]};
    mRotation = {rotation[0], rotation[1], rotation[2]};
}

void AeroDirectional::Evaluate(const Vector3d& airspeed, const Vector3d& angularVelocity, Vector3d& force,
                               Vector3d& torque) const
{
    force = Directional(airspeed.x, mForce[POS_X], mForce[NEG_X]) +
            Directional(airspeed.y, mForce[POS_Y], mForce[NEG_Y]) +
            Directional(airspeed.z, mForce[POS_Z], mForce[NEG_Z]);
    torque = {RotationalDrag(angularVelocity.x, mRotation.x), RotationalDrag(angularVelocity.y, mRotation.y),
              RotationalDrag(angularVelocity.z, mRotation.z)};
}

void AeroPart::SetSetting(double s)
{
    mLift = Quadratic(mLiftParams, s);
    mDrag = Quadratic(mDragParams, s);
}

void AeroSettingPart::Init(const double drag[3], const double lift[3])
{
    std::copy(drag, drag + 3, mDragParams);
    std::copy(lift, lift + 3, mLiftParams);
    mUndamagedDrag = drag[0];
    mUndamagedLift = lift[0];
}

void AeroSettingPart::Evaluate(double s, double& drag, double& lift) const
{
    drag = Quadratic(mDragParams, s);
    lift = Quadratic(mLiftParams, s);
}

void AeroSettingPart::Damage(double amount)
{
    // The cap is on the accumulated total, so repeated hits cannot exceed it.
    mDragParams[0] = std::clamp(mDragParams[0] + kDragPerDamage * amount, mUndamagedDrag,
                                mUndamagedDrag + kMostDragDamage);
    mLiftParams[0] = std::clamp(mLiftParams[0] + kLiftPerDamage * amount, mUndamagedLift,
                                mUndamagedLift + kMostLiftDamage);
}

double AeroSettingPart::DamageAmount() const
{
    // Capped hits read back smaller: after Damage(2.0) on an undamaged part, drag gives 0.25 /
    // 0.23 = 1.09 and lift 0.2 / 0.18 = 1.11, so the result is 1.11.
    return std::max({0.0, (mDragParams[0] - mUndamagedDrag) / kDragPerDamage,
                     (mLiftParams[0] - mUndamagedLift) / kLiftPerDamage});
}

void AeroSettingPart::Repair()
{
    mDragParams[0] = mUndamagedDrag;
    mLiftParams[0] = mUndamagedLift;
}

} // namespace qorv
