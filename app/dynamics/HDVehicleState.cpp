#include "app/dynamics/HDVehicleState.h"

#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// Offsets of the wheel record.
constexpr size_t kWheelPunctured = 72;
constexpr size_t kWheelSpringBase = 80;
constexpr size_t kWheelDetached = 136;

// Offsets of the vehicle record.
constexpr size_t kIgnition = 40;
constexpr size_t kFailureSmoke = 48;
constexpr size_t kPitLimiter = 72;
constexpr size_t kCrankTimer = 76;
constexpr size_t kClutchWear = 88;
constexpr size_t kSelectedGear = 128;
constexpr size_t kFuel = 136;
constexpr size_t kBrakeBias = 144;
constexpr size_t kAutoPitState = 740;
constexpr size_t kLaneGuardOn = 744;
constexpr size_t kLaneGuardAnchor = 748;
constexpr size_t kEntryCurve = 760;
constexpr size_t kExitCurve = 816;
constexpr size_t kStopOffset = 872;
constexpr size_t kLimiterCutTimer = 892;

void PutFloats(uint8_t* record, size_t offset, const float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        PutFloat(record, offset + 4 * static_cast<size_t>(i), values[i]);
}

void GetFloats(const uint8_t* record, size_t offset, float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = GetFloat(record, offset + 4 * static_cast<size_t>(i));
}

void PutCurve(uint8_t* record, size_t offset, const PitCurve& curve)
{
    PutFloats(record, offset, curve.mStart, 3);
    PutFloats(record, offset + 12, curve.mStartTangent, 3);
    PutFloats(record, offset + 24, curve.mEnd, 3);
    PutFloats(record, offset + 36, curve.mEndTangent, 3);
    PutFloat(record, offset + 48, curve.mLength);
    PutFloat(record, offset + 52, curve.mParameter);
}

void GetCurve(const uint8_t* record, size_t offset, PitCurve& curve)
{
    GetFloats(record, offset, curve.mStart, 3);
    GetFloats(record, offset + 12, curve.mStartTangent, 3);
    GetFloats(record, offset + 24, curve.mEnd, 3);
    GetFloats(record, offset + 36, curve.mEndTangent, 3);
    curve.mLength = GetFloat(record, offset + 48);
    curve.mParameter = GetFloat(record, offset + 52);
}

bool Finite(const double* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

bool Finite(const float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

bool Flag(uint8_t value)
{
    return value <= 1;
}

} // namespace

void HDWheelState::Write(uint8_t* record) const
{
    std::memset(record, 0, kSize);
    const double head[6] = {mBrakeThickness, mBrakeGain, mBrakeTemp, mTireGasTemp, mTirePressure, mTireWear};
    for (size_t i = 0; i < 6; ++i)
        PutDouble(record, 8 * i, head[i]);
    for (size_t i = 0; i < 3; ++i)
        PutDouble(record, 48 + 8 * i, mTireSurfaceTemp[i]);
    record[kWheelPunctured] = mPunctured;
    const double tyre[7] = {mTireSpringBase,  mVerticalDamping, mDryGripLatBase,   mDryGripLat,
                            mDryGripLongBase, mDryGripLong,     mTirePressureRatio};
    for (size_t i = 0; i < 7; ++i)
        PutDouble(record, kWheelSpringBase + 8 * i, tyre[i]);
    record[kWheelDetached] = mDetached;
}

void HDWheelState::Read(const uint8_t* record)
{
    double* head[6] = {&mBrakeThickness, &mBrakeGain, &mBrakeTemp, &mTireGasTemp, &mTirePressure, &mTireWear};
    for (size_t i = 0; i < 6; ++i)
        *head[i] = GetDouble(record, 8 * i);
    for (size_t i = 0; i < 3; ++i)
        mTireSurfaceTemp[i] = GetDouble(record, 48 + 8 * i);
    mPunctured = record[kWheelPunctured];
    double* tyre[7] = {&mTireSpringBase,  &mVerticalDamping, &mDryGripLatBase,   &mDryGripLat,
                       &mDryGripLongBase, &mDryGripLong,     &mTirePressureRatio};
    for (size_t i = 0; i < 7; ++i)
        *tyre[i] = GetDouble(record, kWheelSpringBase + 8 * i);
    mDetached = record[kWheelDetached];
}

void HDVehicleState::Write(uint8_t* record) const
{
    std::memset(record, 0, kSize);
    const double head[5] = {mFrontWing, mRearWing, mRadiator, mBodyDragBase, mEngineLife};
    for (size_t i = 0; i < 5; ++i)
        PutDouble(record, 8 * i, head[i]);
    record[kIgnition] = mIgnition;
    for (size_t i = 0; i < 3; ++i)
        PutDouble(record, kFailureSmoke + 8 * i, mFailureSmoke[i]);
    record[kPitLimiter] = mPitLimiter;
    PutFloat(record, kCrankTimer, mCrankTimer);
    PutFloat(record, kCrankTimer + 4, mStarterSoundTime);
    const double engine[5] = {mClutchWear, mOilTemp, mOilPressure, mWaterTemp, mWaterPressure};
    for (size_t i = 0; i < 5; ++i)
        PutDouble(record, kClutchWear + 8 * i, engine[i]);
    PutInt(record, kSelectedGear, mSelectedGear);
    PutDouble(record, kFuel, mFuel);
    PutInt(record, kBrakeBias, mBrakeBiasSetting);
    for (size_t w = 0; w < W_MAX; ++w)
        mWheel[w].Write(record + kWheels + HDWheelState::kSize * w);
    PutInt(record, kCompounds, mFrontCompound);
    PutInt(record, kCompounds + 4, mRearCompound);
    record[kAutoPit] = mAtPitSpot;
    PutInt(record, kAutoPitState, mAutoPitState);
    record[kLaneGuardOn] = mLaneGuardOn;
    record[kLaneGuardOn + 1] = mSteerOverride;
    record[kLaneGuardOn + 2] = mLaneGuardAnchored;
    PutFloats(record, kLaneGuardAnchor, mLaneGuardAnchor, 3);
    PutCurve(record, kEntryCurve, mEntryCurve);
    PutCurve(record, kExitCurve, mExitCurve);
    PutFloat(record, kStopOffset, mStopOffset);
    PutFloats(record, kStopOffset + 4, mLastCurvePos, 3);
    PutFloat(record, kStopOffset + 16, mCurveSteer);
    PutFloat(record, kLimiterCutTimer, mLimiterCutTimer);
    PutFloat(record, kLimiterCutTimer + 4, mRevCutTimer);
}

void HDVehicleState::Read(const uint8_t* record)
{
    double* head[5] = {&mFrontWing, &mRearWing, &mRadiator, &mBodyDragBase, &mEngineLife};
    for (size_t i = 0; i < 5; ++i)
        *head[i] = GetDouble(record, 8 * i);
    mIgnition = record[kIgnition];
    for (size_t i = 0; i < 3; ++i)
        mFailureSmoke[i] = GetDouble(record, kFailureSmoke + 8 * i);
    mPitLimiter = record[kPitLimiter];
    mCrankTimer = GetFloat(record, kCrankTimer);
    mStarterSoundTime = GetFloat(record, kCrankTimer + 4);
    double* engine[5] = {&mClutchWear, &mOilTemp, &mOilPressure, &mWaterTemp, &mWaterPressure};
    for (size_t i = 0; i < 5; ++i)
        *engine[i] = GetDouble(record, kClutchWear + 8 * i);
    mSelectedGear = GetInt(record, kSelectedGear);
    mFuel = GetDouble(record, kFuel);
    mBrakeBiasSetting = GetInt(record, kBrakeBias);
    for (size_t w = 0; w < W_MAX; ++w)
        mWheel[w].Read(record + kWheels + HDWheelState::kSize * w);
    mFrontCompound = GetInt(record, kCompounds);
    mRearCompound = GetInt(record, kCompounds + 4);
    mAtPitSpot = record[kAutoPit];
    mAutoPitState = GetInt(record, kAutoPitState);
    mLaneGuardOn = record[kLaneGuardOn];
    mSteerOverride = record[kLaneGuardOn + 1];
    mLaneGuardAnchored = record[kLaneGuardOn + 2];
    GetFloats(record, kLaneGuardAnchor, mLaneGuardAnchor, 3);
    GetCurve(record, kEntryCurve, mEntryCurve);
    GetCurve(record, kExitCurve, mExitCurve);
    mStopOffset = GetFloat(record, kStopOffset);
    GetFloats(record, kStopOffset + 4, mLastCurvePos, 3);
    mCurveSteer = GetFloat(record, kStopOffset + 16);
    mLimiterCutTimer = GetFloat(record, kLimiterCutTimer);
    mRevCutTimer = GetFloat(record, kLimiterCutTimer + 4);
}

bool HDVehicleState::Check(int32_t numGears, int32_t numCompounds, int32_t brakeBiasSettings,
                           double fuelCapacity, const char** why) const
{
    const char* fault = nullptr;
    // A model without a brand or a bias range has the one position 0.
    numCompounds = std::max(numCompounds, 1);
    brakeBiasSettings = std::max(brakeBiasSettings, 1);
    const double head[16] = {mFrontWing,
                             mRearWing,
                             mRadiator,
                             mBodyDragBase,
                             mEngineLife,
                             mFailureSmoke[0],
                             mFailureSmoke[1],
                             mFailureSmoke[2],
                             mClutchWear,
                             mOilTemp,
                             mOilPressure,
                             mWaterTemp,
                             mWaterPressure,
                             mFuel,
                             0.0,
                             0.0};
    const float timers[5] = {mCrankTimer, mStarterSoundTime, mLimiterCutTimer, mRevCutTimer, mStopOffset};
    bool wheelsFinite = true;
    bool wheelFlags = true;
    for (const HDWheelState& w : mWheel)
    {
        const double values[16] = {
            w.mBrakeThickness,     w.mBrakeGain,       w.mBrakeTemp,          w.mTireGasTemp,
            w.mTirePressure,       w.mTireWear,        w.mTireSurfaceTemp[0], w.mTireSurfaceTemp[1],
            w.mTireSurfaceTemp[2], w.mTireSpringBase,  w.mVerticalDamping,    w.mDryGripLatBase,
            w.mDryGripLat,         w.mDryGripLongBase, w.mDryGripLong,        w.mTirePressureRatio};
        wheelsFinite = wheelsFinite && Finite(values, 16);
        wheelFlags = wheelFlags && Flag(w.mPunctured) && Flag(w.mDetached);
    }
    const bool curvesFinite = Finite(mLaneGuardAnchor, 3) && Finite(mEntryCurve.mStart, 3) &&
                              Finite(mEntryCurve.mStartTangent, 3) && Finite(mEntryCurve.mEnd, 3) &&
                              Finite(mEntryCurve.mEndTangent, 3) && Finite(&mEntryCurve.mLength, 2) &&
                              Finite(mExitCurve.mStart, 3) && Finite(mExitCurve.mStartTangent, 3) &&
                              Finite(mExitCurve.mEnd, 3) && Finite(mExitCurve.mEndTangent, 3) &&
                              Finite(&mExitCurve.mLength, 2) && Finite(mLastCurvePos, 3) &&
                              Finite(&mCurveSteer, 1);
    if (!Finite(head, 16) || !Finite(timers, 5) || !wheelsFinite || !curvesFinite)
        fault = "a value is not a finite number";
    else if (!Flag(mIgnition) || !Flag(mPitLimiter) || !Flag(mAtPitSpot) || !Flag(mLaneGuardOn) ||
             !Flag(mSteerOverride) || !Flag(mLaneGuardAnchored) || !wheelFlags)
        fault = "a flag is neither 0 nor 1";
    else if (mSelectedGear < -1 || mSelectedGear > numGears)
        fault = "the gear is outside the gearbox";
    else if (mFrontCompound < 0 || mFrontCompound >= numCompounds || mRearCompound < 0 ||
             mRearCompound >= numCompounds)
        fault = "a tyre compound is outside the brand";
    else if (mBrakeBiasSetting < 0 || mBrakeBiasSetting >= brakeBiasSettings)
        fault = "the brake bias is outside its settings";
    else if (mFuel < 0.0 || mFuel > fuelCapacity)
        fault = "the fuel is outside the tank";
    if (why != nullptr)
        *why = fault;
    return fault == nullptr;
}

} // namespace qorv
