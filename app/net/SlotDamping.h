// The smoothing state of one remote car: a damped spring that pulls the shown position towards
// each position its interpolator produces, stiffer the less the driving machine lags.
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

struct SlotDamping
{
    // k = 10 and its critical damping 2 * sqrt(10).
    static constexpr float kResetSpring = 10.0f;
    static constexpr float kResetDamping = 6.325f;

    void Reset() { *this = SlotDamping(); }

    float mSpring = kResetSpring;   // 1/s^2
    float mDamping = kResetDamping; // 1/s
    Vector3 mLastPos{0.0f, 0.0f, 0.0f}; // raw position of the previous event, m
    Vector3 mLastVel{0.0f, 0.0f, 0.0f}; // velocity measured at it, m/s
    Vector3 mPos{0.0f, 0.0f, 0.0f};     // smoothed position, m
    Vector3 mVel{0.0f, 0.0f, 0.0f};     // smoothed velocity, m/s
};

} // namespace qorv
