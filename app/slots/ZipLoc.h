// The vehicle location payload of an ETYPE_ZIPLOC event, read and written in place: controls,
// gear and engine speed (word A), the car's detached pieces, the viewed slot and its flags
// (word B), the four wheels, velocity and rotation, planar acceleration and the pose, with
// the pose as floats (expanded, 52 bytes) or packed (compressed, 40 bytes).
#pragma once

#include "app/slots/Event.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class ZipLoc
{
public:
    explicit ZipLoc(Event& event) : mPayload(event.mPayload) {}

    // Word A.
    void SetSteering(float steering);
    float GetSteering() const;
    void SetFlagA7(bool on);
    bool GetFlagA7() const;
    void SetGear(int32_t gear);
    int32_t GetGear() const;
    void SetThrottle(float throttle);
    float GetThrottle() const;
    void SetThrottleCode(int32_t code);
    int32_t GetThrottleCode() const;
    void SetCurrentDriver(int32_t driver);
    int32_t GetCurrentDriver() const;
    void SetEngineSpeed(float speed);
    float GetEngineSpeed() const;

    // Word B: 14 part flags (wheels 0..3, front wing, rear wing, body parts 0..7), the viewed
    // slot 0..103, level 0..1 and flags B24..B31 (bit 0 of flags is B24).
    void SetPartFlags(uint32_t flags);
    uint32_t GetPartFlags() const;
    void SetViewedSlot(int32_t slot);
    int32_t GetViewedSlot() const;
    void SetLevel(float level);
    float GetLevel() const;
    void SetFlagsB(uint32_t flags);
    uint32_t GetFlagsB() const;

    // Wheel i's vertical offset y (m) and spin p (rad/s).
    void SetWheel(int32_t wheel, float y, float p);
    void GetWheel(int32_t wheel, float& y, float& p) const;
    static uint16_t PackWheel(float y, float p);
    static void UnpackWheel(uint16_t word, float& y, float& p);

    // World velocity (m/s) and body-frame rotation rates (rad/s).
    void SetVelocityAndRotation(const Vector3& velocity, const Vector3& rotation);
    Vector3 GetVelocity() const;
    Vector3 GetRotation() const;
    // The x and z of the world acceleration.
    void SetPlanarAcceleration(const Vector3& acceleration);
    Vector3 GetPlanarAcceleration() const;

    void SetExpandedPose(const Vector3& position, const Vector3& angles);
    Vector3 GetExpandedPosition() const;
    Vector3 GetExpandedAngles() const;
    void SetExpandedAngles(const Vector3& angles);
    void SetCompressedPose(const Vector3& position, const Vector3& angles);
    void GetCompressedPose(Vector3& position, Vector3& angles) const;

private:
    uint32_t Word(size_t offset) const;
    void SetWord(size_t offset, uint32_t value);
    void SetBits(size_t offset, uint32_t shift, uint32_t width, uint32_t value);
    uint32_t Bits(size_t offset, uint32_t shift, uint32_t width) const;

    uint8_t* mPayload;
};

} // namespace qorv
