/*
 * Packs and unpacks the fields of a car's location directly in the event's payload bytes. Each
 * setter turns a value into a small integer code at a fixed bit position and its getter reverses
 * that, so the scale, offset and width must change on both sides together. Values come back
 * rounded to the code's step. The expanded and the compressed pose both start at the same byte, so
 * a caller has to know which form the payload holds before reading either.
 */
#include "app/slots/ZipLoc.h"

#include "app/slots/LocationCodec.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Each offset follows from the sizes before it: four wheels of 2 bytes, 9 bytes of motion, 3 of
// acceleration, 12 of position.
constexpr size_t kWheels = 8;
constexpr size_t kMotion = 16;
constexpr size_t kAcceleration = 25;
constexpr size_t kPosition = 28;
constexpr size_t kAngles = 40;

// The 72-bit velocity and rotation field: offset and width of each code, its scale and
// clamp.
struct MotionField
{
    uint32_t shift;
    uint32_t width;
    float scale;
    float limit;
};
// Each field starts where the one before it ends, up to 63 + 9 = 72 bits, so a changed width moves
// every later shift. Only the last field crosses bit 64.
constexpr MotionField kMotionFields[6] = {
    {0, 14, 32.0f, 255.97f}, {14, 13, 32.0f, 127.97f},  {27, 14, 32.0f, 255.97f},
    {41, 9, 32.0f, 7.9688f}, {50, 13, 128.0f, 31.992f}, {63, 9, 32.0f, 7.9688f},
};

uint64_t ReadBits(const uint8_t* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

void WriteBits(uint8_t* bytes, size_t count, uint64_t value)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

float ZipLoc::GetSteering() const
{
    // Code 64 is straight ahead, 1 is -1.0 and 127 is +1.0. The setter does not produce code 0,
    // which would read as slightly below -1.
    return (static_cast<float>(Bits(kWordA, 0, 7)) - 64.0f) / 63.0f;
}

bool ZipLoc::GetFlagA7() const
{
    return Bits(kWordA, 7, 1) != 0;
}

int32_t ZipLoc::GetGear() const
{
    // The code is the gear plus one, so codes 0..15 stand for gears -1..14.
    return static_cast<int32_t>(Bits(kWordA, 8, 4)) - 1;
}

int32_t ZipLoc::GetThrottleCode() const
{
    return static_cast<int32_t>(Bits(kWordA, 12, 5));
}

float ZipLoc::GetThrottle() const
{
    return static_cast<float>(GetThrottleCode()) / 31.0f;
}

int32_t ZipLoc::GetCurrentDriver() const
{
    return static_cast<int32_t>(Bits(kWordA, 17, 1));
}

float ZipLoc::GetEngineSpeed() const
{
    // Steps of 1/7; the largest code, 16383, reads as about 2340.4.
    return static_cast<float>(Bits(kWordA, 18, 14)) / 7.0f;
}

uint32_t ZipLoc::GetPartFlags() const
{
    return Bits(kWordB, 0, 14);
}

int32_t ZipLoc::GetViewedSlot() const
{
    return static_cast<int32_t>(Bits(kWordB, 15, 7));
}

float ZipLoc::GetLevel() const
{
    return static_cast<float>(Bits(kWordB, 22, 2)) / 3.0f;
}

uint16_t ZipLoc::PackWheel(float y, float p)
{
    const float ay = std::fabs(y);
    uint32_t yCode = 0;
    // Five bits of size, bit 5 for the coarse range and bit 6 for the sign. The limit is 31.5/256,
    // so rounding cannot reach 32 and spill into the range bit. An offset of 0.25 gives (0.25 -
    // 0.125) * 64 = 8, code 40; sizes past 0.609375 are held there.
    if (ay < 0.123046875f)
        yCode = static_cast<uint32_t>(std::lrint(ay * 256.0f));
    else
        yCode = 32u | static_cast<uint32_t>(std::min(31L, std::lrint((ay - 0.125f) * 64.0f)));
    if (y < 0.0f)
        yCode |= 64u;

    const float ap = std::fabs(p);
    uint32_t pCode = 0;
    // Six bits of size, two for the range and bit 8 for the sign, with steps of 1/16, 1/4, 1 and
    // 4. Each limit lies where the size would round to 64, so the next range takes over first. A
    // spin of -50 falls in the third range as 30, giving 128 + 30 + 256 = 414. The top range ends
    // at 336.
    if (ap < 3.96875f)
        pCode = static_cast<uint32_t>(std::lrint(ap * 16.0f));
    else if (ap < 19.875f)
        pCode = (1u << 6) | static_cast<uint32_t>(std::lrint((ap - 4.0f) * 4.0f));
    else if (ap < 83.5f)
        pCode = (2u << 6) | static_cast<uint32_t>(std::lrint(ap - 20.0f));
    else
        pCode = (3u << 6) | static_cast<uint32_t>(std::min(63L, std::lrint((ap - 84.0f) / 4.0f)));
    if (p < 0.0f)
        pCode |= 256u;
    DIALOG_ASSERT(yCode < 128);
    DIALOG_ASSERT(pCode < 512);
    return static_cast<uint16_t>(((pCode & 511u) << 7) | (yCode & 127u));
}

void ZipLoc::UnpackWheel(uint16_t word, float& y, float& p)
{
    const uint32_t yCode = word & 127u;
    const float ym = static_cast<float>(yCode & 31u);
    y = (yCode & 32u) != 0 ? 0.125f + ym / 64.0f : ym / 256.0f;
    if ((yCode & 64u) != 0)
        y = -y;

    const uint32_t pCode = (word >> 7) & 511u;
    const float pm = static_cast<float>(pCode & 63u);
    // The range starts 0, 4, 20 and 84 must match those subtracted in PackWheel.
    switch ((pCode >> 6) & 3u)
    {
    case 0:
        p = pm / 16.0f;
        break;
    case 1:
        p = 4.0f + pm / 4.0f;
        break;
    case 2:
        p = 20.0f + pm;
        break;
    default:
        p = 84.0f + 4.0f * pm;
        break;
    }
    if ((pCode & 256u) != 0)
        p = -p;
}

void ZipLoc::SetWheel(int32_t wheel, float y, float p)
{
    // An index outside 0..3 is ignored, as it would write into the neighbouring fields.
    if (wheel < 0 || wheel > 3)
        return;
    const uint16_t word = PackWheel(y, p);
    const size_t offset = kWheels + 2 * static_cast<size_t>(wheel);
    mPayload[offset] = static_cast<uint8_t>(word);
    mPayload[offset + 1] = static_cast<uint8_t>(word >> 8);
}

void ZipLoc::GetWheel(int32_t wheel, float& y, float& p) const
{
    y = 0.0f;
    p = 0.0f;
    if (wheel < 0 || wheel > 3)
        return;
    const size_t offset = kWheels + 2 * static_cast<size_t>(wheel);
    UnpackWheel(static_cast<uint16_t>(mPayload[offset] | (mPayload[offset + 1] << 8)), y, p);
}

void ZipLoc::SetVelocityAndRotation(const Vector3& velocity, const Vector3& rotation)
{
    const float values[6] = {velocity.x, velocity.y, velocity.z, rotation.x, rotation.y, rotation.z};
    uint64_t low = 0;
    uint32_t high = 0;
    for (int32_t i = 0; i < 6; ++i)
    {
        const MotionField& f = kMotionFields[i];
        const int32_t largest = (1 << (f.width - 1)) - 1;
        // The mask cuts a negative code down to its two's complement bits, so its upper ones
        // cannot overwrite the fields after it.
        const uint64_t code =
            static_cast<uint32_t>(PackSigned(values[i], f.scale, f.limit, largest)) & ((1u << f.width) - 1u);
        if (f.shift + f.width <= 64)
        {
            low |= code << f.shift;
        }
        else
        {
            // The left shift keeps just the bits that fit below bit 64; the rest go to the ninth
            // byte. The 9-bit code 480 puts its lowest bit, 0, at bit 63 and 240 in that byte.
            low |= code << f.shift;
            high |= static_cast<uint32_t>(code >> (64 - f.shift));
        }
    }
    WriteBits(mPayload + kMotion, 8, low);
    mPayload[kMotion + 8] = static_cast<uint8_t>(high);
}

namespace
{

float MotionValue(const uint8_t* bytes, int32_t index)
{
    const MotionField& f = kMotionFields[index];
    const uint64_t low = ReadBits(bytes, 8);
    uint64_t bits = low >> f.shift;
    // Rejoins the split field: 240 in the ninth byte and 0 at bit 63 give 480, which sign-extends
    // from 9 bits to -32 and reads as -1.0. The test also keeps a shift of 0 from becoming a shift
    // by 64, which is undefined.
    if (f.shift + f.width > 64)
        bits |= static_cast<uint64_t>(bytes[8]) << (64 - f.shift);
    return static_cast<float>(SignExtend(static_cast<uint32_t>(bits & ((1u << f.width) - 1u)), f.width)) /
           f.scale;
}

} // namespace

Vector3 ZipLoc::GetVelocity() const
{
    return {MotionValue(mPayload + kMotion, 0), MotionValue(mPayload + kMotion, 1),
            MotionValue(mPayload + kMotion, 2)};
}

Vector3 ZipLoc::GetRotation() const
{
    return {MotionValue(mPayload + kMotion, 3), MotionValue(mPayload + kMotion, 4),
            MotionValue(mPayload + kMotion, 5)};
}

void ZipLoc::SetPlanarAcceleration(const Vector3& acceleration)
{
    // Two signed 12-bit codes share three bytes, x in the lower half. The vertical part is not
    // stored, and the getter returns 0 for it.
    const auto x = static_cast<uint32_t>(PackSigned(acceleration.x, 32.0f, 63.96875f, 2047)) & 0xFFFu;
    const auto z = static_cast<uint32_t>(PackSigned(acceleration.z, 32.0f, 63.96875f, 2047)) & 0xFFFu;
    WriteBits(mPayload + kAcceleration, 3, x | (z << 12));
}

Vector3 ZipLoc::GetPlanarAcceleration() const
{
    const auto bits = static_cast<uint32_t>(ReadBits(mPayload + kAcceleration, 3));
    return {static_cast<float>(SignExtend(bits & 0xFFFu, 12)) / 32.0f, 0.0f,
            static_cast<float>(SignExtend((bits >> 12) & 0xFFFu, 12)) / 32.0f};
}

void ZipLoc::SetExpandedPose(const Vector3& position, const Vector3& angles)
{
    PutFloat(mPayload, kPosition, position.x);
    PutFloat(mPayload, kPosition + 4, position.y);
    PutFloat(mPayload, kPosition + 8, position.z);
    SetExpandedAngles(angles);
}

void ZipLoc::SetExpandedAngles(const Vector3& angles)
{
    // These bytes, 40..51, belong to the expanded form alone; a compressed payload ends at 40.
    PutFloat(mPayload, kAngles, angles.x);
    PutFloat(mPayload, kAngles + 4, angles.y);
    PutFloat(mPayload, kAngles + 8, angles.z);
}

Vector3 ZipLoc::GetExpandedPosition() const
{
    return {GetFloat(mPayload, kPosition), GetFloat(mPayload, kPosition + 4),
            GetFloat(mPayload, kPosition + 8)};
}

Vector3 ZipLoc::GetExpandedAngles() const
{
    return {GetFloat(mPayload, kAngles), GetFloat(mPayload, kAngles + 4), GetFloat(mPayload, kAngles + 8)};
}

void ZipLoc::SetCompressedPose(const Vector3& position, const Vector3& angles)
{
    uint32_t p0 = 0;
    uint32_t p1 = 0;
    PackPosition(position, p0, p1);
    // The three words cover bytes 28..39, where the expanded form keeps its float position.
    SetWord(kPosition, p0);
    SetWord(kPosition + 4, p1);
    SetWord(kPosition + 8, PackOrientation(EulerToQuaternion(angles)));
}

void ZipLoc::GetCompressedPose(Vector3& position, Vector3& angles) const
{
    position = UnpackPosition(Word(kPosition), Word(kPosition + 4));
    angles = QuaternionToEuler(UnpackOrientation(Word(kPosition + 8)));
}

} // namespace qorv
