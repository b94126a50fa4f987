// The fixed-scale codes that location, scrape and crew payloads share: a world position in
// two words, a unit quaternion in one word (its smallest three components), and a unit
// vector component in a signed byte.
#pragma once

#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cmath>
#include <cstdint>

namespace qorv
{

// x and z in 1/64 m over 22 bits, y in 1/128 m over 20 bits.
void PackPosition(const Vector3& position, uint32_t& p0, uint32_t& p1);
Vector3 UnpackPosition(uint32_t p0, uint32_t p1);
// The same two words at bytes[0..7], little-endian.
void WritePosition(uint8_t* bytes, const Vector3& position);
Vector3 ReadPosition(const uint8_t* bytes);

// The largest component's index and the other three in 10 bits each.
uint32_t PackOrientation(const Quat& q);
Quat UnpackOrientation(uint32_t code);

int8_t PackUnitByte(float v);
float UnpackUnitByte(int8_t code);

// rint(v * scale) as a signed code of width bits; v beyond limit gives the largest code.
// Inline, as the setters of every car's location event each frame call it.
inline int32_t PackSigned(float v, float scale, float limit, int32_t largest)
{
    if (v > limit)
        return largest;
    if (v < -limit)
        return -largest;
    return static_cast<int32_t>(std::lrint(v * scale));
}

// The signed value of the low width bits of bits.
inline int32_t SignExtend(uint32_t bits, uint32_t width)
{
    const uint32_t shift = 32 - width;
    return static_cast<int32_t>(bits << shift) >> shift;
}

} // namespace qorv
