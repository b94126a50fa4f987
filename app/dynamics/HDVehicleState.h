// The detailed model's saved state: what it carries besides its bodies (settings changed in the
// pits, engine, fuel and temperatures, each wheel's tyre and brake, damage flags, the gear, the
// compounds and the automatic pit driving). Stored as 900 little-endian bytes in the order of
// one field list that the writer, the checker and the reader all walk, every padding byte
// zero; the saved slot record keeps it in a block of 904 bytes.
#pragma once

#include "app/vehicle/WheelIndex.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

struct HDWheelState
{
    static constexpr size_t kSize = 144;

    double mBrakeThickness = 0.0;
    double mBrakeGain = 0.0;
    double mBrakeTemp = 0.0;
    double mTireGasTemp = 0.0;
    double mTirePressure = 0.0;
    double mTireWear = 1.0;
    double mTireSurfaceTemp[3] = {};
    uint8_t mPunctured = 0;
    double mTireSpringBase = 0.0;
    double mVerticalDamping = 0.0;
    double mDryGripLatBase = 0.0;
    double mDryGripLat = 0.0;
    double mDryGripLongBase = 0.0;
    double mDryGripLong = 0.0;
    double mTirePressureRatio = 0.0;
    uint8_t mDetached = 0;
};

// A Hermite curve of the automatic pit driving, as saved.
struct PitCurve
{
    float mStart[3] = {};
    float mStartTangent[3] = {};
    float mEnd[3] = {};
    float mEndTangent[3] = {};
    float mLength = 0.0f;
    float mParameter = 0.0f;
};

struct HDVehicleState
{
    static constexpr size_t kSize = 900;
    // Offsets of the record's parts.
    static constexpr size_t kWheels = 152;
    static constexpr size_t kCompounds = 728;
    static constexpr size_t kAutoPit = 736;

    // What a record may hold for the model it is applied to.
    struct Limits
    {
        int32_t numGears = 0;
        int32_t numCompounds = 0;
        int32_t brakeBiasSettings = 0;
        double fuelCapacity = 0.0;
    };
    // The widest limits any model has, for a record checked before a model is at hand.
    static Limits AnyModel();

    void Write(uint8_t* record) const;
    // Reads a record that passed CheckRecord.
    void Read(const uint8_t* record);
    // Whether a stored record may be applied to a model within limits: finite values, tyre
    // wear 0.6875 to 1, flags 0 or 1, the gear, compounds and bias within range and the fuel
    // within the tank. On failure, why names the first fault.
    static bool CheckRecord(const uint8_t* record, const Limits& limits, const char** why);
    // The same for this state, as it would be stored.
    bool Check(int32_t numGears, int32_t numCompounds, int32_t brakeBiasSettings, double fuelCapacity,
               const char** why) const;

    double mFrontWing = 0.0;
    double mRearWing = 0.0;
    double mRadiator = 0.0;
    double mBodyDragBase = 0.0;
    double mEngineLife = 0.0;
    uint8_t mIgnition = 0;
    double mFailureSmoke[3] = {};
    uint8_t mPitLimiter = 0;
    float mCrankTimer = 0.0f;
    float mStarterSoundTime = 0.0f;
    double mClutchWear = 0.0;
    double mOilTemp = 0.0;
    double mOilPressure = 0.0;
    double mWaterTemp = 0.0;
    double mWaterPressure = 0.0;
    int32_t mSelectedGear = 0;
    double mFuel = 0.0;
    int32_t mBrakeBiasSetting = 0;
    HDWheelState mWheel[W_MAX];
    int32_t mFrontCompound = 0;
    int32_t mRearCompound = 0;
    uint8_t mAtPitSpot = 0;
    int32_t mAutoPitState = 0;
    uint8_t mLaneGuardOn = 0;
    uint8_t mSteerOverride = 0;
    uint8_t mLaneGuardAnchored = 0;
    float mLaneGuardAnchor[3] = {};
    PitCurve mEntryCurve;
    PitCurve mExitCurve;
    float mStopOffset = 0.0f;
    float mLastCurvePos[3] = {};
    float mCurveSteer = 0.0f;
    float mLimiterCutTimer = 0.0f;
    float mRevCutTimer = 0.0f;
};

} // namespace qorv
