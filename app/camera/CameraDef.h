// A camera definition: where a camera sits, which way it looks, its field of view, clip
// planes and level-of-detail multiplier, and the state its motion keeps from frame to frame.
// Positions are in view convention (the negated world position of the eye: a camera point P
// and a world point T are |P + T| apart); orientations are (pitch, heading, roll) in radians;
// fields of view are degrees. LocalCam, StaticCam and TrackingCam build on it.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>

class FileLine;
class SmartFile;

namespace qorv
{

// The keyed values every camera block carries, with the record's construction defaults.
struct CameraLook
{
    float fov[2] = {60.0f, 45.0f}; // the field of view as defined
    int32_t color[3] = {};
    float clipPlanes[2] = {0.5f, 500.0f}; // near and far, m
    float lodMultiplier = 1.0f;
    float size[2] = {1.0f, 1.0f};
    float center[2] = {0.5f, 0.5f};
    // Added to the mip-map bias the camera manager gives the engine.
    float mipmapLodBias = 0.0f;
    // Bit 0: a tracking camera zooms with distance; bit 1: it starts its path at the end
    // nearer the car and moves at a speed proportional to the car's.
    int32_t flags1 = 0;
    int32_t flags2 = 0;
    bool clear = false;
};

// The values a block starts from: a key the block leaves out takes these.
CameraLook CameraBlockDefaults();

class CameraDef
{
public:
    CameraDef();
    virtual ~CameraDef() = default;

    // Reads one block body after its start line; the name becomes the record's. 0 when the
    // closing line or the end of the file was reached, 1 on an unreadable line.
    virtual int32_t Read(SmartFile& file, const char* name) = 0;
    // Writes the block, each line after indent blanks; 0.
    virtual int32_t Write(SmartFile& file, int32_t indent) const = 0;
    virtual void NudgePitch(bool positive, int32_t fast, float amount) = 0;
    virtual void NudgeYaw(bool positive, int32_t fast, float amount) = 0;
    virtual void NudgeRoll(bool positive, int32_t fast, float amount) = 0;
    // Moves the camera for the viewed car (world position, Euler angles, world velocity or
    // null); 0.
    virtual int32_t Update(const Vector3& targetPosition, const Vector3& targetOrientation,
                           const Vector3* targetVelocity, float realFrameTime, float gameFrameTime) = 0;
    // Prepares the camera to be shown; a tracking camera answers whether it may shake.
    virtual bool Reset() { return false; }

    void GetFov(float* first, float* second) const;
    void GetClipPlanes(float* nearClip, float* farClip) const;
    void SetVelocity(const Vector3* velocity);
    // The clip planes a view gets: the far plane moved by "Track Draw Distance" and kept
    // beyond the near one.
    void GetViewClipPlanes(float* nearClip, float* farClip) const;
    // The level-of-detail multiplier a view gets.
    virtual float GetViewLodMultiplier() const { return mLook.lodMultiplier; }

    const std::string& GetName() const { return mName; }
    void SetName(const char* name) { mName = name != nullptr ? name : ""; }

    std::string mName;
    Vector3 mPosition;
    Vector3 mOrientation; // in use
    Vector3 mVelocity;    // of the eye, world, m/s
    float mFov[2] = {60.0f, 45.0f}; // in use: the defined one, or a tracking camera's zoom of it
    CameraLook mLook;
    // The render step draws every car while this camera is in use, however many the player
    // allows.
    bool mShowAllCars = false;

protected:
    // The body of Read: offers each line to the common keys and to the record's own
    // (ReadOwnKeys), and stores the common values when the block reads to its end. A line
    // that is exactly MOVEMENTPATH goes to ReadSubBlock.
    int32_t ReadBlock(SmartFile& file, const char* name);
    virtual void ReadOwnKeys(FileLine& line) = 0;
    virtual void ReadSubBlock(SmartFile&) {}
    // "Fov", "Clear" and the other common keys, the field of view given.
    void WriteLook(SmartFile& file, const char* indent, const float fov[2]) const;
    void CopyBaseFrom(const CameraDef& other);
};

// The far-clip change of the player's "Track Draw Distance": 0 near -250 m, 1 none, 2 far
// +250 m, 3 very far +500 m.
float DrawDistanceAdjustment();

// Steps an angle by amount x factor (negated unless positive), kept in (-2 pi, 2 pi).
float NudgeAngle(float angle, bool positive, float factor, float amount);

} // namespace qorv
