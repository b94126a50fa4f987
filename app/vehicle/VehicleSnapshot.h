// The vehicle's part of a slot's saved state: fuel, damage, failures, starter, the four
// wheels, the tyre compound, the reference pose and the motion. Stored as 996 bytes of
// little-endian 32-bit fields.
#pragma once

#include "app/vehicle/WheelIndex.h"
#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace qorv
{

struct VehicleSnapshot
{
    static constexpr size_t kSize = 996;
    // The damage record's fields, in their own order.
    static constexpr size_t kDamageSize = 748;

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
    void Read(const uint8_t* record);

    float mFuel = 0.0f;
    uint8_t mDamage[kDamageSize] = {};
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
