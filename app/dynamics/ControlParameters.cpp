// The controls', gearbox's, engine limits' and engine state's share of the detailed model's
// set-up: what they copy from the definition and the setup, and the states they start from.
#include "app/dynamics/HDVehicle.h"

#include "app/core/GameState.h"
#include "app/vehicle/VehicleLoadData.h"

#include <algorithm>

namespace qorv
{

void HDVehicle::ResetControlState()
{
    mSteer = mThrottle = mBrake = mHandbrake = mClutch = mShiftClutch = 0.0;
    mDriverSteer = mDriverThrottle = mDriverBrake = mDriverClutch = 0.0;
    mThrottlePedal = mPrevClutch = mThrottleCut = 0.0;
    std::fill(mStepAidLevel, mStepAidLevel + kNumAids, 0);
    mAutoReverse = false;

    mGear = mSelectedGear = mShiftDirection = 0;
    mShiftTimer = 0.0;
    mLastShiftRequest = 0;
    mLastNeutralRequest = false;
    mLastGearRequest = -2;
    mLastShiftKind = SHIFT_MANUAL_UP;
    mLastShiftTime = 0.0;
    mAutoReverseTimer = 0.0f;

    mLaunchState = LAUNCH_OFF;
    mHoldBrake = HB_NONE;
    mIgnition = mPitLimiter = false;
    mCrankTimer = 0.0;
    mRevCutTime = 0.06f;
    mLimiterCutTime = 0.09f;
    mRevCutTimer = mLimiterCutTimer = 0.0f;
    mBrakeBiasMod = Modification{};

    mOilPressure = mWaterPressure = 0.0;
    mOilRefTemp = mCombustionHeat = mEngineSpeedHeat = mOilCooling = 0.0;
    mOilWaterTransfer[0] = mOilWaterTransfer[1] = 0.0;
    mWaterCooling = 0.0;
    mEngineExtraWear = 0.0;
    std::fill(mFailureSmoke, mFailureSmoke + 3, 0.0f);

    mBestWaypoint = mRecoveryWaypoint = nullptr;
    mBestWaypointPos = mRecoveryWaypointPos = mLateralTarget = {};
    mAllowedSpeed = mHelpSteer = 0.0;
    mPathTracked = false;
    mPitLateral = 0.0;
    std::fill(mLaneGuardAnchor, mLaneGuardAnchor + 3, 0.0f);
    mEntryCurve = mExitCurve = PitCurve{};
    mStopOffset = mCurveSteer = 0.0f;
    std::fill(mLastCurvePos, mLastCurvePos + 3, 0.0f);
}

void HDVehicle::InitControls(const VehicleSetup& setup, const VehicleLoadData& load)
{
    // The player drives from the start unless the menus show over the session.
    mControlsEnabled = !gGameState.IsMenuMode();
    // The gearbox in neutral with no shift made, the engine off, no launch.
    ResetControlState();

    // Limits and brake bias.
    mHoldBrake = HB_START;
    mRevCutTime = static_cast<float>(load.revLimitDuration);
    mLimiterCutTime = static_cast<float>(load.speedLimitDuration);
    if (const Modification* bias = setup.Mod(VM_REAR_BRAKE))
        mBrakeBiasMod = *bias;
    mRearBrakeBias = mBrakeBiasMod.SimpleValue();

    // Engine temperatures.
    mOilRefTemp = load.optimumOilTemp; // read in kelvin
    mCombustionHeat = load.combustionHeat;
    mEngineSpeedHeat = load.engineSpeedHeat;
    mOilCooling = load.oilMinimumCooling;
    mOilWaterTransfer[0] = load.oilWaterHeatTransfer[0];
    mOilWaterTransfer[1] = load.oilWaterHeatTransfer[1];
    mWaterCooling = load.waterMinimumCooling;
    // The radiator's cooling follows its setting with its aerodynamics.
}

} // namespace qorv
