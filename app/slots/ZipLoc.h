// The vehicle location payload of an ETYPE_ZIPLOC event, read and written in place: controls,
// gear and engine speed (word A), the car's detached pieces, the viewed slot and its flags
// (word B), the four wheels, velocity and rotation, planar acceleration and the pose, with
// the pose as floats (expanded, 52 bytes) or packed (compressed, 40 bytes).
#pragma once

#include "app/slots/Event.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/Vector3.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
    static constexpr size_t kWordA = 0;
    static constexpr size_t kWordB = 4;

    uint32_t Word(size_t offset) const;
    void SetWord(size_t offset, uint32_t value);
    void SetBits(size_t offset, uint32_t shift, uint32_t width, uint32_t value);
    uint32_t Bits(size_t offset, uint32_t shift, uint32_t width) const;

    uint8_t* mPayload;
};

// Words A and B are written field by field for every car every frame: their setters are
// inline, so that a location event's fields fold into two stores.
// A word is little-endian in the payload: one load or store of the host's word.
inline uint32_t ZipLoc::Word(size_t offset) const
{
    uint32_t value = 0;
    std::memcpy(&value, mPayload + offset, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

inline void ZipLoc::SetWord(size_t offset, uint32_t value)
{
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    std::memcpy(mPayload + offset, &value, sizeof value);
}

inline void ZipLoc::SetBits(size_t offset, uint32_t shift, uint32_t width, uint32_t value)
{
    const uint32_t mask = ((1u << width) - 1u) << shift;
    SetWord(offset, (Word(offset) & ~mask) | ((value << shift) & mask));
}

inline uint32_t ZipLoc::Bits(size_t offset, uint32_t shift, uint32_t width) const
{
    return (Word(offset) >> shift) & ((1u << width) - 1u);
}

inline void ZipLoc::SetSteering(float steering)
{
    // Full lock stays full lock: a value past it would wrap to the other side.
    const float s = std::clamp(steering, -1.0f, 1.0f);
    SetBits(kWordA, 0, 7, static_cast<uint32_t>((std::lrint(s * 63.0f) + 64) % 128));
}

inline void ZipLoc::SetFlagA7(bool on)
{
    SetBits(kWordA, 7, 1, on ? 1u : 0u);
}

inline void ZipLoc::SetGear(int32_t gear)
{
    SetBits(kWordA, 8, 4, static_cast<uint32_t>(std::clamp(gear + 1, 0, 15)));
}

inline void ZipLoc::SetThrottle(float throttle)
{
    SetThrottleCode(static_cast<int32_t>(std::lrint(std::clamp(throttle, 0.0f, 1.0f) * 31.0f)));
}

inline void ZipLoc::SetThrottleCode(int32_t code)
{
    SetBits(kWordA, 12, 5, static_cast<uint32_t>(std::clamp(code, 0, 31)));
}

inline void ZipLoc::SetCurrentDriver(int32_t driver)
{
    SetBits(kWordA, 17, 1, driver == 1 ? 1u : 0u);
}

inline void ZipLoc::SetEngineSpeed(float speed)
{
    const long code = speed > 0.0f ? std::lrint(speed * 7.0f) : 0;
    SetBits(kWordA, 18, 14, static_cast<uint32_t>(std::clamp(code, 0L, 16383L)));
}

inline void ZipLoc::SetPartFlags(uint32_t flags)
{
    SetBits(kWordB, 0, 14, flags);
    // Bit 14 is set by no field.
    SetBits(kWordB, 14, 1, 0);
}

inline void ZipLoc::SetViewedSlot(int32_t slot)
{
    DIALOG_ASSERT((slot >= 0) && (slot < (104)) &&
                  "Invalid slot being sent to ZipLoc to represent viewed slot");
    SetBits(kWordB, 15, 7, static_cast<uint32_t>(std::clamp(slot, 0, kMaxRaceVehicles - 1)));
}

inline void ZipLoc::SetLevel(float level)
{
    DIALOG_ASSERT((level >= 0.0F) && (level <= 1.0F));
    SetBits(kWordB, 22, 2, static_cast<uint32_t>(std::lrint(std::clamp(level, 0.0f, 1.0f) * 3.0f)));
}

inline void ZipLoc::SetFlagsB(uint32_t flags)
{
    SetBits(kWordB, 24, 8, flags);
}

inline uint32_t ZipLoc::GetFlagsB() const
{
    return Bits(kWordB, 24, 8);
}

} // namespace qorv
