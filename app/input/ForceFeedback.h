// Force feedback to the player's wheel or joystick. The effects and the device come with the
// input devices; until then no device is present and an update only counts its runs.
#pragma once

#include "engine/physics/Vector3d.h"

#include <cstdint>

namespace qorv
{

class ForceFeedback
{
public:
    bool IsDevicePresent() const { return mDevicePresent; }
    // The per-frame update from the player's car; only with a device.
    void Update() { ++mUpdates; }
    // Creates the chosen device's effects anew; the effects come with the input devices.
    void Setup() { ++mSetups; }

    // The player's car's collisions since the last update: force and torque, world axes.
    void AddCollision(const Vector3d& force, const Vector3d& torque)
    {
        mCollisionForce += force;
        mCollisionTorque += torque;
    }

    bool mDevicePresent = false;
    Vector3d mCollisionForce;
    Vector3d mCollisionTorque;
    int32_t mUpdates = 0;
    int32_t mSetups = 0;
};

extern ForceFeedback gForceFeedback;

} // namespace qorv
