// The small event payloads: a car's sound, its terrain state, a loose object's location, a
// body hit, a scrape mark and a pit-crew pose, each packed with fixed widths and scales.
#pragma once

#include "app/slots/Event.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

// The 3-byte payload of ETYPE_VEHSOUND: priority, volume and frequency in one word, then the
// sound type.
struct SoundEvent
{
    static constexpr int32_t kSize = 3;

    // Out-of-range values are reported and packed at the nearest end.
    void Pack(int32_t type, int32_t priority, float volume, float frequency);
    void Unpack(int32_t& type, int32_t& priority, float& volume, float& frequency) const;
    void Write(uint8_t* payload) const;
    void Read(const uint8_t* payload);

    uint16_t mWord = 0;
    uint8_t mType = 0;
};

// The terrain payload: 18 bytes of a car's terrain state, or its 6-byte short form when
// byte 6 and the word at byte 8 are zero.
struct TerrainEvent
{
    static constexpr int32_t kSize = 18;
    static constexpr int32_t kShortSize = 6;

    // The size to send for these bytes.
    static int32_t SizeFor(const uint8_t* state);
    // The full 18 bytes of a received payload of size bytes; false (state untouched) for a
    // size that is neither form.
    static bool Expand(const uint8_t* payload, int32_t size, uint8_t* state);
};

// The 26-byte payload of a loose object's location.
struct LooseLocation
{
    static constexpr int32_t kSize = 26;

    void Write(uint8_t* payload) const;
    void Read(const uint8_t* payload);

    int16_t mIndex = 0;
    Vector3 mPosition;
    Quat mOrientation;
    Vector3 mVelocity;
    Vector3 mRotation;
};

// The 14-byte payload of ETYPE_BODY_HIT. The four bytes at 6 travel unchanged.
struct BodyHit
{
    static constexpr int32_t kSize = 14;

    void Write(uint8_t* payload) const;
    void Read(const uint8_t* payload);

    // The hit point relative to the car, in units of (2, 1.5, 3.5) m.
    Vector3 mPoint;
    Vector3 mSecond;
    uint8_t mOpaque[4] = {};
    Vector3 mThird;
    int8_t mHit = 0;
};

// The 28-byte payload of ETYPE_SCRAPE: a skid or scrape mark.
struct Scrape
{
    static constexpr int32_t kSize = 28;

    void Write(uint8_t* payload) const;
    void Read(const uint8_t* payload);

    Vector3 mPosition;
    Vector3 mDirection;
    float mIntensity = 0.0f;
};

// The 16-byte pose of a pit-crew actor: word 0 holds the actor index (bits 0-4), its current
// animation + 1 (bits 5-10, 0 = none), "not active" (bit 30) and "instance visible" (bit 31);
// then the offset within 1 + -1.28 m in y and +-20.48 m in x and z, in centimetres, an
// orientation, and the animation's time.
struct CrewPose
{
    static constexpr int32_t kSize = 16;

    void Write(uint8_t* payload) const;
    void Read(const uint8_t* payload);

    uint32_t mMember = 0;
    // Current animation index + 1, 0 .. 63; 0 = none.
    uint32_t mAnimation = 0;
    bool mInactive = false;
    bool mVisible = false;
    Vector3 mOffset;
    Quat mOrientation;
    float mTime = 0.0f;
};

// One car of the running order that ETYPE_TRACK_ORDER carries.
struct TrackOrderEntry
{
    uint8_t slotID = 0;  // 0..103
    bool inLine = false; // the in-line flag of the car's score
    bool inside = false; // in the inside line
};

// The payload of ETYPE_TRACK_ORDER: two bytes per car, the outside line's cars first, then
// the inside line's, each line in its order: the slot ID, then a byte with the in-line flag
// in bit 6 and the inside-line flag in bit 7.
struct TrackOrderPayload
{
    static constexpr int32_t kMaxSize = 2 * kMaxRaceVehicles;

    // Writes at most 104 entries; returns the payload size.
    static int32_t Write(const TrackOrderEntry* entries, int32_t count, uint8_t* payload);
    // The entries of a payload of size bytes, into room for 104; cars whose slot ID is 104 or
    // more are left out. -1 for a size that is odd or above kMaxSize.
    static int32_t Read(const uint8_t* payload, int32_t size, TrackOrderEntry* entries);
};

} // namespace qorv
