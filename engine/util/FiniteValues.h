// Whether every value of a run of doubles is finite, asked of all of them without an early
// exit, in integer steps that vectorise: a value is not finite where its exponent bits are
// all set, and adding one to the exponent field then carries into the sign bit.
#pragma once

#include <bit>
#include <cstdint>

inline bool AllFinite(const double* values, int32_t count)
{
    constexpr uint64_t kExponent = 0x7ff0000000000000ull;
    constexpr uint64_t kExponentOne = 0x0010000000000000ull;
    uint64_t carried = 0;
    for (int32_t i = 0; i < count; ++i)
        carried |= (std::bit_cast<uint64_t>(values[i]) & kExponent) + kExponentOne;
    return (carried >> 63) == 0;
}
