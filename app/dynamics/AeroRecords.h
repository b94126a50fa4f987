// The aerodynamic coefficient records of the detailed model: a yaw shape that scales a lift
// by the airflow's yaw, directional coefficient sets for the body and the wings, the fender
// flares and the diffuser. Air speeds are in chassis axes: x lateral, y up, z longitudinal
// with forward travel along -z.
#pragma once

#include "engine/physics/Vector3d.h"

namespace qorv
{

// How a lift changes with the yaw of the airflow, built from (reduction, peak yaw, peak
// factor): a bump to the peak factor at the peak yaw, and the reduction as the flow turns
// sideways.
struct AeroYawShape
{
    void Init(double reduction, double peakYaw, double peakFactor);
    // The factor at lateral airspeed x and longitudinal airspeed z.
    double Factor(double x, double z) const;

    double mReduction = 0.0;
    double mTwicePeakYaw = 0.0;
    double mPiOverPeakYaw = 0.0; // 0 when the peak yaw is not positive
    double mPeakTerm = 0.0;      // (peak factor - 1) / 2
};

// Force coefficients for travel along +x, -x, +y, -y, +z, -z (each a chassis-axes vector,
// scaled by the square of that airspeed component) and rotational drag about x, y and z.
struct AeroDirectional
{
    enum Direction
    {
        POS_X,
        NEG_X,
        POS_Y,
        NEG_Y,
        POS_Z,
        NEG_Z,
        NUM_DIRECTIONS
    };

    // From a definition's six direction vectors and rotational drag, in that order.
    void Set(const double (*directions)[3], const double rotation[3]);
    void Evaluate(const Vector3d& airspeed, const Vector3d& angularVelocity, Vector3d& force,
                  Vector3d& torque) const;

    Vector3d mForce[NUM_DIRECTIONS];
    Vector3d mRotation;
};

// A fender flare: lift and drag over the airspeed squared, set by the flare's setting.
struct AeroPart
{
    // Lift and drag at setting value s (constant + linear s + quadratic s^2).
    void SetSetting(double s);

    bool mPresent = false;
    double mLiftParams[3] = {};
    double mDragParams[3] = {};
    double mLift = 0.0;
    double mDrag = 0.0;
    AeroYawShape mYaw;
    Vector3d mCenter; // chassis frame
};

// A drag and a lift coefficient that follow a pit-adjustable setting (the front wing, the rear
// wing, the radiator): each constant + linear s + quadratic s^2 of the setting value s. A hit
// raises the two constant terms above their undamaged values, within a cap; a repair puts
// them back.
struct AeroSettingPart
{
    // The coefficient triples (constant, linear, quadratic) as the car is built.
    void Init(const double drag[3], const double lift[3]);
    // Drag and lift at setting value s.
    void Evaluate(double s, double& drag, double& lift) const;
    // Drag += 0.23 x amount (at most 0.25 over undamaged), lift += 0.18 x amount (at most
    // 0.2 over), neither below undamaged.
    void Damage(double amount);
    void Repair();
    // The damage amount the part shows: the larger of its drag's and its lift's.
    double DamageAmount() const;

    double mDragParams[3] = {};
    double mLiftParams[3] = {};
    double mUndamagedDrag = 0.0;
    double mUndamagedLift = 0.0;
};

// The diffuser's downforce from ride height and rake, with its stall near the ground.
struct AeroDiffuser
{
    bool mPresent = false;
    double mBase = 0.0;
    double mRearHeight = 0.0;
    double mRearHeightSquared = 0.0;
    double mFrontHeight = 0.0;
    double mRake = 0.0;
    double mRakeSquared = 0.0;
    double mRakeOffset = 0.0;
    double mMaxRake = 0.0;
    double mMaxRearHeight = 0.0;
    double mStallHeight = 0.0; // 0: no stall
    double mStallBlend = 0.0;
    double mStallSquared = 0.0;
    double mStallLinear = 0.0;
    double mStallBase = 0.0;
    AeroYawShape mYaw;
    Vector3d mCenter; // chassis frame
};

} // namespace qorv
