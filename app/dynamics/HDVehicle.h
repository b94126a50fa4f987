// The detailed model of the player's car: one object for the whole game, driven by the car
// whose control is the player's. The state the vehicle object reads and hands over is here;
// the tyres, suspension, driveline and their integration come with the vehicle dynamics,
// and until then a step only advances the model's clock.
#pragma once

#include "app/vehicle/WheelIndex.h"

#include <cstdint>

namespace qorv
{

class HTreePoly;
class Slot;

struct HDWheel
{
    // Punctures the tyre once; flag 0 from the damage code.
    void Puncture(int32_t flag);

    double mSpin = 0.0;
    const HTreePoly* mGroundPoly = nullptr;
    double mSlideSpeed = 0.0;
    double mMaxFriction = 0.0;
    double mGripUsage = 1.0;
    double mBrakeTemp = 0.0;
    double mTireWear = 1.0;
    bool mPunctured = false;
    // The wheel's shown pose: position and its spin and steer orientations (row-major).
    double mPosition[3] = {};
    double mSpinMatrix[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double mSteerMatrix[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
};

class HDVehicle
{
public:
    // Builds the model for the local player's slot.
    void Setup(Slot& slot);
    // Frees and zeroes the model.
    void Clear();
    // Integrates up to tickTime.
    void Step(double tickTime);
    // Sets the main body's pose.
    void Teleport(const double position[3], const double angles[3]);
    void SetVelocity(const double velocity[3]);
    void ResetMotion();
    void ResetStepState();
    // The limiter flag; the limiter sound comes with the vehicle sounds.
    void SetPitLimiter(bool on, bool silent);
    double GetSpeed() const;
    double GetTireWear(int32_t wheel) const;
    void SetTireWear(int32_t wheel, double wear);
    void SetTireCompoundIndex(int32_t wheel, int32_t index);
    HDWheel& GetWheel(int32_t wheel);
    // Wheel i's shown pose: its position and the spin and steer orientations.
    void GetWheelPose(int32_t i, double position[3], double spin[9], double steer[9]) const;
    // The mean spin of the driven wheels (all four with four-wheel drive) times the
    // driveline factor, for the transmission sound.
    double GetDrivenWheelSpeed() const;
    // The four wheels' sink depths (the jacks in the pit); all zero clears them.
    void SetWheelSink(double fl, double fr, double rl, double rr);
    // Zeroes the external force and torque sums the collisions add to.
    void ClearExternalForces();
    // Adds a force (N, world) at a world point to the external sums.
    void AddForceAtPoint(const double point[3], const double force[3]);
    // Moves the main body by a world offset (a collision pushing the car out).
    void Translate(const double offset[3]);

    Slot* mSlot = nullptr;
    // Simulation time the model has been integrated to, s.
    double mTime = 0.0;
    // Main body: position, row-major orientation, world velocity, world angular velocity and
    // acceleration.
    double mPosition[3] = {};
    double mAngles[3] = {};
    double mOrientation[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double mVelocity[3] = {};
    double mAngularVelocity[3] = {};
    double mAcceleration[3] = {};
    double mExternalForce[3] = {};
    double mExternalTorque[3] = {};
    HDWheel mWheel[W_MAX];
    double mFuel = 0.0;
    double mStarterTime = 0.0;
    // The starter sound plays while the starter time exceeds it.
    double mStarterSoundTime = 0.0;
    int32_t mGear = 0;
    double mEngineSpeed = 0.0;
    double mMaxEngineSpeed = 0.0;
    double mEngineLife = 1.0;
    float mEngineFault[3] = {};
    double mSteering = 0.0;
    double mThrottle = 0.0;
    double mBrake = 0.0;
    double mHandbrake = 0.0;
    double mClutch = 0.0;
    uint8_t mPitLimiter = 0;
    uint8_t mLimiterAllowed = 1;
    // 2 held by the pit crew, 0 free.
    int32_t mHoldMode = 0;
    float mRevLimitCutTimer = 0.0f;
    float mSpeedLimitCutTimer = 0.0f;
    int32_t mTireCompound[W_MAX] = {};
    double mWheelSink[W_MAX] = {};
    // 0 rear-wheel, 1 four-wheel, 2 front-wheel drive.
    int32_t mDriveType = 0;
    double mDrivelineFactor = 1.0;
    // The driveline's load, for the transmission sound.
    double mDrivelineLoad = 0.0;
    // The traction control's intervention; 0 while idle.
    double mTractionIntervention = 0.0;
    // Positive while the rev limiter acts.
    float mRevLimiterState = 0.0f;
    // The loudest body contact of the frame, raised by the steps and cleared by the frame drive.
    double mContactSoundPeak = 0.0;
};

extern HDVehicle gHDVehicle;

} // namespace qorv
