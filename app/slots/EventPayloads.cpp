/*
 * Turns typed event contents into compact byte layouts and back. Each Write has a Read that uses
 * the same offsets, scales and bits, so the two must change together, or recorded and received
 * events will be misread. Sounds take one step more: Pack then Write on the way out, Read then
 * Unpack on the way in. Most numbers are stored in coarse steps, so a value read back is close to
 * the one written but seldom identical.
 */
#include "app/slots/EventPayloads.h"

#include "app/slots/LocationCodec.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// Stores the low 16 bits, low byte first. It serves signed values and full unsigned words alike:
// -2 is stored as FE FF.
void PutInt16(uint8_t* bytes, size_t offset, int32_t value)
{
    const auto bits = static_cast<uint16_t>(value);
    bytes[offset] = static_cast<uint8_t>(bits);
    bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

// The cast brings the sign back, so FE FF reads as -2. Callers that want an unsigned word must
// cast the result.
int16_t GetInt16(const uint8_t* bytes, size_t offset)
{
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void PutUnitBytes(uint8_t* bytes, size_t offset, const Vector3& v)
{
    bytes[offset] = static_cast<uint8_t>(PackUnitByte(v.x));
    bytes[offset + 1] = static_cast<uint8_t>(PackUnitByte(v.y));
    bytes[offset + 2] = static_cast<uint8_t>(PackUnitByte(v.z));
}

// Each byte becomes signed before it is unpacked; otherwise 0x81 would count as 129 instead of
// -127.
Vector3 GetUnitBytes(const uint8_t* bytes, size_t offset)
{
    return {UnpackUnitByte(static_cast<int8_t>(bytes[offset])),
            UnpackUnitByte(static_cast<int8_t>(bytes[offset + 1])),
            UnpackUnitByte(static_cast<int8_t>(bytes[offset + 2]))};
}

} // namespace

// Builds a 16-bit word with the priority in bits 14-15, the volume in bits 9-13 and the frequency
// in bits 0-8. Priority 2, volume 0.6 and frequency 1.0 give 2, 19 and 102, which make the word
// 42598.
void SoundEvent::Pack(int32_t type, int32_t priority, float volume, float frequency)
{
    DIALOG_ASSERT((type >= 0) && (type < 256));
    DIALOG_ASSERT((priority >= 0) && (priority < 4));
    DIALOG_ASSERT((volume >= 0.0F) && (volume <= 1.1F) && "No big deal, but won't get packed very well");
    DIALOG_ASSERT((frequency >= 0.25F) && (frequency <= 4.0F) &&
                  "No big deal, but won't get packed very well");
    int32_t packedVol = 0;
    // The ends are handled apart so that the result fits 5 bits: a volume of 1.05 would otherwise
    // round to 33 and spill into the priority.
    if (volume >= 1.0f)
        packedVol = 31;
    else if (volume > 0.0f)
        packedVol = static_cast<int32_t>(std::lrint(volume * 31.0f));
    int32_t packedFreq = 0;
    // Spreads 0.25 to 4.0 over 0 to 511, as 511 / 3.75 is 136.26667; Unpack multiplies by the
    // inverse.
    if (frequency >= 4.0f)
        packedFreq = 511;
    else if (frequency > 0.25f)
        packedFreq = static_cast<int32_t>(std::lrint((frequency - 0.25f) * 136.26667f));
    mWord =
        static_cast<uint16_t>((static_cast<uint32_t>(std::clamp(priority, 0, 3)) << 14) |
                              (static_cast<uint32_t>(packedVol) << 9) | static_cast<uint32_t>(packedFreq));
    mType = static_cast<uint8_t>(std::clamp(type, 0, 255));
}

// The word 42598 comes back as priority 2, volume 0.613 and frequency 0.9985, which shows the
// rounding that the packing costs.
void SoundEvent::Unpack(int32_t& type, int32_t& priority, float& volume, float& frequency) const
{
    type = mType;
    priority = mWord >> 14;
    volume = static_cast<float>((mWord >> 9) & 31u) / 31.0f;
    frequency = static_cast<float>(mWord & 511u) * 0.007338552f + 0.25f;
}

void SoundEvent::Write(uint8_t* payload) const
{
    PutInt16(payload, 0, mWord);
    payload[2] = mType;
}

void SoundEvent::Read(const uint8_t* payload)
{
    // A priority of 2 or 3 sets the top bit, so GetInt16 returns a negative number; the cast
    // restores the word.
    mWord = static_cast<uint16_t>(GetInt16(payload, 0));
    mType = payload[2];
}

// The short form is allowed only when the state's byte 6 and the word at byte 8 are zero, since
// Expand fills everything past the short form with zeros.
int32_t TerrainEvent::SizeFor(const uint8_t* state)
{
    return state[6] == 0 && GetU32(state, 8) == 0 ? kShortSize : kSize;
}

// The state must have room for kSize bytes whichever form arrives. Any other size returns false
// and leaves the state untouched.
bool TerrainEvent::Expand(const uint8_t* payload, int32_t size, uint8_t* state)
{
    if (size == kSize)
    {
        std::memcpy(state, payload, kSize);
        return true;
    }
    if (size != kShortSize)
        return false;
    // The short form carries bytes 0-5; the rest of the state is zero.
    std::memset(state, 0, kSize);
    std::memcpy(state, payload, kShortSize);
    return true;
}

// The layout is the index at 0, position at 2, orientation at 10, velocity at 14 and rotation at
// 20, 26 bytes in all.
void LooseLocation::Write(uint8_t* payload) const
{
    PutInt16(payload, 0, mIndex);
    WritePosition(payload + 2, mPosition);
    PutU32(payload, 10, PackOrientation(mOrientation));
    const float velocity[3] = {mVelocity.x, mVelocity.y, mVelocity.z};
    const float rotation[3] = {mRotation.x, mRotation.y, mRotation.z};
    for (size_t i = 0; i < 3; ++i)
    {
        // Velocity is kept in steps of 1/64 and rotation in steps of 1/128, the divisors used in
        // Read. A stored 672 is a velocity of 10.5 or a rotation of 5.25. The limits follow from
        // the largest 16-bit value: 32767 / 64 is about 511.98.
        PutInt16(payload, 14 + 2 * i, PackSigned(velocity[i], 64.0f, 511.98f, 32767));
        PutInt16(payload, 20 + 2 * i, PackSigned(rotation[i], 128.0f, 255.99f, 32767));
    }
}

void LooseLocation::Read(const uint8_t* payload)
{
    mIndex = GetInt16(payload, 0);
    mPosition = ReadPosition(payload + 2);
    mOrientation = UnpackOrientation(GetU32(payload, 10));
    mVelocity = {GetInt16(payload, 14) / 64.0f, GetInt16(payload, 16) / 64.0f, GetInt16(payload, 18) / 64.0f};
    mRotation = {GetInt16(payload, 20) / 128.0f, GetInt16(payload, 22) / 128.0f,
                 GetInt16(payload, 24) / 128.0f};
}

void BodyHit::Write(uint8_t* payload) const
{
    PutUnitBytes(payload, 0, mPoint);
    PutUnitBytes(payload, 3, mSecond);
    // These four bytes are copied as they are; the dispatcher reads them as a float.
    std::memcpy(payload + 6, mOpaque, 4);
    PutUnitBytes(payload, 10, mThird);
    payload[13] = static_cast<uint8_t>(mHit);
}

void BodyHit::Read(const uint8_t* payload)
{
    mPoint = GetUnitBytes(payload, 0);
    mSecond = GetUnitBytes(payload, 3);
    std::memcpy(mOpaque, payload + 6, 4);
    mThird = GetUnitBytes(payload, 10);
    mHit = static_cast<int8_t>(payload[13]);
}

void Scrape::Write(uint8_t* payload) const
{
    WritePosition(payload, mPosition);
    PutUnitBytes(payload, 8, mDirection);
    // Clamped first, so that an intensity above 1 cannot wrap round in the byte: 0.4 is stored as
    // 102.
    payload[11] = static_cast<uint8_t>(std::lrint(std::clamp(mIntensity, 0.0f, 1.0f) * 255.0f));
    // Bytes 12-27 carry nothing.
    std::memset(payload + 12, 0, kSize - 12);
}

void Scrape::Read(const uint8_t* payload)
{
    mPosition = ReadPosition(payload);
    mDirection = GetUnitBytes(payload, 8);
    mIntensity = static_cast<float>(payload[11]) / 255.0f;
}

void CrewPose::Write(uint8_t* payload) const
{
    const long x = static_cast<long>(mOffset.x * 100.0f);
    const long z = static_cast<long>(mOffset.z * 100.0f);
    // The height is stored relative to 1.0 because it gets only 8 bits, which Read turns into
    // -0.28 to 2.27. The casts cut off fractions of a hundredth.
    const long y = static_cast<long>((mOffset.y - 1.0f) * 100.0f);
    DIALOG_ASSERT(((x & ~0xFFF) == 0) || ((x & ~0xFFF) == ~0xFFF));
    DIALOG_ASSERT(((z & ~0xFFF) == 0) || ((z & ~0xFFF) == ~0xFFF));
    DIALOG_ASSERT(((y & ~0xFF) == 0) || ((y & ~0xFF) == ~0xFF));
    // Holds x in bits 0-11, y in 12-19 and z in 20-31. The offset (1.25, 1.5, -0.5) becomes 125,
    // 50 and -50, and so the word 0xFCE3207D.
    const uint32_t offset = (static_cast<uint32_t>(x) & 0xFFFu) | ((static_cast<uint32_t>(y) & 0xFFu) << 12) |
                            ((static_cast<uint32_t>(z) & 0xFFFu) << 20);
    // Member 3 with animation 7, active and visible, gives 0x800000E3.
    PutU32(payload, 0,
           (mMember & 31u) | ((mAnimation & 63u) << 5) | (mInactive ? 0x40000000u : 0u) | (mVisible ? 0x80000000u : 0u));
    PutU32(payload, 4, offset);
    PutU32(payload, 8, PackOrientation(mOrientation));
    PutFloat(payload, 12, mTime);
}

void CrewPose::Read(const uint8_t* payload)
{
    const uint32_t word = GetU32(payload, 0);
    mMember = word & 31u;
    mAnimation = (word >> 5) & 63u;
    mInactive = (word & 0x40000000u) != 0;
    mVisible = (word & 0x80000000u) != 0;
    const uint32_t offset = GetU32(payload, 4);
    // Each field is sign-extended from its own width before the division, so 0xFCE in z gives -50
    // and then -0.5.
    mOffset.x = static_cast<float>(SignExtend(offset & 0xFFFu, 12)) / 100.0f;
    mOffset.y = static_cast<float>(SignExtend((offset >> 12) & 0xFFu, 8)) / 100.0f + 1.0f;
    mOffset.z = static_cast<float>(SignExtend((offset >> 20) & 0xFFFu, 12)) / 100.0f;
    mOrientation = UnpackOrientation(GetU32(payload, 8));
    mTime = GetFloat(payload, 12);
}

// Writes two bytes per entry, the slot ID and its flags, and returns the number of bytes used. The
// count is clamped, so entries past kMaxRaceVehicles are left out.
int32_t TrackOrderPayload::Write(const TrackOrderEntry* entries, int32_t count, uint8_t* payload)
{
    count = std::clamp(count, 0, kMaxRaceVehicles);
    for (int32_t i = 0; i < count; ++i)
    {
        const TrackOrderEntry& entry = entries[i];
        payload[2 * i] = entry.slotID;
        payload[2 * i + 1] = static_cast<uint8_t>((entry.inLine ? 0x40 : 0) | (entry.inside ? 0x80 : 0));
    }
    return 2 * count;
}

// Returns -1 for a malformed size, which differs from the 0 of an empty order. Entries with an ID
// past the race slots are skipped and the rest close up, so the result can be shorter than size /
// 2. Repeated IDs are kept.
int32_t TrackOrderPayload::Read(const uint8_t* payload, int32_t size, TrackOrderEntry* entries)
{
    if (size < 0 || size > kMaxSize || size % 2 != 0)
        return -1;
    int32_t count = 0;
    for (int32_t i = 0; i < size / 2; ++i)
    {
        const uint8_t id = payload[2 * i];
        if (id >= kMaxRaceVehicles)
            continue;
        const uint8_t flags = payload[2 * i + 1];
        entries[count++] = {id, (flags & 0x40) != 0, (flags & 0x80) != 0};
    }
    return count;
}

} // namespace qorv
