// The vehicle's part of a slot's saved state: fuel, the damage record, failures, starter, the
// four wheels, the tyre compound, the reference pose and the motion. Stored as 996 bytes of
// little-endian 32-bit fields, in the order of one field list that the writer, the checker
// and the reader all walk.
#pragma once

#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/WheelIndex.h"
#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

struct VehicleSnapshot
{
    static constexpr size_t kSize = 996;
    // The damage record's share of it.
    static constexpr size_t kDamageSize = 748;
    // The bounds of a sound record: a tank, a place and a speed no car reaches.
    static constexpr float kMaxFuel = 10000.0f;
    static constexpr float kMaxCoordinate = 1.0e7f;
    static constexpr float kMaxSpeed = 1.0e4f;
    static constexpr int32_t kMaxCompoundIndex = 255;

    struct Wheel
    {
        float mWear = 1.0f;
        int32_t mFlat = 0;
        float mSpringRate = 0.0f;
        float mDamping = 0.0f;
        float mDryGrip = 0.0f;
        float mWetGrip = 0.0f;
        float mGrip = 0.0f;
        float mBrakeTemp = 0.0f;
    };

    void Write(uint8_t* record) const;
    // Reads a record that passed Check.
    void Read(const uint8_t* record);
    // Whether a record may be read: every number finite and within its bounds (tyre wear
    // 0.6875 to 1, no negative fuel, grip or temperature), every text terminated, the
    // failure state 0 to 2, flags 0 or 1 and the compound index 0 to 255. On failure, why
    // names the first fault.
    static bool Check(const uint8_t* record, const char** why);

    float mFuel = 0.0f;
    VehicleDamage mDamage;
    int32_t mFailureState = 0;
    float mDamagedDownforce = 0.0f;
    float mEngineFault[3] = {};
    float mStarterTimer = 0.0f;
    float mStarterSoundTime = 0.0f;
    float mFailureTimer[4] = {};
    Wheel mWheel[W_MAX];
    int32_t mTireCompoundIndex = 0;
    Vector3 mPosition;
    Vector3 mAngles;
    Vector3 mVelocity;
    Vector3 mLocalVelocity;
    Vector3 mAngularVelocity;
    float mSpeedLimitCutTimer = 0.0f;
    float mLimiterCutTimer = 0.0f;
};

} // namespace qorv
