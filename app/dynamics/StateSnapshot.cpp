// The detailed model's state in and out of its saved record. Bodies are not part of it: after
// a load the per-slot vehicle places the car.
#include "app/dynamics/HDVehicle.h"

#include "app/core/Trace.h"
#include "app/vehicle/TireBrand.h"

#include <algorithm>

namespace qorv
{

// Copies the wheel's wear, temperatures, pressures and grip values into the record without
// changing the wheel. Flags are written as 1 or 0 and read back by testing for nonzero.
void HDWheel::SaveState(HDWheelState& out) const
{
    out.mBrakeThickness = mBrakeThickness;
    out.mBrakeGain = mBrakeGain;
    out.mBrakeTemp = mBrakeTemp;
    out.mTireGasTemp = mTireGasTemp;
    out.mTirePressure = mTirePressure;
    out.mTireWear = mTireWear;
    std::copy(mTireSurfaceTemp, mTireSurfaceTemp + 3, out.mTireSurfaceTemp);
    out.mPunctured = mPunctured ? 1 : 0;
    out.mTireSpringBase = mTireSpringBase;
    out.mVerticalDamping = mVerticalDamping;
    out.mDryGripLatBase = mDryGripLatBase;
    out.mDryGripLat = mDryGripLat;
    out.mDryGripLongBase = mDryGripLongBase;
    out.mDryGripLong = mDryGripLong;
    out.mTirePressureRatio = mTirePressureRatio;
    out.mDetached = mDetached ? 1 : 0;
}

// Overwrites the tyre values in place, so the wheel's compound data has to be loaded before this
// runs.
void HDWheel::LoadState(const HDWheelState& in)
{
    mBrakeThickness = in.mBrakeThickness;
    mBrakeGain = in.mBrakeGain;
    mBrakeTemp = in.mBrakeTemp;
    mTireGasTemp = in.mTireGasTemp;
    mTirePressure = in.mTirePressure;
    mTireWear = in.mTireWear;
    std::copy(in.mTireSurfaceTemp, in.mTireSurfaceTemp + 3, mTireSurfaceTemp);
    mPunctured = in.mPunctured != 0;
    mTireSpringBase = in.mTireSpringBase;
    mVerticalDamping = in.mVerticalDamping;
    mDryGripLatBase = in.mDryGripLatBase;
    mDryGripLat = in.mDryGripLat;
    mDryGripLongBase = in.mDryGripLongBase;
    mDryGripLong = in.mDryGripLong;
    mTirePressureRatio = in.mTirePressureRatio;
    // The wheel is torn off again by the model, which knows its constraints.
}

// Mirrors LoadState field by field: a value added here is lost on loading unless it is also read
// there.
void HDVehicle::SaveState(HDVehicleState& out) const
{
    out.mFrontWing = mFrontWingSetting;
    out.mRearWing = mRearWingSetting;
    out.mRadiator = mRadiatorSetting;
    out.mBodyDragBase = mBodyDragBase;
    out.mEngineLife = mEngineLife;
    out.mIgnition = mIgnition ? 1 : 0;
    std::copy(mFailureSmoke, mFailureSmoke + 3, out.mFailureSmoke);
    out.mPitLimiter = mPitLimiter ? 1 : 0;
    // Narrowed to float, so a reloaded timer can differ slightly: 0.1 comes back as about
    // 0.1000000015.
    out.mCrankTimer = static_cast<float>(mCrankTimer);
    // Only entry 2 of the starter timing is stored; LoadState leaves the other entries as they
    // are.
    out.mStarterSoundTime = static_cast<float>(mStarterTiming[2]);
    out.mClutchWear = mClutchWear;
    out.mOilTemp = mOilTemp;
    out.mOilPressure = mOilPressure;
    out.mWaterTemp = mWaterTemp;
    out.mWaterPressure = mWaterPressure;
    out.mSelectedGear = mSelectedGear;
    out.mFuel = mFuel;
    // The bias is kept as a position in its range, and the load works out the actual value from
    // it.
    out.mBrakeBiasSetting = mBrakeBiasMod.setting;
    for (int32_t w = 0; w < W_MAX; ++w)
        mWheel[w].SaveState(out.mWheel[w]);
    out.mFrontCompound = mFrontCompound;
    out.mRearCompound = mRearCompound;
    out.mAtPitSpot = mAtPitSpot ? 1 : 0;
    out.mAutoPitState = mAutoPitState;
    out.mLaneGuardOn = mLaneGuardOn ? 1 : 0;
    out.mSteerOverride = mSteerOverride ? 1 : 0;
    out.mLaneGuardAnchored = mLaneGuardAnchored ? 1 : 0;
    std::copy(mLaneGuardAnchor, mLaneGuardAnchor + 3, out.mLaneGuardAnchor);
    out.mEntryCurve = mEntryCurve;
    out.mExitCurve = mExitCurve;
    out.mStopOffset = mStopOffset;
    std::copy(mLastCurvePos, mLastCurvePos + 3, out.mLastCurvePos);
    out.mCurveSteer = mCurveSteer;
    out.mLimiterCutTimer = mLimiterCutTimer;
    out.mRevCutTimer = mRevCutTimer;
}

// Gathers the bounds from the car as it is now, so a record is judged against the car that will
// receive it. Without a tyre brand the compound count is 0.
HDVehicleState::Limits HDVehicle::StateLimits() const
{
    const int32_t compounds = mTireBrand != nullptr ? mTireBrand->NumCompounds() : 0;
    return HDVehicleState::Limits{mNumGears, compounds, mBrakeBiasMod.number, mFuelCapacity};
}

// Restores the record in dependent steps: settings and fuel, then suspension and tyres, then wheel
// values and detachments, then controls and pit driving. Returns false on a refused record.
bool HDVehicle::LoadState(const HDVehicleState& in)
{
    const HDVehicleState::Limits limits = StateLimits();
    const char* why = nullptr;
    // The check comes before the first assignment, so a refused record leaves the model's state
    // unchanged.
    if (!in.Check(limits.numGears, limits.numCompounds, limits.brakeBiasSettings, limits.fuelCapacity, &why))
    {
        TRACE_LINE(TRACE_ERROR, "The detailed model's saved state is refused: %s", why);
        return false;
    }

    // 1-3. Settings, engine and fuel. The aerodynamic coefficients are not derived again.
    mFrontWingSetting = in.mFrontWing;
    mRearWingSetting = in.mRearWing;
    mRadiatorSetting = in.mRadiator;
    mBodyDragBase = in.mBodyDragBase;
    mEngineLife = in.mEngineLife;
    // The torque table is not in the record, so an engine life at or below zero has to clear its
    // extra part again here.
    if (mEngineLife <= 0.0)
        mTorqueTable.ClearExtra();
    mIgnition = in.mIgnition != 0;
    for (int32_t i = 0; i < 3; ++i)
        mFailureSmoke[i] = static_cast<float>(in.mFailureSmoke[i]);
    mClutchWear = in.mClutchWear;
    mOilTemp = in.mOilTemp;
    mOilPressure = in.mOilPressure;
    mWaterTemp = in.mWaterTemp;
    mWaterPressure = in.mWaterPressure;
    mFuel = in.mFuel;
    // The tank's mass has to follow the restored fuel: 50 gives 38, and an empty tank still has a
    // mass of 1.
    if (mFuelTank != nullptr)
        mFuelTank->SetMass(mFuel * 0.74 + 1.0);

    // 4-7. Suspensions straight, the saved compounds' tyres, then the saved wheel values over
    // them, and the torn-off wheels torn off again.
    for (int32_t w = 0; w < W_MAX; ++w)
        StraightenSuspension(w);
    // LoadTireData is given only a wheel, so each axle's compound is set before the calls for its
    // two wheels.
    mFrontCompound = in.mFrontCompound;
    LoadTireData(W_FL);
    LoadTireData(W_FR);
    mRearCompound = in.mRearCompound;
    LoadTireData(W_RL);
    LoadTireData(W_RR);
    // In the opposite order, loading the compounds would replace the saved wear, pressures and
    // grip.
    for (int32_t w = 0; w < W_MAX; ++w)
        mWheel[w].LoadState(in.mWheel[w]);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // HDWheel::LoadState does not restore the detached flag, so the record is asked directly,
        // once all four wheels have their values.
        if (in.mWheel[w].mDetached != 0)
            DetachWheel(w);
    }

    // 8-10. Limiter (without its sound), bias, starter, gear and the pit driving.
    mPitLimiter = in.mPitLimiter != 0;
    mBrakeBiasMod.setting = in.mBrakeBiasSetting;
    // Derived from the position just restored, so it must follow that assignment.
    mRearBrakeBias = mBrakeBiasMod.SimpleValue();
    mCrankTimer = in.mCrankTimer;
    mStarterTiming[2] = in.mStarterSoundTime;
    // Goes through SelectGear instead of writing mSelectedGear, so the gear is engaged the way a
    // shift engages it.
    SelectGear(in.mSelectedGear, SHIFT_SEQUENTIAL);
    mAtPitSpot = in.mAtPitSpot != 0;
    // Written directly because SetAutoPitState also signals the pit crew: leaving state 5 or 6
    // through it would call Overshoot(false) on an active crew.
    mAutoPitState = in.mAutoPitState;
    mLaneGuardOn = in.mLaneGuardOn != 0;
    mSteerOverride = in.mSteerOverride != 0;
    mLaneGuardAnchored = in.mLaneGuardAnchored != 0;
    std::copy(in.mLaneGuardAnchor, in.mLaneGuardAnchor + 3, mLaneGuardAnchor);
    mEntryCurve = in.mEntryCurve;
    mExitCurve = in.mExitCurve;
    mStopOffset = in.mStopOffset;
    std::copy(in.mLastCurvePos, in.mLastCurvePos + 3, mLastCurvePos);
    mCurveSteer = in.mCurveSteer;
    mLimiterCutTimer = in.mLimiterCutTimer;
    mRevCutTimer = in.mRevCutTimer;
    return true;
}

} // namespace qorv
