// The aerodynamic coefficient records of the detailed model from the car's definition at the
// setup's wing, flare, radiator and brake-duct settings. Application points are taken from
// the axle centres (the wheel bodies' means at the height -CGHeight): the fenders and the
// front wing from the front axle's, the rear wing, body and diffuser from the rear axle's.
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SetupValues.h"

#include "app/vehicle/VehicleLoadData.h"

#include <algorithm>

namespace qorv
{

namespace
{

Vector3d ToVector(const double v[3])
{
    return {v[0], v[1], v[2]};
}

void SetDirectional(AeroDirectional& record, const AeroBodyParams& params)
{
    const double directions[AeroDirectional::NUM_DIRECTIONS][3] = {
        {params.left[0], params.left[1], params.left[2]}, {params.right[0], params.right[1], params.right[2]},
        {params.up[0], params.up[1], params.up[2]},       {params.down[0], params.down[1], params.down[2]},
        {params.aft[0], params.aft[1], params.aft[2]},    {params.fore[0], params.fore[1], params.fore[2]}};
    record.Set(directions, params.rot);
}

} // namespace

void HDVehicle::AxleCentres(const VehicleLoadData& load, Vector3d& front, Vector3d& rear) const
{
    front = rear = {};
    if (mWheel[W_FL].mWheel != nullptr && mWheel[W_RL].mWheel != nullptr)
    {
        front = (mWheel[W_FL].mWheel->mPos + mWheel[W_FR].mWheel->mPos) * 0.5;
        rear = (mWheel[W_RL].mWheel->mPos + mWheel[W_RR].mWheel->mPos) * 0.5;
    }
    front.y = rear.y = -load.cgHeight;
}

void HDVehicle::InitAero(const VehicleSetup& setup, const VehicleLoadData& load)
{
    Vector3d frontAxle;
    Vector3d rearAxle;
    AxleCentres(load, frontAxle, rearAxle);

    const FenderParams* fenders[2] = {&load.leftFender, &load.rightFender};
    const int32_t flareSettings[2] = {VM_LEFT_FENDER_FLARE, VM_RIGHT_FENDER_FLARE};
    for (int32_t side = 0; side < 2; ++side)
    {
        const FenderParams& def = *fenders[side];
        AeroPart& part = mFender[side];
        part.mPresent = def.present;
        std::copy(def.liftParams, def.liftParams + 3, part.mLiftParams);
        std::copy(def.dragParams, def.dragParams + 3, part.mDragParams);
        part.mYaw.Init(def.sideways, def.peakYaw[0], def.peakYaw[1]);
        part.mCenter = frontAxle + ToVector(def.center);
        part.SetSetting(SettingValue(setup, flareSettings[side]));
    }

    // The settings the pit crew may change.
    mFrontWingSetting = SettingValue(setup, VM_FRONT_WING);
    mRearWingSetting = SettingValue(setup, VM_REAR_WING);
    mRadiatorSetting = SettingValue(setup, VM_RADIATOR);

    // Front wing: lift at the setting plus a term per metre of height, drag at the setting.
    mFrontWingPresent = load.fwPresent;
    SetDirectional(mFrontWingAero, load.fwAero);
    mFrontWingPart.Init(load.fwDragParams, load.fwLiftParams);
    EvaluateFrontWing();
    mFrontWingLiftPerHeight = load.fwLiftHeight;
    mFrontWingMaxHeight = load.fwMaxHeight;
    mFrontWingYaw.Init(load.fwLiftSideways, load.fwLiftPeakYaw[0], load.fwLiftPeakYaw[1]);
    mFrontWingPoint = frontAxle + ToVector(load.fwCenter);
    mFrontWingHeight = mFrontWingMaxHeight;

    mRearWingPresent = load.rwPresent;
    SetDirectional(mRearWingAero, load.rwAero);
    mRearWingPart.Init(load.rwDragParams, load.rwLiftParams);
    EvaluateRearWing();
    mRearWingYaw.Init(load.rwLiftSideways, load.rwLiftPeakYaw[0], load.rwLiftPeakYaw[1]);
    mRearWingCenter = rearAxle + ToVector(load.rwCenter);

    // Body: the brake ducts add their drag and lift per setting unit; the radiator its own,
    // with its cooling, per unit of its setting.
    const double brakeDuct = SettingValue(setup, VM_BRAKE_DUCT);
    SetDirectional(mBodyAero, load.bodyAero);
    mBodyDragBase = mUndamagedBodyDragBase = load.bodyDragBase + brakeDuct * load.brakeDuctDrag;
    mBodyLift = mBodyAero.mForce[AeroDirectional::NEG_Z].y + brakeDuct * load.brakeDuctLift;
    const double radiatorDrag[3] = {0.0, load.radiatorDrag, 0.0};
    const double radiatorLift[3] = {0.0, load.radiatorLift, 0.0};
    mRadiatorPart.Init(radiatorDrag, radiatorLift);
    mRadiatorCoolingParams[0] = load.radiatorCooling[0];
    mRadiatorCoolingParams[1] = load.radiatorCooling[1];
    EvaluateRadiator();
    mBodyAero.mForce[AeroDirectional::NEG_Z].z = mBodyDragBase + mRadiatorDrag;
    mBodyDragHeightAvg = load.bodyDragHeightAvg;
    mBodyDragHeightDiff = load.bodyDragHeightDiff;
    mBodyMaxHeight = load.bodyMaxHeight;
    mBodyAeroCenter = rearAxle + ToVector(load.bodyCenter);

    // Diffuser: "DiffuserBase" (base, per metre and per square metre of rear height),
    // "DiffuserFrontHeight", "DiffuserRake" (offset, per unit and per square unit of rake),
    // "DiffuserLimits" (the stall's blend towards the mean clearance, the largest rear
    // height, the largest rake) and "DiffuserStall" (height, depth).
    AeroDiffuser& d = mDiffuser;
    d = AeroDiffuser{};
    d.mPresent = load.diffuserPresent;
    d.mBase = load.diffuserBase[0];
    d.mRearHeight = load.diffuserBase[1];
    d.mRearHeightSquared = load.diffuserBase[2];
    d.mFrontHeight = load.diffuserFrontHeight;
    d.mRakeOffset = load.diffuserRake[0];
    d.mRake = load.diffuserRake[1];
    d.mRakeSquared = load.diffuserRake[2];
    d.mStallBlend = std::clamp(load.diffuserLimitLow, 0.0, 1.0);
    d.mMaxRearHeight = load.diffuserLimitBase;
    d.mMaxRake = load.diffuserLimitRake;
    const double stallHeight = load.diffuserStall[0];
    const double stallDepth = load.diffuserStall[1];
    if (stallHeight > 0.0)
    {
        d.mStallHeight = stallHeight;
        d.mStallSquared = -stallDepth / (stallHeight * stallHeight);
        d.mStallLinear = 2.0 * stallDepth / stallHeight;
        d.mStallBase = 1.0 - stallDepth;
    }
    d.mYaw.Init(load.diffuserSideways, load.diffuserPeakYaw[0], load.diffuserPeakYaw[1]);
    d.mCenter = rearAxle + ToVector(load.diffuserCenter);
}

} // namespace qorv
