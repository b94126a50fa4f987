/*
 * Converts positions, unit quaternions and unit components to fixed-scale integers and back. Each
 * pack function must match its unpack function in bit layout and scale, since the codes carry
 * neither. Values beyond a code's range are held at its end rather than wrapped.
 */
#include "app/slots/LocationCodec.h"

#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// With the largest component left out, no other component of a unit quaternion exceeds sqrt(0.5),
// so this scale maps them to -511 .. 511.
constexpr float kQuatScale = 722.66315f; // 511 / sqrt(0.5)
constexpr float kQuatUnscale = 0.0013837706f;

} // namespace

void PackPosition(const Vector3& position, uint32_t& p0, uint32_t& p1)
{
    const auto x = static_cast<uint32_t>(PackSigned(position.x, 64.0f, 32767.98046875f, 2097151));
    const auto y = static_cast<uint32_t>(PackSigned(position.y, 128.0f, 4095.991943359375f, 524287));
    const auto z = static_cast<uint32_t>(PackSigned(position.z, 64.0f, 32767.98046875f, 2097151));
    // The 20 bits of y fill the top ten bits of both words, the low half in p0 and the high half
    // in p1.
    p0 = (x & 0x3FFFFFu) | ((y & 0x3FFu) << 22);
    p1 = (z & 0x3FFFFFu) | (((y >> 10) & 0x3FFu) << 22);
}

Vector3 UnpackPosition(uint32_t p0, uint32_t p1)
{
    Vector3 v;
    // Shifting the 22 bits to the top lets the sign bit extend the value: -1.5 m is packed as -96,
    // becomes -98304 here, and divided by 65536 (1024 * 64) gives -1.5 again.
    v.x = static_cast<float>(static_cast<int32_t>(p0 << 10)) / 65536.0f;
    v.z = static_cast<float>(static_cast<int32_t>(p1 << 10)) / 65536.0f;
    const uint32_t y = (p1 & 0xFFC00000u) | ((p0 >> 22) << 12);
    v.y = static_cast<float>(static_cast<int32_t>(y)) / 524288.0f;
    return v;
}

void WritePosition(uint8_t* bytes, const Vector3& position)
{
    uint32_t p0 = 0;
    uint32_t p1 = 0;
    PackPosition(position, p0, p1);
    PutU32(bytes, 0, p0);
    PutU32(bytes, 4, p1);
}

Vector3 ReadPosition(const uint8_t* bytes)
{
    return UnpackPosition(GetU32(bytes, 0), GetU32(bytes, 4));
}

uint32_t PackOrientation(const Quat& q)
{
    const float c[4] = {q.w, q.x, q.y, q.z};
    const int32_t low = std::fabs(c[1]) >= std::fabs(c[0]) ? 1 : 0;
    const int32_t high = std::fabs(c[3]) >= std::fabs(c[2]) ? 3 : 2;
    const int32_t largest = std::fabs(c[low]) > std::fabs(c[high]) ? low : high;
    // A quaternion and its negative are the same rotation, so the sign is turned to make the
    // dropped component positive; UnpackOrientation takes the positive root.
    const float sign = c[largest] < 0.0f ? -1.0f : 1.0f;
    uint32_t code = static_cast<uint32_t>(largest) << 30;
    int32_t shift = 20;
    for (int32_t i = 0; i < 4; ++i)
    {
        if (i == largest)
            continue;
        // The offset of 511 makes the code unsigned. The identity has w as its largest component
        // and 511 in all three fields.
        const int32_t packed =
            std::clamp(static_cast<int32_t>(std::lrint(sign * c[i] * kQuatScale)) + 511, 0, 1023);
        code |= static_cast<uint32_t>(packed) << shift;
        shift -= 10;
    }
    return code;
}

Quat UnpackOrientation(uint32_t code)
{
    const auto largest = static_cast<int32_t>(code >> 30);
    float c[4] = {};
    float sum = 0.0f;
    int32_t shift = 20;
    for (int32_t i = 0; i < 4; ++i)
    {
        if (i == largest)
            continue;
        c[i] = (static_cast<float>((code >> shift) & 1023u) - 511.0f) * kQuatUnscale;
        sum += c[i] * c[i];
        shift -= 10;
    }
    // Codes a little off a unit quaternion must not take the root of a negative number.
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    // Rounding leaves the four components slightly off unit length, so they are scaled back to it.
    const float length = std::sqrt(sum + c[largest] * c[largest]);
    if (length > 0.0f)
    {
        for (float& component : c)
            component /= length;
    }
    return Quat{c[0], c[1], c[2], c[3]};
}

int8_t PackUnitByte(float v)
{
    if (v > 1.0f)
        return 127;
    if (v < -1.0f)
        return -127;
    // 0.5 becomes 63.5, is rounded to 64 and reads back as about 0.504.
    return static_cast<int8_t>(std::lrint(v * 127.0f));
}

float UnpackUnitByte(int8_t code)
{
    return static_cast<float>(code) / 127.0f;
}

} // namespace qorv
