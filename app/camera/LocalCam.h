// A camera attached to the viewed car: nose, cockpit, TV cockpit, the swingman's orbit, the
// passenger seats, the pit-side views and the further onboard cameras of a camera file. It
// chases the car's orientation with a rate per axis and orbits a pivot fixed to the car.
#pragma once

#include "app/camera/CameraDef.h"

namespace qorv
{

// The keyed values of an attached camera.
struct LocalCamKeys
{
    float radiusLimits[2] = {};    // m
    float orientationRate[3] = {}; // chase rate per axis, per second
    float positionOffset[3] = {};  // orbit pivot in the car's frame, m
    float orientationOffset[3] = {}; // added to the car's angles for the goal, rad
    float radius = 0.0f;           // orbit radius, m
};

class LocalCam : public CameraDef
{
public:
    int32_t Read(SmartFile& file, const char* name) override;
    int32_t Write(SmartFile& file, int32_t indent) const override;
    void NudgePitch(bool positive, int32_t fast, float amount) override;
    void NudgeYaw(bool positive, int32_t fast, float amount) override;
    void NudgeRoll(bool positive, int32_t fast, float amount) override;
    // Chases the car with the real frame time.
    int32_t Update(const Vector3& targetPosition, const Vector3& targetOrientation, const Vector3* targetVelocity,
                   float realFrameTime, float gameFrameTime) override;
    // The next Update takes each axis's whole error.
    bool Reset() override;
    // The multiplier with the player's "LOD Multiplier Multiplier".
    float GetViewLodMultiplier() const override;

    // Stored within the radius limits.
    void SetRadius(float radius);
    void NudgeRadius(bool positive, int32_t fast, float amount);
    void SetOrientationRate(const Vector3* rate);
    void SetPositionOffset(const Vector3* offset);
    void SetOrientationOffset(const Vector3* offset);
    void SetOrbitAngles(const Vector3* angles);
    // Everything but the pending snap, which stays this record's.
    void CopyFrom(const LocalCam& other);

    bool mSnapPending = false;
    LocalCamKeys mKeys;
    Vector3 mOrbitAngles;

private:
    void ReadOwnKeys(FileLine& line) override;
};

} // namespace qorv
