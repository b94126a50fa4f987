// What the detailed model keeps to let a parked car rest: how long it has stood still with the
// same controls, and, while it rests, the state it was left in, which its held steps compare
// with to wake (app/dynamics/RestState.cpp).
#pragma once

#include "app/vehicle/WheelIndex.h"
#include "engine/physics/Matrix3d.h"
#include "engine/physics/Vector3d.h"

#include <cstdint>

namespace qorv
{

// The values a step's controls hand to its sub-steps, as the controls step left them.
struct RestControls
{
    double steer = 0.0;
    double throttle = 0.0;
    double brake = 0.0;
    double handbrake = 0.0;
    double clutch = 0.0;
    double shiftClutch = 0.0;
    double throttleCut = 0.0;
    double shiftTimer = 0.0;
    double crankTimer = 0.0;
    int32_t gear = 0;
    int32_t selectedGear = 0;
    int32_t holdBrake = 0;
    int32_t launchState = 0;
    bool ignition = false;
    bool autoPitDriving = false;

    bool operator==(const RestControls& o) const = default;
};

// What a wheel stands on: its tyre's spring and radius, its pushrod, whether it is flat or off.
struct RestWheel
{
    double tireSpring = 0.0;
    double radius = 0.0;
    double pushrodRestLength = 0.0;
    bool punctured = false;
    bool detached = false;

    bool operator==(const RestWheel& o) const = default;
};

struct RestWatch
{
    // Whole steps in a row that ended with the car still and its controls unchanged.
    int32_t stillSteps = 0;
    bool asleep = false;
    // The last step's controls.
    RestControls controls;
    // While asleep: the chassis as it was left, the wheels' spins, tyres and the surface under
    // them, and the fuel the last held step left.
    Vector3d position;
    Matrix3d orientation;
    Vector3d velocity;
    Vector3d angularVelocity;
    double spin[W_MAX] = {};
    RestWheel wheels[W_MAX];
    double wetness[W_MAX] = {};
    double groove[W_MAX] = {};
    double fuel = 0.0;
};

} // namespace qorv
