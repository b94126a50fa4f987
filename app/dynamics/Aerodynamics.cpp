// The air's forces on the detailed car in each force stage: the body's drag and lift by
// travel direction with its forward drag from the ride heights, the diffuser's downforce
// from ride height and rake with its stall, the two fender flares, the front wing (lifting
// by its height over the ground) and the rear wing, and the rotational drag. Air speed is
// the chassis' velocity against the wind, in chassis axes.
#include "app/dynamics/HDVehicle.h"

#include "app/slots/Slot.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr int32_t kAerodynamicsFrontWingPiece = 0;
constexpr int32_t kRearWingPiece = 1;

} // namespace

void HDVehicle::UpdateAero()
{
    RigidBody& chassis = *mBody;
    const double frontHeight =
        std::clamp((mUndertrayClearance[0] + mUndertrayClearance[1]) * 0.5, 0.0, mBodyMaxHeight);
    const double rearHeight =
        std::clamp((mUndertrayClearance[2] + mUndertrayClearance[3]) * 0.5, 0.0, mBodyMaxHeight);

    Vector3d wind;
    if (mSlot != nullptr)
    {
        const Vector3& w = mSlot->mVehicle.mWind;
        wind = chassis.ToBody({w.x, w.y, w.z});
    }
    mBodyAero.mForce[AeroDirectional::NEG_Z].z = mBodyDragBase + mRadiatorDrag +
                                                 (frontHeight + rearHeight) * 0.5 * mBodyDragHeightAvg +
                                                 std::fabs(frontHeight - rearHeight) * mBodyDragHeightDiff;

    // Body.
    const Vector3d air = chassis.ToBody(chassis.mVel) - wind;
    const Vector3d spin = chassis.ToBody(chassis.mAngVel);
    Vector3d force;
    Vector3d torque;
    mBodyAero.Evaluate(air, spin, force, torque);
    chassis.AddForceAtPoint(chassis.ToWorld(mBodyAeroCenter), chassis.ToWorld(force));

    // Diffuser: only in forward travel, and only pressing the car down.
    const AeroDiffuser& d = mDiffuser;
    if (d.mPresent && air.z < 0.0)
    {
        const double g = std::min(rearHeight, d.mMaxRearHeight);
        const double rake = std::clamp(rearHeight - frontHeight - d.mRakeOffset, -d.mMaxRake, d.mMaxRake);
        double downforce = d.mBase + g * d.mRearHeight + g * g * d.mRearHeightSquared +
                           frontHeight * d.mFrontHeight + rake * d.mRake + rake * rake * d.mRakeSquared;
        if (d.mStallHeight != 0.0)
        {
            const double lowest = std::min(frontHeight, rearHeight);
            const double mean = (mUndertrayClearance[0] + mUndertrayClearance[1] + mUndertrayClearance[2] +
                                 mUndertrayClearance[3]) *
                                0.25;
            const double o = lowest + (mean - lowest) * d.mStallBlend;
            if (o < d.mStallHeight)
                downforce *= (o <= 0.0 ? 0.0 : o * o * d.mStallSquared + o * d.mStallLinear) + d.mStallBase;
        }
        const double lift = d.mYaw.Factor(air.x, air.z) * downforce;
        if (lift < 0.0)
            chassis.AddForceAtPoint(chassis.ToWorld(d.mCenter),
                                    chassis.ToWorld({0.0, lift * air.z * air.z, 0.0}));
    }

    // Fender flares, each at its own point's velocity.
    for (const AeroPart& part : mFender)
    {
        if (!part.mPresent)
            continue;
        const Vector3d r = chassis.ToWorld(part.mCenter);
        const Vector3d local = chassis.ToBody(chassis.PointVelocity(r));
        const double along = local.z - wind.z;
        if (!(along < 0.0))
            continue;
        const double q = along * along;
        const Vector3d flare{0.0, part.mYaw.Factor(local.x - wind.x, along) * part.mLift * q, part.mDrag * q};
        chassis.AddForceAtPoint(r, chassis.ToWorld(flare));
    }

    // Wings, while they are on the car.
    const struct
    {
        bool present;
        int32_t piece;
        const Vector3d& point;
        const AeroYawShape& yaw;
        AeroDirectional& aero;
        double lift;
    } wings[2] = {
        {mFrontWingPresent, kAerodynamicsFrontWingPiece, mFrontWingPoint, mFrontWingYaw, mFrontWingAero,
         mFrontWingLiftPerHeight * std::clamp(mFrontWingHeight, 0.0, mFrontWingMaxHeight) +
             mFrontWingBaseLift},
        {mRearWingPresent, kRearWingPiece, mRearWingCenter, mRearWingYaw, mRearWingAero, mRearWingLift}};
    for (const auto& wing : wings)
    {
        if (!wing.present || !IsWingOn(wing.piece))
            continue;
        const Vector3d r = chassis.ToWorld(wing.point);
        const Vector3d airAtWing = chassis.ToBody(chassis.PointVelocity(r)) - wind;
        wing.aero.mForce[AeroDirectional::NEG_Z].y = wing.yaw.Factor(airAtWing.x, airAtWing.z) * wing.lift;
        Vector3d wingForce;
        Vector3d wingTorque;
        wing.aero.Evaluate(airAtWing, spin, wingForce, wingTorque);
        chassis.AddForceAtPoint(r, chassis.ToWorld(wingForce));
        torque += wingTorque;
    }

    chassis.mTorque += chassis.ToWorld(torque);
}

} // namespace qorv
