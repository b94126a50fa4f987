// A trackside camera at a fixed position. It becomes a candidate for the viewed car when the
// car comes within its activation sphere (centre in view convention).
#pragma once

#include "app/camera/CameraDef.h"

namespace qorv
{

// The keyed values of a trackside camera. A tracking camera's block starts its activation
// radius at 100 m instead of the 25 m a static one keeps.
struct StaticCamKeys
{
    float position[3] = {};          // view convention
    float orientation[3] = {};       // as defined, rad
    float activationLocation[3] = {}; // view convention
    float activationRadius = 25.0f;  // m
};

class StaticCam : public CameraDef
{
public:
    int32_t Read(SmartFile& file, const char* name) override;
    int32_t Write(SmartFile& file, int32_t indent) const override;
    void NudgePitch(bool, int32_t, float) override {}
    void NudgeYaw(bool, int32_t, float) override {}
    void NudgeRoll(bool, int32_t, float) override {}
    // A static camera does not move.
    int32_t Update(const Vector3&, const Vector3&, const Vector3*, float, float) override { return 0; }

    void SetActivationLocation(const Vector3* location);
    void SetBaseOrientation(const Vector3* orientation);
    // |activationLocation + p|^2 for a world point p.
    float ActivationDistanceSq(const Vector3& p) const;
    // The orientation in use becomes the other's defined one.
    void CopyFrom(const StaticCam& other);

    StaticCamKeys mKeys;
    float mActivationRadiusSq = 625.0f;

protected:
    // The block's start values of the keys that do not keep the record's; the tracking camera
    // starts its activation centre and radius afresh.
    virtual void StartStaticKeys(StaticCamKeys& keys) const;
    void WriteStaticHead(SmartFile& file, const char* indent, const char* kind, const float fov[2]) const;
    void WriteActivation(SmartFile& file, const char* indent) const;
    void ReadOwnKeys(FileLine& line) override;

private:
    StaticCamKeys mReading;
};

} // namespace qorv
