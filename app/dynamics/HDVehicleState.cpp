/*
 * Turns the saved state into record bytes and back, and judges such bytes against limits. Write,
 * Read and CheckRecord differ only in the visitor they hand to VisitFields, whose sequence of
 * calls is the record's layout. Moving, adding or resizing an entry there shifts the bytes after
 * it and breaks stored records. Check stores the state in a local record first, so a live state
 * and a stored one face the same test.
 */
#include "app/dynamics/HDVehicleState.h"

#include "engine/util/RecordFields.h"

#include <initializer_list>

#include <algorithm>
#include <climits>

namespace qorv
{

namespace
{

constexpr float kHDVehicleStateMinWear = 0.6875f;
// A tank no car has, and more compounds, gears and bias positions than any car has.
constexpr double kAnyTank = 10000.0;
constexpr int32_t kAnyCount = 256;

// Curve is deduced const for writing and checking and non-const for reading, so one body serves
// both directions. A curve takes 14 floats, 56 bytes.
template <class Curve, class Visitor> void VisitCurve(Curve& c, Visitor& v)
{
    for (auto* points : {&c.mStart, &c.mStartTangent, &c.mEnd, &c.mEndTangent})
        for (auto& value : *points)
            v.Float(value);
    v.Float(c.mLength);
    v.Float(c.mParameter);
}

// The wheel's fields come to 144 bytes: 9 doubles reach 72, a flag with its padding 80, 7 doubles
// 136 and the last flag 144.
template <class Wheel, class Visitor> void VisitWheel(Wheel& w, Visitor& v)
{
    for (auto* value : {&w.mBrakeThickness, &w.mBrakeGain, &w.mBrakeTemp, &w.mTireGasTemp, &w.mTirePressure})
        v.Double(*value);
    v.Double(w.mTireWear, kHDVehicleStateMinWear, 1.0);
    for (auto& temperature : w.mTireSurfaceTemp)
        v.Double(temperature);
    v.Byte(w.mPunctured, 0, 1);
    v.Pad(7);
    for (auto* value : {&w.mTireSpringBase, &w.mVerticalDamping, &w.mDryGripLatBase, &w.mDryGripLat,
                        &w.mDryGripLongBase, &w.mDryGripLong, &w.mTirePressureRatio})
        v.Double(*value);
    v.Byte(w.mDetached, 0, 1);
    v.Pad(7);
}

template <class State, class Visitor>
void VisitFields(State& s, Visitor& v, const HDVehicleState::Limits& limits)
{
    for (auto* value : {&s.mFrontWing, &s.mRearWing, &s.mRadiator, &s.mBodyDragBase, &s.mEngineLife})
        v.Double(*value);
    v.Byte(s.mIgnition, 0, 1);
    v.Pad(7);
    for (auto& smoke : s.mFailureSmoke)
        v.Double(smoke);
    v.Byte(s.mPitLimiter, 0, 1);
    v.Pad(3);
    v.Float(s.mCrankTimer);
    v.Float(s.mStarterSoundTime);
    // The floats end at byte 84; four more bring the next double to 88, a multiple of 8.
    v.Pad(4);
    for (auto* value : {&s.mClutchWear, &s.mOilTemp, &s.mOilPressure, &s.mWaterTemp, &s.mWaterPressure})
        v.Double(*value);
    // The top gear number itself is allowed: with 6 gears, -1 to 6 pass.
    v.Int(s.mSelectedGear, -1, limits.numGears);
    v.Pad(4);
    v.Double(s.mFuel, 0.0, limits.fuelCapacity);
    // A model without a brand or a bias range has the one position 0.
    v.Int(s.mBrakeBiasSetting, 0, std::max(limits.brakeBiasSettings, 1) - 1);
    v.Pad(4);
    for (auto& wheel : s.mWheel)
        VisitWheel(wheel, v);
    // With 3 compounds the last index is 2; with none it is 0, so the range never turns negative.
    const int32_t lastCompound = std::max(limits.numCompounds, 1) - 1;
    v.Int(s.mFrontCompound, 0, lastCompound);
    v.Int(s.mRearCompound, 0, lastCompound);
    v.Byte(s.mAtPitSpot, 0, 1);
    v.Pad(3);
    v.Int(s.mAutoPitState);
    v.Byte(s.mLaneGuardOn, 0, 1);
    v.Byte(s.mSteerOverride, 0, 1);
    v.Byte(s.mLaneGuardAnchored, 0, 1);
    v.Pad(1);
    for (auto& value : s.mLaneGuardAnchor)
        v.Float(value);
    VisitCurve(s.mEntryCurve, v);
    VisitCurve(s.mExitCurve, v);
    v.Float(s.mStopOffset);
    for (auto& value : s.mLastCurvePos)
        v.Float(value);
    v.Float(s.mCurveSteer);
    v.Float(s.mLimiterCutTimer);
    v.Float(s.mRevCutTimer);
}

} // namespace

HDVehicleState::Limits HDVehicleState::AnyModel()
{
    return Limits{kAnyCount, kAnyCount, kAnyCount, kAnyTank};
}

void HDVehicleState::Write(uint8_t* record) const
{
    RecordWriter writer(record, kSize);
    VisitFields(*this, writer, AnyModel());
}

void HDVehicleState::Read(const uint8_t* record)
{
    RecordReader reader(record, kSize);
    VisitFields(*this, reader, AnyModel());
}

bool HDVehicleState::CheckRecord(const uint8_t* record, const Limits& limits, const char** why)
{
    RecordChecker checker(record, kSize);
    // Only lends the field list something to walk; the bytes being judged are the record's.
    const HDVehicleState fields;
    VisitFields(fields, checker, limits);
    if (why != nullptr)
        *why = checker.Fault();
    return checker.Fault() == nullptr;
}

bool HDVehicleState::Check(int32_t numGears, int32_t numCompounds, int32_t brakeBiasSettings,
                           double fuelCapacity, const char** why) const
{
    // Writing uses the widest limits, so the caller's limits are applied only by CheckRecord
    // below.
    uint8_t record[kSize];
    Write(record);
    return CheckRecord(record, Limits{numGears, numCompounds, brakeBiasSettings, fuelCapacity}, why);
}

} // namespace qorv
