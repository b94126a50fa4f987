#include "app/dynamics/HDVehicle.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

HDVehicle gHDVehicle;

void HDWheel::Puncture(int32_t)
{
    mPunctured = true;
}

void HDVehicle::Setup(Slot& slot)
{
    Clear();
    mSlot = &slot;
}

void HDVehicle::Clear()
{
    *this = HDVehicle{};
}

void HDVehicle::Step(double tickTime)
{
    // The bodies are integrated here once the vehicle dynamics exist.
    mTime = tickTime;
}

void HDVehicle::Teleport(const double position[3], const double angles[3])
{
    for (int32_t i = 0; i < 3; ++i)
    {
        mPosition[i] = position[i];
        mAngles[i] = angles[i];
    }
}

void HDVehicle::SetVelocity(const double velocity[3])
{
    for (int32_t i = 0; i < 3; ++i)
        mVelocity[i] = velocity[i];
}

void HDVehicle::ResetMotion()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        mVelocity[i] = 0.0;
        mAngularVelocity[i] = 0.0;
        mAcceleration[i] = 0.0;
    }
    for (HDWheel& wheel : mWheel)
        wheel.mSpin = 0.0;
}

void HDVehicle::ResetStepState()
{
    // The integrator's carried state comes with the vehicle dynamics.
}

void HDVehicle::SetPitLimiter(bool on, bool)
{
    mPitLimiter = on ? 1 : 0;
}

double HDVehicle::GetSpeed() const
{
    return std::sqrt(mVelocity[0] * mVelocity[0] + mVelocity[1] * mVelocity[1] + mVelocity[2] * mVelocity[2]);
}

double HDVehicle::GetTireWear(int32_t wheel) const
{
    return (wheel >= 0 && wheel < W_MAX) ? mWheel[wheel].mTireWear : 1.0;
}

void HDVehicle::SetTireWear(int32_t index, double wear)
{
    DIALOG_ASSERT((index >= 0) && (index < W_MAX));
    if (index >= 0 && index < W_MAX)
        mWheel[index].mTireWear = wear;
}

void HDVehicle::SetTireCompoundIndex(int32_t wheel, int32_t index)
{
    // Reloading the wheel's tyre data comes with the vehicle dynamics.
    if (wheel >= 0 && wheel < W_MAX)
        mTireCompound[wheel] = index;
}

HDWheel& HDVehicle::GetWheel(int32_t wheel)
{
    return mWheel[(wheel >= 0 && wheel < W_MAX) ? wheel : 0];
}

void HDVehicle::GetWheelPose(int32_t i, double position[3], double spin[9], double steer[9]) const
{
    const HDWheel& wheel = mWheel[(i >= 0 && i < W_MAX) ? i : 0];
    std::copy(wheel.mPosition, wheel.mPosition + 3, position);
    std::copy(wheel.mSpinMatrix, wheel.mSpinMatrix + 9, spin);
    std::copy(wheel.mSteerMatrix, wheel.mSteerMatrix + 9, steer);
}

double HDVehicle::GetDrivenWheelSpeed() const
{
    double sum = 0.0;
    if (mDriveType == 1)
    {
        for (const HDWheel& wheel : mWheel)
            sum += wheel.mSpin;
        return sum * 0.25 * mDrivelineFactor;
    }
    const int32_t first = mDriveType == 2 ? W_FL : W_RL;
    sum = mWheel[first].mSpin + mWheel[first + 1].mSpin;
    return sum * 0.5 * mDrivelineFactor;
}

void HDVehicle::SetWheelSink(double fl, double fr, double rl, double rr)
{
    mWheelSink[W_FL] = fl;
    mWheelSink[W_FR] = fr;
    mWheelSink[W_RL] = rl;
    mWheelSink[W_RR] = rr;
}

void HDVehicle::AddForceAtPoint(const double point[3], const double force[3])
{
    const double r[3] = {point[0] - mPosition[0], point[1] - mPosition[1], point[2] - mPosition[2]};
    mExternalTorque[0] += r[1] * force[2] - r[2] * force[1];
    mExternalTorque[1] += r[2] * force[0] - r[0] * force[2];
    mExternalTorque[2] += r[0] * force[1] - r[1] * force[0];
    for (int32_t i = 0; i < 3; ++i)
        mExternalForce[i] += force[i];
}

void HDVehicle::Translate(const double offset[3])
{
    for (int32_t i = 0; i < 3; ++i)
        mPosition[i] += offset[i];
}

void HDVehicle::ClearExternalForces()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        mExternalForce[i] = 0.0;
        mExternalTorque[i] = 0.0;
    }
}

} // namespace qorv
