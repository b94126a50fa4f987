// Traction control, and the brakes: distribution by the bias, stability control, the
// handbrake, anti-lock brakes and each wheel's brake torque.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"

#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Stability control by level (1, 2 and above): dead band, gain and largest correction.
struct StabilityConstants
{
    double mDeadBand;
    double mGain;
    double mLargest;
};
constexpr StabilityConstants kStability[2] = {{0.08, 0.45, 0.15}, {0.04, 0.9, 0.3}};

// The throttle stability control opens to while it corrects: 1.75 of the correction, at most
// this much.
constexpr double kStabilityThrottle = 0.175;

} // namespace

void HDVehicle::TractionControl()
{
    const int32_t level = mStepAidLevel[AID_TRACTION_CONTROL];
    if (level == 0)
        return;
    int32_t first = 0;
    int32_t count = 0;
    DrivenWheels(first, count);
    double adhesion = 0.0;
    for (int32_t w = first; w < first + count; ++w)
        adhesion += mWheel[w].mAdhesion;
    adhesion /= count;
    const double grip = std::clamp(mTractionControlGrip[0] * adhesion + mTractionControlGrip[1], 0.0, 1.0);
    const double k = mTractionControlLevel[level >= 2 ? 1 : 0];
    const double before = mThrottle;
    mThrottle *= 1.0 + (grip - 1.0) * k;
    DIALOG_ASSERT((mThrottle >= 0.0) && (mThrottle <= 1.0));
    mThrottle = std::clamp(mThrottle, 0.0, 1.0);
    mThrottleCut = before - mThrottle;
}

void HDVehicle::UpdateBrakes()
{
    // 1. Distribution by the bias, a share: a car file's range may run beyond 0..1, where one
    // axle's brakes would drive its wheels.
    const double total = mBrakePressure * mBrake;
    const double rear = std::clamp(mRearBrakeBias, 0.0, 1.0);
    double demand[W_MAX];
    demand[W_FL] = demand[W_FR] = total * (1.0 - rear);
    demand[W_RL] = demand[W_RR] = total * rear;

    // 2. Stability control brakes one side against a slide the driver does not ask for.
    const int32_t stability = mStepAidLevel[AID_STABILITY];
    if (stability != 0 && mBody != nullptr)
    {
        const Vector3d v = mBody->ToBody(mBody->mVel);
        if (v.x * v.x + v.z * v.z > 9.0 && v.z < 0.0)
        {
            const StabilityConstants& c = kStability[stability >= 2 ? 1 : 0];
            const double slip = std::atan2(-v.x, -v.z);
            const double yawRate = mBody->ToBody(mBody->mAngVel).y;
            const double error = slip - mSteeringCentre * mSteer - 0.1 * yawRate;
            if (std::fabs(error) > c.mDeadBand)
            {
                const double correction = std::clamp((error - std::copysign(c.mDeadBand, error)) * c.mGain,
                                                     -c.mLargest, c.mLargest);
                demand[W_FL] -= correction;
                demand[W_FR] += correction;
                demand[W_RL] -= correction;
                demand[W_RR] += correction;
                for (double& b : demand)
                    b = std::clamp(b, 0.0, 1.0);
                mThrottle = std::max(mThrottle, std::min(1.75 * std::fabs(correction), kStabilityThrottle));
                DIALOG_ASSERT((mThrottle >= 0.0) && (mThrottle <= 1.0));
                mThrottle = std::clamp(mThrottle, 0.0, 1.0);
            }
        }
    }

    // 3. The handbrake, on top and unclamped.
    demand[W_RL] += mHandbrake * mHandbrakePressure;
    demand[W_RR] += mHandbrake * mHandbrakePressure;

    // 4. Anti-lock brakes, per wheel or on all four by the least grip.
    const int32_t antiLock = mStepAidLevel[AID_ANTILOCK];
    if (antiLock != 0)
    {
        const double k = mABSLevel[antiLock >= 2 ? 1 : 0];
        if (mABS4Wheel)
        {
            for (int32_t w = 0; w < W_MAX; ++w)
            {
                const double grip = std::clamp(mABSGrip[0] * mWheel[w].mAdhesion + mABSGrip[1], 0.0, 1.0);
                demand[w] *= 1.0 + (grip - 1.0) * k;
            }
        }
        else
        {
            double least = 1.0;
            for (const HDWheel& wheel : mWheel)
                least = std::min(least, wheel.mAdhesion);
            const double grip = mABSGrip[0] * least + mABSGrip[1];
            for (double& b : demand)
                b *= 1.0 + (grip - 1.0) * k;
        }
    }

    // 5. An axle that lost a wheel does not brake.
    if (mSlot != nullptr)
    {
        const WheelGraphics* wheels = mSlot->mVehicle.mGraphics.mWheel;
        if (wheels[W_FL].tire.attached == 0 || wheels[W_FR].tire.attached == 0)
            demand[W_FL] = demand[W_FR] = 0.0;
        if (wheels[W_RL].tire.attached == 0 || wheels[W_RR].tire.attached == 0)
            demand[W_RL] = demand[W_RR] = 0.0;
    }

    // 6.
    for (int32_t w = 0; w < W_MAX; ++w)
        mWheel[w].mBrakeTorque = demand[w] * mWheel[w].mBrakeGain + mWheel[w].mBrakeFriction;
}

double HDVehicle::GetMaxBrake() const
{
    if (mStepAidLevel[AID_ANTILOCK] != 0)
        return 1.0;
    const double rear = std::clamp(mRearBrakeBias, 0.0, 1.0);
    double limit = 1.0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const HDWheel& wheel = mWheel[w];
        const double perInput = mBrakePressure * (w < W_RL ? 1.0 - rear : rear) * wheel.mBrakeGain;
        if (perInput > 0.0)
            limit = std::min(limit, (wheel.GripTorque() - wheel.mBrakeFriction) / perInput);
    }
    return std::clamp(limit, 0.0, 1.0);
}

} // namespace qorv
